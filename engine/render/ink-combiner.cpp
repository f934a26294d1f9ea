// The combiner of every ink and the table that names them. Each ink is a
// small per-pixel rule; one loop frame walks the rectangle for every rule, so
// the ink is resolved once per call and the opacity is applied after the rule
// (except for source over, where it scales the source).
#include "engine/render/ink-combiners.h"

#include <algorithm>

namespace {

using Pixel = uint32_t;
constexpr int kAlpha = 3;  // channel index of the alpha byte; 0-2 are blue, green, red

// x / 255 rounded to nearest, exact for 0 <= x <= 65025.
inline uint32_t Div255(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t Channel(Pixel p, int c) { return (p >> (8 * c)) & 0xFF; }

// A pixel whose channels are fn(0) .. fn(3), each kept to 8 bits.
template <typename Fn>
inline Pixel PerChannel(Fn fn) {
  Pixel r = 0;
  for (int c = 0; c < 4; ++c) r |= (static_cast<uint32_t>(fn(c)) & 0xFF) << (8 * c);
  return r;
}

// Colours divided back out of the alpha; a pixel that is not opaque gets the
// alpha byte 0, which is what the transparent key is compared with.
inline Pixel Unpremul(Pixel p) {
  uint32_t a = Channel(p, kAlpha);
  if (a == 255) return p;
  if (a == 0) return 0;
  return PerChannel([&](int c) { return c == kAlpha ? 0 : Channel(p, c) * 255 / a; });
}

inline Pixel Lerp(Pixel a, Pixel b, uint32_t t) {
  return PerChannel([&](int c) { return Div255(Channel(a, c) * (255 - t) + Channel(b, c) * t); });
}

// Source over, with the opacity folded into the source.
inline Pixel SourceOver(Pixel s, Pixel d, uint32_t opacity) {
  if (opacity != 255) s = PerChannel([&](int c) { return Div255(Channel(s, c) * opacity); });
  uint32_t inverse = 255 - Channel(s, kAlpha);
  return PerChannel([&](int c) { return Channel(s, c) + Div255(Channel(d, c) * inverse); });
}

// ---- The logical and arithmetic inks: a per-channel op on 8-bit colours.

struct OpClear { static uint32_t Op(uint32_t, uint32_t) { return 0; } };
struct OpAnd { static uint32_t Op(uint32_t s, uint32_t d) { return s & d; } };
struct OpAndReverse { static uint32_t Op(uint32_t s, uint32_t d) { return s & (255 - d); } };
struct OpNotSrcAnd { static uint32_t Op(uint32_t s, uint32_t d) { return (255 - s) & d; } };
struct OpNoop { static uint32_t Op(uint32_t, uint32_t d) { return d; } };
struct OpXor { static uint32_t Op(uint32_t s, uint32_t d) { return s ^ d; } };
struct OpOr { static uint32_t Op(uint32_t s, uint32_t d) { return s | d; } };
struct OpNor { static uint32_t Op(uint32_t s, uint32_t d) { return 255 - (s | d); } };
struct OpNotXor { static uint32_t Op(uint32_t s, uint32_t d) { return 255 - (s ^ d); } };
struct OpReverse { static uint32_t Op(uint32_t, uint32_t d) { return 255 - d; } };
struct OpOrReverse { static uint32_t Op(uint32_t s, uint32_t d) { return s | (255 - d); } };
struct OpNotCopy { static uint32_t Op(uint32_t s, uint32_t) { return 255 - s; } };
struct OpNotSrcOr { static uint32_t Op(uint32_t s, uint32_t d) { return (255 - s) | d; } };
struct OpNand { static uint32_t Op(uint32_t s, uint32_t d) { return 255 - (s & d); } };
struct OpSet { static uint32_t Op(uint32_t, uint32_t) { return 255; } };
struct OpBlend { static uint32_t Op(uint32_t s, uint32_t d) { return (s + d) >> 1; } };
struct OpAddPin { static uint32_t Op(uint32_t s, uint32_t d) { return std::min<uint32_t>(s + d, 255); } };
struct OpAddOver { static uint32_t Op(uint32_t s, uint32_t d) { return (s + d) & 0xFF; } };
struct OpSubPin { static uint32_t Op(uint32_t s, uint32_t d) { return s > d ? s - d : 0; } };
struct OpAddMax { static uint32_t Op(uint32_t s, uint32_t d) { return std::max(s, d); } };
struct OpSubOver { static uint32_t Op(uint32_t s, uint32_t d) { return (s - d) & 0xFF; } };
struct OpAdMin { static uint32_t Op(uint32_t s, uint32_t d) { return std::min(s, d); } };

// X = op(s, d) over the colour channels, alpha 255. The transparent ink is
// the one whole-word op: a source that unpremultiplies to the key keeps d.
template <typename Ink>
inline Pixel LogicalColour(Pixel s, Pixel d) {
  return PerChannel([&](int c) { return c == kAlpha ? 255 : Ink::Op(Channel(s, c), Channel(d, c)); });
}
constexpr Pixel kTransparentKey = 0;
struct OpTransparent {};
template <>
inline Pixel LogicalColour<OpTransparent>(Pixel s, Pixel d) {
  return (s == kTransparentKey ? d : s) | 0xFF000000u;
}

template <typename Ink>
struct LogicalAlpha {
  static constexpr bool kReadsSource = true;
  static Pixel Apply(Pixel s, Pixel d) {
    uint32_t sa = Channel(s, kAlpha), da = Channel(d, kAlpha);
    if (sa == 0) return d;
    if (da == 0) return s;
    uint32_t k = Div255(sa * da);
    Pixel x = LogicalColour<Ink>(Unpremul(s), Unpremul(d));
    return PerChannel([&](int c) {
      uint32_t outside = Div255(Channel(s, c) * (255 - da) + Channel(d, c) * (255 - sa));
      return c == kAlpha ? outside + k : outside + Div255(k * Channel(x, c));
    });
  }
};

template <typename Ink>
struct LogicalOpaque {
  static constexpr bool kReadsSource = true;
  static Pixel Apply(Pixel s, Pixel d) {
    uint32_t sa = Channel(s, kAlpha);
    if (sa == 0) return d;
    return Lerp(d, LogicalColour<Ink>(Unpremul(s), d), sa);
  }
};

// ---- The Porter-Duff inks, each a per-channel rule over S and D.

template <typename Rule, bool kSource = true>
struct PerChannelInk {
  static constexpr bool kReadsSource = kSource;
  static Pixel Apply(Pixel s, Pixel d) {
    uint32_t sa = Channel(s, kAlpha), da = Channel(d, kAlpha);
    return PerChannel([&](int c) { return Rule::Channel(Channel(s, c), Channel(d, c), sa, da); });
  }
};

struct RuleClear { static uint32_t Channel(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; } };
struct RuleSrc { static uint32_t Channel(uint32_t s, uint32_t, uint32_t, uint32_t) { return s; } };
struct RuleDstOver {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t, uint32_t da) { return d + Div255(s * (255 - da)); }
};
struct RuleSrcIn { static uint32_t Channel(uint32_t s, uint32_t, uint32_t, uint32_t da) { return Div255(s * da); } };
struct RuleDstIn { static uint32_t Channel(uint32_t, uint32_t d, uint32_t sa, uint32_t) { return Div255(d * sa); } };
struct RuleSrcOut {
  static uint32_t Channel(uint32_t s, uint32_t, uint32_t, uint32_t da) { return Div255(s * (255 - da)); }
};
struct RuleDstOut {
  static uint32_t Channel(uint32_t, uint32_t d, uint32_t sa, uint32_t) { return Div255(d * (255 - sa)); }
};
struct RuleSrcAtop {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
    return Div255(s * da + d * (255 - sa));
  }
};
struct RuleDstAtop {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
    return Div255(d * sa + s * (255 - da));
  }
};
struct RuleXor {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
    return Div255(s * (255 - da) + d * (255 - sa));
  }
};
struct RulePlus { static uint32_t Channel(uint32_t s, uint32_t d, uint32_t, uint32_t) { return std::min<uint32_t>(s + d, 255); } };
struct RuleMultiply {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t da) {
    return Div255(s * (255 - da) + d * (255 - sa)) + Div255(s * d);
  }
};
struct RuleScreen { static uint32_t Channel(uint32_t s, uint32_t d, uint32_t, uint32_t) { return d + Div255(s * (255 - d)); } };
struct RuleSrcAtopOpaque {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t) { return s + Div255(d * (255 - sa)); }
};
struct RuleMultiplyOpaque {
  static uint32_t Channel(uint32_t s, uint32_t d, uint32_t sa, uint32_t) {
    return Div255(s * d) + Div255(d * (255 - sa));
  }
};

// ---- The separable blend modes: colour Div255(Sc(255-Da) + Dc(255-Sa) + T).

template <typename Mode, bool kOpaque>
struct Separable {
  static constexpr bool kReadsSource = true;
  static Pixel Apply(Pixel s, Pixel d) {
    uint32_t sa = Channel(s, kAlpha), da = kOpaque ? 255 : Channel(d, kAlpha);
    return PerChannel([&](int c) -> uint32_t {
      if (c == kAlpha) return kOpaque ? 255 : sa + da - Div255(sa * da);
      return Mode::Colour(Channel(s, c), Channel(d, c), sa, da);
    });
  }
};

template <typename Term>
struct TermMode {
  static uint32_t Colour(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    return Div255(sc * (255 - da) + dc * (255 - sa) + Term::T(sc, dc, sa, da));
  }
};

// Overlay is hard light with source and destination exchanged.
inline uint32_t HardLightTerm(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
  if (2 * sc < sa) return 2 * sc * dc;
  return sa * da - 2 * (da - dc) * (sa - sc);
}
struct TermOverlay {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) { return HardLightTerm(dc, sc, da, sa); }
};
struct TermHardLight {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) { return HardLightTerm(sc, dc, sa, da); }
};
struct TermDarken {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) { return std::min(sc * da, dc * sa); }
};
struct TermLighten {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) { return std::max(sc * da, dc * sa); }
};
struct TermDodge {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    if (dc * sa + sc * da >= sa * da) return sa * da;
    return sc == sa ? 0 : sa * sa * dc / (sa - sc);
  }
};
struct TermBurn {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    if (dc * sa + sc * da <= sa * da) return 0;
    return sc == 0 ? 0 : sa * (sc * da + dc * sa - sa * da) / sc;
  }
};
// Floor of the square root of n (n <= 65025), digit by digit.
inline uint32_t SquareRoot(uint32_t n) {
  uint32_t root = 0;
  for (uint32_t bit = 128; bit != 0; bit >>= 1) {
    uint32_t trial = root | bit;
    if (trial * trial <= n) root = trial;
  }
  return root;
}
// Soft light in straight terms, s = Sc/Sa and d = Dc/Da: on the darkening
// side d(2s + d(1 - 2s)); on the lightening side d + (2s - 1)(g(d) - d) with
// g(d) = sqrt(d) from d = 1/8 up and 3d below it, where the square root is
// too steep.
struct TermSoftLight {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    if (2 * sc < sa) return 2 * sc * dc + (da == 0 ? 0 : (sa - 2 * sc) * dc * dc / da);
    uint32_t lift = 8 * dc >= da ? SquareRoot(dc * da) - dc : 2 * dc;
    return sa * dc + (2 * sc - sa) * lift;
  }
};
struct TermExclusion {
  static uint32_t T(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    return sc * (da - dc) + dc * (sa - sc);
  }
};
struct ModeDifference {
  static uint32_t Colour(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) {
    return sc + dc - 2 * Div255(std::min(sc * da, dc * sa));
  }
};

// ---- The loop frame shared by every entry.

template <typename Ink>
void CombineWith(Pixel *dst, int32_t dst_stride, const Pixel *src, uint32_t src_stride, uint32_t width,
                 uint32_t height, uint8_t opacity) {
  if (opacity == 0) return;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Pixel d = dst[x];
      Pixel r = Ink::Apply(Ink::kReadsSource ? src[x] : 0, d);
      dst[x] = opacity == 255 ? r : Lerp(d, r, opacity);
    }
    dst = reinterpret_cast<Pixel *>(reinterpret_cast<char *>(dst) + dst_stride);
    if (Ink::kReadsSource) src = reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(src) + src_stride);
  }
}

void CombineSourceOver(Pixel *dst, int32_t dst_stride, const Pixel *src, uint32_t src_stride, uint32_t width,
                       uint32_t height, uint8_t opacity) {
  if (opacity == 0) return;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x)
      if (src[x] != 0) dst[x] = SourceOver(src[x], dst[x], opacity);
    dst = reinterpret_cast<Pixel *>(reinterpret_cast<char *>(dst) + dst_stride);
    src = reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(src) + src_stride);
  }
}

// The destination is left as it is: nothing to walk.
void CombineKeepDestination(Pixel *, int32_t, const Pixel *, uint32_t, uint32_t, uint32_t, uint8_t) {}

// "blendDst" of the alpha bank has its own entry with the same effect.
struct InkDst {
  static constexpr bool kReadsSource = false;
  static Pixel Apply(Pixel, Pixel d) { return d; }
};

template <typename Op>
constexpr KrInkCombiner kAlphaLogical = CombineWith<LogicalAlpha<Op>>;
template <typename Op>
constexpr KrInkCombiner kOpaqueLogical = CombineWith<LogicalOpaque<Op>>;
template <typename Rule, bool kSource = true>
constexpr KrInkCombiner kChannels = CombineWith<PerChannelInk<Rule, kSource>>;
template <typename Mode, bool kOpaque>
constexpr KrInkCombiner kSeparable = CombineWith<Separable<Mode, kOpaque>>;

}  // namespace

const KrInkCombiner KrInkCombiners[2 * kKrInkCount] = {
    // The alpha bank.
    kAlphaLogical<OpClear>, kAlphaLogical<OpAnd>, kAlphaLogical<OpAndReverse>, CombineSourceOver,
    kAlphaLogical<OpNotSrcAnd>, kAlphaLogical<OpNoop>, kAlphaLogical<OpXor>, kAlphaLogical<OpOr>,
    kAlphaLogical<OpNor>, kAlphaLogical<OpNotXor>, kAlphaLogical<OpReverse>, kAlphaLogical<OpOrReverse>,
    kAlphaLogical<OpNotCopy>, kAlphaLogical<OpNotSrcOr>, kAlphaLogical<OpNand>, kAlphaLogical<OpSet>,
    kAlphaLogical<OpAndReverse>, kAlphaLogical<OpAnd>, kAlphaLogical<OpBlend>, kAlphaLogical<OpAddPin>,
    kAlphaLogical<OpAddOver>, kAlphaLogical<OpSubPin>, kAlphaLogical<OpTransparent>, kAlphaLogical<OpAddMax>,
    kAlphaLogical<OpSubOver>, kAlphaLogical<OpAdMin>,
    kChannels<RuleClear, false>, kChannels<RuleSrc>, CombineWith<InkDst>, CombineSourceOver,
    kChannels<RuleDstOver>, kChannels<RuleSrcIn>, kChannels<RuleDstIn>, kChannels<RuleSrcOut>,
    kChannels<RuleDstOut>, kChannels<RuleSrcAtop>, kChannels<RuleDstAtop>, kChannels<RuleXor>,
    kChannels<RulePlus>, kChannels<RuleMultiply>, kChannels<RuleScreen>,
    kSeparable<TermMode<TermOverlay>, false>, kSeparable<TermMode<TermDarken>, false>,
    kSeparable<TermMode<TermLighten>, false>, kSeparable<TermMode<TermDodge>, false>,
    kSeparable<TermMode<TermBurn>, false>, kSeparable<TermMode<TermHardLight>, false>,
    kSeparable<TermMode<TermSoftLight>, false>, kSeparable<ModeDifference, false>,
    kSeparable<TermMode<TermExclusion>, false>,
    // The opaque bank.
    kOpaqueLogical<OpClear>, kOpaqueLogical<OpAnd>, kOpaqueLogical<OpAndReverse>, CombineSourceOver,
    kOpaqueLogical<OpNotSrcAnd>, kOpaqueLogical<OpNoop>, kOpaqueLogical<OpXor>, kOpaqueLogical<OpOr>,
    kOpaqueLogical<OpNor>, kOpaqueLogical<OpNotXor>, kOpaqueLogical<OpReverse>, kOpaqueLogical<OpOrReverse>,
    kOpaqueLogical<OpNotCopy>, kOpaqueLogical<OpNotSrcOr>, kOpaqueLogical<OpNand>, kOpaqueLogical<OpSet>,
    kOpaqueLogical<OpAndReverse>, kOpaqueLogical<OpAnd>, kOpaqueLogical<OpBlend>, kOpaqueLogical<OpAddPin>,
    kOpaqueLogical<OpAddOver>, kOpaqueLogical<OpSubPin>, kOpaqueLogical<OpTransparent>, kOpaqueLogical<OpAddMax>,
    kOpaqueLogical<OpSubOver>, kOpaqueLogical<OpAdMin>,
    kChannels<RuleClear, false>, kChannels<RuleSrc>, CombineKeepDestination, CombineSourceOver,
    CombineKeepDestination, kChannels<RuleSrc>, kChannels<RuleDstIn>, kChannels<RuleClear, false>,
    kChannels<RuleDstOut>, kChannels<RuleSrcAtopOpaque>, kChannels<RuleDstIn>, kChannels<RuleDstOut>,
    kChannels<RulePlus>, kChannels<RuleMultiplyOpaque>, kChannels<RuleScreen>,
    kSeparable<TermMode<TermOverlay>, true>, kSeparable<TermMode<TermDarken>, true>,
    kSeparable<TermMode<TermLighten>, true>, kSeparable<TermMode<TermDodge>, true>,
    kSeparable<TermMode<TermBurn>, true>, kSeparable<TermMode<TermHardLight>, true>,
    kSeparable<TermMode<TermSoftLight>, true>, kSeparable<ModeDifference, true>,
    kSeparable<TermMode<TermExclusion>, true>,
};

void KrCombineStraightOver(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                           uint32_t width, uint32_t height, uint8_t opacity) {
  if (opacity == 0) return;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Pixel s = src[x], d = dst[x];
      uint32_t sa = Channel(s, kAlpha);
      if (sa == 0) continue;
      uint32_t a = opacity == 255 ? sa : Div255(sa * opacity);
      dst[x] = PerChannel([&](int c) {
        return Div255(Channel(d, c) * (255 - a) + (c == kAlpha ? 255 : Channel(s, c)) * a);
      });
    }
    dst = reinterpret_cast<Pixel *>(reinterpret_cast<char *>(dst) + dst_stride);
    src = reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(src) + src_stride);
  }
}

void KrCombineOpaqueCopy(uint32_t *dst, int32_t dst_stride, const uint32_t *src, uint32_t src_stride,
                         uint32_t width, uint32_t height, uint8_t opacity) {
  if (opacity == 0) return;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      Pixel s = src[x] | 0xFF000000u, d = dst[x];
      dst[x] = opacity == 255 ? s : PerChannel([&](int c) {
        return Div255(Channel(d, c) * (255 - opacity)) + Div255(Channel(s, c) * opacity);
      });
    }
    dst = reinterpret_cast<Pixel *>(reinterpret_cast<char *>(dst) + dst_stride);
    src = reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(src) + src_stride);
  }
}
