// The image control's import of a file's bytes, then its pixel edits: an
// image that imports lends pixels at its own size, and its flips, turns and
// crops keep their sizes within what the pixels allow. The bytes are also
// imported as a picture (their first half) with a mask (the second half),
// which a netpbm picture is read with.
#include "engine/images/image-bitmap.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
  }
} s_objects;

// Edits are tried on small pictures only, so that each input stays quick.
constexpr uint32_t kMaxEditedPixels = 4096;

// A drawing's size costs no bytes of input, so a few bytes can ask for
// gigabytes of pixels: the check borrows pixels only up to this many.
constexpr uint64_t kMaxLentPixels = 4096 * 4096;

// An image that imported lends pixels at its own size.
void CheckPixels(KrImage &image) {
  const KrRectangle rectangle = image.getRectangle();
  if (uint64_t(rectangle.width) * rectangle.height > kMaxLentPixels) return;
  KrImageBitmap *bitmap;
  if (image.lockBitmap(bitmap)) {
    if (bitmap->width != rectangle.width || bitmap->height != rectangle.height) __builtin_trap();
    image.unlockBitmap(bitmap);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrImage image;
  KrMemoryStream stream(const_cast<uint8_t *>(data), size);
  if (image.importFromFiles(nullptr, stream, nullptr) == 0) {
    CheckPixels(image);
    const KrRectangle rectangle = image.getRectangle();
    if (uint32_t(rectangle.width) * rectangle.height <= kMaxEditedPixels) {
      image.flip(data[0] & 1);
      image.rotate(1 + data[size - 1] % 359);
      const KrRectangle turned = image.getRectangle();
      if (image.crop({int16_t(turned.x + 1), turned.y, 3, 2}) &&
          (image.getRectangle().width != 3 || image.getRectangle().height != 2))
        __builtin_trap();
    }
  }
  KrFuzzDropError();
  const size_t half = size / 2;
  KrImage masked;
  KrMemoryStream picture(const_cast<uint8_t *>(data), half);
  KrMemoryStream mask(const_cast<uint8_t *>(data) + half, size - half);
  if (masked.importFromFiles(nullptr, picture, &mask) == 0) CheckPixels(masked);
  KrFuzzDropError();
  return 0;
}
