// The crop, flip and rotate operations on images.
#include "engine/exec/interface-images.h"

#include "engine/objects/image.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"

namespace {

// Degrees reduced to 0 to 359.
uint32_t NormalizedAngle(int32_t degrees) {
  // The remainder takes the sign of the dividend, so negative angles are moved up by a full turn:
  // -90 gives 270, -450 gives -90 and then 270, while 720 and -360 give 0.
  const int32_t angle = degrees % 360;
  return uint32_t(angle < 0 ? angle + 360 : angle);
}

KrImage *EditedImage() {
  // The active image is held as a plain object, so its type is checked before the cast; null
  // covers both no object and another type.
  KrObject *object = KrActiveImage.get();
  return object != nullptr && object->getType() == kKrObjectTypeImage ? static_cast<KrImage *>(object) : nullptr;
}

}  // namespace

void KrInterfaceExecCropImage(KrExecContext &context, KrImage *image, KrRectangle rectangle) {
  if (image->showsFile()) {
    context.throwError(kKrExecErrorCropImage);
    return;
  }
  if (rectangle.width < 1) rectangle.width = 1;
  if (rectangle.height < 1) rectangle.height = 1;
  image->crop(rectangle);
}

void KrInterfaceExecFlipImage(KrExecContext &context, KrImage *image, bool horizontal) {
  if (image->hasFlipTransform()) {
    image->toggleMirror(horizontal);
    return;
  }
  // Made active so that the edited-image flip below works on it. The edit is finished only if that
  // raised no error, but the active image is cleared in both cases, and one that was active before
  // is not put back.
  KrActiveImage.set(image);
  KrInterfaceExecFlipEditedImage(context, horizontal);
  if (!context.hasError()) image->finishEditing();
  KrActiveImage.clear();
}

void KrInterfaceExecFlipEditedImage(KrExecContext &context, bool horizontal) {
  KrImage *image = EditedImage();
  if (image == nullptr) return;
  if (image->hasFlipTransform()) {
    context.throwError(kKrExecErrorFlipImage);
    return;
  }
  image->flip(horizontal);
}

void KrInterfaceExecRotateImage(KrExecContext &context, KrImage *image, int32_t degrees) {
  if (image->showsFile()) {
    context.throwError(kKrExecErrorRotateImage);
    return;
  }
  const uint32_t angle = NormalizedAngle(degrees);
  // Whole turns such as 360 reduce to 0 and leave the pixels alone.
  if (angle != 0) image->rotate(angle);
}

void KrInterfaceExecRotateEditedImage(KrExecContext &context, int32_t degrees) {
  const uint32_t angle = NormalizedAngle(degrees);
  KrImage *image = EditedImage();
  if (image != nullptr && angle != 0) image->rotate(angle);
}
