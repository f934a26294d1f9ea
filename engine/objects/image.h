// The image control: a picture on a card, made of imported or pasted pixels,
// or showing an image file through a representation shared by file name. It
// keeps its pixels in one representation and adds the control around them:
// the hot spot, the rotation angle, the mirror flags and the pixel edits the
// crop, flip and rotate commands make.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "engine/images/image-bitmap.h"
#include "engine/objects/control.h"
#include "engine/objects/object-handle.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/wiring.h"
#include "graphics/geometry.h"

class KrEditableImageRep;
class KrPattern;
struct KrGImage;
struct KrImageRep;
class KrStream;
struct KrCompressedBitmap;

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
  // Further image flags: the stored data's compression (gif, jpeg, png),
  // the frames played back and forth, the mask kept constant.
  kKrImageFlagsCompression = 0x460000,
  kKrImageFlagPalindromeFrames = 0x200000,
  kKrImageFlagConstantMask = 0x2000000,
  // The angle is stored.
  kKrImageFlagAngleStored = 0x4000000,
  // What installing new pixels clears, and the same without the file bit.
  kKrImageFlagsData = 0x4F8000,
  kKrImageFlagsDataButFile = 0x4E8000,
};

// Bits of the state flags word with an image meaning.
enum : uint32_t {
  // The magnifier shows the image enlarged.
  kKrImageStateMagnify = 0x4000,
  kKrImageStateAnimateBackwards = 0x1000000,
  kKrImageStateAnimateAtDraw = 0x2000000,
};

// The mirror flags: the image is drawn mirrored without touching its pixels.
enum : uint8_t {
  kKrImageMirrorHorizontal = 1,
  kKrImageMirrorVertical = 2,
};

// A button or field that shows the image (as an icon, in its text), told
// when the image changes.
struct KrImageReferrerNode {
  KrObjectHandle object;
};

class KrImage : public KrControl {
 public:
  KrImage();
  // The copy shares the source's representation, file name, hot spot,
  // angle and mirror flags.
  KrImage(const KrImage &other);
  ~KrImage() override;

  uint32_t getType() const override { return kKrObjectTypeImage; }
  const KrPropertyTable *getPropertyTable() override;
  // The image record (image-record.cpp): the control's record, then the
  // file shown or the stored file bytes, the hot spot and the angle; the
  // extended block adds the resize quality.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;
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

  // The image takes the pixels as its own, stored in the engine's paint
  // compression (dithered unless dontDither; the file name is emptied, the
  // angle becomes 0); with resize the control takes their size unless its
  // location is locked. False, changing nothing, when they cannot be
  // compressed.
  bool setBitmap(const KrImageBitmap *bitmap, bool resize = false);
  // The stored data becomes the image's (a copy is kept): run-length data,
  // GIF, JPEG or PNG bytes. False, changing nothing, for another code or
  // when memory runs out.
  bool setCompressedBitmap(const KrCompressedBitmap *compressed);
  // The run-length data the representation holds; null for any other.
  static const KrCompressedBitmap *getRunLengthData(KrImageRep *rep);
  // The current frame as it shows (turned, mirrored, resized) at the size
  // (the control's when null), premultiplied or not as asked, until
  // unlockBitmap gives it back; one lock at a time. The display transform is
  // worked out first when asked. False, nothing locked, when there is no
  // frame (no representation, an undecodable file, nothing of any size).
  bool lockBitmapAtSize(bool premultiplied, bool update_transform, const KrPoint *size_or_null,
                        KrImageBitmap *&r_bitmap);
  bool lockBitmap(KrImageBitmap *&r_bitmap, bool premultiplied = false, bool update_transform = true);
  void unlockBitmap(KrImageBitmap *bitmap);
  // An owned copy of the current frame at the control's size; false as
  // lockBitmap.
  bool copyBitmap(KrImageBitmap *&r_bitmap, bool premultiplied = false);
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
  // Ends a pixel edit: an image being painted stores its working pixels
  // (the floating selection stamped) as its own.
  void finishEditing();

  // Painting (image-edit.cpp): the image takes an editable representation
  // of its pixels as they show at its size (clear pixels without any);
  // false for an image that shows a file or has no size. True at once when
  // it is being painted already.
  bool makeEditable();
  KrEditableImageRep *getEditableRep() const;
  // The editing commands on a painted image (cut and delete clear the
  // selected pixels; paste floats the source's pixels in the selection or
  // the middle of the image). Each but copying makes the image editable
  // first and does nothing when that fails.
  bool copySelection(KrImageBitmap *&r_bitmap);
  void deleteSelection();
  void selectAll();
  bool pasteBitmap(const KrImageBitmap *bitmap);
  // Under a paint tool the image takes the pointer anywhere over its
  // rectangle and hands the events to its editable representation.
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleUp(uint16_t button) override;
  void undo(KrUndoRecord *record) override;
  void freeUndo(KrUndoRecord *record) override;
  // Stores the rectangle, redrawing the old and new areas when open.
  void moveRect(KrRectangle rectangle);

  // What the properties read and set (image-properties.cpp).
  // The size the pixels show at: the representation's, else the control's.
  void getSize(uint32_t &r_width, uint32_t &r_height) const;
  // The hot spot kept inside the pixels (1 to the size on each axis).
  void setHotSpotProp(int32_t x, int32_t y);
  // Shows the file the name gives (nothing when it is the name shown now)
  // and fits the control to it; the result is "could not open image" when
  // no image was found.
  void setFilenameProp(KrExecContext &context, __KrString *name);
  // The angle brought into 0 to 359; a changed angle redraws.
  void setAngleProp(int32_t angle);
  // The representation's frame count (0 without one) and the current frame,
  // kept inside the frames.
  uint32_t getFrameCount() const;
  void setCurrentFrame(int32_t index);
  int16_t getRepeatCount() const { return m_repeat_count; }
  // A negative count repeats for ever and is not stored. An open image of
  // several frames restarts at the next frame unless the count is 0.
  void setRepeatCount(int32_t count);
  // Magnifying shows the image enlarged in the magnifier; turning it off
  // (also by closing) ends that. The open image redraws.
  bool isMagnifying() const { return (getStateFlags() & kKrImageStateMagnify) != 0; }
  void setMagnify(bool magnify);

  // The magnified view (magnify.cpp): part of the image, enlarged zoom
  // times, in the magnifier of the stack "Magnify", which paints into the
  // image as the image itself would. Starting centres the view on a point
  // of the image (0, 0 its top left) and opens the stack; nothing happens
  // without one. One image is magnified at a time.
  void startMagnify(int16_t x, int16_t y);
  void stopMagnify(bool close_window);
  // The view's part of a rectangle of the card redrawn in the magnifier.
  void refreshMagnifier(KrRectangle rectangle);
  // Drawn by the rendering layer (engine/render/magnify-drawing.cpp): the
  // striped outline of the view on the image, and the enlarged view of the
  // card under it for the magnifier's dirty rectangle.
  void drawMagnifyOutline(KrDrawingContext *context);
  void drawMagnifiedView(KrDrawingContext *context, KrRectangle dirty);
  // The magnifier's mouse, points in the magnifier's coordinates: true
  // when the image took the event.
  bool magnifierMouseMove(int16_t x, int16_t y);
  bool magnifierMouseDown(uint16_t button);
  bool magnifierMouseUp(uint16_t button);
  bool magnifierMouseDoubleDown(uint16_t button);
  bool magnifierMouseDoubleUp(uint16_t button);
  // The file's metadata as an array: "density" when the file gives one,
  // else empty.
  bool getMetadataArray(__KrArray *&r_array) const;
  // The stored data's compression code (0 without pixels) and byte count.
  uint32_t getCompression() const;
  uint32_t getStoredSize() const;
  // The control takes the representation's size around its centre unless
  // its location is locked, and redraws.
  void applyRepSize();
  // The size part of it: true when the rectangle changed.
  bool takeRepSize();

  // The pixel data scripts exchange (image-data.cpp): the stored file
  // bytes ("text"); the pixels at the control's size as alpha, red, green,
  // blue bytes ("imagedata"), alpha bytes ("alphadata") or 0 and 255 for
  // transparent and not ("maskdata"). The setters take what fits of the
  // bytes; false, changing nothing, when memory runs out or the bytes are
  // no image.
  bool getTextData(__KrData *&r_data);
  bool setTextData(__KrData *data);
  bool getPixelData(uint32_t property, __KrData *&r_data);
  bool setPixelData(uint32_t property, __KrData *data);

  // The objects that show the image (image-referrers.cpp). Adding one that
  // is there already makes it the first; referrers that are gone are
  // dropped on the way. Each is told of a change (imageChanged) and stays
  // while it lives and answers true; told that the image goes, every one
  // is dropped.
  void addReferrer(KrObject *object);
  void notifyReferrers(bool deleting);
  uint32_t getReferrerCount() const { return uint32_t(m_referrers.size()); }

  // The frame animation (image-animation.cpp). An image of several frames
  // steps through them on the pending message "internal", each shown for
  // its duration, forwards or, with palindromeFrames, back and forth, until
  // the repeat count runs out (a negative one never does). The first draw
  // after the image opens or takes new pixels schedules the first step.
  uint32_t open() override;
  uint32_t close() override;
  void timer(__KrName *name, KrParameter *parameters) override;
  void setVisibleProp(KrExecContext &context, uint32_t part, bool visible) override;
  // The representation in use: nested opens and closes; the outermost
  // open arms the animation, the last close cancels its pending step.
  void openRep();
  void closeRep();
  // Called as the image is drawn: schedules the first step when one is due.
  void startAnimationAtDraw();
  // The next frame in the animation's direction, the repeats counted.
  void advanceFrame();
  int16_t getRepeatsLeft() const { return m_repeats_left; }

  // Decodes the first frame now, so that drawing finds it cached.
  void prepareFirstFrame();
  // The first frame's pixels at scale 1, with a reference of the caller's;
  // false without pixels.
  bool getFirstFrameImage(KrGImage *&r_image);

  // How the image draws: the pixels at the control's size, turned by the
  // angle and mirrored. The display transform maps the representation's
  // pixels (0, 0 its top left) onto the control's area (0, 0 its top left);
  // false when the pixels show as they are.
  void updateTransform();
  bool getDisplayTransform(KrGAffineTransform &r_transform) const;
  // The representation to draw and the transform to draw it with (false
  // for none): with the best resize quality and a display transform that
  // only scales or mirrors, the pixels resampled once to the control's size,
  // kept while they match; otherwise the image's own with the display
  // transform. Null without a representation.
  KrImageRep *getDrawingRep(KrGAffineTransform &r_transform, bool &r_transformed);
  uint8_t getResizeQuality() const { return m_resize_quality; }
  // The nine-slice centre (image coordinates), unset at first.
  bool hasCenterRect() const;
  KrRectangle getCenterRect() const { return m_center_rect; }
  // Null unsets it; left and top below 1 become 0. Referrers are told and
  // the open image redraws.
  void setCenterRect(const KrRectangle *rectangle);
  void setResizeQuality(uint8_t quality) { m_resize_quality = quality; }
  uint32_t getCurrentFrame() const { return m_current_frame; }
  // Hit tests and shapes (image-shape.cpp): a one-pixel test hits a pixel
  // whose alpha is not 0; the shape is the pixels' mask when some are
  // transparent, else the solid rectangle, and the plain rectangle for an
  // image with a border or without pixels.
  bool intersectsRect(KrRectangle rectangle) override;
  bool lockShape(KrObjectShape &r_shape) override;
  void unlockShape(KrObjectShape &x_shape) override;

  // The drawing goes through the rendering layer (KrTheImageDrawingHooks).
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  // The rendering layer's entries for buttons, fields and printing, defined
  // there (engine/render/image-drawing.cpp): a part of the image as it
  // shows (source in the control's coordinates, 0, 0 its top left) at the
  // destination; the whole image centred on a point (hilited marks a
  // pressed icon); the whole image placed in the rectangle by the
  // alignment (1-4 the middles of the left, top, right and bottom edges,
  // 5-8 the top-left, top-right, bottom-left and bottom-right corners, 9
  // the centre, 10-12 stretched over it; any other draws nothing).
  void drawWithTransform(KrDrawingContext *context, int16_t sx, int16_t sy, uint16_t sw, uint16_t sh, int16_t dx,
                         int16_t dy, uint16_t dw, uint16_t dh);
  void drawCentered(KrDrawingContext *context, int16_t x, int16_t y, bool hilited);
  void drawAligned(KrDrawingContext *context, KrRectangle rectangle, uint32_t alignment);
  // A fill pattern of the image's pixels as it shows them: over its
  // representation with the display transform, or clear at the control's
  // size without one. False when memory runs out.
  bool createPattern(KrPattern *&r_pattern);

 private:
  // Drops the lock of lockBitmap, if any.
  void releaseLock();
  // Installs the representation (null for none) as the image's data, or as
  // the file it shows; the stored data's form sets the compression flags.
  void installRep(KrImageRep *rep, bool shows_file);
  void installStoredRep(KrImageRep *rep, const KrCompressedBitmap *compressed);
  // Reads image data (and the netpbm mask, when given) and installs it:
  // GIF, PNG, JPEG and drawings kept as their bytes, other formats decoded,
  // with their hot spot and name (left as they were for the kept ones).
  // Gives back the pixels' size; false, the image unchanged, when the bytes
  // are no image, memory runs out or it has no size.
  bool readImageData(KrStream &stream, KrStream *mask_stream, KrPoint &x_hot_spot, __KrString *&r_name,
                     uint32_t &r_width, uint32_t &r_height);

  KrImageRep *m_rep = nullptr;
  KrImageRep *m_resampled_rep = nullptr;
  KrImageRep *m_locked_rep = nullptr;
  uint32_t m_locked_frame = 0;
  KrImageBitmap *m_locked_bitmap = nullptr;
  // A premultiplied lock lends a drawn frame's pixels through the header.
  KrGImage *m_locked_image = nullptr;
  KrImageBitmap m_locked_header = {};
  bool m_locked_owned = false;
  __KrString *m_file_name = nullptr;
  int16_t m_x_hot = 1;
  int16_t m_y_hot = 1;
  uint16_t m_angle = 0;
  uint8_t m_mirror = 0;
  bool m_has_transform = false;
  KrGAffineTransform m_transform = {1, 0, 0, 1, 0, 0};
  uint32_t m_current_frame = 0;
  // -1 repeats forever.
  int16_t m_repeat_count = 0;
  int16_t m_repeats_left = 0;
  uint32_t m_rep_open_count = 0;
  // A frame step is pending.
  bool m_frame_timer_pending = false;
  // Schedules the step after the current frame's duration.
  void scheduleFrameStep();
  // The most recently added first.
  std::vector<KrImageReferrerNode> m_referrers;
  // 0 normal, 1 good, 2 best: how turned and resized pixels are sampled.
  uint8_t m_resize_quality = 0;
  static constexpr int16_t kUnsetCenter = -32768;
  KrRectangle m_center_rect = {kUnsetCenter, kUnsetCenter, 65535, 65535};
};

// The shape of the image's pixels at its size: a mask (kind 2, the locked
// bitmap, which unlockShape gives back) when some are transparent, else the
// solid rectangle (kind 1). False when the pixels cannot be locked.
bool KrImageShapeFromBitmap(KrImage *image, KrObjectShape &r_shape);

// The graphics-library filter of a resize quality: normal 0, good 2, best 3.
uint32_t KrImageResizeQualityToFilter(uint8_t quality);

// What the image control asks of the rendering layer, installed at start-up.
struct KrImageDrawingHooks {
  KrHook<void(KrImage *image, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrImageDrawingHooks, "draw");
extern KrImageDrawingHooks KrTheImageDrawingHooks;

// The image being edited with the paint tools (a weak handle; it reads as
// none once the image is deleted).
extern KrHeldObject &KrActiveImage;
