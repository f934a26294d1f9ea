// The engine's long-lived state: made once start-up has read the command
// line, taken down again when the main loop has ended. Open makes the error
// lists, the result variables, the random generator, the environment
// globals, the object model, the display, the theme and the queues; then
// the installer opens its project. Shutdown closes the stacks while scripts
// may still run, then locks messages and takes everything down in an order
// where nothing goes before what still uses it: children and sockets before
// the files and libraries they use, objects before the display.
#include <initializer_list>
#include <new>

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/engine-shutdown.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/net-sockets-hooks.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/printer-hooks.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/runtime/theme.h"
#include "engine/runtime/tooltip.h"
#include "foundation/array.h"
#include "foundation/string.h"

namespace {

bool CreateNamedVariable(const char *text, KrVariable *&r_variable) {
  KrAutoValue<__KrName> name;
  return KrNameCreateWithNativeChars(text, static_cast<uint32_t>(__builtin_strlen(text)), name.out()) &&
         KrTheScriptServices.createVariable(*name, r_variable);
}

// A name that scripts can write after a dollar sign: one word of letters,
// digits and underscores that does not begin with a digit.
bool IsGlobalWord(__KrString *name) {
  uint32_t length = KrStringGetLength(name);
  if (length == 0) return false;
  for (uint32_t i = 0; i < length; ++i) {
    char16_t c = KrStringGetCharAtIndex(name, i);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// Secure mode whenever KrNOFILES is set to anything not beginning with 0.
void ApplyNoFilesVariable() {
  if (KrEnvironment == nullptr) return;
  KrAutoValue<__KrName> key;
  __KrValue *value = nullptr;
  if (!KrNameCreateWithNativeChars("KrNOFILES", 9, key.out()) ||
      !KrArrayFetchValue(KrEnvironment, true, *key, value) || value == nullptr)
    return;
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeString &&
      KrStringBeginsWithCString(static_cast<__KrString *>(value), "0", kKrStringOptionCompareExact))
    return;
  KrSecureMode = 1;
  KrSecurityRestrictions = kKrSecurityAllCategories;
}

bool KeepCommandArguments(int32_t argument_count, __KrString **arguments) {
  KrCommandName = KrValueRetain(arguments[0]);
  if (!KrArrayCreateMutable(KrCommandArguments)) return false;
  for (int32_t i = 1; i < argument_count; ++i) {
    if (!KrArrayStoreValueAtIndex(KrCommandArguments, i, arguments[i])) return false;
  }
  return true;
}

// The object model's end: its stacks and the dispatcher go, and objects
// still waiting for deletion, before the display they may have windows and
// pending messages in.
void FinalizeObjects() {
  // The tooltip's stack goes before the root object it hangs from.
  KrTheTooltip->finalize();
  KrTheObjectServices->finalize();
}

// The engine's own display while it runs, and the screen the program
// installed, which stands in again once the display is gone.
KrScreen *gEngineScreen = nullptr;
KrScreen *gInstalledScreen = nullptr;

void ReleaseResults() {
  for (KrVariable **result : {&Krresult, &Krurlresult, &Krdialogdata}) {
    KrTheScriptServices.destroyVariable(*result);
    *result = nullptr;
  }
}

void ReleaseEnvironment() {
  KrValueRelease(KrEnvironment);
  KrValueRelease(KrCommandName);
  KrValueRelease(KrCommandArguments);
  KrEnvironment = nullptr;
  KrCommandName = nullptr;
  KrCommandArguments = nullptr;
}

// What open makes and shutdown takes down; an open after an earlier one
// without shutdown (start-up run again) starts from nothing.
void ReleaseOpenState() {
  FinalizeObjects();
  // The screen made the printers.
  KrThePrinterHooks.close();
  KrEngineDeleteDisplay();
  ReleaseResults();
  KrTheScriptServices.deleteErrorLists();
  ReleaseEnvironment();
}

}  // namespace

bool KrEngineDefineEnvironmentVariable(__KrArray *array, __KrString *name, __KrString *value, bool define) {
  KrAutoValue<__KrName> key;
  __KrValue *existing = nullptr;
  if (!KrNameCreate(name, key.out())) return false;
  // The first occurrence of a variable wins.
  if (KrArrayFetchValue(array, true, *key, existing) && existing != nullptr) return true;
  if (!KrArrayStoreValue(array, true, *key, value)) return false;
  if (!define || !IsGlobalWord(name)) return true;
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrName> global_name;
  return KrStringFormat(text.out(), "$%@", name) && KrNameCreate(*text, global_name.out()) &&
         KrScriptServicesSetGlobal(*global_name, value);
}

bool KrEngineDefineEnvironmentGlobals(__KrString **entries) {
  KrValueRelease(KrEnvironment);
  KrEnvironment = nullptr;
  if (entries == nullptr || !KrTheModeHooks.exposesEnvironment()) return true;
  KrAutoValue<__KrArray> by_name;
  KrAutoValue<__KrArray> bare;
  uint32_t bare_count = 0;
  if (!KrArrayCreateMutable(by_name.out()) || !KrArrayCreateMutable(bare.out())) return false;
  for (__KrString **entry = entries; *entry != nullptr; ++entry) {
    uint32_t equals;
    if (!KrStringFirstIndexOfChar(*entry, '=', 0, kKrStringOptionCompareExact, equals)) {
      if (!KrArrayStoreValueAtIndex(*bare, static_cast<int32_t>(++bare_count), *entry)) return false;
      continue;
    }
    uint32_t length = KrStringGetLength(*entry);
    KrAutoValue<__KrString> name;
    KrAutoValue<__KrString> value;
    if (!KrStringCopySubstring(*entry, KrRange{0, equals}, name.out()) ||
        !KrStringCopySubstring(*entry, KrRange{equals + 1, length - equals - 1}, value.out()) ||
        !KrEngineDefineEnvironmentVariable(*by_name, *name, *value, true))
      return false;
  }
  for (uint32_t i = 1; i <= bare_count; ++i) {
    __KrValue *text = nullptr;
    if (!KrArrayFetchValueAtIndex(*bare, static_cast<int32_t>(i), text) ||
        !KrEngineDefineEnvironmentVariable(*by_name, static_cast<__KrString *>(text), kKrEmptyString, false))
      return false;
  }
  return KrArrayCopy(*by_name, KrEnvironment);
}

bool KrEngineOpen(int32_t argument_count, __KrString **arguments, __KrString **environment) {
  ReleaseOpenState();
  if (!KrTheScriptServices.createErrorLists() || !CreateNamedVariable("Krresult", Krresult) ||
      !CreateNamedVariable("Krurlresult", Krurlresult) || !CreateNamedVariable("Krdialogdata", Krdialogdata))
    return false;
  KrUtilitiesInitialize();
  if (!KrInterfaceInitialize() || !KrTheScriptServices.openDebugger()) return false;
  if (!KrTheScriptServices.ensureGlobal(KrNameMsg, KrMessageBoxVariable) ||
      !KrTheScriptServices.ensureGlobal(KrNameEach, KrEachVariable))
    return false;
  KrTheScriptServices.markMessageBox(KrMessageBoxVariable);
  if (!KrEngineDefineEnvironmentGlobals(environment)) return false;
  ApplyNoFilesVariable();
  if (KrTheModeHooks.keepsCommandArguments() && argument_count > 0) {
    if (!KeepCommandArguments(argument_count, arguments)) return false;
  } else {
    KrCommandName = KrValueRetain(kKrEmptyString);
    KrCommandArguments = KrValueRetain(kKrEmptyArray);
  }
  if (!KrTheObjectServices->initialize()) return false;
  // Without a user interface the plain display serves; with one, the
  // platform's screen.
  KrScreen *display = KrNoUserInterface ? new (std::nothrow) KrScreen : KrThePlatformScreenCreate();
  if (display == nullptr) return KrErrorThrowOutOfMemory();
  KrEngineReplaceDisplay(display);
  if (!KrNoUserInterface && !KrTheScreen->open()) return false;
  // The file, colour and print dialogs are the system's where it has them.
  KrSystemFileSelector = KrTheScreen->hasFeature(1);
  KrSystemColorSelector = KrTheScreen->hasFeature(2);
  KrSystemPrintSelector = KrTheScreen->hasFeature(3);
  KrThemeOpen();
  if (!KrThePrinterHooks.open()) return false;
  if (!KrNotifyInitialize()) return false;
  KrTheScriptServices.setVariable(Krresult, nullptr);
  // A project that does not open has put its reason into the result, which
  // the start-up failure report shows.
  return KrTheModeHooks.loadProject(KrTheDispatcher) == 0;
}

void KrEngineReplaceDisplay(KrScreen *display) {
  if (gEngineScreen != nullptr)
    delete gEngineScreen;
  else
    gInstalledScreen = KrTheScreen.get();
  gEngineScreen = display;
  KrTheScreen = display;
}

void KrEngineDeleteDisplay() {
  if (gEngineScreen == nullptr) return;
  delete gEngineScreen;
  gEngineScreen = nullptr;
  KrTheScreen = gInstalledScreen;
}

int32_t KrEngineShutdown() {
  const KrEngineShutdownHooks &hooks = KrTheEngineShutdownHooks;
  hooks.unload_script_fonts();
  const bool windowed = !KrNoUserInterface;
  if (windowed) KrTheScreen->disableBackdrop();
  // The close messages of the stacks are the last that scripts hear.
  hooks.close_open_stacks();
  KrTheScreen->runRunloopActions();
  hooks.clear_selection_and_undo();
  KrSoundStop();
  KrLockMessages = 1;
  // A child that reads from or writes to the engine would wait on its pipe
  // for ever once the engine has gone.
  KrSystemKillAllProcesses();
  // Open files are written out, then closed with the process table; the
  // sockets go without messages.
  KrTheDomainCachesRelease();
  KrTheSocketHooks.finalize();
  hooks.destroy_kept_objects();
  FinalizeObjects();
  if (windowed) KrTheScreen->close();
  KrModeFinalize();
  ReleaseResults();
  KrTheScriptServices.closeDebugger();
  KrTheScriptServices.destroyGlobals();
  KrMessageBoxVariable = KrEachVariable = nullptr;
  KrTheScriptServices.deleteErrorLists();
  KrThePrinterHooks.close();
  hooks.finalize_security();
  KrNotifyFinalize();
  hooks.drop_visual_effects();
  KrThemeClose();
  ReleaseEnvironment();
  KrInterfaceFinalize();
  KrEngineDeleteDisplay();
  KrTextPlatformFinalize();
  for (int16_t i = 0; i < KrCommandLineArgCount; ++i) KrValueRelease(KrCommandLineArgs[i]);
  KrMemoryDeleteArray(KrCommandLineArgs);
  KrCommandLineArgs = nullptr;
  KrCommandLineArgCount = 0;
  KrEventQueueFinalize();
  KrNamesFinalize();
  return KrExitCode;
}
