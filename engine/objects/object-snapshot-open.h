// An object opened for the length of a drawing outside its window: given
// the default stack's current card as parent when it has none, then opened
// with each closed card or group above it; closed again in reverse order
// and the borrowed parent dropped when the scope ends, whatever happened
// to the objects meanwhile.
#pragma once

#include <cstring>
#include <vector>

#include "engine/objects/object-handle.h"
#include "engine/objects/object-snapshot.h"
#include "engine/objects/object.h"
#include "foundation/error.h"

class KrObjectOpening {
 public:
  explicit KrObjectOpening(KrObject *object);
  ~KrObjectOpening();
  KrObjectOpening(const KrObjectOpening &) = delete;
  KrObjectOpening &operator=(const KrObjectOpening &) = delete;

 private:
  // The object given a parent, and the card it was given.
  KrObjectHandle m_parented;
  KrObjectHandle m_parent;
  std::vector<KrObjectHandle> m_opened;
};

// A new bitmap of the size, cleared, that draw(bitmap) fills while the
// object is opened; null when memory runs out, the drawing fails or the
// object went meanwhile.
template <typename Draw>
KrImageBitmap *KrObjectDrawNewBitmap(KrObject *object, uint32_t width, uint32_t height, Draw draw) {
  KrImageBitmap *bitmap;
  if (!KrImageBitmapCreate(width, height, bitmap)) {
    KrErrorReset();
    return nullptr;
  }
  std::memset(bitmap->pixels, 0, size_t(bitmap->stride) * bitmap->height);
  KrObjectHandle self(object);
  bool drawn;
  {
    KrObjectOpening opening(object);
    drawn = draw(bitmap);
  }
  if (drawn && self.isValid()) return bitmap;
  KrImageFreeBitmap(bitmap);
  return nullptr;
}
