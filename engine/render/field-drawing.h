// The field's drawing, served to the object model through its field
// drawing hooks: frame, border, shadow, focus border, background, ruled
// lines, paragraphs, grid and the own scrollbars.
#pragma once

// Installs the entries of KrTheFieldDrawingHooks, and takes them out again.
void KrRenderInstallFieldDrawing();
void KrRenderRemoveFieldDrawing();
