// The tooltip window's rules: when a tip waits, when it opens, where, and
// what hides it again.
#include "engine/objects/tooltip-stack.h"

#include <algorithm>
#include <memory>

#include "engine/objects/card.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/theme.h"
#include "engine/script/keyword-table.h"

namespace {

// The anchor is a square of this side at the pointer, so that the tip
// stands clear of the cursor.
constexpr uint16_t kAnchorSide = 16;
// The theme's tooltip type, for a tip whose theme class is not set.
constexpr uint32_t kThemeTypeTooltip = 20;
// The theme answers the background slot with its fill colour.
constexpr uint32_t kThemeBackColorId = kKrThemeFirstColorId + kKrColorBack;

// Holds a sum at the ends of the 16-bit range instead of letting it wrap: 32760 + 20 gives 32767,
// not -32756.
int16_t Clamp16(int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

KrTooltipDrawingHooks KrTheTooltipDrawingHooks;
KR_WIRING_TABLE(KrTheTooltipDrawingHooks, KrTooltipDrawingHooks);

// The text starts as the retained empty string, never null, so the other methods can test and
// release it without a null check. A failure to name the stack or add its card is reset and
// construction goes on.
KrTooltipStack::KrTooltipStack() : m_text(KrValueRetain(kKrEmptyString)) {
  if (!setNameFromCString("Tool Tip")) KrErrorReset();
  if (insertCard(new KrCard()) != kKrExecStatusNormal) KrErrorReset();
}

KrTooltipStack::~KrTooltipStack() {
  cancelTimers();
  KrFontRelease(m_font);
  KrValueRelease(m_text);
}

// Goes through the screen's message queue, so the screen must still stand when the destructor
// calls this.
void KrTooltipStack::cancelTimers() { KrTheScreen->cancelMessages(this, nullptr, nullptr); }

void KrTooltipStack::hideWindow() {
  if (!m_window_open) return;
  // The flag drops before the close, so a call that comes back here during it returns at once.
  m_window_open = false;
  KrStack::close();
}

void KrTooltipStack::setTip(__KrString *text) {
  if (text == nullptr || KrStringIsEmpty(text)) {
    clearTip();
    return;
  }
  // The same text again changes nothing: a running wait goes on, and a tip whose time is up stays
  // hidden. It also means the text passed below is not the one held, so releasing the old before
  // retaining the new can't free it.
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
  // Lets the same text show again when the pointer comes back to its control.
  m_shown_for_text = false;
  hideWindow();
  cancelTimers();
  KrValueRelease(m_text);
  m_text = KrValueRetain(kKrEmptyString);
}

// Cancelling first restarts the count on every move, so a wait ends only when the pointer rests.
// The position is kept relative to the card; show() turns it into screen coordinates.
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
  // A wait already running is left alone: when it ends, show() finds no valid card and returns.
  if (m_card.getObject() == card) m_card.clear();
}

// Text and shown mark are kept, so after a shown tip is dismissed, further moves over the same
// control start no new wait. Dropping the font makes the next show() choose one again, which is
// how a changed theme or setting takes effect.
void KrTooltipStack::dismiss() {
  if (!KrModeHasLocalWindows()) KrModeHideTooltip();
  cancelTimers();
  hideWindow();
  KrFontRelease(m_font);
  m_font = nullptr;
}

void KrTooltipStack::timer(__KrName *name, KrParameter *parameters) {
  if (KrNameIsEqualToCaseless(name, KrNameInternal))
    show();
  else if (KrNameIsEqualToCaseless(name, KrNameInternal2))
    hideWindow();
  else
    KrStack::timer(name, parameters);
}

uint32_t KrTooltipStack::getThemeControlType() {
  const uint32_t type = KrObject::getThemeControlType();
  return type != 0 ? type : kThemeTypeTooltip;
}

void KrTooltipStack::render(KrDrawingContext *context, KrRectangle dirty) {
  if (!isOpen()) return;
  KrTheStackHooks.prepare_context(context);
  KrTheTooltipDrawingHooks.draw_tip(this, context, {0, 0, m_rectangle.width, m_rectangle.height}, m_text, m_font);
}

// The line breaks belong to no range, and there is at least one range even for empty text.
// "Ends\n" gives {0, 4} and {5, 0}, so a closing break adds an empty line.
std::vector<KrRange> KrTooltipStack::splitLines(__KrString *text) {
  std::vector<KrRange> lines;
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  for (;;) {
    uint32_t end = start;
    while (end < length && KrStringGetCharAtIndex(text, end) != u'\n') end += 1;
    lines.push_back({start, end - start});
    if (end >= length) return lines;
    start = end + 1;
  }
}

void KrTooltipStack::measure(__KrString *text, KrFont *font, uint16_t &r_width, uint16_t &r_height) {
  const KrGAffineTransform identity = KrGAffineTransformMakeIdentity();
  // The 3 pixels are added per line, not once: with an ascent of 10 and a descent of 3, three
  // lines are 48 high.
  const int32_t line_height = int32_t(KrFontGetAscent(font) + KrFontGetDescent(font)) + 3;
  int32_t width = 0;
  int32_t height = 0;
  for (const KrRange &line : splitLines(text)) {
    width = std::max(width, KrFontMeasureTextRangeInt(font, text, line, identity) + 8);
    height += line_height;
  }
  r_width = uint16_t(std::min<int32_t>(width, UINT16_MAX));
  r_height = uint16_t(std::min<int32_t>(height, UINT16_MAX));
}

// Chooses colour and font, the theme's first and the engine's settings after. The colour is taken
// afresh at each showing, the font only when none is held. Only the lack of a font gives false,
// and then show() opens nothing.
bool KrTooltipStack::takeLook() {
  const uint32_t type = getThemeControlType();
  const uint32_t part = getThemeControlPart();
  const uint32_t state = getThemeControlState();
  KrColor back;
  if (KrTheThemeHooks.get_system_color(type, part, state, kThemeBackColorId, false, back)) {
    // Keeps the high byte of each 16-bit channel: 0x1234, 0x5678, 0x9ABC become 0x12569A.
    setPixelValue(kKrColorBack, uint32_t(back.red >> 8) << 16 | uint32_t(back.green >> 8) << 8 | (back.blue >> 8));
  } else if (!trySetStringProp(kKrPropertyBackcolor, KrTooltipBackColor)) {
    // A setting that names no colour leaves the inherited background.
    KrErrorReset();
  }
  if (m_font != nullptr) return true;
  __KrName *theme_face = nullptr;
  uint16_t theme_size = 0;
  uint16_t theme_style = 0;
  if (KrTheThemeHooks.get_font(type, part, state, theme_face, theme_size, theme_style) &&
      KrFontCreate(theme_face, KrTextStyleToFontFlags(theme_style), theme_size, m_font))
    return true;
  KrAutoValue<__KrName> face;
  if (KrNameCreate(KrTooltipTextFont, face.out()) &&
      KrFontCreate(face.get(), KrTextStyleToFontFlags(kKrTextStylePlain), KrTooltipTextSize, m_font))
    return true;
  KrErrorReset();
  m_font = nullptr;
  return false;
}

// Runs when the wait ends, or straight from setTip() for a tip already open. The card, control or
// stack may have changed since the last move, so each is checked again before anything is measured
// or opened.
void KrTooltipStack::show() {
  if (KrStringIsEmpty(m_text) || !m_card.isValid()) return;
  KrControl *target = m_card->getMouseControl();
  if (target == nullptr || !KrRectContainsPoint(target->getRectangle(), m_pointer_x, m_pointer_y)) return;
  KrStack *owner = m_card->getStack();
  if (owner == nullptr || !owner->isOpen()) return;
  if (!takeLook()) return;
  uint16_t width = 0;
  uint16_t height = 0;
  measure(m_text, m_font, width, height);
  if (KrCurrentTheme != nullptr)
    height = uint16_t(std::clamp<int32_t>(height + KrCurrentTheme->getTooltipStyle(), 0, UINT16_MAX));
  const KrRectangle owner_rect = owner->getRectangle();
  // Card position plus the stack's: a pointer at 20,15 in a stack at 100,200 gives an anchor at
  // 120,215.
  const KrRectangle anchor = {Clamp16(int32_t(m_pointer_x) + owner_rect.x), Clamp16(int32_t(m_pointer_y) + owner_rect.y),
                              kAnchorSide, kAnchorSide};
  // Without windows of its own the program hands the tip to whoever shows
  // its screen, just below the pointer, in the tip's colour of 8 bits a
  // channel.
  if (!KrModeHasLocalWindows()) {
    KrColor back = {};
    if (KrTooltipBackColor == nullptr || !KrScreen::parseColor(KrTooltipBackColor, back)) KrErrorReset();
    const uint32_t packed = uint32_t(back.red >> 8) << 16 | uint32_t(back.green >> 8) << 8 | uint32_t(back.blue >> 8);
    KrModeShowTooltip(anchor.x, Clamp16(int32_t(anchor.y) + 16), KrTooltipTextSize, packed, KrTooltipFontName, m_text);
  }
  if (KrTheDispatcher != nullptr) setParent(KrTheDispatcher);
  // Gives the window its size before it opens. Opening in tooltip mode then places it clear of the
  // anchor, so the final position can differ from this one.
  m_rectangle = {anchor.x, anchor.y, width, height};
  if (openWindow(anchor, kKrStackModeTooltip, nullptr, 0, 0) != kKrExecStatusNormal) KrErrorReset();
  m_window_open = isOpen();
  // Set even if the window failed to open, so that later moves over the same control don't try
  // again.
  m_shown_for_text = true;
  if (!m_window_open) return;
  // Needs the window and its final rectangle, so it comes after the opening.
  if (KrCurrentTheme != nullptr) KrCurrentTheme->applyTooltipShape(getWindow(), m_rectangle);
  addTimer(KrNameInternal2, KrTooltipDuration);
}

namespace {

// The program's tooltip stack, made when the cards first report to it (the
// engine has started by then) and kept with the root's panel stacks; deleted
// as the engine takes its objects down, while the root, the screen and the
// fonts it holds still stand.
class ProgramTooltip final : public KrTooltip {
 public:
  // The root's panel list gets a plain pointer while ownership stays here, so finalize() must take
  // the stack off that list before deleting it.
  KrTooltipStack &stack() {
    if (m_stack == nullptr) {
      m_stack = std::make_unique<KrTooltipStack>();
      if (KrTheDispatcher != nullptr) {
        m_stack->setParent(KrTheDispatcher);
        KrTheDispatcher->addPanelStack(m_stack.get());
      }
    }
    return *m_stack;
  }
  // Like the three calls after it, this makes the stack if there is none; finalize() alone does
  // not.
  void mouseMoved(int16_t x, int16_t y, KrObject *card) override { stack().mouseMoved(x, y, card); }
  void forgetCard(KrObject *card) override { stack().forgetCard(card); }
  void close() override { stack().dismiss(); }
  void clearTip() override { stack().clearTip(); }
  void finalize() override {
    if (m_stack == nullptr) return;
    m_stack->dismiss();
    if (KrTheDispatcher != nullptr) KrTheDispatcher->removePanelStack(m_stack.get());
    // Leaves the pointer null, so a second finalize() does nothing and the next report makes a new
    // stack.
    m_stack.reset();
  }

 private:
  std::unique_ptr<KrTooltipStack> m_stack;
};

ProgramTooltip TheProgramTooltip;

void SetTip(__KrString *text) { TheProgramTooltip.stack().setTip(text); }

}  // namespace

// Only points the hooks at the program's tooltip; no stack is made until one of them is called.
void KrObjectsInstallTooltipStack() {
  KrTheTooltip = &TheProgramTooltip;
  KrTheControlHooks.set_tooltip = SetTip;
}
