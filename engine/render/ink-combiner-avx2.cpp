// The combiner of every ink in AVX2's 256-bit lanes, eight pixels a step,
// for processors that have it and FMA (ink-combiner.cpp asks before it calls
// these).
// Every function here is compiled for AVX2 and has internal linkage, so that
// none can stand in for code that must run on any x86-64 processor.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/render/ink-combiner-constants.h"
#include "engine/render/ink-combiners.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC target("avx2,fma")
#endif

namespace {

typedef __m256i Words;
typedef uint16_t Lanes __attribute__((vector_size(32)));
typedef int16_t SignedLanes __attribute__((vector_size(32)));
typedef __m256 Floats;
constexpr uint32_t kStepPixels = 8;

// A register repeating `kWord`, read from memory.
template <uint32_t kWord>
inline Words ConstantWords() {
  constexpr size_t kRow = KrInkConstantIndex(kWord);
  return _mm256_load_si256(reinterpret_cast<const __m256i *>(KrInkConstantRows[kRow].words.data()));
}

inline Lanes MulHigh(Lanes a, Lanes b) { return (Lanes)_mm256_mulhi_epu16((__m256i)a, (__m256i)b); }
inline Lanes SubSaturate(Lanes a, Lanes b) { return (Lanes)_mm256_subs_epu16((__m256i)a, (__m256i)b); }
inline Lanes Min(Lanes a, Lanes b) { return (Lanes)_mm256_min_epu16((__m256i)a, (__m256i)b); }
inline Lanes Max(Lanes a, Lanes b) { return (Lanes)_mm256_max_epu16((__m256i)a, (__m256i)b); }
// The lanes of `yes` where `mask` is set (masks are whole lanes).
inline Lanes Select(Lanes mask, Lanes yes, Lanes no) {
  return (Lanes)_mm256_blendv_epi8((__m256i)no, (__m256i)yes, (__m256i)mask);
}
// Each pixel's alpha in all four of its lanes: bytes 6 and 7 of the first
// pixel of each 128-bit half, 14 and 15 of the second.
inline Lanes Alpha(Lanes p) {
  const __m256i alpha_bytes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                               6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  return (Lanes)_mm256_shuffle_epi8((__m256i)p, alpha_bytes);
}
// All ones in the alpha lanes.
inline Lanes AlphaLanes() { return (Lanes)_mm256_set1_epi64x(int64_t(0xFFFF000000000000u)); }
// The colour lanes of `colour` and the alpha lanes of `alpha`.
inline Lanes WithAlpha(Lanes colour, Lanes alpha) {
  return (Lanes)_mm256_blend_epi16((__m256i)colour, (__m256i)alpha, 0x88);
}
inline bool AllSet(Lanes mask) { return _mm256_movemask_epi8((__m256i)mask) == -1; }
// Widening and narrowing within each 128-bit half: the low half of lanes
// holds pixels 0, 1, 4 and 5, the high half 2, 3, 6 and 7, and Narrow puts
// them back in order.
inline Lanes LowHalf(Words p) { return (Lanes)_mm256_unpacklo_epi8(p, _mm256_setzero_si256()); }
inline Lanes HighHalf(Words p) { return (Lanes)_mm256_unpackhi_epi8(p, _mm256_setzero_si256()); }
inline Words Narrow(Lanes low, Lanes high) { return _mm256_packus_epi16((__m256i)low, (__m256i)high); }
// The low and the high four lanes of each 128-bit half as floats, and
// floats below 32768 truncated back into lanes in that order.
inline Floats LowFloats(Lanes x) { return _mm256_cvtepi32_ps(_mm256_unpacklo_epi16((__m256i)x, _mm256_setzero_si256())); }
inline Floats HighFloats(Lanes x) { return _mm256_cvtepi32_ps(_mm256_unpackhi_epi16((__m256i)x, _mm256_setzero_si256())); }
inline Lanes Truncate(Floats a, Floats b) { return (Lanes)_mm256_packs_epi32(_mm256_cvttps_epi32(a), _mm256_cvttps_epi32(b)); }
// a truncated, and the whole 32-bit lanes of b, packed as Truncate packs.
inline Lanes TruncateBeside(Floats a, Words b) { return (Lanes)_mm256_packs_epi32(_mm256_cvttps_epi32(a), b); }
// a b + c, rounded once.
inline Floats MultiplyAdd(Floats a, Floats b, Floats c) { return _mm256_fmadd_ps(a, b, c); }
template <uint32_t kBits>
inline Floats ConstantFloats() { return _mm256_castsi256_ps(ConstantWords<kBits>()); }
inline Floats Reciprocal(Floats x) { return _mm256_rcp_ps(x); }
// The byte at bit kShift of each pixel as a float, 2^kShift times its value.
template <int kShift>
inline Floats ChannelFloats(Words p) { return _mm256_cvtepi32_ps(_mm256_and_si256(p, ConstantWords<255u << kShift>())); }
// 0 - x in signed lanes, saturating, so that -32768 gives 32767.
inline Lanes NegateSaturate(Lanes x) { return (Lanes)_mm256_subs_epi16(_mm256_setzero_si256(), (__m256i)x); }
// Each 128-bit half's bytes in four runs of four, the blue, green, red and
// alpha bytes of its four pixels, put back in pixel order.
inline Words Interleave(Words runs) {
  const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                         0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(runs, order);
}
inline Floats SquareRootOf(Floats x) { return _mm256_sqrt_ps(x); }
// Eight pixels a step compute soft light between opaque pixels sooner than
// they could look it up, a gather a channel.
constexpr bool kLooksUpOpaqueSoftLight = false;

// The lift of soft light over an opaque destination byte d, floor(sqrt(255
// d)) - d from d = 32 up and 2 d below, without the square root, which
// these lanes take several cycles a register for. Each run of sixteen d, a
// row, has a line lift = base + (slope d + offset) / 64 (rounded down, the
// slope signed) that meets the lift at every d of the row. A row's three
// numbers are looked up by a byte shuffle, and the lines are found, and
// checked at every d, as the program is compiled.
struct LiftLines {
  std::array<uint8_t, 16> bases{}, offsets{};
  std::array<int8_t, 16> slopes{};
};
// floor(n / 64), as an arithmetic shift takes it.
constexpr int32_t Sixty4ths(int32_t n) { return n >= 0 ? n / 64 : -((63 - n) / 64); }
constexpr LiftLines MakeLiftLines() {
  // Each lift once, the roots rising with d, as the search below reads
  // them many times over.
  int32_t lifts[256] = {};
  for (int32_t d = 0, root = 0; d < 256; ++d) {
    while ((root + 1) * (root + 1) <= 255 * d) ++root;
    lifts[d] = d < 32 ? 2 * d : root - d;
  }
  LiftLines lines;
  for (int32_t row = 0; row < 16; ++row) {
    bool found = false;
    // Slopes from 0 outwards, both signs.
    for (int32_t step = 0; step < 256 && !found; ++step) {
      const int32_t slope = step % 2 ? -(step + 1) / 2 : step / 2;
      // The sums t = 64 base + offset that keep every d of the row on its
      // lift: at least 64 lift - slope d, and below 64 more.
      int32_t least = -32768, bound = 32767;
      for (int32_t d = 16 * row; d < 16 * row + 16; ++d) {
        least = std::max(least, 64 * lifts[d] - slope * d);
        bound = std::min(bound, 64 * lifts[d] + 64 - slope * d);
      }
      if (least < bound && least >= 0 && least < 64 * 256) {
        lines.bases[row] = uint8_t(least / 64);
        lines.offsets[row] = uint8_t(least % 64);
        lines.slopes[row] = int8_t(slope);
        found = true;
      }
    }
    if (!found) throw "no line meets the lifts of a row";
  }
  for (int32_t d = 0; d < 256; ++d) {
    const int32_t row = d / 16;
    if (lines.bases[row] + Sixty4ths(lines.slopes[row] * d + lines.offsets[row]) != lifts[d])
      throw "a line misses a lift";
  }
  return lines;
}
constexpr LiftLines kLiftLines = MakeLiftLines();
// Each table twice over, once for each 128-bit half that a byte shuffle
// looks up in: one load a table, where broadcasting sixteen bytes takes two
// instructions at every step.
struct alignas(32) LiftRow {
  std::array<uint8_t, 32> bytes{};
};
template <typename Byte>
constexpr LiftRow Twice(const std::array<Byte, 16> &table) {
  LiftRow row;
  for (size_t i = 0; i < 32; ++i) row.bytes[i] = uint8_t(table[i % 16]);
  return row;
}
constinit const LiftRow kLiftBases = Twice(kLiftLines.bases), kLiftSlopes = Twice(kLiftLines.slopes),
                        kLiftOffsets = Twice(kLiftLines.offsets);
// The bytes of `table` at each lane's index, a row in the low byte; the
// high byte has its top bit set, which looks up 0.
inline Lanes LookUpRow(const LiftRow &table, Lanes index) {
  return (Lanes)_mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i *>(table.bytes.data())),
                                    (__m256i)index);
}
// The row of each d with the top bit of the lane set, shifted in from its
// top; the product of bytes pairs the slope with d, and 0 with d's high
// byte, 0.
inline Lanes SoftLightLift(Lanes d) {
  const Lanes row = (Lanes)((SignedLanes)(d | (Lanes)ConstantWords<0x80008000u>()) >> 4);
  const Lanes slope_d = (Lanes)_mm256_maddubs_epi16((__m256i)d, (__m256i)LookUpRow(kLiftSlopes, row));
  return LookUpRow(kLiftBases, row) + (Lanes)((SignedLanes)(slope_d + LookUpRow(kLiftOffsets, row)) >> 6);
}

// The colour bytes of two registers of pixels in three registers of lanes,
// none of them an alpha: the blue and red bytes of each register, and the
// green bytes of both, the first's in the low lane of each word and the
// second's in the high one. JoinColours puts such lanes of bytes back as
// opaque pixels.
struct ColourLanes {
  Lanes blue_red0, blue_red1, greens;
};
// The first register's greens are the high bytes of its low lanes, shifted
// down; a byte shuffle puts the second's in the high lanes with nothing above.
inline ColourLanes SplitColours(Words w0, Words w1) {
  const Words bytes = ConstantWords<0x00FF00FFu>();
  const __m256i greens_up = _mm256_setr_epi8(-1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1,  //
                                             -1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1);
  const Words greens = _mm256_blend_epi16(_mm256_srli_epi16(w0, 8), _mm256_shuffle_epi8(w1, greens_up), 0xAA);
  return {(Lanes)_mm256_and_si256(w0, bytes), (Lanes)_mm256_and_si256(w1, bytes), (Lanes)greens};
}
// The alpha bytes come out 255 over whatever green the shift leaves there.
inline void JoinColours(const ColourLanes &c, Words &w0, Words &w1) {
  const Words alpha = ConstantWords<0xFF000000u>(), greens = (Words)c.greens;
  w0 = _mm256_or_si256(_mm256_or_si256((Words)c.blue_red0, _mm256_slli_epi32(greens, 8)), alpha);
  w1 = _mm256_or_si256(_mm256_or_si256((Words)c.blue_red1, _mm256_srli_epi32(greens, 8)), alpha);
}

inline Words Zero() { return _mm256_setzero_si256(); }
inline Words Ones() { return _mm256_set1_epi32(-1); }
inline Words Broadcast(uint32_t word) { return _mm256_set1_epi32(static_cast<int32_t>(word)); }
inline Words And(Words a, Words b) { return _mm256_and_si256(a, b); }
// NOT a AND b.
inline Words AndNot(Words a, Words b) { return _mm256_andnot_si256(a, b); }
inline Words Or(Words a, Words b) { return _mm256_or_si256(a, b); }
inline Words Xor(Words a, Words b) { return _mm256_xor_si256(a, b); }
inline Words EqualWords(Words a, Words b) { return _mm256_cmpeq_epi32(a, b); }
inline bool All(Words mask) { return _mm256_movemask_epi8(mask) == -1; }
// One test of the alpha bytes each, where a comparison takes three steps.
inline bool AllOpaque(Words p) { return _mm256_testc_si256(p, ConstantWords<0xFF000000u>()); }
inline bool AllClear(Words p) { return _mm256_testz_si256(p, ConstantWords<0xFF000000u>()); }
inline Words AverageUp(Words a, Words b) { return _mm256_avg_epu8(a, b); }
inline Words AddBytes(Words a, Words b) { return _mm256_add_epi8(a, b); }
inline Words AddSaturate(Words a, Words b) { return _mm256_adds_epu8(a, b); }
inline Words SubBytes(Words a, Words b) { return _mm256_sub_epi8(a, b); }
inline Words SubSaturateBytes(Words a, Words b) { return _mm256_subs_epu8(a, b); }
inline Words MaxBytes(Words a, Words b) { return _mm256_max_epu8(a, b); }
inline Words MinBytes(Words a, Words b) { return _mm256_min_epu8(a, b); }
inline Words Load(const uint32_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void Store(uint32_t *p, Words w) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), w); }

}  // namespace

#include "engine/render/ink-combiner-rules.h"

constinit const std::array<KrInkCombiner, kKrInkLoopCount> KrInkWideLoops = kLoops;

#if defined(__clang__)
#pragma clang attribute pop
#endif
