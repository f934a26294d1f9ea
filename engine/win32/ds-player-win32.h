// The Windows platform player, over DirectShow filter graphs.
#pragma once

#include <cstdint>

#include "engine/objects/platform-player.h"

// A new player with its event window, or null when the window cannot be made.
KrPlatformPlayer *KrWin32DSPlayerCreate();
// The factory the Windows program installs.
KrPlatformPlayerFactory KrWin32DSPlayers();

// The player's volume, 0-100, as the graph's attenuation in hundredths of a
// decibel (-7000 to 0), and back.
int32_t KrWin32DSAttenuationOfVolume(uint16_t volume);
uint16_t KrWin32DSVolumeOfAttenuation(int32_t attenuation);
