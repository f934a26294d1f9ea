// Coverage masks handed over with their pixels, one bit or one byte a pixel.
#include "graphics/paint-private.h"

bool KrGMaskCreate(const KrGMask &mask, KrGMaskRecord *&r_mask) {
  KrGMaskRecord *record;
  if (!KrMemoryNew(record)) return false;
  record->pixels = mask.pixels;
  record->left = mask.x;
  record->top = mask.y;
  record->right = mask.x + mask.width;
  record->bottom = mask.y + mask.height;
  if (mask.format == 0 || mask.format == 1) {
    record->format = mask.format;
    record->row_bytes = mask.width;
  }
  r_mask = record;
  return true;
}

// The pixels pass to the mask with it: they come from KrMemoryAllocate.
void KrGMaskRelease(KrGMaskRecord *mask) {
  if (mask == nullptr) return;
  KrMemoryDeallocate(mask->pixels);
  KrMemoryDelete(mask);
}

KrGRectangle KrGMaskGetBounds(const KrGMaskRecord *mask) {
  if (mask == nullptr) return {0, 0, 0, 0};
  return {float(mask->left), float(mask->top), float(mask->right - mask->left), float(mask->bottom - mask->top)};
}
