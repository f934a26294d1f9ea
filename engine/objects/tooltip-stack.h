// The tooltip window: a small engine-owned stack that shows the tooltip
// text of the control under a resting pointer. The card reports every
// pointer move, the controls hand it their text as the pointer enters them,
// and its own timers open it ("internal") and hide it again ("internal2").
#pragma once

#include <vector>

#include "engine/objects/stack.h"
#include "engine/runtime/tooltip.h"
#include "engine/runtime/wiring.h"

class KrCard;
class KrControl;
struct KrFont;

class KrTooltipStack final : public KrStack {
 public:
  // Named "Tool Tip", with one card of its own.
  KrTooltipStack();
  ~KrTooltipStack() override;

  // The control's tooltip: the same text changes nothing, an empty one
  // clears the tip; a new one waits for the pointer to rest, or replaces
  // the shown one at once.
  void setTip(__KrString *text);
  void mouseMoved(int16_t x, int16_t y, KrObject *card);
  void forgetCard(KrObject *card);
  // A key or a press: the tip hides at once.
  void dismiss();
  void clearTip();
  void timer(__KrName *name, KrParameter *parameters) override;
  uint32_t getThemeControlType() override;
  // The open tip: its background and border, or the theme's, and its
  // lines; nothing of its card.
  void render(KrDrawingContext *context, KrRectangle dirty) override;

  // Opens the window for the stored text when the pointer rests over the
  // control it was last reported over.
  void show();
  bool isShown() const { return m_window_open; }
  bool wasShownForText() const { return m_shown_for_text; }
  __KrString *getText() const { return m_text; }
  // The lines of a text, split at "\n"; a text ending in one has an empty
  // last line.
  static std::vector<KrRange> splitLines(__KrString *text);
  // The window's size for the text in the font: the widest line plus 8
  // across, each line's ascent and descent plus 3 down.
  static void measure(__KrString *text, KrFont *font, uint16_t &r_width, uint16_t &r_height);

 private:
  // What the cards see of the tooltip.
  class Service final : public KrTooltip {
   public:
    explicit Service(KrTooltipStack &stack) : m_stack(stack) {}
    void mouseMoved(int16_t x, int16_t y, KrObject *card) override { m_stack.mouseMoved(x, y, card); }
    void forgetCard(KrObject *card) override { m_stack.forgetCard(card); }
    void close() override { m_stack.dismiss(); }
    void clearTip() override { m_stack.clearTip(); }
    // The stack is its owner's to delete: it only closes.
    void finalize() override { m_stack.dismiss(); }

   private:
    KrTooltipStack &m_stack;
  };

 public:
  KrTooltip *getService() { return &m_service; }

 private:
  void hideWindow();
  void cancelTimers();
  // The theme's background and font for the tip, else the engine's
  // tooltip colour and font; false when no font can be made.
  bool takeLook();

  __KrString *m_text;
  int16_t m_pointer_x = 0;
  int16_t m_pointer_y = 0;
  KrObjectHandleOf<KrCard> m_card;
  KrFont *m_font = nullptr;
  bool m_shown_for_text = false;
  bool m_window_open = false;
  Service m_service{*this};
};

// What the tip asks of the rendering layer: the tip drawn into its
// rectangle (the window's whole area), the theme's background or its own
// with a border, and the lines of the text in the font.
struct KrTooltipDrawingHooks {
  KrHook<void(KrTooltipStack *tip, KrDrawingContext *context, KrRectangle rectangle, __KrString *text, KrFont *font)>
      draw_tip;
};
KR_HOOK_TABLE_MEMBERS(KrTooltipDrawingHooks, "draw_tip");
extern KrTooltipDrawingHooks KrTheTooltipDrawingHooks;

// The tooltip stack of the program, made on first use and destroyed when
// the engine takes its objects down; installs it as KrTheTooltip and as
// the controls' tooltip hook.
void KrObjectsInstallTooltipStack();
