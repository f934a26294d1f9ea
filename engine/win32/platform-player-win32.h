// The Windows platform players, over DirectShow.
#pragma once

#include "engine/objects/platform-player.h"

KrPlatformPlayerFactory KrWin32DSPlayers();
