// The interface settings that are one engine global each: read as stored,
// and stored within their bounds; some setters then tell the screen, the
// redraw or the cursor that the setting changed.
#include "engine/exec/interface-properties.h"

#include "engine/objects/object-classes.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "engine/script/exec-context.h"

namespace {

// The low bound is tested first, so low wins if the two bounds ever cross. With 1 and 65535, 0
// gives 1, 70000 gives 65535, and 500 passes through.
uint32_t Bounded(uint32_t value, uint32_t low, uint32_t high) {
  return value < low ? low : value > high ? high : value;
}

// Replaces a string global that owns one reference. Null is stored as the empty string, and the
// caller keeps its own reference to value.
void StoreString(__KrString *&x_global, __KrString *value) {
  // Retaining before the release matters when value is the string the global already holds:
  // releasing first could drop its last reference and leave a dead pointer to store.
  __KrString *stored = KrValueRetain(value != nullptr ? value : kKrEmptyString);
  KrValueRelease(x_global);
  x_global = stored;
}

// A string global reads empty before the engine has set it.
__KrString *TextOf(__KrString *global) { return global != nullptr ? global : kKrEmptyString; }

// The caller receives a reference of its own and must release it. Whatever r_value held before is
// overwritten, not released.
void GetString(__KrString *global, __KrString *&r_value) { r_value = KrValueRetain(TextOf(global)); }

}  // namespace

// Any nonzero global reads as true, while the setter writes only 1 or 0.
#define KR_INTERFACE_DEFINE_BOOLEAN(stem, global)                                     \
  void KrInterfaceGet##stem(KrExecContext &, bool &r_value) { r_value = global != 0; } \
  void KrInterfaceSet##stem(KrExecContext &, bool value) { global = value ? 1 : 0; }
// The bounds apply to the full 32-bit value before it is stored, so 70000 becomes 65535 instead of
// wrapping to 4464 in a 16-bit global. A row can be tighter: JpegQuality turns 150 into 100.
#define KR_INTERFACE_DEFINE_UINT16(stem, global, low, high)                        \
  void KrInterfaceGet##stem(KrExecContext &, uint32_t &r_value) { r_value = global; } \
  void KrInterfaceSet##stem(KrExecContext &, uint32_t value) { global = Bounded(value, low, high); }
// The header declares its functions from these same two lists, so a row added there gains both its
// declaration and its definition here.
KR_INTERFACE_STORED_BOOLEANS(KR_INTERFACE_DEFINE_BOOLEAN)
KR_INTERFACE_STORED_UINT16S(KR_INTERFACE_DEFINE_UINT16)
#undef KR_INTERFACE_DEFINE_BOOLEAN
#undef KR_INTERFACE_DEFINE_UINT16

void KrInterfaceGetUnderlineLinks(KrExecContext &, bool &r_value) { r_value = KrUnderlineLinks != 0; }
void KrInterfaceSetUnderlineLinks(KrExecContext &, bool value) {
  KrUnderlineLinks = value ? 1 : 0;
  // The redraw comes after the store, so that stacks are drawn with the new value.
  KrRedrawAllStacks();
}

void KrInterfaceGetShowInvisibles(KrExecContext &, bool &r_value) { r_value = KrShowInvisibles != 0; }
void KrInterfaceSetShowInvisibles(KrExecContext &, bool value) {
  KrShowInvisibles = value ? 1 : 0;
  KrRedrawAllStacks();
}

// A theme the engine draws as the platform's own keeps its thumbs.
void KrInterfaceGetProportionalThumbs(KrExecContext &, bool &r_value) { r_value = KrProportionalThumbs != 0; }
void KrInterfaceSetProportionalThumbs(KrExecContext &, bool value) {
  // Under this theme the call changes nothing and raises no error: the old value stays readable
  // and no redraw happens. With no theme loaded the setting is stored as usual.
  if (KrCurrentTheme != nullptr && KrCurrentTheme->getThemeId() == 7) return;
  KrProportionalThumbs = value ? 1 : 0;
  KrRedrawAllStacks();
}

void KrInterfaceGetRaiseWindows(KrExecContext &, bool &r_value) { r_value = KrRaiseWindows != 0; }
void KrInterfaceSetRaiseWindows(KrExecContext &, bool value) {
  KrRaiseWindows = value ? 1 : 0;
  // The call carries no value, so the global has to be stored before it.
  KrTheScreen->enactRaiseWindows();
}

// Unlocking shows the cursor the tool calls for again.
void KrInterfaceGetLockCursor(KrExecContext &, bool &r_value) { r_value = KrLockCursor != 0; }
void KrInterfaceSetLockCursor(KrExecContext &context, bool value) {
  KrLockCursor = value ? 1 : 0;
  // Locking ends here with just the flag stored. Unlocking needs an object in the context to find
  // a stack; without one the flag is still cleared, but no cursor is reset.
  if (value || context.getObject() == nullptr) return;
  KrStack *stack = context.getObject()->getStack();
  if (stack != nullptr) stack->resetCursor(true);
}

// The object that set it is remembered, so that its own errors can still
// be reported to it.
void KrInterfaceGetLockErrorDialogs(KrExecContext &, bool &r_value) { r_value = KrLockErrorDialogs != 0; }
void KrInterfaceSetLockErrorDialogs(KrExecContext &context, bool value) {
  KrLockErrorDialogs = value ? 1 : 0;
  // Runs for false as well as true, so unlocking also replaces the remembered object with the
  // current one.
  KrErrorDialogsLocker.set(context.getObject());
}

void KrInterfaceGetLockMenus(KrExecContext &, bool &r_value) { r_value = KrLockMenus != 0; }
void KrInterfaceSetLockMenus(KrExecContext &, bool value) {
  KrLockMenus = value ? 1 : 0;
  // Locking and unlocking both refresh the menu bar, after the flag has changed.
  KrTheInterfaceServices->updateMenubar();
}

// A polygon has at least three sides, and no more points than the screen
// can draw.
void KrInterfaceGetPolySides(KrExecContext &, uint32_t &r_value) { r_value = KrPolySides; }
void KrInterfaceSetPolySides(KrExecContext &, uint32_t value) {
  if (value > KrTheScreen->getMaxPoints()) value = KrTheScreen->getMaxPoints();
  // The floor of three is applied after the screen's limit and so has the last word: a limit of 2
  // would still store 3.
  KrPolySides = Bounded(value, 3, 65535);
}

void KrInterfaceGetStartAngle(KrExecContext &, uint32_t &r_value) { r_value = KrStartAngle; }
// Angles wrap instead of being clamped: 360 is stored as 0 and 725 as 5.
void KrInterfaceSetStartAngle(KrExecContext &, uint32_t value) { KrStartAngle = value % 360; }
void KrInterfaceGetArcAngle(KrExecContext &, uint32_t &r_value) { r_value = KrArcAngle; }
// The modulus is 361 so that a full circle of 360 survives; 361 becomes 0.
void KrInterfaceSetArcAngle(KrExecContext &, uint32_t value) { KrArcAngle = value % 361; }

// The idle rate in ticks, rounded down either way.
void KrInterfaceGetIdleTicks(KrExecContext &, uint32_t &r_value) { r_value = KrIdleRate * 60 / 1000; }
// 6 ticks are stored as 100 and read back as 6, but 1 tick is stored as 16 and reads back as 0.
// Zero is raised to a stored 1.
void KrInterfaceSetIdleTicks(KrExecContext &, uint32_t value) { KrIdleRate = Bounded(value * 1000 / 60, 1, 65535); }

void KrInterfaceGetStackFileType(KrExecContext &, __KrString *&r_value) { GetString(KrStackFileType, r_value); }
void KrInterfaceSetStackFileType(KrExecContext &, __KrString *value) { StoreString(KrStackFileType, value); }

void KrInterfaceGetScreenGamma(KrExecContext &, double &r_value) { r_value = KrScreenGamma; }
void KrInterfaceSetScreenGamma(KrExecContext &, double value) { KrScreenGamma = value; }

void KrInterfaceGetWindowBoundingRect(KrExecContext &, KrRectangle &r_value) { r_value = KrWindowBoundingRect; }
void KrInterfaceSetWindowBoundingRect(KrExecContext &, KrRectangle value) { KrWindowBoundingRect = value; }

void KrInterfaceGetPaintCompression(KrExecContext &, uint32_t &r_value) { r_value = KrPaintCompression; }
void KrInterfaceSetPaintCompression(KrExecContext &, uint32_t value) { KrPaintCompression = value; }

// Surround (0) or intersect (1).
void KrInterfaceGetSelectionMode(KrExecContext &, uint32_t &r_value) { r_value = KrSelectionMode; }
// Any nonzero value is stored as 1, so 5 reads back as 1.
void KrInterfaceSetSelectionMode(KrExecContext &, uint32_t value) { KrSelectionMode = value != 0 ? 1 : 0; }

void KrInterfaceGetIcon(KrExecContext &, uint32_t &r_value) { r_value = KrApplicationIcon; }
void KrInterfaceSetIcon(KrExecContext &, uint32_t value) {
  KrApplicationIcon = value;
  KrTheScreen->setApplicationIcon(value);
}

void KrInterfaceGetIconMenu(KrExecContext &, __KrString *&r_value) { GetString(KrIconMenu, r_value); }
void KrInterfaceSetIconMenu(KrExecContext &, __KrString *value) {
  // An unset global compares as empty, so setting empty text at first does nothing. Null skips the
  // comparison: it stores the empty string and tells the screen each time.
  if (value != nullptr && KrStringIsEqualTo(TextOf(KrIconMenu), value, kKrStringOptionCompareExact)) return;
  StoreString(KrIconMenu, value);
  KrTheScreen->setIconMenu(KrIconMenu);
}

namespace {

// Each part of the status icon goes to the screen with the other two.
void ConfigureStatusIcon() {
  // Reads the globals, so a setter must store its part before calling this. A menu or tooltip not
  // yet set goes out as empty text.
  KrTheScreen->configureStatusIcon(KrStatusIcon, TextOf(KrStatusIconMenu), TextOf(KrStatusIconTooltip));
}

}  // namespace

void KrInterfaceGetStatusIcon(KrExecContext &, uint32_t &r_value) { r_value = KrStatusIcon; }
void KrInterfaceSetStatusIcon(KrExecContext &, uint32_t value) {
  // An unchanged icon is not sent again; the menu and tooltip setters below have no such test and
  // reconfigure on every call.
  if (value == KrStatusIcon) return;
  KrStatusIcon = value;
  ConfigureStatusIcon();
}

void KrInterfaceGetStatusIconMenu(KrExecContext &, __KrString *&r_value) { GetString(KrStatusIconMenu, r_value); }
void KrInterfaceSetStatusIconMenu(KrExecContext &, __KrString *value) {
  StoreString(KrStatusIconMenu, value);
  ConfigureStatusIcon();
}

void KrInterfaceGetStatusIconToolTip(KrExecContext &, __KrString *&r_value) { GetString(KrStatusIconTooltip, r_value); }
void KrInterfaceSetStatusIconToolTip(KrExecContext &, __KrString *value) {
  StoreString(KrStatusIconTooltip, value);
  ConfigureStatusIcon();
}
