// The magnifier: the control on the engine's stack "Magnify" that shows the
// magnified image's view enlarged and hands the mouse used on it to that
// image, as if its pixels were used directly. It has no fields of its own
// in its record and never takes the focus.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"
#include "engine/runtime/wiring.h"

class KrColorPalette;
class KrImage;

class KrMagnifier : public KrControl {
 public:
  KrMagnifier() = default;
  KrMagnifier(const KrMagnifier &other);

  uint32_t getType() const override { return kKrObjectTypeMagnifier; }
  const char *getTypeName() const override { return "control"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onControl(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  // Opening makes it the open magnifier; closing ends the magnification,
  // leaving the "Magnify" stack open.
  uint32_t open() override;
  uint32_t close() override;
  bool focusNext(bool) override { return false; }
  bool focusPrevious(bool) override { return false; }
  // Without a magnified image nothing is taken. The first move after
  // opening or leaving shows the image's stack's cursor.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // The magnified image draws its enlarged view.
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;

 private:
  bool m_cursor_taken = false;
};

// What the magnifier and the colour palette ask of the rendering layer,
// installed at start-up: the enlarged view of the magnified image for a
// dirty rectangle of the magnifier, and the palette's grid.
struct KrPaintControlDrawingHooks {
  KrHook<void(KrImage *image, KrDrawingContext *context, KrRectangle dirty)> draw_magnified_view;
  KrHook<void(KrColorPalette *palette, KrDrawingContext *context)> draw_colour_palette;
};
KR_HOOK_TABLE_MEMBERS(KrPaintControlDrawingHooks, "draw_magnified_view", "draw_colour_palette");
extern KrPaintControlDrawingHooks KrThePaintControlDrawingHooks;
