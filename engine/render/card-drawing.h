// The drawing of cards, served to the object model through its card drawing
// hooks: the background, the controls in layer order, the card border and
// the selection handles.
#pragma once

// Installs the entries of KrTheCardDrawingHooks, and takes them out again.
void KrRenderInstallCardDrawing();
void KrRenderRemoveCardDrawing();
