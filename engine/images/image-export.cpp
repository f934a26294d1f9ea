// The export of a bitmap: the palette reduction it asks for, the writer of
// its format, and the mask beside it.
#include "engine/images/image-export.h"

#include "engine/images/image-writers.h"

bool KrExportFormatIsRaw(uint32_t format) {
  return (format >= kKrImageExportRaw && format <= kKrImageExportRawBGRA) || format == kKrImageExportRawIndexed;
}

bool KrImageBitmapExportByFormat(const KrImageBitmap *bitmap, uint32_t format, bool dither,
                                 const KrImageMetadata *metadata_or_null, KrStream &stream, uint32_t &r_byte_count) {
  switch (format) {
    case kKrImageExportGIF:
    case kKrImageExportJPEG:
    case kKrImageExportPNG:
    case kKrImageExportRawIndexed:
    case kKrImageExportBMP:
      return false;
    case kKrImageExportRawARGB:
    case kKrImageExportRawABGR:
    case kKrImageExportRawRGBA:
    case kKrImageExportRawBGRA:
      return KrImageBitmapExportRaw(bitmap, format, stream, r_byte_count);
    default:
      return KrImageBitmapExportPPM(bitmap, stream, r_byte_count);
  }
}

bool KrImageBitmapExport(const KrImageBitmap *bitmap, uint32_t format, const KrImagePaletteSettings *palette_or_null,
                         bool dither, const KrImageMetadata *metadata_or_null, KrStream &stream,
                         KrStream *mask_stream_or_null) {
  if (bitmap == nullptr) return false;
  uint32_t byte_count;
  if (palette_or_null != nullptr && palette_or_null->kind != kKrImagePaletteSettingsNone) return false;
  if (!KrImageBitmapExportByFormat(bitmap, format, dither, metadata_or_null, stream, byte_count)) return false;
  return mask_stream_or_null == nullptr || KrImageBitmapExportPBM(bitmap, *mask_stream_or_null, byte_count);
}
