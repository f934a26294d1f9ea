// The plain engine's answers to the build-flavour hooks: nothing to attach or
// prepare, every start-up feature on except opening command-line stacks, no
// array-stream state, no project to open, no commands or functions of its
// own, the stacks' own copies and plain new stacks, no home stack on the
// message path, no corruption check of stack files, every save allowed, the
// environment "installer", no resources folder or krEncrypt, no restricted
// name allowed, no events fed to the random generator, nothing done to
// capsule input and no relaunch hand-over.
#include "engine/runtime/mode-hooks.h"

#include "engine/runtime/engine-globals.h"
#include "foundation/string.h"

namespace {

void DoNothing() {}

// The reason start-up kept (a bad option's message), else none known.
void GetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  r_text = KrValueRetain(KrStartupFailureReason != nullptr ? KrStartupFailureReason : KrSTR("unknown reason"));
}

bool Yes() { return true; }
bool No() { return false; }
void IgnoreState(bool) {}
int32_t NoProject(KrDispatch *) { return 0; }
KrStatement *NoStatement(uint16_t) { return nullptr; }
KrExpression *NoFunction(uint16_t) { return nullptr; }
int32_t AllowSave(KrStack *, __KrString *) { return 0; }
void GetEnvironment(__KrString *&r_environment) { r_environment = KrValueRetain(KrSTR("installer")); }
bool NoResourcesFolder(__KrString *&) { return false; }
bool NoKrEncrypt(__KrString *, __KrString *&) { return false; }
bool NoName(__KrString *) { return false; }
void IgnoreBlock(uint8_t *, uint8_t *) {}
bool NoRelaunch(__KrString *&) { return false; }

}  // namespace

const KrModeHooks kKrDefaultModeHooks = {
    .attachConsole = DoNothing,
    .preStartup = DoNothing,
    .getStartupErrorMessage = GetStartupErrorMessage,
    .exposesArgumentZero = Yes,
    .keepsCommandArguments = Yes,
    .exposesEnvironment = Yes,
    .opensCommandLineStacks = No,
    .arrayStreamFlag = No,
    .getArrayStreamState = No,
    .setArrayStreamState = IgnoreState,
    .loadProject = NoProject,
    .createStatement = NoStatement,
    .createFunction = NoFunction,
    .copyStack = nullptr,
    .homeStackIntercepts = No,
    .createStack = nullptr,
    .checksStackCorruption = No,
    .checkStackSave = AllowSave,
    .getEnvironment = GetEnvironment,
    .getResourcesFolder = NoResourcesFolder,
    .krEncrypt = NoKrEncrypt,
    .allowsRestrictedUrl = NoName,
    .seedsRandomFromEvents = No,
    .processCapsuleBlock = IgnoreBlock,
    .handleRelaunch = NoRelaunch,
};

KrModeHooks KrTheModeHooks = kKrDefaultModeHooks;
