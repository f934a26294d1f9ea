// Preparing images ahead of use: the first frame of an image, or of an
// image file, is decoded now so that showing it later finds it cached.
#pragma once

#include "foundation/value.h"

class KrExecContext;
class KrImage;

// Decodes the image's first frame, when it has pixels.
void KrMultimediaExecPrepareImage(KrExecContext &context, KrImage *image);
// Resolves the path against the current folder and decodes the first frame
// of the file's shared representation, which stays cached while the file's
// images are shown. A file that holds no image is left alone.
void KrMultimediaExecPrepareImageFile(KrExecContext &context, __KrString *path);
