// The pixel edits of images the crop, flip and rotate commands make: of an
// image named by the script, or of the image being edited with the paint
// tools.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

class KrExecContext;
class KrImage;

// The image's kept area of the rectangle (card coordinates) becomes the
// image, each side at least 1; 136 for an image that shows a file.
void KrInterfaceExecCropImage(KrExecContext &context, KrImage *image, KrRectangle rectangle);
// An image drawn mirrored has its mirror flag toggled; any other becomes
// the edited image, is flipped in its pixels and the edit finished.
// Mirrors left-right when horizontal, else top-bottom.
void KrInterfaceExecFlipImage(KrExecContext &context, KrImage *image, bool horizontal);
// Flips the image being edited, if any; 211 when it is drawn mirrored.
void KrInterfaceExecFlipEditedImage(KrExecContext &context, bool horizontal);
// Turns the image by the degrees (counter-clockwise) reduced to 0 to 359;
// 0 does nothing; 514 for an image that shows a file.
void KrInterfaceExecRotateImage(KrExecContext &context, KrImage *image, int32_t degrees);
// The same for the image being edited, if any.
void KrInterfaceExecRotateEditedImage(KrExecContext &context, int32_t degrees);
