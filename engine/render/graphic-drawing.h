// The graphic's drawing, served to the object model through its graphic
// drawing hooks: fill, stroke, arrowheads, markers, the label and the border.
#pragma once

// Installs the entries of KrTheGraphicDrawingHooks, and takes them out again.
void KrRenderInstallGraphicDrawing();
void KrRenderRemoveGraphicDrawing();
