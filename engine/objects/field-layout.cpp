// A field's layout: every paragraph laid out and the text measured, the
// horizontal and vertical scroll kept inside the text, the own scrollbars
// placed and set from the scroll, and the operations that change the
// field's rectangle or inherited attributes and so its layout.
#include <algorithm>

#include "engine/objects/button.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/scrollbar.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"
#include "engine/script/keyword-table.h"

namespace {

KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

// The theme kind whose scrollbars have a size of their own.
constexpr uint32_t kThemeKindSizedScrollbars = 8;
// The theme metric of that size.
constexpr uint32_t kThemeMetricScrollbarSize = 11;

template <typename Visit>
void ForEachParagraph(KrParagraph *first, Visit visit) {
  if (KrParagraph *paragraph = first) {
    do {
      visit(paragraph);
      paragraph = paragraph->next();
    } while (paragraph != first);
  }
}

}  // namespace

void KrField::recomputeLayout(bool force) {
  if (!isOpen() || m_paragraphs == nullptr) return;
  const int32_t line_height = KrObject::getTextHeight();
  KrParagraphFieldSettings settings;
  getParagraphSettings(settings);
  int32_t widest = 0, ascent = 0, descent = 0;
  ForEachParagraph(m_paragraphs, [&](KrParagraph *paragraph) {
    paragraph->layout(settings, force, false);
    int32_t width, paragraph_ascent, paragraph_descent;
    paragraph->getMetrics(settings, width, paragraph_ascent, paragraph_descent);
    widest = std::max(widest, width);
    ascent = std::max(ascent, paragraph_ascent);
    descent = std::max(descent, paragraph_descent);
  });
  m_text_width = uint16_t(std::clamp(widest, 0, 65535));
  m_text_descent = uint16_t(std::clamp(descent, 0, 65535));
  m_text_ascent = uint16_t(std::clamp(ascent, 0, 65535));
  m_fixed_height = 0;
  if (getFlag(kKrFieldFlagFixedLineHeight)) {
    m_fixed_height = uint16_t(line_height);
    m_text_ascent = uint16_t(std::max(line_height - descent, 0));
  }
  uint64_t height = 0;
  ForEachParagraph(m_paragraphs, [&](KrParagraph *paragraph) {
    height += uint32_t(std::max(paragraph->getHeight(settings, m_fixed_height), 0));
  });
  m_text_height = uint32_t(std::min<uint64_t>(height, INT32_MAX));
  setScrollbars(false);
  if (KrClickField.getObject() == this) KrClickField.clear();
}

void KrField::relayoutKeepingScroll(bool force, int32_t h_scroll, int32_t v_scroll) {
  recomputeLayout(force);
  if (force) resetSelectionState();
  hScroll(h_scroll - m_h_scroll, false);
  vScroll(v_scroll - m_v_scroll, false);
  setScrollbars(true);
}

void KrField::relayoutAndRedraw() {
  if (!isOpen()) return;
  relayoutKeepingScroll(true, m_h_scroll, m_v_scroll);
  layerRedrawAll();
}

void KrField::syncScrollbarFlags() {
  for (KrScrollbar *scrollbar : {m_v_scrollbar, m_h_scrollbar}) {
    if (scrollbar == nullptr) continue;
    for (uint32_t flag : {kKrObjectFlagThreeD, kKrObjectFlagOpaque, kKrObjectFlagDisabled})
      scrollbar->setFlag(getFlag(flag), flag);
  }
}

bool KrField::isInButton() const {
  const KrObject *parent = getParent();
  return parent != nullptr && parent->getType() == kKrObjectTypeButton;
}

void KrField::redrawRect(KrRectangle rectangle) {
  if (isInButton())
    layerRedrawAll();
  else
    KrTheRedrawHooks.redraw_rect(this, rectangle);
}

// ---- Scrolling.

bool KrField::showsFocusBorder() const {
  return (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
}

// The part of the field a scroll repaints: the text rectangle, with the
// strip a borderless frame leaves around it.
KrRectangle KrField::getScrollViewRect(bool vertical) const {
  KrRectangle r = getTextRect();
  const int32_t border = getBorderWidth();
  int32_t x = r.x, y = r.y, width = r.width, height = r.height;
  if (border == 0) {
    width -= 1;
    height -= 1;
  } else if (border >= 2 && !getFlag(kKrObjectFlagShowBorder)) {
    x -= 2;
    y -= 2;
    width += getFlag(kKrControlFlagVScrollbar) ? 2 : 4;
    height += getFlag(kKrControlFlagHScrollbar) ? 2 : 4;
  }
  // The focus border of the Macintosh look is drawn inside the frame.
  if (vertical && getExtraFlag(kKrControlStateFocused) && border >= 2 && !getFlag(kKrObjectFlagShowBorder) &&
      showsFocusBorder() && KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr) {
    x += 1;
    y += 1;
    width -= 2;
    height -= 2;
  }
  return Rect(x, y, width, height);
}

// Both scrolls stop where the far edge of the text, with its margins and
// less a little slack, meets the far edge of the view.
bool KrField::scrollBy(bool vertical, int32_t delta, bool redraw) {
  int32_t &scroll = vertical ? m_v_scroll : m_h_scroll;
  const int32_t old = scroll;
  const KrRectangle view = getScrollViewRect(vertical);
  const int64_t limit = vertical ? int64_t(m_text_height) + m_top_margin + m_bottom_margin - 12
                                 : int64_t(m_left_margin) + m_right_margin + m_text_width - 4;
  const int64_t shown = vertical ? view.height : view.width;
  int64_t next = int64_t(old) + delta;
  if (next < 0 || limit < shown)
    next = 0;
  else if (next > limit - shown)
    next = limit - shown;
  scroll = int32_t(next);
  if (scroll == old) return true;
  if (vertical) {
    const int32_t change = scroll - old;
    m_focused_y -= change;
    m_top_paragraph_y -= change;
    m_first_selected_y -= change;
  }
  if (isOpen() && redraw) redrawRect(view);
  noteChange(vertical ? kKrPropertyScroll : kKrPropertyHscroll);
  return messageWithInteger(KrNameScrollbarDrag, scroll) != kKrExecStatusError;
}

bool KrField::hScroll(int32_t delta, bool redraw) { return scrollBy(false, delta, redraw); }

bool KrField::vScroll(int32_t delta, bool redraw) { return scrollBy(true, delta, redraw); }

// ---- The scrollbars.

void KrField::readScrollbars() {
  if (m_h_scrollbar != nullptr && (getFlag(kKrControlFlagHScrollbar) || getExtraFlag(kKrFieldStateHScrollbarLinked)))
    hScroll(int32_t(m_h_scrollbar->getThumbPosition()) - m_h_scroll, true);
  if (m_v_scrollbar != nullptr && (getFlag(kKrControlFlagVScrollbar) || getExtraFlag(kKrFieldStateVScrollbarLinked)))
    vScroll(int32_t(m_v_scrollbar->getThumbPosition()) - m_v_scroll, true);
}

// A field's scrollbar keeps the size it was made with as the field's
// scrollbar width while that is one of the standard sizes; a theme with
// sized scrollbars gives its own.
void KrField::adoptScrollbarSize(uint16_t bar_size) {
  if ((m_scrollbar_width != 16 && m_scrollbar_width != 20) || (bar_size != 16 && bar_size != 20)) return;
  if (KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == kThemeKindSizedScrollbars)
    m_scrollbar_width = uint16_t(std::max(KrCurrentTheme->getMetric(kThemeMetricScrollbarSize), 0));
  else
    m_scrollbar_width = bar_size;
}

// The bars lie inside the field's border, overlapping its inner pixel, and
// meet in the corner with one pixel in common.
void KrField::layoutScrollbars() {
  const int32_t border = getBorderWidth();
  const KrRectangle inset = KrRectInset(getRectangle(), int16_t(border == 0 ? 0 : border - 1));
  const int32_t shadow = getFlag(kKrObjectFlagShadow) ? getShadowOffset() : 0;
  const bool has_h = getFlag(kKrControlFlagHScrollbar) && m_h_scrollbar != nullptr;
  const bool has_v = getFlag(kKrControlFlagVScrollbar) && m_v_scrollbar != nullptr;
  const uint8_t bar_border = KrLookAndFeel == kKrLookAndFeelWindows95 ? 0 : 2;
  for (KrScrollbar *bar : {has_h ? m_h_scrollbar : nullptr, has_v ? m_v_scrollbar : nullptr}) {
    if (bar == nullptr) continue;
    bar->adjustBorderWidth(bar_border);
    adoptScrollbarSize(bar == m_h_scrollbar ? bar->getRectangle().height : bar->getRectangle().width);
  }
  // Each bar runs along one edge: its start and length along it, its
  // offset across; a shadow takes its room on the side it falls.
  const int32_t size = m_scrollbar_width;
  auto place = [&](KrScrollbar *bar, bool vertical, bool other_bar) {
    int32_t start = vertical ? inset.y : inset.x, length = vertical ? inset.height : inset.width;
    int32_t across = vertical ? inset.x + inset.width - size : inset.y + inset.height - size;
    if (shadow <= 0)
      start += shadow;
    else
      across -= shadow;
    length = shadow < length ? length - shadow : 0;
    if (other_bar) length = std::max(length - size + 1, 0);
    bar->setRectangle(vertical ? Rect(across, start, size, length) : Rect(start, across, length, size));
  };
  if (has_h) place(m_h_scrollbar, false, has_v);
  if (has_v) place(m_v_scrollbar, true, has_h);
  setScrollbars(false);
}

void KrField::setScrollbars() { setScrollbars(false); }

// A text that fits the view gives a thumb over the whole extent and no
// line step. The horizontal extent leaves more slack than the scroll limit.
void KrField::setScrollbars(bool thumbs_only) {
  if (m_h_scrollbar == nullptr && m_v_scrollbar == nullptr) return;
  const double line = KrObject::getTextHeight();
  const KrRectangle text = getTextRect();
  struct Axis {
    KrScrollbar *bar;
    bool vertical;
    int64_t extent;
    int64_t view;
    bool linked;
  };
  const Axis axes[] = {
      {m_h_scrollbar, false, std::max<int64_t>(0, int64_t(m_left_margin) + m_right_margin + m_text_width - 8),
       text.width, getExtraFlag(kKrFieldStateHScrollbarLinked)},
      {m_v_scrollbar, true, std::max<int64_t>(0, int64_t(m_top_margin) + m_bottom_margin + m_text_height - 12),
       text.height, getExtraFlag(kKrFieldStateVScrollbarLinked)},
  };
  for (const Axis &axis : axes) {
    if (axis.bar == nullptr) continue;
    scrollBy(axis.vertical, 0, true);
    const bool fits = axis.vertical ? axis.view >= axis.extent : axis.view > axis.extent;
    const double position = fits ? 0 : (axis.vertical ? m_v_scroll : m_h_scroll);
    if (thumbs_only)
      axis.bar->setThumbPosition(position);
    else
      axis.bar->setValues(position, double(fits ? axis.extent : axis.view), fits ? 0 : line, double(axis.extent));
    if (axis.linked) axis.bar->layerRedrawAll();
  }
}

// ---- What changes the field's geometry or what it inherits.

uint16_t KrField::getDrawMargin() {
  if (!getExtraFlag(kKrControlStateFocused) || KrLookAndFeel == kKrLookAndFeelWindows95 || getBorderWidth() == 0 ||
      !showsFocusBorder())
    return 0;
  return KrFocusBorderWidth;
}

void KrField::applyRect(KrRectangle rectangle) {
  const uint16_t old_width = getRectangle().width;
  KrControl::applyRect(rectangle);
  layoutScrollbars();
  if (rectangle.width != old_width) recomputeLayout(true);
  if (getExtraFlag(kKrControlStateResizing)) m_needs_layout = 1;
}

void KrField::parentPropertyChanged() {
  KrControl::parentPropertyChanged();
  recomputeLayout(false);
}

bool KrField::recomputeFonts(KrFont *parent_font, bool force) {
  if (!KrControl::recomputeFonts(parent_font, force)) return false;
  bool changed = false;
  ForEachParagraph(m_paragraphs, [&](KrParagraph *paragraph) { changed |= paragraph->recomputeFonts(getFont()); });
  return changed;
}

// ---- The native theme's answers.

namespace {

// The theme's control types of a field.
enum : uint32_t {
  kThemeTypeLabel = 6,
  kThemeTypeEditBox = 7,
  kThemeTypeListBox = 8,
};
// The state bits a field adds to the control's.
enum : uint32_t {
  kThemeStateHilited = 0x4,
  kThemeStateHot = 0x10,
  kThemeStateFocused = 0x20,
  kThemeStateLocked = 0x40,
};
// The run-time state bit that shows the field hilited.
constexpr uint32_t kFieldStateHilited = 0x40;

}  // namespace

uint32_t KrField::getThemeControlType() {
  if (const uint32_t own = KrControl::getThemeControlType(); own != 0) return own;
  if (getFlag(kKrFieldFlagListBehavior)) return kThemeTypeListBox;
  if (getFlag(kKrControlFlagLockText) && !getFlag(kKrObjectFlagOpaque)) return kThemeTypeLabel;
  return kThemeTypeEditBox;
}

void KrField::getThemeInfo(KrThemeWidgetRecord &r_info) {
  KrControl::getThemeInfo(r_info);
  if (getExtraFlag(kFieldStateHilited)) r_info.state |= kThemeStateHilited;
  if (KrRectContainsPoint(getRectangle(), getMouseX(), getMouseY()) && !getExtraFlag(kKrControlStateSelected))
    r_info.state |= kThemeStateHot;
  if (getExtraFlag(kKrControlStateFocused) && showsFocusBorder()) r_info.state |= kThemeStateFocused;
  if (getFlag(kKrControlFlagLockText)) r_info.state |= kThemeStateLocked;
}

// ---- The properties that change the layout.

// Each runs the setter of its class, then lays the field out again.
#define KR_FIELD_RELAYOUT_SETTER(Setter, Type)               \
  void KrField::Setter(KrExecContext &context, Type value) { \
    KrControl::Setter(context, value);                       \
    relayoutAndRedraw();                                     \
  }
KR_FIELD_RELAYOUT_SETTER(setTextHeightProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setTextFontProp, __KrString *)
KR_FIELD_RELAYOUT_SETTER(setTextSizeProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setTextStyleProp, uint16_t)
KR_FIELD_RELAYOUT_SETTER(setShowBorderProp, bool)
KR_FIELD_RELAYOUT_SETTER(setBorderWidthProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setOpaqueProp, bool)
KR_FIELD_RELAYOUT_SETTER(setShadowProp, const KrShadowValue &)
KR_FIELD_RELAYOUT_SETTER(setRectProp, KrRectangle)
KR_FIELD_RELAYOUT_SETTER(setEffectiveRectProp, KrRectangle)
KR_FIELD_RELAYOUT_SETTER(setWidthProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setEffectiveWidthProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setHeightProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setEffectiveHeightProp, uint32_t)
KR_FIELD_RELAYOUT_SETTER(setLeftMarginProp, int16_t)
KR_FIELD_RELAYOUT_SETTER(setRightMarginProp, int16_t)
KR_FIELD_RELAYOUT_SETTER(setTopMarginProp, int16_t)
KR_FIELD_RELAYOUT_SETTER(setBottomMarginProp, int16_t)
KR_FIELD_RELAYOUT_SETTER(setMarginsProp, const KrControlMargins &)
#undef KR_FIELD_RELAYOUT_SETTER

void KrField::setThreeDProp(KrExecContext &context, bool value) {
  KrControl::setThreeDProp(context, value);
  syncScrollbarFlags();
  relayoutAndRedraw();
}

void KrField::setEnabledProp(KrExecContext &context, uint32_t part, bool enabled) {
  KrControl::setEnabledProp(context, part, enabled);
  syncScrollbarFlags();
  relayoutAndRedraw();
}

void KrField::setDisabledProp(KrExecContext &context, uint32_t part, bool disabled) {
  KrControl::setDisabledProp(context, part, disabled);
  syncScrollbarFlags();
  relayoutAndRedraw();
}
