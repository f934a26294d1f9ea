// PNG through libpng: the decoder, and the writers of bitmaps (RGB or RGBA,
// or a palette when the colours allow) and of palette images. libpng leaves
// an error by a long jump to the entry point, which frees what it made and
// answers false; nothing with a destructor lives across those jumps.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>

#include "engine/images/image-color-transform.h"
#include "engine/images/image-indexed.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// The colour space the file names, first of: an embedded ICC profile, sRGB
// with its rendering intent, or chromaticities with a gamma; false when it
// names none. The profile's bytes stay libpng's.
bool DescribeColorSpace(png_structp png, png_infop info, KrColorTransformDescription &r_description) {
  png_charp name;
  int compression;
  png_bytep profile;
  png_uint_32 length;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0) {
    r_description.kind = kKrColorSpaceICC;
    r_description.icc = {profile, length};
    return true;
  }
  int intent;
  if (png_get_sRGB(png, info, &intent) != 0) {
    r_description.kind = kKrColorSpaceSRGB;
    r_description.srgb.intent = uint32_t(intent);
    return true;
  }
  auto &c = r_description.calibrated;
  // libpng derives chromaticities from the chunks above too, so only the
  // chunks themselves count here.
  if (png_get_valid(png, info, PNG_INFO_cHRM) != 0 && png_get_valid(png, info, PNG_INFO_gAMA) != 0 &&
      png_get_cHRM(png, info, &c.white_x, &c.white_y, &c.red_x, &c.red_y, &c.green_x, &c.green_y, &c.blue_x,
                   &c.blue_y) != 0 &&
      png_get_gAMA(png, info, &c.gamma) != 0) {
    r_description.kind = kKrColorSpaceCalibratedRGB;
    return true;
  }
  return false;
}

// Errors end at the entry point's jump; warnings are not shown.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep bytes, size_t count) {
  auto *stream = static_cast<KrStream *>(png_get_io_ptr(png));
  if (count > UINT32_MAX || KrStreamReadExact(bytes, uint32_t(count), stream) != kKrIOStatusSuccess)
    png_error(png, "pnglib read error");
}

struct Output {
  KrStream *stream;
  uint32_t count;
};

void PngWrite(png_structp png, png_bytep bytes, size_t count) {
  auto *output = static_cast<Output *>(png_get_io_ptr(png));
  if (count > UINT32_MAX || KrStreamWriteItems(bytes, 1, uint32_t(count), output->stream) != kKrIOStatusSuccess)
    png_error(png, "pnglib write error");
  output->count += uint32_t(count);
}

void PngFlush(png_structp) {}

// The library's memory, refused past the reader's limit: a chunk's length
// field alone would otherwise have it allocate up to 2 GiB before it reads
// a byte of the chunk.
png_voidp PngAllocate(png_structp png, png_alloc_size_t size) {
  const auto *limit = static_cast<const png_alloc_size_t *>(png_get_mem_ptr(png));
  return limit != nullptr && size > *limit ? nullptr : malloc(size);
}

void PngFree(png_structp, png_voidp block) { free(block); }

// Fully transparent pixels become 0. A transparency chunk can give a palette
// entry any alpha, so those pixels are scanned for the flags; an alpha
// channel leaves both flags set.
void ClearTransparentPixels(KrImageBitmap *bitmap, bool scan) {
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      if ((row[x] >> 24) == 0) row[x] = 0;
    }
  }
  if (scan) KrImageBitmapCheckTransparency(bitmap);
}

// Deflate expands a byte to at most 1032; a pixel takes at least one bit.
constexpr uint32_t kPngPixelsPerByte = 8 * 1032;
// The most any one chunk (a text, a colour profile) may take once inflated.
constexpr uint64_t kMaxChunkBytes = uint64_t(64) << 20;

class KrPNGImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatPNG; }

 protected:
  ~KrPNGImageLoader() override { png_destroy_read_struct(&m_png, &m_info, &m_end_info); }

  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    // No allocation may be larger than the input can hold, inflated at
    // deflate's greatest ratio, nor than the most a chunk may take.
    const uint64_t input = KrStreamGetLength(&getStream());
    m_allocation_limit = png_alloc_size_t(std::min<uint64_t>(input * kPngPixelsPerByte + 65536, kMaxChunkBytes));
    m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning, &m_allocation_limit,
                                     PngAllocate, PngFree);
    if (m_png == nullptr) return false;
    m_info = png_create_info_struct(m_png);
    m_end_info = png_create_info_struct(m_png);
    if (m_info == nullptr || m_end_info == nullptr) return false;
    if (setjmp(png_jmpbuf(m_png)) != 0) return false;
    png_set_read_fn(m_png, &getStream(), PngRead);
    png_set_chunk_malloc_max(m_png, m_allocation_limit);
    png_read_info(m_png, m_info);
    png_uint_32 width, height;
    png_get_IHDR(m_png, m_info, &width, &height, &m_bit_depth, &m_color_type, nullptr, nullptr, nullptr);
    png_uint_32 x_density, y_density;
    int unit;
    if (png_get_pHYs(m_png, m_info, &x_density, &y_density, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
      r_metadata.flags |= kKrImageMetadataHasDensity;
      r_metadata.density = std::floor(x_density * 0.0254 + 0.5);
    }
    r_width = width;
    r_height = height;
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height) || !fitsInput(width, height, kPngPixelsPerByte)) return false;
    const bool made =
        makeSingleFrame(width, height, r_frames, r_count, [&](KrImageBitmap *bitmap) { return readPixels(bitmap); });
    // Freed here on every path, libpng's error jump among them.
    if (m_transform != nullptr) m_transform_screen->freeColorTransform(m_transform);
    m_transform = nullptr;
    return made;
  }

 private:
  bool readPixels(KrImageBitmap *bitmap) {
    if (setjmp(png_jmpbuf(m_png)) != 0) return false;
    const int passes = png_set_interlace_handling(m_png);
    if (m_color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(m_png);
    if (m_color_type == PNG_COLOR_TYPE_GRAY || m_color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      // Grey below 8 bits is widened before it becomes RGB.
      if (m_bit_depth < 8) png_set_expand_gray_1_2_4_to_8(m_png);
      png_set_gray_to_rgb(m_png);
    }
    const bool has_trns = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
    const bool has_alpha = (m_color_type & PNG_COLOR_MASK_ALPHA) != 0;
    if (has_trns) {
      png_set_tRNS_to_alpha(m_png);
      bitmap->has_transparency = true;
    }
    if (has_alpha) {
      bitmap->has_transparency = true;
      bitmap->has_translucency = true;
    }
    if (!has_alpha && !has_trns) png_set_add_alpha(m_png, 0xFF, PNG_FILLER_AFTER);
    if (m_bit_depth == 16) png_set_strip_16(m_png);
    png_set_bgr(m_png);
    // A file that names its colour space is converted by the screen; any
    // other is only gamma corrected, from the gamma it gives or 0.45.
    KrColorTransformDescription description;
    m_transform_screen = KrTheScreen.get();
    if (m_transform_screen != nullptr && DescribeColorSpace(m_png, m_info, description))
      m_transform = m_transform_screen->createColorTransform(description);
    if (m_transform == nullptr) {
      double file_gamma;
      if (png_get_gAMA(m_png, m_info, &file_gamma) == 0) file_gamma = 0.45;
      png_set_gamma(m_png, KrScreenGamma, file_gamma);
    }
    png_read_update_info(m_png, m_info);
    for (int pass = 0; pass < passes; ++pass) {
      for (uint32_t y = 0; y < bitmap->height; ++y)
        png_read_row(m_png, reinterpret_cast<png_bytep>(KrImageBitmapRow(bitmap, y)), nullptr);
    }
    png_read_end(m_png, m_end_info);
    if (m_transform != nullptr) KrImageBitmapTransformColors(bitmap, m_transform);
    if (has_alpha || has_trns) ClearTransparentPixels(bitmap, has_trns);
    return true;
  }

  png_alloc_size_t m_allocation_limit = 0;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  png_infop m_end_info = nullptr;
  // The screen's transform while the pixels are read, and that screen.
  KrColorTransform *m_transform = nullptr;
  KrScreen *m_transform_screen = nullptr;
  int m_bit_depth = 0;
  int m_color_type = 0;
};

// The chunks both writers put before the pixels: gamma and the density.
void WriteCommonChunks(png_structp png, png_infop info, const KrImageMetadata *metadata) {
  png_set_gAMA(png, info, 1.0 / KrScreenGamma);
  if (metadata != nullptr && (metadata->flags & kKrImageMetadataHasDensity) != 0 && metadata->density > 0) {
    const png_uint_32 per_metre = png_uint_32(metadata->density / 0.0254);
    png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  }
}

// Runs write(png, info) between the creation and the destruction of the
// write structures, with the jump of libpng's errors caught.
template <typename Write>
bool WritePng(KrStream &stream, uint32_t &r_byte_count, Write write) {
  Output output{&stream, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &output, PngWrite, PngFlush);
  write(png, info);
  png_destroy_write_struct(&png, &info);
  r_byte_count = output.count;
  return true;
}

}  // namespace

bool KrImageLoaderCreatePNG(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrPNGImageLoader(stream);
  return r_loader != nullptr;
}

bool KrImageIndexedExportPNG(const KrImageIndexed *indexed, const KrImageMetadata *metadata_or_null,
                             KrStream &stream, uint32_t &r_byte_count) {
  png_color colors[256];
  png_byte alphas[256];
  for (uint32_t index = 0; index < indexed->color_count; ++index) {
    colors[index] = png_color{png_byte(indexed->palette[index].red >> 8), png_byte(indexed->palette[index].green >> 8),
                              png_byte(indexed->palette[index].blue >> 8)};
    alphas[index] = index == indexed->transparent_index ? 0 : 255;
  }
  return WritePng(stream, r_byte_count, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, indexed->width, indexed->height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    WriteCommonChunks(png, info, metadata_or_null);
    png_set_PLTE(png, info, colors, int(indexed->color_count));
    if (KrImageIndexedHasTransparency(indexed)) png_set_tRNS(png, info, alphas, int(indexed->color_count), nullptr);
    png_write_info(png, info);
    for (uint32_t y = 0; y < indexed->height; ++y) png_write_row(png, indexed->pixels + size_t(y) * indexed->stride);
    png_write_end(png, info);
  });
}

bool KrImageBitmapExportPNG(const KrImageBitmap *bitmap, const KrImageMetadata *metadata_or_null, KrStream &stream,
                            uint32_t &r_byte_count) {
  KrImageIndexed *indexed;
  if (KrImageBitmapToIndexedExact(bitmap, indexed)) {
    const bool written = KrImageIndexedExportPNG(indexed, metadata_or_null, stream, r_byte_count);
    KrImageFreeIndexed(indexed);
    return written;
  }
  const bool alpha = bitmap->has_transparency;
  return WritePng(stream, r_byte_count, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, bitmap->width, bitmap->height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    WriteCommonChunks(png, info, metadata_or_null);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_bgr(png);
    for (uint32_t y = 0; y < bitmap->height; ++y)
      png_write_row(png, reinterpret_cast<png_const_bytep>(KrImageBitmapRow(bitmap, y)));
    png_write_end(png, info);
  });
}
