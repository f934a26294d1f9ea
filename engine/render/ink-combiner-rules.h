// The rule of every ink over lanes of pixels, and the loop frame and table
// that run them, written once for two lane widths: ink-combiner.cpp includes
// this after defining SSE2's 128-bit lanes (four pixels a step, the x86-64
// baseline) and ink-combiner-avx2.cpp after defining AVX2's 256-bit ones
// (eight pixels a step). Each defines, in its unnamed namespace:
//
//   Words        a register of kStepPixels packed pixels;
//   Lanes        a vector of 16-bit lanes holding half a Words, each pixel
//                widened to four lanes (blue, green, red, alpha);
//   SignedLanes  the same lanes, signed;
//   Floats       a register of 32-bit floats, half as many as Lanes has;
//   the lane helpers MulHigh, SubSaturate, Min, Max, Select, Alpha,
//   AlphaLanes, WithAlpha, AllSet, LowHalf, HighHalf and Narrow; the float
//   helpers LowFloats, HighFloats, Truncate, Reciprocal and SquareRootOf,
//   ChannelFloats, from a byte of each pixel to a float, NegateSaturate,
//   MultiplyAdd, ConstantFloats, TruncateBeside, floats truncated beside
//   whole 32-bit lanes,
//   and Interleave, from runs of blue, green, red and alpha bytes to pixels;
//   kLooksUpOpaqueSoftLight, and where it is true LookUpOpaqueSoftLight, the
//   colours of soft light between two registers of opaque pixels, else
//   SoftLightLift, the lift of soft light over an opaque destination, and
//   SplitColours and JoinColours, the colour bytes of two registers of
//   pixels as three registers of lanes (ColourLanes) and back;
//   and the word helpers Zero, Ones, Broadcast, ConstantWords, And, AndNot,
//   Or, Xor, EqualWords, All, AllOpaque and AllClear, whether every alpha
//   byte of a register is 255 or 0, the byte-wise AverageUp, AddBytes,
//   AddSaturate, SubBytes, SubSaturateBytes, MaxBytes and MinBytes, and Load
//   and Store.
//
// Every product of two 8-bit values and every Div255 stays exact within its
// lane, so the colour channels and the alpha are computed alike. One loop
// frame serves every rule: it walks each row a Words at a time, and the last
// pixels through the same rule, so that the ink is resolved once per call. It
// applies the opacity after the rule (the fade), except for the rules that
// fold the opacity in themselves. With premultiplied pixels no sum ever
// leaves its lane, and the few true divisions (unpremultiplying,
// "blendDodge", "blendBurn") and square roots ("blendSoftLight") have
// results of 8 bits, which float lanes find whole and exact. The one table,
// soft light between opaque pixels, is made by the rule it stands for.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "engine/render/ink-combiners.h"

// The 100 entries' loops, then the two companions.
constexpr size_t kKrInkLoopCount = 2 * kKrInkCount + 2;

// The loops in 256-bit lanes, for processors with AVX2.
extern const std::array<KrInkCombiner, kKrInkLoopCount> KrInkWideLoops;

namespace {

using Pixel = uint32_t;

// ---- Lane arithmetic.

inline Lanes Splat(uint32_t value) { return Lanes{} + static_cast<uint16_t>(value); }
// The same for a constant, read from memory (ink-combiner-constants.h).
template <uint16_t kValue>
inline Lanes ConstantLanes() {
  return (Lanes)ConstantWords<kValue * 0x10001u>();
}

// x / 255 rounded to nearest, exact for 0 <= x <= 65025: with t = x + 128,
// (t + (t >> 8)) >> 8, which is the high half of t * 257 over that range.
inline Lanes Div255(Lanes x) { return MulHigh(x + ConstantLanes<128>(), ConstantLanes<257>()); }

// a <= b as a lane mask, unsigned.
inline Lanes AtMost(Lanes a, Lanes b) { return (Lanes)(SubSaturate(a, b) == 0); }
// a < b as signed lanes: for lanes below 32768 the unsigned order.
inline Lanes Below(Lanes a, Lanes b) { return (Lanes)((SignedLanes)a < (SignedLanes)b); }
inline Lanes Equal(Lanes a, Lanes b) { return (Lanes)(a == b); }

// floor(n / d) for quotients below 256 (n < 256 d), and the remainder, from
// a float estimate: n less n / 1024 (rounded down) times the processor's
// approximate reciprocal of d, which is within 1.5 * 2^-12 of 1 / d however
// a processor rounds it. The shrinking outweighs that error, so the estimate
// stays below floor(n / d) + 1 and falls short of n / d by less than 0.35:
// its whole part is floor(n / d) or one less, and the remainder says which.
// (A lane with d = 0 gives values that no caller uses.)
inline Lanes DivideSmall(Lanes n, Lanes d, Lanes &rest) {
  const Lanes shrunk = n - (n >> 10);
  Lanes q = Truncate(LowFloats(shrunk) * Reciprocal(LowFloats(d)), HighFloats(shrunk) * Reciprocal(HighFloats(d)));
  Lanes r = n - q * d;
  const Lanes short_by_one = AtMost(d, r);
  rest = r - (d & short_by_one);
  return q - short_by_one;
}
inline Lanes DivideSmall(Lanes n, Lanes d) {
  Lanes rest;
  return DivideSmall(n, d, rest);
}

// Minus 255 n / m rounded to the nearest whole number, halves down (kHalfUp
// false) or up, from n >= 0 and m >= 0, by a float division: n and m are
// exact as floats, n / m is correctly rounded, and 255 times it less the
// half (MultiplyAdd, one rounding or two) stays within 2^-14 of 255 n / m
// below 256. A fraction j / m other than a half lies at least 1/(2m) >=
// 1/510 from one, so subtracting a half less (or more) 2^-10 and truncating
// takes it the right way, and a half the way asked. Large quotients, 1/0 and
// 0/0 (not a number) are left to ByChannel's saturation.
template <bool kHalfUp>
inline Floats NegatedDivideRounded(Floats n, Floats m) {
  constexpr uint32_t kMinusHalf = kHalfUp ? 0xBF004000u : 0xBEFF8000u;  // -(0.5 + 2^-10), -(0.5 - 2^-10)
  return MultiplyAdd(n / m, ConstantFloats<0xC37F0000u>(), ConstantFloats<kMinusHalf>());  // -255
}

// floor(sqrt(n)): the float square root is correctly rounded, and that of
// a lane that is not a square lies more than 2^-9 below the next whole
// number, far more than the rounding, so its whole part is exact.
inline Lanes SquareRoot(Lanes n) {
  return Truncate(SquareRootOf(LowFloats(n)), SquareRootOf(HighFloats(n)));
}

// The colours divided back out of the alpha: an opaque pixel as it is, any
// other with each colour c * 255 / alpha and the alpha byte 0.
inline Lanes Unpremul(Lanes p) {
  Lanes a = Alpha(p);
  return Select(Equal(a, Splat(255)), p, DivideSmall(p * 255, a) & ~AlphaLanes());
}

// Div255(a * (255 - t) + b * t) per lane.
inline Lanes Lerp(Lanes a, Lanes b, Lanes t) { return Div255(a * (255 - t) + b * t); }

// ---- Whole registers of pixels: classes by alpha, and byte selection.

inline Words AlphaBytes() { return ConstantWords<0xFF000000u>(); }
inline Words ColourBytes() { return ConstantWords<0x00FFFFFFu>(); }
inline Words OpaqueWords(Words p) { return EqualWords(Or(p, ColourBytes()), Ones()); }
inline Words ClearWords(Words p) { return EqualWords(And(p, AlphaBytes()), Zero()); }
inline Words Choose(Words mask, Words yes, Words no) { return Or(And(mask, yes), AndNot(mask, no)); }
inline Words Not(Words x) { return Xor(x, Ones()); }

// Every pixel of the register opaque or transparent: unpremultiplying changes
// none that a rule reads.
inline bool OpaqueOrClear(Words p) { return All(Or(OpaqueWords(p), ClearWords(p))); }

inline Words Unpremul(Words p) {
  return OpaqueOrClear(p) ? p : Narrow(Unpremul(LowHalf(p)), Unpremul(HighHalf(p)));
}

inline Words Fade(Words d, Words r, Lanes opacity) {
  return Narrow(Lerp(LowHalf(d), LowHalf(r), opacity), Lerp(HighHalf(d), HighHalf(r), opacity));
}

// A rule over lanes applied to a register, half by half: the rule, then the
// fade unless the rule folds the opacity in itself. A rule with a register
// form of its own (Four) takes the lanes only where its shortcuts do not
// apply.
template <typename Ink, bool kFull>
inline Lanes ApplyInk(Lanes s, Lanes d, Lanes opacity) {
  if constexpr (Ink::kOwnsOpacity) {
    return Ink::template Apply<kFull>(s, d, opacity);
  } else {
    Lanes r = Ink::Apply(s, d);
    return kFull ? r : Lerp(d, r, opacity);
  }
}

template <typename Ink, bool kFull>
inline Words ByLanes(Words s, Words d, Lanes opacity) {
  return Narrow(ApplyInk<Ink, kFull>(LowHalf(s), LowHalf(d), opacity),
                ApplyInk<Ink, kFull>(HighHalf(s), HighHalf(d), opacity));
}

// A rule for opaque pixels run a colour channel at a time over two registers
// of pixels: three float registers, one a channel, where the widened lanes
// take four, the alphas (255) among them. Each channel's inputs come 2^kShift
// times their value, exact as floats, which leaves their quotients as they
// are. The rule gives each channel's result v negated: truncation and signed
// packing take every v from 32768 on (infinities and not-a-number included)
// to -32768, and a saturating negation and unsigned packing then take every
// v from 255 on to 255, with no clamp a channel. The alpha bytes come out 255.
template <typename Rule>
inline Words ByChannel(Words a, Words b) {
  const Lanes blue_green = Truncate(Rule::Channel(ChannelFloats<0>(a), ChannelFloats<0>(b)),
                                    Rule::Channel(ChannelFloats<8>(a), ChannelFloats<8>(b)));
  const Lanes red_alpha =
      TruncateBeside(Rule::Channel(ChannelFloats<16>(a), ChannelFloats<16>(b)), ConstantWords<0xFFFFFF01u>());  // -255
  return Interleave(Narrow(NegateSaturate(blue_green), NegateSaturate(red_alpha)));
}

// ---- The logical and arithmetic inks: an op on the bytes of unpremultiplied
// colours, a register at a time. Where every pixel of a register is opaque
// or transparent the formulas reduce to op(S, D), S or D, with no arithmetic.

struct OpClear { static Words Op(Words, Words) { return Zero(); } };
struct OpAnd { static Words Op(Words s, Words d) { return And(s, d); } };
struct OpAndReverse { static Words Op(Words s, Words d) { return AndNot(d, s); } };
struct OpNotSrcAnd { static Words Op(Words s, Words d) { return AndNot(s, d); } };
struct OpNoop { static Words Op(Words, Words d) { return d; } };
struct OpXor { static Words Op(Words s, Words d) { return Xor(s, d); } };
struct OpOr { static Words Op(Words s, Words d) { return Or(s, d); } };
struct OpNor { static Words Op(Words s, Words d) { return Not(Or(s, d)); } };
struct OpNotXor { static Words Op(Words s, Words d) { return Not(Xor(s, d)); } };
struct OpReverse { static Words Op(Words, Words d) { return Not(d); } };
struct OpOrReverse { static Words Op(Words s, Words d) { return Or(s, Not(d)); } };
struct OpNotCopy { static Words Op(Words s, Words) { return Not(s); } };
struct OpNotSrcOr { static Words Op(Words s, Words d) { return Or(Not(s), d); } };
struct OpNand { static Words Op(Words s, Words d) { return Not(And(s, d)); } };
struct OpSet { static Words Op(Words, Words) { return Ones(); } };
// The average rounded down: the rounded-up average less the dropped half.
struct OpBlend {
  static Words Op(Words s, Words d) { return SubBytes(AverageUp(s, d), And(Xor(s, d), Broadcast(0x01010101u))); }
};
struct OpAddPin { static Words Op(Words s, Words d) { return AddSaturate(s, d); } };
struct OpAddOver { static Words Op(Words s, Words d) { return AddBytes(s, d); } };
struct OpSubPin { static Words Op(Words s, Words d) { return SubSaturateBytes(s, d); } };
struct OpAddMax { static Words Op(Words s, Words d) { return MaxBytes(s, d); } };
struct OpSubOver { static Words Op(Words s, Words d) { return SubBytes(s, d); } };
struct OpAdMin { static Words Op(Words s, Words d) { return MinBytes(s, d); } };
// "transparent": a source that unpremultiplies to the transparent key (the
// all-zero word, so only a partly transparent black) keeps the destination.
constexpr uint32_t kTransparentKey = 0;
struct OpTransparent {
  static Words Op(Words s, Words d) { return Choose(EqualWords(s, Broadcast(kTransparentKey)), d, s); }
};

// X: the op's colours with alpha 255.
template <typename Ink>
inline Words LogicalColour(Words s, Words d) {
  return Or(Ink::Op(s, d), AlphaBytes());
}

// Each channel Div255(S (255 - Da) + D (255 - Sa)) + Div255(k X) with
// k = Div255(Sa Da); a transparent source gives D and a transparent
// destination S, since a premultiplied pixel of alpha 0 has no colour.
inline Lanes MixLogical(Lanes s, Lanes d, Lanes x) {
  Lanes sa = Alpha(s), da = Alpha(d);
  return Div255(s * (255 - da) + d * (255 - sa)) + Div255(Div255(sa * da) * x);
}

template <typename Ink>
struct LogicalAlpha {
  static constexpr bool kReadsSource = true;
  template <bool kFull>
  static Words Four(Words s, Words d, Lanes opacity) {
    Words r;
    if (OpaqueOrClear(s) && OpaqueOrClear(d)) {
      r = Choose(ClearWords(s), d, Choose(ClearWords(d), s, LogicalColour<Ink>(s, d)));
    } else {
      Words x = LogicalColour<Ink>(Unpremul(s), Unpremul(d));
      r = Narrow(MixLogical(LowHalf(s), LowHalf(d), LowHalf(x)), MixLogical(HighHalf(s), HighHalf(d), HighHalf(x)));
    }
    return kFull ? r : Fade(d, r, opacity);
  }
};

// H = Lerp(D, X, Sa) with X = op(unpremul(S), D).
template <typename Ink>
struct LogicalOpaque {
  static constexpr bool kReadsSource = true;
  template <bool kFull>
  static Words Four(Words s, Words d, Lanes opacity) {
    Words r;
    if (OpaqueOrClear(s)) {
      r = Choose(ClearWords(s), d, LogicalColour<Ink>(s, d));
    } else {
      Words x = LogicalColour<Ink>(Unpremul(s), d);
      r = Narrow(Lerp(LowHalf(d), LowHalf(x), Alpha(LowHalf(s))), Lerp(HighHalf(d), HighHalf(x), Alpha(HighHalf(s))));
    }
    return kFull ? r : Fade(d, r, opacity);
  }
};

// ---- Source over, with the opacity folded into the source; a register of
// empty source words is skipped, and at full strength one of empty and opaque
// words takes the opaque ones as they are.

struct SourceOver {
  static constexpr bool kReadsSource = true, kOwnsOpacity = true;
  template <bool kFull>
  static Lanes Apply(Lanes s, Lanes d, Lanes opacity) {
    if (!kFull) s = Div255(s * opacity);
    return s + Div255(d * (255 - Alpha(s)));
  }
  template <bool kFull>
  static Words Four(Words s, Words d, Lanes opacity) {
    const Words empty = EqualWords(s, Zero());
    if (All(empty)) return d;
    if (kFull && All(Or(empty, OpaqueWords(s)))) return Choose(empty, d, s);
    return ByLanes<SourceOver, kFull>(s, d, opacity);
  }
};

// ---- The Porter-Duff inks, each a rule over all four lanes of S and D.

struct RuleClear { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Lanes{}; } };
struct RuleSrc { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return s; } };
struct RuleDst { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return d; } };
struct RuleDstOver { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return d + Div255(s * (255 - da)); } };
struct RuleSrcIn { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(s * da); } };
struct RuleDstIn { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(d * sa); } };
struct RuleSrcOut { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(s * (255 - da)); } };
struct RuleDstOut { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(d * (255 - sa)); } };
struct RuleSrcAtop {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(s * da + d * (255 - sa)); }
};
struct RuleDstAtop {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(d * sa + s * (255 - da)); }
};
struct RuleXor {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(s * (255 - da) + d * (255 - sa)); }
};
struct RulePlus { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Min(s + d, Splat(255)); } };
struct RuleMultiply {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) {
    return Div255(s * (255 - da) + d * (255 - sa)) + Div255(s * d);
  }
};
struct RuleScreen { static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return d + Div255(s * (255 - d)); } };
// The opaque bank's own forms, where Da is 255.
struct RuleSrcAtopOpaque {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return s + Div255(d * (255 - sa)); }
};
struct RuleMultiplyOpaque {
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) { return Div255(s * d) + Div255(d * (255 - sa)); }
};

template <typename Rule, bool kSource = true>
struct PorterDuff {
  static constexpr bool kReadsSource = kSource, kOwnsOpacity = false;
  static Lanes Apply(Lanes s, Lanes d) { return Rule::Of(s, d, Alpha(s), Alpha(d)); }
};

// ---- The separable blend modes: colour Div255(Sc(255 - Da) + Dc(255 - Sa) + T)
// and alpha Sa + Da - Div255(Sa Da); the opaque bank takes Da as 255 and
// leaves the alpha at 255.

// The rule with the alphas known to be 255 where kOpaqueSource or
// kOpaqueDestination says so, so that the arithmetic they take part in is
// folded away; an opaque destination gives an opaque result.
template <typename Mode, bool kOpaqueSource, bool kOpaqueDestination>
struct SeparableWith {
  static constexpr bool kOwnsOpacity = false;
  static Lanes Apply(Lanes s, Lanes d) {
    Lanes sa = kOpaqueSource ? Splat(255) : Alpha(s), da = kOpaqueDestination ? Splat(255) : Alpha(d);
    Lanes alpha = kOpaqueDestination ? Splat(255) : sa + da - Div255(sa * da);
    return WithAlpha(Mode::Colour(s, d, sa, da), alpha);
  }
};

// A transparent source leaves the destination's colours (and alpha), and an
// empty destination word (all four bytes 0, so Da = Dc = 0 and every term
// vanishes) takes the source as it is, whatever the source word holds; an
// empty source word (Sa = Sc = 0) likewise leaves the destination. Rendered
// pixels come in runs of opaque ones and of empty ones, so a register of
// opaque sources, or of opaque destinations, takes the rule with that alpha
// known, and one of opaque and empty words on both sides (as at the ends of
// runs) takes the rule for opaque pixels with the empty ones chosen apart.
template <typename Mode, bool kOpaque>
struct Separable {
  static constexpr bool kReadsSource = true, kOwnsOpacity = false;
  static Lanes Apply(Lanes s, Lanes d) { return SeparableWith<Mode, false, kOpaque>::Apply(s, d); }
  // Every pixel opaque: a mode's own form for them where it has one.
  static Words Opaque(Words s, Words d) {
    if constexpr (requires { Mode::Opaque(s, d); })
      return Mode::Opaque(s, d);
    else
      return ByLanes<SeparableWith<Mode, true, true>, true>(s, d, Lanes{});
  }
  // Registers of opaque pixels, the most common and the dearest, are told
  // first, pay for no other test and return at once; registers of opaque
  // and empty words take their own inlined copy of the rule.
  template <bool kFull>
  static Words Four(Words s, Words d, Lanes opacity) {
    // An alpha byte of 255 in the AND of the words is one in each of them.
    if (AllOpaque(kOpaque ? s : And(s, d))) {
      const Words r = Opaque(s, d);
      return kFull ? r : Fade(d, r, opacity);
    }
    if (AllClear(s)) {
      const Words r = kOpaque ? Or(d, AlphaBytes()) : d;
      return kFull ? r : Fade(d, r, opacity);
    }
    if (!kOpaque && All(EqualWords(d, Zero()))) return kFull ? s : Fade(d, s, opacity);
    const Words opaque_s = OpaqueWords(s), opaque_d = kOpaque ? Ones() : OpaqueWords(d);
    const Words empty_s = EqualWords(s, Zero()), empty_d = kOpaque ? Zero() : EqualWords(d, Zero());
    if (!All(Or(opaque_s, empty_s)) || !All(Or(opaque_d, empty_d))) {
      if (All(opaque_s)) return ByLanes<SeparableWith<Mode, true, false>, kFull>(s, d, opacity);
      return kOpaque || All(opaque_d) ? ByLanes<SeparableWith<Mode, false, true>, kFull>(s, d, opacity)
                                      : ByLanes<SeparableWith<Mode, false, false>, kFull>(s, d, opacity);
    }
    const Words r = Choose(empty_s, kOpaque ? Or(d, AlphaBytes()) : d, Choose(empty_d, s, Opaque(s, d)));
    return kFull ? r : Fade(d, r, opacity);
  }
  // Modes with a form for two registers of opaque pixels take the loop's
  // registers in pairs: two opaque on both sides take that form, any other
  // pair a register at a time.
  static constexpr bool kPairs = requires(Words w) { Mode::OpaquePair(w, w, w, w); };
  template <bool kFull>
  static void Pair(Words s0, Words s1, Words &d0, Words &d1, Lanes opacity) {
    if constexpr (kPairs) {
      if (AllOpaque(kOpaque ? And(s0, s1) : And(And(s0, s1), And(d0, d1)))) {
        Words r0 = d0, r1 = d1;
        Mode::OpaquePair(s0, s1, r0, r1);
        d0 = kFull ? r0 : Fade(d0, r0, opacity);
        d1 = kFull ? r1 : Fade(d1, r1, opacity);
        return;
      }
    }
    d0 = Four<kFull>(s0, d0, opacity);
    d1 = Four<kFull>(s1, d1, opacity);
  }
};

template <typename Term>
struct WithTerm {
  static Lanes Colour(Lanes s, Lanes d, Lanes sa, Lanes da) {
    return Div255(s * (255 - da) + d * (255 - sa) + Term::T(s, d, sa, da));
  }
};

// Overlay is hard light with source and destination exchanged; at 2 Sc = Sa
// the second branch is taken.
inline Lanes HardLightTerm(Lanes s, Lanes d, Lanes sa, Lanes da) {
  return Select(Below(2 * s, sa), 2 * s * d, sa * da - 2 * (da - d) * (sa - s));
}
struct TermOverlay { static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) { return HardLightTerm(d, s, da, sa); } };
struct TermHardLight { static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) { return HardLightTerm(s, d, sa, da); } };
// Hard light between opaque pixels, where Sa = Da = 255 and the colour is
// Div255 of the term alone, written with its constants as operands where the
// rule with the alphas folded in rebuilds them at every step.
inline Lanes OpaqueHardLight(Lanes s, Lanes d) {
  const Lanes twice = s + s, full = ConstantLanes<255>();
  return Div255(Select(Below(twice, full), twice * d, ConstantLanes<65025>() - 2 * (full - d) * (full - s)));
}
template <typename Term, bool kExchanged>
struct ModeHardLight : WithTerm<Term> {
  static Words Opaque(Words s, Words d) {
    if (kExchanged) std::swap(s, d);
    return Or(Narrow(OpaqueHardLight(LowHalf(s), LowHalf(d)), OpaqueHardLight(HighHalf(s), HighHalf(d))), AlphaBytes());
  }
};
struct TermDarken { static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) { return Min(s * da, d * sa); } };
struct TermLighten { static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) { return Max(s * da, d * sa); } };
struct TermExclusion {
  static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) { return s * (da - d) + d * (sa - s); }
};

// The modes with a true division: the colour Div255(x + floor(Sa n / m))
// where n / m is below 256, and elsewhere (the lanes of `plain`)
// Div255(x + Sa f). With n = w m + e (w = floor(n / m), by DivideSmall) and
// y = x + Sa w = 255 u + v - 127 (u = Div255(y)), the colour is u
// plus floor((v + Sa e / m) / 255), which is 0 or 1: 1 when Sa e is at least
// (255 - v) m = (255 u + 128 - y) m. One division of an 8-bit quotient in
// place of two, and one rounding for both sides of the line.
inline Lanes Div255PlusQuotient(Lanes x, Lanes sa, Lanes n, Lanes m, Lanes plain, Lanes f) {
  Lanes rest, whole = DivideSmall(n, m, rest);
  Lanes y = x + sa * Select(plain, f, whole);
  Lanes u = Div255(y);
  return u - (~plain & AtMost((255 * u + 128 - y) * m, sa * rest));
}
// Dodge: below the line Dc Sa + Sc Da = Sa Da, that is Dc Sa < Da (Sa - Sc),
// T = Sa Sa Dc / (Sa - Sc) (and there Sc < Sa); on and above it Sa Da.
struct ModeDodge {
  static Lanes Colour(Lanes s, Lanes d, Lanes sa, Lanes da) {
    Lanes n = d * sa, m = sa - s;
    return Div255PlusQuotient(s * (255 - da) + d * (255 - sa), sa, n, m, AtMost(da * m, n), da);
  }
  // Sa = Da = 255: 255 Dc / (255 - Sc) rounded half down below the line Sc +
  // Dc = 255, where it is below 255, and 255 from the line on, where it is
  // at least 255 or 1/0. The divisors 255 - Sc come from one exclusive or.
  static Floats Channel(Floats m, Floats d) { return NegatedDivideRounded<false>(d, m); }
  static Words Opaque(Words s, Words d) { return ByChannel<ModeDodge>(Xor(s, ColourBytes()), d); }
};
// Burn: above the line, that is Sa (Da - Dc) < Sc Da, T = Sa (Sc Da + Dc Sa -
// Sa Da) / Sc (and there Sc > 0); on and below it 0.
struct ModeBurn {
  static Lanes Colour(Lanes s, Lanes d, Lanes sa, Lanes da) {
    Lanes over = s * da, under = sa * (da - d);
    return Div255PlusQuotient(s * (255 - da) + d * (255 - sa), sa, over - under, s, AtMost(over, under), Lanes{});
  }
  // Sa = Da = 255: 0 up to the line Sc + Dc = 255, above it 255 (Sc + Dc -
  // 255) / Sc rounded half down, which is 255 less 255 (255 - Dc) / Sc
  // rounded half up; that quotient is at least 255 up to the line, and 1/0
  // or 0/0 where Sc = 0.
  static Floats Channel(Floats s, Floats rest) { return NegatedDivideRounded<true>(rest, s); }
  static Words Opaque(Words s, Words d) {
    return Xor(ByChannel<ModeBurn>(s, Xor(d, ColourBytes())), ColourBytes());
  }
};
// Soft light, in straight colours s = Sc / Sa and d = Dc / Da: on the
// darkening side (2 Sc < Sa) d (2s + (1 - 2s) d); on the lightening side
// d + (2s - 1)(g(d) - d), with g(d) = sqrt(d) from d = 1/8 up and 3d below,
// where the square root is too steep. With m the unpremultiplied Dc, the
// darkening term is (2 Sc + Div255((Sa - 2 Sc) m)) Dc, and Da (g(d) - d) is
// sqrt(Dc Da) - Dc, or 2 Dc.
struct TermSoftLight {
  template <bool kWhole>
  static Lanes Of(Lanes s, Lanes d, Lanes sa, Lanes da) {
    Lanes m = kWhole ? d : DivideSmall(d * 255, da);
    Lanes darken = (2 * s + Div255((sa - 2 * s) * m)) * d;
    Lanes root = SquareRoot(kWhole ? 255 * d : d * da);
    // 8 Dc >= Da as signed lanes, where Da - 1 is -1 for Da = 0.
    Lanes lift = Select(Below(da - 1, 8 * d), root - d, 2 * d);
    return Select(Below(2 * s, sa), darken, sa * d + (2 * s - sa) * lift);
  }
  // Destinations all opaque or transparent (and so of no colour) need no
  // division, and their roots are of 255 Dc.
  static Lanes T(Lanes s, Lanes d, Lanes sa, Lanes da) {
    if (AllSet(Equal(da, Splat(255)) | Equal(da, Lanes{}))) return Of<true>(s, d, sa, da);
    return Of<false>(s, d, sa, da);
  }
};
// Soft light between opaque pixels, where Sa = Da = 255, by the lanes'
// arithmetic: the darkening side Div255((2 Sc + Div255((255 - 2 Sc) Dc)) Dc),
// and the lightening side Div255(255 Dc + (2 Sc - 255) lift) as Dc +
// Div255((2 Sc - 255) lift), since Div255 rounds to nearest and a multiple
// of 255 passes through it whole. The two sides share no step before their
// last Div255, so that neither waits on the other; that one each lane takes
// of the side it is on, with Dc added on the lightening side. The darkening
// side is told by the sign of 2 Sc - 255. Its inner product (255 - 2 Sc) Dc
// is minus (2 Sc - 255) Dc in the lanes' arithmetic, which wraps at 2^16,
// so Div255's rounding term takes it with the sign in one step.
template <typename L>
inline L OpaqueSoftLight(L s, L d) {
  const L twice = s + s, lightening = twice - ConstantLanes<255>();
  const L darkening = (L)((SignedLanes)lightening >> 15);
  const L darkened = MulHigh(ConstantLanes<128>() - lightening * d, ConstantLanes<257>());
  return (d & ~darkening) + Div255(Select(darkening, (twice + darkened) * d, lightening * SoftLightLift(d)));
}
struct ModeSoftLight : WithTerm<TermSoftLight> {
  // Opaque pixels from the table, in the lanes that keep one, else by
  // OpaqueSoftLight.
  template <typename W>
    requires kLooksUpOpaqueSoftLight
  static W Opaque(W s, W d) {
    return LookUpOpaqueSoftLight(s, d);
  }
  template <typename W>
    requires(!kLooksUpOpaqueSoftLight)
  static W Opaque(W s, W d) {
    return Or(Narrow(OpaqueSoftLight(LowHalf(s), LowHalf(d)), OpaqueSoftLight(HighHalf(s), HighHalf(d))),
              AlphaBytes());
  }
  // Two registers of opaque pixels, with lanes of colours only: three
  // registers of lanes where the widened pixels take four.
  template <typename W>
    requires(!kLooksUpOpaqueSoftLight)
  static void OpaquePair(W s0, W s1, W &d0, W &d1) {
    const auto s = SplitColours(s0, s1), d = SplitColours(d0, d1);
    JoinColours({OpaqueSoftLight(s.blue_red0, d.blue_red0), OpaqueSoftLight(s.blue_red1, d.blue_red1),
                 OpaqueSoftLight(s.greens, d.greens)},
                d0, d1);
  }
};
struct ModeDifference {
  static Lanes Colour(Lanes s, Lanes d, Lanes sa, Lanes da) {
    return (s + d - 2 * Div255(Min(s * da, d * sa))) & 255;
  }
};

// ---- The companions.

// A straight (not premultiplied) source over: a = Sa, or Div255(Sa opacity),
// and each channel Div255(D (255 - a) + S a) with the source alpha as 255.
struct StraightOver {
  static constexpr bool kReadsSource = true, kOwnsOpacity = true;
  template <bool kFull>
  static Lanes Apply(Lanes s, Lanes d, Lanes opacity) {
    Lanes a = kFull ? Alpha(s) : Div255(Alpha(s) * opacity);
    return Div255(d * (255 - a) + (s | (AlphaLanes() & 255)) * a);
  }
};

// The source with its alpha bytes set; at full strength a plain copy of the
// words, which the compositor runs over the opaque rows of its tiles.
struct OpaqueCopy {
  static constexpr bool kReadsSource = true, kOwnsOpacity = true;
  template <bool kFull>
  static Lanes Apply(Lanes s, Lanes d, Lanes opacity) {
    s |= AlphaLanes() & 255;
    return kFull ? s : Div255(d * (255 - opacity)) + Div255(s * opacity);
  }
  template <bool kFull>
  static Words Four(Words s, Words d, Lanes opacity) {
    return kFull ? Or(s, AlphaBytes()) : ByLanes<OpaqueCopy, false>(s, d, opacity);
  }
};

// ---- The loop frame shared by every entry.

template <typename Ink, bool kFull>
inline Words CombineStep(Words s, Words d, Lanes opacity) {
  if constexpr (requires { Ink::template Four<kFull>(s, d, opacity); })
    return Ink::template Four<kFull>(s, d, opacity);
  else
    return ByLanes<Ink, kFull>(s, d, opacity);
}

// Flattened: the rule and every helper it calls are inlined into the loop.
template <typename Ink, bool kFull>
[[gnu::flatten]] void CombineRows(Pixel *dst, int32_t dst_stride, const Pixel *src, uint32_t src_stride,
                                  uint32_t width, uint32_t height, uint8_t opacity) {
  const Lanes lanes_opacity = Splat(opacity);
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t x = 0;
    if constexpr (requires { requires Ink::kPairs; })
      for (; x + 2 * kStepPixels <= width; x += 2 * kStepPixels) {
        Words d0 = Load(dst + x), d1 = Load(dst + x + kStepPixels);
        Ink::template Pair<kFull>(Load(src + x), Load(src + x + kStepPixels), d0, d1, lanes_opacity);
        Store(dst + x, d0);
        Store(dst + x + kStepPixels, d1);
      }
    for (; x + kStepPixels <= width; x += kStepPixels) {
      Words s = Ink::kReadsSource ? Load(src + x) : Zero();
      Store(dst + x, CombineStep<Ink, kFull>(s, Load(dst + x), lanes_opacity));
    }
    if (x < width) {
      // The last pixels of the row, through the same rule in a register of their own.
      Pixel s_rest[kStepPixels] = {}, d_rest[kStepPixels] = {};
      size_t bytes = 4 * (width - x);
      if (Ink::kReadsSource) __builtin_memcpy(s_rest, src + x, bytes);
      __builtin_memcpy(d_rest, dst + x, bytes);
      Store(d_rest, CombineStep<Ink, kFull>(Load(s_rest), Load(d_rest), lanes_opacity));
      __builtin_memcpy(dst + x, d_rest, bytes);
    }
    dst = reinterpret_cast<Pixel *>(reinterpret_cast<char *>(dst) + dst_stride);
    if (Ink::kReadsSource) src = reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(src) + src_stride);
  }
}

// Opacity 0 returns before touching memory; 255 has its own loop without the
// fade.
template <typename Ink>
void Combine(Pixel *dst, int32_t dst_stride, const Pixel *src, uint32_t src_stride, uint32_t width, uint32_t height,
             uint8_t opacity) {
  if (opacity == 0) return;
  if (opacity == 255)
    CombineRows<Ink, true>(dst, dst_stride, src, src_stride, width, height, opacity);
  else
    CombineRows<Ink, false>(dst, dst_stride, src, src_stride, width, height, opacity);
}

// The opaque bank's "blendDst" and "blendDstOver" leave the destination as
// it is: nothing to walk.
struct KeepDestination {};
template <>
void Combine<KeepDestination>(Pixel *, int32_t, const Pixel *, uint32_t, uint32_t, uint32_t, uint8_t) {}

// ---- The loops, bank by bank in ink order, then the two companions, as a
// list of rules, so that the entries sharing a loop can be told by type.

template <typename... Inks>
struct Loops {};
template <typename... A, typename... B>
constexpr Loops<A..., B...> operator+(Loops<A...>, Loops<B...>) {
  return {};
}

template <template <typename> class Bank>
using LogicalInks =
    Loops<Bank<OpClear>, Bank<OpAnd>, Bank<OpAndReverse>, SourceOver, Bank<OpNotSrcAnd>, Bank<OpNoop>, Bank<OpXor>,
          Bank<OpOr>, Bank<OpNor>, Bank<OpNotXor>, Bank<OpReverse>, Bank<OpOrReverse>, Bank<OpNotCopy>,
          Bank<OpNotSrcOr>, Bank<OpNand>, Bank<OpSet>, Bank<OpAndReverse>, Bank<OpAnd>, Bank<OpBlend>,
          Bank<OpAddPin>, Bank<OpAddOver>, Bank<OpSubPin>, Bank<OpTransparent>, Bank<OpAddMax>, Bank<OpSubOver>,
          Bank<OpAdMin>>;

using AlphaPorterDuffInks =
    Loops<PorterDuff<RuleClear, false>, PorterDuff<RuleSrc>, PorterDuff<RuleDst, false>, SourceOver,
          PorterDuff<RuleDstOver>, PorterDuff<RuleSrcIn>, PorterDuff<RuleDstIn>, PorterDuff<RuleSrcOut>,
          PorterDuff<RuleDstOut>, PorterDuff<RuleSrcAtop>, PorterDuff<RuleDstAtop>, PorterDuff<RuleXor>,
          PorterDuff<RulePlus>, PorterDuff<RuleMultiply>, PorterDuff<RuleScreen>>;

using OpaquePorterDuffInks =
    Loops<PorterDuff<RuleClear, false>, PorterDuff<RuleSrc>, KeepDestination, SourceOver, KeepDestination,
          PorterDuff<RuleSrc>, PorterDuff<RuleDstIn>, PorterDuff<RuleClear, false>, PorterDuff<RuleDstOut>,
          PorterDuff<RuleSrcAtopOpaque>, PorterDuff<RuleDstIn>, PorterDuff<RuleDstOut>, PorterDuff<RulePlus>,
          PorterDuff<RuleMultiplyOpaque>, PorterDuff<RuleScreen>>;

template <bool kOpaque>
using SeparableInks =
    Loops<Separable<ModeHardLight<TermOverlay, true>, kOpaque>, Separable<WithTerm<TermDarken>, kOpaque>,
          Separable<WithTerm<TermLighten>, kOpaque>, Separable<ModeDodge, kOpaque>, Separable<ModeBurn, kOpaque>,
          Separable<ModeHardLight<TermHardLight, false>, kOpaque>, Separable<ModeSoftLight, kOpaque>,
          Separable<ModeDifference, kOpaque>, Separable<WithTerm<TermExclusion>, kOpaque>>;

using AllLoops = decltype(LogicalInks<LogicalAlpha>{} + AlphaPorterDuffInks{} + SeparableInks<false>{} +
                          LogicalInks<LogicalOpaque>{} + OpaquePorterDuffInks{} + SeparableInks<true>{} +
                          Loops<StraightOver, OpaqueCopy>{});

template <typename... Inks>
constexpr std::array<KrInkCombiner, sizeof...(Inks)> LoopTable(Loops<Inks...>) {
  return {Combine<Inks>...};
}

constexpr std::array<KrInkCombiner, kKrInkLoopCount> kLoops = LoopTable(AllLoops{});

}  // namespace
