// The platform forms of the clipboard payloads that Windows holds differently
// from the engine: file lists as a DROPFILES block, HTML with its offset
// header, bitmaps without a file header, and the 32-bit version-5 bitmap made
// from a decoded image. The readers take bytes from other programs, so each
// length they read is checked against the data before it is used.
#pragma once

#include <cstdint>

#include "foundation/foundation.h"

class KrSystemInterface;
struct KrImageBitmap;

// One engine path a line to a wide DROPFILES block; null for null text.
__KrData *KrClipboardEncodeFileList(__KrString *text);
// The paths of a DROPFILES block, each turned into an engine path by the
// system, joined with line feeds; null when the block is malformed.
__KrString *KrClipboardDecodeFileList(__KrData *data, KrSystemInterface &system);

// UTF-8 HTML wrapped in a document with the "HTML Format" header.
__KrData *KrClipboardEncodeHtml(__KrData *html);
// The document the header's StartHTML and EndHTML bound (clamped to the
// data), or empty data when the header lacks either.
__KrData *KrClipboardDecodeHtml(__KrData *data);

// A BMP file without its 14-byte file header (empty when it is shorter).
__KrData *KrClipboardEncodeBmp(__KrData *file);
// A device-independent bitmap with a file header in front; the pixel offset
// follows the bitmap's own header, masks and colour table. Null when the
// bitmap's header is shorter than it says or is not one Windows makes.
__KrData *KrClipboardDecodeBmp(__KrData *dib);

// A version-5 bitmap (BITMAPV5HEADER, 32 bits, bottom-up rows) of the
// bitmap's pixels; null when it does not fit in memory.
__KrData *KrClipboardMakeDibV5(const KrImageBitmap &bitmap);
