// Making and starting the one system object.
#include <cerrno>
#include <chrono>
#include <cmath>

#include "engine/runtime/system.h"

#include "engine/runtime/mode-hooks.h"

KrHook<KrSystemInterface *()> KrTheSystemInterfaceFactory;
KR_WIRING_SLOT(KrTheSystemInterfaceFactory);

namespace {

class NoSystem final : public KrSystemInterface {
 public:
  double getCurrentTime() override {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
};

bool Start() {
  if (!KrTheSystem->initialize()) return false;
  KrTheSystem->setErrno(errno);
  KrInfinity = HUGE_VAL;
  KrModeNoteSystemReady();
  return true;
}

}  // namespace

KrSystemInterface *KrSystemNone() {
  static NoSystem s_none;
  return &s_none;
}

KrSystemInterface *KrSystemInterfaceCreateNone() { return KrSystemNone(); }

// A system object a test installed in place of the engine's own is kept.
bool KrSystemCreate() {
  if (KrTheSystem.get() == KrSystemNone()) KrTheSystem = KrTheSystemInterfaceFactory();
  return KrTheSystem.get() != KrSystemNone();
}

bool KrSystemInitialize() { return KrSystemCreate() && Start(); }

bool KrSystemReinitialize() { return KrTheSystem.get() != KrSystemNone() && Start(); }

void KrSystemFinalize() { KrTheSystem->finalize(); }
