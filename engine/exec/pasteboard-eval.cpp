// The clipboard and drag-and-drop functions: the kind of the clipboard's
// contents (clipboard-properties.cpp), and the drag state that dispatch
// keeps while a drag is over a window.
#include "engine/exec/pasteboard-eval.h"

#include "engine/exec/clipboard-properties.h"
#include "engine/exec/interface-state-private.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/object.h"
#include "engine/objects/selected-objects.h"
#include "engine/script/exec-context.h"

namespace {

bool LongId(KrExecContext &context, KrObject *object, __KrString *&r_text) {
  return KrInterfaceStateName(context, object, kKrNameFormLongId, r_text);
}

}  // namespace

bool KrPasteboardEvalClipboard(KrExecContext &context, __KrName *&r_kind) {
  return KrClipboardEvalContentKind(context, r_kind);
}

bool KrPasteboardEvalDragSource(KrExecContext &context, __KrString *&r_object) {
  return LongId(context, KrDragSource.getObject(), r_object);
}

bool KrPasteboardEvalDragDestination(KrExecContext &context, __KrString *&r_object) {
  return LongId(context, KrDragTarget.getObject(), r_object);
}

// The drop index, in the field's code units as the drop takes it, is both
// ends of the chunk.
bool KrPasteboardEvalDropChunk(KrExecContext &context, __KrString *&r_chunk) {
  KrField *field = KrAsField(KrDropField.getObject());
  if (field == nullptr) return KrInterfaceStateEmpty(r_chunk);
  const int32_t index = int32_t(KrDropIndex);
  return field->describeCodeUnitRange(index, index, r_chunk) || context.dropErrorAndFail();
}
