// URLs for scripts: "file:", "binfile:" and "resfile:" directly, anything
// else URL-shaped by sending "getURL" or "putURL" to the object whose handler
// runs. Results and failures are left in the result variable.
#pragma once

#include "foundation/foundation.h"

class KrExecContext;

void KrUrlGet(KrExecContext &context, __KrString *url, __KrValue *&r_value);
void KrUrlPut(KrExecContext &context, __KrString *url, __KrValue *value);
