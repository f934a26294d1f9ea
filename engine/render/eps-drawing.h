// The EPS control's drawing, served to the object model through its
// drawing hooks: the background and the placeholder cross.
#pragma once

// Installs the entries of KrTheEPSDrawingHooks, and takes them out again.
void KrRenderInstallEPSDrawing();
void KrRenderRemoveEPSDrawing();
