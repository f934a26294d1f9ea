// The fields' side of input method composition for the event queue: the
// platform's composition events reach the active field through these hooks.
#pragma once

void KrFieldsInstallCompositionHooks();
