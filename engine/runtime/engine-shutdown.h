// What shutdown asks of the layers above the runtime: the object model's
// stacks, selection and kept objects, the domains' fonts, printer, security
// library and visual effects. Each layer installs its entries at start-up;
// an entry left null is skipped, as an engine without that layer needs.
#pragma once

struct KrEngineShutdownHooks {
  // The font files that scripts loaded are unloaded.
  void (*unload_script_fonts)();
  // Every open stack closes: the last point at which scripts run.
  void (*close_open_stacks)();
  // Nothing stays selected and the undo list is emptied.
  void (*clear_selection_and_undo)();
  // The objects taken off their stacks but kept alive (the groups that
  // ungroup kept) are destroyed, before the stacks they name go.
  void (*destroy_kept_objects)();
  // The printer goes; the security library is released once no socket can
  // use it.
  void (*release_printer)();
  void (*finalize_security)();
  // Visual effects still queued are dropped unplayed.
  void (*drop_visual_effects)();
};

extern KrEngineShutdownHooks KrTheEngineShutdownHooks;
