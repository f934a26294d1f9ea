// Sort keys of items, with and without a by expression, the stable merge
// sort of the pairs in both directions, the sort of values (checked against
// python3's stable sort and ICU's collation) and the sort of a text's lines
// or items.
#include <unicode/ucol.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <vector>
#include <string>
#include <unistd.h>

#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"
#include "engine/script/tests/expression-fixture.h"
#include "foundation/data.h"
#include "foundation/locale.h"
#include "foundation/memory.h"
#include "foundation/number.h"

namespace {

// Both paths to a sorted order are driven here with C strings. computeSortKey turns a text into a
// key pair, KrStringsSortItems puts the pairs in order, and the test reads the items back from
// them. The by expression tests use parse() and m_root of the base fixture.
class SortTest : public KrExpressionTest {
 protected:
  // The items sorted by their own keys, joined by spaces.
  std::string sorted(std::vector<const char *> items, uint32_t type, bool descending, bool case_sensitive = true) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setCaseSensitive(case_sensitive);
    // The pairs are made up front because computeSortKey gets the start of the array and the
    // count, fills the next slot and moves the count on by one. There must be room for a pair per
    // item.
    std::vector<KrSortPair> pairs(items.size());
    uint32_t count = 0;
    for (const char *item : items) {
      KrAutoValue<__KrString> text(KrTestString(item));
      context.computeSortKey(pairs.data(), count, type, text.get(), nullptr);
      // The sort carries the item along as an opaque pointer, so the C string itself can travel
      // with its key and be read back afterwards. The cast just drops const to fit the field, as
      // nothing here writes through it.
      pairs[count - 1].item = const_cast<char *>(item);
    }
    // The sort must get the same type and string options that made the keys, since the type
    // decides what kind of value a key is and the options decide whether "a" and "A" are equal.
    KrStringsSortItems(pairs.data(), count, descending, type, context.getStringOptions());
    std::string text;
    for (KrSortPair &pair : pairs) {
      // The first pair is told by its address and not by an empty result so far, so an empty first
      // item still gets its separator: "", x, 3, 7 gives " x 3 7" with a leading space.
      text += (&pair == &pairs.front() ? "" : " ") + std::string(static_cast<const char *>(pair.item));
      // The pair owns its key, so the caller releases it once the order has been read.
      KrValueRelease(pair.key);
    }
    return text;
  }
};

// Descending is not ascending read backwards. Caselessly "B", "b", "a", "A" gives "a A B b" going
// up and "B b a A" going down, as equal keys stay in input order both times. A plain reversal
// would give "b B A a".
TEST_F(SortTest, ItemsSortByTheirKeysStablyInBothDirections) {
  struct Case {
    std::vector<const char *> items;
    uint32_t type;
    bool descending;
    bool case_sensitive;
    const char *order;
  };
  // A numeric key comes from the number a text starts with, so "  12kg" counts as 12 and "-3.5e"
  // as -3.5, while the item itself comes back unchanged with its two spaces. A text without a
  // number, such as "abc", goes below every number: first going up, last going down.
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
  // Adding 1 to "a" is well formed, so it parses, and the failure comes when the key is computed.
  // That is the path this test needs.
  ASSERT_EQ(parse("\"a\" + 1"), kKrParseStatusNormal);
  struct Case {
    uint32_t type;
    uint32_t type_code;
  };
  // The type code is that of the fallback key, which has to match the sort type so that it can be
  // compared with the keys of items whose expression worked.
  const Case kCases[] = {
      {kKrSortTypeNumeric, kKrValueTypeCodeNumber},
      {kKrSortTypeBinary, kKrValueTypeCodeData},
      {kKrSortTypeText, kKrValueTypeCodeString},
  };
  for (const Case &each : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrSortPair pair = {nullptr, nullptr};
    uint32_t count = 0;
    // The item text is null because the key comes from the expression. The count must still go
    // from 0 to 1: a failing item keeps its place among the pairs and is not dropped.
    context.computeSortKey(&pair, count, each.type, nullptr, m_root);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    // This is an assertion because the numeric branch below casts the key to a number, which would
    // be wrong for a key of another type.
    ASSERT_EQ(KrValueGetTypeCode(pair.key), each.type_code);
    // The lowest real puts a failing item before the ordinary numbers in an ascending sort. The
    // other types fall back to an empty value, empty data for binary and the empty string for
    // text.
    if (each.type == kKrSortTypeNumeric)
      EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(pair.key)), kKrSortLowestReal);
    else
      EXPECT_TRUE(KrValueIsEqualTo(pair.key, each.type == kKrSortTypeBinary ? static_cast<__KrValue *>(kKrEmptyData)
                                                                            : kKrEmptyString));
    KrValueRelease(pair.key);
  }
  // The list is read once after the loop, so an error recorded by any of the three types would
  // show here.
  EXPECT_EQ(errors(*KrExecErrors), "");
}

// The values as text, sorted by KrStringsSortValues and joined by spaces;
// texts are UTF-8 here.
class SortValuesTest : public SortTest {
 protected:
  // The caller owns the string that comes back and must release it, or hand it to a KrAutoValue.
  static __KrString *Utf8(const std::string &text) {
    __KrString *string = nullptr;
    EXPECT_TRUE(
        KrStringCreateWithBytes(text.data(), static_cast<uint32_t>(text.size()), kKrStringEncodingUTF8, false, string));
    return string;
  }
  // The conversion allocates the buffer and reports its length. The text is copied by that length,
  // so it needs no terminator, and the buffer is then freed here.
  static std::string Utf8(__KrString *string) {
    char *bytes = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(KrStringConvertToUTF8(string, bytes, count));
    std::string text(bytes, count);
    KrMemoryDeallocate(bytes);
    return text;
  }

  // The values go through KrStringsSortValues, which fills a separate vector instead of reordering
  // its input. Besides giving the joined order, every call checks that the context stays normal
  // and that the input array and its texts are unchanged.
  std::string sortValues(const std::vector<std::string> &items, uint32_t type, bool descending,
                         KrStringOptions options = kKrStringOptionCompareExact, KrExpression *by = nullptr) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setStringOptions(options);
    std::vector<__KrValue *> values;
    for (const std::string &item : items) values.push_back(Utf8(item));
    std::vector<__KrValue *> sorted;
    // The sorted vector's elements are never released here, unlike the inputs, so they are used as
    // borrowed pointers. The text is therefore built from them before the loop that releases the
    // values.
    KrStringsSortValues(context, descending, type, values.data(), static_cast<uint32_t>(values.size()), by, sorted);
    // The status must be normal even when a by expression fails, as the sort then falls back to
    // the value itself.
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
    std::string text;
    for (size_t index = 0; index < sorted.size(); ++index)
      text += (index == 0 ? "" : " ") + Utf8(static_cast<__KrString *>(sorted[index]));
    // The input is left as it was.
    for (size_t index = 0; index < items.size(); ++index) {
      EXPECT_EQ(Utf8(static_cast<__KrString *>(values[index])), items[index]);
      KrValueRelease(values[index]);
    }
    return text;
  }
};

TEST_F(SortValuesTest, ValuesSortByTheirKeysStablyInBothDirections) {
  constexpr KrStringOptions kCaseless = kKrStringOptionCompareCaseless;
  constexpr KrStringOptions kExact = kKrStringOptionCompareExact;
  struct Case {
    std::vector<std::string> items;
    uint32_t type;
    bool descending;
    KrStringOptions options;
    const char *order;
  };
  // These mostly repeat the cases of the pair sort, to hold both sorts to one order. The additions
  // are "2.0", "02" and "2", which are equal as numbers and keep their order even going down, an
  // empty text that sorts before -3.5, and an empty list, which gives an empty result.
  const Case kCases[] = {
      {{"10", "abc", "2"}, kKrSortTypeNumeric, false, kExact, "abc 2 10"},
      {{"10", "abc", "2"}, kKrSortTypeNumeric, true, kExact, "10 2 abc"},
      {{"5", "  12kg", "-3.5e", ""}, kKrSortTypeNumeric, false, kExact, " -3.5e 5   12kg"},
      {{"2.0", "02", "1", "2"}, kKrSortTypeNumeric, true, kExact, "2.0 02 2 1"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, false, kCaseless, "a A B b"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, true, kCaseless, "B b a A"},
      {{"B", "b", "a", "A"}, kKrSortTypeText, false, kExact, "A B a b"},
      {{"b", "B", "a"}, kKrSortTypeBinary, false, kExact, "B a b"},
      {{"b", "B", "a"}, kKrSortTypeBinary, true, kExact, "b a B"},
      // Without the dates domain only numbers of seconds are dates.
      {{"", "7", "x", "3"}, kKrSortTypeDateTime, false, kExact, " x 3 7"},
      {{"only"}, kKrSortTypeText, true, kExact, "only"},
      {{}, kKrSortTypeNumeric, false, kExact, ""},
  };
  for (const Case &each : kCases)
    EXPECT_EQ(sortValues(each.items, each.type, each.descending, each.options), each.order) << "type " << each.type;
}

// Where the key expression fails the value itself is the key; a key that is
// the same for every value keeps their order.
TEST_F(SortValuesTest, AFailingByExpressionMakesTheValueItsOwnKey) {
  ASSERT_EQ(parse("\"a\" + 1"), kKrParseStatusNormal);
  // The result tells the two fallbacks apart. If the values got the fixed key that computeSortKey
  // gives, they would be equal and stay "3 1 2"; with each value as its own key they become "1 2
  // 3".
  EXPECT_EQ(sortValues({"3", "1", "2"}, kKrSortTypeNumeric, false, kKrStringOptionCompareExact, m_root), "1 2 3");
  ASSERT_EQ(parse("7"), kKrParseStatusNormal);
  // Parsing again has put the constant 7 in m_root. All three keys are equal, so even a descending
  // sort must leave "3 1 2" alone.
  EXPECT_EQ(sortValues({"3", "1", "2"}, kKrSortTypeNumeric, true, kKrStringOptionCompareExact, m_root), "3 1 2");
  EXPECT_EQ(errors(*KrExecErrors), "");
}

// International sorts order as ICU's collator of the system locale does
// with the flags of the comparison options, equal texts keeping their order.
TEST_F(SortValuesTest, InternationalSortsOrderAsIcuCollates) {
  const std::vector<std::string> kWords = {"\u00e5r", "zebra", "\u00e4pple", "Apple", "apple", "\u00f6l",
                                           "oak",     "Zebra", "co-op",       "coop",  "\u00c5r"};
  struct Case {
    const char *locale;
    KrStringOptions options;
    UColAttributeValue strength;
    bool normalize;
  };
  // Each row states which collator settings the options should amount to. Caseless alone is still
  // tertiary, and it takes caseless with nonliteral to reach secondary, where "Apple" and "apple"
  // are equal and keep their input order. The nonliteral options are also the ones that turn
  // normalization on.
  const Case kCases[] = {
      {"en_US", kKrStringOptionCompareExact, UCOL_IDENTICAL, false},
      {"en_US", kKrStringOptionCompareCaselessNonliteral, UCOL_SECONDARY, true},
      {"sv", kKrStringOptionCompareCaseless, UCOL_TERTIARY, false},
      {"sv", kKrStringOptionCompareNonliteral, UCOL_IDENTICAL, true},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.locale);
    KrAutoValue<__KrString> name(KrTestString(c.locale));
    // The sort is given no locale and takes it from this global, so it must be set before
    // sortValues runs.
    ASSERT_TRUE(KrLocaleCreateWithName(name.get(), KrSystemLocale));
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(c.locale, &status);
    ucol_setStrength(collator, c.strength);
    if (c.normalize) ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // ucol_strcoll compares UTF-16 units with explicit lengths, so the words are converted once
    // here and not in every comparison.
    std::vector<std::u16string> units;
    for (const std::string &word : kWords) {
      KrAutoValue<__KrString> text(Utf8(word));
      units.emplace_back(KrStringGetCharPtr(text.get()), KrStringGetLength(text.get()));
    }
    std::vector<size_t> order(kWords.size());
    // Indices are sorted instead of the words, so one order serves both the UTF-16 units compared
    // and the UTF-8 words joined below.
    for (size_t index = 0; index < order.size(); ++index) order[index] = index;
    // Only UCOL_LESS counts as before. Equal texts then compare false both ways, which is what
    // lets stable_sort keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return ucol_strcoll(collator, units[a].data(), static_cast<int32_t>(units[a].size()), units[b].data(),
                          static_cast<int32_t>(units[b].size())) == UCOL_LESS;
    });
    std::string expected;
    for (size_t index : order) expected += (expected.empty() ? "" : " ") + kWords[index];
    EXPECT_EQ(sortValues(kWords, kKrSortTypeInternational, false, c.options), expected);
    ucol_close(collator);
    KrLocaleRelease(KrSystemLocale);
    // The pointer is cleared after the release so that neither the next case nor a later test
    // finds a locale that is gone.
    KrSystemLocale = nullptr;
  }
}

// Random lines sorted numerically, as exact text (by code points) and
// caselessly, in both directions, in the order python3's stable sort gives
// them.
TEST_F(SortValuesTest, RandomLinesSortAsPythonSortsThem) {
  // The seed is fixed and the engine's sequence is set by the C++ standard, so every run sorts the
  // same lines and a failure can be repeated.
  std::mt19937 random(1867);
  const char *const kPieces[] = {"a",      "B",      "b",          "A", "\u00e9", "\u00c9",
                                 "z",      "\u03a9", "\U0001f600", " ", "-",      "\uff21"};
  std::vector<std::string> numbers, texts;
  for (int index = 0; index < 400; ++index) {
    // Values run from -25 to 24, so 400 lines hold many ties, and the forms add more: "7", "7.0"
    // and " 7" are equal numbers with different texts. A sort that is not stable would show at
    // once.
    const int value = static_cast<int>(random() % 50) - 25;
    const char *const kForms[] = {"%d", "%d.0", " %d", "%d.25"};
    char number[32];
    std::snprintf(number, sizeof number, kForms[random() % 4], value);
    numbers.push_back(number);
    std::string text;
    // A length of 0 to 4 pieces lets empty lines and repeated lines occur too.
    for (unsigned length = random() % 5; length > 0; --length) text += kPieces[random() % std::size(kPieces)];
    texts.push_back(text);
  }
  struct Case {
    const char *key;
    const std::vector<std::string> *lines;
    uint32_t type;
    KrStringOptions options;
  };
  const Case kCases[] = {
      {"numeric", &numbers, kKrSortTypeNumeric, kKrStringOptionCompareExact},
      {"text", &texts, kKrSortTypeText, kKrStringOptionCompareExact},
      {"caseless", &texts, kKrSortTypeText, kKrStringOptionCompareCaseless},
  };
  // The process id keeps test runs that share the temporary folder from overwriting each other's
  // file.
  const std::string path = ::testing::TempDir() + "sort-lines-" + std::to_string(getpid()) + ".txt";
  for (const Case &c : kCases) {
    for (bool descending : {false, true}) {
      SCOPED_TRACE(std::string(c.key) + (descending ? " descending" : ""));
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before python3 opens the file.
      std::ofstream(path, std::ios::binary) << [&] {
        std::string joined;
        for (const std::string &line : *c.lines) joined += line + "\n";
        return joined;
      }();
      // The file ends with a line feed, so split leaves an empty string at the end, which [:-1]
      // drops. Python's reverse keeps equal lines in input order, the same rule as a descending
      // sort here. The script sits in single quotes for the shell and so uses double quotes
      // throughout.
      const std::string command = "PYTHONIOENCODING=utf-8 python3 -c '"
                                  "import sys\n"
                                  "lines = open(sys.argv[1], encoding=\"utf-8\").read().split(\"\\n\")[:-1]\n"
                                  "keys = {\"numeric\": float,\n"
                                  "        \"text\": lambda s: s,\n"
                                  "        \"caseless\": lambda s: s.lower()}\n"
                                  "for line in sorted(lines, key=keys[sys.argv[2]], reverse=sys.argv[3] == \"1\"):\n"
                                  "    print(line)\n"
                                  "' " + path + " " + c.key + (descending ? " 1" : " 0");
      FILE *pipe = popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      std::string expected;
      char buffer[4096];
      for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) expected.append(buffer, count);
      // pclose waits for the command and gives its exit status, so a python3 that is not there or
      // stops with an exception fails the test here and not as a puzzling difference of texts.
      ASSERT_EQ(pclose(pipe), 0);
      std::string ours;
      for (const std::string &line : *c.lines) ours += line + "\n";
      KrExecContext context(nullptr, nullptr, nullptr);
      context.setStringOptions(c.options);
      KrAutoValue<__KrString> text(Utf8(ours)), sorted;
      // The text ends with a line feed that the sort keeps at the end, which matches the line feed
      // print writes after the last line, so both outputs can be compared whole.
      ASSERT_TRUE(KrInterfaceSortText(context, text.get(), kKrChunkLine, descending, c.type, nullptr, sorted.out()));
      EXPECT_EQ(Utf8(sorted.get()), expected);
    }
  }
  std::remove(path.c_str());
}

// The lines or items of a text: the trailing line delimiter stays at the
// end, an empty last item sorts with the others, an empty delimiter fails.
TEST_F(SortValuesTest, TextsSortTheirLinesOrItems) {
  struct Case {
    const char *text;
    uint32_t chunk;
    const char *delimiter;  // the line or item delimiter, default when none
    bool sorts;
    const char *sorted;
  };
  // A trailing delimiter means different things for the two chunks. "c|a|b|" has three lines and
  // keeps its last "|", while "c,a," has three items, the last one empty, which sorts to the front
  // as ",a,c". "b\n\na" shows that an empty line in the middle does sort.
  const Case kCases[] = {
      {"c\na\nb", kKrChunkLine, nullptr, true, "a\nb\nc"},
      {"c\na\nb\n", kKrChunkLine, nullptr, true, "a\nb\nc\n"},
      {"\n", kKrChunkLine, nullptr, true, "\n"},
      {"b\n\na", kKrChunkLine, nullptr, true, "\na\nb"},
      {"", kKrChunkLine, nullptr, true, ""},
      {"c,a,", kKrChunkItem, nullptr, true, ",a,c"},
      {"c;;a;;b", kKrChunkItem, ";;", true, "a;;b;;c"},
      {"c|a|b|", kKrChunkLine, "|", true, "a|b|c|"},
      {"c,a", kKrChunkItem, "", false, ""},
      {"c\na", kKrChunkLine, "", false, ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrExecContext context(nullptr, nullptr, nullptr);
    // Null leaves the context's default delimiter alone, while an empty string is really set, and
    // that is what makes the sort fail.
    if (c.delimiter != nullptr) {
      KrAutoValue<__KrString> delimiter(KrTestString(c.delimiter));
      if (c.chunk == kKrChunkItem)
        context.setItemDelimiter(delimiter.get());
      else
        context.setLineDelimiter(delimiter.get());
    }
    KrAutoValue<__KrString> text(KrTestString(c.text)), sorted;
    ASSERT_EQ(KrInterfaceSortText(context, text.get(), c.chunk, false, kKrSortTypeText, nullptr, sorted.out()),
              c.sorts);
    // After a failure there is no sorted text to look at, so it is read just for the cases that
    // succeed.
    if (c.sorts) { EXPECT_EQ(KrTestText(sorted.get()), c.sorted); }
  }
}

}  // namespace
