// The Engine properties kept in engine globals: interrupts and variable
// checking, the stack and recursion limits, the image cache, secure mode,
// the library mapping, the error lists, the address, and the server and
// session settings this engine takes without acting on them.
#include <algorithm>

#include "engine/exec/engine-properties.h"
#include "engine/objects/dispatch.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/program.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-errors.h"

namespace {

// The error mode, line endings and text encoding these read as: the
// enumerations' "" (0), "crlf" (2) and "windows-1252" (0).
constexpr uint32_t kErrorModeNone = 0;
constexpr uint32_t kOutputLineEndingsCrLf = 2;
constexpr uint32_t kOutputTextEncodingWindows1252 = 0;

constexpr uint32_t kSmallestRecursionLimit = 65536;

}  // namespace

void KrEngineGetErrorMode(KrExecContext &, uint32_t &r_value) { r_value = kErrorModeNone; }
void KrEngineSetErrorMode(KrExecContext &, uint32_t) {}
void KrEngineGetOutputLineEndings(KrExecContext &, uint32_t &r_value) { r_value = kOutputLineEndingsCrLf; }
void KrEngineSetOutputLineEndings(KrExecContext &, uint32_t) {}
void KrEngineGetOutputTextEncoding(KrExecContext &, uint32_t &r_value) { r_value = kOutputTextEncodingWindows1252; }
void KrEngineSetOutputTextEncoding(KrExecContext &, uint32_t) {}
void KrEngineGetSessionSavePath(KrExecContext &, __KrString *&r_value) { r_value = nullptr; }
void KrEngineSetSessionSavePath(KrExecContext &, __KrString *) {}
void KrEngineGetSessionLifetime(KrExecContext &, uint32_t &r_value) { r_value = 0; }
void KrEngineSetSessionLifetime(KrExecContext &, uint32_t) {}
void KrEngineGetSessionCookieName(KrExecContext &, __KrString *&r_value) { r_value = nullptr; }
void KrEngineSetSessionCookieName(KrExecContext &, __KrString *) {}
void KrEngineGetSessionId(KrExecContext &, __KrString *&r_value) { r_value = nullptr; }
void KrEngineSetSessionId(KrExecContext &, __KrString *) {}

void KrEngineGetScriptExecutionErrors(KrExecContext &, __KrString *&r_value) { r_value = nullptr; }
void KrEngineGetScriptParsingErrors(KrExecContext &, __KrString *&r_value) { r_value = nullptr; }

void KrEngineGetLibraryMapping(KrExecContext &context, __KrName *key, __KrString *&r_value) {
  r_value = nullptr;
  if (KrTheDispatcher == nullptr || !KrTheDispatcher->getLibraryMapping(key, r_value))
    context.throwError(kKrExecErrorLibraryMapping);
}

void KrEngineSetLibraryMapping(KrExecContext &context, __KrName *key, __KrString *value) {
  if (KrTheDispatcher != nullptr && KrTheDispatcher->setLibraryMapping(key, value)) return;
  KrErrorReset();
  context.throwError(kKrExecErrorLibraryMapping);
}

void KrEngineGetAllowInterrupts(KrExecContext &, bool &r_value) { r_value = KrAllowInterrupts != 0; }
void KrEngineSetAllowInterrupts(KrExecContext &, bool value) { KrAllowInterrupts = value; }
void KrEngineGetExplicitVariables(KrExecContext &, bool &r_value) { r_value = KrExplicitVariables != 0; }
void KrEngineSetExplicitVariables(KrExecContext &, bool value) { KrExplicitVariables = value; }
void KrEngineGetPreserveVariables(KrExecContext &, bool &r_value) { r_value = KrPreserveVariables != 0; }
void KrEngineSetPreserveVariables(KrExecContext &, bool value) { KrPreserveVariables = value; }

void KrEngineGetStackLimit(KrExecContext &, uint32_t &r_value) { r_value = KrStackSize; }
void KrEngineSetStackLimit(KrExecContext &, uint32_t value) { KrStackSize = value; }
void KrEngineGetEffectiveStackLimit(KrExecContext &, uint32_t &r_value) { r_value = KrStackSizeInUse; }

void KrEngineGetRecursionLimit(KrExecContext &, uint32_t &r_value) { r_value = KrRecursionLimit; }

// The stack already used is measured from the fibre's base to this frame,
// so a limit below it would fail the very next handler call.
void KrEngineSetRecursionLimit(KrExecContext &, uint32_t value) {
  uint64_t used = 0;
  if (KrStackBase != nullptr) {
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
    const char *base = static_cast<const char *>(KrStackBase);
    used = uint64_t(base > here ? base - here : here - base);
  }
  uint64_t limit = std::max<uint64_t>({value, used * 3, kSmallestRecursionLimit});
  const uint64_t largest = KrStackSizeInUse > kKrRecursionHeadroom ? KrStackSizeInUse - kKrRecursionHeadroom : 0;
  KrSetRecursionLimit(uint32_t(std::min(limit, largest)));
}

void KrEngineGetImageCacheLimit(KrExecContext &, uint32_t &r_value) { r_value = KrImageCacheLimit; }
void KrEngineSetImageCacheLimit(KrExecContext &, uint32_t value) { KrImageCacheLimit = value; }
void KrEngineGetImageCacheUsage(KrExecContext &, uint32_t &r_value) { r_value = KrImageCacheUsage; }

void KrEngineGetSecureMode(KrExecContext &, bool &r_value) { r_value = KrSecurityIsSecureMode(); }
void KrEngineSetSecureMode(KrExecContext &, bool) { KrSecurityEnterSecureMode(); }
void KrEngineGetSecurityCategories(KrExecContext &, uint32_t &r_value) { r_value = KrSecurityGetCategories(); }
void KrEngineGetSecurityPermissions(KrExecContext &, uint32_t &r_value) { r_value = KrSecurityGetPermissions(); }
void KrEngineSetSecurityPermissions(KrExecContext &, uint32_t value) { KrSecurityRestrictToPermissions(value); }

void KrEngineGetAddress(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  if (KrSystemGetAddress(r_value)) return;
  KrErrorReset();
  if (!KrStringCreateWithCString("unknown", r_value)) {
    context.dropErrorAndFail();
  }
}
