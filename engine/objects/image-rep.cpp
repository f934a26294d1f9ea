// The representation that holds its own copy of a bitmap's pixels, and the
// hooks through which fill patterns reach representations.
#include "engine/objects/image-rep.h"

#include <cstring>
#include <new>

#include "engine/objects/object-snapshot.h"

void KrImageRep::release() {
  if (--m_references == 0) delete this;
}

namespace {

class KrRasterImageRep final : public KrImageRep {
 public:
  explicit KrRasterImageRep(KrImageBitmap *bitmap) : m_bitmap(bitmap) {}
  ~KrRasterImageRep() override { KrImageFreeBitmap(m_bitmap); }

  uint32_t getType() const override { return kKrImageRepTypeRaster; }
  uint32_t getFrameCount() override { return 1; }
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override {
    r_width = m_bitmap->width;
    r_height = m_bitmap->height;
    return true;
  }
  bool lockBitmapFrame(uint32_t index, KrImageBitmap *&r_bitmap) override {
    if (index != 0) return false;
    retain();
    r_bitmap = m_bitmap;
    return true;
  }
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override {
    if (index == 0 && bitmap == m_bitmap) release();
  }

 private:
  KrImageBitmap *m_bitmap;
};

}  // namespace

bool KrRasterImageRepCreate(const KrImageBitmap *bitmap, KrImageRep *&r_rep) {
  KrImageBitmap *copy;
  if (!KrImageBitmapCreate(bitmap->width, bitmap->height, copy)) return false;
  for (uint32_t y = 0; bitmap->width != 0 && y < bitmap->height; ++y)
    std::memcpy(reinterpret_cast<uint8_t *>(copy->pixels) + size_t(y) * copy->stride,
                reinterpret_cast<const uint8_t *>(bitmap->pixels) + size_t(y) * bitmap->stride, size_t(bitmap->width) * 4);
  copy->has_transparency = bitmap->has_transparency;
  copy->has_translucency = bitmap->has_translucency;
  KrImageRep *rep = new (std::nothrow) KrRasterImageRep(copy);
  if (rep == nullptr) {
    KrImageFreeBitmap(copy);
    return false;
  }
  r_rep = rep;
  return true;
}

namespace {

// A drawn frame is a premultiplied copy of the bitmap frame.
bool LockFrame(KrImageRep *rep, uint32_t index, float density, KrImageRepFrame &r_frame) {
  KrImageBitmap *bitmap;
  if (!rep->lockBitmapFrame(index, bitmap)) return false;
  const KrGRaster raster = {bitmap->has_transparency ? kKrGRasterFormatUnpremultiplied : kKrGRasterFormatOpaque,
                            bitmap->width, bitmap->height, bitmap->stride, bitmap->pixels};
  KrGImage *image;
  const bool made = KrGImageCreateWithRasterCopy(raster, image);
  rep->unlockBitmapFrame(index, bitmap);
  if (!made) return false;
  r_frame = {image, 1.0f, 1.0f};
  return true;
}

}  // namespace

void KrImageRepInstallHooks() {
  KrTheImageRepHooks = {
      [](KrImageRep *rep) { rep->retain(); },
      [](KrImageRep *rep) { rep->release(); },
      [](KrImageRep *rep, uint32_t &r_width, uint32_t &r_height) { return rep->getGeometry(r_width, r_height); },
      LockFrame,
      [](KrImageRep *, uint32_t, KrImageRepFrame &x_frame) {
        KrGImageRelease(x_frame.image);
        x_frame.image = nullptr;
      },
  };
}
