// The image control's life, its representation and the lending of its
// pixels.
#include "engine/objects/image.h"

#include "engine/objects/image-rep.h"
#include "engine/objects/object-snapshot.h"
#include "foundation/string.h"

KrHeldObject &KrActiveImage = KrEditedImage;

KrImage::KrImage() {
  setFlag(false, kKrObjectFlagShowBorder);
  setFlag(false, kKrObjectFlagTraversalOn);
  m_file_name = KrValueRetain(kKrEmptyString);
}

KrImage::KrImage(const KrImage &other)
    : KrControl(other),
      m_rep(other.m_rep),
      m_file_name(KrValueRetain(other.m_file_name)),
      m_x_hot(other.m_x_hot),
      m_y_hot(other.m_y_hot),
      m_angle(other.m_angle),
      m_mirror(other.m_mirror) {
  if (m_rep != nullptr) m_rep->retain();
}

KrImage::~KrImage() {
  releaseLock();
  if (m_rep != nullptr) m_rep->release();
  KrValueRelease(m_file_name);
}

KrControl *KrImage::clone(bool attach, uint32_t placement, bool invisible) {
  KrImage *copy = new (std::nothrow) KrImage(*this);
  if (copy == nullptr || !attach || copy->attach(placement, invisible)) return copy;
  delete copy;
  return nullptr;
}

void KrImage::setRep(KrImageRep *rep) {
  if (rep == m_rep) return;
  releaseLock();
  if (rep != nullptr) rep->retain();
  if (m_rep != nullptr) m_rep->release();
  m_rep = rep;
}

bool KrImage::getRepGeometry(uint32_t &r_width, uint32_t &r_height) const {
  return m_rep != nullptr && m_rep->getGeometry(r_width, r_height);
}

bool KrImage::setBitmap(const KrImageBitmap *bitmap, bool resize) {
  KrImageRep *rep;
  if (!KrRasterImageRepCreate(bitmap, rep)) return false;
  setRep(rep);
  rep->release();
  setFlag(false, kKrImageFlagsData);
  KrValueAssign(m_file_name, kKrEmptyString);
  m_angle = 0;
  setFlag(false, kKrImageFlagAngleStored);
  if (resize && !getFlag(kKrControlFlagLockLoc)) {
    KrRectangle rectangle = getRectangle();
    rectangle.width = uint16_t(bitmap->width);
    rectangle.height = uint16_t(bitmap->height);
    setRectangle(rectangle);
  }
  return true;
}

bool KrImage::lockBitmap(KrImageBitmap *&r_bitmap) {
  if (m_rep == nullptr || m_locked_rep != nullptr || m_locked_bitmap != nullptr) return false;
  KrImageBitmap *bitmap;
  if (!m_rep->lockBitmapFrame(0, bitmap)) return false;
  m_locked_rep = m_rep;
  m_locked_bitmap = bitmap;
  r_bitmap = bitmap;
  return true;
}

void KrImage::unlockBitmap(KrImageBitmap *bitmap) {
  if (bitmap != nullptr && bitmap == m_locked_bitmap) releaseLock();
}

void KrImage::releaseLock() {
  if (m_locked_rep != nullptr) {
    m_locked_rep->unlockBitmapFrame(0, m_locked_bitmap);
  } else if (m_locked_owned) {
    KrImageFreeBitmap(m_locked_bitmap);
  }
  m_locked_rep = nullptr;
  m_locked_bitmap = nullptr;
  m_locked_owned = false;
}

bool KrImage::copyBitmap(KrImageBitmap *&r_bitmap) { return false; }

uint32_t KrImage::importFromFiles(__KrString *path, KrStream &stream, KrStream *mask_stream) { return 2; }

__KrString *KrImage::getFileName() const { return showsFile() ? m_file_name : kKrEmptyString; }

bool KrImage::setFilename(__KrString *name) { return false; }

void KrImage::setAngle(int32_t angle) {
  m_angle = uint16_t(angle < 0 ? 359 - (-(angle + 1)) % 360 : angle % 360);
  setFlag(m_angle != 0, kKrImageFlagAngleStored);
}

void KrImage::toggleMirror(bool horizontal) {
  m_mirror ^= horizontal ? kKrImageMirrorHorizontal : kKrImageMirrorVertical;
  if (isOpen()) layerRedrawAll();
}

void KrImage::setHotSpot(int16_t x, int16_t y) {
  m_x_hot = x;
  m_y_hot = y;
}

bool KrImage::crop(KrRectangle rectangle) { return false; }
bool KrImage::flip(bool horizontal) { return false; }
bool KrImage::rotate(uint32_t angle) { return false; }
void KrImage::finishEditing() {}
void KrImage::prepareFirstFrame() {}

