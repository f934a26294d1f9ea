// The Macintosh look's own radio buttons: four small pictures, off, off
// pressed, on and on pressed, that the root dispatcher keeps as hidden
// images while that look is drawn by hand. Each is drawn here into a 16 x 16
// palette image of 16 colours whose entry 1 is transparent, and given to its
// image as the GIF bytes of that picture, as a picture read from a file is.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/images/image-indexed.h"
#include "engine/images/image-writers.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/image.h"
#include "engine/runtime/stream.h"
#include "foundation/data.h"

namespace {

constexpr uint32_t kSide = 16;
constexpr uint32_t kColorCount = 16;
// The palette entries the pictures use; the rest of the 16 are black.
enum : uint8_t { kBlack = 0, kClear = 1, kWhite = 2, kShade = 3 };
constexpr KrColor kPalette[] = {{0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xAAAA, 0xAAAA, 0xAAAA}};

// A disc in a black ring about the middle, white or shaded while pressed,
// with a black dot when on. Distances from the middle are counted in half
// pixels to pixel centres, squared, so that the ring is symmetric.
uint8_t PixelAt(uint32_t x, uint32_t y, bool on, bool pressed) {
  const int32_t dx = int32_t(2 * x + 1) - int32_t(kSide);
  const int32_t dy = int32_t(2 * y + 1) - int32_t(kSide);
  const int32_t distance = dx * dx + dy * dy;
  if (distance > 12 * 12 + 12) return kClear;
  if (distance > 10 * 10 + 4) return kBlack;
  if (on && distance <= 5 * 5 + 2) return kBlack;
  return pressed ? kShade : kWhite;
}

// The GIF bytes of the picture, a new reference; false when memory runs out.
bool MakePicture(bool on, bool pressed, __KrData *&r_data) {
  KrImageIndexed *indexed;
  if (!KrImageIndexedCreate(kSide, kSide, indexed)) return false;
  indexed->color_count = kColorCount;
  for (uint32_t index = 0; index < kColorCount; ++index)
    indexed->palette[index] = index < std::size(kPalette) ? kPalette[index] : kPalette[kBlack];
  indexed->transparent_index = kClear;
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) indexed->pixels[y * indexed->stride + x] = PixelAt(x, y, on, pressed);
  KrStream *stream = KrMemoryStreamCreate();
  uint32_t written = 0;
  const bool encoded = stream != nullptr && KrImageIndexedExportGIF(indexed, *stream, written);
  KrImageFreeIndexed(indexed);
  if (!encoded) {
    if (stream != nullptr) stream->close();
    return false;
  }
  void *buffer = nullptr;
  uint32_t length = 0;
  const bool taken = KrMemoryStreamTakeBuffer32(stream, buffer, length) == kKrIOStatusSuccess && length > 6;
  // The writer signs every file "GIF87a", the transparency extension's too;
  // the pictures carry the signature of the version that has it.
  if (taken) std::memcpy(static_cast<uint8_t *>(buffer) + 3, "89a", 3);
  const bool made = taken && KrDataCreateWithBytes(buffer, length, r_data);
  std::free(buffer);
  return made;
}

}  // namespace

bool KrDispatch::makeRadioImages() {
  for (uint32_t which = 0; which < kKrRadioImageCount; ++which) {
    if (m_radio_images[which] != nullptr) continue;
    const bool on = which == kKrRadioImageOn || which == kKrRadioImageOnPressed;
    const bool pressed = which == kKrRadioImageOffPressed || which == kKrRadioImageOnPressed;
    KrAutoValue<__KrData> data;
    if (!MakePicture(on, pressed, data.out())) return false;
    auto *image = new (std::nothrow) KrImage;
    if (image == nullptr) return false;
    image->setParent(this);
    if (!image->setTextData(data.get())) {
      delete image;
      return false;
    }
    image->setFlag(false, kKrObjectFlagVisible);
    image->open();
    m_radio_images[which] = image;
  }
  return true;
}

void KrDispatch::deleteRadioImages() {
  for (KrImage *&image : m_radio_images) {
    if (image == nullptr) continue;
    image->close();
    delete image;
    image = nullptr;
  }
}
