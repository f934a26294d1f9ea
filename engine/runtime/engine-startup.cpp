// The engine's start-up on the start fibre: globals to their defaults, the
// shared names, the system interface, where the engine lives, the locales,
// the command-line options and the "$n" globals, then the engine's objects.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/runtime/cstring.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/number-format.h"
#include "engine/runtime/path.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "foundation/locale.h"
#include "foundation/proper-list.h"
#include "foundation/system.h"

namespace {

// An option either puts a flag to a value or applies itself to the argument
// after it, which it consumes when it takes one, answering false when that
// argument does not do.
struct Option {
  const char *short_word;
  const char *long_word;
  uint8_t *flag;
  uint8_t flag_value;
  bool takes_next;
  // Whether the next argument may begin with a hyphen.
  bool next_may_be_option;
  bool (*apply)(__KrString *next);
  const char *failure;
};

bool SetDisplayName(__KrString *next) {
  KrMemoryDeallocate(KrDisplayName);
  KrDisplayName = nullptr;
  return KrStringConvertToCString(next, KrDisplayName);
}

bool SetSecureMode(__KrString *) {
  KrSecureMode = 1;
  KrSecurityRestrictions = kKrSecurityAllCategories;
  return true;
}

bool SkipGeometry(__KrString *) { return true; }

bool SetVisualId(__KrString *next) { return KrStringToInt32(next, KrVisualId); }

const Option kOptions[] = {
    {"-d", "-display", nullptr, 0, true, false, SetDisplayName, "%s: bad display name\n"},
    {"-f", "-files", nullptr, 0, false, false, SetSecureMode, nullptr},
    {"-g", "-geometry", nullptr, 0, true, true, SkipGeometry, "%s: bad geometry\n"},
    {"-m", "-mmap", &KrUseMemoryMappedFiles, 0, false, false, nullptr, nullptr},
    {"-n", "-nopixmaps", &KrNoPixmaps, 1, false, false, nullptr, nullptr},
    {"-x", "-xftoff", &KrXftEnabled, 0, false, false, nullptr, nullptr},
    {"-s", "-sharedoff", &KrSharedMemoryOff, 1, false, false, nullptr, nullptr},
    {"+s", "+sharedon", &KrSharedMemoryOn, 1, false, false, nullptr, nullptr},
    {"-u", "-ui", &KrNoUserInterface, 1, false, false, nullptr, nullptr},
    {"-v", "-visualid", nullptr, 0, true, false, SetVisualId, "%s: bad visual id\n"},
};

// The banner, then one line per form, each indented by three tabs and eight
// spaces; the version and the engine path fill it in.
const char kUsage[] =
    "Installer engine %s\n"
    "\t\t\t        Usage: %s [-d[isplay] displayname] \n"
    "\t\t\t        [-f[iles] (disable access to files and processes)\n"
    "\t\t\t        [-g[eometry] ={+-}<xoffset>{+-}<yoffset>]\n"
    "\t\t\t        [-i[nput] fd] read commands from fd (0 is stdin) or named pipe\n"
    "\t\t\t        [-m[map]] (don't memory map files)\n"
    "\t\t\t        [-n[opixmaps]] (draw direct to screen)\n"
    "\t\t\t        [-p[ointerfocus]] (use active focus)\n"
    "\t\t\t        [-s[haredoff]] (don't use shared memory server extension)\n"
    "\t\t\t        [+s[haredon]] (use shared memory server extension)\n"
    "\t\t\t        [-u[i]] (don't create graphical user interface)\n"
    "\t\t\t        [-v[isualid] n] (use visual id n as listed from xdpyinfo)\n"
    "\t\t\t        [-w[indowid] n] (watch window id n for commands)\n"
    "\t\t\t        [stackname(s) | argument(s)]\n";

bool IsWord(__KrString *argument, const char *word) {
  return word != nullptr && KrStringIsEqualToCString(argument, word, kKrStringOptionCompareExact);
}

const Option *FindOption(__KrString *argument) {
  for (const Option &option : kOptions) {
    if (IsWord(argument, option.short_word) || IsWord(argument, option.long_word)) return &option;
  }
  return nullptr;
}

bool BeginsWithHyphen(__KrString *text) { return KrStringGetLength(text) > 0 && KrStringGetCharAtIndex(text, 0) == u'-'; }

// Where system services leave their result texts while start-up runs and
// after: the result variable, when there is one.
void StoreSystemResult(__KrString *text) {
  if (!KrTheScriptServices.setVariable(Krresult, text)) KrErrorReset();
}

bool AnswerEngineFolder(__KrString *&r_folder) {
  if (KrEngineFolder == nullptr || KrStringIsEmpty(KrEngineFolder)) return false;
  return KrStringCopy(KrEngineFolder, r_folder);
}

// The temporaries through which the system interface may report while it
// starts: the two error lists and an unnamed result variable.
bool StartSystemInterface() {
  if (!KrTheScriptServices.createErrorLists() || !KrTheScriptServices.createVariable(nullptr, Krresult)) return false;
  KrSystemResultHook = StoreSystemResult;
  bool started = KrSystemInitialize() && KrEnginePathCallback();
  KrTheScriptServices.deleteErrorLists();
  KrTheScriptServices.destroyVariable(Krresult);
  Krresult = nullptr;
  if (!started) return false;
  __KrString *folder = nullptr;
  if (!KrPathSplitPlain(KrEnginePath, &folder, nullptr)) return false;
  KrValueRelease(KrEngineFolder);
  KrEngineFolder = folder;
  KrPathEngineFolderHook = AnswerEngineFolder;
  return true;
}

bool CreateLocales() {
  KrAutoValue<__KrString> name;
  if (!KrStringCreateWithCString("en_US", name.out())) return false;
  return KrLocaleCreateWithName(*name, KrBasicLocale) && KrSystemLocaleCreate(KrSystemLocale);
}

// Writes why start-up fails to standard error and keeps it, less its final
// line feed, as the reason for the failure report: no result variable exists
// yet to hold one. Answers false, for `return Fail(...)`.
bool Fail(const char *format, const char *first, const char *second = nullptr) {
  char *text = nullptr;
  if (!KrCStringFormat(text, format, first, second)) {
    KrErrorReset();
    return false;
  }
  std::fputs(text, stderr);
  size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '\n') length -= 1;
  KrValueRelease(KrStartupFailureReason);
  KrStartupFailureReason = nullptr;
  if (!KrStringCreateWithBytes(text, static_cast<uint32_t>(length), kKrStringEncodingUTF8, false,
                               KrStartupFailureReason))
    KrErrorReset();
  KrCStringFree(text);
  return false;
}

// Reads the options and makes the other arguments "$n" globals, also kept in
// plain_arguments. A bad option, or "-h", fails with its text.
bool ReadArguments(int32_t argument_count, __KrString **arguments, const char *engine_path,
                   __KrProperList *plain_arguments) {
  for (int32_t i = 1; i < argument_count; ++i) {
    __KrString *argument = arguments[i];
    if (IsWord(argument, "-h")) {
      const char *version =
          KrNameVersionNumber != nullptr ? KrStringGetCString(KrNameGetString(KrNameVersionNumber)) : nullptr;
      return Fail(kUsage, version != nullptr ? version : "", engine_path);
    }
    const Option *option = FindOption(argument);
    if (option == nullptr) {
      if (!KrEngineDefineArgumentGlobal(argument) || !KrProperListPushElementOntoBack(plain_arguments, argument))
        return false;
      continue;
    }
    __KrString *next = nullptr;
    if (option->takes_next) {
      if (i + 1 < argument_count) next = arguments[++i];
      if (next == nullptr || (!option->next_may_be_option && BeginsWithHyphen(next)))
        return Fail(option->failure, engine_path);
    }
    if (option->flag != nullptr) {
      *option->flag = option->flag_value;
      continue;
    }
    if (!option->apply(next)) {
      KrErrorReset();
      return Fail(option->failure, engine_path);
    }
  }
  return true;
}

bool DefineArgumentCount() {
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrNumber> count;
  return KrNameCreateWithNativeChars("$#", 2, name.out()) &&
         KrNumberCreateWithUnsignedInteger(KrArgumentCount, count.out()) && KrScriptServicesSetGlobal(*name, *count);
}

void OpenCommandLineStacks() {
  for (int16_t i = 0; i < KrCommandLineArgCount; ++i) {
    KrEngineOpenCommandLineStack(KrCommandLineArgs[i]);
    KrValueRelease(KrCommandLineArgs[i]);
  }
  KrMemoryDeleteArray(KrCommandLineArgs);
  KrCommandLineArgs = nullptr;
  KrCommandLineArgCount = 0;
  KrTheScriptServices.clearExecErrors();
}

}  // namespace

bool KrEnginePathCallback() {
  KrAutoValue<__KrSLibrary> library;
  __KrString *path = nullptr;
  if (!KrSLibraryCreateWithAddress(reinterpret_cast<const void *>(&KrEnginePathCallback), library.out()) ||
      !KrSLibraryCopyPath(*library, path))
    return false;
  KrValueRelease(KrEnginePath);
  KrEnginePath = path;
  return true;
}

bool KrEngineDefineArgumentGlobal(__KrString *argument) {
  uint16_t n = KrArgumentCount;
  KrArgumentCount = static_cast<uint16_t>(n + 1);
  KrAutoValue<__KrString> text;
  KrAutoValue<__KrName> name;
  if (!KrStringFormat(text.out(), "$%d", n) || !KrNameCreate(*text, name.out()) ||
      !KrScriptServicesSetGlobal(*name, argument))
    return false;
  uint32_t count = static_cast<uint16_t>(KrCommandLineArgCount);
  if (!KrMemoryResizeArray(count + 1, KrCommandLineArgs, count)) return false;
  KrCommandLineArgs[KrCommandLineArgCount++] = KrValueRetain(argument);
  return true;
}

bool KrEngineInitialize(int32_t argument_count, __KrString **arguments, __KrString **environment) {
  int frame;
  KrSetStackBase(&frame);
  if (KrErrnoLocation == nullptr) KrErrnoLocation = &errno;
  if (!KrEngineResetGlobals()) return false;
  KrNamesInitialize();
  if (!KrTextPlatformInitialize()) return false;
  KrStackFileFontTableInitialize();
  if (!KrEventQueueInitialize()) return false;
  // Stack files are big-endian and this processor is not.
  KrSwapByteOrder = 1;
  KrTrueText = KrCStringView("true", 4);
  KrFalseText = KrCStringView("false", 5);
  if (!StartSystemInterface() || !CreateLocales()) return false;

  // Argument 0, the module path, is always there when the program entry calls.
  if (argument_count < 1 || !KrSCommandLineSetName(arguments[0])) return false;
  if (KrTheModeHooks.exposesArgumentZero() && !KrEngineDefineArgumentGlobal(arguments[0])) return false;
  KrAutoValue<__KrProperList> plain_arguments;
  char *engine_path = nullptr;
  if (!KrProperListCreateMutable(plain_arguments.out()) || !KrStringConvertToUTF8String(KrEnginePath, engine_path))
    return false;
  bool read = ReadArguments(argument_count, arguments, engine_path, *plain_arguments);
  KrMemoryDeallocate(engine_path);
  if (!read || !DefineArgumentCount() || !KrSCommandLineSetArguments(*plain_arguments)) return false;

  if (!KrEngineOpen(argument_count, arguments, environment)) return false;
  if (KrCommandLineArgCount > 0 && KrTheModeHooks.opensCommandLineStacks()) OpenCommandLineStacks();
  return true;
}
