// The stack view's rendering, served to the object model through its stack
// hooks: drawing a stack into a graphics-library context and the stack's
// tile cache.
#pragma once

// Installs those entries of KrTheStackHooks, and takes them out again.
void KrRenderInstallStackView();
void KrRenderRemoveStackView();
