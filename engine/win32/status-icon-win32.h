// The status icon in the notification area: its image, tool tip and popup
// menu as scripts configure them, and the clicks and menu picks the icon
// reports to the default stack's current card.
#pragma once

#include <windows.h>

#include <cstdint>

struct __KrName;
struct __KrString;

// The message the shell sends the hidden window for the status icon, the
// mouse message in lParam.
inline constexpr UINT kKrStatusIconMessage = WM_USER + 1;

// Sends the message with the integer to the default stack's current card
// (the stack itself when it has none); nothing without a default stack.
void KrWin32SendToDefaultCard(__KrName *message, int32_t value);

// An icon of the image with the id in the open stacks at the system's icon
// size; false when no image has the id or it shows nothing.
bool KrWin32IconFromImageId(uint32_t id, HICON &r_icon);

// A popup menu of the menu text: one item a line, its leading tabs its
// depth (an item's deeper followers are its submenu), the text after a
// vertical bar its tag, "-" a separator, a label opening with "(" (and not
// "((") disabled. Item ids are the 1-based line numbers; each item's data
// is its tag (its label without one), freed with the menu. Null for an
// empty text or when memory runs out.
HMENU KrWin32StatusIconMenuCreate(const char16_t *text, uint32_t length);
// Destroys the menu with its submenus and their tags; null is allowed.
void KrWin32StatusIconMenuDestroy(HMENU menu);
// The screen lets go of its icon's menu: destroyed now, or, while it shows,
// once its loop has ended.
void KrWin32StatusIconMenuRelease(HMENU menu);
// The tags from the top-level item down to the item with the id, joined by
// vertical bars; false when the menu has no such item.
bool KrWin32MenuItemPath(HMENU menu, UINT id, __KrString *&r_path);
