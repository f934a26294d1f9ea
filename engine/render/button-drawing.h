// The button's drawing, served to the object model through its button
// drawing hooks: the face, border, shadow, label, icon, marks, menu
// indicators and tabs of every style, hand-drawn or by the native theme.
#pragma once

// Installs the entries of KrTheButtonDrawingHooks, and takes them out again.
void KrRenderInstallButtonDrawing();
void KrRenderRemoveButtonDrawing();
