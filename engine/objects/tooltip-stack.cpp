// The tooltip window's rules: when a tip waits, when it opens, where, and
// what hides it again.
#include "engine/objects/tooltip-stack.h"

#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"

namespace {

// The anchor is a square of this side at the pointer, so that the tip
// stands clear of the cursor.
constexpr uint16_t kAnchorSide = 16;

int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

KrTooltipStack::KrTooltipStack() : m_text(KrValueRetain(kKrEmptyString)) {
  if (!setNameFromCString("Tool Tip")) KrErrorReset();
  if (insertCard(new KrCard()) != kKrExecStatusNormal) KrErrorReset();
}

KrTooltipStack::~KrTooltipStack() {
  cancelTimers();
  KrFontRelease(m_font);
  KrValueRelease(m_text);
}

void KrTooltipStack::cancelTimers() { KrTheScreen->cancelMessages(this, nullptr, nullptr); }

void KrTooltipStack::hideWindow() {
  if (!m_window_open) return;
  m_window_open = false;
  KrStack::close();
}

void KrTooltipStack::setTip(__KrString *text) {
  if (text == nullptr || KrStringIsEmpty(text)) {
    clearTip();
    return;
  }
  if (KrStringIsEqualTo(text, m_text, kKrStringOptionCompareExact)) return;
  KrValueRelease(m_text);
  m_text = KrValueRetain(text);
  m_shown_for_text = false;
  if (m_window_open) {
    hideWindow();
    show();
  } else if (KrTooltipDelay != 0) {
    cancelTimers();
    addTimer(KrNameInternal, KrTooltipDelay);
  }
}

void KrTooltipStack::clearTip() {
  if (KrStringIsEmpty(m_text)) return;
  m_shown_for_text = false;
  hideWindow();
  cancelTimers();
  KrValueRelease(m_text);
  m_text = KrValueRetain(kKrEmptyString);
}

void KrTooltipStack::mouseMoved(int16_t x, int16_t y, KrObject *card) {
  cancelTimers();
  m_pointer_x = x;
  m_pointer_y = y;
  m_card.setObject(card != nullptr && card->getType() == kKrObjectTypeCard ? card : nullptr);
  if (KrStringIsEmpty(m_text)) return;
  if (m_window_open)
    addTimer(KrNameInternal2, KrTooltipDuration);
  else if (!m_shown_for_text && KrTooltipDelay != 0)
    addTimer(KrNameInternal, KrTooltipDelay);
}

void KrTooltipStack::forgetCard(KrObject *card) {
  if (m_card.getObject() == card) m_card.clear();
}

void KrTooltipStack::dismiss() {
  KrFontRelease(m_font);
  m_font = nullptr;
  cancelTimers();
  hideWindow();
}

void KrTooltipStack::timer(__KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, KrNameInternal))
    show();
  else if (KrNameIsEqualToCaseless(name, KrNameInternal2))
    hideWindow();
  else
    KrStack::timer(name, parameters);
}

void KrTooltipStack::measure(__KrString *text, KrFont *font, uint16_t &r_width, uint16_t &r_height) {
  const KrGAffineTransform identity = KrGAffineTransformMakeIdentity();
  const int32_t line_height = int32_t(KrFontGetAscent(font) + KrFontGetDescent(font)) + 3;
  const uint32_t length = KrStringGetLength(text);
  int32_t width = 0;
  int32_t height = 0;
  uint32_t start = 0;
  for (;;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text, end) != u'\n') end += 1;
    width = std::max(width, KrFontMeasureTextRangeInt(font, text, {start, end - start}, identity) + 8);
    height += line_height;
    if (end >= length) break;
    start = end + 1;
  }
  r_width = uint16_t(std::min<int32_t>(width, UINT16_MAX));
  r_height = uint16_t(std::min<int32_t>(height, UINT16_MAX));
}

void KrTooltipStack::show() {
  if (KrStringIsEmpty(m_text) || !m_card.isValid()) return;
  KrControl *target = m_card->getMouseControl();
  if (target == nullptr || !KrRectContainsPoint(target->getRectangle(), m_pointer_x, m_pointer_y)) return;
  KrStack *owner = m_card->getStack();
  if (owner == nullptr || !owner->isOpen()) return;
  if (m_font == nullptr) {
    KrAutoValue<__KrName> font_name;
    if (!KrNameCreate(KrTooltipTextFont, font_name.out()) ||
        !KrFontCreate(font_name.get(), KrFontFlags(0), KrTooltipTextSize, m_font)) {
      KrErrorReset();
      return;
    }
  }
  uint16_t width = 0;
  uint16_t height = 0;
  measure(m_text, m_font, width, height);
  const KrRectangle owner_rect = owner->getRectangle();
  const KrRectangle anchor = {Clamp16(int32_t(m_pointer_x) + owner_rect.x), Clamp16(int32_t(m_pointer_y) + owner_rect.y),
                              kAnchorSide, kAnchorSide};
  if (KrTheDispatcher != nullptr) setParent(KrTheDispatcher);
  m_rectangle = {anchor.x, anchor.y, width, height};
  if (openWindow(anchor, kKrStackModeTooltip, nullptr, 0, 0) != kKrExecStatusNormal) KrErrorReset();
  m_window_open = isOpen();
  m_shown_for_text = true;
  if (m_window_open) addTimer(KrNameInternal2, KrTooltipDuration);
}

namespace {

// The program's tooltip stack, made when the cards first report to it: the
// engine has started by then.
KrTooltipStack &TheTooltipStack() {
  static KrTooltipStack *s_stack = new KrTooltipStack();
  return *s_stack;
}

class ProgramTooltip final : public KrTooltip {
 public:
  void mouseMoved(int16_t x, int16_t y, KrObject *card) override { TheTooltipStack().mouseMoved(x, y, card); }
  void forgetCard(KrObject *card) override { TheTooltipStack().forgetCard(card); }
  void close() override { TheTooltipStack().dismiss(); }
  void clearTip() override { TheTooltipStack().clearTip(); }
};

ProgramTooltip TheProgramTooltip;

void SetTip(__KrString *text) { TheTooltipStack().setTip(text); }

}  // namespace

void KrObjectsInstallTooltipStack() {
  KrTheTooltip = &TheProgramTooltip;
  KrTheControlHooks.set_tooltip = SetTip;
}
