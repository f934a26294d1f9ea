// What a stack serving as a menu asks of the layers above it: the buttons'
// and fields' menu attributes, the native theme's menu look and the
// rendering layer's fills. Each entry is installed at start-up by the layer
// that provides it.
#pragma once

#include <cstdint>

#include "engine/objects/object-handle.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/wiring.h"

class KrButton;
class KrControl;
class KrDrawingContext;
class KrField;
class KrGroup;
class KrStack;
struct __KrString;

struct KrStackMenuHooks {
  // The button's label (borrowed; null or empty for none).
  KrHook<__KrString *(KrButton *button)> button_label;
  // The menu-name flag: menu reports name the button by its name.
  KrHook<bool(KrButton *button)> button_reports_name;
  // The accelerator key (0 for none) and its modifiers (KrModifierState
  // bits).
  KrHook<void(KrButton *button, uint32_t &r_key, uint16_t &r_modifiers)> button_accelerator;
  // The field's selected text (a new reference) and the number of its
  // selected line, from 1; false when nothing is selected.
  KrHook<bool(KrField *field, __KrString *&r_text, uint16_t &r_line)> field_selection;
  // The native theme's colour for menus as 0xRRGGBB: 0 text, 1 hilite,
  // 2 background, 3 border; false when it has none.
  KrHook<bool(uint32_t which, uint32_t &r_pixel)> theme_menu_color;
  // The theme draws the scroll strip at the top (up) or bottom of a menu
  // itself; false when it cannot.
  KrHook<bool(KrStack *menu, KrDrawingContext *context, KrRectangle strip, bool up)> theme_draw_scroll_strip;
  // Fills in the context's foreground.
  KrHook<void(KrDrawingContext *context, KrRectangle rectangle)> fill_rect;
  KrHook<void(KrDrawingContext *context, const KrPoint *points, uint16_t count)> fill_polygon;
};
KR_HOOK_TABLE_MEMBERS(KrStackMenuHooks, "button_label", "button_reports_name", "button_accelerator",
                      "field_selection", "theme_menu_color", "theme_draw_scroll_strip", "fill_rect",
                      "fill_polygon");
extern KrStackMenuHooks KrTheStackMenuHooks;
// The answers while buttons carry no menu label, name flag or accelerator,
// fields give a menu no selection and no theme has a menu look: items show
// their names. Its fills draw nothing; the rendering layer installs its own
// over them.
KrStackMenuHooks KrObjectsStackMenuHooksNone();

// The defaultMenubar property's group, shown while a stack has no menu bar
// of its own; and the group the screen shows as the menu bar (none while
// the focused stack names none).
extern KrObjectHandleOf<KrGroup> KrDefaultMenubar;
extern KrObjectHandleOf<KrGroup> KrCurrentMenubar;
// Whether a menu reports the item by its name (a button with the menu-name
// flag); and the item's text (a new reference): its name when it reports
// by name and has one, else its label, and its name when it has no label.
bool KrStackMenuItemReportsName(KrControl *item);
__KrString *KrStackMenuItemText(KrControl *item, bool by_name);
// The menu bar group in force: the current one, else the default one.
KrGroup *KrStackGetMenubarInForce();
// A point of one stack in another's coordinates, through the screen: both
// windows' places and their vertical scroll (a null stack is the screen).
void KrStackMapPoint(KrStack *from, KrStack *to, int16_t &x_x, int16_t &x_y);
