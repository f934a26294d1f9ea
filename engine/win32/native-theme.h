// The Windows theme: controls drawn by the system's visual styles, which
// UxTheme provides; the program installs KrWin32ThemeCreate as the engine's
// platform theme factory and KrWin32ThemeDrawMark as the drawing contexts'
// way of drawing a theme part.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/runtime/theme.h"

struct KrGContext;

// A new theme, not yet loaded; none when there is no memory for it.
KrTheme *KrWin32ThemeCreate();

// The kinds of theme mark a drawing context is handed.
enum : uint32_t {
  kKrThemeMarkWidget = 9,
  kKrThemeMarkMenu = 10,
};

// What a theme mark draws: a part in a state of the theme data the handle
// names, over the destination within the clip, less the excluded rectangle
// when exclude is set. Recorders of drawing copy it whole, so its size is
// fixed.
struct KrWin32ThemeMark {
  uint64_t handle;
  int32_t part;
  int32_t state;
  KrRectangle destination;
  KrRectangle clip;
  uint32_t exclude;
  KrRectangle excluded;
};
static_assert(sizeof(KrWin32ThemeMark) == 48, "a theme mark is copied as 48 bytes");

// Draws a theme mark into a graphics context through the current Windows
// theme; false when there is none or the part cannot be drawn.
bool KrWin32ThemeDrawMark(KrGContext *context, uint32_t kind, const void *record);
