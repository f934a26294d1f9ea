// The tooltip window, as the cards see it: it follows the pointer over a
// card and shows the tip of the control under it after a delay. The
// controls install it.
#pragma once

#include <cstdint>

#include "engine/runtime/engine-globals.h"
#include "engine/runtime/wiring.h"

class KrObject;

// The font and size of the tips' text, the tooltip settings of the engine:
// "Helvetica" 12 until the system's start-up gives its own.
inline __KrString *&KrTooltipTextFont = KrTooltipFontName;
inline uint16_t &KrTooltipTextSize = KrTooltipFontSize;

class KrTooltip {
 public:
  // The pointer moved to the point of the card: the display is scheduled.
  virtual void mouseMoved(int16_t x, int16_t y, KrObject *card) = 0;
  // The card goes: a tip about to show for it does not.
  virtual void forgetCard(KrObject *card) = 0;
  // Hides the tooltip now (a key or a press).
  virtual void close() = 0;
  // The pointer is over no control: no tip is shown or scheduled.
  virtual void clearTip() = 0;
  // The engine takes its objects down: the tooltip's window and what it
  // holds go before the screen and the fonts do.
  virtual void finalize() = 0;

 protected:
  ~KrTooltip() = default;
};

extern KrServicePointer<KrTooltip> KrTheTooltip;
// The tooltip of a build without the controls' tooltip stack: it never
// shows, and whatever the cards tell it changes nothing.
KrTooltip *KrTooltipNone();
