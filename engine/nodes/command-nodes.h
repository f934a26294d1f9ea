// The window modes of stacks, which go and the window-mode commands share;
// it brings in the general, interface, filter and visual effect commands'
// headers for the statement factory.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"
#include "engine/nodes/general-commands.h"
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/filter-node.h"
#include "engine/nodes/visual-effect-node.h"

// Window modes of stacks, as go accepts them after "as" and the window-mode
// commands fix them.
enum KrWindowMode : uint16_t {
  kKrWindowModeClosed = 0,
  kKrWindowModeTopLevel = 1,
  kKrWindowModeTopLevelLocked = 2,
  kKrWindowModeModeless = 3,
  kKrWindowModePalette = 4,
  kKrWindowModeModal = 5,
  kKrWindowModeSheet = 6,
  kKrWindowModePulldown = 7,
  kKrWindowModePopup = 8,
  kKrWindowModeOption = 9,
  kKrWindowModeDrawer = 13,
  // None given: the stack's own mode.
  kKrWindowModeOwn = 16,
};
