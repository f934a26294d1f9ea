// Installing the node factories into the script core's hooks.
#include "engine/nodes/nodes.h"

#include "engine/exec/dates.h"
#include "engine/exec/debugging.h"
#include "engine/exec/drag-board.h"
#include "engine/exec/files.h"
#include "engine/exec/files-processes.h"
#include "engine/exec/fonts.h"
#include "engine/exec/hypercard-import.h"
#include "engine/exec/interface-editing.h"
#include "engine/exec/interface-object-refs.h"
#include "engine/exec/interface-object-text.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/interface-visual-effects.h"
#include "engine/exec/multimedia.h"
#include "engine/exec/net-urls.h"
#include "engine/exec/pasteboard.h"
#include "engine/exec/printing.h"
#include "engine/exec/regex.h"
#include "engine/nodes/factory-private.h"
#include "engine/nodes/global-properties.h"
#include "engine/nodes/shutdown-steps.h"
#include "engine/nodes/text-operator-nodes.h"
#include "engine/objects/image-rep.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"
#include "engine/script/sort.h"

namespace {

void ReleaseDomainState() {
  KrRegexCacheClear();
  // Closing writes out what the open files still hold.
  KrOpenFilesCloseAll();
  // The children go on running; only their pipes close.
  KrOpenProcessesCloseAll();
  KrTextUnloadAllFonts();
  KrNetworkReleaseProxyScript();
  KrPasteboardRelease();
  KrInterfaceDropVisualEffects();
  KrMultimediaRelease();
}

}  // namespace

void KrNodesInstall() {
  // A call of a handler by name is the script core's own node.
  KrTheStatementFactory = {KrStatementCreate, [](__KrName *) -> KrStatement * { return nullptr; },
                           KrFunctionCreate, KrOperatorCreate};
  // The dateTime sort reads every date form of the dates domain.
  KrTheSortDateConverter = KrDatesSortKey;
  KrGlobalPropertiesInstall();
  // The forms of "is" that test through the domains.
  KrTextOperatorsInstall();
  // Object references in chunks resolve through the object model.
  KrInterfaceObjectRefsInstall();
  // Chunks reach the objects they name through the interface domain.
  KrInterfaceInstallChunkObjectHooks();
  // Puts into chunks of buttons, images, clips and fields change their text.
  KrInterfaceInstallObjectPut();
  // New groups are copies of the group template.
  KrInterfaceInstallGrouping();
  // Card changes play the effects that visual commands queued.
  KrInterfaceInstallVisualEffects();
  // Colours convert from text as the screen reads them: three channels, a
  // palette index, "#" and hexadecimal digits, or a colour name.
  KrTheExecColorParser = KrScreen::parseColor;
  // The debugger's hooks name handlers and behaviours and read object
  // references through the object model.
  KrDebuggingInstall();
  // The selection copies to and pastes from the engine's own clipboard.
  KrPasteboardInstall();
  // Drags carry their data on the drag board.
  KrDragBoardInstall();
  // Files that are no stack of the engine's own may be HyperCard stacks.
  KrHyperCardImportInstall();
  // answer printer and answer page setup show the printer's own dialogs.
  KrPrintingInstall();
  // Compiled patterns and the proxy script go and open files close at
  // shutdown and when the globals are reset.
  KrTheDomainCachesRelease = ReleaseDomainState;
  // Shutdown closes the stacks and lets go of what the domains hold.
  KrNodesInstallShutdownSteps();
  // Fill patterns of images reach the images' pixels.
  KrImageRepInstallHooks();
}
