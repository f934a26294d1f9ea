// The pixel combiners: one loop per ink that merges a rectangle of source
// pixels into a rectangle of destination pixels in place, under an opacity.
// They are the software pixel path of the tile cache's compositor.
//
// Pixels are 32-bit words, alpha in bits 24-31, then red, green and blue, and
// premultiplied (each colour channel at most the alpha). Strides are byte
// distances between row starts, multiples of 4 and at least 4 x width.
#pragma once

#include <array>
#include <cstdint>

// The ink numbers that objects, drawing contexts and combiners share.
enum KrInk : int32_t {
  kKrInkClear = 0,
  kKrInkSrcAnd = 1,
  kKrInkSrcAndReverse = 2,
  kKrInkSrcCopy = 3,
  kKrInkNotSrcAnd = 4,
  kKrInkNoop = 5,
  kKrInkSrcXor = 6,
  kKrInkSrcOr = 7,
  kKrInkNotSrcAndReverse = 8,
  kKrInkNotSrcXor = 9,
  kKrInkReverse = 10,
  kKrInkSrcOrReverse = 11,
  kKrInkNotSrcCopy = 12,
  kKrInkNotSrcOr = 13,
  kKrInkNotSrcOrReverse = 14,
  kKrInkSet = 15,
  kKrInkSrcBic = 16,
  kKrInkNotSrcBic = 17,
  kKrInkBlend = 18,
  kKrInkAddPin = 19,
  kKrInkAddOver = 20,
  kKrInkSubPin = 21,
  kKrInkTransparent = 22,
  kKrInkAddMax = 23,
  kKrInkSubOver = 24,
  kKrInkAdMin = 25,
  kKrInkBlendClear = 26,
  kKrInkBlendSrc = 27,
  kKrInkBlendDst = 28,
  kKrInkBlendSrcOver = 29,
  kKrInkBlendDstOver = 30,
  kKrInkBlendSrcIn = 31,
  kKrInkBlendDstIn = 32,
  kKrInkBlendSrcOut = 33,
  kKrInkBlendDstOut = 34,
  kKrInkBlendSrcAtop = 35,
  kKrInkBlendDstAtop = 36,
  kKrInkBlendXor = 37,
  kKrInkBlendPlus = 38,
  kKrInkBlendMultiply = 39,
  kKrInkBlendScreen = 40,
  kKrInkBlendOverlay = 41,
  kKrInkBlendDarken = 42,
  kKrInkBlendLighten = 43,
  kKrInkBlendDodge = 44,
  kKrInkBlendBurn = 45,
  kKrInkBlendHardLight = 46,
  kKrInkBlendSoftLight = 47,
  kKrInkBlendDifference = 48,
  kKrInkBlendExclusion = 49,
};
constexpr int32_t kKrInkCount = 50;

// The two banks of the table: destinations with their own alpha, and opaque
// destinations, whose alpha byte no colour computation reads.
enum KrInkBank : int32_t { kKrInkBankAlpha = 0, kKrInkBankOpaque = 1 };

// Combines `height` rows of `width` source pixels into the destination. An
// opacity of 0 writes nothing; 255 is full strength. Combiners cannot fail
// and check nothing: the buffers must hold the rows at the given strides.
typedef void (*KrInkCombiner)(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                              uint32_t width, uint32_t height, uint8_t opacity);

// Entry bank x kKrInkCount + ink. The entries "blendClear" and "blendDst", and
// in the opaque bank "blendDstOver" and "blendSrcOut", never read the source.
extern const std::array<KrInkCombiner, 2 * kKrInkCount> KrInkCombiners;

inline KrInkCombiner KrInkCombinerFor(KrInkBank bank, int32_t ink) {
  return KrInkCombiners[bank * kKrInkCount + ink];
}

// Source over for a source whose colours are not premultiplied (the image
// paint tools' stamp).
void KrCombineStraightOver(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                           uint32_t width, uint32_t height, uint8_t opacity);

// Copies the source as opaque pixels, ignoring its alpha byte.
void KrCombineOpaqueCopy(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                         uint32_t width, uint32_t height, uint8_t opacity);

// The combiners run eight pixels a step on processors with AVX2 and FMA,
// and four otherwise, with the same results. Asks for the wider lanes or the
// narrower ones (tests and benchmarks run both); answers whether that is what
// is now in use. Not to be called while combiners run on other threads.
bool KrInkCombinersUseWideLanes(bool wide);
