// The stack view's rendering, served to the object model through its stack
// hooks: drawing a stack into a graphics-library context and the stack's
// tile cache.
#pragma once

// Installs those entries of KrTheStackHooks; KrRenderRemoveStackDrawing
// takes them out with the others.
void KrRenderInstallStackView();
