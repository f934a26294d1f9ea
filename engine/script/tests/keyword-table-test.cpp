// Keyword tables: every table sorted the way its bisection compares, every
// row found by its own name in any case, prefixes not matching, synonyms
// sharing ids, the constants, and property ids turned back into names.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "engine/script/keyword-table.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The bisection's order: bytes lower-cased, a prefix before what extends it.
std::string SortKey(const char *name) {
  // Folds case for ASCII bytes alone: "The" gives "the", while a byte such as 0xAD keeps its value
  // whatever the locale's tolower would make of it.
  std::string key;
  for (const char *c = name; *c != '\0'; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    key += char(byte < 0x80 ? std::tolower(byte) : byte);
  }
  return key;
}

// Hands the word over as pointer and length, so no terminator is relied on and an empty word
// arrives as length 0. On a match r_entry points at the row inside the table itself, which lets a
// test compare addresses.
bool Find(uint32_t table, const std::string &word, const KrKeywordEntry *&r_entry) {
  return KrKeywordTableFind(table, word.data(), uint32_t(word.size()), r_entry);
}

class KeywordTableTest : public KrFoundationTest {};

TEST_F(KeywordTableTest, EveryTableIsSortedAndHasItsRowCount) {
  // Expected rows, indexed by table number. A 0 means that no count is checked here; table 8 has
  // one, and a later test counts the expression words by token type instead. Adding or removing a
  // keyword means changing the figure at its index.
  const uint16_t kCounts[kKrKeywordTableCount] = {6,  7,  25, 148, 14, 13, 7,  30, 0,  7,  6,  9,
                                                  13, 2,  11, 6,   11, 2,  13, 15, 7,  8,  15, 22,
                                                  15, 2,  10, 50,  5,  32, 48, 14, 45, 9};
  for (uint32_t table = 0; table < kKrKeywordTableCount; ++table) {
    SCOPED_TRACE(table);
    if (kCounts[table] != 0) { EXPECT_EQ(KrKeywordTableCounts[table], kCounts[table]); }
    // Starts at 1 because each row is compared with the one before it; a table with no rows or a
    // single row passes without a comparison.
    for (uint16_t row = 1; row < KrKeywordTableCounts[table]; ++row) {
      // Bytes must compare as unsigned. Where char is signed, 0xAD would be -83 and sort before
      // the letters; as uint8_t it is 173 and sorts after 'z' (122). A shorter name comes first,
      // so "on" precedes "onto". The order is strict, so two rows whose names differ only in case
      // fail as well.
      const auto unsigned_less = [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
      };
      EXPECT_TRUE(unsigned_less(SortKey(KrKeywordTables[table][row - 1].name),
                                SortKey(KrKeywordTables[table][row].name)))
          << KrKeywordTables[table][row - 1].name << " before " << KrKeywordTables[table][row].name;
    }
  }
}

TEST_F(KeywordTableTest, EveryRowIsFoundByItsNameInUpperAndLowerCase) {
  for (uint32_t table = 0; table < kKrKeywordTableCount; ++table) {
    for (uint16_t row = 0; row < KrKeywordTableCounts[table]; ++row) {
      const KrKeywordEntry &entry = KrKeywordTables[table][row];
      std::string upper = entry.name;
      // The cast keeps a byte of 0x80 or above from reaching toupper as a negative number, for
      // which its behaviour is undefined.
      for (char &c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      // Three spellings of each name are looked up: as stored, in capitals and in lower case. The
      // lookup has to fold the word it is given, not just match the stored spelling.
      for (const std::string &word : {std::string(entry.name), upper, SortKey(entry.name)}) {
        const KrKeywordEntry *found = nullptr;
        ASSERT_TRUE(Find(table, word, found)) << table << " " << word;
        // Compares addresses, not contents, so landing on a synonym with the same type and id
        // still fails.
        EXPECT_EQ(found, &entry) << table << " " << word;
      }
    }
  }
}

TEST_F(KeywordTableTest, TableEightHoldsTheExpressionVocabulary) {
  struct Count {
    KrTokenType type;
    uint32_t rows;
    uint32_t ids;
  };
  // Rows exceed ids because synonyms share an id: 321 function rows carry 276 ids, so 45 rows are
  // further spellings, and 745 property rows carry 648 ids, leaving 97. A new synonym raises the
  // first figure alone; a new function or property raises both.
  const Count kCounts[] = {{kKrTokenTypeFunction, 321, 276}, {kKrTokenTypeProperty, 745, 648}};
  for (const Count &count : kCounts) {
    uint32_t rows = 0;
    // The set keeps one copy of each id, so its size is the number of distinct ids however many
    // rows repeat them.
    std::set<uint16_t> ids;
    for (uint16_t row = 0; row < KrKeywordTableCounts[kKrKeywordTableExpression]; ++row) {
      const KrKeywordEntry &entry = KrKeywordTables[kKrKeywordTableExpression][row];
      if (entry.type != count.type) continue;
      rows += 1;
      ids.insert(entry.id);
    }
    EXPECT_EQ(rows, count.rows);
    EXPECT_EQ(ids.size(), count.ids);
  }
  uint32_t commands = 0;
  // Each comparison adds 1 or 0, so rows of another token type in this table are passed over and
  // the total can be lower than the table's row count.
  for (uint16_t row = 0; row < KrKeywordTableCounts[kKrKeywordTableCommands]; ++row)
    commands += KrKeywordTables[kKrKeywordTableCommands][row].type == kKrTokenTypeCommand;
  EXPECT_EQ(commands, 141u);
}

TEST_F(KeywordTableTest, WordsResolveToTheirTypesAndIds) {
  struct Case {
    uint32_t table;
    const char *word;
    KrTokenType type;
    uint16_t id;
  };
  // Type and id are checked together because neither follows from the spelling: "onto" carries the
  // id of into, "on" has the type of "of", and "rel" the type of "to". The single bytes 0xAD, 0xB2
  // and 0xB3 are operators in their own right, 0xAD sharing its id with "<>". Ids written as plain
  // numbers pin the value itself, so renumbering them breaks the test.
  const Case kCases[] = {
      {8, "contains", kKrTokenTypeBinaryOperator, kKrOperatorContains},
      {8, "<>", kKrTokenTypeBinaryOperator, kKrOperatorNotEqual},
      {8, "\xAD", kKrTokenTypeBinaryOperator, kKrOperatorNotEqual},
      {8, "\xB2", kKrTokenTypeBinaryOperator, kKrOperatorLessOrEqual},
      {8, "\xB3", kKrTokenTypeBinaryOperator, kKrOperatorGreaterOrEqual},
      {8, "&&", kKrTokenTypeBinaryOperator, kKrOperatorConcatSpace},
      {8, "NOT", kKrTokenTypeUnaryOperator, kKrOperatorNot},
      {8, "no", kKrTokenTypeUnaryOperator, kKrOperatorNot},
      {8, "-", kKrTokenTypePlusMinus, kKrOperatorMinus},
      {8, "(", kKrTokenTypeOpenParen, kKrOperatorOpenParen},
      {8, "The", kKrTokenTypeThe, 0},
      {8, "onto", kKrTokenTypePreposition, kKrPrepositionInto},
      {8, "on", kKrTokenTypeOf, kKrPrepositionOn},
      {8, "rel", kKrTokenTypeTo, kKrPrepositionRelative},
      {8, "from", kKrTokenTypeFrom, kKrPrepositionFrom},
      {8, "url", kKrTokenTypeChunk, kKrChunkUrl},
      {8, "wd", kKrTokenTypeChunk, 41},
      {8, "fld", kKrTokenTypeChunk, 60},
      {8, "layers", kKrTokenTypePluralChunk, 49},
      {8, "marked", kKrTokenTypePluralChunk, 47},
      {8, "Avg", kKrTokenTypeFunction, kKrFunctionArithmeticmean},
      {8, "secondcolor", kKrTokenTypeProperty, kKrPropertyBackcolor},
      {8, "cursormovement", kKrTokenTypeProperty, kKrPropertyCursorMovement},
      {3, "unhilite", kKrTokenTypeCommand, kKrCommandDehilite},
      {3, "setprop", kKrTokenTypeCommand, kKrCommandCommand},
      {3, "finally", kKrTokenTypeFinally, 0},
      {4, "english", kKrTokenTypeChunk, 1000},
      {12, "var", kKrTokenTypeDeclaration, 61},
      {27, "without", kKrTokenTypePreposition, 12},
      {29, "tool", kKrTokenTypeEnd, 0},
      {32, "slowly", kKrTokenTypeVisualEffect, 31},
      {33, "httponly", kKrTokenTypeCookieOption, 6},
  };
  for (const Case &c : kCases) {
    const KrKeywordEntry *entry = nullptr;
    // Stops the test on a miss, because entry would still be null and the next lines read through
    // it.
    ASSERT_TRUE(Find(c.table, c.word, entry)) << c.word;
    EXPECT_EQ(entry->type, c.type) << c.word;
    EXPECT_EQ(entry->id, c.id) << c.word;
  }
}

TEST_F(KeywordTableTest, PrefixesExtensionsAndOtherTablesDoNotMatch) {
  struct Case {
    uint32_t table;
    const char *word;
  };
  // "contains" is a word of table 8, so "contain" tests a word cut short and "containss" one that
  // runs on. "on " shows that a trailing space is not trimmed, the doubled 0xAD that a one-byte
  // operator does not match twice over, and table 34, one past the last index with an expected
  // count, that a table number out of range finds nothing.
  const Case kCases[] = {{8, "contain"}, {8, "containss"}, {8, ""},   {8, "c"},    {3, "pu"},
                         {3, "puts"},    {8, "put"},       {0, "on "}, {34, "on"}, {8, "\xAD\xAD"}};
  for (const Case &c : kCases) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_FALSE(Find(c.table, c.word, entry)) << c.table << " " << c.word;
  }
}

TEST_F(KeywordTableTest, ConstantsAreSortedAndCarryTheirValues) {
  // Constants are ordered by strcmp on the names as stored, without the case folding used for the
  // keyword tables. The strict comparison also rules out duplicates.
  for (uint32_t row = 1; row < kKrScriptConstantCount; ++row)
    EXPECT_LT(std::strcmp(KrScriptConstants[row - 1].name, KrScriptConstants[row].name), 0) << row;
  struct Case {
    const char *word;
    KrScriptConstantKind kind;
    const char *text;
  };
  // Several words share one text: "CR", "lf", "linefeed" and "return" all give a single "\n", and
  // "crlf" alone gives two characters. A null text marks a constant identified by its kind, for
  // which no text is compared.
  const Case kCases[] = {{"End", kKrScriptConstantText, "\x04"},  {"eof", kKrScriptConstantText, "\x04"},
                         {"endoffile", kKrScriptConstantText, "\x04"}, {"CR", kKrScriptConstantText, "\n"},
                         {"lf", kKrScriptConstantText, "\n"},     {"linefeed", kKrScriptConstantText, "\n"},
                         {"return", kKrScriptConstantText, "\n"}, {"crlf", kKrScriptConstantText, "\r\n"},
                         {"null", kKrScriptConstantNulCharacter, nullptr}, {"empty", kKrScriptConstantEmpty, nullptr},
                         {"infinity", kKrScriptConstantInfinity, nullptr}};
  for (const Case &c : kCases) {
    uint32_t index = 0;
    ASSERT_TRUE(KrScriptConstantFind(c.word, uint32_t(std::strlen(c.word)), index)) << c.word;
    EXPECT_EQ(KrScriptConstants[index].kind, c.kind) << c.word;
    if (c.text != nullptr) { EXPECT_STREQ(KrScriptConstants[index].text, c.text) << c.word; }
  }
  uint32_t index = 0;
  // The lookup yields an index into KrScriptConstants. It must succeed before the index is used,
  // since index starts at 0 and a miss could leave the check reading the first row.
  ASSERT_TRUE(KrScriptConstantFind("pi", 2, index));
  EXPECT_EQ(KrScriptConstants[index].real, 3.141592653589793);
  ASSERT_TRUE(KrScriptConstantFind("scrollbarfactor", 15, index));
  EXPECT_EQ(KrScriptConstants[index].integer, 65535);
  // "pie" begins with "pi", so a comparison that stopped at the end of the stored name would
  // wrongly accept it.
  EXPECT_FALSE(KrScriptConstantFind("pie", 3, index));
}

TEST_F(KeywordTableTest, PropertyIdsTurnBackIntoTheirFirstName) {
  // "secondcolor" has this id too; the name given back is the one that sorts first.
  EXPECT_STREQ(KrPropertyExtraWordName(kKrPropertyBackcolor), "backcolor");
  EXPECT_STREQ(KrPropertyExtraWordName(kKrPropertyHidden), "hidden");
  EXPECT_STREQ(KrPropertyExtraWordName(kKrPropertyUrl), "url");
  // Id 0 belongs to no property, which lets KrPropertyExtraWordFind return 0 for "no such
  // property", as it does for the URL header chunk below.
  EXPECT_EQ(KrPropertyExtraWordName(0), nullptr);
  EXPECT_EQ(KrPropertyExtraWordName(kKrPropertyUrl + 1), nullptr);
  // "url" is a chunk word in table 8, so its property id is reached from the chunk's type and id
  // rather than from a property row.
  EXPECT_EQ(KrPropertyExtraWordFind(kKrTokenTypeChunk, kKrChunkUrl), kKrPropertyUrl);
  EXPECT_EQ(KrPropertyExtraWordFind(kKrTokenTypeChunk, kKrChunkUrlHeader), 0);
  // Every row of every property names the row that comes first in the table.
  for (uint16_t row = 0; row < KrKeywordTableCounts[kKrKeywordTableExpression]; ++row) {
    const KrKeywordEntry &entry = KrKeywordTables[kKrKeywordTableExpression][row];
    if (entry.type != kKrTokenTypeProperty) continue;
    const char *name = KrPropertyExtraWordName(entry.id);
    ASSERT_NE(name, nullptr);
    // In a sorted table the first row of an id has the smallest name, so no other row with that id
    // may sort before the name returned. The two are equal when entry is itself that first row.
    EXPECT_LE(std::strcmp(name, entry.name), 0) << entry.name;
  }
}

TEST_F(KeywordTableTest, NameListsHoldOneRowALine) {
  struct Case {
    bool (*copy)(__KrString *&);
    uint32_t lines;
    const char *first;
  };
  // The line counts equal the row counts of the expression table, not its id counts, so synonyms
  // are listed as well. The newline in each first name makes the whole first line match, not just
  // its beginning.
  const Case kCases[] = {{KrKeywordCopyFunctionNames, 321, "abs\n"}, {KrKeywordCopyPropertyNames, 745, "abbr\n"}};
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> names;
    ASSERT_TRUE(c.copy(names.out()));
    const std::string text = KrStringGetCString(names.get());
    EXPECT_EQ(text.rfind(c.first, 0), 0u);
    // Newlines separate the names and do not end them: 321 names hold 320 newlines, hence the
    // added 1. The check below confirms that no newline trails.
    EXPECT_EQ(uint32_t(std::count(text.begin(), text.end(), '\n')) + 1, c.lines);
    EXPECT_NE(text.back(), '\n');
  }
}

}  // namespace
