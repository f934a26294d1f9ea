// HyperCard pictures: the input's first byte picks the width (1 to 8 units of
// 32 pixels) and the height (the next byte, 0 to 255 rows), the rest is the
// compressed data. Every picture decodes (partly, when damaged) and the
// decoder never writes outside its rows and their 64 spare rows.
#include "engine/objects/hypercard-bitmap.h"
#include "engine/objects/hypercard-log.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size < 1 || input.size >= UINT32_MAX) return 0;
  const uint32_t width = 32u * ((input.choice & 7) + 1);
  const uint32_t height = input.data[0];
  KrHyperCardResetPatterns();
  KrHyperCardImportLogClear();
  KrHyperCardBitmap bitmap;
  if (!KrHyperCardDecodeBitmap(input.data + 1, static_cast<uint32_t>(input.size - 1), width, height, bitmap))
    __builtin_trap();
  if (bitmap.row_bytes * 8 != width) __builtin_trap();
  KrHyperCardBitmapFree(bitmap);
  KrFuzzDropError();
  return 0;
}
