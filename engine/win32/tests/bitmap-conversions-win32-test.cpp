// The clipboard's bitmap and metafile forms read back by the system itself:
// DIB blocks drawn with SetDIBitsToDevice, metafiles played into a DIB
// section over a known background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/win32/bitmap-conversions-win32.h"
#include "engine/win32/printer-gdi-win32.h"

namespace {

// Straight alpha: opaque colours, a translucent red and two clear pixels.
constexpr uint32_t kWidth = 3, kHeight = 2;
const std::vector<uint32_t> kPixels = {0xFF102030, 0x00000000, 0xFFC08040, 0x80FF0000, 0xFF00FF00, 0x00000000};
// Blue, since the section's pixels read as 0xRRGGBB; where a picture lets the background through,
// this value shows.
constexpr uint32_t kBackground = 0x0000FF;

// A memory device context with a 32-bit section selected into it, so that what GDI draws can be
// read straight from memory.
struct Canvas {
  HDC context = CreateCompatibleDC(nullptr);
  HBITMAP section = nullptr;
  void *bits = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t width;
  Canvas(uint32_t w, uint32_t h, uint32_t fill) : width(w) {
    if (KrWin32CreateDIBSection32(context, int32_t(w), int32_t(h), section, bits)) {
      previous = SelectObject(context, section);
      for (uint32_t i = 0; i < w * h; ++i) static_cast<uint32_t *>(bits)[i] = fill;
    }
  }
  ~Canvas() {
    // The section has to be deselected first: GDI does not delete a bitmap that is still selected
    // into a context.
    SelectObject(context, previous);
    DeleteObject(section);
    DeleteDC(context);
  }
  uint32_t at(uint32_t x, uint32_t y) {
    // GDI may batch drawing calls; without the flush the memory could be read before they are
    // carried out.
    GdiFlush();
    // The top byte is dropped, as GDI drawing does not keep a meaningful alpha there.
    return static_cast<uint32_t *>(bits)[y * width + x] & 0xFFFFFF;
  }
};

struct Bitmap {
  // Declared before bitmap, which points into this vector.
  std::vector<uint32_t> pixels;
  KrImageBitmap bitmap;
  explicit Bitmap(uint32_t width, uint32_t height, std::vector<uint32_t> values)
      : pixels(std::move(values)), bitmap{width, height, width * 4, pixels.data(), false, false} {
    KrImageBitmapCheckTransparency(&bitmap);
  }
};

// Allows each channel to be off by 2, as blending may round differently: 0x7F0080 passes for
// 0x80007F.
bool Near(uint32_t got, uint32_t expected) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 2) return false;
  return true;
}

// What a reader of the block draws of it, 1:1 at the origin.
void DrawBlock(HGLOBAL block, Canvas &canvas) {
  auto *info = static_cast<BITMAPINFO *>(GlobalLock(block));
  // On failure this returns from DrawBlock alone; the calling test goes on.
  ASSERT_NE(info, nullptr);
  // The bits are taken to start right after the header, which holds for these blocks because they
  // have no palette or separate masks.
  const auto *bits = reinterpret_cast<const uint8_t *>(info) + info->bmiHeader.biSize;
  // The call answers the number of scan lines set, so anything but the full height is a failure.
  // Width and height are used unsigned, so the block's height must be positive.
  EXPECT_EQ(SetDIBitsToDevice(canvas.context, 0, 0, DWORD(info->bmiHeader.biWidth), DWORD(info->bmiHeader.biHeight),
                              0, 0, 0, UINT(info->bmiHeader.biHeight), bits, info, DIB_RGB_COLORS),
            info->bmiHeader.biHeight);
  GlobalUnlock(block);
}

}  // namespace

TEST(ClipboardBitmapBlocks, SystemReadsBothDIBsTheRightWayUp) {
  Bitmap source(kWidth, kHeight, kPixels);
  HGLOBAL dib24 = nullptr, dibv5 = nullptr;
  ASSERT_TRUE(KrBitmapToDIB24(&source.bitmap, dib24));
  ASSERT_TRUE(KrBitmapToDIBV5(&source.bitmap, dibv5));
  EXPECT_EQ(GlobalFlags(dib24) & GMEM_DISCARDED, 0u);
  // Three 3-byte pixels make 9 bytes, padded to 12 a row.
  EXPECT_EQ(GlobalSize(dib24), 40u + 2 * 12);
  EXPECT_EQ(GlobalSize(dibv5), 124u + 2 * 12);
  Canvas from24(kWidth, kHeight, kBackground), fromv5(kWidth, kHeight, kBackground);
  DrawBlock(dib24, from24);
  DrawBlock(dibv5, fromv5);
  // Clear pixels come out white in the 24-bit form; the 32-bit one keeps the
  // colour bytes as they are.
  const uint32_t expected24[] = {0x102030, 0xFFFFFF, 0xC08040, 0xFF7F7F, 0x00FF00, 0xFFFFFF};
  // Index runs along rows from the top, so a block drawn upside down would swap the first three
  // values with the last three.
  for (uint32_t index = 0; index < 6; ++index) {
    EXPECT_EQ(from24.at(index % kWidth, index / kWidth), expected24[index]) << index;
    EXPECT_EQ(fromv5.at(index % kWidth, index / kWidth), kPixels[index] & 0xFFFFFF) << index;
  }
  // The blocks never go to the clipboard, which would take them over, so the test frees them.
  GlobalFree(dib24);
  GlobalFree(dibv5);
}

TEST(ClipboardMetafiles, PictureShowsTheBitmapOverWhatIsBehindIt) {
  struct Case {
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> shown;
  };
  // Only clear and opaque pixels: the mask lets the background through; a
  // translucent one makes the picture opaque over white.
  const Case kCases[] = {
      {{0xFF102030, 0x00000000, 0xFFC08040, 0x00000000, 0xFF00FF00, 0xFFFFFFFF},
       {0x102030, kBackground, 0xC08040, kBackground, 0x00FF00, 0xFFFFFF}},
      {kPixels, {0x102030, 0xFFFFFF, 0xC08040, 0xFF7F7F, 0x00FF00, 0xFFFFFF}},
      {{0xFF102030, 0xFF405060, 0xFF708090, 0xFF000000, 0xFFFFFFFF, 0xFF010203},
       {0x102030, 0x405060, 0x708090, 0x000000, 0xFFFFFF, 0x010203}},
  };
  // The third case is opaque throughout, so neither the background nor white may come in where the
  // source has another colour.
  for (const Case &test : kCases) {
    Bitmap source(kWidth, kHeight, test.pixels);
    HGLOBAL block = nullptr;
    ASSERT_TRUE(KrBitmapToMetafilePict(&source.bitmap, block));
    EXPECT_EQ(GlobalFlags(block) & GMEM_DDESHARE, unsigned(GMEM_DDESHARE));
    auto *picture = static_cast<METAFILEPICT *>(GlobalLock(block));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    // Pixels at 96 to the inch, in hundredths of a millimetre: 3 * 2540 / 96 is 79 after integer
    // division.
    EXPECT_EQ(picture->xExt, LONG(kWidth * 2540 / 96));
    Canvas canvas(kWidth, kHeight, kBackground);
    EXPECT_TRUE(PlayMetaFile(canvas.context, picture->hMF));
    for (uint32_t index = 0; index < 6; ++index)
      EXPECT_EQ(canvas.at(index % kWidth, index / kWidth), test.shown[index]) << index;
    // The metafile is an object of its own that freeing the block would leave behind; its handle
    // is read from the block, so it goes while the block is still locked.
    DeleteMetaFile(picture->hMF);
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

TEST(ClipboardMetafiles, PictureExtentIsInHundredthsOfAMillimetre) {
  std::vector<uint32_t> pixels(100 * 50, 0xFF808080);
  Bitmap source(100, 50, pixels);
  HGLOBAL block = nullptr;
  ASSERT_TRUE(KrBitmapToMetafilePict(&source.bitmap, block));
  auto *picture = static_cast<METAFILEPICT *>(GlobalLock(block));
  // 100 * 2540 / 96 is 2645.8 and 50 * 2540 / 96 is 1322.9; both are cut, not rounded.
  EXPECT_EQ(picture->xExt, 2645);
  EXPECT_EQ(picture->yExt, 1322);
  DeleteMetaFile(picture->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(ClipboardMetafiles, EnhancedMetafileBlendsStraightAlpha) {
  Bitmap source(kWidth, kHeight, kPixels);
  HENHMETAFILE metafile = nullptr;
  ASSERT_TRUE(KrBitmapToEnhMetafile(&source.bitmap, metafile));
  ENHMETAHEADER header;
  // The call answers the number of bytes copied, and zero on failure.
  ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof header);
  Canvas canvas(kWidth, kHeight, kBackground);
  // The picture is scaled to this rectangle; at the bitmap's own size each source pixel is meant
  // to land on one canvas pixel.
  const RECT frame = {0, 0, LONG(kWidth), LONG(kHeight)};
  EXPECT_TRUE(PlayEnhMetaFile(canvas.context, metafile, &frame));
  // Half red over blue: red and blue each about half.
  const uint32_t shown[] = {0x102030, kBackground, 0xC08040, 0x80007F, 0x00FF00, kBackground};
  // For 0x80FF0000 over blue, red is 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255 = 0x7F. Clear
  // pixels leave the background, unlike in the 24-bit form.
  for (uint32_t index = 0; index < 6; ++index)
    EXPECT_PRED2(Near, canvas.at(index % kWidth, index / kWidth), shown[index]) << index;
  DeleteEnhMetaFile(metafile);
}

TEST(ClipboardMetafiles, NothingForABitmapWithoutPixels) {
  KrImageBitmap empty = {0, 0, 0, nullptr, false, false};
  HGLOBAL block = nullptr;
  HENHMETAFILE metafile = nullptr;
  EXPECT_FALSE(KrBitmapToDIB24(&empty, block));
  EXPECT_FALSE(KrBitmapToDIBV5(&empty, block));
  EXPECT_FALSE(KrBitmapToMetafilePict(&empty, block));
  EXPECT_FALSE(KrBitmapToEnhMetafile(&empty, metafile));
  // Handles passed in as null must still be null after the failures, so a caller has nothing to
  // free.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(metafile, nullptr);
}
