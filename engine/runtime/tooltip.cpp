// The tooltip the cards talk to, installed by the controls.
#include "engine/runtime/tooltip.h"

KrTooltip *KrTheTooltip = nullptr;
