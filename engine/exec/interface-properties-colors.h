// The interface global properties whose values are of the Interface domain's
// own types: the named colours, the backdrop and the stack file version.
#pragma once

#include "engine/objects/interface-value-types.h"

class KrExecContext;

// The colour settings as rows of (operation stem, colour global, name
// global, what follows a change).
#define KR_INTERFACE_COLOR_SETTINGS(X)                                              \
  X(AccentColor, KrAccentColor, KrAccentColorName, Nothing)                         \
  X(HiliteColor, KrHiliteColor, KrHiliteColorName, Nothing)                         \
  X(LinkColor, KrLinkColor, KrLinkColorName, KrRedrawAllStacks)                       \
  X(LinkHiliteColor, KrLinkHiliteColor, KrLinkHiliteColorName, KrRedrawAllStacks)     \
  X(LinkVisitedColor, KrLinkVisitedColor, KrLinkVisitedColorName, KrRedrawAllStacks)  \
  X(SelectionHandleColor, KrSelectionHandleColor, KrSelectionHandleColorName, RedrawSelection)

#define KR_INTERFACE_DECLARE_COLOR(stem, color, name, then)                              \
  void KrInterfaceGet##stem(KrExecContext &context, KrInterfaceNamedColor &r_value); \
  void KrInterfaceSet##stem(KrExecContext &context, const KrInterfaceNamedColor &value);
KR_INTERFACE_COLOR_SETTINGS(KR_INTERFACE_DECLARE_COLOR)
// The brush and pen colours leave their patterns as they are, but painting
// uses the colour from then on.
KR_INTERFACE_DECLARE_COLOR(BrushColor, KrBrushColor, KrBrushColorName, Nothing)
KR_INTERFACE_DECLARE_COLOR(PenColor, KrPenColor, KrPenColorName, Nothing)
#undef KR_INTERFACE_DECLARE_COLOR

// A colour setting as a named colour (a new reference to its name), and the
// named colour stored into the setting; the empty text stands for no name.
void KrInterfaceGetColorSetting(const KrColor &color, __KrString *name, KrInterfaceNamedColor &r_value);
void KrInterfaceSetColorSetting(const KrInterfaceNamedColor &value, KrColor &x_color, __KrString *&x_name);

// Version × 1000.
void KrInterfaceGetStackFileVersion(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetStackFileVersion(KrExecContext &context, uint32_t value);

// What the backdrop window behind the stacks shows: none, a colour or a
// pattern.
void KrInterfaceGetBackdrop(KrExecContext &context, KrInterfaceBackdrop &r_value);
void KrInterfaceSetBackdrop(KrExecContext &context, const KrInterfaceBackdrop &value);
