// The tooltip the cards talk to, installed by the controls, and the one that
// shows nothing, for a build without the controls' tooltip stack.
#include "engine/runtime/tooltip.h"

KrServicePointer<KrTooltip> KrTheTooltip;
KR_WIRING_SLOT(KrTheTooltip);

namespace {

class NoTooltip final : public KrTooltip {
 public:
  void mouseMoved(int16_t, int16_t, KrObject *) override {}
  void forgetCard(KrObject *) override {}
  void close() override {}
  void clearTip() override {}
  void finalize() override {}
};

NoTooltip TheNoTooltip;

}  // namespace

KrTooltip *KrTooltipNone() { return &TheNoTooltip; }
