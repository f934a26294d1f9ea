// Fills the engine's shutdown hooks from the layers below the nodes, which
// the runtime cannot reach itself.
#include "engine/nodes/shutdown-steps.h"

#include "engine/exec/fonts.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/interface-visual-effects.h"
#include "engine/exec/security-library.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-shutdown.h"

namespace {

// Stores six function pointers in the global KrTheEngineShutdownHooks; nothing is closed or
// cleared until a hook is called. The two local functions wrap calls on global objects, so that
// they fit plain function pointers.
void CloseOpenStacks() { KrOpenStacks.closeAll(); }

void ClearSelectionAndUndo() {
  KrTheSelection.clear(false);
  KrTheUndoList.clear();
}

}  // namespace

void KrNodesInstallShutdownSteps() {
  // This must stay a reference: assignments to a copy would be lost on return.
  KrEngineShutdownHooks &hooks = KrTheEngineShutdownHooks;
  hooks.unload_script_fonts = KrTextUnloadAllFonts;
  hooks.close_open_stacks = CloseOpenStacks;
  hooks.clear_selection_and_undo = ClearSelectionAndUndo;
  hooks.destroy_kept_objects = KrInterfaceDeleteSavedGroups;
  hooks.finalize_security = KrSecurityFinalize;
  hooks.drop_visual_effects = KrInterfaceDropVisualEffects;
}
