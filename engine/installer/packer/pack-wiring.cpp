// The one list of what the packer installs: it reads stack-file headers as
// the plain engine does and compiles scripts with no library of handlers;
// the compile step adds the installer build's own nodes for its run.
#include "engine/exec/net-sockets.h"
#include "engine/installer/packer/pack.h"
#include "engine/objects/script-services.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/script/statement-nodes.h"

void KrPackInstall() {
  KrTheModeHooks = KrObjectsPlainModeHooks();
  KrTheHandlerProviders = kKrNoHandlerProviders;
  // No platform system object: the packer never starts the engine.
  KrTheSystem = KrSystemNone();
  // The handlers being compiled answer for their own variables.
  KrTheExecHandlerScope = KrScriptHandlersScope();
  // Objects it reads and drops cancel their messages on the headless screen.
  KrTheScreen = KrHeadlessScreenGet();
  // A binary stack's objects compile their scripts as they load, and each
  // one that goes closes its sockets, of which the packer opens none.
  KrObjectsInstallScriptServices();
  KrSocketsInstall();
}
