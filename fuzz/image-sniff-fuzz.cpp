// Format recognition from any position of any bytes: it answers only with
// eight bytes left, always leaves the stream where it was, and names a
// format whose decoder can be made and asked for its header.
#include "engine/images/image-loader.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const KrFuzzInput input(data, size);
  KrStream *stream = KrMemoryStreamCreateWithData(input.data, uint32_t(input.size));
  const uint32_t start = input.size == 0 ? 0 : input.choice % (input.size + 1);
  if (KrStreamSeekTo(stream, start) != kKrIOStatusSuccess) __builtin_trap();
  uint32_t format = 0;
  const bool sniffed = KrImageSniffFormat(*stream, format);
  if (sniffed && (input.size - start < 8 || format > kKrImageFormatXWD)) __builtin_trap();
  if (!sniffed && input.size - start >= 8) __builtin_trap();
  if (KrStreamGetPosition(stream) != start) __builtin_trap();
  KrImageLoader *loader;
  if (sniffed && KrImageLoaderCreateForFormat(*stream, format, loader)) {
    if (format == kKrImageFormatDrawing) __builtin_trap();
    uint32_t width, height;
    (void)loader->getGeometry(width, height);
    loader->destroy();
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
