// The representation an image holds while it is painted: the working
// bitmap the tools and editing commands change, the undo copy, the
// selection (lifted into a floating bitmap while it is moved or turned)
// and the state of the tool between press and release. The image stores
// the working bitmap back as its own pixels when the painting ends.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/objects/image-rep.h"
#include "engine/runtime/geometry.h"

class KrDrawingContext;
class KrImage;
struct KrGContext;
struct KrGPath;

// The numbers of the tools painting tells apart (browse, select and the
// others are the interface's).
enum : uint32_t {
  kKrImageToolBrush = 2,
  kKrImageToolBucket = 3,
  kKrImageToolCurve = 5,
  kKrImageToolDropper = 6,
  kKrImageToolEraser = 7,
  kKrImageToolLine = 13,
  kKrImageToolOval = 14,
  kKrImageToolPencil = 15,
  kKrImageToolPolygon = 17,
  kKrImageToolRectangle = 18,
  kKrImageToolRegular = 19,
  kKrImageToolRounded = 20,
  kKrImageToolBrowser = 23,
  kKrImageToolSpray = 25,
};

// The image's state bit while its paint selection shows, its outline
// marching on the image's "internal" timer.
constexpr uint32_t kKrImageStateSelectionShown = 0x40000;

// The undo record of a paint step: undoing swaps the working and undo
// bitmaps.
constexpr uint32_t kKrUndoImagePaint = 8;

class KrEditableImageRep final : public KrImageRep {
 public:
  // Takes the bitmap over as the working bitmap.
  KrEditableImageRep(KrImage *owner, KrImageBitmap *bitmap);
  ~KrEditableImageRep() override;

  uint32_t getType() const override { return kKrImageRepTypeEditable; }
  uint32_t getCompression() override { return 0; }
  uint32_t getFrameCount() override { return 1; }
  bool getFrameDuration(uint32_t index, uint32_t &r_duration) override;
  // A copy of the working bitmap, until it is given back.
  bool lockBitmapFrame(uint32_t index, float density, KrImageBitmap *&r_bitmap) override;
  void unlockBitmapFrame(uint32_t index, KrImageBitmap *bitmap) override;
  // The working pixels with the floating selection over them.
  bool lockImageFrame(uint32_t index, float density, KrGImageFrame &r_frame) override;
  void unlockImageFrame(uint32_t index, KrGImageFrame &x_frame) override;
  bool getGeometry(uint32_t &r_width, uint32_t &r_height) override;
  bool getMetadata(KrImageMetadata &r_metadata) override;
  bool isLocked() const override { return m_recording_undo; }
  using KrImageRep::lockBitmapFrame;

  KrImage *getOwner() const { return m_owner; }
  KrImageBitmap *getWorkingBitmap() const { return m_working; }
  // The floating pixels stamped over the working ones: the pixels the
  // image stores when painting ends. False when memory runs out.
  bool copyComposited(KrImageBitmap *&r_bitmap) const;
  KrRectangle getSelection() const { return m_selection; }
  bool hasSelection() const { return (m_flags & kSelected) != 0; }
  bool isFloating() const { return (m_flags & kFloating) != 0; }
  bool isTracking() const { return (m_flags & kTracking) != 0; }

  // The editing commands (pixel coordinates of the image).
  void selectAll();
  void clearSelection();
  bool liftSelection(bool keep_source);
  void stampSelection();
  void dropSelection();
  // Angle 1 to 359, counter-clockwise.
  bool rotate(uint32_t angle);
  bool flip(bool horizontal);
  bool pasteBitmap(const KrImageBitmap *bitmap);
  // The selected pixels: the floating ones, the selected area, or the
  // whole image with nothing selected.
  bool copySelectionBitmap(KrImageBitmap *&r_bitmap) const;
  // A fresh undo record of this image with the working pixels as they are.
  void recordUndo();
  void swapUndo();
  void freeUndo();

  // Whether the tool paints or selects in an image (the others leave its
  // pixels alone).
  static bool isPaintTool(uint32_t tool);
  // The paint tools, in card coordinates (KrEditableImageRep::mouseMove
  // and the rest answer whether the event was the image's).
  bool mouseMove(int16_t x, int16_t y);
  // Where the pointer is, for a press that comes before any move.
  void setCurrentPoint(KrPoint point) { m_current = point; }
  bool mouseDown(uint16_t button);
  bool mouseUp(uint16_t button);
  bool wantsDoubleClick(uint16_t button) const;
  bool mouseDoubleUp(uint16_t button);
  void cancelTool();
  // The marching outline of the selection, in card coordinates (drawn by
  // the rendering layer, engine/render/image-paint-drawing.cpp).
  void drawSelection(KrDrawingContext *context) const;
  // The right button paints as the eraser.
  static bool isErasing() { return s_erasing; }

 private:
  enum : uint32_t {
    kFloating = 1,
    kMoving = 2,
    kTracking = 4,
    kSelected = 8,
    kModified = 16,
  };

  uint32_t tool() const;
  void switchTool(uint32_t tool);
  void rememberToolAndSelect();
  KrRectangle imageRectangle() const;
  KrRectangle wholeImage() const;
  // Card coordinates to pixel coordinates.
  KrPoint toPixels(KrPoint card) const;
  void redraw(KrRectangle pixels);
  // Draws with a context over the working pixels (premultiplied for the
  // drawing); false when none can be made.
  template <typename Draw>
  bool drawInto(Draw draw);

  void beginTool();
  KrRectangle continueTool();
  void endTool();
  void beginShape();
  // The pixels as the shape's press found them.
  void restoreSnapshot();
  KrRectangle trackShape();
  KrRectangle strokeSegment(KrPoint from, KrPoint to, bool pencil);
  void endPointList();
  KrRectangle stampShape();
  void paintMask();
  void bucketFill(KrPoint pixel);
  void selectPress();
  KrRectangle selectMove();
  void selectRelease();
  // The selection shows from here on, its outline starting to march after
  // the delay.
  void showSelection(uint32_t delay);
  void applyStrokePaint(KrGContext *context) const;
  void fillAndStrokePath(KrGContext *context, KrGPath *path, bool filled, bool stroked) const;

  KrImage *m_owner;
  KrImageBitmap *m_working = nullptr;
  KrImageBitmap *m_floating = nullptr;
  KrImageBitmap *m_undo = nullptr;
  KrImageBitmap *m_snapshot = nullptr;
  std::vector<uint8_t> m_mask;
  KrRectangle m_selection = {0, 0, 0, 0};
  KrRectangle m_shape = {0, 0, 0, 0};
  uint32_t m_flags = 0;
  KrPoint m_current = {0, 0};
  KrPoint m_anchor = {0, 0};
  // The polygon's and the curve's points, card coordinates.
  std::vector<KrPoint> m_points;
  bool m_recording_undo = false;

  // Process-wide, as one painting goes on at a time: the tool a paste or
  // select all replaced by the select tool (0 for none), and the right
  // button painting as the eraser.
  static uint32_t s_remembered_tool;
  static bool s_erasing;
};

// The painting's representation stays while it handles an event, whatever
// the messages sent meanwhile ("undoChanged") do to the image's pixels.
class KrHeldEditableRep {
 public:
  explicit KrHeldEditableRep(KrEditableImageRep *rep) : m_rep(rep) {
    if (m_rep != nullptr) m_rep->retain();
  }
  KrHeldEditableRep(const KrHeldEditableRep &) = delete;
  KrHeldEditableRep &operator=(const KrHeldEditableRep &) = delete;
  ~KrHeldEditableRep() {
    if (m_rep != nullptr) m_rep->release();
  }
  KrEditableImageRep *get() const { return m_rep; }

 private:
  KrEditableImageRep *m_rep;
};

// The image of the representation when it is an editable one, else null.
KrEditableImageRep *KrEditableImageRepOf(KrImageRep *rep);

