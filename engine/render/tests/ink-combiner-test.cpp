// The pixel combiners against a reference written channel by channel from
// the formula table of every ink, over pixels at the edges of the arithmetic
// (alpha 0, 1, 254, 255, saturated and empty channels) and at the opacities
// where the fade step changes (0, 1, 128, 254, 255).
#include "engine/render/ink-combiners.h"
#include "engine/render/tests/ink-names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/tests/script-lines.h"

namespace {


std::string EntryName(int entry) {
  return std::string(kKrTestInkNames[entry % kKrInkCount]) + (entry < kKrInkCount ? " (alpha bank)" : " (opaque bank)");
}

// ---- The reference: four channels b, g, r, a held apart as ints.

struct Px {
  int c[4];  // blue, green, red, alpha
};
constexpr int A = 3;

Px Split(uint32_t w) { return {{int(w & 255), int(w >> 8 & 255), int(w >> 16 & 255), int(w >> 24)}}; }
uint32_t Join(const Px &p) {
  uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= uint32_t(p.c[i] & 255) << (8 * i);
  return w;
}
int D255(int x) {
  int t = x + 128;
  return (t + (t >> 8)) >> 8;
}
Px Unpremul(Px p) {
  if (p.c[A] == 255) return p;
  Px r{};
  for (int i = 0; i < 3; ++i) r.c[i] = (p.c[i] * 255 / p.c[A]) & 255;
  r.c[A] = 0;
  return r;
}
Px Lerp(Px a, Px b, int t) {
  Px r{};
  for (int i = 0; i < 4; ++i) r.c[i] = D255(a.c[i] * (255 - t) + b.c[i] * t);
  return r;
}

int LogicalOp(int ink, int s, int d) {
  switch (ink) {
    case 0: return 0;
    case 1: case 17: return s & d;
    case 2: case 16: return s & (255 - d);
    case 4: return (255 - s) & d;
    case 5: return d;
    case 6: return s ^ d;
    case 7: return s | d;
    case 8: return 255 - (s | d);
    case 9: return 255 - (s ^ d);
    case 10: return 255 - d;
    case 11: return s | (255 - d);
    case 12: return 255 - s;
    case 13: return (255 - s) | d;
    case 14: return 255 - (s & d);
    case 15: return 255;
    case 18: return (s + d) / 2;
    case 19: return std::min(s + d, 255);
    case 20: return (s + d) % 256;
    case 21: return std::max(s - d, 0);
    case 23: return std::max(s, d);
    case 24: return (s - d + 256) % 256;
    case 25: return std::min(s, d);
  }
  ADD_FAILURE() << "no logical op " << ink;
  return 0;
}

Px LogicalX(int ink, Px s, Px d) {
  Px x{};
  if (ink == kKrInkTransparent) {
    x = Join(s) == 0 ? d : s;
  } else {
    for (int i = 0; i < 3; ++i) x.c[i] = LogicalOp(ink, s.c[i], d.c[i]);
  }
  x.c[A] = 255;
  return x;
}

// floor(sqrt(n)).
int IntegerRoot(int n) {
  int root = int(std::sqrt(double(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

// T of the separable modes, in units of 255 x 255.
int Term(int ink, int sc, int dc, int sa, int da) {
  switch (ink) {
    case kKrInkBlendOverlay: return 2 * dc < da ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    case kKrInkBlendHardLight: return 2 * sc < sa ? 2 * sc * dc : sa * da - 2 * (da - dc) * (sa - sc);
    case kKrInkBlendDarken: return std::min(sc * da, dc * sa);
    case kKrInkBlendLighten: return std::max(sc * da, dc * sa);
    case kKrInkBlendDodge:
      if (dc * sa + sc * da < sa * da) return sc == sa ? 0 : sa * sa * dc / (sa - sc);
      return sa * da;
    case kKrInkBlendBurn:
      if (dc * sa + sc * da > sa * da) return sc == 0 ? 0 : sa * (sc * da + dc * sa - sa * da) / sc;
      return 0;
    case kKrInkBlendSoftLight: {
      // The system's own choice: d(2s + d(1 - 2s)) darkening, with the second
      // d as the unpremultiplied destination m, and lightening
      // d + (2s - 1)(g(d) - d) with g the square root from d = 1/8, else 3d.
      if (2 * sc < sa) return 2 * sc * dc + D255((sa - 2 * sc) * (da == 0 ? 0 : dc * 255 / da)) * dc;
      const int root = IntegerRoot(dc * da);
      return sa * dc + (2 * sc - sa) * (8 * dc >= da ? root - dc : 2 * dc);
    }
    case kKrInkBlendExclusion: return sc * (da - dc) + dc * (sa - sc);
  }
  ADD_FAILURE() << "no term " << ink;
  return 0;
}

// What entry `entry` makes of destination pixel dw under source sw.
uint32_t Reference(int entry, uint32_t sw, uint32_t dw, int opacity) {
  const int ink = entry % kKrInkCount;
  const bool opaque = entry >= kKrInkCount;
  Px s = Split(sw), d = Split(dw), r{};
  const int sa = s.c[A], da = d.c[A];
  auto fade = [&](Px result) { return Join(opacity == 255 ? result : Lerp(d, result, opacity)); };
  if (opacity == 0) return dw;
  if (ink == kKrInkSrcCopy || ink == kKrInkBlendSrcOver) {
    if (sw == 0) return dw;
    Px s1 = s;
    if (opacity != 255)
      for (int i = 0; i < 4; ++i) s1.c[i] = D255(s.c[i] * opacity);
    for (int i = 0; i < 4; ++i) r.c[i] = s1.c[i] + D255(d.c[i] * (255 - s1.c[A]));
    return Join(r);
  }
  if (ink <= kKrInkAdMin) {
    if (sa == 0) return dw;
    if (!opaque) {
      if (da == 0) return fade(s);
      int k = D255(sa * da);
      Px x = LogicalX(ink, Unpremul(s), Unpremul(d));
      for (int i = 0; i < 3; ++i) r.c[i] = D255(s.c[i] * (255 - da) + d.c[i] * (255 - sa)) + D255(k * x.c[i]);
      r.c[A] = D255(sa * (255 - da) + da * (255 - sa)) + k;
      return fade(r);
    }
    return fade(Lerp(d, LogicalX(ink, Unpremul(s), d), sa));
  }
  if (ink <= kKrInkBlendScreen) {
    for (int i = 0; i < 4; ++i) {
      const int S = s.c[i], D = d.c[i];
      int v = 0;
      switch (ink) {
        case kKrInkBlendClear: v = 0; break;
        case kKrInkBlendSrc: v = S; break;
        case kKrInkBlendDst: v = D; break;
        case kKrInkBlendDstOver: v = opaque ? D : D + D255(S * (255 - da)); break;
        case kKrInkBlendSrcIn: v = opaque ? S : D255(S * da); break;
        case kKrInkBlendDstIn: v = D255(D * sa); break;
        case kKrInkBlendSrcOut: v = opaque ? 0 : D255(S * (255 - da)); break;
        case kKrInkBlendDstOut: v = D255(D * (255 - sa)); break;
        case kKrInkBlendSrcAtop: v = opaque ? S + D255(D * (255 - sa)) : D255(S * da + D * (255 - sa)); break;
        case kKrInkBlendDstAtop: v = opaque ? D255(D * sa) : D255(D * sa + S * (255 - da)); break;
        case kKrInkBlendXor: v = opaque ? D255(D * (255 - sa)) : D255(S * (255 - da) + D * (255 - sa)); break;
        case kKrInkBlendPlus: v = std::min(S + D, 255); break;
        case kKrInkBlendMultiply:
          v = opaque ? D255(S * D) + D255(D * (255 - sa)) : D255(S * (255 - da) + D * (255 - sa)) + D255(S * D);
          break;
        case kKrInkBlendScreen: v = D + D255(S * (255 - D)); break;
      }
      r.c[i] = v;
    }
    return fade(r);
  }
  const int da1 = opaque ? 255 : da;
  for (int i = 0; i < 3; ++i) {
    const int sc = s.c[i], dc = d.c[i];
    if (ink == kKrInkBlendDifference)
      r.c[i] = (sc + dc - 2 * D255(std::min(sc * da1, dc * sa)) + 512) % 256;
    else
      r.c[i] = D255(sc * (255 - da1) + dc * (255 - sa) + Term(ink, sc, dc, sa, da1));
  }
  r.c[A] = opaque ? 255 : sa + da - D255(sa * da);
  return fade(r);
}

// Premultiplied pixels at the edges: every alpha class with empty, half,
// saturated and uneven channels, plus a few random ones.
std::vector<uint32_t> EdgePixels() {
  std::vector<uint32_t> pixels;
  std::mt19937 random(7);
  for (int a : {0, 1, 2, 64, 127, 128, 200, 254, 255}) {
    for (int level : {0, 1, 2, 3}) {
      auto channel = [&](int i) {
        switch (level) {
          case 0: return 0;
          case 1: return a / 2;
          case 2: return a;
          default: return int(random() % (a + 1)) * (i == 1 ? 0 : 1);
        }
      };
      pixels.push_back(Join({{channel(0), channel(1), channel(2), a}}));
    }
  }
  for (int i = 0; i < 12; ++i) {
    int a = int(random() % 256);
    pixels.push_back(Join({{int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a}}));
  }
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

const uint8_t kOpacities[] = {0, 1, 128, 254, 255};

std::string Hex(uint32_t w) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", w);
  return text;
}

// Every pair of edge pixels, as sources and destinations at the same places.
void AppendEdgePairs(std::vector<uint32_t> &sources, std::vector<uint32_t> &destinations) {
  const std::vector<uint32_t> edge = EdgePixels();
  for (uint32_t s : edge)
    for (uint32_t d : edge) {
      sources.push_back(s);
      destinations.push_back(d);
    }
}

// Every pair of edge pixels in one row per opacity, against the reference.
TEST(InkCombinerTest, EveryEntryMatchesTheFormulaTablePerPixel) {
  std::vector<uint32_t> sources, destinations;
  AppendEdgePairs(sources, destinations);
  const uint32_t width = static_cast<uint32_t>(sources.size());
  for (int entry = 0; entry < 2 * kKrInkCount; ++entry) {
    for (uint8_t opacity : kOpacities) {
      std::vector<uint32_t> row = destinations;
      KrInkCombiners[entry](row.data(), int32_t(4 * width), sources.data(), 4 * width, width, 1, opacity);
      int failures = 0;
      for (uint32_t i = 0; i < width && failures < 3; ++i) {
        uint32_t expected = Reference(entry, sources[i], destinations[i], opacity);
        if (row[i] == expected) continue;
        ++failures;
        ADD_FAILURE() << EntryName(entry) << " opacity " << int(opacity) << ": S " << Hex(sources[i]) << " D "
                      << Hex(destinations[i]) << " gave " << Hex(row[i]) << ", expected " << Hex(expected);
      }
    }
  }
}

TEST(InkCombinerTest, CompanionsMatchTheirFormulas) {
  const std::vector<uint32_t> edge = EdgePixels();
  std::mt19937 random(3);
  for (uint8_t opacity : kOpacities) {
    for (uint32_t d : edge) {
      for (int n = 0; n < 24; ++n) {
        // Straight colours: any channel with any alpha.
        uint32_t s = random();
        uint32_t over = d, copy = d;
        KrCombineStraightOver(&over, 4, &s, 4, 1, 1, opacity);
        KrCombineOpaqueCopy(&copy, 4, &s, 4, 1, 1, opacity);
        Px S = Split(s), D = Split(d), o{}, c{};
        int a = opacity == 255 ? S.c[A] : D255(S.c[A] * opacity);
        for (int i = 0; i < 3; ++i) o.c[i] = D255(D.c[i] * (255 - a) + S.c[i] * a);
        o.c[A] = D255(D.c[A] * (255 - a) + 255 * a);
        S.c[A] = 255;
        for (int i = 0; i < 4; ++i) c.c[i] = opacity == 255 ? S.c[i] : D255(D.c[i] * (255 - opacity)) + D255(S.c[i] * opacity);
        uint32_t expected_over = opacity == 0 || Split(s).c[A] == 0 ? d : Join(o);
        EXPECT_EQ(Hex(over), Hex(expected_over)) << "straight over S " << Hex(s) << " D " << Hex(d) << " opacity " << int(opacity);
        EXPECT_EQ(Hex(copy), Hex(opacity == 0 ? d : Join(c))) << "opaque copy S " << Hex(s) << " D " << Hex(d) << " opacity " << int(opacity);
      }
    }
  }
}

// The modes that divide ("blendDodge", "blendBurn", "blendSoftLight"
// unpremultiplying the destination, and a logical ink, "notSrcCopy",
// unpremultiplying both) against the formula over every input
// that matters, in both lane widths and at full opacity, where no fade can
// hide a wrong quotient: in the opaque bank every premultiplied source
// channel under its alpha over every destination channel; in the alpha bank
// every pair of alphas, with channels at both ends, the middle and beside
// them, and at random, and every channel pair under a few alphas.
TEST(InkCombinerTest, DividingModesMatchTheFormulaOverEveryInput) {
  struct Pairs {
    std::vector<uint32_t> sources, destinations;
    // Three channel pairs a pixel pair, under the alphas given.
    void add(int sa, int da, const std::vector<std::pair<int, int>> &channels) {
      for (size_t i = 0; i < channels.size(); i += 3) {
        Px s{{0, 0, 0, sa}}, d{{0, 0, 0, da}};
        for (size_t c = 0; c < 3 && i + c < channels.size(); ++c) {
          s.c[c] = channels[i + c].first;
          d.c[c] = channels[i + c].second;
        }
        sources.push_back(Join(s));
        destinations.push_back(Join(d));
      }
    }
  };
  Pairs opaque, alpha;
  std::vector<std::pair<int, int>> channels;
  for (int sa = 0; sa < 256; ++sa) {
    channels.clear();
    for (int sc = 0; sc <= sa; ++sc)
      for (int dc = 0; dc < 256; ++dc) channels.push_back({sc, dc});
    opaque.add(sa, 255, channels);
  }
  std::mt19937 random(17);
  for (int sa = 0; sa < 256; ++sa)
    for (int da = 0; da < 256; ++da) {
      auto levels = [](int a) {
        std::vector<int> at = {0, 1, a / 3, a / 2, a - 1, a};
        std::erase_if(at, [a](int v) { return v < 0 || v > a; });
        return at;
      };
      channels.clear();
      for (int sc : levels(sa))
        for (int dc : levels(da)) channels.push_back({sc, dc});
      for (int n = 0; n < 6; ++n) channels.push_back({int(random() % (sa + 1)), int(random() % (da + 1))});
      alpha.add(sa, da, channels);
    }
  // Every channel pair under alphas at the ends and the middle, where the
  // divisors and the quotients are at their smallest and largest.
  for (int sa : {1, 2, 128, 254, 255})
    for (int da : {1, 2, 127, 254, 255}) {
      channels.clear();
      for (int sc = 0; sc <= sa; ++sc)
        for (int dc = 0; dc <= da; ++dc) channels.push_back({sc, dc});
      alpha.add(sa, da, channels);
    }

  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  for (int ink : {kKrInkBlendDodge, kKrInkBlendBurn, kKrInkBlendSoftLight, kKrInkNotSrcCopy}) {
    for (int bank : {kKrInkBankAlpha, kKrInkBankOpaque}) {
      const Pairs &pairs = bank == kKrInkBankOpaque ? opaque : alpha;
      const int entry = bank * kKrInkCount + ink;
      const uint32_t count = uint32_t(pairs.sources.size());
      std::vector<uint32_t> expected(count);
      for (uint32_t i = 0; i < count; ++i) expected[i] = Reference(entry, pairs.sources[i], pairs.destinations[i], 255);
      for (bool wide : {false, true}) {
        if (!KrInkCombinersUseWideLanes(wide)) continue;
        std::vector<uint32_t> row = pairs.destinations;
        KrInkCombiners[entry](row.data(), int32_t(4 * count), pairs.sources.data(), 4 * count, count, 1, 255);
        int failures = 0;
        for (uint32_t i = 0; i < count && failures < 5; ++i)
          if (row[i] != expected[i])
            ADD_FAILURE() << EntryName(entry) << (wide ? " (wide)" : " (narrow)") << ": S " << Hex(pairs.sources[i])
                          << " D " << Hex(pairs.destinations[i]) << " gave " << Hex(row[i]) << ", expected "
                          << Hex(expected[i]) << (++failures, "");
      }
    }
  }
}

// Opaque dodge and burn over every pair of colour bytes, in both banks and
// lane widths, against their quotients by integer division: the rounding
// half down carried in the dividend as (m - 1) / 2, and the line
// Sc + Dc = 255 decided apart.
TEST(InkCombinerTest, OpaqueDodgeAndBurnMatchTheIntegerQuotientForEveryByte) {
  std::vector<uint32_t> sources, destinations;
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d = 0; d < 256; ++d) {
      sources.push_back(0xFF000000u | s * 0x010101u);
      destinations.push_back(0xFF000000u | d * 0x010101u);
    }
  auto dodge = [](int s, int d) { return d < 255 - s ? (255 * d + (254 - s) / 2) / (255 - s) : 255; };
  auto burn = [](int s, int d) { return s + d <= 255 ? 0 : (255 * (s + d - 255) + (s - 1) / 2) / s; };
  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  const uint32_t count = uint32_t(sources.size());
  for (int ink : {kKrInkBlendDodge, kKrInkBlendBurn})
    for (int bank : {kKrInkBankAlpha, kKrInkBankOpaque})
      for (bool wide : {false, true}) {
        if (!KrInkCombinersUseWideLanes(wide)) continue;
        std::vector<uint32_t> row = destinations;
        KrInkCombinerFor(KrInkBank(bank), ink)(row.data(), int32_t(4 * count), sources.data(), 4 * count, count, 1,
                                               255);
        for (uint32_t i = 0; i < count; ++i) {
          const int s = int(sources[i] & 255), d = int(destinations[i] & 255);
          const uint32_t c = uint32_t(ink == kKrInkBlendDodge ? dodge(s, d) : burn(s, d));
          ASSERT_EQ(Hex(row[i]), Hex(0xFF000000u | c * 0x010101u))
              << EntryName(bank * kKrInkCount + ink) << (wide ? " (wide)" : " (narrow)") << " Sc " << s << " Dc " << d;
        }
      }
}

// Soft light, overlay and hard light between opaque pixels, which have forms
// of their own, over every pair of colour bytes, in both banks and lane
// widths, at full strength and faded, against the formula: every byte of the
// destination meets both sides of the rule, and the opaque bank's
// destinations carry alphas it must not read.
TEST(InkCombinerTest, OpaqueLightModesMatchTheFormulaForEveryByte) {
  std::vector<uint32_t> sources, destinations, unread;
  for (uint32_t s = 0; s < 256; ++s)
    for (uint32_t d = 0; d < 256; ++d) {
      sources.push_back(0xFF000000u | s << 16 | d << 8 | s);
      destinations.push_back(0xFF000000u | d << 16 | s << 8 | d);
      unread.push_back((destinations.back() & 0xFFFFFFu) | (s ^ d) << 24);
    }
  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  const uint32_t count = uint32_t(sources.size());
  for (int ink : {kKrInkBlendSoftLight, kKrInkBlendOverlay, kKrInkBlendHardLight})
    for (int bank : {kKrInkBankAlpha, kKrInkBankOpaque})
      for (uint8_t opacity : {255, 128})
        for (bool wide : {false, true}) {
          if (!KrInkCombinersUseWideLanes(wide)) continue;
          const int entry = bank * kKrInkCount + ink;
          const std::vector<uint32_t> &before = bank == kKrInkBankOpaque ? unread : destinations;
          std::vector<uint32_t> row = before;
          KrInkCombiners[entry](row.data(), int32_t(4 * count), sources.data(), 4 * count, count, 1, opacity);
          for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(Hex(row[i]), Hex(Reference(entry, sources[i], before[i], opacity)))
                << EntryName(entry) << (wide ? " (wide)" : " (narrow)") << " opacity " << int(opacity) << " S "
                << Hex(sources[i]) << " D " << Hex(before[i]);
        }
}

// The separable modes over empty destinations, in whole registers of them and
// in registers where one destination word is not empty, in both lane widths:
// any source word, premultiplied or not, gives what the formula gives.
TEST(InkCombinerTest, SeparableModesOverEmptyDestinationsMatchTheFormula) {
  std::mt19937 random(23);
  std::vector<uint32_t> sources = EdgePixels();
  while (sources.size() % 16 != 0 || sources.size() < 96) sources.push_back(random());
  const uint32_t width = uint32_t(sources.size());
  std::vector<uint32_t> empty(width, 0), broken(width, 0);
  // One premultiplied pair in every other register of eight, the rest empty.
  for (uint32_t i = 3; i < width; i += 16) {
    broken[i] = i % 32 == 3 ? 0x01000000u : 0x40102030u;
    sources[i] = 0x80402010u;
  }
  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  for (int ink = kKrInkBlendOverlay; ink <= kKrInkBlendExclusion; ++ink)
    for (const std::vector<uint32_t> *destinations : {&empty, &broken})
      for (uint8_t opacity : kOpacities)
        for (bool wide : {false, true}) {
          if (!KrInkCombinersUseWideLanes(wide)) continue;
          std::vector<uint32_t> row = *destinations;
          KrInkCombinerFor(kKrInkBankAlpha, ink)(row.data(), int32_t(4 * width), sources.data(), 4 * width, width,
                                                 1, opacity);
          for (uint32_t i = 0; i < width; ++i)
            ASSERT_EQ(Hex(row[i]), Hex(Reference(ink, sources[i], (*destinations)[i], opacity)))
                << kKrTestInkNames[ink] << (wide ? " (wide)" : " (narrow)") << " opacity " << int(opacity) << " S "
                << Hex(sources[i]) << " D " << Hex((*destinations)[i]);
        }
}

// The separable modes over opaque and empty words on both sides, alone, in
// runs and mixed within registers (as at the ends of runs of rendered
// pixels), in both banks, lane widths and at every opacity; the opaque
// bank's destinations include words whose alpha it must not read.
TEST(InkCombinerTest, SeparableModesOverOpaqueAndEmptyWordsMatchTheFormula) {
  std::mt19937 random(29);
  const uint32_t width = 8 * 64;
  std::vector<uint32_t> sources(width), destinations(width);
  for (uint32_t i = 0; i < width; ++i) {
    // Registers a quarter mixed pixel by pixel, the rest in runs of a class.
    const uint32_t pattern = (i / 8) % 4 == 0 ? random() : i / 16;
    sources[i] = pattern & 1 ? 0xFF000000u | (random() & 0xFFFFFFu) : 0;
    destinations[i] = pattern & 2 ? 0xFF000000u | (random() & 0xFFFFFFu) : 0;
  }
  for (uint32_t i = 5; i < width; i += 37) sources[i] |= 0xFF000000u | (random() & 0xFFFFFFu);
  std::vector<uint32_t> unread = destinations;
  for (uint32_t &word : unread)
    if (random() % 3 == 0) word = (word & 0xFFFFFFu) | (random() % 255) << 24;
  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  for (int bank : {kKrInkBankAlpha, kKrInkBankOpaque})
    for (int ink = kKrInkBlendOverlay; ink <= kKrInkBlendExclusion; ++ink)
      for (uint8_t opacity : kOpacities)
        for (bool wide : {false, true}) {
          if (!KrInkCombinersUseWideLanes(wide)) continue;
          const int entry = bank * kKrInkCount + ink;
          const std::vector<uint32_t> &before = bank == kKrInkBankOpaque ? unread : destinations;
          std::vector<uint32_t> row = before;
          KrInkCombiners[entry](row.data(), int32_t(4 * width), sources.data(), 4 * width, width, 1, opacity);
          for (uint32_t i = 0; i < width; ++i)
            ASSERT_EQ(Hex(row[i]), Hex(Reference(entry, sources[i], before[i], opacity)))
                << EntryName(entry) << (wide ? " (wide)" : " (narrow)") << " opacity " << int(opacity) << " S "
                << Hex(sources[i]) << " D " << Hex(before[i]);
        }
}

// The same formulas computed by python3 in exact integers (ink-combiner-cases.py),
// with rounding done as floor(x/255 + 1/2) rather than by shifts.
TEST(InkCombinerTest, EveryEntryMatchesPython) {
  int failures = 0;
  size_t lines = KrTestScriptLines(KR_TEST_DIR, "ink-combiner-cases.py", [&](const std::string &line) {
    int entry = 0, opacity = 0;
    uint32_t source = 0, destination = 0, expected = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %x %x %x", &entry, &opacity, &source, &destination, &expected), 5);
    uint32_t pixel = destination;
    KrInkCombiners[entry](&pixel, 4, &source, 4, 1, 1, static_cast<uint8_t>(opacity));
    if (pixel != expected && ++failures <= 5)
      ADD_FAILURE() << EntryName(entry) << " opacity " << opacity << ": S " << Hex(source) << " D " << Hex(destination)
                    << " gave " << Hex(pixel) << ", python3 " << Hex(expected);
  });
  EXPECT_EQ(lines, 100u * 3 * 240);
  EXPECT_EQ(failures, 0);
}

// A few cases worked by hand, independent of the reference above.
TEST(InkCombinerTest, HandWorkedCases) {
  struct Case {
    int ink;
    uint32_t source, destination;
    uint8_t opacity;
    uint32_t alpha_bank, opaque_bank;
  };
  const Case kCases[] = {
      {kKrInkSubPin, 0xFF323232, 0xFF646464, 255, 0xFF000000, 0xFF000000},
      {kKrInkSubOver, 0xFF323232, 0xFF646464, 255, 0xFFCECECE, 0xFFCECECE},
      {kKrInkAddPin, 0xFFC8C8C8, 0xFF646464, 255, 0xFFFFFFFF, 0xFFFFFFFF},
      {kKrInkAddOver, 0xFFC8C8C8, 0xFF646464, 255, 0xFF2C2C2C, 0xFF2C2C2C},
      // Opaque black at half strength: Div255(Dc x 127), alpha 128 + Div255(Da x 127).
      {kKrInkSrcCopy, 0xFF000000, 0xFF806040, 128, 0xFF403020, 0xFF403020},
      {kKrInkBlendSrcOver, 0xFF000000, 0x80402010, 128, 0xC0201008, 0xC0201008},
      {kKrInkSrcCopy, 0x00000000, 0x80402010, 255, 0x80402010, 0x80402010},
      {kKrInkBlendClear, 0xFF123456, 0xFF806040, 255, 0x00000000, 0x00000000},
      {kKrInkBlendSrcOut, 0xFF123456, 0xFF806040, 255, 0x00000000, 0x00000000},
      // Partly transparent black keeps the destination colour; opaque black draws.
      {kKrInkTransparent, 0x80000000, 0x80402010, 255, 0xBF402010, 0xC0402010},
      {kKrInkTransparent, 0x80000000, 0xFF336699, 255, 0xFF336699, 0xFF336699},
      {kKrInkTransparent, 0xFF000000, 0xFF336699, 255, 0xFF000000, 0xFF000000},
      // A transparent source leaves any destination; an empty destination takes the source.
      {kKrInkSrcXor, 0x00000000, 0x80402010, 255, 0x80402010, 0x80402010},
      {kKrInkSrcXor, 0x80402010, 0x00000000, 255, 0x80402010, 0x80402010},
      {kKrInkSrcXor, 0x80402010, 0x00000000, 128, 0x40201008, 0x40201008},
  };
  for (const Case &c : kCases) {
    uint32_t alpha = c.destination, opaque = c.destination;
    KrInkCombinerFor(kKrInkBankAlpha, c.ink)(&alpha, 4, &c.source, 4, 1, 1, c.opacity);
    KrInkCombinerFor(kKrInkBankOpaque, c.ink)(&opaque, 4, &c.source, 4, 1, 1, c.opacity);
    EXPECT_EQ(Hex(alpha), Hex(c.alpha_bank)) << kKrTestInkNames[c.ink] << " S " << Hex(c.source) << " D " << Hex(c.destination);
    EXPECT_EQ(Hex(opaque), Hex(c.opaque_bank)) << kKrTestInkNames[c.ink] << " S " << Hex(c.source) << " D " << Hex(c.destination);
  }
}

TEST(InkCombinerTest, OpaqueBankBlendModesLeaveTheAlphaOpaque) {
  const std::vector<uint32_t> edge = EdgePixels();
  for (int ink = kKrInkBlendOverlay; ink <= kKrInkBlendExclusion; ++ink) {
    for (uint32_t s : edge) {
      std::vector<uint32_t> row(edge.size());
      for (size_t i = 0; i < edge.size(); ++i) row[i] = edge[i] | 0xFF000000;
      KrInkCombinerFor(kKrInkBankOpaque, ink)(row.data(), int32_t(4 * row.size()), std::vector<uint32_t>(row.size(), s).data(),
                                              uint32_t(4 * row.size()), uint32_t(row.size()), 1, 255);
      for (uint32_t p : row) EXPECT_EQ(p >> 24, 0xFFu) << kKrTestInkNames[ink] << " S " << Hex(s);
    }
  }
}

// Rectangles inside larger buffers: only the rectangle changes, rows follow
// each buffer's own stride, and widths of 1 and odd sizes walk every pixel.
TEST(InkCombinerTest, RectanglesFollowTheirStrides) {
  struct Shape {
    uint32_t width, height, dst_pitch, src_pitch;  // pitches in pixels
  };
  const Shape kShapes[] = {{1, 1, 1, 1}, {1, 5, 3, 2}, {3, 3, 7, 5}, {7, 4, 9, 16}, {13, 3, 13, 21}, {31, 2, 40, 31},
                           {0, 4, 4, 4}, {5, 0, 8, 8}};
  std::mt19937 random(11);
  auto premultiplied = [&]() {
    // Mostly opaque and transparent pixels, as in rendered tiles, so that
    // whole quads of them meet the combiners' shortcuts.
    int kind = int(random() % 8), a = kind < 4 ? 255 : kind < 6 ? 0 : int(random() % 256);
    return Join({{int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a}});
  };
  for (const Shape &shape : kShapes) {
    std::vector<uint32_t> src(shape.src_pitch * (shape.height + 1)), dst(shape.dst_pitch * (shape.height + 1));
    for (uint32_t &p : src) p = premultiplied();
    for (uint32_t &p : dst) p = premultiplied();
    for (int entry = 0; entry < 2 * kKrInkCount; ++entry) {
      for (uint8_t opacity : {uint8_t(255), uint8_t(77)}) {
        std::vector<uint32_t> out = dst;
        KrInkCombiners[entry](out.data(), int32_t(4 * shape.dst_pitch), src.data(), 4 * shape.src_pitch, shape.width,
                              shape.height, opacity);
        for (uint32_t y = 0; y <= shape.height; ++y) {
          for (uint32_t x = 0; x < shape.dst_pitch; ++x) {
            uint32_t d = dst[y * shape.dst_pitch + x];
            bool inside = x < shape.width && y < shape.height;
            uint32_t expected = inside ? Reference(entry, src[y * shape.src_pitch + x], d, opacity) : d;
            ASSERT_EQ(Hex(out[y * shape.dst_pitch + x]), Hex(expected))
                << EntryName(entry) << " " << shape.width << "x" << shape.height << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// The entries whose result does not depend on the source run without one.
TEST(InkCombinerTest, SourceFreeEntriesNeverReadTheSource) {
  const int kEntries[] = {kKrInkBlendClear, kKrInkBlendDst, kKrInkCount + kKrInkBlendClear,
                          kKrInkCount + kKrInkBlendDst, kKrInkCount + kKrInkBlendDstOver,
                          kKrInkCount + kKrInkBlendSrcOut};
  const std::vector<uint32_t> edge = EdgePixels();
  const uint32_t width = 5, height = uint32_t(edge.size() / 5);
  for (int entry : kEntries) {
    for (uint8_t opacity : kOpacities) {
      std::vector<uint32_t> out = edge;
      KrInkCombiners[entry](out.data(), 4 * width, nullptr, 0, width, height, opacity);
      for (uint32_t i = 0; i < width * height; ++i)
        EXPECT_EQ(Hex(out[i]), Hex(Reference(entry, 0xFFFFFFFF, edge[i], opacity))) << EntryName(entry);
    }
  }
}

// Entries that compute the same thing run one loop; the rest each their own.
TEST(InkCombinerTest, SharedEntriesRunOneLoop) {
  const std::vector<std::vector<int>> kGroups = {
      {3, 29, 53, 79}, {1, 17}, {51, 67}, {2, 16}, {52, 66}, {26, 76, 83}, {27, 77, 81},
      {32, 82, 86},    {34, 84, 87}, {38, 88}, {40, 90}, {78, 80}};
  std::set<int> grouped;
  for (const std::vector<int> &group : kGroups) {
    for (int entry : group) {
      EXPECT_EQ(KrInkCombiners[entry], KrInkCombiners[group[0]]) << EntryName(entry);
      grouped.insert(entry);
    }
  }
  std::set<KrInkCombiner> loops(std::begin(KrInkCombiners), std::end(KrInkCombiners));
  EXPECT_EQ(loops.size(), 82u);
  for (int entry = 0; entry < 2 * kKrInkCount; ++entry) EXPECT_NE(KrInkCombiners[entry], nullptr);
}

// The loops of both lane widths give the same words: every entry and both
// companions over the edge pairs and rendered-tile runs in rows of two wide
// registers, and over their first pixels in rows of every other width up to
// two registers and a part, so that each leftover count is met.
TEST(InkCombinerTest, NarrowAndWideLanesAgree) {
  if (!KrInkCombinersUseWideLanes(true)) GTEST_SKIP() << "the processor has no AVX2";
  struct Restore {
    ~Restore() { KrInkCombinersUseWideLanes(true); }
  } restore;
  std::vector<uint32_t> sources, destinations;
  AppendEdgePairs(sources, destinations);
  std::mt19937 random(13);
  for (int n = 0; n < 1000; ++n) {
    // Runs of opaque and transparent pixels with partly transparent ones between.
    int kind = int(random() % 8), a = kind < 4 ? 255 : kind < 6 ? 0 : int(random() % 256);
    uint32_t p = Join({{int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a}});
    for (int run = int(random() % 12); run >= 0; --run) (n % 2 ? sources : destinations).push_back(p);
  }
  const size_t count = std::min(sources.size(), destinations.size());
  std::vector<KrInkCombiner> loops(std::begin(KrInkCombiners), std::end(KrInkCombiners));
  loops.push_back(KrCombineStraightOver);
  loops.push_back(KrCombineOpaqueCopy);
  for (size_t loop = 0; loop < loops.size(); ++loop) {
    for (uint8_t opacity : kOpacities) {
      for (uint32_t width = 1; width <= 21; ++width) {
        const uint32_t height = uint32_t((width == 16 ? count : 300) / width);
        std::vector<uint32_t> narrow(destinations.begin(), destinations.begin() + width * height), wide = narrow;
        ASSERT_TRUE(KrInkCombinersUseWideLanes(false));
        loops[loop](narrow.data(), int32_t(4 * width), sources.data(), 4 * width, width, height, opacity);
        ASSERT_TRUE(KrInkCombinersUseWideLanes(true));
        loops[loop](wide.data(), int32_t(4 * width), sources.data(), 4 * width, width, height, opacity);
        for (uint32_t i = 0; i < width * height; ++i)
          ASSERT_EQ(Hex(narrow[i]), Hex(wide[i])) << (loop < loops.size() - 2 ? EntryName(int(loop)) : "companion " + std::to_string(loop))
                                                  << " width " << width << " opacity " << int(opacity) << " S "
                                                  << Hex(sources[i]) << " D " << Hex(destinations[i]);
      }
    }
  }
}

// Words that are not premultiplied still combine without faulting (the
// sanitizer build catches a division by zero or an overflowing shift).
TEST(InkCombinerTest, ArbitraryWordsAreSafe) {
  std::mt19937 random(5);
  std::vector<uint32_t> src(4096), dst(4096);
  for (uint32_t &p : src) p = random();
  for (uint32_t &p : dst) p = random();
  for (int entry = 0; entry < 2 * kKrInkCount; ++entry)
    for (uint8_t opacity : kOpacities) KrInkCombiners[entry](dst.data(), 256, src.data(), 256, 64, 64, opacity);
}

}  // namespace
