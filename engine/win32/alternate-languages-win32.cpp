// The system object's alternate languages: a script text run by an
// installed scripting engine, its answer left in the result, and the list of
// the languages installed.
#define NOMINMAX
#include <cstring>
#include <string>

#include "engine/runtime/system.h"
#include "engine/win32/script-host-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

// The UTF-8 of a string, freed at the end of its scope.
struct HeldText {
  char *bytes = nullptr;
  ~HeldText() { KrMemoryDeallocate(bytes); }
  bool make(__KrString *string) {
    if (KrStringConvertToUTF8String(string, bytes)) return true;
    KrErrorReset();
    return false;
  }
};

void SetResultToText(const char *text) {
  __KrString *string = nullptr;
  if (!KrStringCreateWithBytes(text, static_cast<uint32_t>(std::strlen(text)), kKrStringEncodingUTF8, false,
                               string)) {
    KrErrorReset();
    KrSystemSetResult("execution error");
    return;
  }
  KrSystemResultHook(string);
  KrValueRelease(string);
}

// A failed run says so first, then what the engine reported and where.
void SetResultToError(const KrWin32ScriptError &error) {
  if (!error.raised) {
    KrSystemSetResult("execution error");
    return;
  }
  __KrString *description = nullptr;
  HeldText detail;
  if (!KrStringCreateWithChars(error.description.data(), static_cast<uint32_t>(error.description.size()),
                               description) ||
      !detail.make(description)) {
    KrErrorReset();
    KrValueRelease(description);
    KrSystemSetResult("execution error");
    return;
  }
  KrValueRelease(description);
  std::string text = "execution error\nline " + std::to_string(error.line) + ", column " +
                     std::to_string(error.column);
  if (*detail.bytes != 0) text += std::string(": ") + detail.bytes;
  SetResultToText(text.c_str());
}

}  // namespace

void KrWin32SystemInterface::doAlternateLanguage(__KrString *script, __KrString *language) {
  HeldText name, text;
  KrWin32ScriptEnvironment *environment = nullptr;
  if (name.make(language)) environment = KrWin32ScriptEnvironment::create(name.bytes, KrWin32ScriptEnvironment::kReachFull);
  if (environment == nullptr) {
    KrSystemSetResult("alternate language not found");
    return;
  }
  char *answer = text.make(script) ? environment->run(text.bytes) : nullptr;
  if (answer != nullptr)
    SetResultToText(answer);
  else
    SetResultToError(environment->error());
  KrMemoryDeallocate(answer);
  environment->release();
}

bool KrWin32SystemInterface::getAlternateLanguages(__KrProperList *&r_languages) {
  return KrWin32ListScriptLanguages(r_languages);
}
