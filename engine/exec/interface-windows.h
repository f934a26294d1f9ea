// The interface operations that show stacks in windows: opening one as a
// top-level, modeless, palette or modal window, as a sheet or drawer of
// another stack or as a menu, popping up a button's menu or a widget,
// closing stacks, and the lock and unlock commands. Each takes the running
// context first and reports failure by an execution error number, by the
// context's status, or by a text put into the result while it is empty.
#pragma once

#include <cstdint>

#include "engine/render/visual-effects.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

class KrButton;
class KrExecContext;
class KrStack;
class KrStatement;
class KrWidget;


// What popping up widgets and button menus, and navigating inside widgets,
// ask of the controls and widget modules that provide them, installed by
// those at start-up.
struct KrPopupHooks {
  // Shows a widget of the kind at the screen point with the properties and
  // runs the event loop until it closes; its value, or false when it could
  // not be shown (an extension error may be pending then).
  KrHook<bool(__KrName *kind, KrPoint at, __KrArray *properties, __KrValue *&r_value)> popup_widget;
  // Sends the message ("OnGoBack", "OnGoForward") to the widget's module
  // instance with no parameters.
  KrHook<void(KrWidget *widget, const char *message)> post_widget_message;
  // The button's menu mode becomes popup and its menu stack is found or
  // built from its text; false when it has none.
  KrHook<bool(KrButton *button, KrStack *&r_menu)> find_popup_menu;
  // Shows the menu the button found, at the mouse position.
  KrHook<void(KrButton *button, KrStack *menu)> open_menu;
};
KR_HOOK_TABLE_MEMBERS(KrPopupHooks, "popup_widget", "post_widget_message", "find_popup_menu", "open_menu");
extern KrPopupHooks KrThePopupHooks;
// The answers while no widget module or button menu is built: a popup
// widget is not shown (it answers "Cancel"), a button has no menu to pop
// up, and widget navigation does nothing.
KrPopupHooks KrInterfaceNoPopups();

// The stack a stack opens over: the default stack when it is open and
// visible, else the top stack when it is visible, else the stack itself.
KrStack *KrInterfaceGetDefaultParentStack(KrStack *stack);

// Shows the stack in the window mode at the rectangle (in screen
// coordinates), attached to the parent for sheets and drawers, with the
// menu or drawer position and alignment; the busy cursor, the debugger's
// tracing and, for modes above topLevel locked, the screen lock and the
// default stack are dealt with around it. A failed open sets the context's
// status to failure.
void KrInterfaceOpenStackInMode(KrExecContext &context, KrStack *stack, KrStack *parent, KrRectangle place,
                                uint32_t position, uint32_t alignment, uint32_t mode);

// topLevel, modeless, palette or modal over the default parent stack; the
// by-name forms look the stack up from the running object's stack first
// ("can't find stack" into the result when there is none).
void KrInterfaceExecOpenStack(KrExecContext &context, KrStack *stack, uint32_t mode);
void KrInterfaceExecOpenStackByName(KrExecContext &context, __KrName *name, uint32_t mode);

// A sheet or drawer of the named parent (null for none), or of the default
// stack with this-stack; error 582 when a named parent is not found or not
// open. Drawers take a side (5 right, 6 left, 7 top, 8 bottom, 0 the
// default) and an alignment.
void KrInterfaceExecSheetStack(KrExecContext &context, KrStack *stack, __KrName *parent, bool this_stack);
void KrInterfaceExecSheetStackByName(KrExecContext &context, __KrName *name, __KrName *parent, bool this_stack);
void KrInterfaceExecDrawerStack(KrExecContext &context, KrStack *stack, __KrName *parent, bool this_stack,
                                uint32_t side, uint32_t alignment);
void KrInterfaceExecDrawerStackByName(KrExecContext &context, __KrName *name, __KrName *parent, bool this_stack,
                                      uint32_t side, uint32_t alignment);

// The stack as the pulldown, popup or option menu (mode 7, 8 or 9) of the
// control under the mouse (error 894 without one, 582 when the stack is
// that control's own), at the point (null for none) for a popup.
void KrInterfaceExecPopupStack(KrExecContext &context, KrStack *stack, const KrPoint *at, uint32_t mode);
void KrInterfaceExecPopupStackByName(KrExecContext &context, __KrName *name, const KrPoint *at, uint32_t mode);
// The button's menu as a popup at the point (null: the mouse position);
// error 583 without a mouse stack.
void KrInterfaceExecPopupButton(KrExecContext &context, KrButton *button, const KrPoint *at);
// A widget of the kind popped up at the point of the mouse control's stack
// (null: the mouse position); its value goes into it, or the result
// becomes "Cancel" and it is emptied. Error 583 without the mouse control
// or mouse stack the place is taken from.
void KrInterfaceExecPopupWidget(KrExecContext &context, __KrName *kind, const KrPoint *at, __KrArray *properties);

// Closing lets a stack that asked to be destroyed go once none of its
// family's windows is open.
void KrInterfaceExecCloseStack(KrExecContext &context, KrStack *stack);
void KrInterfaceExecCloseDefaultStack(KrExecContext &context);

// The lock and unlock forms of the cursor, menus, moves, recent cards and
// screen. Locking the screen for an effect keeps the area (null: the
// default stack's card) and its picture for the effects; the unlock that
// takes the last lock plays the queued effects over it first. Unlocking
// with an effect runs the effect statement (which queues the effect) first,
// error 613 when it fails.
void KrInterfaceExecLockCursor(KrExecContext &context);
void KrInterfaceExecUnlockCursor(KrExecContext &context);
void KrInterfaceExecLockMenus(KrExecContext &context);
void KrInterfaceExecUnlockMenus(KrExecContext &context);
void KrInterfaceExecLockMoves(KrExecContext &context);
void KrInterfaceExecUnlockMoves(KrExecContext &context);
void KrInterfaceExecLockRecent(KrExecContext &context);
void KrInterfaceExecUnlockRecent(KrExecContext &context);
void KrInterfaceExecLockScreen(KrExecContext &context);
void KrInterfaceExecLockScreenForEffect(KrExecContext &context, const KrRectangle *area);
void KrInterfaceExecUnlockScreen(KrExecContext &context);
void KrInterfaceExecUnlockScreenWithEffect(KrExecContext &context, KrStatement *effect);
