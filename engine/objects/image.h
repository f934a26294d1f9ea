// The image control: a picture on a card, made of imported or pasted pixels,
// or showing an image file through a representation shared by file name. It
// keeps its pixels in one representation and adds the control around them:
// the hot spot, the rotation angle, the mirror flags and the pixel edits the
// crop, flip and rotate commands make.
#pragma once

#include <cstdint>
#include <new>

#include "engine/objects/control.h"
#include "engine/runtime/interface.h"

struct KrImageRep;
class KrStream;
struct KrImageBitmap;

// Bits of the object flags word with an image meaning.
enum : uint32_t {
  // Painted pixels are stored without dithering.
  kKrImageFlagDontDither = 0x4000,
  // The image shows a file (its file name is set).
  kKrImageFlagShowsFile = 0x10000,
  // The repeat count is stored.
  kKrImageFlagRepeatCountStored = 0x100000,
  // Set on images that import made.
  kKrImageFlagImported = 0x1000000,
  // The angle is stored.
  kKrImageFlagAngleStored = 0x4000000,
  // What installing new pixels clears, and the same without the file bit.
  kKrImageFlagsData = 0x4F8000,
  kKrImageFlagsDataButFile = 0x4E8000,
};

// The mirror flags: the image is drawn mirrored without touching its pixels.
enum : uint8_t {
  kKrImageMirrorHorizontal = 1,
  kKrImageMirrorVertical = 2,
};

class KrImage : public KrControl {
 public:
  KrImage();
  // The copy shares the source's representation, file name, hot spot,
  // angle and mirror flags.
  KrImage(const KrImage &other);
  ~KrImage() override;

  uint32_t getType() const override { return kKrObjectTypeImage; }
  const char *getTypeName() const override { return "image"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onImage(this); }
  // A copy, attached with the placement when asked (null when attaching
  // fails, the copy then deleted).
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  // The representation (null for none); setRep retains the new one and
  // releases the old.
  KrImageRep *getRep() const { return m_rep; }
  void setRep(KrImageRep *rep);
  // The representation's size; false without one.
  bool getRepGeometry(uint32_t &r_width, uint32_t &r_height) const;

  // The image takes a copy of the pixels as its own (the file name is
  // emptied, the angle becomes 0); with resize the control takes their size
  // unless its location is locked. False, changing nothing, when memory
  // runs out.
  bool setBitmap(const KrImageBitmap *bitmap, bool resize = false);
  // The current frame at the control's size, not premultiplied, until
  // unlockBitmap gives it back; one lock at a time. False when there is no
  // frame (no representation, an undecodable file, nothing of any size).
  bool lockBitmap(KrImageBitmap *&r_bitmap);
  void unlockBitmap(KrImageBitmap *bitmap);
  // An owned copy of the current frame; false as lockBitmap.
  bool copyBitmap(KrImageBitmap *&r_bitmap);
  // Reads the image (and the mask, when given) from the streams of a file
  // the path names; non-zero, the image unchanged, when they do not hold
  // an image. The control takes the image's size unless its location is
  // locked, and an unnamed image the file's name.
  uint32_t importFromFiles(__KrString *path, KrStream &stream, KrStream *mask_stream);

  // The file the image shows, empty when it holds its own pixels.
  __KrString *getFileName() const;
  bool showsFile() const { return getFlag(kKrImageFlagShowsFile); }
  // Shows the file the name resolves to (relative to the stack's folder,
  // then the current folder); an empty name drops the pixels. False when
  // no image was found, the name kept.
  bool setFilename(__KrString *name);

  // Rotation in degrees, 0 to 359, and the mirror flags.
  uint16_t getAngle() const { return m_angle; }
  void setAngle(int32_t angle);
  uint8_t getMirrorFlags() const { return m_mirror; }
  bool isMirrored(bool horizontal) const {
    return (m_mirror & (horizontal ? kKrImageMirrorHorizontal : kKrImageMirrorVertical)) != 0;
  }
  // Drawn through a flip transform rather than flipped in its pixels: a
  // mirror flag is set or the image shows a file.
  bool hasFlipTransform() const { return m_mirror != 0 || showsFile(); }
  // Toggles one mirror flag and redraws.
  void toggleMirror(bool horizontal);

  // The hot spot, 1-based.
  int16_t getXHot() const { return m_x_hot; }
  int16_t getYHot() const { return m_y_hot; }
  void setHotSpot(int16_t x, int16_t y);
  // A cursor of the current frame through the screen, scaled down to fit
  // KrCursorSize with the hot spot in proportion; null when there are no
  // pixels or the screen makes no cursors. The screen frees it.
  KrCursor *createCursor();

  // The pixel edits: the kept area of the rectangle (card coordinates, each
  // side at least 1) becomes the image and the control moves there; the
  // pixels mirrored left-right or top-bottom; the pixels turned by the angle
  // (1 to 359, counter-clockwise), the control taking the turned size
  // around its centre unless its location is locked. Each answers false,
  // changing nothing, when there are no pixels to change or memory runs
  // out.
  bool crop(KrRectangle rectangle);
  bool flip(bool horizontal);
  bool rotate(uint32_t angle);
  // Ends a pixel edit: nothing is left floating over the image.
  void finishEditing();
  // Stores the rectangle, redrawing the old and new areas when open.
  void moveRect(KrRectangle rectangle);

  // Decodes the first frame now, so that drawing finds it cached.
  void prepareFirstFrame();

 private:
  // Drops the lock of lockBitmap, if any.
  void releaseLock();
  // Installs the representation (null for none) as the image's data, or as
  // the file it shows.
  void installRep(KrImageRep *rep, bool shows_file);

  KrImageRep *m_rep = nullptr;
  KrImageRep *m_locked_rep = nullptr;
  KrImageBitmap *m_locked_bitmap = nullptr;
  bool m_locked_owned = false;
  __KrString *m_file_name = nullptr;
  int16_t m_x_hot = 1;
  int16_t m_y_hot = 1;
  uint16_t m_angle = 0;
  uint8_t m_mirror = 0;
  // 0 normal, 1 good, 2 best: how turned and resized pixels are sampled.
  uint8_t m_resize_quality = 0;
};

// The image being edited with the paint tools (a weak handle; it reads as
// none once the image is deleted).
extern KrHeldObject &KrActiveImage;
