// The plain engine's answers to the build-flavour hooks: windows on the local
// display, reached through the screen; nothing to attach, prepare, notify or
// answer for dialogs; every start-up feature on except opening command-line
// stacks; no relaunch hand-over, no corruption check of stack files and every
// save allowed; no project to open, no commands or functions of its own, the
// environment "installer", no resources folder or krEncrypt, do's other
// languages left to the system, no restricted name allowed and no events fed
// to the random generator; stack files read and written as they stand, with
// no array-stream state, and nothing done to capsule input.
#include "engine/runtime/mode-hooks.h"

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "foundation/string.h"

bool KrModeSystemReady = false;

namespace {

void DoNothing() {}
bool Yes() { return true; }
bool No() { return false; }

void *GetStackWindowHandle(KrStack *, void *window) {
  void *handle = nullptr;
  if (window == nullptr || !KrTheScreen->getNativeWindowHandle(window, handle))
    return nullptr;
  return handle;
}

bool GetStackWindowRect(KrStack *, void *window, KrRectangle &r_rectangle) {
  return window != nullptr && KrTheScreen->getWindowGeometry(window, r_rectangle);
}

void FocusStackWindow(KrStack *, void *window) {
  if (window != nullptr) KrTheScreen->setInputFocus(window);
}

void SetStackCursor(KrStack *, void *window, KrCursor *cursor) {
  if (window != nullptr) KrTheScreen->setCursor(window, cursor);
}

void AdjustStackRect(KrStack *, KrRectangle &) {}
void NoteStack(KrStack *) {}
void NoteStackReplaced(KrStack *, KrStack *) {}
bool AllowModalLoop(KrStack *) { return true; }
void NoteMenuOpened(KrStack *, KrObject *) {}
void ShowNoTooltip(int16_t, int16_t, uint16_t, uint32_t, __KrString *, __KrString *) {}

void SetTextInputActive(KrObject *stack, uint32_t control_id, bool active) {
  if (active)
    KrTheScreen->activateTextInput(stack, control_id);
  else
    KrTheScreen->deactivateTextInput(stack, control_id);
}

void UpdateImeComposition(KrStack *, void *window, bool has_point, int16_t x, int16_t y) {
  if (window == nullptr) return;
  if (has_point)
    KrTheScreen->placeIMEComposition(window, x, y);
  else
    KrTheScreen->clearIME(window);
}

void ResetCursors() {
  KrTheScreen->resetCursors();
}

// The reason start-up kept (a bad option's message), else none known.
void GetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  r_title = KrValueRetain(KrSTR("Initialization Error"));
  r_text = KrValueRetain(KrStartupFailureReason != nullptr ? KrStartupFailureReason : KrSTR("unknown reason"));
}

bool NoRelaunch(__KrString *&) { return false; }
KrStack *NoDialogParent() { return nullptr; }
int32_t AllowSave(KrStack *, __KrString *) { return 0; }
void NoteSystemReady() { KrModeSystemReady = true; }
int32_t NoProject(KrDispatch *) { return 0; }

KrStatement *NoStatement(uint16_t) { return nullptr; }
KrExpression *NoFunction(uint16_t) { return nullptr; }
void GetEnvironment(__KrString *&r_environment) { r_environment = KrValueRetain(KrSTR("installer")); }
bool NoResourcesFolder(__KrString *&) { return false; }
// A script stored in an object that is not a template is compiled at once.
bool CheckNamedObject(uint32_t object_id) { return object_id != 0; }
bool RunOtherLanguages(KrExecContext &) { return true; }
bool NoEncryption(__KrString *, __KrString *&) { return false; }
bool NoName(__KrString *) { return false; }

int32_t StreamWrite(const void *bytes, uint32_t count, KrStream *stream) {
  return KrStreamWriteItems(bytes, count, 1, stream) == kKrIOStatusSuccess ? kKrIOStatusSuccess : kKrIOStatusError;
}

int32_t StreamReadExact(void *bytes, uint32_t count, KrStream *stream) {
  return KrStreamReadExact(bytes, count, stream) == kKrIOStatusSuccess ? kKrIOStatusSuccess : kKrIOStatusError;
}

// The bytes arrive in growing steps, so a count from a damaged file
// allocates no more than the stream holds.
int32_t StreamReadString(__KrString *&r_string, uint32_t count, KrStream *stream) {
  if (count == 0) {
    r_string = KrValueRetain(kKrEmptyString);
    return kKrIOStatusSuccess;
  }
  void *bytes = nullptr;
  const auto read_exact = [stream](void *into, uint32_t length) {
    return KrAbortRequested != 0 ? kKrIOStatusError : KrStreamReadExact(into, length, stream);
  };
  if (KrStreamReadInSteps(count, read_exact, bytes) != kKrIOStatusSuccess) return kKrIOStatusError;
  const bool made = KrStringCreateWithBytes(bytes, count, kKrStringEncodingUTF8, false, r_string);
  KrMemoryDeallocate(bytes);
  return made ? kKrIOStatusSuccess : kKrIOStatusError;
}

void IgnoreState(bool) {}
void IgnoreBlock(uint8_t *, uint8_t *) {}

void IgnoreFileDialog(bool, __KrString *) {}
bool NoFolder(__KrString *, __KrString *, __KrString *&) { return false; }
void NoDialogAnswer(const void *, uint32_t, void *&, uint32_t &, int32_t &) {}

}  // namespace

const KrModeHooks kKrDefaultModeHooks = {
    .hasLocalWindows = Yes,
    .getStackWindowHandle = GetStackWindowHandle,
    .getStackWindowRect = GetStackWindowRect,
    .focusStackWindow = FocusStackWindow,
    .setStackCursor = SetStackCursor,
    .adjustStackRect = AdjustStackRect,
    .notifyStackLoading = NoteStack,
    .notifyStackReplaced = NoteStackReplaced,
    .notifyStackWindowSynced = DoNothing,
    .allowsModalLoop = AllowModalLoop,
    .notifyModalLoopEnded = NoteStack,
    .notifyMenuOpened = NoteMenuOpened,
    .notifyMenuClosed = NoteStack,
    .showTooltip = ShowNoTooltip,
    .hideTooltip = DoNothing,
    .getDialogParentStack = NoDialogParent,
    .setTextInputActive = SetTextInputActive,
    .updateImeComposition = UpdateImeComposition,
    .resetCursors = ResetCursors,
    .homeStackIntercepts = No,
    .usesPixelScaling = Yes,
    .setsProcessDpiAware = Yes,

    .attachConsole = DoNothing,
    .preStartup = DoNothing,
    .exposesArgumentZero = Yes,
    .keepsCommandArguments = Yes,
    .exposesEnvironment = Yes,
    .opensCommandLineStacks = No,
    .getStartupErrorMessage = GetStartupErrorMessage,
    .handleRelaunch = NoRelaunch,
    .checksStackCorruption = No,
    .checkStackSave = AllowSave,
    .noteSystemReady = NoteSystemReady,
    .finalize = DoNothing,
    .waitHook = DoNothing,
    .handleInternalMessage = DoNothing,
    .loadProject = NoProject,

    .createStatement = NoStatement,
    .createFunction = NoFunction,
    .getEnvironment = GetEnvironment,
    .getResourcesFolder = NoResourcesFolder,
    .scriptSetCheck = CheckNamedObject,
    .doAsUnsupported = RunOtherLanguages,
    .encryptValue = NoEncryption,
    .allowsRestrictedUrl = NoName,
    .seedsRandomFromEvents = No,

    .createStack = nullptr,
    .copyStack = nullptr,
    .createObjectInputStream = nullptr,
    .createObjectOutputStream = nullptr,
    .streamWrite = StreamWrite,
    .streamReadExact = StreamReadExact,
    .streamReadString = StreamReadString,
    .arrayStreamFlag = No,
    .getArrayStreamState = No,
    .setArrayStreamState = IgnoreState,
    .processCapsuleBlock = IgnoreBlock,

    .notifyFileDialogResult = IgnoreFileDialog,
    .answerFolderDialog = NoFolder,
    .answerPrintDialog = NoDialogAnswer,
    .answerPageSetupDialog = NoDialogAnswer,
};

KrModeHooks KrTheModeHooks;
KR_WIRING_TABLE(KrTheModeHooks, KrModeHooks);
