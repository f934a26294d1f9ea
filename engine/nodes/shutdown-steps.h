// The engine's shutdown steps that the object model and the domains answer
// for: closing the stacks, the selection and undo list, the kept groups,
// the script fonts, the security library and the visual effect queue.
#pragma once

void KrNodesInstallShutdownSteps();
