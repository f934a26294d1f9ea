// The build flavour's answer to a do form of a language it does not run.
#pragma once

class KrExecContext;

// Records execution error 702 and answers false, leaving the context's
// status at error.
bool KrModeDoAsUnsupported(KrExecContext &context);
