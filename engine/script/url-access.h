// URLs for scripts: "file:", "binfile:" and "resfile:" directly, anything
// else URL-shaped by sending "getURL" or "putURL" to the object whose handler
// runs. Results and failures are left in the result variable.
#pragma once

#include "foundation/foundation.h"

class KrExecContext;

void KrUrlGet(KrExecContext &context, __KrString *url, __KrValue *&r_value);
void KrUrlPut(KrExecContext &context, __KrString *url, __KrValue *value);

// The local scheme a URL names, with the length of its prefix (compared
// caselessly). For reading, a scheme counts only with something after the
// prefix; a write takes the prefix alone.
enum class KrUrlLocalScheme { kNone, kFile, kBinaryFile, kResourceFile };
KrUrlLocalScheme KrUrlLocalSchemeOf(__KrString *url, bool reading, uint32_t &r_prefix);

// Leaves "invalid URL: <url>" in the result.
void KrUrlReportInvalid(KrExecContext &context, __KrString *url);
