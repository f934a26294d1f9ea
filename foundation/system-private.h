// What the system layer's portable and Win32 files share among themselves.
#pragma once

#include "foundation/value.h"

// Releases the remembered program name, arguments and file name.
void KrSCommandLineClear();

// The system's message text for a Win32 error code, exactly as the system
// gives it; false with no error pending when the system has none.
[[nodiscard]] bool KrSErrorCopySystemMessage(uint32_t code, __KrString *&r_message);
