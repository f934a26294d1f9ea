// The Engine domain's global properties: the settings of the running
// execution context, the variable and interrupt switches, the stack and
// recursion limits, secure mode, the library-name mapping, the error lists,
// the address, the image cache, and the server and session settings, which
// are accepted but do nothing here. Getters fill the storage of their row's
// kind (strings as new references); setters retain what they keep.
#pragma once

#include "engine/script/property-row.h"

// "Engine.NumberFormat": width, most decimals, least decimals.
struct KrEngineNumberFormat {
  uint16_t width;
  uint16_t most;
  uint16_t least;
};
extern const KrCustomTypeInfo kKrEngineNumberFormatTypeInfo;

// The settings of the running context; each new context starts from the
// defaults, so a setting lasts for its handler only.
void KrEngineGetCaseSensitive(KrExecContext &context, bool &r_value);
void KrEngineSetCaseSensitive(KrExecContext &context, bool value);
void KrEngineGetFormSensitive(KrExecContext &context, bool &r_value);
void KrEngineSetFormSensitive(KrExecContext &context, bool value);
void KrEngineGetCenturyCutoff(KrExecContext &context, int32_t &r_value);
void KrEngineSetCenturyCutoff(KrExecContext &context, int32_t value);
void KrEngineGetConvertOctals(KrExecContext &context, bool &r_value);
void KrEngineSetConvertOctals(KrExecContext &context, bool value);
void KrEngineGetWholeMatches(KrExecContext &context, bool &r_value);
void KrEngineSetWholeMatches(KrExecContext &context, bool value);
void KrEngineGetUseSystemDate(KrExecContext &context, bool &r_value);
void KrEngineSetUseSystemDate(KrExecContext &context, bool value);
void KrEngineGetUseUnicode(KrExecContext &context, bool &r_value);
void KrEngineSetUseUnicode(KrExecContext &context, bool value);
void KrEngineGetItemDelimiter(KrExecContext &context, __KrString *&r_value);
void KrEngineSetItemDelimiter(KrExecContext &context, __KrString *value);
void KrEngineGetColumnDelimiter(KrExecContext &context, __KrString *&r_value);
void KrEngineSetColumnDelimiter(KrExecContext &context, __KrString *value);
void KrEngineGetRowDelimiter(KrExecContext &context, __KrString *&r_value);
void KrEngineSetRowDelimiter(KrExecContext &context, __KrString *value);
void KrEngineGetLineDelimiter(KrExecContext &context, __KrString *&r_value);
void KrEngineSetLineDelimiter(KrExecContext &context, __KrString *value);
void KrEngineGetNumberFormat(KrExecContext &context, KrEngineNumberFormat &r_value);
void KrEngineSetNumberFormat(KrExecContext &context, const KrEngineNumberFormat &value);

// Server output and sessions: fixed answers, settings taken and dropped.
void KrEngineGetErrorMode(KrExecContext &context, uint32_t &r_value);
void KrEngineSetErrorMode(KrExecContext &context, uint32_t value);
void KrEngineGetOutputLineEndings(KrExecContext &context, uint32_t &r_value);
void KrEngineSetOutputLineEndings(KrExecContext &context, uint32_t value);
void KrEngineGetOutputTextEncoding(KrExecContext &context, uint32_t &r_value);
void KrEngineSetOutputTextEncoding(KrExecContext &context, uint32_t value);
void KrEngineGetSessionSavePath(KrExecContext &context, __KrString *&r_value);
void KrEngineSetSessionSavePath(KrExecContext &context, __KrString *value);
void KrEngineGetSessionLifetime(KrExecContext &context, uint32_t &r_value);
void KrEngineSetSessionLifetime(KrExecContext &context, uint32_t value);
void KrEngineGetSessionCookieName(KrExecContext &context, __KrString *&r_value);
void KrEngineSetSessionCookieName(KrExecContext &context, __KrString *value);
void KrEngineGetSessionId(KrExecContext &context, __KrString *&r_value);
void KrEngineSetSessionId(KrExecContext &context, __KrString *value);

// The error lists hold no message texts: both read empty.
void KrEngineGetScriptExecutionErrors(KrExecContext &context, __KrString *&r_value);
void KrEngineGetScriptParsingErrors(KrExecContext &context, __KrString *&r_value);

// The dispatcher's mapping from library names (caseless) to paths; a
// missing or empty entry, or one that cannot be stored, is error 907.
void KrEngineGetLibraryMapping(KrExecContext &context, __KrName *key, __KrString *&r_value);
void KrEngineSetLibraryMapping(KrExecContext &context, __KrName *key, __KrString *value);

void KrEngineGetAllowInterrupts(KrExecContext &context, bool &r_value);
void KrEngineSetAllowInterrupts(KrExecContext &context, bool value);
void KrEngineGetExplicitVariables(KrExecContext &context, bool &r_value);
void KrEngineSetExplicitVariables(KrExecContext &context, bool value);
void KrEngineGetPreserveVariables(KrExecContext &context, bool &r_value);
void KrEngineSetPreserveVariables(KrExecContext &context, bool value);

// The stack reserve asked for (the main loop rebuilds its fibre with it)
// and the one in force.
void KrEngineGetStackLimit(KrExecContext &context, uint32_t &r_value);
void KrEngineSetStackLimit(KrExecContext &context, uint32_t value);
void KrEngineGetEffectiveStackLimit(KrExecContext &context, uint32_t &r_value);
// At least three times the stack in use and 65536 bytes, at most the
// reserve in force less 65536.
void KrEngineGetRecursionLimit(KrExecContext &context, uint32_t &r_value);
void KrEngineSetRecursionLimit(KrExecContext &context, uint32_t value);

void KrEngineGetImageCacheLimit(KrExecContext &context, uint32_t &r_value);
void KrEngineSetImageCacheLimit(KrExecContext &context, uint32_t value);
void KrEngineGetImageCacheUsage(KrExecContext &context, uint32_t &r_value);

// Secure mode only ever tightens: any setting of securemode restricts every
// category, and securitypermissions restricts those it leaves out.
void KrEngineGetSecureMode(KrExecContext &context, bool &r_value);
void KrEngineSetSecureMode(KrExecContext &context, bool value);
void KrEngineGetSecurityCategories(KrExecContext &context, uint32_t &r_value);
void KrEngineGetSecurityPermissions(KrExecContext &context, uint32_t &r_value);
void KrEngineSetSecurityPermissions(KrExecContext &context, uint32_t value);

// "host:program path" when sockets work, else "unknown".
void KrEngineGetAddress(KrExecContext &context, __KrString *&r_value);
