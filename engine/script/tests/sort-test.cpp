// Sort keys of items, with and without a by expression, and the stable
// merge sort of the pairs in both directions.
#include <vector>

#include "engine/script/exec-context.h"
#include "engine/script/sort.h"
#include "engine/script/tests/expression-fixture.h"
#include "foundation/data.h"
#include "foundation/number.h"

namespace {

class SortTest : public KrExpressionTest {
 protected:
  // The items sorted by their own keys, joined by spaces.
  std::string sorted(std::vector<const char *> items, uint32_t type, bool descending, bool case_sensitive = true) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setCaseSensitive(case_sensitive);
    std::vector<KrSortPair> pairs(items.size());
    uint32_t count = 0;
    for (const char *item : items) {
      KrAutoValue<__KrString> text(KrTestString(item));
      context.computeSortKey(pairs.data(), count, type, text.get(), nullptr);
      pairs[count - 1].item = const_cast<char *>(item);
    }
    KrStringsSortItems(pairs.data(), count, descending, type, context.getStringOptions());
    std::string text;
    for (KrSortPair &pair : pairs) {
      text += (&pair == &pairs.front() ? "" : " ") + std::string(static_cast<const char *>(pair.item));
      KrValueRelease(pair.key);
    }
    return text;
  }
};

TEST_F(SortTest, ItemsSortByTheirKeysStablyInBothDirections) {
  struct Case {
    std::vector<const char *> items;
    uint32_t type;
    bool descending;
    bool case_sensitive;
    const char *order;
  };
  const Case kCases[] = {
      {{"10", "abc", "2"}, kKrSortTypeNumeric, false, true, "abc 2 10"},
      {{"10", "abc", "2"}, kKrSortTypeNumeric, true, true, "10 2 abc"},
      {{"5", "  12kg", "-3.5e"}, kKrSortTypeNumeric, false, true, "-3.5e 5   12kg"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, false, false, "a A B b"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, true, false, "B b a A"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, false, true, "A B a b"},
      {{"b", "B", "a"}, kKrSortTypeBinary, false, true, "B a b"},
      {{"", "7", "x", "3"}, kKrSortTypeDateTime, false, true, " x 3 7"},
      {{"only"}, kKrSortTypeText, true, true, "only"},
  };
  for (const Case &each : kCases)
    EXPECT_EQ(sorted(each.items, each.type, each.descending, each.case_sensitive), each.order)
        << "type " << each.type;
}

// A failing by expression records nothing and gives the type's fallback
// key; the context's status is normal again.
TEST_F(SortTest, AFailingByExpressionGivesTheFallbackKey) {
  ASSERT_EQ(parse("\"a\" + 1"), kKrParseStatusNormal);
  struct Case {
    uint32_t type;
    uint32_t type_code;
  };
  const Case kCases[] = {
      {kKrSortTypeNumeric, kKrValueTypeCodeNumber},
      {kKrSortTypeBinary, kKrValueTypeCodeData},
      {kKrSortTypeText, kKrValueTypeCodeString},
  };
  for (const Case &each : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrSortPair pair = {nullptr, nullptr};
    uint32_t count = 0;
    context.computeSortKey(&pair, count, each.type, nullptr, m_root);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    ASSERT_EQ(KrValueGetTypeCode(pair.key), each.type_code);
    if (each.type == kKrSortTypeNumeric)
      EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(pair.key)), kKrSortLowestReal);
    else
      EXPECT_TRUE(KrValueIsEqualTo(pair.key, each.type == kKrSortTypeBinary ? static_cast<__KrValue *>(kKrEmptyData)
                                                                            : kKrEmptyString));
    KrValueRelease(pair.key);
  }
  EXPECT_EQ(errors(*KrExecErrors), "");
}

}  // namespace
