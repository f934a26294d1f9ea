// Binary drawings: the input read as a drawing and played into a small
// context, its whole area mapped onto the context's, with a caller's paint
// for the opcodes that ask for one.
#include "fuzz/fuzz-support.h"
#include "graphics/drawing.h"

namespace {

struct Graphics {
  KrGPaint *paint = nullptr;
  Graphics() {
    if (!KrGInitialize() || !KrGPaintCreateWithSolidColor(0, 0.5f, 1, 1, paint)) std::abort();
  }
};

const KrFuzzFoundation s_started;
const Graphics s_graphics;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrGDrawingReader header = KrGDrawingReadHeader(data, size);
  KrGContext *context;
  if (!KrGContextCreate(32, 32, true, context)) __builtin_trap();
  KrGDrawingRender(context, data, size, {0, 0, header.width, header.height}, {0, 0, 32, 32}, s_graphics.paint);
  // Playing leaves the caller's state as it found it: one more restore than
  // its own saves invalidates the context.
  bool kept = KrGContextIsValid(context);
  KrGContextRestore(context);
  if (kept && KrGContextIsValid(context)) __builtin_trap();
  KrGContextRelease(context);
  KrFuzzDropError();
  return 0;
}
