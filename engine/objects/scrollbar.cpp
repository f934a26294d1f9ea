// The scrollbar's values and their invariant: every change the user makes
// goes through moveThumb, which clamps the value to the range, redraws and
// sends the scroll message; fields and groups drive their own scrollbars
// through the quiet setters beside it.
#include "engine/objects/scrollbar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/string.h"

// One value for all scrollbars, so one press at a time. moveThumb reads it to tell a held arrow
// from other moves, and a scrollbar destroyed while pressed must reset it, or the next moveThumb
// of another bar could take an arrow as held.
uint8_t KrScrollbarMode = kKrScrollbarPartNone;
double KrScrollbarDragStart = 0;

namespace {

// The size of a bar before its first open, and the old bar width that the
// first open widens.
constexpr uint16_t kDefaultSize = 20;
constexpr uint16_t kOldBarWidth = 16;
constexpr uint8_t kPlainBorderWidth = 2;
// Must equal the range the record stores: with no custom range, load takes the stored 16-bit
// values unscaled, which is right only for 0 to 65535.
constexpr double kDefaultEnd = 65535.0;

// Gives a copy its own reference, which its destructor then releases independently of the
// original's.
__KrString *RetainIfSet(__KrString *text) { return text != nullptr ? KrValueRetain(text) : nullptr; }

}  // namespace

KrScrollbar::KrScrollbar() {
  setFlag(true, uint32_t(kKrObjectFlagTraversalOn) | kKrScrollbarFlagHorizontal);
  m_rectangle.width = kDefaultSize;
  m_rectangle.height = kDefaultSize;
}

// The opened-once bit is copied too, so the clone of a bar already opened keeps its border width
// and size at its own first open.
KrScrollbar::KrScrollbar(const KrScrollbar &other)
    : KrControl(other),
      m_position(other.m_position),
      m_thumb_size(other.m_thumb_size),
      m_line_increment(other.m_line_increment),
      m_page_increment(other.m_page_increment),
      m_start_value(other.m_start_value),
      m_end_value(other.m_end_value),
      m_start_text(RetainIfSet(other.m_start_text)),
      m_end_text(RetainIfSet(other.m_end_text)),
      m_format_width(other.m_format_width),
      m_format_trailing(other.m_format_trailing),
      m_format_forced(other.m_format_forced),
      m_bar_size(other.m_bar_size),
      m_opened_once(other.m_opened_once) {}

KrScrollbar::~KrScrollbar() {
  while (isOpen()) close();
  if (m_owner != nullptr) m_owner->unlinkControl(this);
  // A press on it ends with it.
  if (getExtraFlag(kKrControlStateMouseDown)) KrScrollbarMode = kKrScrollbarPartNone;
  KrValueRelease(m_start_text);
  KrValueRelease(m_end_text);
}

KrControl *KrScrollbar::clone(bool attach, uint32_t placement, bool invisible) {
  auto *copy = new (std::nothrow) KrScrollbar(*this);
  if (copy != nullptr && attach) copy->attach(placement, invisible);
  return copy;
}

uint32_t KrScrollbar::open() {
  // Read before the bit is set below. A scale or progress bar uses up its first open as well, so
  // turning it plain later does not bring the new border or width.
  const bool first = !m_opened_once;
  const uint32_t count = KrControl::open();
  m_opened_once = 1;
  if (first && isPlain()) {
    m_border_width = kPlainBorderWidth;
    if (m_rectangle.width == kOldBarWidth) m_rectangle.width = kDefaultSize;
    if (m_rectangle.height == kOldBarWidth) m_rectangle.height = kDefaultSize;
  }
  // The sides above are changed directly, not through applyRect, so the bar size has to be worked
  // out again here.
  computeBarSize();
  return count;
}

// The orientation is also worked out here, not only when drawn, so that a
// bar never drawn reads the way it runs.
void KrScrollbar::applyRect(KrRectangle rectangle) {
  KrControl::applyRect(rectangle);
  // A square bar, such as 20 by 20, clears this flag, yet isVertical is false for it too.
  setFlag(m_rectangle.height < m_rectangle.width, kKrScrollbarFlagHorizontal);
  computeBarSize();
}

uint32_t KrScrollbar::getThemeControlType() {
  // The theme's control types: progress bar, scrollbar, slider, spin arrows.
  constexpr uint32_t kProgressBar = 15, kScrollbar = 17, kSlider = 18, kSpinArrows = 19;
  // A theme class set on the control wins over its style; after that, progress is tested before
  // scale.
  if (getThemeClass() != 0) return getThemeClass();
  if (isProgress()) return kProgressBar;
  if (isScale()) return kSlider;
  return getThemePart() == kKrThemePartSpinArrows ? kSpinArrows : kScrollbar;
}

void KrScrollbar::setValues(double position, double thumb_size, double line_increment, double end) {
  m_position = position;
  m_thumb_size = thumb_size;
  m_line_increment = line_increment;
  m_page_increment = thumb_size;
  m_start_value = 0;
  m_end_value = end;
}

void KrScrollbar::setThumbPosition(double position) {
  if (position == m_position) return;
  m_position = position;
  redraw();
}

// The bar grows evenly about its centre line: going from border 2 to 4, a horizontal bar at y 100
// with height 20 moves to y 98 with height 24. The sum is signed and held at 0, since a large
// decrease would otherwise wrap the unsigned height.
void KrScrollbar::adjustBorderWidth(uint8_t width) {
  const int32_t change = int32_t(width) - int32_t(m_border_width);
  m_border_width = width;
  KrRectangle grown = m_rectangle;
  if (!isVertical()) {
    grown.y = int16_t(grown.y - change);
    grown.height = uint16_t(std::max<int32_t>(0, grown.height + 2 * change));
  } else {
    grown.x = int16_t(grown.x - change);
    grown.width = uint16_t(std::max<int32_t>(0, grown.width + 2 * change));
  }
  setRectangle(grown);
}

void KrScrollbar::redraw() {
  if (!isOpen()) return;
  if (!m_embedded) {
    layerRedrawAll();
    return;
  }
  // The object model reaches the redraw only for whole controls: the holder
  // is drawn again, its own scrollbar with it.
  KrObject *holder = getParent();
  if (holder != nullptr && KrObjectTypeIsControl(holder->getType()))
    static_cast<KrControl *>(holder)->layerRedrawAll();
}

bool KrScrollbar::isInactive() {
  if (getFlag(kKrObjectFlagDisabled)) return true;
  // The comparison is exact: with a range of 0 to 100, a thumb of 150 still counts as active until
  // moveThumb cuts it to 100.
  return KrLookAndFeel != kKrLookAndFeelMotif && isPlain() &&
         m_thumb_size == std::fabs(m_end_value - m_start_value);
}

// Position, thumb size and increments stay as they were, so the position may lie outside the new
// range until the next moveThumb.
void KrScrollbar::resetRange() {
  m_start_value = 0;
  m_end_value = kDefaultEnd;
  KrValueRelease(m_start_text);
  KrValueRelease(m_end_text);
  m_start_text = nullptr;
  m_end_text = nullptr;
  setFlag(false, kKrScrollbarFlagCustomRange);
}

// The caller owns the returned text and must release it.
__KrString *KrScrollbar::formatValue(double value) {
  __KrString *text = nullptr;
  if (!KrNumberToStringWithFormat(value, m_format_width, m_format_trailing, m_format_forced, text)) return nullptr;
  return text;
}

// A plain bar stops a thumb's size short of the end: for 0 to 100 with thumb 10, 95 becomes 90;
// for the reversed 100 to 0, 5 becomes 10. Scales and progress bars reach the end itself.
double KrScrollbar::clamp(double value) {
  const double thumb = isPlain() ? m_thumb_size : 0;
  if (m_start_value < m_end_value) return std::max(m_start_value, std::min(value, m_end_value - thumb));
  return std::max(m_end_value + thumb, std::min(value, m_start_value));
}

void KrScrollbar::moveThumb(double value, __KrName *message) {
  const double range = std::fabs(m_end_value - m_start_value);
  // Needed before clamp: in a reversed range of 100 to 0, a thumb of 150 would make the lower
  // bound 150, beyond the start.
  if (m_thumb_size > range) m_thumb_size = range;
  const double clamped = clamp(value);
  const bool changed = clamped != m_position;
  m_position = clamped;
  if (changed) noteChange(kKrPropertyThumbpos);
  const bool arrow_held = KrScrollbarMode == kKrScrollbarPartLineDec || KrScrollbarMode == kKrScrollbarPartLineInc;
  // An arrow held at the end of the range still sends its message, though the position no longer
  // changes.
  if (!changed && !arrow_held) return;
  if (!isOpen() || (!getFlag(kKrObjectFlagVisible) && !showInvisibles())) return;
  // The message handlers may delete this scrollbar, so the handle is checked after each message
  // before any member is used again.
  KrObjectHandle self(this);
  if (changed) redraw();
  KrAutoValue<__KrString> text(formatValue(m_position));
  if (text.get() == nullptr) return;
  const KrExecStatus status = messageWithString(message, text.get());
  if (!self.isValid()) return;
  // A specific message that is unhandled or passed is followed by the general drag message with
  // the same text; a drag message is not sent twice.
  if ((status == kKrExecStatusNotHandled || status == kKrExecStatusPass) && message != KrNameScrollbarDrag) {
    messageWithString(KrNameScrollbarDrag, text.get());
    if (!self.isValid()) return;
  }
  // Comes last, so the owner reads the values after the handlers have run, including any change
  // they made.
  if (m_owner != nullptr) m_owner->readScrollbars();
}

void KrScrollbar::draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  KrTheScrollbarDrawingHooks.draw(this, context, dirty, isolated, sprite);
}

KrScrollbarDrawingHooks KrTheScrollbarDrawingHooks;
KR_WIRING_TABLE(KrTheScrollbarDrawingHooks, KrScrollbarDrawingHooks);
