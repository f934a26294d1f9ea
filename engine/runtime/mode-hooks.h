// The build flavour's hooks: wherever the engine's behaviour differs between
// builds it asks through this table instead of deciding itself. The build's
// program installs its answers before the engine starts (the installer's come
// from engine/installer/mode.h); until then the plain engine's answers hold.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrDispatch;
class KrExpression;
class KrStack;
class KrStatement;

struct KrModeHooks {
  // Attaches the process to its parent's console; first thing at start-up.
  void (*attachConsole)();
  // Runs after the error mode is set.
  void (*preStartup)();
  // The title and text of the start-up failure report.
  void (*getStartupErrorMessage)(__KrString *&r_title, __KrString *&r_text);
  // Whether $0 is defined from the program path, the command name and
  // arguments are kept, the environment becomes "$name" globals, and the
  // files named on the command line are opened as stacks.
  bool (*exposesArgumentZero)();
  bool (*keepsCommandArguments)();
  bool (*exposesEnvironment)();
  bool (*opensCommandLineStacks)();
  // Whether arrays written in the legacy string form get bit 31 of their
  // header, and the decoding state saved and set around reading one.
  bool (*arrayStreamFlag)();
  bool (*getArrayStreamState)();
  void (*setArrayStreamState)(bool state);
  // Opens the project the build carries once the engine has made its
  // objects: 0 when it opened (or there is none), else non-zero with the
  // reason left in the result.
  int32_t (*loadProject)(KrDispatch *dispatcher);
  // A node of the build flavour's own for a command id of table 3, or a
  // function id of table 8, that the engine has no node for; none when the
  // flavour has none either.
  KrStatement *(*createStatement)(uint16_t command_id);
  KrExpression *(*createFunction)(uint16_t function_id);
  // A copy of a stack made the build flavour's way; null, or an answer of
  // null, leaves the stack's own copy to be made.
  KrStack *(*copyStack)(KrStack *source);
  // Whether messages that main stacks pass go through the first main stack
  // (the home stack) instead of skipping it.
  bool (*homeStackIntercepts)();
  // A new empty stack made the build flavour's way, or null when it refuses;
  // an entry left null lets the engine make a plain stack.
  KrStack *(*createStack)();
  // Whether stack files of format byte 1 carry two further reserved texts
  // after the first, which readers then skip.
  bool (*checksStackCorruption)();
  // 0 lets a save of the stack to the file name (empty for its own) go on;
  // anything else refuses it, the hook leaving its reason in the result.
  int32_t (*checkStackSave)(KrStack *stack, __KrString *file_name);
  // The environment function's answer: "installer", or "installer command
  // line" when there is no user interface.
  void (*getEnvironment)(__KrString *&r_environment);
  // The special folder "resources" as the build defines it; false when it
  // has none.
  bool (*getResourcesFolder)(__KrString *&r_path);
  // The krEncrypt function's work; false, with no error text, when the build
  // has none.
  bool (*krEncrypt)(__KrString *text, __KrString *&r_text);
  // Whether a restricted network operation may still reach the name, and
  // whether window events feed the security library's random generator.
  bool (*allowsRestrictedUrl)(__KrString *name);
  bool (*seedsRandomFromEvents)();
  // Sees each newly read run of compressed project input before it is
  // inflated.
  void (*processCapsuleBlock)(uint8_t *begin, uint8_t *end);
  // At start-up, before "startUp": true, with a copy of the default stack's
  // name, when the project wants a running instance offered the name.
  bool (*handleRelaunch)(__KrString *&r_name);
};

// The answers in force.
extern KrModeHooks KrTheModeHooks;
// The plain engine's answers, which tests and other builds start from.
extern const KrModeHooks kKrDefaultModeHooks;

// The hooks by the names the domains call them by.
inline void KrModeGetEnvironment(__KrString *&r_environment) { KrTheModeHooks.getEnvironment(r_environment); }
inline bool KrModeGetResourcesFolder(__KrString *&r_path) { return KrTheModeHooks.getResourcesFolder(r_path); }
inline bool KrModeKrEncrypt(__KrString *text, __KrString *&r_text) { return KrTheModeHooks.krEncrypt(text, r_text); }
inline bool KrModeAllowsRestrictedUrl(__KrString *name) { return KrTheModeHooks.allowsRestrictedUrl(name); }
inline bool KrModeSeedsRandomFromEvents() { return KrTheModeHooks.seedsRandomFromEvents(); }
inline void KrModeProcessCapsuleBlock(uint8_t *begin, uint8_t *end) { KrTheModeHooks.processCapsuleBlock(begin, end); }
inline bool KrModeHandleRelaunch(__KrString *&r_name) { return KrTheModeHooks.handleRelaunch(r_name); }
