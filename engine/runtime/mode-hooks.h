// The build flavour's hooks: wherever the engine's behaviour differs between
// builds it asks through this table instead of deciding itself, even where a
// build's answer is a constant. The build's program installs its answers
// before the engine starts (the installer's come from engine/installer/mode.h,
// the plain engine's from engine/objects/plain-mode-hooks.h).
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrCursor;
class KrDispatch;
class KrExecContext;
class KrExpression;
class KrObject;
class KrObjectInputStream;
class KrObjectOutputStream;
class KrStack;
class KrStatement;
class KrStream;

struct KrModeHooks {
  // Windows, stacks and the screen. Whether the engine shows its windows,
  // cursors, tooltips, dialogs and menus on the local display; without, the
  // tooltip and dialog entries below stand in.
  KrHook<bool()> hasLocalWindows;
  // The native handle of the stack's window (the parent of native views and
  // players), its screen rectangle, its keyboard focus and its cursor; the
  // sites pass the stack's window beside the stack.
  KrHook<void *(KrStack *stack, void *window)> getStackWindowHandle;
  KrHook<bool(KrStack *stack, void *window, KrRectangle &r_rectangle)> getStackWindowRect;
  KrHook<void(KrStack *stack, void *window)> focusStackWindow;
  KrHook<void(KrStack *stack, void *window, KrCursor *cursor)> setStackCursor;
  // A stack with a window is about to take the rectangle.
  KrHook<void(KrStack *stack, KrRectangle &x_rectangle)> adjustStackRect;
  // A stack's records are about to be read; a stack took over the window
  // and state of another; a window's geometry was synchronised and nothing
  // changed.
  KrHook<void(KrStack *stack)> notifyStackLoading;
  KrHook<void(KrStack *stack, KrStack *old_stack)> notifyStackReplaced;
  KrHook<void()> notifyStackWindowSynced;
  // Whether a modal or sheet stack waits in a loop of its own until it
  // closes, and the end of that loop.
  KrHook<bool(KrStack *stack)> allowsModalLoop;
  KrHook<void(KrStack *stack)> notifyModalLoopEnded;
  // A button opened its menu stack as a popup or pulldown, or closes it.
  KrHook<void(KrStack *menu, KrObject *button)> notifyMenuOpened;
  KrHook<void(KrStack *menu)> notifyMenuClosed;
  // Without local windows: a tooltip of the text at (x, y) in the font and
  // size on the background colour (0xRRGGBB), and its end.
  KrHook<void(int16_t x, int16_t y, uint16_t text_size, uint32_t background, __KrString *font_name,
              __KrString *text)> showTooltip;
  KrHook<void()> hideTooltip;
  // The stack whose window owns the standard dialogs, or null for none.
  KrHook<KrStack *()> getDialogParentStack;
  // The control of the stack's window gains or loses text input; the
  // input method's composition window moves to (x, y) of the stack's
  // window, or the composition is cancelled when there is no point.
  KrHook<void(KrObject *stack, uint32_t control_id, bool active)> setTextInputActive;
  KrHook<void(KrStack *stack, void *window, bool has_point, int16_t x, int16_t y)> updateImeComposition;
  // The cursors form of reset.
  KrHook<void()> resetCursors;
  // Whether messages that main stacks pass go through the first main stack
  // (the home stack) instead of skipping it, keys included.
  KrHook<bool()> homeStackIntercepts;
  // High-resolution pixel scaling, and declaring the process DPI aware at
  // start-up (together with pixel scaling).
  KrHook<bool()> usesPixelScaling;
  KrHook<bool()> setsProcessDpiAware;

  // Start-up, command line and shutdown. Attaches the process to its
  // parent's console; first thing at start-up.
  KrHook<void()> attachConsole;
  // Runs after the error mode is set.
  KrHook<void()> preStartup;
  // Whether $0 is defined from the program path, the command name and
  // arguments are kept, the environment becomes "$name" globals, and the
  // files named on the command line are opened as stacks.
  KrHook<bool()> exposesArgumentZero;
  KrHook<bool()> keepsCommandArguments;
  KrHook<bool()> exposesEnvironment;
  KrHook<bool()> opensCommandLineStacks;
  // The title and text of the start-up failure report.
  KrHook<void(__KrString *&r_title, __KrString *&r_text)> getStartupErrorMessage;
  // At start-up, before "startUp": true, with a copy of the default stack's
  // name, when the project wants a running instance offered the name.
  KrHook<bool(__KrString *&r_name)> handleRelaunch;
  // Whether stack files of format byte 1 carry two further reserved texts
  // after the first, which readers then skip.
  KrHook<bool()> checksStackCorruption;
  // 0 lets a save of the stack to the file name (empty for its own) go on;
  // anything else refuses it, the hook leaving its reason in the result.
  KrHook<int32_t(KrStack *stack, __KrString *file_name)> checkStackSave;
  // The system interface is up; shutdown has begun; a pass of the wait
  // loop; the dispatcher's pending message "internal".
  KrHook<void()> noteSystemReady;
  KrHook<void()> finalize;
  KrHook<void()> waitHook;
  KrHook<void()> handleInternalMessage;
  // Opens the project the build carries once the engine has made its
  // objects: 0 when it opened (or there is none), else non-zero with the
  // reason left in the result.
  KrHook<int32_t(KrDispatch *dispatcher)> loadProject;

  // Script language and security. A node of the build flavour's own for a
  // command id of table 3, or a function id of table 8, that the engine has
  // no node for; none when the flavour has none either.
  KrHook<KrStatement *(uint16_t command_id)> createStatement;
  KrHook<KrExpression *(uint16_t function_id)> createFunction;
  // The environment function's answer.
  KrHook<void(__KrString *&r_environment)> getEnvironment;
  // The special folder "resources" as the build defines it; false when it
  // has none.
  KrHook<bool(__KrString *&r_path)> getResourcesFolder;
  // After a script was stored in the object of the id: true compiles it at
  // once and puts its parse errors into the result.
  KrHook<bool(uint32_t object_id)> scriptSetCheck;
  // The as form of do: true lets the engine hand the script to the
  // system's other languages; false, with the error recorded in the
  // context, ends the statement with an error.
  KrHook<bool(KrExecContext &context)> doAsUnsupported;
  // The krEncrypt function's work; false, with no error text, when the build
  // has none.
  KrHook<bool(__KrString *text, __KrString *&r_text)> encryptValue;
  // Whether a restricted network operation may still reach the name, and
  // whether window events feed the security library's random generator.
  KrHook<bool(__KrString *name)> allowsRestrictedUrl;
  KrHook<bool()> seedsRandomFromEvents;

  // Objects and stack-file streams. A new empty stack made the build
  // flavour's way, or null when it refuses.
  KrHook<KrStack *()> createStack;
  // A copy of a stack made the build flavour's way, or null.
  KrHook<KrStack *(KrStack *source)> copyStack;
  // The readers and writers of the tag-and-length blocks of object records
  // over the stream; false when none could be made.
  KrHook<bool(KrStream *stream, uint32_t length, bool unicode, KrObjectInputStream *&r_reader)> createObjectInputStream;
  KrHook<bool(KrStream *stream, KrObjectOutputStream *&r_writer)> createObjectOutputStream;
  // Every byte run written to and read from a stack file, and its texts
  // of count UTF-8 bytes: 0, or 2.
  KrHook<int32_t(const void *bytes, uint32_t count, KrStream *stream)> streamWrite;
  KrHook<int32_t(void *bytes, uint32_t count, KrStream *stream)> streamReadExact;
  KrHook<int32_t(__KrString *&r_string, uint32_t count, KrStream *stream)> streamReadString;
  // Whether arrays written in the legacy string form get bit 31 of their
  // header, and the decoding state saved and set around reading one.
  KrHook<bool()> arrayStreamFlag;
  KrHook<bool()> getArrayStreamState;
  KrHook<void(bool state)> setArrayStreamState;
  // Sees each newly read run of compressed project input before it is
  // inflated.
  KrHook<void(uint8_t *begin, uint8_t *end)> processCapsuleBlock;

  // Dialogs without local windows. The outcome of an open or save file
  // dialog; a folder dialog that cannot be shown natively (true with the
  // folder chosen); the print and page-setup dialogs, with the request's
  // bytes, the answer's bytes (allocated with KrMemoryAllocate, the caller's)
  // and a result code, 0 when the dialog was answered.
  KrHook<void(bool chosen, __KrString *path)> notifyFileDialogResult;
  KrHook<bool(__KrString *prompt, __KrString *initial_folder, __KrString *&r_folder)> answerFolderDialog;
  KrHook<void(const void *request, uint32_t request_size, void *&r_answer, uint32_t &r_answer_size,
              int32_t &r_result)> answerPrintDialog;
  KrHook<void(const void *request, uint32_t request_size, void *&r_answer, uint32_t &r_answer_size,
              int32_t &r_result)> answerPageSetupDialog;
};
KR_HOOK_TABLE_MEMBERS(KrModeHooks, "hasLocalWindows", "getStackWindowHandle", "getStackWindowRect", "focusStackWindow",
                                   "setStackCursor", "adjustStackRect", "notifyStackLoading", "notifyStackReplaced",
                                   "notifyStackWindowSynced", "allowsModalLoop", "notifyModalLoopEnded",
                                   "notifyMenuOpened", "notifyMenuClosed", "showTooltip", "hideTooltip",
                                   "getDialogParentStack", "setTextInputActive", "updateImeComposition", "resetCursors",
                                   "homeStackIntercepts", "usesPixelScaling", "setsProcessDpiAware", "attachConsole",
                                   "preStartup", "exposesArgumentZero", "keepsCommandArguments", "exposesEnvironment",
                                   "opensCommandLineStacks", "getStartupErrorMessage", "handleRelaunch",
                                   "checksStackCorruption", "checkStackSave", "noteSystemReady", "finalize", "waitHook",
                                   "handleInternalMessage", "loadProject", "createStatement", "createFunction",
                                   "getEnvironment", "getResourcesFolder", "scriptSetCheck", "doAsUnsupported",
                                   "encryptValue", "allowsRestrictedUrl", "seedsRandomFromEvents", "createStack",
                                   "copyStack", "createObjectInputStream", "createObjectOutputStream", "streamWrite",
                                   "streamReadExact", "streamReadString", "arrayStreamFlag", "getArrayStreamState",
                                   "setArrayStreamState", "processCapsuleBlock", "notifyFileDialogResult",
                                   "answerFolderDialog", "answerPrintDialog", "answerPageSetupDialog");

// The answers in force.
extern KrModeHooks KrTheModeHooks;
// The plain engine's answers, which other builds start from, but for the
// four that make objects (createStack, copyStack and the two record
// streams), which the object model gives.
extern const KrModeHooks kKrDefaultModeHooks;
// Set by the plain and the installer's answer to noteSystemReady.
extern bool KrModeSystemReady;

// The hooks by the names the engine's sites call them by.
inline bool KrModeHasLocalWindows() { return KrTheModeHooks.hasLocalWindows(); }
inline void *KrModeGetStackWindowHandle(KrStack *stack, void *window) {
  return KrTheModeHooks.getStackWindowHandle(stack, window);
}
inline bool KrModeGetStackWindowRect(KrStack *stack, void *window, KrRectangle &r_rectangle) {
  return KrTheModeHooks.getStackWindowRect(stack, window, r_rectangle);
}
inline void KrModeFocusStackWindow(KrStack *stack, void *window) { KrTheModeHooks.focusStackWindow(stack, window); }
inline void KrModeSetStackCursor(KrStack *stack, void *window, KrCursor *cursor) {
  KrTheModeHooks.setStackCursor(stack, window, cursor);
}
inline void KrModeAdjustStackRect(KrStack *stack, KrRectangle &x_rectangle) {
  KrTheModeHooks.adjustStackRect(stack, x_rectangle);
}
inline void KrModeNotifyStackLoading(KrStack *stack) { KrTheModeHooks.notifyStackLoading(stack); }
inline void KrModeNotifyStackReplaced(KrStack *stack, KrStack *old_stack) {
  KrTheModeHooks.notifyStackReplaced(stack, old_stack);
}
inline void KrModeNotifyStackWindowSynced() { KrTheModeHooks.notifyStackWindowSynced(); }
inline bool KrModeAllowsModalLoop(KrStack *stack) { return KrTheModeHooks.allowsModalLoop(stack); }
inline void KrModeNotifyModalLoopEnded(KrStack *stack) { KrTheModeHooks.notifyModalLoopEnded(stack); }
// A new empty stack made the build flavour's way; false, with none made and
// nothing pending, when the flavour refuses.
inline bool KrModeCreateStack(KrStack *&r_stack) {
  r_stack = KrTheModeHooks.createStack();
  return r_stack != nullptr;
}
// The build flavour's own node for a command or function id the engine does
// not make; none when the flavour has none either.
inline KrStatement *KrModeCreateStatement(uint16_t command_id) { return KrTheModeHooks.createStatement(command_id); }
inline KrExpression *KrModeCreateFunction(uint16_t function_id) { return KrTheModeHooks.createFunction(function_id); }
inline void KrModeNotifyMenuOpened(KrStack *menu, KrObject *button) { KrTheModeHooks.notifyMenuOpened(menu, button); }
inline void KrModeNotifyMenuClosed(KrStack *menu) { KrTheModeHooks.notifyMenuClosed(menu); }
inline void KrModeShowTooltip(int16_t x, int16_t y, uint16_t text_size, uint32_t background, __KrString *font_name,
                              __KrString *text) {
  KrTheModeHooks.showTooltip(x, y, text_size, background, font_name, text);
}
inline void KrModeHideTooltip() { KrTheModeHooks.hideTooltip(); }
inline KrStack *KrModeGetDialogParentStack() { return KrTheModeHooks.getDialogParentStack(); }
inline void KrModeSetTextInputActive(KrObject *stack, uint32_t control_id, bool active) {
  KrTheModeHooks.setTextInputActive(stack, control_id, active);
}
inline void KrModeUpdateImeComposition(KrStack *stack, void *window, bool has_point, int16_t x, int16_t y) {
  KrTheModeHooks.updateImeComposition(stack, window, has_point, x, y);
}
inline void KrModeResetCursors() { KrTheModeHooks.resetCursors(); }
inline bool KrModeHomeStackIntercepts() { return KrTheModeHooks.homeStackIntercepts(); }
inline bool KrModeUsesPixelScaling() { return KrTheModeHooks.usesPixelScaling(); }
inline bool KrModeSetsProcessDpiAware() { return KrTheModeHooks.setsProcessDpiAware(); }

inline void KrModeAttachConsole() { KrTheModeHooks.attachConsole(); }
inline void KrModePreStartup() { KrTheModeHooks.preStartup(); }
inline bool KrModeExposesArgumentZero() { return KrTheModeHooks.exposesArgumentZero(); }
inline bool KrModeKeepsCommandArguments() { return KrTheModeHooks.keepsCommandArguments(); }
inline bool KrModeExposesEnvironment() { return KrTheModeHooks.exposesEnvironment(); }
inline bool KrModeOpensCommandLineStacks() { return KrTheModeHooks.opensCommandLineStacks(); }
inline void KrModeGetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text) {
  KrTheModeHooks.getStartupErrorMessage(r_title, r_text);
}
inline bool KrModeHandleRelaunch(__KrString *&r_name) { return KrTheModeHooks.handleRelaunch(r_name); }
inline bool KrModeChecksStackCorruption() { return KrTheModeHooks.checksStackCorruption(); }
inline int32_t KrModeCheckStackSave(KrStack *stack, __KrString *file_name) {
  return KrTheModeHooks.checkStackSave(stack, file_name);
}
inline void KrModeNoteSystemReady() { KrTheModeHooks.noteSystemReady(); }
inline void KrModeFinalize() { KrTheModeHooks.finalize(); }
inline void KrModeWaitHook() { KrTheModeHooks.waitHook(); }
inline void KrModeHandleInternalMessage() { KrTheModeHooks.handleInternalMessage(); }

inline void KrModeGetEnvironment(__KrString *&r_environment) { KrTheModeHooks.getEnvironment(r_environment); }
inline bool KrModeGetResourcesFolder(__KrString *&r_path) { return KrTheModeHooks.getResourcesFolder(r_path); }
inline bool KrModeScriptSetCheck(uint32_t object_id) { return KrTheModeHooks.scriptSetCheck(object_id); }
inline bool KrModeDoAsUnsupported(KrExecContext &context) { return KrTheModeHooks.doAsUnsupported(context); }
inline bool KrModeEncryptValue(__KrString *text, __KrString *&r_text) {
  return KrTheModeHooks.encryptValue(text, r_text);
}
inline bool KrModeAllowsRestrictedUrl(__KrString *name) { return KrTheModeHooks.allowsRestrictedUrl(name); }
inline bool KrModeSeedsRandomFromEvents() { return KrTheModeHooks.seedsRandomFromEvents(); }

inline int32_t KrModeStreamWrite(const void *bytes, uint32_t count, KrStream *stream) {
  return KrTheModeHooks.streamWrite(bytes, count, stream);
}
inline int32_t KrModeStreamReadExact(void *bytes, uint32_t count, KrStream *stream) {
  return KrTheModeHooks.streamReadExact(bytes, count, stream);
}
inline int32_t KrModeStreamReadString(__KrString *&r_string, uint32_t count, KrStream *stream) {
  return KrTheModeHooks.streamReadString(r_string, count, stream);
}
inline bool KrModeArrayStreamFlag() { return KrTheModeHooks.arrayStreamFlag(); }
inline bool KrModeGetArrayStreamState() { return KrTheModeHooks.getArrayStreamState(); }
inline void KrModeSetArrayStreamState(bool state) { KrTheModeHooks.setArrayStreamState(state); }
inline void KrModeProcessCapsuleBlock(uint8_t *begin, uint8_t *end) { KrTheModeHooks.processCapsuleBlock(begin, end); }

inline void KrModeNotifyFileDialogResult(bool chosen, __KrString *path) {
  KrTheModeHooks.notifyFileDialogResult(chosen, path);
}
inline bool KrModeAnswerFolderDialog(__KrString *prompt, __KrString *initial_folder, __KrString *&r_folder) {
  return KrTheModeHooks.answerFolderDialog(prompt, initial_folder, r_folder);
}
inline void KrModeAnswerPrintDialog(const void *request, uint32_t request_size, void *&r_answer,
                                    uint32_t &r_answer_size, int32_t &r_result) {
  KrTheModeHooks.answerPrintDialog(request, request_size, r_answer, r_answer_size, r_result);
}
inline void KrModeAnswerPageSetupDialog(const void *request, uint32_t request_size, void *&r_answer,
                                        uint32_t &r_answer_size, int32_t &r_result) {
  KrTheModeHooks.answerPageSetupDialog(request, request_size, r_answer, r_answer_size, r_result);
}
