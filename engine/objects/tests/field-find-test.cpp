// A field's side of the find command: what each find mode takes as a hit
// and as the found range, under the case and form options; a find that
// goes on after the text it found last; the found range as whole lines;
// and the sort of a field's lines, which keeps each line's styles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/picked-card-fixture.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"

namespace {

using Texts = std::vector<std::string>;

class FieldFindTest : public KrPickedCardTest {
 protected:
  void SetUp() override {
    KrPickedCardTest::SetUp();
    for (KrField *&made : fields) made = makeField();
    field = fields[0];
  }
  void TearDown() override {
    KrFoundField.clear();
    for (KrField *each : fields)
      while (each->isOpen()) each->close();
    KrPickedCardTest::TearDown();
  }
  void setText(KrField *target, const char *text) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(target->setTextFromString(0, string.get(), false));
  }
  bool find(KrField *target, uint32_t mode, const char *text, bool record = true) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    return target->findText(context, 0, mode, string.get(), record);
  }
  // The found range as "start+length", or "-" when there is none.
  std::string found(KrField *target) {
    int32_t start = 0, end = 0;
    if (!target->getFoundRange(false, false, start, end)) return "-";
    return std::to_string(start) + "+" + std::to_string(end - start);
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrField *fields[2];
  KrField *field;
};

enum : uint32_t { kAny = 0, kNormal = 1, kWhole = 2, kWord = 3, kCharacters = 4, kString = 5 };

TEST_F(FieldFindTest, EachModeTakesItsOwnOccurrencesAndRanges) {
  struct Case {
    const char *text;
    uint32_t mode;
    const char *needle;
    const char *found;  // start+length in the field, or "-"
  };
  const Case kCases[] = {
      // A normal find starts a word and runs to its end.
      {"the theory", kNormal, "the", "0+3"},
      {"a theory", kNormal, "the", "2+6"},
      {"atheist", kNormal, "the", "-"},
      {"(theory) x", kNormal, "the", "1+6"},
      // An occurrence holding a boundary still makes the whole range.
      {"its end. Next", kNormal, "end.", "4+4"},
      {"the cats", kNormal, "the cat", "0+8"},
      // Whole and word finds are bounded on both sides.
      {"a theory", kWhole, "the", "-"},
      {"theory, the end", kWhole, "the", "8+3"},
      {"bend end.", kWord, "end", "5+3"},
      {"x\ny the", kWhole, "the", "4+3"},
      // Character and string finds take every occurrence.
      {"a theory", kCharacters, "eor", "4+3"},
      {"say to", kString, "y t", "2+3"},
      {"abc", kAny, "bc", "1+2"},
      {"abc", kString, "", "-"},
      {"abc", kString, "abcd", "-"},
      // The default options fold case and forms: a composed letter meets
      // its decomposed form, and the whole test looks past the match.
      {"The End", kWhole, "the", "0+3"},
      {"un caf\xC3\xA9 noir", kWhole, "cafe\xCC\x81", "3+4"},
      {"un cafe\xCC\x81 noir", kNormal, "caf\xC3\xA9", "3+5"},
      // A surrogate pair before the occurrence is read as one punctuation
      // mark (U+10100, the Aegean word separator line).
      {"\xF0\x90\x84\x80the", kWhole, "the", "2+3"},
      {"\xF0\x9F\x98\x80the", kWhole, "the", "-"},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::string(each.text) + " / " + each.needle + " mode " + std::to_string(each.mode));
    field->clearFound();
    setText(field, each.text);
    EXPECT_EQ(find(field, each.mode, each.needle), std::string(each.found) != "-");
    EXPECT_EQ(found(field), each.found);
    EXPECT_EQ(KrFoundField.getObject(), std::string(each.found) != "-" ? field : nullptr);
  }
}

TEST_F(FieldFindTest, CaseAndFormSensitivityComeFromTheContext) {
  struct Case {
    KrStringOptions options;
    const char *text;
    const char *needle;
    bool hit;
  };
  const Case kCases[] = {
      {kKrStringOptionCompareCaselessNonliteral, "The", "the", true},
      {kKrStringOptionCompareNonliteral, "The", "the", false},
      {kKrStringOptionCompareNonliteral, "the", "the", true},
      {kKrStringOptionCompareCaseless, "caf\xC3\xA9", "cafe\xCC\x81", false},
      {kKrStringOptionCompareCaselessNonliteral, "caf\xC3\xA9", "cafe\xCC\x81", true},
      // Neither option takes the accent off a letter.
      {kKrStringOptionCompareCaselessNonliteral, "caf\xC3\xA9", "cafe", false},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::string(each.text) + " / " + each.needle + " options " + std::to_string(each.options));
    context.setStringOptions(each.options);
    setText(field, each.text);
    EXPECT_EQ(find(field, kString, each.needle, false), each.hit);
  }
}

TEST_F(FieldFindTest, AFindGoesOnAfterTheLastFoundTextAndEndsAtTheLastParagraph) {
  setText(field, "a cat\ncat\n\nthe cat cat");
  std::vector<std::string> ranges;
  while (find(field, kWhole, "cat")) ranges.push_back(found(field));
  EXPECT_EQ(ranges, (std::vector<std::string>{"2+3", "6+3", "15+3", "19+3"}));
  // The failed find left the last range for the command to clear.
  EXPECT_EQ(found(field), "19+3");
  field->clearFound();
  EXPECT_EQ(found(field), "-");
  EXPECT_EQ(KrFoundField.getObject(), nullptr);
  EXPECT_TRUE(find(field, kWhole, "cat"));
  EXPECT_EQ(found(field), "2+3");
}

TEST_F(FieldFindTest, ATestingFindChangesNothingAndAHitMovesTheBoxBetweenFields) {
  setText(fields[0], "one two");
  setText(fields[1], "two");
  ASSERT_TRUE(find(fields[0], kNormal, "two"));
  EXPECT_TRUE(find(fields[1], kNormal, "two", false));
  EXPECT_EQ(found(fields[1]), "-");
  EXPECT_EQ(KrFoundField.getObject(), fields[0]);
  // Without record the search starts at the top again.
  EXPECT_TRUE(find(fields[0], kNormal, "one", false));
  EXPECT_EQ(found(fields[0]), "4+3");

  ASSERT_TRUE(find(fields[1], kNormal, "two"));
  EXPECT_EQ(KrFoundField.getObject(), fields[1]);
  EXPECT_EQ(found(fields[0]), "-");
  EXPECT_EQ(found(fields[1]), "0+3");
}

TEST_F(FieldFindTest, SomeFieldsAndCardsAreNotSearched) {
  setText(field, "needle");
  field->changeFlag(true, kKrFieldFlagDontSearch);
  EXPECT_FALSE(find(field, kString, "needle"));
  field->changeFlag(false, kKrFieldFlagDontSearch);
  EXPECT_TRUE(find(field, kString, "needle", false));
  // A card the field has no text for, and a field with no text at all.
  KrAutoValue<__KrString> needle(KrTestUtf8String("needle"));
  EXPECT_FALSE(field->findText(context, cards[1]->getId(), kString, needle.get(), false));
  EXPECT_FALSE(find(fields[1], kString, "needle"));
}

TEST_F(FieldFindTest, AnOpenFieldSearchesTheTextItShows) {
  setText(field, "first");
  field->open();
  KrAutoValue<__KrString> more(KrTestUtf8String("\nsecond"));
  ASSERT_TRUE(field->replaceRange(0, 5, 5, more.get(), false, kKrParagraphDeletePlain));
  EXPECT_TRUE(find(field, kNormal, "sec"));
  EXPECT_EQ(found(field), "6+6");
  int32_t start = 0, end = 0;
  KrParagraph *paragraph = field->getFoundParagraph(start, end);
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(KrTestRingTexts(paragraph)[0], "second");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  // Closing lets go of the found text.
  field->close();
  EXPECT_EQ(found(field), "-");
  EXPECT_EQ(KrFoundField.getObject(), nullptr);
}

TEST_F(FieldFindTest, TheFoundRangeAsWholeLines) {
  setText(field, "one\nfind me\nlast me");
  struct Case {
    const char *needle;
    bool include_separator;
    int32_t start, end;
  };
  const Case kCases[] = {
      {"me", false, 4, 11},
      {"me", true, 4, 12},
      {"last", false, 12, 19},
      // The last line has no separator to take.
      {"last", true, 12, 19},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::string(each.needle) + (each.include_separator ? " with separator" : ""));
    field->clearFound();
    ASSERT_TRUE(find(field, kWhole, each.needle));
    int32_t start = 0, end = 0;
    ASSERT_TRUE(field->getFoundRange(true, each.include_separator, start, end));
    EXPECT_EQ(start, each.start);
    EXPECT_EQ(end, each.end);
  }
  field->clearFound();
  int32_t start = 0, end = 0;
  EXPECT_FALSE(field->getFoundRange(true, true, start, end));
}

// ---- Sorting lines as paragraphs.

class FieldSortTest : public FieldFindTest {
 protected:
  bool sort(uint32_t chunk, uint32_t direction, uint32_t type) {
    return field->sortText(context, 0, chunk, direction, type, nullptr);
  }
  Texts described() {
    Texts texts;
    KrParagraph *first = field->getParagraphsForCard(0);
    KrParagraph *paragraph = first;
    do {
      texts.push_back(KrTestDescribe(paragraph));
      paragraph = paragraph->next();
    } while (paragraph != first);
    return texts;
  }
};

TEST_F(FieldSortTest, LinesKeepTheirStylesAndAnEmptyLastLineStaysLast) {
  struct Case {
    uint32_t chunk, direction, type;
    Texts sorted;
  };
  const Case kCases[] = {
      {kKrChunkLine, kKrSortAscending, kKrSortTypeText, {"a|pple:b", "fig", "p|ear:i", ""}},
      {kKrChunkParagraph, kKrSortDescending, kKrSortTypeText, {"p|ear:i", "fig", "a|pple:b", ""}},
      {kKrChunkField, kKrSortAscending, kKrSortTypeText, {"a|pple:b", "fig", "p|ear:i", ""}},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::to_string(each.chunk) + " " + std::to_string(each.direction));
    ASSERT_TRUE(field->setParagraphs(KrTestMakeRing({"p|ear:i", "a|pple:b", "fig", ""}), 0, false));
    ASSERT_TRUE(sort(each.chunk, each.direction, each.type));
    EXPECT_EQ(described(), each.sorted);
  }
}

TEST_F(FieldSortTest, AnOpenFieldShowsTheSortedLinesAndForgetsItsFoundTextAndSelection) {
  setText(field, "10\n9\nx\n100");
  field->open();
  ASSERT_TRUE(find(field, kWhole, "9"));
  field->setSelection(1, 4, false, false);
  ASSERT_TRUE(sort(kKrChunkLine, kKrSortAscending, kKrSortTypeNumeric));
  EXPECT_EQ(KrTestRingTexts(field->getParagraphs()), (Texts{"x", "9", "10", "100"}));
  EXPECT_EQ(field->getParagraphs(), field->getParagraphsForCard(0));
  EXPECT_EQ(found(field), "-");
  for (KrParagraph *paragraph = field->getParagraphs();;) {
    EXPECT_EQ(paragraph->getOpenCount(), 1);
    EXPECT_FALSE(paragraph->needsLayout());
    EXPECT_FALSE(paragraph->hasSelection());
    paragraph = paragraph->next();
    if (paragraph == field->getParagraphs()) break;
  }
}

TEST_F(FieldSortTest, ItemsAreSortedAsPlainText) {
  ASSERT_TRUE(field->setParagraphs(KrTestMakeRing({"c,|a:b", "b"}), 0, false));
  ASSERT_TRUE(sort(kKrChunkItem, kKrSortAscending, kKrSortTypeText));
  EXPECT_EQ(described(), (Texts{"a", "b,c"}));
}

}  // namespace
