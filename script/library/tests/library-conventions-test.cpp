// The conventions every library function shares: one-based ranges and
// indexes over the units of strings, data and lists, negative ones counting
// from the end, and the generic error that a failed resolution raises.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/tests/foundation-fixture.h"
#include "script/library/library.h"

namespace {

// Checks range and index resolution over small tables, and the one-based offsets given to search
// results. Each table runs through several resolvers, so containers with the same number of units
// must give the same answers. After an expected failure the pending error is caught and checked,
// which also clears it before the next resolver runs.
class LibraryConventionsTest : public KrFoundationTest {
 protected:
  static void ExpectOutOfRange() {
    __KrError *error;
    ASSERT_TRUE(KrErrorCatch(error));
    KrAutoValue<__KrError> owned(error);
    EXPECT_EQ(KrValueGetTypeInfo(error), kKrGenericErrorTypeInfo);
    EXPECT_EQ(KrTestText(KrErrorGetMessage(error)), "chunk index out of range");
  }
};

TEST_F(LibraryConventionsTest, RangesOverFiveUnits) {
  struct Case {
    int32_t first, last;
    bool ok;
    uint32_t start = 0, count = 0;
  };
  // Over five units, 4 to 2 and 5 to 1 are kept as empty runs at offsets 3 and 4, while 3 to 2 and
  // -1 to -2 end just before they start and fail. 1 to -6 fails the same way, since -6 counts back
  // to the place before the first unit.
  const Case kCases[] = {
      {2, 4, true, 1, 3},  {-2, -1, true, 3, 2}, {1, 5, true, 0, 5}, {1, -1, true, 0, 5}, {5, 5, true, 4, 1},
      {-5, 1, true, 0, 1}, {4, 2, true, 3, 0},   {5, 1, true, 4, 0}, {0, 2, false},       {2, 6, false},
      {3, 2, false},       {-6, 1, false},       {6, 6, false},      {1, -6, false},      {-1, -2, false},
  };
  // The same five units as characters (one of them a cluster of two code
  // units), code units, bytes and list elements.
  KrAutoValue<__KrString> chars, units;
  // Six code units but five characters, since the combining accent joins the e before it. Counting
  // code units by mistake would make 1 to -1 a run of six.
  const char16_t kClustered[] = {u'a', u'e', 0x301, u'c', u'd', u'e'};
  ASSERT_TRUE(KrStringCreateWithChars(kClustered, 6, chars.out()));
  ASSERT_TRUE(KrStringCreateWithCString("abcde", units.out()));
  const uint8_t kBytes[] = {1, 2, 3, 4, 5};
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(kBytes, 5, data.out()));
  __KrValue *elements[] = {kKrTrue, kKrFalse, kKrNull, kKrTrue, kKrFalse};
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreate(elements, 5, list.out()));
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    const std::function<bool(KrRange &)> kResolvers[] = {
        [&](KrRange &r) { return KrLibraryResolveRange(c.first, c.last, 5, r); },
        [&](KrRange &r) { return KrLibraryResolveCodeunitRange(*units, c.first, c.last, r); },
        [&](KrRange &r) { return KrLibraryResolveByteRange(*data, c.first, c.last, r); },
        [&](KrRange &r) { return KrLibraryResolveElementRange(*list, c.first, c.last, r); },
        [&](KrRange &r) { return KrLibraryResolveCharRange(*chars, c.first, c.last, r); },
    };
    // The bound must match the number of resolvers above; one added there without raising it would
    // not be run.
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      // No row expects 99, so a resolver that reports success without filling the run is caught.
      KrRange run = {99, 99};
      ASSERT_EQ(kResolvers[i](run), c.ok);
      if (!c.ok) {
        ExpectOutOfRange();
        continue;
      }
      EXPECT_EQ(run.offset, c.start);
      EXPECT_EQ(run.length, c.count);
    }
  }
}

TEST_F(LibraryConventionsTest, EveryRangeOfNothingFails) {
  // With no units, 1 to -1 gives start 0 and end 0 and fails as a zero count. 3 to 1 would be an
  // empty run over five units, but here its end of 1 already lies past the last unit.
  const int32_t kBounds[][2] = {{1, 1}, {1, -1}, {-1, -1}, {0, 0}, {3, 1}};
  for (const auto &bounds : kBounds) {
    KrRange run;
    EXPECT_FALSE(KrLibraryResolveCodeunitRange(kKrEmptyString, bounds[0], bounds[1], run));
    ExpectOutOfRange();
    EXPECT_FALSE(KrLibraryResolveElementRange(kKrEmptyProperList, bounds[0], bounds[1], run));
    ExpectOutOfRange();
  }
}

TEST_F(LibraryConventionsTest, IndexesOverThreeElements) {
  struct Case {
    int32_t index;
    bool before, at_end;
    bool ok;
    uint32_t position = 0;
    bool inside = false;
  };
  // Over three units, -4 means the same as 0, the place before the first, and needs the same
  // permission; -5 fails even with both permissions. Index 4 at the end gives position 3 and still
  // counts as inside, so r_inside is false only before the start.
  const Case kCases[] = {
      {1, false, false, true, 0, true},  {3, false, false, true, 2, true}, {-1, false, false, true, 2, true},
      {-3, false, false, true, 0, true}, {0, false, false, false},         {0, true, false, true, 0, false},
      {-4, true, false, true, 0, false}, {-5, true, true, false},          {4, false, false, false},
      {4, false, true, true, 3, true},   {5, false, true, false},
  };
  __KrValue *elements[] = {kKrTrue, kKrFalse, kKrNull};
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreate(elements, 3, list.out()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithCString("xyz", text.out()));
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.before ? " before" : "") + (c.at_end ? " at end" : ""));
    KrLibraryIndexRules rules = {c.before, c.at_end};
    const std::function<bool(uint32_t &, bool &)> kResolvers[] = {
        [&](uint32_t &p, bool &in) { return KrLibraryResolveElementIndex(*list, c.index, rules, p, in); },
        [&](uint32_t &p, bool &in) { return KrLibraryResolveCharIndex(*text, c.index, rules, p, in); },
    };
    for (const auto &resolve : kResolvers) {
      // The start value is no valid position, so an output left unwritten on success shows up in
      // the comparison below.
      uint32_t position = 99;
      bool inside = false;
      ASSERT_EQ(resolve(position, inside), c.ok);
      if (!c.ok) {
        ExpectOutOfRange();
        continue;
      }
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(inside, c.inside);
    }
  }
}

TEST_F(LibraryConventionsTest, OffsetsAreOneBasedWithZeroForNotFound) {
  // A match on the very first unit gives 1, which keeps 0 free to mean not found. When nothing was
  // found the offset is ignored, as the 6 in the last line shows.
  EXPECT_EQ(KrLibraryOffsetFound(true, 0), 1u);
  EXPECT_EQ(KrLibraryOffsetFound(true, 6), 7u);
  EXPECT_EQ(KrLibraryOffsetFound(false, 6), 0u);
}

}  // namespace
