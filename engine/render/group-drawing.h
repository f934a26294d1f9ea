// The group's drawing, served to the object model through its group drawing
// hooks: the background, the children clipped to the content, the own
// scrollbars, and the border with the name on its top edge.
#pragma once

// Installs the entries of KrTheGroupDrawingHooks, and takes them out again.
void KrRenderInstallGroupDrawing();
void KrRenderRemoveGroupDrawing();
