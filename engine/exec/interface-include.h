// include and require: the server features that name script files to run
// as the page is served. The engine serves no pages, so both fail.
#pragma once

#include "foundation/foundation.h"

class KrExecContext;

// Error 732 for include, 735 for require.
void KrEngineExecInclude(KrExecContext &context, __KrString *file, bool require);
