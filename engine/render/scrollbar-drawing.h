// The scrollbar's drawing, served to the object model through its scrollbar
// drawing hooks: track, arrows, thumb, value, ticks, progress blocks and
// border in every look, or the native theme's part.
#pragma once

// Installs the entries of KrTheScrollbarDrawingHooks, and takes them out
// again.
void KrRenderInstallScrollbarDrawing();
void KrRenderRemoveScrollbarDrawing();
