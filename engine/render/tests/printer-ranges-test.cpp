// Page ranges built one range at a time, against the merged list and the
// pages a halving search finds in it.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/render/printer.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"

// Found by argument lookup, so beside the record's own namespace.
bool operator==(const KrPrinterPageRange &a, const KrPrinterPageRange &b) { return a.from == b.from && a.to == b.to; }
void PrintTo(const KrPrinterPageRange &range, std::ostream *out) { *out << range.from << '-' << range.to; }

namespace {

using Ranges = std::vector<KrPrinterPageRange>;

class PrinterRangesTest : public KrFoundationTest {
 protected:
  Ranges build(const Ranges &added) {
    KrPrinterPageRange *ranges = nullptr;
    int32_t count = 0;
    for (const KrPrinterPageRange &range : added) EXPECT_TRUE(KrPageRangesAdd(ranges, count, range.from, range.to));
    Ranges result(ranges, ranges + count);
    KrMemoryDeallocate(ranges);
    return result;
  }
};

struct MergeCase {
  Ranges added;
  Ranges merged;
};

const MergeCase kMergeCases[] = {
    {{{5, 5}}, {{5, 5}}},
    {{{5, 7}, {1, 2}}, {{1, 2}, {5, 7}}},
    // Touching ranges join; one page apart they stay two.
    {{{1, 3}, {4, 6}}, {{1, 6}}},
    {{{4, 6}, {1, 3}}, {{1, 6}}},
    {{{1, 3}, {5, 6}}, {{1, 3}, {5, 6}}},
    // A range spanning several swallows them all.
    {{{1, 2}, {5, 6}, {9, 9}, {2, 8}}, {{1, 9}}},
    {{{10, 20}, {12, 14}}, {{10, 20}}},
    {{{1, 1}, {30, 30}, {15, 16}}, {{1, 1}, {15, 16}, {30, 30}}},
    // The ends of the integers neither wrap nor merge what they should not.
    {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}, {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}},
};

TEST_F(PrinterRangesTest, AddingMergesIntoASortedDisjointList) {
  for (const MergeCase &c : kMergeCases) EXPECT_EQ(build(c.added), c.merged);
}

TEST_F(PrinterRangesTest, ContainAnswersExactlyThePagesOfTheRanges) {
  const Ranges ranges = build({{2, 3}, {7, 7}, {10, 14}, {20, 21}, {30, 40}});
  std::set<int32_t> pages;
  for (const KrPrinterPageRange &range : ranges)
    for (int32_t page = range.from; page <= range.to; ++page) pages.insert(page);
  for (int32_t page = -1; page <= 45; ++page)
    EXPECT_EQ(KrPageRangesContain(ranges.data(), int32_t(ranges.size()), page), pages.count(page) == 1) << page;
  EXPECT_FALSE(KrPageRangesContain(nullptr, 0, 1));
}

}  // namespace
