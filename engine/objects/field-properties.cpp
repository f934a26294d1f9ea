// The field's whole-field property rows, the head of its chain of tables,
// and the target of its chunk rows.
#include "engine/objects/field-properties.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/chunk.h"

const KrPropertyTable kKrFieldPropertyTable = {&kKrFieldTextPropertyTable, 0, nullptr};

const KrPropertyTable *KrField::getPropertyTable() { return &kKrFieldPropertyTable; }

KrFieldChunk KrFieldChunkOf(void *target) {
  const auto *chunk = static_cast<const KrPropertyTextTarget *>(target);
  const KrRange run = chunk->mark->getRange();
  return {static_cast<KrField *>(chunk->object), chunk->part, int32_t(run.offset), int32_t(run.offset + run.length),
          chunk->key};
}
