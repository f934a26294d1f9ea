// JPEG through libjpeg: the decoder with CMYK handling, the density, the
// embedded colour profile and the EXIF orientation; the writer of RGB at the
// engine's quality setting; and the size of JPEG bytes held in memory.
// libjpeg leaves an error by a long jump to the entry point, which frees
// what it made and answers false; nothing with a destructor lives across
// those jumps.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "engine/images/image-jpeg.h"

#include "engine/images/image-color-transform.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-transform.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// Connects libjpeg to the engine's streams and bitmaps along three paths. The decoder reads the
// header first, choosing output colours and keeping the orientation and profile, then continues on
// the same libjpeg structure to fill a bitmap, correct its colours and turn it. The writer hands
// rows to libjpeg, whose output passes through a fixed buffer, flushed when full and once more at
// the end. The size query runs just the header step over bytes in memory. A jump target dies with
// the function that set it, so each later step that calls libjpeg sets its own.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// libjpeg requires that this handler does not return. info->err points at base, and the cast back
// to ErrorManager works only while base is the first member.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1); }
// libjpeg's default prints to stderr; here a failure shows only in the returned false.
void JpegOutputMessage(j_common_ptr) {}

constexpr uint32_t kBufferSize = 4096;

struct SourceManager {
  // Has to stay first: the callbacks receive info->src and cast it back to the whole structure to
  // reach the stream and buffer.
  jpeg_source_mgr base;
  KrStream *stream;
  JOCTET buffer[kBufferSize];
};

// An empty buffer sends libjpeg's first request for data through SourceFill.
void SourceInit(j_decompress_ptr info) { info->src->bytes_in_buffer = 0; }

boolean SourceFill(j_decompress_ptr info) {
  auto *source = reinterpret_cast<SourceManager *>(info->src);
  uint32_t got = 0;
  // The end of the stream counts as an error as well, so the lines below run only with at least
  // one byte in the buffer. Returning FALSE instead would tell libjpeg to suspend, which the calls
  // here do not handle.
  if (KrStreamReadSome(source->buffer, kBufferSize, source->stream, got) == kKrIOStatusError || got == 0)
    ERREXIT(info, JERR_FILE_READ);
  source->base.next_input_byte = source->buffer;
  source->base.bytes_in_buffer = got;
  return TRUE;
}

void SourceSkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto *source = reinterpret_cast<SourceManager *>(info->src);
  if (size_t(count) <= source->base.bytes_in_buffer) {
    source->base.next_input_byte += count;
    source->base.bytes_in_buffer -= size_t(count);
    return;
  }
  // Only the part beyond the buffer needs a seek, because the stream already stands after the
  // buffered bytes. Skipping 5000 with 1000 buffered seeks 4000 ahead, and the emptied buffer
  // makes the next read refill from there.
  const int64_t rest = count - int64_t(source->base.bytes_in_buffer);
  source->base.bytes_in_buffer = 0;
  if (KrStreamSeekBy(source->stream, rest) != kKrIOStatusSuccess) ERREXIT(info, JERR_FILE_READ);
}

// The stream is borrowed, so there is nothing to close. Bytes read ahead into the buffer are not
// given back, so the stream may stand past the end of the image.
void SourceTerm(j_decompress_ptr) {}

struct DestinationManager {
  jpeg_destination_mgr base;
  KrStream *stream;
  uint32_t count;
  JOCTET buffer[kBufferSize];
};

void DestinationInit(j_compress_ptr info) {
  auto *destination = reinterpret_cast<DestinationManager *>(info->dest);
  destination->base.next_output_byte = destination->buffer;
  destination->base.free_in_buffer = kBufferSize;
}

boolean DestinationEmpty(j_compress_ptr info) {
  auto *destination = reinterpret_cast<DestinationManager *>(info->dest);
  // libjpeg calls this when the buffer is full and expects all of it to be written, whatever
  // free_in_buffer holds at that moment.
  if (KrStreamWriteItems(destination->buffer, 1, kBufferSize, destination->stream) != kKrIOStatusSuccess)
    ERREXIT(info, JERR_FILE_WRITE);
  destination->count += kBufferSize;
  destination->base.next_output_byte = destination->buffer;
  destination->base.free_in_buffer = kBufferSize;
  return TRUE;
}

void DestinationTerm(j_compress_ptr info) {
  auto *destination = reinterpret_cast<DestinationManager *>(info->dest);
  // jpeg_finish_compress ends with this call, which writes the partly filled buffer: with 1000
  // bytes still free, 3096 are held. Without it the tail of the file would be lost.
  const uint32_t held = kBufferSize - uint32_t(destination->base.free_in_buffer);
  if (held == 0) return;
  if (KrStreamWriteItems(destination->buffer, 1, held, destination->stream) != kKrIOStatusSuccess)
    ERREXIT(info, JERR_FILE_WRITE);
  destination->count += held;
}

// The orientation of the first APP1 marker's EXIF directory, 0 when there
// is none or it cannot be read.
uint32_t ExifOrientation(jpeg_saved_marker_ptr markers) {
  jpeg_saved_marker_ptr marker = markers;
  while (marker != nullptr && marker->marker != JPEG_APP0 + 1) marker = marker->next;
  // Fourteen bytes are the 6 of the Exif name and the 8 of the TIFF header after it, so the byte
  // order, the number 42 and the directory offset can be read without further checks. Offsets from
  // here on count from the TIFF header.
  if (marker == nullptr || marker->data_length < 14 || std::memcmp(marker->data, "Exif\0\0", 6) != 0) return 0;
  const uint8_t *tiff = marker->data + 6;
  const uint32_t length = marker->data_length - 6;
  bool little;
  if (std::memcmp(tiff, "II", 2) == 0)
    little = true;
  else if (std::memcmp(tiff, "MM", 2) == 0)
    little = false;
  else
    return 0;
  auto u16 = [&](uint32_t at) {
    return little ? uint32_t(tiff[at]) | uint32_t(tiff[at + 1]) << 8 : uint32_t(tiff[at]) << 8 | tiff[at + 1];
  };
  auto u32 = [&](uint32_t at) { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
  if (u16(2) != 42) return 0;
  // Held in 64 bits so that adding to an offset near the top of the 32-bit range cannot wrap round
  // and pass the length checks.
  const uint64_t directory = u32(4);
  if (directory + 2 > length) return 0;
  const uint32_t count = u16(uint32_t(directory));
  // Checking the whole table once keeps each read in the loop within the marker. Two entries at
  // offset 8 need 8 + 2 + 24 = 34 bytes.
  if (count == 0 || directory + 2 + uint64_t(count) * 12 > length) return 0;
  for (uint32_t entry = 0; entry < count; ++entry) {
    const uint32_t at = uint32_t(directory) + 2 + entry * 12;
    // An entry is a tag, a type, a count and a value of 2, 2, 4 and 4 bytes. A 16-bit value sits
    // in the first two bytes of the value field in either byte order, so it is read at offset 8.
    if (u16(at) == 0x0112) return u16(at + 8);
  }
  return 0;
}

// The colour profile split over the APP2 markers, joined in the order of
// their sequence numbers; empty when any chunk is missing, repeated or
// numbered against the others, since half a profile describes no colours.
std::vector<uint8_t> IccProfile(jpeg_saved_marker_ptr markers) {
  static const uint8_t kName[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
  // Indexed directly by the one-byte sequence number, which starts at 1; slot 0 stays empty.
  jpeg_saved_marker_ptr chunks[256] = {};
  uint32_t count = 0;
  for (jpeg_saved_marker_ptr marker = markers; marker != nullptr; marker = marker->next) {
    // The name takes 12 bytes, then come the sequence number and the chunk count, so at least 14
    // bytes are needed. APP2 markers with other contents are passed over without spoiling the
    // profile.
    if (marker->marker != JPEG_APP0 + 2 || marker->data_length <= 13 ||
        std::memcmp(marker->data, kName, sizeof kName) != 0)
      continue;
    const uint32_t sequence = marker->data[12];
    const uint32_t chunk_count = marker->data[13];
    if (count != 0 && chunk_count != count) return {};
    count = chunk_count;
    // A chunk count of zero ends here too, since no sequence number from 1 up can fit it.
    if (sequence == 0 || sequence > count || chunks[sequence] != nullptr) return {};
    chunks[sequence] = marker;
  }
  std::vector<uint8_t> profile;
  for (uint32_t sequence = 1; sequence <= count; ++sequence) {
    if (chunks[sequence] == nullptr) return {};
    profile.insert(profile.end(), chunks[sequence]->data + 14, chunks[sequence]->data + chunks[sequence]->data_length);
  }
  return profile;
}

// Some progressive scans can describe a block with a single bit.
constexpr uint32_t kJpegPixelsPerByte = 1024;

// Works in two stages on one libjpeg structure: loadHeader leaves it just after the header, and
// loadFrames carries on from there. The base class calls them in that order and each at most once.
class KrJPEGImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatJPEG; }

 protected:
  ~KrJPEGImageLoader() override {
    // A decoder that was never asked for its header has no libjpeg structure to free.
    if (m_created) jpeg_destroy_decompress(&m_info);
  }

  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    // The error manager goes in before jpeg_create_decompress, which can already fail. That call
    // clears the rest of the structure, so the source is attached after it.
    m_info.err = jpeg_std_error(&m_error.base);
    m_error.base.error_exit = JpegErrorExit;
    m_error.base.output_message = JpegOutputMessage;
    if (setjmp(m_error.jump) != 0) return false;
    jpeg_create_decompress(&m_info);
    m_created = true;
    m_source.base = {nullptr, 0, SourceInit, SourceFill, SourceSkip, jpeg_resync_to_restart, SourceTerm};
    m_source.stream = &getStream();
    m_info.src = &m_source.base;
    // libjpeg drops application markers unless told beforehand to keep them, so both requests come
    // before jpeg_read_header. The limit of 0xFFFF keeps each marker whole.
    jpeg_save_markers(&m_info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&m_info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&m_info, TRUE);
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so four-ink images come out as
    // ink and readPixels converts them.
    if (m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK)
      m_info.out_color_space = JCS_CMYK;
    else
      m_info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&m_info);
    // Unit 0 gives only a pixel aspect ratio, which is no density. Unit 1 is dots per inch and
    // anything else is taken as dots per centimetre: 118 becomes floor(299.72 + 0.5) = 300.
    if (m_info.density_unit != 0) {
      r_metadata.flags |= kKrImageMetadataHasDensity;
      r_metadata.density = m_info.density_unit == 1 ? double(m_info.X_density)
                                                     : std::floor(m_info.X_density * 2.54 + 0.5);
    }
    m_orientation = ExifOrientation(m_info.marker_list);
    m_profile = IccProfile(m_info.marker_list);
    // Orientations 5 to 8 swap rows and columns, so the size reported is that of the upright
    // picture, while m_info keeps the stored one.
    const bool turned = m_orientation >= 5 && m_orientation <= 8;
    r_width = turned ? m_info.output_height : m_info.output_width;
    r_height = turned ? m_info.output_width : m_info.output_height;
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    // The stored size, not the turned one: rows arrive as stored, and the bitmap is turned after
    // it is filled.
    const uint32_t width = m_info.output_width;
    const uint32_t height = m_info.output_height;
    if (!fitsInput(width, height, kJpegPixelsPerByte)) return false;
    return makeSingleFrame(width, height, r_frames, r_count, [&](KrImageBitmap *bitmap) {
      JSAMPLE *row = nullptr;
      // The row is allocated and freed outside readPixels, so a jump inside that function cannot
      // leak it. Four bytes a pixel suffice for both CMYK and RGB.
      const bool read = KrMemoryNewArray(std::max(width, 1u) * 4, row) && readPixels(bitmap, row);
      KrMemoryDeleteArray(row);
      // A turn that cannot be made leaves the pixels as stored.
      if (read) KrImageBitmapApplyOrientation(m_orientation, bitmap);
      return read;
    });
  }

 private:
  bool readPixels(KrImageBitmap *bitmap, JSAMPLE *row) {
    // The target set in loadHeader ended when that function returned, so a new one is needed
    // before libjpeg runs again.
    if (setjmp(m_error.jump) != 0) return false;
    jpeg_start_decompress(&m_info);
    const bool cmyk = m_info.out_color_space == JCS_CMYK;
    // Files with an Adobe marker store their inks inverted: a stored 0xF0 becomes 0x0F, a light
    // ink. The exclusive or with 0 leaves other files unchanged.
    const uint32_t invert = m_info.saw_Adobe_marker != 0 ? 0xFF : 0;
    while (m_info.output_scanline < m_info.output_height) {
      JSAMPROW rows[1] = {row};
      // Taken before the read, because jpeg_read_scanlines advances output_scanline.
      const uint32_t y = m_info.output_scanline;
      jpeg_read_scanlines(&m_info, rows, 1);
      uint32_t *pixels = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        // Ink stays as ink until a profile or the plain formula turns it
        // into light: C, M, Y and K in the blue, green, red and alpha bytes.
        if (cmyk) {
          const JSAMPLE *ink = row + size_t(x) * 4;
          uint32_t pixel = 0;
          for (int byte = 0; byte < 4; ++byte) pixel |= (uint32_t(ink[byte]) ^ invert) << (8 * byte);
          pixels[x] = pixel;
        } else {
          pixels[x] = 0xFF000000 | uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
        }
      }
    }
    // Nothing here can jump: the transform is freed before libjpeg runs again.
    bool transformed = false;
    KrScreen *screen = KrTheScreen.get();
    if (!m_profile.empty() && screen != nullptr) {
      KrColorTransformDescription description;
      description.kind = kKrColorSpaceICC;
      description.icc.bytes = m_profile.data();
      description.icc.length = uint32_t(m_profile.size());
      KrColorTransform *transform = screen->createColorTransform(description);
      if (transform != nullptr) {
        transformed = KrImageBitmapTransformColors(bitmap, transform);
        screen->freeColorTransform(transform);
      }
    }
    // Runs when there is no profile, no screen or no working transform; otherwise the ink values
    // would be shown as colours. RGB pixels in those cases stay as decoded.
    if (cmyk && !transformed) InkToLight(bitmap);
    jpeg_finish_decompress(&m_info);
    return true;
  }

  // The plain conversion without a profile: each ink darkens its own
  // light, and black darkens all three.
  static void InkToLight(KrImageBitmap *bitmap) {
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      uint32_t *pixels = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) {
        const uint32_t ink = pixels[x];
        // The alpha byte holds K. With C = 51, M = 0 and K = 127, k is 128, so red is 204 * 128 /
        // 255 = 102 and green is 128.
        const uint32_t k = 255 - (ink >> 24);
        const uint32_t red = (255 - ((ink >> 0) & 0xFF)) * k / 255;
        const uint32_t green = (255 - ((ink >> 8) & 0xFF)) * k / 255;
        const uint32_t blue = (255 - ((ink >> 16) & 0xFF)) * k / 255;
        pixels[x] = 0xFF000000 | red << 16 | green << 8 | blue;
      }
    }
  }

  jpeg_decompress_struct m_info = {};
  ErrorManager m_error = {};
  SourceManager m_source = {};
  bool m_created = false;
  uint32_t m_orientation = 0;
  std::vector<uint8_t> m_profile;
};

// Swaps rows and columns into a new block, which replaces the old one only once it is complete. In
// a bitmap 3 wide and 2 high, the pixel at x = 2, y = 0 goes to index 2 * 2 + 0 = 4, the start of
// the third row.
bool Transpose(KrImageBitmap *bitmap) {
  void *block = nullptr;
  const size_t bytes = size_t(bitmap->width) * bitmap->height * 4;
  if (bytes != 0 && !KrMemoryAllocate(bytes, block)) return false;
  auto *turned = static_cast<uint32_t *>(block);
  for (uint32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t *row = KrImageBitmapRow(bitmap, y);
    for (uint32_t x = 0; x < bitmap->width; ++x) turned[size_t(x) * bitmap->height + y] = row[x];
  }
  KrMemoryDeallocate(bitmap->pixels);
  bitmap->pixels = turned;
  std::swap(bitmap->width, bitmap->height);
  bitmap->stride = bitmap->width * 4;
  return true;
}

}  // namespace

bool KrImageBitmapApplyOrientation(uint32_t orientation, KrImageBitmap *bitmap) {
  struct Steps {
    bool mirror, flip, transpose;
  };
  // Indexed by orientation - 1, with the flips done before the transpose. Orientation 6 flips top
  // to bottom and then transposes, which moves x, y to height - 1 - y, x: a quarter turn
  // clockwise.
  static const Steps kSteps[] = {{false, false, false}, {true, false, false}, {true, true, false},
                                 {false, true, false},  {false, false, true}, {false, true, true},
                                 {true, true, true},    {true, false, true}};
  if (orientation < 1 || orientation > 8) return true;
  const Steps &steps = kSteps[orientation - 1];
  KrImageBitmapFlipInPlace(bitmap, steps.mirror, steps.flip);
  return !steps.transpose || Transpose(bitmap);
}

bool KrImageLoaderCreateJPEG(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrJPEGImageLoader(stream);
  return r_loader != nullptr;
}

namespace {

bool WriteJpeg(jpeg_compress_struct &info, ErrorManager &error, DestinationManager &destination,
               const KrImageBitmap *bitmap, const KrImageMetadata *metadata, JSAMPLE *row) {
  // Replaces the caller's jump target, so a failure in here comes back as a plain false and the
  // caller still frees everything.
  if (setjmp(error.jump) != 0) return false;
  info.image_width = bitmap->width;
  info.image_height = bitmap->height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space, from which it picks the file's colours. It also resets quality and
  // density, so both are set after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::min<int>(KrJpegQuality, 100), TRUE);
  // The file's density fields have 16 bits, which bounds the range; a fraction is cut off, so 72.9
  // is stored as 72. Outside the range libjpeg's default stays.
  if (metadata != nullptr && (metadata->flags & kKrImageMetadataHasDensity) != 0 && metadata->density >= 1 &&
      metadata->density < 65536) {
    info.density_unit = 1;
    info.X_density = UINT16(metadata->density);
    info.Y_density = UINT16(metadata->density);
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t *pixels = KrImageBitmapRow(bitmap, info.next_scanline);
    for (uint32_t x = 0; x < bitmap->width; ++x) {
      // The alpha byte is dropped, and the pixels are not blended with any background.
      row[x * 3] = JSAMPLE(pixels[x] >> 16);
      row[x * 3 + 1] = JSAMPLE(pixels[x] >> 8);
      row[x * 3 + 2] = JSAMPLE(pixels[x]);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

bool KrImageBitmapExportJPEG(const KrImageBitmap *bitmap, const KrImageMetadata *metadata_or_null, KrStream &stream,
                             uint32_t &r_byte_count) {
  jpeg_compress_struct info = {};
  ErrorManager error = {};
  DestinationManager *destination;
  JSAMPLE *row = nullptr;
  if (!KrMemoryNew(destination)) return false;
  if (!KrMemoryNewArray(std::max<uint32_t>(bitmap->width, 1) * 3, row)) {
    KrMemoryDelete(destination);
    return false;
  }
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegErrorExit;
  error.base.output_message = JpegOutputMessage;
  bool written = false;
  // Catches a failure of jpeg_create_compress itself; WriteJpeg then sets its own target.
  if (setjmp(error.jump) == 0) {
    jpeg_create_compress(&info);
    destination->base.init_destination = DestinationInit;
    destination->base.empty_output_buffer = DestinationEmpty;
    destination->base.term_destination = DestinationTerm;
    destination->stream = &stream;
    info.dest = &destination->base;
    written = WriteJpeg(info, error, *destination, bitmap, metadata_or_null, row);
  }
  // Runs after success and failure alike. If creation failed, the structure has no memory manager
  // and the call does nothing.
  jpeg_destroy_compress(&info);
  if (written) r_byte_count = destination->count;
  KrMemoryDeleteArray(row);
  KrMemoryDelete(destination);
  return written;
}

namespace {

// libjpeg's own answer to a memory source that runs dry: an end-of-image
// marker, which ends whatever was being read.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void MemoryInit(j_decompress_ptr) {}

// Feeds the end marker again on each further request, so libjpeg never waits for more bytes. The
// warning goes to the silent message handler when the size query is reading.
boolean MemoryFill(j_decompress_ptr info) {
  WARNMS(info, JWRN_JPEG_EOF);
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

// A skip past the end stops there: the next byte asked for is the end mark.
void MemorySkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  if (size_t(count) > info->src->bytes_in_buffer) {
    (void)MemoryFill(info);
    return;
  }
  info->src->next_input_byte += count;
  info->src->bytes_in_buffer -= size_t(count);
}

void MemoryTerm(j_decompress_ptr) {}

bool ReadHeaderSize(jpeg_decompress_struct &info, ErrorManager &error, const uint8_t *bytes, uint32_t length,
                    uint16_t &r_width, uint16_t &r_height) {
  if (setjmp(error.jump) != 0) return false;
  jpeg_create_decompress(&info);
  // Comes after jpeg_create_decompress, because the source is allocated from the structure's own
  // pool.
  KrJPEGSetMemorySource(&info, bytes, length);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // A JPEG header stores both sizes in 16 bits, so the casts lose nothing. This is the stored
  // size: the EXIF orientation is not applied.
  r_width = uint16_t(info.image_width);
  r_height = uint16_t(info.image_height);
  return true;
}

}  // namespace

// The structure must already be created and have a jump target set, since the allocation can fail
// through error_exit. The permanent pool keeps the source until the structure is destroyed, and a
// second call reuses it.
void KrJPEGSetMemorySource(jpeg_decompress_struct *info, const uint8_t *bytes, uint32_t length) {
  if (info->src == nullptr) {
    info->src = static_cast<jpeg_source_mgr *>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  }
  *info->src = {bytes, length, MemoryInit, MemoryFill, MemorySkip, jpeg_resync_to_restart, MemoryTerm};
}

bool KrImageDataGetJPEGSize(const uint8_t *bytes, uint32_t length, uint16_t &r_width, uint16_t &r_height) {
  jpeg_decompress_struct info = {};
  ErrorManager error = {};
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegErrorExit;
  error.base.output_message = JpegOutputMessage;
  const bool read = ReadHeaderSize(info, error, bytes, length, r_width, r_height);
  jpeg_destroy_decompress(&info);
  return read;
}
