// Writing bitmaps as image files: the export metadata, the palette an export
// reduces to, and the writer that picks the file format by its export code.
#pragma once

#include <cstdint>

#include "engine/images/image-bitmap.h"
#include "engine/runtime/engine-globals.h"

class KrStream;

// What an image file says beside its pixels: bit 0 of flags marks the
// density (dots per inch) as present.
struct KrImageMetadata {
  uint32_t flags;
  double density;
};
constexpr uint32_t kKrImageMetadataHasDensity = 1;

// The export format codes of the export and import commands' keywords.
enum KrImageExportFormat : uint32_t {
  kKrImageExportGIF = 4,
  kKrImageExportJPEG = 5,
  kKrImageExportPaint = 6,
  kKrImageExportPNG = 7,
  kKrImageExportRaw = 17,
  kKrImageExportRawARGB = 18,
  kKrImageExportRawABGR = 19,
  kKrImageExportRawRGBA = 20,
  kKrImageExportRawBGRA = 21,
  kKrImageExportRawIndexed = 26,
  kKrImageExportBMP = 27,
};

// The palette an export reduces its bitmap to: none (written unchanged), the
// 216-colour web palette, an optimal palette of color_count colours, or the
// first color_count of custom colours (owned by whoever made the record).
enum KrImagePaletteSettingsKind : uint32_t {
  kKrImagePaletteSettingsNone = 0,
  kKrImagePaletteSettingsWeb = 1,
  kKrImagePaletteSettingsOptimal = 2,
  kKrImagePaletteSettingsCustom = 3,
};
struct KrImagePaletteSettings {
  KrImagePaletteSettingsKind kind;
  const KrColor *colors;
  uint32_t color_count;
};

// True for the formats written without a file header (raw pixel rows).
bool KrExportFormatIsRaw(uint32_t format);

// Writes the bitmap in the format of the export code (4 GIF, 5 JPEG, 7 PNG,
// 18-21 raw pixel rows, 26 raw palette indexes, 27 BMP, any other code PPM),
// reduced to the palette first when one is given, and its mask as PBM to the
// mask stream when there is one. False when a writer fails; nothing is
// raised as a script error.
bool KrImageBitmapExport(const KrImageBitmap *bitmap, uint32_t format, const KrImagePaletteSettings *palette_or_null,
                         bool dither, const KrImageMetadata *metadata_or_null, KrStream &stream,
                         KrStream *mask_stream_or_null);
