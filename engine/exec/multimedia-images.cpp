// Preparing images ahead of use.
#include "engine/exec/multimedia-images.h"

#include "engine/objects/image.h"

void KrMultimediaExecPrepareImage(KrExecContext &context, KrImage *image) { image->prepareFirstFrame(); }

void KrMultimediaExecPrepareImageFile(KrExecContext &context, __KrString *path) {}
