// The list of what the engine's layers give those below them.
#include "engine/nodes/engine-wiring.h"

#include "engine/exec/interface-button-popups.h"
#include "engine/exec/interface-services.h"
#include "engine/exec/interface-windows.h"
#include "engine/exec/net-sockets.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/button-behaviour.h"
#include "engine/objects/button-menu-hooks.h"
#include "engine/objects/button.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/event-dispatch-target.h"
#include "engine/objects/field-compose.h"
#include "engine/objects/font.h"
#include "engine/objects/object.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/script-services.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/stack.h"
#include "engine/render/button-drawing.h"
#include "engine/render/eps-drawing.h"
#include "engine/render/field-drawing.h"
#include "engine/render/graphic-drawing.h"
#include "engine/render/group-drawing.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/render/image-drawing.h"
#include "engine/render/paint-drawing.h"
#include "engine/render/player-drawing.h"
#include "engine/render/layer-redraw.h"
#include "engine/render/object-drawing.h"
#include "engine/render/object-snapshot-drawing.h"
#include "engine/render/printer.h"
#include "engine/render/screen-lock.h"
#include "engine/render/scrollbar-drawing.h"
#include "engine/render/stack-drawing.h"
#include "engine/render/stack-menu-drawing.h"
#include "engine/render/stack-view-hooks.h"
#include "engine/render/tooltip-drawing.h"
#include "engine/render/visual-effects.h"
#include "engine/runtime/tooltip.h"
#include "engine/script/runtime-services.h"
#include "engine/script/statement-nodes.h"

void KrEngineInstallLayers() {
  KrScriptInstallRuntimeServices();
  // Handlers answer for their own it and variables. No debugger follows the
  // scripts until the engine opens its own (KrDebugInitialize).
  KrTheExecHandlerScope = KrScriptHandlersScope();
  KrTheExecDebugger = KrScriptNoExecDebugger();
  KrTheVariableDebugger = KrScriptNoVariableDebugger();
  KrObjectsInstallRuntimeServices();
  // The event queue hands its events to the objects.
  KrObjectsInstallEventDispatchTarget();
  KrObjectsInstallLibraryMappings();
  KrObjectsInstallDefaultStackFile();
  KrObjectsInstallScriptServices();
  KrInterfaceInstallServices();
  KrTheTooltip = KrTooltipNone();
  KrRenderInstallObjectDrawing();
  KrRenderInstallControlDrawing();
  // No tooltip window follows the controls (see KrTheTooltip above).
  KrTheControlHooks.set_tooltip = KrControlsNoTooltipUpdates;
  KrRenderInstallCardDrawing();
  KrRenderInstallImageDrawing();
  KrRenderInstallPaintControlDrawing();
  KrRenderInstallEPSDrawing();
  KrRenderInstallTooltipDrawing();
  KrRenderInstallButtonDrawing();
  KrTheImagePatternHooks = KrObjectsImagePatterns();
  KrRenderInstallStackDrawing();
  KrRenderInstallStackView();
  KrRenderInstallLayerRedraw();
  KrRenderInstallScreenLock();
  KrRenderInstallObjectSnapshots();
  KrRenderInstallPrinter();
  // Menus fill their scroll strips and take the theme's menu colours through
  // the rendering layer, and ask the buttons for their items' labels,
  // accelerators and submenus; no theme draws their scroll strips.
  KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
  KrRenderInstallStackMenuFills();
  KrObjectsInstallButtonMenus();
  KrNodesInstall();
  KrSocketsInstall();
  // No library of handlers is loaded: extension modules are not read yet.
  KrTheHandlerProviders = kKrNoHandlerProviders;
  // Buttons are clicked from the keyboard: Return, mnemonics, accelerators.
  KrTheStackListHooks.activate_button = KrButtonActivateFromKey;
  // Parts not built yet, each answering as the engine does without it: no
  // popup widgets (buttons pop up their own menus), no drawing in place on
  // a window for visual effects and no theme parts drawn.
  KrThePopupHooks = KrInterfaceNoPopups();
  KrInterfaceInstallButtonPopups();
  // Nor an image's selection edited by the editing keys, nor a menu bar.
  KrStacksInstallNoImageEditingOrMenubar();
  KrTheStackWindowUpdateHooks = KrRenderNoWindowUpdates();
  KrTheDrawingServices = KrRenderNoThemeDrawing();
  // Fonts without a platform: they key and share, and measure nothing.
  KrThePlatformFontTableHooks = KrObjectsPlainPlatformFonts();
  // No library module answers a message: none is built yet. Alt with a
  // menu button's mnemonic opens its menu.
  KrTheDispatchHooks.handle_module_message = KrDispatchNoModuleHandler;
  KrTheDispatchHooks.activate_mnemonic = KrButtonActivateMenuMnemonic;
  // Scrollbars: scrollbars, scales and progress bars draw through the
  // rendering layer.
  KrRenderInstallScrollbarDrawing();
  // Fields: their frame, text and own scrollbars; the input method's
  // composition in the active field.
  KrRenderInstallFieldDrawing();
  KrFieldsInstallCompositionHooks();
  // Groups: their background, children, own scrollbars and border.
  KrRenderInstallGroupDrawing();
  // Graphics: their shapes are drawn by the rendering layer.
  KrRenderInstallGraphicDrawing();
  // Players: the offscreen frame, the controller bar and its popups.
  KrRenderInstallPlayerDrawing();
}
