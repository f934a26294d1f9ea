// Buttons: how they draw, in every style and look.
#include "engine/objects/button.h"

void KrButton::redrawForMouseState() { layerRedrawAll(); }
