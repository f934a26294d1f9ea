// Image bitmaps as the system's objects: clipboard blocks and metafiles, the
// packed bitmap of a drag image, and the mask a shaped window takes from its
// image. The byte layouts are bitmap-conversions.h's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/geometry.h"
#include "engine/win32/bitmap-conversions.h"

#include <windows.h>

class KrImage;
class KrWin32Screen;

// Clipboard forms of a bitmap of straight alpha. The DIB blocks are fixed
// global blocks; the METAFILEPICT block is movable and shareable and holds
// its metafile. False or null, with nothing left over, on failure.
[[nodiscard]] bool KrBitmapToDIB24(const KrImageBitmap *bitmap, HGLOBAL &r_block);
[[nodiscard]] bool KrBitmapToDIBV5(const KrImageBitmap *bitmap, HGLOBAL &r_block);
[[nodiscard]] bool KrBitmapToMetafilePict(const KrImageBitmap *bitmap, HGLOBAL &r_block);
[[nodiscard]] bool KrBitmapToEnhMetafile(const KrImageBitmap *bitmap, HENHMETAFILE &r_metafile);

// The image's current frame, premultiplied, as the packed bitmap the
// running system's drag-image helper takes; false, no data, when the frame
// cannot be had.
[[nodiscard]] bool KrImageToDragBitmap(KrImage &image, std::vector<uint8_t> &r_data);

// A window mask owns its system region.
struct KrWin32WindowMaskFree {
  void operator()(KrWindowMask *mask) const;
};
using KrWin32WindowMaskHolder = std::unique_ptr<KrWindowMask, KrWin32WindowMaskFree>;
// The mask of the image's current frame at the size: alpha bytes when it
// has translucent pixels, a region of its pixels that are not transparent
// when it only has transparent ones; null when it is opaque or a step fails.
KrWin32WindowMaskHolder KrWin32CreateWindowMask(KrWin32Screen &screen, KrImage &image, KrPoint size);
// The same for a bitmap in hand, whose flags are trusted.
KrWin32WindowMaskHolder KrWin32WindowMaskFromBitmap(KrWin32Screen &screen, const KrImageBitmap *bitmap);
