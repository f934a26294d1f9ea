// The PNG decoder alone, so that no input is spent on other formats: a
// decode that succeeds gives one frame of the header's size. A screen that
// makes a transform for every colour space the file names checks that the
// profile bytes it is handed are readable and that each transform is freed,
// whichever way the decode ends.
#include "engine/images/image-loader.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

class TransformScreen : public KrScreen {
 public:
  TransformScreen() : KrScreen(KeepEngineState{}) {}
  KrColorTransform *createColorTransform(const KrColorTransformDescription &description) override {
    if (description.kind == kKrColorSpaceICC) {
      const auto *bytes = static_cast<const volatile uint8_t *>(description.icc.bytes);
      uint8_t sum = 0;
      for (uint32_t at = 0; at < description.icc.length; ++at) sum += bytes[at];
      m_sum = sum;
    }
    ++live;
    return reinterpret_cast<KrColorTransform *>(this);
  }
  bool transformImageColors(KrColorTransform *, KrImageBitmap *) override { return true; }
  void freeColorTransform(KrColorTransform *) override { --live; }
  int live = 0;

 private:
  volatile uint8_t m_sum = 0;
};

TransformScreen s_screen;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrTheScreen = &s_screen;
  KrStream *stream = KrMemoryStreamCreateWithData(data, uint32_t(size));
  KrImageLoader *loader;
  if (KrImageLoaderCreatePNG(*stream, loader)) {
    uint32_t width = 0, height = 0;
    KrImageFrame *frames;
    uint32_t count;
    if (loader->getGeometry(width, height) && loader->takeFrames(frames, count)) {
      if (count != 1 || frames[0].bitmap->width != width || frames[0].bitmap->height != height) __builtin_trap();
      KrImageFreeFrames(frames, count);
    }
    loader->destroy();
  }
  if (s_screen.live != 0) __builtin_trap();
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
