// Preparing images ahead of use.
#include "engine/exec/multimedia-images.h"

#include "engine/images/image-bitmap.h"
#include "engine/objects/image-rep.h"
#include "engine/objects/image.h"
#include "engine/runtime/path.h"
#include "foundation/value.h"

void KrMultimediaExecPrepareImage(KrExecContext &context, KrImage *image) { image->prepareFirstFrame(); }

// The file's representation is the one every image showing the file shares,
// so its frame stays decoded while any of them holds it.
void KrMultimediaExecPrepareImageFile(KrExecContext &context, __KrString *path) {
  KrAutoValue<__KrString> resolved;
  KrImageRep *rep;
  if (!KrPathResolve(path, resolved.out()) || !KrImageRepCreateWithPath(resolved.get(), rep)) return;
  KrImageBitmap *frame;
  if (rep->lockBitmapFrame(0, frame)) rep->unlockBitmapFrame(0, frame);
  rep->release();
}
