// Making and starting the one system object.
#include <cerrno>
#include <cmath>

#include "engine/runtime/system.h"

#include "engine/runtime/mode-hooks.h"

KrHook<KrSystemInterface *()> KrTheSystemInterfaceFactory;
KR_WIRING_SLOT(KrTheSystemInterfaceFactory);

KrSystemInterface *KrSystemInterfaceCreateNone() { return nullptr; }

namespace {

bool Start() {
  if (!KrTheSystem->initialize()) return false;
  KrTheSystem->setErrno(errno);
  KrInfinity = HUGE_VAL;
  KrModeNoteSystemReady();
  return true;
}

}  // namespace

bool KrSystemCreate() {
  if (KrTheSystem == nullptr) KrTheSystem = KrTheSystemInterfaceFactory();
  return KrTheSystem != nullptr;
}

bool KrSystemInitialize() { return KrSystemCreate() && Start(); }

bool KrSystemReinitialize() { return KrTheSystem != nullptr && Start(); }

void KrSystemFinalize() { KrTheSystem->finalize(); }
