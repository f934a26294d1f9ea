// The combiner of every ink in SSE2's 128-bit lanes, four pixels a step (the
// x86-64 baseline), and the table that names them. Each distinct loop of the
// table chooses once per call between these and the 256-bit loops of
// ink-combiner-avx2.cpp, by whether the processor has AVX2.
#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "engine/render/ink-combiner-constants.h"
#include "engine/render/ink-combiners.h"

namespace {

typedef __m128i Words;
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef int16_t SignedLanes __attribute__((vector_size(16)));
typedef __m128 Floats;
constexpr uint32_t kStepPixels = 4;

// A register repeating `kWord`, read from memory.
template <uint32_t kWord>
inline Words ConstantWords() {
  constexpr size_t kRow = KrInkConstantIndex(kWord);
  return _mm_load_si128(reinterpret_cast<const __m128i *>(KrInkConstantRows[kRow].words.data()));
}

inline Lanes MulHigh(Lanes a, Lanes b) { return (Lanes)_mm_mulhi_epu16((__m128i)a, (__m128i)b); }
inline Lanes SubSaturate(Lanes a, Lanes b) { return (Lanes)_mm_subs_epu16((__m128i)a, (__m128i)b); }
// Unsigned 16-bit minimum and maximum, which SSE2 has no instruction for.
inline Lanes Min(Lanes a, Lanes b) { return a - SubSaturate(a, b); }
inline Lanes Max(Lanes a, Lanes b) { return b + SubSaturate(a, b); }
inline Lanes Select(Lanes mask, Lanes yes, Lanes no) { return (yes & mask) | (no & ~mask); }
// Each pixel's alpha in all four of its lanes.
inline Lanes Alpha(Lanes p) { return (Lanes)_mm_shufflehi_epi16(_mm_shufflelo_epi16((__m128i)p, 0xFF), 0xFF); }
// All ones in the alpha lanes.
inline Lanes AlphaLanes() { return (Lanes)_mm_set1_epi64x(int64_t(0xFFFF000000000000u)); }
// The colour lanes of `colour` and the alpha lanes of `alpha`.
inline Lanes WithAlpha(Lanes colour, Lanes alpha) { return Select(AlphaLanes(), alpha, colour); }
inline bool AllSet(Lanes mask) { return _mm_movemask_epi8((__m128i)mask) == 0xFFFF; }
// Widening and narrowing: a register of pixels is two halves of lanes.
inline Lanes LowHalf(Words p) { return (Lanes)_mm_unpacklo_epi8(p, _mm_setzero_si128()); }
inline Lanes HighHalf(Words p) { return (Lanes)_mm_unpackhi_epi8(p, _mm_setzero_si128()); }
inline Words Narrow(Lanes low, Lanes high) { return _mm_packus_epi16((__m128i)low, (__m128i)high); }
// The low and the high four lanes as floats, and floats below 32768
// truncated back into lanes in that order.
inline Floats LowFloats(Lanes x) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16((__m128i)x, _mm_setzero_si128())); }
inline Floats HighFloats(Lanes x) { return _mm_cvtepi32_ps(_mm_unpackhi_epi16((__m128i)x, _mm_setzero_si128())); }
inline Lanes Truncate(Floats a, Floats b) { return (Lanes)_mm_packs_epi32(_mm_cvttps_epi32(a), _mm_cvttps_epi32(b)); }
// a truncated, and the whole 32-bit lanes of b, packed as Truncate packs.
inline Lanes TruncateBeside(Floats a, Words b) { return (Lanes)_mm_packs_epi32(_mm_cvttps_epi32(a), b); }
// a b + c, rounded twice: these processors may have no fused form.
inline Floats MultiplyAdd(Floats a, Floats b, Floats c) { return a * b + c; }
template <uint32_t kBits>
inline Floats ConstantFloats() { return _mm_castsi128_ps(ConstantWords<kBits>()); }
inline Floats Reciprocal(Floats x) { return _mm_rcp_ps(x); }
// The byte at bit kShift of each pixel as a float, 2^kShift times its value.
template <int kShift>
inline Floats ChannelFloats(Words p) { return _mm_cvtepi32_ps(_mm_and_si128(p, ConstantWords<255u << kShift>())); }
// 0 - x in signed lanes, saturating, so that -32768 gives 32767.
inline Lanes NegateSaturate(Lanes x) { return (Lanes)_mm_subs_epi16(_mm_setzero_si128(), (__m128i)x); }
// Bytes in four runs of four, the blue, green, red and alpha bytes of four
// pixels, put back in pixel order: two rounds of pairing each byte with the
// one eight places on (SSE2 has no byte shuffle).
inline Words Interleave(Words runs) {
  const Words pairs = _mm_unpacklo_epi8(runs, _mm_srli_si128(runs, 8));
  return _mm_unpacklo_epi8(pairs, _mm_srli_si128(pairs, 8));
}
inline Floats SquareRootOf(Floats x) { return _mm_sqrt_ps(x); }

// Soft light between opaque pixels, a colour byte at a time: the byte for
// source byte s over destination byte d at 256 s + d, made by the rule
// itself before these lanes first run. Four pixels a step take it from here
// sooner than their own arithmetic would give it: twelve loads a step.
std::array<uint8_t, 256 * 256> s_opaque_soft_light;
constexpr bool kLooksUpOpaqueSoftLight = true;

// The colour bytes of opaque pixels s over d from the table, the alphas 255.
inline Words LookUpOpaqueSoftLight(Words s, Words d) {
  // 256 times the byte of s plus that of d, for every byte of the pixels.
  alignas(16) uint16_t index[16];
  _mm_store_si128(reinterpret_cast<__m128i *>(index), _mm_unpacklo_epi8(d, s));
  _mm_store_si128(reinterpret_cast<__m128i *>(index + 8), _mm_unpackhi_epi8(d, s));
  uint32_t words[kStepPixels];
  for (uint32_t p = 0; p < kStepPixels; ++p) {
    const uint16_t *at = index + 4 * p;
    words[p] = 0xFF000000u | s_opaque_soft_light[at[0]] | uint32_t(s_opaque_soft_light[at[1]]) << 8 |
               uint32_t(s_opaque_soft_light[at[2]]) << 16;
  }
  return _mm_setr_epi32(int32_t(words[0]), int32_t(words[1]), int32_t(words[2]), int32_t(words[3]));
}

inline Words Zero() { return _mm_setzero_si128(); }
inline Words Ones() { return _mm_set1_epi32(-1); }
inline Words Broadcast(uint32_t word) { return _mm_set1_epi32(static_cast<int32_t>(word)); }
inline Words And(Words a, Words b) { return _mm_and_si128(a, b); }
// NOT a AND b.
inline Words AndNot(Words a, Words b) { return _mm_andnot_si128(a, b); }
inline Words Or(Words a, Words b) { return _mm_or_si128(a, b); }
inline Words Xor(Words a, Words b) { return _mm_xor_si128(a, b); }
inline Words EqualWords(Words a, Words b) { return _mm_cmpeq_epi32(a, b); }
inline bool All(Words mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
inline bool AllOpaque(Words p) { return All(EqualWords(Or(p, ConstantWords<0x00FFFFFFu>()), Ones())); }
inline bool AllClear(Words p) { return All(EqualWords(And(p, ConstantWords<0xFF000000u>()), Zero())); }
inline Words AverageUp(Words a, Words b) { return _mm_avg_epu8(a, b); }
inline Words AddBytes(Words a, Words b) { return _mm_add_epi8(a, b); }
inline Words AddSaturate(Words a, Words b) { return _mm_adds_epu8(a, b); }
inline Words SubBytes(Words a, Words b) { return _mm_sub_epi8(a, b); }
inline Words SubSaturateBytes(Words a, Words b) { return _mm_subs_epu8(a, b); }
inline Words MaxBytes(Words a, Words b) { return _mm_max_epu8(a, b); }
inline Words MinBytes(Words a, Words b) { return _mm_min_epu8(a, b); }
inline Words Load(const uint32_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline void Store(uint32_t *p, Words w) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), w); }

}  // namespace

#include "engine/render/ink-combiner-rules.h"

namespace {

// Asked at start-up, before any combiner can run: the processor's features
// are read here rather than waiting for the C library's own start-up to.
bool WideLanesAvailable() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Fills s_opaque_soft_light from the rule it stands for.
void MakeOpaqueSoftLight() {
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d = 0; d < 256; d += kStepPixels) {
      Pixel sources[kStepPixels], destinations[kStepPixels];
      for (uint32_t i = 0; i < kStepPixels; ++i) {
        sources[i] = 0xFF000000u | s;
        destinations[i] = 0xFF000000u | (d + i);
      }
      Store(destinations,
            ByLanes<SeparableWith<ModeSoftLight, true, true>, true>(Load(sources), Load(destinations), Lanes{}));
      for (uint32_t i = 0; i < kStepPixels; ++i) s_opaque_soft_light[256 * s + d + i] = uint8_t(destinations[i]);
    }
}

// The wide lanes where asked for and available, else the narrow ones with
// their table made (once); answers whether wide.
bool ChooseLanes(bool wide) {
  if (wide && WideLanesAvailable()) return true;
  static std::once_flag made;
  std::call_once(made, MakeOpaqueSoftLight);
  return false;
}

bool s_wide_lanes = ChooseLanes(true);

// The loop of entry kEntry, in the lanes in use; entries that share a loop
// share this too.
template <size_t kEntry>
void Dispatch(Pixel *dst, int32_t dst_stride, const Pixel *src, uint32_t src_stride, uint32_t width, uint32_t height,
              uint8_t opacity) {
  (s_wide_lanes ? KrInkWideLoops[kEntry] : kLoops[kEntry])(dst, dst_stride, src, src_stride, width, height, opacity);
}

// The first of the loops with the same rule as `Ink`.
template <typename Ink, typename... Inks>
constexpr size_t FirstSharing(Loops<Inks...>) {
  constexpr bool same[] = {std::is_same_v<Ink, Inks>...};
  size_t first = 0;
  while (!same[first]) ++first;
  return first;
}

template <typename... Inks>
constexpr std::array<KrInkCombiner, 2 * kKrInkCount> Dispatchers(Loops<Inks...> loops) {
  const KrInkCombiner all[] = {Dispatch<FirstSharing<Inks>(loops)>...};
  std::array<KrInkCombiner, 2 * kKrInkCount> entries{};
  for (size_t entry = 0; entry < entries.size(); ++entry) entries[entry] = all[entry];
  return entries;
}

}  // namespace

constinit const std::array<KrInkCombiner, 2 * kKrInkCount> KrInkCombiners = Dispatchers(AllLoops{});

void KrCombineStraightOver(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                           uint32_t width, uint32_t height, uint8_t opacity) {
  Dispatch<2 * kKrInkCount>(dst, dst_stride, src, src_stride, width, height, opacity);
}

void KrCombineOpaqueCopy(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                         uint32_t width, uint32_t height, uint8_t opacity) {
  Dispatch<2 * kKrInkCount + 1>(dst, dst_stride, src, src_stride, width, height, opacity);
}

bool KrInkCombinersUseWideLanes(bool wide) {
  s_wide_lanes = ChooseLanes(wide);
  return s_wide_lanes == wide;
}
