// The image decoders: whatever the bytes, a decode that succeeds gives
// frames whose transparency flags hold for their pixels, and the first
// frame goes through the PNG writer and back unchanged.
#include <cstring>

#include "engine/images/image-import.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

// Each input is decoded once from memory. Every frame passes CheckFlags, and the first then goes
// to RoundTrip, which relies on the non-null bitmap confirmed there. A broken rule traps, which
// the fuzzer reports as a crash, while a refused input simply ends the run.
const KrFuzzFoundation s_started;

void CheckFlags(const KrImageBitmap *bitmap) {
  if (bitmap == nullptr || bitmap->stride != bitmap->width * 4) __builtin_trap();
  // Alpha 128 needs both flags, alpha 0 only transparency. A flag set with no pixel needing it
  // passes.
  if (bitmap->has_translucency && !bitmap->has_transparency) __builtin_trap();
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (alpha != 255 && !bitmap->has_transparency) __builtin_trap();
      if (alpha != 255 && alpha != 0 && !bitmap->has_translucency) __builtin_trap();
    }
  }
}

void RoundTrip(const KrImageBitmap *bitmap) {
  // The 64-bit product keeps 65536 by 65536 from wrapping to 0 and slipping under the limit.
  if (bitmap->width == 0 || bitmap->height == 0 || uint64_t(bitmap->width) * bitmap->height > 65536) return;
  KrStream *stream = KrMemoryStreamCreate();
  uint32_t count;
  if (!KrImageBitmapExportPNG(bitmap, nullptr, *stream, count)) __builtin_trap();
  // Writing moved the stream's position, so it is rewound for the decoder to start at the PNG's
  // first byte.
  KrStreamSeekTo(stream, 0);
  KrImageBitmap *back = nullptr;
  if (!KrImageDecodeBitmap(*stream, back, nullptr) || back->width != bitmap->width ||
      back->height != bitmap->height)
    __builtin_trap();
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *a = KrImageBitmapRow(bitmap, y);
    const uint32_t *b = KrImageBitmapRow(back, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // A fully transparent pixel may lose its colour: 0x00123456 may come back as 0, but
      // 0x80123456 must match exactly.
      if (a[x] != b[x] && !((a[x] >> 24) == 0 && b[x] == 0)) __builtin_trap();
    }
  }
  KrImageFreeBitmap(back);
  KrStreamClose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrStream *stream = KrMemoryStreamCreateWithData(data, uint32_t(size));
  KrImageFrame *frames = nullptr;
  uint32_t count = 0;
  if (KrImageDecodeStream(*stream, frames, count)) {
    for (uint32_t index = 0; index < count; ++index) CheckFlags(frames[index].bitmap);
    // A successful decode with no frames is tolerated here.
    if (count > 0) RoundTrip(frames[0].bitmap);
    KrImageFreeFrames(frames, count);
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
