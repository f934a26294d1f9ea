// PNG files made by ImageMagick decoded pixel for pixel, and the writers'
// files read back by ImageMagick and by a chunk reader in python.
#include "engine/images/image-writers.h"

#include <cmath>
#include <vector>

#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"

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

// Writes the PNG file that the python expression makes with png(width,
// height, depth, colour type, rows, extra chunks, interlace).
void MakePNG(const std::string &path, const std::string &expression) {
  Shell("python3 -c \"import struct,zlib,sys\n"
        "def chunk(t,b): return struct.pack('>I',len(b))+t+b+struct.pack('>I',zlib.crc32(t+b))\n"
        "def png(w,h,d,c,rows,extra=b'',i=0): return b'\\x89PNG\\r\\n\\x1a\\n'"
        "+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,d,c,0,0,i))+extra"
        "+chunk(b'IDAT',zlib.compress(b''.join(b'\\0'+r for r in rows)))+chunk(b'IEND',b'')\n"
        "open(sys.argv[1],'wb').write(" +
        expression + ")\" '" + path + "'");
}

TEST(ImagePNGTest, DecodesWhatImageMagickAndPythonWrite) {
  struct Case {
    const char *name;
    // Arguments of convert before the output file, or the python
    // expression of a hand-made file.
    const char *make;
    bool transparency;
    bool translucency;
    // Sixteen-bit samples are cut to their high byte, which ImageMagick
    // rounds.
    size_t tolerance;
    bool hand_made = false;
  };
  const Case kCases[] = {
      {"rgb", "-size 7x5 gradient:red-blue -depth 8 PNG24:", false, false, 0},
      {"rgba", "-size 6x4 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel -depth 8 PNG32:", true, true, 0},
      {"grey16", "-size 5x3 gradient:black-white -type Grayscale -depth 16 PNG48:", false, false, 1},
      {"grey1", "-size 9x2 pattern:checkerboard -monochrome ", false, false, 0},
      {"palette", "-size 4x4 xc:red -fill blue -draw 'point 1,1' -type Palette PNG8:", false, false, 0},
      {"palette-cut-out", "-size 3x2 xc:none -fill red -draw 'point 0,0' PNG8:", true, false, 0},
      {"interlaced", "-size 11x9 gradient:yellow-navy -depth 8 -interlace PNG PNG24:", false, false, 0},
      {"grey2", "png(5,2,2,0,[bytes([0x1B,0x40]),bytes([0xE4,0x80])])", false, false, 0, true},
      {"grey4", "png(3,2,4,0,[bytes([0x0F,0x80]),bytes([0x37,0xA0])])", false, false, 0, true},
      {"grey-alpha", "png(3,1,8,4,[bytes([0,255,128,128,255,0])])", true, true, 0, true},
      {"grey16-alpha", "png(2,1,16,4,[struct.pack('>4H',0x8080,0xFFFF,0x1234,0x4000)])", true, true, 1, true},
      {"rgba16", "png(2,1,16,6,[struct.pack('>8H',65535,0,0,65535,0x1234,0x5678,0x9ABC,0x8000)])", true, true, 1,
       true},
      {"rgb16", "png(2,2,16,2,[struct.pack('>6H',1,2,65535,40000,30000,20000)]*2)", false, false, 1, true},
      {"grey-key", "png(3,1,8,0,[bytes([0,100,200])],chunk(b'tRNS',struct.pack('>H',100)))", true, false, 0, true},
      {"rgb-key", "png(2,1,8,2,[bytes([1,2,3,4,5,6])],chunk(b'tRNS',struct.pack('>3H',4,5,6)))", true, false, 0, true},
      {"palette4-short-trns",
       "png(3,1,4,3,[bytes([0x01,0x20])],chunk(b'PLTE',bytes([255,0,0,0,255,0,0,0,255]))+chunk(b'tRNS',bytes([0])))",
       true, false, 0, true},
      {"palette1", "png(9,1,1,3,[bytes([0xA5,0x80])],chunk(b'PLTE',bytes([10,20,30,200,210,220])))", false, false, 0,
       true},
  };
  TempFolder folder;
  for (const Case &c : kCases) {
    const std::string path = folder / (std::string(c.name) + ".png");
    if (c.hand_made)
      MakePNG(path, c.make);
    else
      Shell(std::string("convert ") + c.make + "'" + path + "'");
    BitmapHolder holder{DecodeBytes(ReadFile(path))};
    ASSERT_NE(holder.bitmap, nullptr) << c.name;
    EXPECT_LE(LargestDifference(RGBA(holder.bitmap), MagickRGBA(path)), c.tolerance) << c.name;
    EXPECT_EQ(holder.bitmap->has_transparency, c.transparency) << c.name;
    EXPECT_EQ(holder.bitmap->has_translucency, c.translucency) << c.name;
  }
}

TEST(ImagePNGTest, DecodesInterlacedFilesOfEveryColourType) {
  const char *const kMakes[] = {
      "-size 13x11 gradient:red-blue -depth 8 -interlace PNG PNG24:",
      "-size 13x11 gradient:red-blue -alpha set -channel A -fx 'j/h' +channel -depth 16 -interlace PNG PNG64:",
      "-size 13x11 gradient:black-white -type Grayscale -depth 8 -interlace PNG PNG8:",
      "-size 17x9 pattern:checkerboard -monochrome -interlace PNG ",
      "-size 13x11 xc:none -fill red -draw 'rectangle 2,2 6,6' -interlace PNG PNG8:",
  };
  TempFolder folder;
  int index = 0;
  for (const char *make : kMakes) {
    const std::string path = folder / (std::to_string(index++) + ".png");
    Shell(std::string("convert ") + make + "'" + path + "'");
    ASSERT_NE(CommandOutput("identify -verbose '" + path + "' | grep -i 'interlace: PNG'"), "") << make;
    BitmapHolder holder{DecodeBytes(ReadFile(path))};
    ASSERT_NE(holder.bitmap, nullptr) << make;
    EXPECT_LE(LargestDifference(RGBA(holder.bitmap), MagickRGBA(path)), 1u) << make;
  }
}

// A file that says its samples are linear is brought to the screen's gamma.
TEST(ImagePNGTest, CorrectsTheFileGammaToTheScreens) {
  TempFolder folder;
  const std::string path = folder / "linear.png";
  MakePNG(path, "png(4,1,8,0,[bytes([0,64,128,255])],chunk(b'gAMA',struct.pack('>I',100000)))");
  BitmapHolder holder{DecodeBytes(ReadFile(path))};
  ASSERT_NE(holder.bitmap, nullptr);
  const uint32_t kSamples[] = {0, 64, 128, 255};
  for (uint32_t x = 0; x < 4; ++x) {
    const double expected = 255 * std::pow(kSamples[x] / 255.0, 1 / KrScreenGamma);
    EXPECT_NEAR(double(KrImageBitmapGetPixel(holder.bitmap, x, 0) & 0xFF), expected, 1.0) << x;
  }
}

// The file that convert makes with the arguments (the output format last).
std::string MagickBytes(const std::string &arguments) { return CommandOutput("convert " + arguments + "-"); }

// The size a file may claim is bounded by what its bytes can inflate to; a
// large picture of one colour, which deflate shrinks the most, still fits.
TEST(ImagePNGTest, DecodesALargeFileOfOneColour) {
  const std::string bytes = MagickBytes("-size 4000x3000 xc:red PNG:");
  ASSERT_LT(bytes.size(), 4096u);
  BitmapHolder holder{DecodeBytes(bytes)};
  ASSERT_NE(holder.bitmap, nullptr);
  ASSERT_EQ(holder.bitmap->width, 4000u);
  ASSERT_EQ(holder.bitmap->height, 3000u);
  EXPECT_EQ(std::count(holder.bitmap->pixels, holder.bitmap->pixels + 4000 * 3000, 0xFFFF0000u), 4000 * 3000);
}

// Damaged and hostile files: cut anywhere, a chunk whose check sum is
// wrong, sizes the data cannot hold, no pixels at all.
TEST(ImagePNGTest, RefusesCutCorruptAndHostileFiles) {
  TempFolder folder;
  const std::string bytes = MagickBytes("-size 40x30 gradient:red-blue -depth 8 PNG24:");
  ASSERT_GT(bytes.size(), 100u);
  for (size_t cut : {size_t(0), size_t(4), size_t(8), size_t(16), size_t(29), size_t(33), size_t(40),
                     bytes.size() / 2, bytes.size() - 13, bytes.size() - 1})
    EXPECT_EQ(DecodeBytes(bytes.substr(0, cut)), nullptr) << cut;
  struct Case {
    const char *name;
    const char *expression;
  };
  const Case kCases[] = {
      {"IHDR check sum",
       "png(2,2,8,0,[b'ab',b'cd']).replace(struct.pack('>I',zlib.crc32(b'IHDR'+struct.pack('>IIBBBBB',2,2,8,0,0,0,0))),"
       "b'\\0\\0\\0\\0')"},
      {"IDAT check sum", "png(2,2,8,0,[b'ab',b'cd'])[:-16]+b'\\0\\0\\0\\0'+png(2,2,8,0,[b'ab',b'cd'])[-12:]"},
      {"huge", "png(100000,100000,8,6,[b''])"},
      {"wide", "png(0x7FFFFFFF,1,8,2,[b'abc'])"},
      {"no width", "png(0,5,8,0,[b''])"},
      {"no height", "png(5,0,8,0,[])"},
      {"short rows", "png(64,64,8,2,[b'abc'])"},
      {"bad depth", "png(2,2,3,0,[b'ab',b'cd'])"},
      {"palette without PLTE", "png(2,1,8,3,[b'\\0\\1'])"},
  };
  for (const Case &c : kCases) {
    const std::string path = folder / "hostile.png";
    MakePNG(path, c.expression);
    EXPECT_EQ(DecodeBytes(ReadFile(path)), nullptr) << c.name;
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
    EXPECT_EQ(CommandOutput("identify -format '%w %h' '" + path + "'"), "20 15") << c.name;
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

// A screen that records the colour spaces it is asked to transform from,
// and whose transform inverts each colour channel, so that the tests see
// whether and when it ran.
class ColorScreen : public KrScreen {
 public:
  ColorScreen() : KrScreen(KeepEngineState{}), m_previous(KrTheScreen.get()) { KrTheScreen = this; }
  ~ColorScreen() override { KrTheScreen = m_previous; }

  KrColorTransform *createColorTransform(const KrColorTransformDescription &description) override {
    descriptions.push_back(description);
    if (description.kind == kKrColorSpaceICC)
      profile.assign(static_cast<const char *>(description.icc.bytes), description.icc.length);
    if (!makes) return nullptr;
    ++live;
    return reinterpret_cast<KrColorTransform *>(this);
  }
  bool transformImageColors(KrColorTransform *transform, KrImageBitmap *bitmap) override {
    EXPECT_EQ(transform, reinterpret_cast<KrColorTransform *>(this));
    ++transforms;
    for (uint32_t y = 0; y < bitmap->height; ++y) {
      uint32_t *row = KrImageBitmapRow(bitmap, y);
      for (uint32_t x = 0; x < bitmap->width; ++x) row[x] ^= 0x00FFFFFF;
    }
    return true;
  }
  void freeColorTransform(KrColorTransform *transform) override {
    EXPECT_EQ(transform, reinterpret_cast<KrColorTransform *>(this));
    --live;
  }

  bool makes = true;
  std::vector<KrColorTransformDescription> descriptions;
  std::string profile;
  int live = 0;
  int transforms = 0;

 private:
  KrScreen *m_previous;
};

// The bytes of color-space-png.py's file with the chunks.
std::string ColorSpacePNG(const std::string &chunks) {
  TempFolder folder;
  const std::string path = folder / "colour.png";
  Shell("python3 '" KR_COLOR_SPACE_PNG "' '" + path + "' " + chunks);
  return ReadFile(path);
}

// The red channels of the file's first row (the grey ramp 0, 64, 128, 255).
std::vector<uint32_t> Ramp(const KrImageBitmap *bitmap) {
  std::vector<uint32_t> ramp;
  for (uint32_t x = 0; x < 4; ++x) ramp.push_back((KrImageBitmapGetPixel(bitmap, x, 0) >> 16) & 0xFF);
  return ramp;
}

// The colour space the screen is asked for is the first of the profile,
// sRGB, and chromaticities with a gamma; a gamma alone, or chromaticities
// alone, ask for none. The transform replaces the gamma correction: the
// pixels it is handed are the file's, and it runs after every row is read.
TEST(ImagePNGTest, AsksTheScreenForTheColourSpaceTheFileNames) {
  struct Case {
    const char *chunks;
    uint32_t kind;  // 0 for none
  };
  const Case kCases[] = {
      {"icc-linear srgb:1 chrm gama:0.45455", kKrColorSpaceICC},
      {"srgb:3 chrm gama:0.45455", kKrColorSpaceSRGB},
      {"chrm-wide gama:1.0", kKrColorSpaceCalibratedRGB},
      {"gama:1.0", 0},
      {"chrm", 0},
      {"", 0},
  };
  for (const Case &c : kCases) {
    ColorScreen screen;
    BitmapHolder holder{DecodeBytes(ColorSpacePNG(c.chunks))};
    ASSERT_NE(holder.bitmap, nullptr) << c.chunks;
    EXPECT_EQ(screen.live, 0) << c.chunks;
    if (c.kind == 0) {
      EXPECT_TRUE(screen.descriptions.empty()) << c.chunks;
      continue;
    }
    ASSERT_EQ(screen.descriptions.size(), 1u) << c.chunks;
    EXPECT_EQ(screen.descriptions[0].kind, c.kind) << c.chunks;
    EXPECT_EQ(screen.transforms, 1) << c.chunks;
    // The file's samples, untouched by gamma correction, then inverted.
    EXPECT_EQ(Ramp(holder.bitmap), (std::vector<uint32_t>{255, 191, 127, 0})) << c.chunks;
    EXPECT_EQ(KrImageBitmapGetPixel(holder.bitmap, 3, 1), 0xFF7FBFDFu) << c.chunks;
  }
}

// What each kind carries: the profile's bytes as the file holds them
// (inflated), the rendering intent, the chromaticities and the file's gamma.
TEST(ImagePNGTest, DescribesTheFilesColourSpaceToTheScreen) {
  ColorScreen screen;
  BitmapHolder icc{DecodeBytes(ColorSpacePNG("icc-linear"))};
  ASSERT_NE(icc.bitmap, nullptr);
  TempFolder folder;
  Shell("python3 '" KR_COLOR_SPACE_PNG "' --profile '" + (folder / "linear.icc") + "'");
  EXPECT_EQ(screen.profile, ReadFile(folder / "linear.icc"));

  BitmapHolder srgb{DecodeBytes(ColorSpacePNG("srgb:2"))};
  ASSERT_EQ(screen.descriptions.size(), 2u);
  EXPECT_EQ(screen.descriptions[1].srgb.intent, 2u);

  BitmapHolder wide{DecodeBytes(ColorSpacePNG("chrm-wide gama:0.5"))};
  ASSERT_EQ(screen.descriptions.size(), 3u);
  const auto &c = screen.descriptions[2].calibrated;
  const double kExpected[] = {0.3127, 0.3290, 0.7347, 0.2653, 0.1152, 0.8264, 0.1566, 0.0177, 0.5};
  const double kGot[] = {c.white_x, c.white_y, c.red_x, c.red_y, c.green_x, c.green_y, c.blue_x, c.blue_y, c.gamma};
  for (size_t i = 0; i < std::size(kExpected); ++i) EXPECT_NEAR(kGot[i], kExpected[i], 1e-5) << i;
  EXPECT_EQ(screen.live, 0);
}

// A screen that makes no transform leaves the file to gamma correction; a
// file that fails after the transform was made still has it freed.
TEST(ImagePNGTest, GammaCorrectsWhenTheScreenMakesNoTransformAndAlwaysFreesIt) {
  ColorScreen screen;
  screen.makes = false;
  BitmapHolder linear{DecodeBytes(ColorSpacePNG("chrm gama:1.0"))};
  ASSERT_NE(linear.bitmap, nullptr);
  EXPECT_EQ(screen.descriptions.size(), 1u);
  EXPECT_EQ(screen.transforms, 0);
  const std::vector<uint32_t> ramp = Ramp(linear.bitmap);
  const uint32_t kSamples[] = {0, 64, 128, 255};
  for (uint32_t x = 0; x < 4; ++x)
    EXPECT_NEAR(double(ramp[x]), 255 * std::pow(kSamples[x] / 255.0, 1 / KrScreenGamma), 1.0) << x;

  screen.makes = true;
  std::string cut = ColorSpacePNG("icc-linear");
  cut.resize(cut.size() - 20);
  EXPECT_EQ(DecodeBytes(cut), nullptr);
  EXPECT_EQ(screen.descriptions.size(), 2u);
  EXPECT_EQ(screen.live, 0);
  EXPECT_EQ(screen.transforms, 0);
}

}  // namespace
