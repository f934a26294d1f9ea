// The on-screen handles that edit a graphic directly, one editor for each
// edit mode: the three points of a gradient, or every point of the shape.
// The graphic owns its editor, forwards the pointer to it, draws its handles
// after the selection handles and asks it for hits.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"

class KrDrawingContext;
class KrGraphic;
struct KrGradient;

// The edit modes, as "editmode" names them.
enum KrGraphicEditMode : uint32_t {
  kKrGraphicEditNone = 0,
  kKrGraphicEditFillGradient = 1,
  kKrGraphicEditStrokeGradient = 2,
  kKrGraphicEditPolygon = 3,
};

class KrGraphicEditor {
 public:
  explicit KrGraphicEditor(KrGraphic *graphic) : m_graphic(graphic) {}
  virtual ~KrGraphicEditor() = default;
  KrGraphicEditor(const KrGraphicEditor &) = delete;
  KrGraphicEditor &operator=(const KrGraphicEditor &) = delete;

  // Each answers whether the editor took the event.
  virtual bool mouseDown(int16_t x, int16_t y, uint16_t button) = 0;
  virtual bool mouseMove(int16_t x, int16_t y) = 0;
  virtual bool mouseUp(int16_t x, int16_t y, uint16_t button) = 0;
  virtual void draw(KrDrawingContext *context) = 0;
  // The handle under the point, or -1.
  virtual int32_t hitTest(int16_t x, int16_t y) = 0;
  // The union of every handle square.
  virtual KrRectangle getHandleBounds() = 0;
  virtual KrGraphicEditMode getMode() const = 0;

  // Marks the handle area for redraw on the graphic's card.
  void invalidateHandles();

 protected:
  KrGraphic *m_graphic;
};

// The handle square centred on a point.
KrRectangle KrGraphicHandleRect(KrPoint point);

// The from (0), to (1) and via (2) handles of the fill or stroke gradient.
// Dragging from moves the whole gradient, to turns and stretches via with
// it; with shift held only the dragged point moves.
class KrGradientEditor : public KrGraphicEditor {
 public:
  KrGradientEditor(KrGraphic *graphic, KrGraphicEditMode mode, KrGradient *gradient)
      : KrGraphicEditor(graphic), m_mode(mode), m_gradient(gradient) {}

  bool mouseDown(int16_t x, int16_t y, uint16_t button) override;
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseUp(int16_t x, int16_t y, uint16_t button) override;
  void draw(KrDrawingContext *context) override;
  int32_t hitTest(int16_t x, int16_t y) override;
  KrRectangle getHandleBounds() override;
  KrGraphicEditMode getMode() const override { return m_mode; }

  // The gradient went away: no handles and no presses from now on.
  const KrGradient *getGradient() const { return m_gradient; }
  void forgetGradient() { m_gradient = nullptr; }

 private:
  void handleSquares(KrRectangle r_squares[3]) const;

  KrGraphicEditMode m_mode;
  KrGradient *m_gradient;
  int32_t m_active = -1;
  int32_t m_offset_x = 0, m_offset_y = 0;
  // Where to and via were when the to handle's drag began: via turns with
  // the whole drag, not step by step, so no rounding accumulates.
  KrPoint m_start_to = {0, 0}, m_start_via = {0, 0};
};

// One handle on every point of the graphic. Dragging the first point of a
// closed piece drags its last point with it, so that the piece stays closed.
class KrPolygonEditor : public KrGraphicEditor {
 public:
  explicit KrPolygonEditor(KrGraphic *graphic) : KrGraphicEditor(graphic) {}

  bool mouseDown(int16_t x, int16_t y, uint16_t button) override;
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseUp(int16_t x, int16_t y, uint16_t button) override;
  void draw(KrDrawingContext *context) override;
  int32_t hitTest(int16_t x, int16_t y) override;
  KrRectangle getHandleBounds() override;
  KrGraphicEditMode getMode() const override { return kKrGraphicEditPolygon; }

 private:
  int32_t m_dragged = -1;
  int32_t m_twin = -1;
  int32_t m_offset_x = 0, m_offset_y = 0;
};
