// The tooltip window's drawing, served to the object model through its
// tooltip drawing hooks: the background, the border and the tip's lines.
#pragma once

// Installs the entries of KrTheTooltipDrawingHooks, and takes them out again.
void KrRenderInstallTooltipDrawing();
void KrRenderRemoveTooltipDrawing();
