// The Interface domain's global properties: a getter and a setter for each,
// named after the property (KrInterfaceGetIdleRate, KrInterfaceSetIdleRate).
// Getters take the context and an out value of the property row's storage;
// setters the context and the value, and raise the property's own errors.
// Optional values (the cursor, the brush and pen patterns) come as a pointer
// that is null for none.
#pragma once

#include <cstdint>

#include "engine/runtime/geometry.h"
#include "engine/script/property-row.h"
#include "foundation/foundation.h"

class KrObject;
class KrStack;

// The object a text names as an object chunk ("group 2 of card 1"), read
// in the context, or null; nothing the trial parse and lookup report is
// recorded.
KrObject *KrInterfaceResolveObjectText(KrExecContext &context, __KrString *text);

// The settings that are read and stored as they are, as rows of (operation
// stem, engine global), by the row's kind. The setters of the last rows
// of each list do something more after storing (see their definitions).
#define KR_INTERFACE_STORED_BOOLEANS(X)                \
  X(AllowInlineInput, KrAllowInlineInput)              \
  X(Filled, KrFilled)                                  \
  X(RoundEnds, KrRoundEnds)                            \
  X(SelectGroupedControls, KrSelectGroupedControls)    \
  X(BufferHiddenImages, KrBufferHiddenImages)          \
  X(SystemFileSelector, KrSystemFileSelector)          \
  X(SystemColorSelector, KrSystemColorSelector)        \
  X(SystemPrintSelector, KrSystemPrintSelector)        \
  X(LockMessages, KrLockMessages)                      \
  X(LockRecent, KrLockRecent)                          \
  X(NavigationArrows, KrNavigationArrows)              \
  X(PointerFocus, KrPointerFocus)                      \
  X(EmacsKeyBindings, KrEmacsKeyBindings)              \
  X(RaiseMenus, KrRaiseMenus)                          \
  X(ActivatePalettes, KrActivatePalettes)              \
  X(HidePalettes, KrHidePalettes)                      \
  X(RaisePalettes, KrRaisePalettes)                    \
  X(HideBackdrop, KrHideBackdrop)                      \
  X(DontUseNS, KrDontUseNS)                            \
  X(ScreenSharedMemory, KrScreenSharedMemory)          \
  X(RelayerGroupedControls, KrRelayerGroupedControls)  \
  X(Centered, KrCentered)                              \
  X(Grid, KrGrid)

// 16-bit settings stored within [low, high]: values below low become low,
// values above high become high.
#define KR_INTERFACE_STORED_UINT16S(X)                  \
  X(DragDelta, KrDragDelta, 0, 65535)                   \
  X(LineSize, KrLineSize, 0, 65535)                     \
  X(RoundRadius, KrRoundRadius, 0, 65535)               \
  X(IdleRate, KrIdleRate, 1, 65535)                     \
  X(BlinkRate, KrBlinkRate, 1, 65535)                   \
  X(RepeatRate, KrRepeatRate, 1, 65535)                 \
  X(RepeatDelay, KrRepeatDelay, 0, 65535)               \
  X(TypingRate, KrTypingRate, 0, 65535)                 \
  X(SyncRate, KrMoveInterval, 1, 65535)                 \
  X(EffectRate, KrEffectRate, 0, 65535)                 \
  X(DoubleClickDelta, KrDoubleClickDelta, 0, 65535)     \
  X(DoubleClickInterval, KrDoubleClickInterval, 0, 65535) \
  X(TooltipDelay, KrTooltipDelay, 0, 65535)             \
  X(ExtendKey, KrExtendKey, 0, 65535)                   \
  X(JpegQuality, KrJpegQuality, 0, 100)                 \
  X(GridSize, KrGridSize, 1, 65535)                     \
  X(Slices, KrSlices, 2, 65535)                         \
  X(MoveSpeed, KrMoveSpeed, 0, 65535)                   \
  X(DragSpeed, KrDragSpeed, 0, 65535)

#define KR_INTERFACE_DECLARE_BOOLEAN(stem, global)             \
  void KrInterfaceGet##stem(KrExecContext &context, bool &r_value); \
  void KrInterfaceSet##stem(KrExecContext &context, bool value);
#define KR_INTERFACE_DECLARE_UINT16(stem, global, low, high)      \
  void KrInterfaceGet##stem(KrExecContext &context, uint32_t &r_value); \
  void KrInterfaceSet##stem(KrExecContext &context, uint32_t value);
KR_INTERFACE_STORED_BOOLEANS(KR_INTERFACE_DECLARE_BOOLEAN)
KR_INTERFACE_STORED_UINT16S(KR_INTERFACE_DECLARE_UINT16)
// The stored settings whose setters do more than store.
KR_INTERFACE_DECLARE_BOOLEAN(UnderlineLinks, KrUnderlineLinks)
KR_INTERFACE_DECLARE_BOOLEAN(ShowInvisibles, KrShowInvisibles)
KR_INTERFACE_DECLARE_BOOLEAN(ProportionalThumbs, KrProportionalThumbs)
KR_INTERFACE_DECLARE_BOOLEAN(RaiseWindows, KrRaiseWindows)
KR_INTERFACE_DECLARE_BOOLEAN(LockCursor, KrLockCursor)
KR_INTERFACE_DECLARE_BOOLEAN(LockErrorDialogs, KrLockErrorDialogs)
KR_INTERFACE_DECLARE_BOOLEAN(LockMenus, KrLockMenus)
KR_INTERFACE_DECLARE_UINT16(PolySides, KrPolySides, 3, 65535)
KR_INTERFACE_DECLARE_UINT16(StartAngle, KrStartAngle, 0, 359)
KR_INTERFACE_DECLARE_UINT16(ArcAngle, KrArcAngle, 0, 360)
KR_INTERFACE_DECLARE_UINT16(IdleTicks, KrIdleRate, 1, 65535)
#undef KR_INTERFACE_DECLARE_BOOLEAN
#undef KR_INTERFACE_DECLARE_UINT16

void KrInterfaceGetStackFileType(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetStackFileType(KrExecContext &context, __KrString *value);
void KrInterfaceGetScreenGamma(KrExecContext &context, double &r_value);
void KrInterfaceSetScreenGamma(KrExecContext &context, double value);
void KrInterfaceGetWindowBoundingRect(KrExecContext &context, KrRectangle &r_value);
void KrInterfaceSetWindowBoundingRect(KrExecContext &context, KrRectangle value);
// Enumerations: the member's value.
void KrInterfaceGetPaintCompression(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetPaintCompression(KrExecContext &context, uint32_t value);
void KrInterfaceGetSelectionMode(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetSelectionMode(KrExecContext &context, uint32_t value);
// The application and status icons and their menus.
void KrInterfaceGetIcon(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetIcon(KrExecContext &context, uint32_t value);
void KrInterfaceGetIconMenu(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetIconMenu(KrExecContext &context, __KrString *value);
void KrInterfaceGetStatusIcon(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetStatusIcon(KrExecContext &context, uint32_t value);
void KrInterfaceGetStatusIconMenu(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetStatusIconMenu(KrExecContext &context, __KrString *value);
void KrInterfaceGetStatusIconToolTip(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetStatusIconToolTip(KrExecContext &context, __KrString *value);

// Paint tools (interface-properties-paint.cpp). Patterns and shapes are
// image ids; the built-in ones are stored shifted (patterns by 136, shapes
// by 100) and read back as their own numbers.
void KrInterfaceGetFillBack(KrExecContext &context, __KrValue *&r_value);
void KrInterfaceSetFillBack(KrExecContext &context, __KrValue *value);
void KrInterfaceGetPenBack(KrExecContext &context, __KrValue *&r_value);
void KrInterfaceSetPenBack(KrExecContext &context, __KrValue *value);
void KrInterfaceGetBrushPattern(KrExecContext &context, uint32_t *&r_value);
void KrInterfaceSetBrushPattern(KrExecContext &context, const uint32_t *value);
void KrInterfaceGetPenPattern(KrExecContext &context, uint32_t *&r_value);
void KrInterfaceSetPenPattern(KrExecContext &context, const uint32_t *value);
// The dash lengths, each below 256 (error 233); all zeros are no dashes.
void KrInterfaceGetDashes(KrExecContext &context, KrPropertyList<int32_t> &r_values);
void KrInterfaceSetDashes(KrExecContext &context, const KrPropertyList<int32_t> &values);
void KrInterfaceGetBrush(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetBrush(KrExecContext &context, uint32_t value);
void KrInterfaceGetEraser(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetEraser(KrExecContext &context, uint32_t value);
void KrInterfaceGetSpray(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetSpray(KrExecContext &context, uint32_t value);
// "%s tool" of the current tool; setting chooses a tool by name.
void KrInterfaceGetTool(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetTool(KrExecContext &context, __KrString *value);

// Cursors (interface-properties-cursor.cpp): ids 0 to 28 are the screen's
// standard cursors, larger ids images.
void KrInterfaceGetCursor(KrExecContext &context, uint32_t *&r_value);
void KrInterfaceSetCursor(KrExecContext &context, const uint32_t *value);
void KrInterfaceGetDefaultCursor(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetDefaultCursor(KrExecContext &context, uint32_t value);

// The screen (interface-properties-screen.cpp).
void KrInterfaceGetScreenMouseLoc(KrExecContext &context, KrPoint &r_value);
void KrInterfaceSetScreenMouseLoc(KrExecContext &context, KrPoint value);
void KrInterfaceGetLockScreen(KrExecContext &context, bool &r_value);
void KrInterfaceSetLockScreen(KrExecContext &context, bool value);
void KrInterfaceGetLockMoves(KrExecContext &context, bool &r_value);
void KrInterfaceSetLockMoves(KrExecContext &context, bool value);
void KrInterfaceGetBeepLoudness(KrExecContext &context, int32_t &r_value);
void KrInterfaceSetBeepLoudness(KrExecContext &context, int32_t value);
void KrInterfaceGetBeepPitch(KrExecContext &context, int32_t &r_value);
void KrInterfaceSetBeepPitch(KrExecContext &context, int32_t value);
void KrInterfaceGetBeepDuration(KrExecContext &context, int32_t &r_value);
void KrInterfaceSetBeepDuration(KrExecContext &context, int32_t value);
void KrInterfaceGetBeepSound(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetBeepSound(KrExecContext &context, __KrString *value);
void KrInterfaceGetPixelScale(KrExecContext &context, double &r_value);
void KrInterfaceSetPixelScale(KrExecContext &context, double value);
void KrInterfaceGetUsePixelScaling(KrExecContext &context, bool &r_value);
void KrInterfaceSetUsePixelScaling(KrExecContext &context, bool value);
void KrInterfaceGetSystemPixelScale(KrExecContext &context, double &r_value);
void KrInterfaceGetScreenPixelScale(KrExecContext &context, double &r_value);
void KrInterfaceGetScreenPixelScales(KrExecContext &context, KrPropertyList<double> &r_scales);
// 0 light, 1 dark.
void KrInterfaceGetSystemAppearance(KrExecContext &context, uint32_t &r_value);
// The first display's working area (working) or whole area; the area of
// the displays the screen counts as effective when effective is set. No
// display is an empty value (a zero rectangle).
void KrInterfaceEvalScreenRect(KrExecContext &context, bool working, bool effective, KrRectangle &r_rectangle);
// One "left,top,right,bottom" line per display.
void KrInterfaceEvalScreenRects(KrExecContext &context, bool working, bool effective, __KrString *&r_rectangles);

// The look and feel (interface-properties-look.cpp): 1 "Appearance
// Manager" while a native theme is loaded, 2 "Motif", 4 "Macintosh", 5
// "Windows 95".
void KrInterfaceGetLookAndFeel(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetLookAndFeel(KrExecContext &context, uint32_t value);

// The stacks and the engine's state (interface-properties-stack.cpp).
void KrInterfaceGetDialogData(KrExecContext &context, __KrValue *&r_value);
void KrInterfaceSetDialogData(KrExecContext &context, __KrValue *value);
void KrInterfaceGetEditBackground(KrExecContext &context, bool &r_value);
void KrInterfaceSetEditBackground(KrExecContext &context, bool value);
void KrInterfaceGetRecentCards(KrExecContext &context, __KrString *&r_value);
void KrInterfaceGetRecentNames(KrExecContext &context, __KrString *&r_value);
void KrInterfaceGetDefaultStack(KrExecContext &context, __KrString *&r_value);
void KrInterfaceSetDefaultStack(KrExecContext &context, __KrString *value);
void KrInterfaceGetDefaultMenubar(KrExecContext &context, __KrName *&r_value);
void KrInterfaceSetDefaultMenubar(KrExecContext &context, __KrName *value);
// 0 background, 1 foreground; "not supported" in the result where the
// platform cannot tell or change it.
void KrInterfaceGetProcessType(KrExecContext &context, uint32_t &r_value);
void KrInterfaceSetProcessType(KrExecContext &context, uint32_t value);
