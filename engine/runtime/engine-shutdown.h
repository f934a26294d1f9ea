// What shutdown asks of the layers above the runtime: the object model's
// stacks, selection and kept objects, the domains' fonts, security library
// and visual effects. The syntax nodes install the table at start-up. (The
// printers go with the screen, through the printer hooks.)
#pragma once

#include "engine/runtime/wiring.h"

struct KrEngineShutdownHooks {
  // The font files that scripts loaded are unloaded.
  KrHook<void()> unload_script_fonts;
  // Every open stack closes: the last point at which scripts run.
  KrHook<void()> close_open_stacks;
  // Nothing stays selected and the undo list is emptied.
  KrHook<void()> clear_selection_and_undo;
  // The objects taken off their stacks but kept alive (the groups that
  // ungroup kept) are destroyed, before the stacks they name go.
  KrHook<void()> destroy_kept_objects;
  // The security library is released once no socket can use it.
  KrHook<void()> finalize_security;
  // Visual effects still queued are dropped unplayed.
  KrHook<void()> drop_visual_effects;
};
KR_HOOK_TABLE_MEMBERS(KrEngineShutdownHooks, "unload_script_fonts", "close_open_stacks", "clear_selection_and_undo",
                      "destroy_kept_objects", "finalize_security", "drop_visual_effects");

extern KrEngineShutdownHooks KrTheEngineShutdownHooks;
