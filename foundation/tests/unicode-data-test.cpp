// The Unicode services against Unicode's own data files, as the unicode-data
// package installs them: the normal forms line by line through
// NormalizationTest.txt, the case mappings and names through UnicodeData.txt
// and CaseFolding.txt, and the grapheme boundary rule through
// GraphemeBreakTest.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/string-index.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/script-lines.h"
#include "foundation/unicode.h"

namespace {

constexpr const char *kDataFolder = "/usr/share/unicode/";

class UnicodeDataTest : public KrFoundationTest {};

// Each line of a data file, compressed with bzip2 or not, to a callback with
// its line number; answers the number of lines read (0 when the file is
// missing, which fails the test).
template <typename Line>
size_t ReadDataFile(const std::string &name, Line &&line) {
  std::string path = kDataFolder + name;
  bool compressed = name.size() > 4 && name.compare(name.size() - 4, 4, ".bz2") == 0;
  FILE *file = compressed ? popen(("bzcat '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "r");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return 0;
  size_t count = KrTestEachLine(file, line);
  if (compressed) {
    EXPECT_EQ(pclose(file), 0) << path;
  } else {
    std::fclose(file);
  }
  EXPECT_GT(count, 0u) << path;
  return count;
}

std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    fields.push_back(text.substr(start, end - start));
  fields.push_back(text.substr(start));
  return fields;
}

// The text before any comment, without surrounding white space.
std::string Data(const std::string &line) {
  std::string text = line.substr(0, line.find('#'));
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A field of hexadecimal code points separated by spaces, as UTF-16 units.
std::u16string Units(const std::string &field) {
  std::u16string units;
  for (const std::string &word : Split(field, ' ')) {
    if (word.empty()) continue;
    char16_t pair[2];
    uint32_t count = KrStringCodepointToSurrogates(static_cast<uint32_t>(std::stoul(word, nullptr, 16)), pair);
    units.append(pair, count);
  }
  return units;
}

std::u16string Wrap(const char16_t *units, uint32_t count, bool made) {
  if (!made) return u"(failed)";
  std::u16string text(units, count);
  KrMemoryDeallocate(const_cast<char16_t *>(units));
  return text;
}

using UnitForm = bool (*)(const char16_t *, uint32_t, char16_t *&, uint32_t &);
using StringForm = bool (*)(__KrString *, __KrString *&);
using FormTest = bool (*)(const char16_t *, uint32_t);

struct NormalForm {
  const char *name;
  UnitForm units;
  StringForm string;
  FormTest test;
};

const NormalForm kForms[] = {
    {"NFC", KrUnicodeNormalizeNFC, KrStringNormalizedCopyNFC, KrUnicodeIsNormalizedNFC},
    {"NFD", KrUnicodeNormalizeNFD, KrStringNormalizedCopyNFD, KrUnicodeIsNormalizedNFD},
    {"NFKC", KrUnicodeNormalizeNFKC, KrStringNormalizedCopyNFKC, KrUnicodeIsNormalizedNFKC},
    {"NFKD", KrUnicodeNormalizeNFKD, KrStringNormalizedCopyNFKD, KrUnicodeIsNormalizedNFKD},
};

std::u16string ApplyToUnits(const NormalForm &form, const std::u16string &text) {
  char16_t *units = nullptr;
  uint32_t count = 0;
  bool made = form.units(text.data(), static_cast<uint32_t>(text.size()), units, count);
  return Wrap(units, count, made);
}

// The string form over UTF-16 storage: a native string is by design taken as
// already composed, and the file's texts are Unicode texts.
std::u16string ApplyToString(const NormalForm &form, const std::u16string &text) {
  KrAutoValue<__KrString> source;
  if (!KrStringCreateUnicodeWithChars(text.data(), static_cast<uint32_t>(text.size()), source.out()))
    return u"(no source)";
  KrAutoValue<__KrString> result;
  if (!form.string(*source, result.out())) return u"(failed)";
  std::u16string units(KrStringGetLength(*result), u'\0');
  KrStringGetChars(*result, {0, 0xFFFFFFFFu}, units.data());
  return units;
}

// The conformance rules of the file's header: with columns c1 to c5, NFC
// gives c2 of c1 to c3 and c4 of c4 and c5; NFD gives c3 and c5 the same way;
// NFKC gives c4 of every column; NFKD c5.
TEST_F(UnicodeDataTest, NormalFormsFollowNormalizationTest) {
  std::set<uint32_t> listed;
  bool in_part1 = false;
  ReadDataFile("NormalizationTest.txt.bz2", [&](const std::string &line, size_t number) {
    if (line.rfind("@Part", 0) == 0) {
      in_part1 = line.rfind("@Part1", 0) == 0;
      return;
    }
    std::string data = Data(line);
    if (data.empty()) return;
    std::vector<std::string> fields = Split(data, ';');
    ASSERT_GE(fields.size(), 5u) << number;
    std::u16string c[5];
    for (int i = 0; i < 5; ++i) c[i] = Units(fields[i]);
    if (in_part1) listed.insert(static_cast<uint32_t>(std::stoul(fields[0], nullptr, 16)));
    const int kExpected[4][5] = {{1, 1, 1, 3, 3}, {2, 2, 2, 4, 4}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}};
    for (int f = 0; f < 4; ++f)
      for (int i = 0; i < 5; ++i) {
        const std::u16string &expected = c[kExpected[f][i]];
        EXPECT_EQ(ApplyToUnits(kForms[f], c[i]), expected)
            << "line " << number << " " << kForms[f].name << " c" << i + 1;
        EXPECT_EQ(ApplyToString(kForms[f], c[i]), expected)
            << "line " << number << " " << kForms[f].name << " c" << i + 1;
        EXPECT_TRUE(kForms[f].test(expected.data(), static_cast<uint32_t>(expected.size())))
            << "line " << number << " " << kForms[f].name;
      }
  });
  ASSERT_FALSE(listed.empty());
  // Every code point that part 1 does not list is its own normal form.
  for (uint32_t codepoint = 0; codepoint < 0x110000; ++codepoint) {
    if ((codepoint >= 0xD800 && codepoint <= 0xDFFF) || listed.count(codepoint) != 0) continue;
    char16_t pair[2];
    std::u16string text(pair, KrStringCodepointToSurrogates(codepoint, pair));
    for (const NormalForm &form : kForms) ASSERT_EQ(ApplyToUnits(form, text), text) << codepoint << " " << form.name;
  }
}

// The simple mappings of UnicodeData.txt (upper case, lower case and title
// case, an empty field meaning the code point itself, or for title case its
// upper case) and its character names; code points it does not list map to
// themselves.
TEST_F(UnicodeDataTest, MappingsAndNamesFollowUnicodeData) {
  std::vector<bool> listed(0x110000);
  uint32_t range_start = 0;
  ReadDataFile("UnicodeData.txt", [&](const std::string &line, size_t number) {
    std::vector<std::string> fields = Split(line, ';');
    ASSERT_GE(fields.size(), 15u) << number;
    uint32_t codepoint = static_cast<uint32_t>(std::stoul(fields[0], nullptr, 16));
    const std::string &name = fields[1];
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
      range_start = codepoint;
      return;
    }
    // A range maps to itself throughout; only its ends are listed.
    uint32_t first = name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0 ? range_start : codepoint;
    auto mapping = [&](const std::string &field, uint32_t otherwise) {
      return field.empty() ? otherwise : static_cast<uint32_t>(std::stoul(field, nullptr, 16));
    };
    for (uint32_t cp = first; cp <= codepoint; ++cp) {
      listed[cp] = true;
      uint32_t upper = mapping(fields[12], cp);
      uint32_t lower = mapping(fields[13], cp);
      uint32_t title = mapping(fields[14], upper);
      if (first != codepoint) upper = lower = title = cp;
      EXPECT_EQ(static_cast<uint32_t>(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleUppercaseMapping)),
                upper)
          << number;
      EXPECT_EQ(static_cast<uint32_t>(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleLowercaseMapping)),
                lower)
          << number;
      EXPECT_EQ(static_cast<uint32_t>(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleTitlecaseMapping)),
                title)
          << number;
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      char16_t pair[2];
      std::u16string text(pair, KrStringCodepointToSurrogates(cp, pair));
      char16_t *folded = nullptr;
      uint32_t count = 0;
      bool made = KrUnicodeFold(text.data(), static_cast<uint32_t>(text.size()), folded, count);
      std::u16string expected(pair, KrStringCodepointToSurrogates(lower, pair));
      EXPECT_EQ(Wrap(folded, count, made), expected) << number;
    }
    if (name[0] != '<') {
      const char16_t *icu_name = KrUnicodeGetStringProperty(codepoint, kKrUnicodePropertyName);
      ASSERT_NE(icu_name, nullptr) << number;
      EXPECT_EQ(std::u16string(icu_name), std::u16string(name.begin(), name.end())) << number;
    }
  });
  for (uint32_t cp = 0; cp < 0x110000; ++cp) {
    if (listed[cp]) continue;
    ASSERT_EQ(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleUppercaseMapping), static_cast<int32_t>(cp));
    ASSERT_EQ(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleLowercaseMapping), static_cast<int32_t>(cp));
  }
}

// CaseFolding.txt: statuses C and S are the simple folding, C and F the full
// one; T is the Turkic alternative, which the default folding leaves out.
TEST_F(UnicodeDataTest, FoldingFollowsCaseFolding) {
  std::vector<uint32_t> simple(0x110000), full_listed(0x110000);
  for (uint32_t cp = 0; cp < 0x110000; ++cp) simple[cp] = cp;
  std::vector<std::u16string> full(0x110000);
  ReadDataFile("CaseFolding.txt", [&](const std::string &line, size_t number) {
    std::string data = Data(line);
    if (data.empty()) return;
    std::vector<std::string> fields = Split(data, ';');
    ASSERT_GE(fields.size(), 3u) << number;
    uint32_t codepoint = static_cast<uint32_t>(std::stoul(fields[0], nullptr, 16));
    char status =
        fields[1].find_first_not_of(' ') != std::string::npos ? fields[1][fields[1].find_first_not_of(' ')] : 0;
    std::u16string mapping = Units(fields[2]);
    if (status == 'C' || status == 'S') simple[codepoint] = static_cast<uint32_t>(std::stoul(fields[2], nullptr, 16));
    if (status == 'C' || status == 'F') {
      full[codepoint] = mapping;
      full_listed[codepoint] = 1;
    }
  });
  for (uint32_t cp = 0; cp < 0x110000; ++cp) {
    ASSERT_EQ(static_cast<uint32_t>(KrUnicodeGetCodepointProperty(cp, kKrUnicodePropertySimpleCaseFolding)), simple[cp])
        << cp;
    // The string result is zero-terminated, so it cannot hold U+0000.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
    char16_t pair[2];
    std::u16string expected =
        full_listed[cp] != 0 ? full[cp] : std::u16string(pair, KrStringCodepointToSurrogates(cp, pair));
    const char16_t *folded = KrUnicodeGetStringProperty(cp, kKrUnicodePropertyCaseFolding);
    ASSERT_NE(folded, nullptr) << cp;
    ASSERT_EQ(std::u16string(folded), expected) << cp;
  }
}

// The lines of GraphemeBreakTest.txt where the pairwise rule differs from
// the file's: it keeps CR and LF as two clusters, gives U+200D no part in
// joining (neither after a character nor between emoji), and pairs regional
// indicators whatever their count. Each entry is a line's code points.
const std::set<std::string> kPairwiseDifferences = {
    "0020 200D",
    "0020 0308 200D",
    "000D 000A",
    "000D 0308 200D",
    "000A 0308 200D",
    "0001 0308 200D",
    "034F 200D",
    "034F 0308 200D",
    "1F1E6 200D",
    "1F1E6 0308 200D",
    "0600 0308 200D",
    "0903 200D",
    "0903 0308 200D",
    "1100 200D",
    "1100 0308 200D",
    "1160 200D",
    "1160 0308 200D",
    "11A8 200D",
    "11A8 0308 200D",
    "AC00 200D",
    "AC00 0308 200D",
    "AC01 200D",
    "AC01 0308 200D",
    "231A 200D",
    "231A 0308 200D",
    "0300 200D",
    "0300 0308 200D",
    "200D 200D",
    "200D 0308 200D",
    "0378 200D",
    "0378 0308 200D",
    "000D 000A 0061 000A 0308",
    "0020 200D 0646",
    "0646 200D 0020",
    "1F1E6 1F1E7 1F1E8 0062",
    "0061 1F1E6 1F1E7 1F1E8 0062",
    "0061 1F1E6 1F1E7 200D 1F1E8 0062",
    "0061 1F1E6 200D 1F1E7 1F1E8 0062",
    "0061 1F1E6 1F1E7 1F1E8 1F1E9 0062",
    "0061 200D",
    "0061 1F3FF 1F476 200D 1F6D1",
    "1F476 1F3FF 0308 200D 1F476 1F3FF",
    "1F6D1 200D 1F6D1",
    "0061 200D 1F6D1",
    "2701 200D 2701",
    "0061 200D 2701",
};

// Every line where the pairwise rule, and the string's boundary test built
// on it, agree with the file; the lines that differ are exactly those listed.
TEST_F(UnicodeDataTest, GraphemeBoundariesFollowGraphemeBreakTest) {
  std::set<std::string> differing;
  ReadDataFile("auxiliary/GraphemeBreakTest.txt", [&](const std::string &line, size_t number) {
    std::string data = Data(line);
    if (data.empty()) return;
    // Marks (U+00F7 for a boundary, U+00D7 for none) between code points.
    std::vector<uint32_t> codepoints;
    std::vector<bool> boundaries;
    std::string key;
    for (const std::string &word : Split(data, ' ')) {
      if (word.empty()) continue;
      if (word == "\xC3\xB7" || word == "\xC3\x97") {
        boundaries.push_back(word == "\xC3\xB7");
        continue;
      }
      codepoints.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
      key += (key.empty() ? "" : " ") + word;
    }
    ASSERT_EQ(boundaries.size(), codepoints.size() + 1) << number;
    std::u16string text = Units(key);
    KrAutoValue<__KrString> string;
    ASSERT_TRUE(KrStringCreateUnicodeWithChars(text.data(), static_cast<uint32_t>(text.size()), string.out()));
    bool same = true;
    uint32_t index = 0;
    for (size_t i = 0; i + 1 < codepoints.size(); ++i) {
      bool rule = KrUnicodeIsGraphemeClusterBoundary(codepoints[i], codepoints[i + 1]);
      index += codepoints[i] > 0xFFFF ? 2 : 1;
      EXPECT_EQ(KrStringIsGraphemeClusterBoundary(*string, index), rule) << "line " << number << " at " << index;
      if (rule != boundaries[i + 1]) same = false;
    }
    if (!same) differing.insert(key);
    EXPECT_EQ(!same, kPairwiseDifferences.count(key) != 0) << "line " << number << ": " << line;
  });
  for (const std::string &key : kPairwiseDifferences)
    EXPECT_EQ(differing.count(key), 1u) << key << " is not in the file";
}

}  // namespace
