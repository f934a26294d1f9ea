// GIF through giflib: the decoder composes every image of the file onto a
// full canvas by the disposal methods, giving one frame per image; the
// writers put out one image with at most one transparent colour. Records
// are read one by one, so that every raster and canvas copy is checked
// against what the file holds before it is allocated.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "engine/images/image-indexed.h"
#include "engine/images/image-loader.h"
#include "engine/images/image-writers.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

// The read callback for giflib, which finds the stream in UserData. A short read counts as 0
// bytes, never as a partial count, so giflib sees a truncated file as an error.
int GifRead(GifFileType *gif, GifByteType *bytes, int count) {
  auto *stream = static_cast<KrStream *>(gif->UserData);
  if (count <= 0) return 0;
  return KrStreamReadExact(bytes, uint32_t(count), stream) == kKrIOStatusSuccess ? count : 0;
}

// What the write callback gets through UserData: the target stream and the bytes written to it so
// far.
struct Output {
  KrStream *stream;
  uint32_t count;
};

int GifWrite(GifFileType *gif, const GifByteType *bytes, int count) {
  auto *output = static_cast<Output *>(gif->UserData);
  // The count grows only after the whole write succeeded.
  if (count <= 0 || KrStreamWriteItems(bytes, 1, uint32_t(count), output->stream) != kKrIOStatusSuccess) return 0;
  output->count += uint32_t(count);
  return count;
}

// LZW gives at most a few thousand pixels for each byte of the file.
constexpr uint32_t kGifPixelsPerByte = 4096;

// A GIF image's place on the canvas, in signed numbers so that it can be tested before it is
// narrowed or made unsigned.
struct Rect {
  int32_t left, top, width, height;
};

// True only when the whole rectangle fits: on a canvas 100 wide, left 90 with width 10 passes and
// left 91 does not. The sums are 64-bit so that they cannot overflow.
bool InsideCanvas(const Rect &rect, const KrImageBitmap *canvas) {
  return rect.left >= 0 && rect.top >= 0 && int64_t(rect.left) + rect.width <= canvas->width &&
         int64_t(rect.top) + rect.height <= canvas->height;
}

// Decodes in two stages: loadHeader opens the file, then loadFrames walks its records and composes
// each image onto m_canvas. The canvas, m_saved, m_disposal and m_rect carry over from image to
// image, so the images must be read in file order.
class KrGIFImageLoader final : public KrImageLoader {
 public:
  using KrImageLoader::KrImageLoader;
  uint32_t getFormat() override { return kKrImageFormatGIF; }
  // loadHeader can only report 0 frames, so the count has to come through getFrames.
  bool getFrameCount(uint32_t &r_count) override {
    KrImageFrame *frames;
    return getFrames(frames, r_count);
  }

 protected:
  ~KrGIFImageLoader() override {
    int error;
    if (m_gif != nullptr) DGifCloseFile(m_gif, &error);
    KrImageFreeBitmap(m_canvas);
    KrImageFreeBitmap(m_saved);
    // After a successful loadFrames this list is empty, since the bitmaps were handed over; after
    // a failure it still owns those made so far.
    for (KrImageFrame &frame : m_frames) KrImageFreeBitmap(frame.bitmap);
  }

  bool loadHeader(uint32_t &r_width, uint32_t &r_height, int32_t &r_x_hot, int32_t &r_y_hot, __KrString *&r_name,
                  uint32_t &r_frame_count, KrImageMetadata &r_metadata) override {
    int error;
    // DGifOpen also reads the logical screen descriptor, which makes SWidth and SHeight valid
    // below.
    m_gif = DGifOpen(&getStream(), GifRead, &error);
    if (m_gif == nullptr) return false;
    r_width = uint32_t(m_gif->SWidth);
    r_height = uint32_t(m_gif->SHeight);
    r_frame_count = 0;
    return true;
  }

  bool loadFrames(KrImageFrame *&r_frames, uint32_t &r_count) override {
    uint32_t width, height;
    if (!getGeometry(width, height) || !fitsInput(width, height, kGifPixelsPerByte)) return false;
    if (!KrImageBitmapCreate(width, height, m_canvas)) return false;
    KrImageBitmapClear(m_canvas);
    // Each frame is a canvas copy: together they stay within what the file
    // could describe.
    const uint64_t budget = uint64_t(KrStreamGetLength(&getStream())) * kGifPixelsPerByte + uint64_t(width) * height;
    // Counted in canvas pixels, whatever the size of the image itself. For a 1000-byte stream and
    // a 100 x 100 canvas the budget is 1000 * 4096 + 10000 = 4106000, so 410 images pass and the
    // 411th fails. The added canvas term always leaves room for one.
    uint64_t spent = 0;
    GraphicsControlBlock control = {0, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
      GifRecordType type;
      if (DGifGetRecordType(m_gif, &type) == GIF_ERROR) return false;
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == EXTENSION_RECORD_TYPE) {
        if (!readExtension(control)) return false;
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) continue;
      spent += uint64_t(width) * height;
      if (spent > budget || !readImage(control)) return false;
      // A graphics control block governs only the image that follows it. Without this reset the
      // next image would inherit its delay, disposal and transparent index.
      control = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};
    }
    // A file without an image has nothing to show.
    KrImageFrame *frames;
    if (m_frames.empty() || !KrMemoryNewArray(uint32_t(m_frames.size()), frames)) return false;
    // This copies the bitmap pointers, not the bitmaps. Clearing the vector afterwards passes
    // ownership to the caller and keeps the destructor from freeing them again.
    std::memcpy(frames, m_frames.data(), m_frames.size() * sizeof(KrImageFrame));
    r_count = uint32_t(m_frames.size());
    m_frames.clear();
    r_frames = frames;
    return true;
  }

 private:
  bool readExtension(GraphicsControlBlock &r_control) {
    int code;
    GifByteType *block;
    if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR) return false;
    // giflib puts the length of a block in its first byte and the data after it. A control block
    // of any length but 4 is ignored.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4)
      DGifExtensionToGCB(block[0], block + 1, &r_control);
    // The remaining sub-blocks are read even though they are not used: the next record starts only
    // after the last of them, which giflib reports as a null block.
    while (block != nullptr) {
      if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR) return false;
    }
    return true;
  }

  // The previous frame's disposal, then this frame drawn and copied.
  bool readImage(const GraphicsControlBlock &control) {
    if (DGifGetImageDesc(m_gif) == GIF_ERROR) return false;
    const GifImageDesc &desc = m_gif->Image;
    const Rect rect{desc.Left, desc.Top, desc.Width, desc.Height};
    // Negative sides are refused before the casts, which would turn -1 into 4294967295.
    if (rect.width < 0 || rect.height < 0 || !fitsInput(uint32_t(rect.width), uint32_t(rect.height), kGifPixelsPerByte))
      return false;
    // The pixels are decoded into a raster of their own, so damaged image data fails before the
    // canvas is touched.
    std::vector<GifPixelType> raster(size_t(rect.width) * rect.height);
    if (!readRaster(raster.data(), rect, desc.Interlace)) return false;
    // The frame's own map is freed by the next descriptor: take its colours now.
    const ColorMapObject *map = desc.ColorMap != nullptr ? desc.ColorMap : m_gif->SColorMap;
    uint32_t colors[256];
    // With no map at all the count is 0, and each index that is not the transparent one then draws
    // as 0.
    const int color_count = map != nullptr ? std::min(map->ColorCount, 256) : 0;
    for (int index = 0; index < color_count; ++index) {
      const GifColorType &color = map->Colors[index];
      // Packed as alpha, red, green, blue: 255, 128, 0 gives 0xFFFF8000.
      colors[index] = 0xFF000000 | uint32_t(color.Red) << 16 | uint32_t(color.Green) << 8 | color.Blue;
    }
    // This must come before the save below, or the saved area would still hold the previous image
    // that should have been removed.
    dispose();
    if (control.DisposalMode == DISPOSE_PREVIOUS) {
      // When the previous image had the same rectangle and disposal, dispose() has just put
      // m_saved back, so it already matches the canvas and needs no new copy.
      const bool reuse = m_saved != nullptr && m_disposal == DISPOSE_PREVIOUS && m_rect.left == rect.left &&
                         m_rect.top == rect.top && m_rect.width == rect.width && m_rect.height == rect.height;
      if (!reuse) {
        KrImageFreeBitmap(m_saved);
        // Cleared so that a failed copy does not leave a freed pointer for the destructor.
        m_saved = nullptr;
        const KrRectangle area{int16_t(rect.left), int16_t(rect.top), uint16_t(rect.width), uint16_t(rect.height)};
        if (!KrImageBitmapCopyRect(m_canvas, area, m_saved)) return false;
      }
    }
    // An image that reaches outside the canvas is not clipped but left undrawn. It still yields a
    // frame, showing the canvas as the disposal left it.
    if (InsideCanvas(rect, m_canvas)) {
      for (int32_t y = 0; y < rect.height; ++y) {
        uint32_t *row = KrImageBitmapRow(m_canvas, uint32_t(rect.top + y)) + rect.left;
        const GifPixelType *indexes = raster.data() + size_t(y) * rect.width;
        for (int32_t x = 0; x < rect.width; ++x) {
          // Held as an int because NO_TRANSPARENT_COLOR is -1, which no index can equal.
          const int index = indexes[x];
          // The transparent index leaves the canvas as it is, whatever the
          // disposal before.
          if (index == control.TransparentColor) continue;
          row[x] = index >= color_count ? 0 : colors[index];
        }
      }
    }
    // Kept for the next call, as an image's disposal is applied only when another image follows.
    m_disposal = control.DisposalMode;
    m_rect = rect;
    // GIF delays are in hundredths of a second: 7 becomes 70 milliseconds.
    KrImageFrame frame = {nullptr, uint32_t(control.DelayTime) * 10, 1.0, 1.0};
    if (!KrImageBitmapCopy(m_canvas, frame.bitmap)) return false;
    KrImageBitmapCheckTransparency(frame.bitmap);
    m_frames.push_back(frame);
    return true;
  }

  // Puts each row at its final place in the raster. Interlaced rows arrive in four passes: for a
  // height of 10 these are 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  bool readRaster(GifPixelType *raster, const Rect &rect, bool interlaced) {
    static const int32_t kOffsets[] = {0, 4, 2, 1};
    static const int32_t kJumps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
      const int32_t first = interlaced ? kOffsets[pass] : 0;
      const int32_t jump = interlaced ? kJumps[pass] : 1;
      for (int32_t y = first; y < rect.height; y += jump) {
        if (rect.width > 0 && DGifGetLine(m_gif, raster + size_t(y) * rect.width, rect.width) == GIF_ERROR)
          return false;
      }
    }
    return true;
  }

  // Undoes the previous image as its own disposal asks. Before the first image m_disposal is 0,
  // which leaves the canvas alone.
  void dispose() {
    switch (m_disposal) {
      case DISPOSE_BACKGROUND:
        // The same test as for drawing, so an image that was left undrawn clears nothing.
        if (InsideCanvas(m_rect, m_canvas)) {
          KrImageBitmapClearRect(m_canvas, KrRectangle{int16_t(m_rect.left), int16_t(m_rect.top),
                                                       uint16_t(m_rect.width), uint16_t(m_rect.height)});
        }
        break;
      case DISPOSE_PREVIOUS:
        // The size comes from the saved bitmap rather than m_rect, so the copy never reads beyond
        // what was saved. m_saved is kept afterwards for possible reuse.
        if (m_saved != nullptr &&
            InsideCanvas(Rect{m_rect.left, m_rect.top, int32_t(m_saved->width), int32_t(m_saved->height)}, m_canvas))
          KrImageBitmapCopyArea(m_saved, m_canvas, 0, 0, m_rect.left, m_rect.top, m_saved->width, m_saved->height);
        break;
      default:
        break;
    }
  }

  GifFileType *m_gif = nullptr;
  KrImageBitmap *m_canvas = nullptr;
  // The canvas area as it was before the latest image with DISPOSE_PREVIOUS was drawn.
  KrImageBitmap *m_saved = nullptr;
  int m_disposal = 0;
  Rect m_rect = {0, 0, 0, 0};
  std::vector<KrImageFrame> m_frames;
};

}  // namespace

bool KrImageLoaderCreateGIF(KrStream &stream, KrImageLoader *&r_loader) {
  r_loader = new (std::nothrow) KrGIFImageLoader(stream);
  return r_loader != nullptr;
}

bool KrImageIndexedExportGIF(const KrImageIndexed *indexed, KrStream &stream, uint32_t &r_byte_count) {
  // A GIF colour map has a power of two entries: 5 colours need 3 bits and so a map of 8.
  const int bits = GifBitSize(int(indexed->color_count));
  ColorMapObject *map = GifMakeMapObject(1 << bits, nullptr);
  if (map == nullptr) return false;
  for (int index = 0; index < map->ColorCount; ++index) {
    // Entries past color_count are filled with black without reading the palette, which may be no
    // longer than color_count.
    const bool used = uint32_t(index) < indexed->color_count;
    map->Colors[index] = GifColorType{GifByteType(used ? indexed->palette[index].red >> 8 : 0),
                                      GifByteType(used ? indexed->palette[index].green >> 8 : 0),
                                      GifByteType(used ? indexed->palette[index].blue >> 8 : 0)};
  }
  const bool transparent = KrImageIndexedHasTransparency(indexed);
  // A viewer that ignores transparency shows these pixels white.
  if (transparent) map->Colors[indexed->transparent_index] = GifColorType{255, 255, 255};
  Output output{&stream, 0};
  int error;
  GifFileType *gif = EGifOpen(&output, GifWrite, &error);
  bool written = gif != nullptr &&
                 EGifPutScreenDesc(gif, int(indexed->width), int(indexed->height), bits, 0, map) == GIF_OK;
  if (written && transparent) {
    // The control block has to precede the image descriptor, since it applies to the next image.
    const GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, int(indexed->transparent_index)};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  }
  // Without a map of its own the image uses the screen's. It is not interlaced, so the rows below
  // go out from top to bottom.
  written = written && EGifPutImageDesc(gif, 0, 0, int(indexed->width), int(indexed->height), false, nullptr) == GIF_OK;
  for (uint32_t y = 0; written && y < indexed->height; ++y)
    written = EGifPutLine(gif, indexed->pixels + size_t(y) * indexed->stride, int(indexed->width)) == GIF_OK;
  // Closing writes the trailer, so it can still fail the export, and it runs after an earlier
  // failure too, to release the writer. The count is taken afterwards to include the trailer.
  if (gif != nullptr && EGifCloseFile(gif, &error) != GIF_OK) written = false;
  GifFreeMapObject(map);
  if (written) r_byte_count = output.count;
  return written;
}

bool KrImageBitmapExportGIF(const KrImageBitmap *bitmap, bool dither, KrStream &stream, uint32_t &r_byte_count) {
  KrImageIndexed *indexed;
  if (!KrImageBitmapToIndexedForGIF(bitmap, dither, indexed)) return false;
  const bool written = KrImageIndexedExportGIF(indexed, stream, r_byte_count);
  KrImageFreeIndexed(indexed);
  return written;
}
