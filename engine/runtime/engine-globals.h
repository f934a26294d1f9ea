// The engine's global settings and state, each with its start-up default.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"

class KrScreen;

// A colour of the engine: three 16-bit channels.
struct KrColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Milliseconds between idle messages (the idlerate property).
extern uint32_t KrIdleRate;
// Milliseconds between steps of moving objects (the syncrate property).
extern uint32_t KrMoveInterval;
// Pixels per second of a move given no duration (the movespeed property).
extern uint32_t KrMoveSpeed;
// Seconds the main loop waits at most.
extern double KrMaxWait;
// The lockmessages property.
extern uint8_t KrLockMessages;
// How many waits are running, one inside the other.
extern uint32_t KrWaitDepth;
// Signals received and not yet sent to scripts: signal 1, then signal 2.
extern uint32_t KrSignalCounts[2];
// Bits of the redraw work the main loop still has to do.
extern uint32_t KrPendingUpdates;

// Colour properties the display publishes when it is made.
extern KrColor KrPenColor;
extern KrColor KrBrushColor;
extern KrColor KrSelectionHandleColor;
extern KrColor KrHiliteColor;
extern KrColor KrAccentColor;

// The engine's one display object. Each program installs the headless
// screen (KrHeadlessScreen) before the engine opens; the engine shows
// through its own display while it runs and gives the installed one back
// when it shuts down.
extern KrServicePointer<KrScreen> KrTheScreen;

class KrDispatch;
// The root dispatcher, through which the installer opens its project; none
// until the object model makes it.
extern KrDispatch *KrTheDispatcher;

struct __KrArray;
struct __KrName;
struct KrCStringView;
struct __KrString;
struct KrLocale;
class KrVariable;

// The settings and state whose defaults are plain values, as rows of (type,
// global, default): the definitions and KrEngineResetGlobals both walk it.
// Times are milliseconds unless a comment says otherwise.
#define KR_ENGINE_VALUE_GLOBALS(X)                                          \
  /* Command-line options. */                                               \
  X(uint8_t, KrNoPixmaps, 0)                                                \
  X(uint8_t, KrXftEnabled, 1)                                               \
  X(uint8_t, KrSharedMemoryOff, 0)                                          \
  X(uint8_t, KrSharedMemoryOn, 0)                                           \
  X(int32_t, KrVisualId, 0)                                                 \
  X(uint8_t, KrUseMemoryMappedFiles, 1)                                     \
  X(uint16_t, KrArgumentCount, 0)                                           \
  /* Global properties with other defaults than zero. */                    \
  X(uint32_t, KrBlinkRate, 600)                                             \
  X(uint32_t, KrEffectRate, 2000)                                           \
  X(uint32_t, KrTooltipDelay, 500)                                          \
  X(uint32_t, KrDoubleClickInterval, 250)                                   \
  X(uint16_t, KrDoubleClickDelta, 4)                                        \
  X(uint32_t, KrRepeatDelay, 250)                                           \
  X(uint32_t, KrRepeatRate, 50)                                             \
  X(uint32_t, KrTypingRate, 100)                                            \
  X(uint16_t, KrDragDelta, 4)                                               \
  X(uint32_t, KrQtIdleRate, 50)                                             \
  X(double, KrSocketTimeout, 10.0) /* seconds */                            \
  X(uint16_t, KrExtendKey, 5)                                               \
  X(double, KrScreenGamma, 2.2)                                             \
  X(uint16_t, KrUserLevel, 8)                                               \
  X(uint16_t, KrSelectionMode, 1)                                           \
  X(uint16_t, KrJpegQuality, 100)                                           \
  X(uint16_t, KrPaintCompression, 6) /* rle */                              \
  X(double, KrRecordRate, 22.05) /* kHz */                                  \
  X(uint16_t, KrRecordChannels, 1)                                          \
  X(uint16_t, KrRecordSampleSize, 8)                                        \
  X(uint16_t, KrStackFileVersion, 8100)                                     \
  X(uint16_t, KrLookAndFeel, 2) /* Motif */                                 \
  X(uint16_t, KrRoundRadius, 15)                                            \
  X(uint16_t, KrArcAngle, 360)                                              \
  X(uint16_t, KrTool, 1) /* browse */                                       \
  X(KrColor, KrLinkColor, (KrColor{0, 0, 0xEFBE}))                          \
  X(KrColor, KrLinkHiliteColor, (KrColor{0xFFFF, 0, 0}))                    \
  X(KrColor, KrLinkVisitedColor, (KrColor{0x5144, 0x1861, 0x8038}))         \
  /* Global properties that start true. */                                  \
  X(uint8_t, KrPointerFocus, 1)                                             \
  X(uint8_t, KrRaiseMenus, 1)                                               \
  X(uint8_t, KrRaisePalettes, 1)                                            \
  X(uint8_t, KrActivatePalettes, 1)                                         \
  X(uint8_t, KrDontUseQt, 1)                                                \
  X(uint8_t, KrDontUseQtEffects, 1)                                         \
  X(uint8_t, KrProportionalThumbs, 1)                                       \
  X(uint8_t, KrUnderlineLinks, 1)                                           \
  X(uint8_t, KrAllowInterrupts, 1)                                          \
  X(uint8_t, KrSystemFileSelector, 1)                                       \
  X(uint8_t, KrSystemColorSelector, 1)                                      \
  X(uint8_t, KrSystemPrintSelector, 1)                                      \
  X(uint8_t, KrTwelveHourTime, 1)                                           \
  X(uint8_t, KrBlindTyping, 1)                                              \
  X(uint8_t, KrPowerKeys, 1)                                                \
  X(uint8_t, KrNavigationArrows, 1)                                         \
  X(uint8_t, KrTextArrows, 1)                                               \
  X(uint8_t, KrUserModify, 1)                                               \
  X(uint8_t, KrAllowInlineInput, 1)                                         \
  X(uint32_t, KrImageCacheLimit, 268435456) /* bytes */                     \
  X(uint32_t, KrImageCacheUsage, 0) /* bytes the cached images take */      \
  /* Global properties that start at zero or false. */                      \
  X(uint8_t, KrEmacsKeyBindings, 0)                                         \
  X(uint8_t, KrHidePalettes, 0)                                             \
  X(uint8_t, KrDontUseNS, 0)                                                \
  X(uint8_t, KrRelayerGroupedControls, 0)                                   \
  X(uint8_t, KrSelectGroupedControls, 0)                                    \
  X(uint32_t, KrRecordFormat, 0)                                            \
  X(uint32_t, KrDragAction, 0)                                              \
  X(uint32_t, KrAllowableDragActions, 0)                                    \
  X(uint32_t, KrDragImageId, 0)                                             \
  X(uint16_t, KrScriptTextSize, 0)                                          \
  X(uint16_t, KrDragSpeed, 0)                                               \
  X(uint8_t, KrDragSimulation, 0)                                           \
  /* No selection or editor handles are drawn while set: from a script's */ \
  /* click or drag until its handler ends. */                               \
  X(uint8_t, KrHandlesSuppressed, 0)                                        \
  X(uint8_t, KrExplicitVariables, 0)                                        \
  X(uint8_t, KrPreserveVariables, 0)                                        \
  X(uint8_t, KrHideConsoleWindows, 0)                                       \
  X(uint8_t, KrBufferHiddenImages, 0)                                       \
  X(uint16_t, KrFtpProxyPort, 0)                                            \
  X(uint8_t, KrShowInvisibles, 0)                                           \
  X(uint8_t, KrShowGroups, 0) /* the borders of groups are drawn */         \
  X(uint8_t, KrRecording, 0)                                                \
  X(uint8_t, KrLockCursor, 0)                                               \
  X(uint8_t, KrLockErrorDialogs, 0)                                         \
  X(uint8_t, KrLockMenus, 0)                                                \
  X(uint8_t, KrLockRecent, 0)                                               \
  X(uint16_t, KrStartAngle, 0)                                              \
  X(uint8_t, KrLongWindowTitles, 0)                                         \
  /* Set when the platform could not have 1 ms timers. */                   \
  X(uint8_t, KrLowResolutionTimers, 0)                                      \
  X(uint8_t, KrHideBackdrop, 0)                                             \
  X(uint8_t, KrRaiseWindows, 0)                                             \
  X(uint8_t, KrScreenSharedMemory, 0)                                       \
  /* The application icon, and the status icon in the notification area. */ \
  X(uint32_t, KrApplicationIcon, 0)                                         \
  X(uint32_t, KrStatusIcon, 0)                                              \
  /* Pixel scaling, and the scale in force while it is on. */              \
  X(uint8_t, KrUsePixelScaling, 1)                                          \
  X(double, KrPixelScale, 1.0)                                              \
  /* Engine settings that are no property. */                               \
  X(uint16_t, KrDefaultSizeUnit, 8) /* a new control is 16 by 4 units */    \
  X(uint16_t, KrDefaultMargin, 4) /* a new control's text margins */        \
  X(uint16_t, KrFocusBorderWidth, 2)                                        \
  X(uint16_t, KrSelectionHandleSize, 8)                                     \
  X(uint16_t, KrScrollbarWidth, 20)                                         \
  X(uint16_t, KrMinStackWidth, 32)                                          \
  X(uint16_t, KrMinStackHeight, 32)                                         \
  X(uint32_t, KrTooltipDuration, 5000)                                      \
  X(uint16_t, KrTooltipFontSize, 12)                                        \
  X(uint16_t, KrOldTool, 1) /* restored after a help request */             \
  /* A long menu scrolls this often with the pointer outside it, and on */ \
  /* the strip at its edge. */                                              \
  X(uint32_t, KrMenuScrollOutsideRate, 20)                                  \
  X(uint32_t, KrMenuScrollEdgeRate, 50)                                     \
  /* Running a handler checks the recursion limit unless this is clear. */  \
  X(uint8_t, KrCheckRecursion, 1)                                           \
  /* Engine state. */                                                       \
  X(uint8_t, KrSwapByteOrder, 0) /* stack files are big-endian */           \
  X(uint8_t, KrAbortRequested, 0)                                           \
  X(uint16_t, KrIconifiedStackCount, 0)                                     \
  /* Text links under the pointer; the browse cursor shows a hand. */       \
  X(uint16_t, KrLinkHoverCount, 0)                                          \
  /* Menus open one inside the other, and where the pointer was (in its */  \
  /* stack) when the outermost opened. */                                   \
  X(uint16_t, KrMenuDepth, 0)                                               \
  X(int16_t, KrMenuClickX, 0)                                               \
  X(int16_t, KrMenuClickY, 0)                                               \
  /* Raised while a released menu reports the item chosen. */               \
  X(uint8_t, KrMenuPicking, 0)

// The string settings, as rows of (global, default text); each holds a string
// from KrEngineResetGlobals on.
#define KR_ENGINE_STRING_GLOBALS(X)            \
  X(KrEnginePath, "")                          \
  X(KrEngineFolder, "")                        \
  X(KrRecordCompression, "raw ")               \
  X(KrRecordInput, "dflt")                     \
  X(KrTooltipBackColor, "255,255,207")         \
  X(KrTooltipFontName, "Helvetica")            \
  X(KrLzwKey, "")                              \
  X(KrScriptTextFont, "")                      \
  X(KrFtpProxy, "")                            \
  X(KrHttpProxy, "")                           \
  X(KrHttpHeaders, "")                         \
  X(KrSoundChannel, "")                        \
  X(KrSslCertificates, "")                     \
  X(KrDefaultNetworkInterface, "")             \
  X(KrColorDialogColors, "")                   \
  X(KrPenColorName, "")                        \
  X(KrBrushColorName, "")                      \
  X(KrHiliteColorName, "")                     \
  X(KrAccentColorName, "")                     \
  X(KrLinkColorName, "")                       \
  X(KrLinkHiliteColorName, "")                 \
  X(KrLinkVisitedColorName, "")                \
  X(KrSelectionHandleColorName, "")            \
  X(KrIconMenu, "")                            \
  X(KrStatusIconMenu, "")                      \
  X(KrStatusIconTooltip, "")                   \
  /* The settings of serial ports opened */    \
  /* as drivers. */                             \
  X(KrSerialControlString, "baud=9600 parity=N data=8 stop=1") \
  /* filetype: the type of new files; */       \
  /* stackfiletype: that of stack files. */    \
  X(KrFileType, "ttxtTEXT")                    \
  X(KrStackFileType, "QivoRSTK")

// The paint settings, as rows of (type, global, start-up value, value after
// "reset paint"): the definitions, KrEngineResetGlobals and the reset paint
// command all walk it. The reset draws without the grid, with 8-pixel grid
// steps and one-pixel lines. Paint shapes are image ids, the built-in shape
// n being n + 100; a pattern of 136 is none. The pen and brush colours are
// the display's (KrScreen) until a reset makes them black and white again.
#define KR_ENGINE_PAINT_GLOBALS(X)        \
  X(uint32_t, KrBrush, 108, 108)          \
  X(uint32_t, KrSpray, 134, 134)          \
  X(uint32_t, KrEraser, 102, 102)         \
  X(uint8_t, KrCentered, 0, 0)            \
  X(uint16_t, KrLineSize, 0, 1)           \
  X(uint16_t, KrMultiSpace, 1, 1)         \
  X(uint16_t, KrPolySides, 4, 4)          \
  X(uint16_t, KrSlices, 16, 16)           \
  X(uint8_t, KrFilled, 0, 0)              \
  X(uint8_t, KrGrid, 1, 0)                \
  X(uint16_t, KrGridSize, 4, 8)           \
  X(uint8_t, KrMultiple, 0, 0)            \
  X(uint8_t, KrRoundEnds, 0, 0)           \
  X(uint16_t, KrMagnifyFactor, 8, 8)      \
  X(uint32_t, KrPenPattern, 136, 136)     \
  X(uint32_t, KrBrushPattern, 136, 136)

#define KR_DECLARE_ENGINE_VALUE_GLOBAL(type, global, value) extern type global;
KR_ENGINE_VALUE_GLOBALS(KR_DECLARE_ENGINE_VALUE_GLOBAL)
#undef KR_DECLARE_ENGINE_VALUE_GLOBAL
#define KR_DECLARE_ENGINE_PAINT_GLOBAL(type, global, start_up, reset) extern type global;
KR_ENGINE_PAINT_GLOBALS(KR_DECLARE_ENGINE_PAINT_GLOBAL)
#undef KR_DECLARE_ENGINE_PAINT_GLOBAL
#define KR_DECLARE_ENGINE_STRING_GLOBAL(global, text) extern __KrString *global;
KR_ENGINE_STRING_GLOBALS(KR_DECLARE_ENGINE_STRING_GLOBAL)
#undef KR_DECLARE_ENGINE_STRING_GLOBAL

// The texts of the booleans, "true" and "false".
extern KrCStringView KrTrueText;
extern KrCStringView KrFalseText;
// The locales of engine formatting ("en_US") and of the user's settings.
extern KrLocale *KrBasicLocale;
extern KrLocale *KrSystemLocale;
// The arguments that became "$n" globals, each retained.
extern __KrString **KrCommandLineArgs;
extern int16_t KrCommandLineArgCount;
// The display named with -display, as 8-bit text; null when none was.
extern char *KrDisplayName;
// What start-up wrote to standard error when it failed before any result
// variable could hold a reason (a bad option's message, the usage text);
// null when it wrote nothing.
extern __KrString *KrStartupFailureReason;
// The logmessage property: the name of the message that log sends.
extern __KrName *KrLogMessage;
// The result variables and the global variables "msg" and "each".
extern KrVariable *Krresult;
extern KrVariable *Krurlresult;
extern KrVariable *Krdialogdata;
extern KrVariable *KrMessageBoxVariable;
extern KrVariable *KrEachVariable;
// Environment variable name to value; the program path and arguments 1 to n.
extern __KrArray *KrEnvironment;
extern __KrString *KrCommandName;
extern __KrArray *KrCommandArguments;

// Raised around speculative parses and evaluations whose errors must not be
// recorded; the script core's error lists look at it.
extern uint32_t KrErrorLock;
// Holds KrErrorLock raised for as long as it lives.
class KrErrorLockHold {
 public:
  KrErrorLockHold() { KrErrorLock += 1; }
  ~KrErrorLockHold() { KrErrorLock -= 1; }
  KrErrorLockHold(const KrErrorLockHold &) = delete;
  KrErrorLockHold &operator=(const KrErrorLockHold &) = delete;
};
// Set when every running handler must stop.
extern uint8_t KrExitAllRequested;

// Message sending. While KrMessagesBlocked is set no message is delivered
// (quit sets it, and so does text outside script tags that could not be
// written); KrDispatchContext is the context of the innermost running
// dispatch, through which the extension handlers it reaches read their
// arguments and report their errors.
class KrExecContext;
extern uint8_t KrMessagesBlocked;
extern KrExecContext *KrDispatchContext;

// Lets go of what the domains keep between operations (the compiled
// regular expressions); run at shutdown and whenever the globals are reset.
// The domains install it with the syntax nodes.
extern KrHook<void()> KrTheDomainCachesRelease;

// Puts every global above to its default, releasing what the globals held.
// Answers false, with the error pending, when a default cannot be made.
bool KrEngineResetGlobals();
