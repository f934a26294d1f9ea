// The image control's drawing, served to the object model through its image
// drawing hooks: the current frame at the control's size, turned, mirrored
// and resampled as the image asks, a placeholder for a file that could not
// be opened, and the border.
#pragma once

// Installs the entries of KrTheImageDrawingHooks, and takes them out again.
void KrRenderInstallImageDrawing();
void KrRenderRemoveImageDrawing();
