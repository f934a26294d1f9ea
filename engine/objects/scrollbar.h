// The scrollbar control: scrollbars, scales and progress bars, and the own
// scrollbars of groups and fields.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"
#include "engine/runtime/wiring.h"

// Bits of the object flags word with a scrollbar meaning.
enum : uint32_t {
  // Set by every draw: the bar is less high than wide.
  kKrScrollbarFlagHorizontal = 0x1,
  // The record carries the four values.
  kKrScrollbarFlagValuesSet = 0x4000,
  kKrScrollbarFlagScale = 0x8000,
  // Start, end or number format were set: the record carries them.
  kKrScrollbarFlagCustomRange = 0x10000,
  kKrScrollbarFlagShowValue = 0x20000,
  kKrScrollbarFlagProgress = 0x40000,
};

// Bits of the run-time state word with a scrollbar meaning.
enum : uint32_t {
  kKrScrollbarStateHilited = 0x40,
  kKrScrollbarStateDragging = 0x2000,
};

// The part a press went down on, held while the mouse operates a scrollbar.
enum KrScrollbarPart : uint8_t {
  kKrScrollbarPartNone = 0,
  kKrScrollbarPartBeginning = 1,
  kKrScrollbarPartEnd = 2,
  kKrScrollbarPartLineDec = 3,
  kKrScrollbarPartLineInc = 4,
  kKrScrollbarPartPageDec = 5,
  kKrScrollbarPartPageInc = 6,
};

// The theme's sub-parts of a scrollbar, as its hit test answers them.
enum : uint8_t {
  kKrScrollbarHotNone = 0,
  kKrScrollbarHotUpArrow = 2,
  kKrScrollbarHotDownArrow = 3,
  kKrScrollbarHotPageUp = 4,
  kKrScrollbarHotPageDown = 5,
  kKrScrollbarHotThumb = 6,
};

// The theme parts a scrollbar is drawn as.
enum : uint32_t {
  kKrThemePartSpinArrows = 19,
  kKrThemePartScrollbar = 24,
  kKrThemePartProgressBar = 44,
  kKrThemePartSlider = 49,
};

// The values handed to the theme with a scrollbar's theme information.
struct KrScrollbarValues {
  double start;
  double position;
  double end;
  double thumb_size;
  double page_increment;
  double line_increment;
};

// The one scrollbar the mouse operates: its pressed part, and the position
// when its thumb was pressed.
extern uint8_t KrScrollbarMode;
extern double KrScrollbarDragStart;

class KrScrollbar : public KrControl {
 public:
  // Traversal on, horizontal until the first draw, 20 by 20, the default
  // range 0 to 65535.
  KrScrollbar();
  // The values, texts and number format; not the hot part, owner or
  // embedded bit.
  KrScrollbar(const KrScrollbar &other);
  // Tells the owner.
  ~KrScrollbar() override;

  uint32_t getType() const override { return kKrObjectTypeScrollbar; }
  const char *getTypeName() const override { return "scrollbar"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onScrollbar(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;
  const KrPropertyTable *getPropertyTable() override;

  // The record (scrollbar-record.cpp).
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;
  KrIOStatus loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) override;

  // The first open of a plain scrollbar takes border width 2 and widens an
  // old 16-pixel bar to 20.
  uint32_t open() override;
  void applyRect(KrRectangle rectangle) override;
  uint32_t getThemeControlType() override;

  // The mouse, keys and repeat timer (scrollbar-behaviour.cpp).
  bool keyDown(__KrString *text, uint32_t key) override;
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  void timer(__KrName *name, KrParameter *parameters) override;

  // The values as fields and groups drive their own scrollbars: no
  // clamping, message or redraw; the page increment takes the thumb size
  // and the start becomes 0.
  void setValues(double position, double thumb_size, double line_increment, double end);
  double getThumbPosition() const { return m_position; }
  // Stores the position, redrawing when it changed; no message.
  void setThumbPosition(double position);
  // The border width; the bar grows across its thickness by the change.
  void adjustBorderWidth(uint8_t width);
  void setOwner(KrControl *owner) { m_owner = owner; }
  KrControl *getOwner() const { return m_owner; }
  void setEmbedded(bool embedded) { m_embedded = embedded; }
  bool isEmbedded() const { return m_embedded != 0; }
  // The one way the user changes the value: clamped to the range, then,
  // when it changed or an arrow is held, the message with the value text.
  void moveThumb(double value, __KrName *message);
  // An embedded scrollbar redraws the control that holds it, any other
  // itself.
  void redraw();
  // Disabled, or outside Motif a plain bar with nothing to scroll.
  bool isInactive();
  // The range back to 0 to 65535 with no texts.
  void resetRange();
  // The position formatted by the number format; null when memory runs
  // out.
  __KrString *formatValue(double value);

  double getThumbSize() const { return m_thumb_size; }
  double getLineIncrement() const { return m_line_increment; }
  double getPageIncrement() const { return m_page_increment; }
  double getStartValue() const { return m_start_value; }
  double getEndValue() const { return m_end_value; }
  bool isScale() const { return getFlag(kKrScrollbarFlagScale); }
  bool isProgress() const { return getFlag(kKrScrollbarFlagProgress); }
  bool isPlain() const { return !isScale() && !isProgress(); }
  bool isHorizontal() const { return getFlag(kKrScrollbarFlagHorizontal); }
  bool isVertical() const { return m_rectangle.width < m_rectangle.height; }
  uint16_t getBarSize() const { return m_bar_size; }
  uint8_t getHotPart() const { return m_hot_part; }
  uint16_t getFormatWidth() const { return m_format_width; }
  __KrString *getStartText() const { return m_start_text; }
  __KrString *getEndText() const { return m_end_text; }

  // Geometry shared by the drawing and the mouse (scrollbar-geometry.cpp).
  void computeBarSize();
  void getBarRect(KrRectangle &r_rectangle);
  void getThumbRect(KrRectangle &r_rectangle, double value);
  uint32_t getThemePart();
  // Whether the current theme draws the scrollbar's part.
  bool isThemed();
  using KrControl::getThemeInfo;
  void getThemeInfo(KrThemeWidgetRecord &r_info) override;

  // Drawing, through KrTheScrollbarDrawingHooks (engine/render/
  // scrollbar-drawing.cpp, which defines the steps below).
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;
  void drawBar(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite);
  void drawByHand(KrDrawingContext *context, KrRectangle dirty);
  // The fill of a progress bar in its area up to the fill end.
  void drawProgress(KrDrawingContext *context, KrRectangle area, int32_t fill_end);
  void drawMacProgress(KrDrawingContext *context, KrRectangle area, int32_t fill_end);
  // A horizontal scale's track and thumb t outside Motif, inside the
  // border.
  void drawScale(KrDrawingContext *context, KrRectangle inner, KrRectangle t);
  void drawMacScale(KrDrawingContext *context, KrRectangle inner, KrRectangle t);
  void drawValue(KrDrawingContext *context, KrRectangle t);
  void drawTicks(KrDrawingContext *context, KrRectangle t);
  void drawMacThumbGrip(KrDrawingContext *context, KrRectangle t);

 private:
  friend struct KrScrollbarProperties;
  // Clamped to the range as the invariant holds it.
  double clamp(double value);
  // The press of button 1 under browse on a part of the bar.
  bool pressPart();
  void stepRepeat(bool first);
  // The mouse coordinate along the bar, the bar's origin and length.
  int32_t along(int16_t x, int16_t y) const { return isVertical() ? y : x; }

  double m_position = 0;
  double m_thumb_size = 8192.0;
  double m_line_increment = 512.0;
  double m_page_increment = 8192.0;
  double m_start_value = 0;
  double m_end_value = 65535.0;
  __KrString *m_start_text = nullptr;
  __KrString *m_end_text = nullptr;
  uint16_t m_format_width = 0;
  uint16_t m_format_trailing = 0;
  uint16_t m_format_forced = 0;
  uint16_t m_bar_size = 0;
  // The mouse coordinate along the bar at the press.
  int16_t m_press_along = 0;
  uint8_t m_hot_part = kKrScrollbarHotNone;
  uint8_t m_embedded : 1 = 0;
  // The first open has been made.
  uint8_t m_opened_once : 1 = 0;
  KrScrollbarValues m_values = {};
  KrControl *m_owner = nullptr;
};

// The rendering layer's side of a scrollbar's draw.
struct KrScrollbarDrawingHooks {
  KrHook<void(KrScrollbar *scrollbar, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite)> draw;
};
KR_HOOK_TABLE_MEMBERS(KrScrollbarDrawingHooks, "draw");
extern KrScrollbarDrawingHooks KrTheScrollbarDrawingHooks;

// The object as a scrollbar; null when it is none.
inline KrScrollbar *KrAsScrollbar(KrObject *object) {
  return object != nullptr && object->getType() == kKrObjectTypeScrollbar ? static_cast<KrScrollbar *>(object)
                                                                          : nullptr;
}
