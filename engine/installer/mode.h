// The installer build's answers to the engine's build-flavour hooks: wherever
// the engine's behaviour differs between builds it calls one of these.
#pragma once

#include "foundation/foundation.h"

// Attaches the process to its parent's console when the parent has one.
void KrModeAttachConsole();
// Runs after the error mode is set; nothing to do in the installer build.
void KrModePreStartup();
// The title and text of the start-up failure report: "Initialization Error",
// and the string in the result, else the reason start-up kept, else
// "unknown reason".
void KrModeGetStartupErrorMessage(__KrString *&r_title, __KrString *&r_text);
// Whether arrays written in the legacy string form get bit 31 of their
// header, and the decoding state saved and set around reading one: the
// installer build never sets the bit and keeps no state.
bool KrModeArrayStreamFlag();
bool KrModeGetArrayStreamState();
void KrModeSetArrayStreamState(bool state);
