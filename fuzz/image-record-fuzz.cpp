// The image record reader over a memory stream: the input's first byte picks
// the file version; a record that reads gives its pixel data and its drawn
// frame (decoding run-length data, playing a drawing) when small, and is
// written again in its version.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "engine/script/keyword-table.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1300, 2400, 2700, 5500, 7000, 8000, 8100, 8100};
// Pixel data is asked of images no larger than this, so that a large
// rectangle read from the input does not make each run slow.
constexpr uint32_t kLargestPixelCount = 4096;

struct Started {
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    KrSwapByteOrder = 1;
    KrImageRepInstallHooks();
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t version = kVersions[input.choice & 7];
  KrMemoryStream *stream = KrFuzzInputStream(input);
  KrImage *image = new KrImage;
  const KrIOStatus status = image->load(stream, version);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    const KrRectangle rectangle = image->getRectangle();
    __KrData *pixels = nullptr;
    if (uint32_t(rectangle.width) * rectangle.height <= kLargestPixelCount &&
        image->getPixelData(kKrPropertyImagedata, pixels))
      KrValueRelease(pixels);
    KrImageRep *rep = image->getRep();
    uint32_t width, height;
    KrImageRepFrame frame;
    if (rep != nullptr && rep->getGeometry(width, height) && uint64_t(width) * height <= kLargestPixelCount &&
        KrTheImageRepHooks.lock_frame(rep, 0, 1.0f, frame))
      KrTheImageRepHooks.unlock_frame(rep, 0, frame);
    KrFuzzWriteAgain([&](KrMemoryStream *output) { image->save(output, 0, false, version); });
  }
  delete image;
  KrStreamClose(stream);
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
