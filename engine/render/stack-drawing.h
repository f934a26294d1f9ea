// The drawing of stacks, served to the object model through its stack
// hooks: the context settings a stack is drawn with.
#pragma once

// Installs the context entry of KrTheStackHooks, and takes it out again.
void KrRenderInstallStackDrawing();
void KrRenderRemoveStackDrawing();
