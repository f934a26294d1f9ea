// The player's drawing, served to the object model through the player's and
// its popups' drawing hooks: the offscreen frame, the controller bar, the
// border, and the volume and rate popups.
#pragma once

// Installs the entries of KrThePlayerDrawingHooks and
// KrThePlayerPopupDrawingHooks, and takes them out again.
void KrRenderInstallPlayerDrawing();
void KrRenderRemovePlayerDrawing();
