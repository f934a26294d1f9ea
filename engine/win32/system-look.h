// The native look of controls on Windows: their fonts from the system's
// non-client metrics and their colours from the system colours. Shared with
// portable code: fixed-width types only.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/foundation.h"

// The native look: a control's font, its size in points, and its system
// colours with 16 bits a channel. Colour codes: 1 text, 3 fill, 8 and 10
// the 3-D highlight, 9 and 11 the 3-D shadow; state bit 0x1 is disabled,
// 0x100 selected. Only metric 2 (the font size) has a size. A font is
// refused while the flag is set. The name is borrowed.
bool KrWin32ThemeGetFontSize(uint32_t control_type, uint32_t part, int32_t state, uint32_t metric,
                             uint16_t &r_size);
bool KrWin32ThemeGetSystemColor(uint32_t control_type, uint32_t part, uint32_t state, uint32_t code,
                                KrColor &r_color);
bool KrWin32ThemeGetFont(uint32_t control_type, uint32_t part, int32_t state, bool flag, __KrName *&r_name,
                         uint16_t &r_size, uint16_t &r_style);
// The objects' theme colours (by colour property id) and fonts from the
// three above.
KrThemeHooks KrWin32ThemeHooks();
