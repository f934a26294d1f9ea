// Fill patterns over a copy of a raster: the size they tile at through their
// scale, whether they cover what they fill, and what no pattern answers.
// Patterns over an image representation: the frame's density follows the
// device, a rotating pattern resamples once per frame scale, and the
// representation is kept while the pattern lives.
#include "engine/objects/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Owns one pattern of a 3 x 2 raster for the length of a scope, so a failed ASSERT in a test still
// releases it.
struct PatternOf {
  PatternOf(int32_t format, uint32_t alpha, float scale) {
    uint32_t pixels[6];
    // The alpha goes in the top byte: 0x80 gives 0x80102030.
    for (uint32_t &pixel : pixels) pixel = alpha << 24 | 0x102030;
    const KrGRaster raster = {format, 3, 2, 12, pixels};
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(KrPatternCreateWithImage(raster, scale, 0, pattern));
  }
  ~PatternOf() { KrPatternRelease(pattern); }
  KrPattern *pattern = nullptr;
};

TEST(PatternTest, TheSizeIsTheImagesThroughTheScaleRoundedUp) {
  struct Case {
    float scale;
    uint32_t width;
    uint32_t height;
  };
  // Each side is rounded up on its own: at 1.5 the width 4.5 becomes 5 while the height is exactly
  // 3. At 0.25 the sides 0.75 and 0.5 both become 1, so a small pattern never shrinks to nothing.
  const Case kCases[] = {{1.0f, 3, 2}, {2.0f, 6, 4}, {1.5f, 5, 3}, {0.25f, 1, 1}};
  for (const Case &item : kCases) {
    PatternOf made(kKrGRasterFormatOpaque, 0xFF, item.scale);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(KrPatternGetSize(made.pattern, width, height)) << item.scale;
    EXPECT_EQ(width, item.width) << item.scale;
    EXPECT_EQ(height, item.height) << item.scale;
  }
  uint32_t width, height;
  EXPECT_FALSE(KrPatternGetSize(nullptr, width, height));
}

// The raster's format decides, not its pixels: both patterns have alpha 0x80, yet the one in the
// opaque format counts as opaque.
TEST(PatternTest, OnlyAnImageWithoutAlphaIsOpaque) {
  PatternOf opaque(kKrGRasterFormatOpaque, 0x80, 1.0f);
  PatternOf translucent(kKrGRasterFormatPremultiplied, 0x80, 1.0f);
  EXPECT_TRUE(KrPatternIsOpaque(opaque.pattern));
  EXPECT_FALSE(KrPatternIsOpaque(translucent.pattern));
  EXPECT_FALSE(KrPatternIsOpaque(nullptr));
}

// A representation whose frames are a 4 x 2 raster at the density asked
// for, rounded to a whole scale; it counts what is asked of it.
struct FakeRep {
  // Starts at 1 for the test's own hold. A pattern over the representation makes it 2, and
  // releasing the pattern must bring it back to 1.
  int references = 1;
  int locks = 0;
  int unlocks = 0;
  float density = 0;
  std::vector<uint32_t> pixels;
  // Owned by the fake: released when another scale is asked for, and at the end by the destructor.
  KrGImage *frame = nullptr;
  float frame_scale = 0;

  // The fake travels as an opaque KrImageRep pointer and is cast back in the hooks, so the code
  // under test can only hand it on.
  static FakeRep *of(KrImageRep *rep) { return reinterpret_cast<FakeRep *>(rep); }
  KrImageRep *rep() { return reinterpret_cast<KrImageRep *>(this); }
  // The hooks are filled by position: retain, release, size, lock, unlock. The lambdas capture
  // nothing and find their counters through the representation they are given.
  static void install() {
    KrTheImageRepHooks = {
        [](KrImageRep *rep) { of(rep)->references += 1; },
        [](KrImageRep *rep) { of(rep)->references -= 1; },
        [](KrImageRep *, uint32_t &r_width, uint32_t &r_height) {
          r_width = 4;
          r_height = 2;
          return true;
        },
        [](KrImageRep *rep, uint32_t, float density, KrImageRepFrame &r_frame) {
          FakeRep &self = *of(rep);
          self.locks += 1;
          self.density = density;
          // Density 3 gives scale 3, and 0.4 rounds to 0 and is raised to 1, so a frame always has
          // pixels.
          const float scale = std::max(1.0f, std::round(density));
          // The same scale hands out the same frame pointer again, which the tests compare
          // against.
          if (self.frame == nullptr || self.frame_scale != scale) {
            KrGImageRelease(self.frame);
            const uint32_t width = uint32_t(4 * scale), height = uint32_t(2 * scale);
            self.pixels.assign(width * height, 0xFF336699);
            const KrGRaster raster = {kKrGRasterFormatOpaque, width, height, width * 4, self.pixels.data()};
            if (!KrGImageCreateWithRasterCopy(raster, self.frame)) return false;
            self.frame_scale = scale;
          }
          // The frame reports the scale it was really made at, which may differ from the density
          // asked for, so that the pattern can place it back at the right size.
          r_frame = {self.frame, scale, scale};
          return true;
        },
        [](KrImageRep *rep, uint32_t, KrImageRepFrame &) { of(rep)->unlocks += 1; },
    };
  }
  // Takes the global hooks away too, so no test finds the hooks of an earlier one.
  ~FakeRep() {
    KrGImageRelease(frame);
    KrTheImageRepHooks = {};
  }
};

// Holds a locked frame for a scope and unlocks only if the lock succeeded. The tests put it in an
// inner block so that the unlock has happened before they compare unlocks with locks.
struct Lock {
  Lock(KrPattern *pattern, KrGAffineTransform device) : pattern(pattern) {
    locked = KrPatternLockForTransform(pattern, device, image, transform);
  }
  ~Lock() {
    if (locked) KrPatternUnlock(pattern, image);
  }
  KrPattern *pattern;
  bool locked = false;
  KrGImage *image = nullptr;
  KrGAffineTransform transform = {};
};

// The fake is 4 x 2, so a pattern scale of 1.5 makes it 6 x 3. On a device at scale 2 the density
// is 3 and the frame 12 x 6, and 1.5 / 3 = 0.5 brings it back to 6 x 3.
TEST(PatternRepTest, AFrameComesAtTheDeviceScaleAndIsPlacedBackAtThePatternsSize) {
  FakeRep rep;
  FakeRep::install();
  KrPattern *pattern = nullptr;
  ASSERT_TRUE(KrPatternCreateWithImageRep(rep.rep(), KrGAffineTransformMakeScale(1.5f, 1.5f), 2, pattern));
  EXPECT_EQ(rep.references, 2) << "the pattern keeps the representation";
  EXPECT_EQ(KrPatternGetImageRep(pattern), rep.rep());
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(KrPatternGetSize(pattern, width, height));
  EXPECT_EQ(width, 6u);
  EXPECT_EQ(height, 3u);
  // Not opaque, although the fake's frames are in the opaque format.
  EXPECT_FALSE(KrPatternIsOpaque(pattern));
  {
    Lock lock(pattern, KrGAffineTransformMakeScale(2, 2));
    ASSERT_TRUE(lock.locked);
    EXPECT_FLOAT_EQ(rep.density, 3.0f) << "pattern scale times device scale";
    EXPECT_EQ(lock.image, rep.frame) << "no rotation: the frame itself";
    EXPECT_EQ(KrGImageGetWidth(lock.image), 12);
    EXPECT_FLOAT_EQ(lock.transform.a, 0.5f) << "a frame pixel is a third of an image pixel, times 1.5";
    EXPECT_FLOAT_EQ(lock.transform.d, 0.5f);
  }
  EXPECT_EQ(rep.unlocks, rep.locks);
  KrPatternRelease(pattern);
  EXPECT_EQ(rep.references, 1);
  EXPECT_EQ(KrPatternGetImageRep(nullptr), nullptr);
}

// A quarter turn makes the 4 x 2 frame 2 x 4. The rotation is then in the pixels, so the transform
// returned must not turn it again.
TEST(PatternRepTest, ARotatedPatternResamplesOncePerFrameScale) {
  FakeRep rep;
  FakeRep::install();
  KrPattern *pattern = nullptr;
  ASSERT_TRUE(KrPatternCreateWithImageRep(rep.rep(), KrGAffineTransformMakeRotation(90), 1, pattern));
  KrGImage *first = nullptr;
  {
    Lock lock(pattern, KrGAffineTransformMakeIdentity());
    ASSERT_TRUE(lock.locked);
    first = lock.image;
    EXPECT_NE(first, rep.frame) << "resampled";
    EXPECT_EQ(KrGImageGetWidth(first), 2) << "turned on its side";
    EXPECT_EQ(KrGImageGetHeight(first), 4);
    EXPECT_FLOAT_EQ(lock.transform.b, 0.0f) << "the resampled image is already turned";
  }
  {
    Lock again(pattern, KrGAffineTransformMakeIdentity());
    EXPECT_EQ(again.image, first) << "the same frame scale keeps the resampled image";
  }
  {
    // Scale 2 asks for an 8 x 4 frame, which turns into 4 x 8. The image kept for scale 1 cannot
    // serve here and is replaced by a finer one.
    Lock larger(pattern, KrGAffineTransformMakeScale(2, 2));
    ASSERT_TRUE(larger.locked);
    EXPECT_EQ(KrGImageGetWidth(larger.image), 4) << "a finer frame stays finer";
    EXPECT_EQ(KrGImageGetHeight(larger.image), 8);
    EXPECT_FLOAT_EQ(larger.transform.a, 0.5f) << "and is placed back at the pattern's size";
  }
  EXPECT_EQ(rep.unlocks, rep.locks);
  KrPatternRelease(pattern);
  EXPECT_EQ(rep.references, 1);
}

// A program that installs no representation operations stops at the first
// pattern over one, naming what is missing, rather than drawing nothing.
TEST(PatternRepDeathTest, WithoutTheRepresentationsOperationsAPatternOverOneStops) {
  // Made without install(), so the hooks are empty when the pattern wants to retain it.
  FakeRep rep;
  KrPattern *pattern = nullptr;
  // A null representation is refused with false before any hook is needed, so this call does not
  // stop the program.
  EXPECT_FALSE(KrPatternCreateWithImageRep(nullptr, KrGAffineTransformMakeIdentity(), 1, pattern));
  EXPECT_DEATH((void)KrPatternCreateWithImageRep(rep.rep(), KrGAffineTransformMakeIdentity(), 1, pattern),
               "^KrTheImageRepHooks\\.retain is not installed\n");
}

}  // namespace
