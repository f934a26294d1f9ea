// The server-side properties of the script language. This system serves no
// pages, so each reads a fixed value and a new value is taken and ignored;
// the numbers are the values of the properties' enumerations.
#pragma once

#include <cstdint>

#include "engine/script/exec-context.h"

// errorMode 0, outputLineEndings 2, outputTextEncoding 0, sessionLifetime 0.
void KrServerGetErrorMode(KrExecContext &context, uint32_t &r_value);
void KrServerSetErrorMode(KrExecContext &context, uint32_t value);
void KrServerGetOutputLineEndings(KrExecContext &context, uint32_t &r_value);
void KrServerSetOutputLineEndings(KrExecContext &context, uint32_t value);
void KrServerGetOutputTextEncoding(KrExecContext &context, uint32_t &r_value);
void KrServerSetOutputTextEncoding(KrExecContext &context, uint32_t value);
void KrServerGetSessionLifetime(KrExecContext &context, uint32_t &r_value);
void KrServerSetSessionLifetime(KrExecContext &context, uint32_t value);

// The session's save path, cookie name and id read empty (a new reference).
void KrServerGetSessionSavePath(KrExecContext &context, __KrString *&r_value);
void KrServerSetSessionSavePath(KrExecContext &context, __KrString *value);
void KrServerGetSessionCookieName(KrExecContext &context, __KrString *&r_value);
void KrServerSetSessionCookieName(KrExecContext &context, __KrString *value);
void KrServerGetSessionId(KrExecContext &context, __KrString *&r_value);
void KrServerSetSessionId(KrExecContext &context, __KrString *value);
