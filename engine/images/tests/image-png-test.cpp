// PNG files made by ImageMagick decoded pixel for pixel, and the writers'
// files read back by ImageMagick and by a chunk reader in python.
#include "engine/images/image-writers.h"

#include "engine/images/tests/image-test-support.h"

namespace {

using namespace kr_image_test;

// The chunks of a PNG file as "IHDR:<colour type> PLTE:<n> tRNS:<n> pHYs:<x>".
std::string Chunks(const std::string &path) {
  return CommandOutput(
      "python3 -c \"import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()[8:]\nout=[]\n"
      "while d:\n"
      " n,t=struct.unpack('>I4s',d[:8]);b=d[8:8+n];d=d[12+n:];t=t.decode()\n"
      " if t=='IHDR': out.append('IHDR:%d'%b[9])\n"
      " elif t in('PLTE',): out.append('PLTE:%d'%(n//3))\n"
      " elif t=='tRNS': out.append('tRNS:%d'%n)\n"
      " elif t=='pHYs': out.append('pHYs:%d'%struct.unpack('>I',b[:4])[0])\n"
      "print(' '.join(out))\" '" +
      path + "'");
}

TEST(ImagePNGTest, DecodesWhatImageMagickWrites) {
  struct Case {
    const char *name;
    const char *make;  // arguments of convert before the output file
    bool transparency;
    bool translucency;
    // Sixteen-bit samples are cut to their high byte, which ImageMagick
    // rounds.
    size_t tolerance;
  };
  const Case kCases[] = {
      {"rgb", "-size 7x5 gradient:red-blue -depth 8 PNG24:", false, false, 0},
      {"rgba", "-size 6x4 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel -depth 8 PNG32:", true, true, 0},
      {"grey16", "-size 5x3 gradient:black-white -type Grayscale -depth 16 PNG48:", false, false, 1},
      {"grey1", "-size 9x2 pattern:checkerboard -monochrome ", false, false, 0},
      {"palette", "-size 4x4 xc:red -fill blue -draw 'point 1,1' -type Palette PNG8:", false, false, 0},
      {"palette-cut-out", "-size 3x2 xc:none -fill red -draw 'point 0,0' PNG8:", true, false, 0},
      {"interlaced", "-size 11x9 gradient:yellow-navy -depth 8 -interlace PNG PNG24:", false, false, 0},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".png");
    Shell(std::string("convert ") + c.make + "'" + path + "'");
    BitmapHolder holder{DecodeBytes(ReadFile(path))};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    EXPECT_LE(LargestDifference(RGBA(holder.bitmap), MagickRGBA(path)), c.tolerance) << c.name;
    EXPECT_EQ(holder.bitmap->has_transparency, c.transparency) << c.name;
    EXPECT_EQ(holder.bitmap->has_translucency, c.translucency) << c.name;
  }
}

// A palette whose transparency chunk gives an entry alpha 128: the flags
// follow the pixels, so the bitmap counts as translucent.
TEST(ImagePNGTest, AHalfTransparentPaletteEntryMakesTheBitmapTranslucent) {
  TempFolder folder;
  const std::string path = folder / "half.png";
  Shell("python3 -c \"import struct,zlib,sys\n"
        "def chunk(t,b): return struct.pack('>I',len(b))+t+b+struct.pack('>I',zlib.crc32(t+b))\n"
        "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',3,1,8,3,0,0,0))"
        "+chunk(b'PLTE',bytes([255,0,0,0,0,255]))+chunk(b'tRNS',bytes([128]))"
        "+chunk(b'IDAT',zlib.compress(bytes([0,0,1,0])))+chunk(b'IEND',b''))\" '" +
        path + "'");
  BitmapHolder holder{DecodeBytes(ReadFile(path))};
  ASSERT_NE(holder.bitmap, nullptr);
  EXPECT_EQ(RGBA(holder.bitmap), MagickRGBA(path));
  EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 0, 0), 0x80FF0000u);
  EXPECT_TRUE(holder.bitmap->has_transparency);
  EXPECT_TRUE(holder.bitmap->has_translucency);
}

TEST(ImagePNGTest, WritesTheColourTypeThePixelsNeedAndImageMagickReadsThem) {
  struct Case {
    const char *name;
    uint32_t transparent_pixels;
    uint32_t colors;  // 0: the gradient's hundreds of colours
    const char *chunks;
  };
  const Case kCases[] = {
      {"many", 0, 0, "IHDR:2"},
      {"many-transparent", 1, 0, "IHDR:6"},
      {"five-one-transparent", 2, 4, "IHDR:3 PLTE:5 tRNS:5"},
      {"two", 0, 2, "IHDR:3 PLTE:2"},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    BitmapHolder holder{Gradient(20, 15)};
    if (c.colors != 0) {
      for (uint32_t index = 0; index < 20 * 15; ++index)
        holder.bitmap->pixels[index] = 0xFF000000 | (index % c.colors) * 0x3F1F0F;
    }
    for (uint32_t index = 0; index < c.transparent_pixels; ++index) holder.bitmap->pixels[index * 7] = 0;
    KrImageBitmapCheckTransparency(holder.bitmap);
    const std::string path = folder / (std::string(c.name) + ".png");
    bool ok = false;
    uint32_t count = 0;
    const std::string bytes =
        WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportPNG(holder.bitmap, nullptr, stream, count); },
                     &ok);
    ASSERT_TRUE(ok) << c.name;
    EXPECT_EQ(count, bytes.size()) << c.name;
    WriteFile(path, bytes);
    EXPECT_EQ(Chunks(path), std::string(c.chunks) + "\n") << c.name;
    EXPECT_EQ(MagickRGBA(path), RGBA(holder.bitmap)) << c.name;
  }
}

TEST(ImagePNGTest, KeepsTheDensityAcrossAWriteAndARead) {
  BitmapHolder holder{Gradient(3, 3)};
  const KrImageMetadata metadata = {kKrImageMetadataHasDensity, 72};
  uint32_t count;
  const std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportPNG(holder.bitmap, &metadata, stream, count); });
  TempFolder folder;
  WriteFile(folder / "dense.png", bytes);
  EXPECT_EQ(Chunks(folder / "dense.png"), "IHDR:3 PLTE:9 pHYs:2834\n");
  KrImageMetadata read = {};
  BitmapHolder back{DecodeBytes(bytes, &read)};
  ASSERT_NE(back.bitmap, nullptr);
  EXPECT_EQ(read.flags, kKrImageMetadataHasDensity);
  EXPECT_EQ(read.density, 72);
}

TEST(ImagePNGTest, RefusesDamagedFiles) {
  BitmapHolder holder{Gradient(8, 8)};
  uint32_t count;
  const std::string bytes =
      WrittenBytes([&](KrStream &stream) { return KrImageBitmapExportPNG(holder.bitmap, nullptr, stream, count); });
  std::string corrupt = bytes;
  corrupt[40] ^= 0x55;
  const std::string kDamaged[] = {bytes.substr(0, bytes.size() / 2), corrupt, "\x89PNG\r\n\x1A\n-garbage-"};
  for (const std::string &damaged : kDamaged) EXPECT_EQ(DecodeBytes(damaged), nullptr);
}

}  // namespace
