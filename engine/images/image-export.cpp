// The export of a bitmap: the palette reduction it asks for, the writer of
// its format, and the mask beside it.
#include "engine/images/image-export.h"

#include "engine/images/image-writers.h"

// Sends a bitmap to the writer of its export format, through a palette image when a reduction is
// asked for. KrImageBitmapExport picks the route and calls one of two dispatchers, one for full
// pixels and one for palette indexes. The indexed one expands its image and falls back on the
// other for formats it has no palette writer for. Each temporary image is freed by the function
// that made it, whether or not the writing succeeded. The raw test accepts codes 17 to 21 and 26,
// so 27 (BMP) is not raw.
bool KrExportFormatIsRaw(uint32_t format) {
  return (format >= kKrImageExportRaw && format <= kKrImageExportRawBGRA) || format == kKrImageExportRawIndexed;
}

bool KrImageBitmapExportByFormat(const KrImageBitmap *bitmap, uint32_t format, bool dither,
                                 const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count) {
  switch (format) {
    case kKrImageExportGIF:
      return KrImageBitmapExportGIF(bitmap, dither, stream, r_byte_count);
    case kKrImageExportJPEG:
      return KrImageBitmapExportJPEG(bitmap, metadata_or_null, stream, r_byte_count);
    case kKrImageExportPNG:
      return KrImageBitmapExportPNG(bitmap, metadata_or_null, stream, r_byte_count);
    case kKrImageExportRawARGB:
    case kKrImageExportRawABGR:
    case kKrImageExportRawRGBA:
    case kKrImageExportRawBGRA:
      return KrImageBitmapExportRaw(bitmap, format, stream, r_byte_count);
    case kKrImageExportRawIndexed:
      return KrImageBitmapExportRawIndexed(bitmap, stream, r_byte_count);
    case kKrImageExportBMP:
      return KrImageBitmapExportBMP(bitmap, stream, r_byte_count);
    // No code is refused: one without a case above is written as PPM.
    default:
      return KrImageBitmapExportPPM(bitmap, stream, r_byte_count);
  }
}

bool KrImageIndexedExportByFormat(const KrImageIndexed *indexed, uint32_t format,
                                  const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count) {
  switch (format) {
    case kKrImageExportGIF:
      return KrImageIndexedExportGIF(indexed, stream, r_byte_count);
    case kKrImageExportPNG:
      return KrImageIndexedExportPNG(indexed, metadata_or_null, stream, r_byte_count);
    case kKrImageExportRawIndexed:
      return KrImageIndexedExportRaw(indexed, stream, r_byte_count);
    default: {
      KrImageBitmap *bitmap;
      if (!KrImageIndexedToBitmap(indexed, bitmap)) return false;
      // Dithering is off because the pixels are already palette colours. GIF has its own case
      // above, so this call cannot lead to a second reduction.
      const bool written = KrImageBitmapExportByFormat(bitmap, format, false, metadata_or_null, stream, r_byte_count);
      KrImageFreeBitmap(bitmap);
      return written;
    }
  }
}

bool KrImageBitmapExport(const KrImageBitmap *bitmap, uint32_t format, const KrImagePaletteSettings *palette_or_null,
                         bool dither, const KrImageMetadata *metadata_or_null, KrStream &stream,
                         KrStream *mask_stream_or_null) {
  if (bitmap == nullptr) return false;
  uint32_t byte_count;
  bool written;
  // A record of kind none takes the same path as a null one.
  if (palette_or_null != nullptr && palette_or_null->kind != kKrImagePaletteSettingsNone) {
    KrImageIndexed *indexed;
    // Only GIF and PNG ask for a transparent entry in the reduction; for code 5 (JPEG) the flag is
    // false.
    const bool transparency = format == kKrImageExportGIF || format == kKrImageExportPNG;
    if (!KrImageBitmapToIndexed(bitmap, *palette_or_null, dither, transparency, indexed)) return false;
    written = KrImageIndexedExportByFormat(indexed, format, metadata_or_null, stream, byte_count);
    KrImageFreeIndexed(indexed);
  } else {
    written = KrImageBitmapExportByFormat(bitmap, format, dither, metadata_or_null, stream, byte_count);
  }
  // The mask comes from the bitmap as given, not from the reduced image, and only once the image
  // is written. A failure here gives false although the image is already in its stream.
  return written && (mask_stream_or_null == nullptr || KrImageBitmapExportPBM(bitmap, *mask_stream_or_null, byte_count));
}
