// The stored form of pixels an image takes as its own.
#pragma once

struct KrImageBitmap;
struct KrCompressedBitmap;

// The pixels (not premultiplied) in the engine's paint compression: with
// rle (6) and no pixel of partial alpha, run-length data; with gif (4) GIF
// bytes, dithered when asked; with jpeg (5) JPEG bytes; otherwise PNG bytes.
// The file bytes are the record's data, its code their format's. False,
// with nothing made, when a writer or memory fails.
[[nodiscard]] bool KrImageBitmapCompress(const KrImageBitmap *bitmap, bool dither, KrCompressedBitmap *&r_compressed);
