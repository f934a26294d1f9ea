// A cursor of an image's pixels: scaled down to the largest cursor the
// screen shows, the hot spot following, and its alpha made on or off where
// the screen shows no translucent cursors.
#include <algorithm>

#include "engine/images/image-bitmap.h"
#include "engine/images/image-indexed.h"
#include "engine/images/image-transform.h"
#include "engine/objects/image.h"
#include "engine/runtime/cursor.h"
#include "engine/runtime/display.h"

KrCursor *KrImage::createCursor() {
  KrImageBitmap *bitmap;
  if (!copyBitmap(bitmap)) return nullptr;
  // The image's hot spot counts from 1, the cursor's from 0.
  int32_t hot_x = int32_t(m_x_hot) - 1;
  int32_t hot_y = int32_t(m_y_hot) - 1;
  const uint32_t larger = std::max(bitmap->width, bitmap->height);
  if (KrCursorSize > 0 && larger > KrCursorSize) {
    const uint32_t width = std::max<uint32_t>(1, uint32_t(uint64_t(bitmap->width) * KrCursorSize / larger));
    const uint32_t height = std::max<uint32_t>(1, uint32_t(uint64_t(bitmap->height) * KrCursorSize / larger));
    KrImageBitmap *scaled;
    const bool done = KrImageBitmapScale(bitmap, width, height, 0, scaled);
    KrImageFreeBitmap(bitmap);
    if (!done) return nullptr;
    bitmap = scaled;
    hot_x = int32_t(int64_t(hot_x) * KrCursorSize / larger);
    hot_y = int32_t(int64_t(hot_y) * KrCursorSize / larger);
  }
  if (!(KrColorCursors && KrAlphaCursors) && bitmap->has_translucency && !KrImageBitmapDitherAlpha(bitmap)) {
    KrImageFreeBitmap(bitmap);
    return nullptr;
  }
  hot_x = std::clamp<int32_t>(hot_x, 0, int32_t(bitmap->width) - 1);
  hot_y = std::clamp<int32_t>(hot_y, 0, int32_t(bitmap->height) - 1);
  KrCursor *cursor = KrTheScreen->createCursor(bitmap, hot_x, hot_y);
  KrImageFreeBitmap(bitmap);
  return cursor;
}
