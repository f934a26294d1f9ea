// The HTML reader of field text: the input's first byte picks how the rest
// is read (bit 0: as UTF-8, bit 1: as a data value, native until a meta
// element says otherwise). Whatever the input, the reader gives a ring of at
// least one paragraph, each owned by nobody here and covered exactly by its
// blocks.
#include "engine/objects/field-import-html.h"
#include "engine/objects/paragraph.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

void Check(KrParagraph *ring) {
  if (ring == nullptr) __builtin_trap();
  KrParagraph *paragraph = ring;
  do {
    if (paragraph->getField() != nullptr) __builtin_trap();
    int32_t at = 0;
    KrBlock *first = paragraph->getBlocks();
    KrBlock *block = first;
    do {
      if (block->getStart() != at || block->getSize() < 0 || block->getParagraph() != paragraph) __builtin_trap();
      at = block->getEnd();
      block = block->next();
    } while (block != first);
    if (at != paragraph->getLength() || paragraph->getListDepth() > kKrListDepthMax) __builtin_trap();
    paragraph = paragraph->next();
  } while (paragraph != ring);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const auto *bytes = reinterpret_cast<const char *>(input.data);
  KrParagraph *ring = nullptr;
  bool read;
  if (input.choice & 2) {
    __KrData *value = nullptr;
    if (!KrDataCreateWithBytes(bytes, uint32_t(input.size), value)) std::abort();
    read = KrHTMLTextImport(nullptr, value, ring);
    KrValueRelease(value);
  } else {
    read = KrHTMLTextImportBytes(nullptr, bytes, uint32_t(input.size), (input.choice & 1) != 0, ring);
  }
  // Only running out of memory fails, and the limits keep the reader far
  // from it.
  if (!read) __builtin_trap();
  Check(ring);
  while (!ring->isAlone()) delete ring->next();
  delete ring;
  KrFuzzDropError();
  return 0;
}
