// Scripts that read and set character properties of chunks of a real
// field: one value or "mixed" over the blocks of a chunk, blocks cut at the
// chunk's edges, and flaggedRanges in characters.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"

namespace {

// Runs short scripts against a real field and compares what they note, and how the text is cut
// into blocks, with expected strings. Most checks go through noted(), which brackets each note,
// empties the shared s_log, runs the script and answers the log. Where the stored runs matter,
// blocks() walks a paragraph's blocks directly, past the script layer. Scripts put their own text
// into the field first, and a later noted() in the same test builds on the state the earlier one
// left.
class FieldCharPropertiesTest : public KrFieldScriptTest {
 protected:
  // Runs the lines and answers what they noted, each note in brackets.
  std::string noted(const std::string &lines) {
    std::string script;
    size_t from = 0;
    // When no further line feed is found, to becomes lines.size() and from then size + 1, which
    // ends the loop. The <= gives one more round, with an empty line, for an empty text or one
    // that ends in a line feed.
    while (from <= lines.size()) {
      size_t to = lines.find('\n', from);
      if (to == std::string::npos) to = lines.size();
      const std::string line = lines.substr(from, to - from);
      // "note the x" becomes note "[" & (the x) & "]". The brackets make an empty answer visible
      // as [], and the parentheses keep the whole expression one operand of &. The 5 skips the
      // prefix "note ".
      script += line.rfind("note ", 0) == 0 ? "note \"[\" & (" + line.substr(5) + ") & \"]\"\n" : line + "\n";
      from = to + 1;
    }
    // Clearing first keeps the notes of an earlier call out of the answer. The status is not
    // checked here, so a script that stops halfway shows up as notes missing from the returned
    // text.
    s_log.clear();
    status = run(script);
    return log();
  }
  // The blocks of the card's first paragraph: each run's text, then its
  // fore colour as r,g,b, its size and whether it is flagged.
  std::string blocks(int paragraph_number = 1) {
    // paragraph_number counts from 1 and is not checked against the number of paragraphs, so
    // callers must ask for one that exists.
    KrParagraph *paragraph = notes_field()->getParagraphsForCard(0);
    for (int i = 1; i < paragraph_number; i++) paragraph = paragraph->next();
    std::string text;
    KrBlock *first = paragraph->getBlocks();
    KrBlock *block = first;
    // The blocks form a ring, so the walk ends on coming back to first. The test stands at the
    // bottom because block equals first at the start too.
    do {
      if (block != first) text += '|';
      // Start and size are offsets within this paragraph's text. A block of size 0 adds no text,
      // only its attributes, as in "ab|:30|cd".
      text += KrTestUtf8(paragraph->getText(), KrRange{uint32_t(block->getStart()), uint32_t(block->getSize())});
      KrColor color;
      // A block without a colour of its own adds nothing, which tells unset from black. The
      // components are shifted down by 8 bits, so 0xFFFF prints as 255.
      if (block->getForeColor(color))
        text += ":" + std::to_string(color.red >> 8) + "," + std::to_string(color.green >> 8) + "," +
                std::to_string(color.blue >> 8);
      // size has no initial value and may be read only when getFontSize returned true.
      uint16_t size;
      if (block->getFontSize(size)) text += ":" + std::to_string(size);
      if (block->hasFlag(kKrBlockFlagFlagged)) text += ":f";
      block = block->next();
    } while (block != first);
    return text;
  }
  KrField *notes_field() { return KrFieldScriptTest::notes; }

  KrExecStatus status = kKrExecStatusNormal;
};

// Chars 1 to 4 span "ab", which has no colour, and "cd", which is red, hence mixed. Char 1 alone
// has no colour of its own and reads empty, while its effective colour falls back to black.
TEST_F(FieldCharPropertiesTest, ForeColorOfACharRangeCutsTheRunInThree) {
  EXPECT_EQ(noted("put \"abcdefgh\" into field 1\n"
                  "set the foreColor of char 3 to 5 of field 1 to \"255,0,0\"\n"
                  "note the foreColor of char 3 to 5 of field 1\n"
                  "note the foreColor of char 1 to 4 of field 1\n"
                  "note the foreColor of char 1 of field 1\n"
                  "note the effective foreColor of char 1 of field 1"),
            "[255,0,0] [mixed] [] [black]")
      << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(blocks(), "ab|cde:255,0,0|fgh");
  // Unsetting it leaves runs that join again.
  EXPECT_EQ(noted("set the foreColor of char 3 to 5 of field 1 to empty\n"
                  "note the foreColor of char 1 to 8 of field 1"),
            "[]");
}

// "Arial" and "arial" count as one value over chars 1 to 4, answered as the first run spells it.
// Chars 5 to 6 have no font of their own, which makes 1 to 6 mixed; the effective form fills in
// the field's Arial there, so all six agree.
TEST_F(FieldCharPropertiesTest, FontNamesCompareCaselesslyAndUnsetOnesDiffer) {
  EXPECT_EQ(noted("put \"abcdef\" into field 1\n"
                  "set the textFont of field 1 to \"Arial\"\n"
                  "set the textFont of char 1 to 2 of field 1 to \"Arial\"\n"
                  "set the textFont of char 3 to 4 of field 1 to \"arial\"\n"
                  "note the textFont of char 1 to 4 of field 1\n"
                  "note the textFont of char 1 to 6 of field 1\n"
                  "note the effective textFont of char 1 to 6 of field 1\n"
                  "note the textFont of char 5 to 6 of field 1"),
            "[Arial] [mixed] [Arial] []")
      << KrTestErrorListText(KrExecErrors);
}

// A size set on the field is not stored on its chars, so the plain form reads empty and only the
// effective one answers 20. With 9 on chars 2 to 3, the plain form compares unset with 9 and the
// effective one 20 with 9, so both are mixed.
TEST_F(FieldCharPropertiesTest, PartlySizedRunsAreMixedInBothForms) {
  EXPECT_EQ(noted("put \"abcdef\" into field 1\n"
                  "set the textSize of field 1 to 20\n"
                  "note the textSize of char 1 to 6 of field 1\n"
                  "note the effective textSize of char 1 to 6 of field 1\n"
                  "set the textSize of char 2 to 3 of field 1 to 9\n"
                  "note the textSize of char 1 to 6 of field 1\n"
                  "note the effective textSize of char 1 to 6 of field 1\n"
                  "note the textSize of char 2 to 3 of field 1"),
            "[] [20] [mixed] [mixed] [9]")
      << KrTestErrorListText(KrExecErrors);
}

// Word 2 has no style of its own when bold is switched on, so the field's italic is taken over and
// the stored style is "bold,italic". Word 1 stays unset: its plain bold key reads empty, not
// false, and its italic comes only through the effective form.
TEST_F(FieldCharPropertiesTest, KeyedStyleStartsFromTheFieldsEffectiveStyle) {
  EXPECT_EQ(noted("put \"one two three\" into field 1\n"
                  "set the textStyle of field 1 to \"italic\"\n"
                  "set the textStyle[\"bold\"] of word 2 of field 1 to true\n"
                  "note the textStyle of word 2 of field 1\n"
                  "note the textStyle[\"bold\"] of word 2 of field 1\n"
                  "note the textStyle[\"bold\"] of word 1 of field 1\n"
                  "note the effective textStyle[\"italic\"] of word 1 of field 1\n"
                  "note the textStyle of word 1 to 2 of field 1\n"
                  "note the effective textStyle of word 1 of field 1"),
            "[bold,italic] [true] [] [true] [mixed] [italic]")
      << KrTestErrorListText(KrExecErrors);
}

// Each property set on a chunk, read back over the chunk and over a run
// that reaches past it, then unset by empty.
TEST_F(FieldCharPropertiesTest, EachPropertyReadsBackAndEmptyUnsetsIt) {
  // over_more is the answer expected over chars 1 to 3, where char 1 lacks the property. Link text
  // and metadata answer empty there; the others answer mixed.
  struct Case {
    const char *property;
    const char *value;
    const char *over_more;
  };
  const Case kCases[] = {
      {"textFont", "Courier", "mixed"},          {"textSize", "18", "mixed"},
      {"textStyle", "bold,italic", "mixed"},     {"textShift", "-3", "mixed"},
      {"backColor", "0,0,255", "mixed"},         {"foreColor", "10,20,30", "mixed"},
      {"linkText", "https://example.org", ""},   {"metadata", "note", ""},
  };
  // Each round puts the text anew and ends with the property unset, so one case does not lean on
  // another.
  for (const Case &c : kCases) {
    const std::string of = std::string("the ") + c.property + " of char 2 to 3 of field 1";
    const std::string over = std::string("the ") + c.property + " of char 1 to 3 of field 1";
    EXPECT_EQ(noted(std::string("put \"abcd\" into field 1\n") + "set " + of + " to \"" + c.value + "\"\n" +
                    "note " + of + "\nnote " + over + "\nset " + of + " to empty\nnote " + of),
              std::string("[") + c.value + "] [" + c.over_more + "] []")
        << c.property << KrTestErrorListText(KrExecErrors);
  }
}

// A fore colour of some blocks differs from the field's named one even
// where the components agree: only unset blocks read as the field's.
TEST_F(FieldCharPropertiesTest, EffectiveColoursOfPartlyColouredRunsAreMixed) {
  // The field's colour is answered by the name it was set with, while the char's own colour is
  // answered in components.
  EXPECT_EQ(noted("put \"abcd\" into field 1\n"
                  "set the foreColor of field 1 to \"red\"\n"
                  "note the effective foreColor of char 1 to 4 of field 1\n"
                  "set the foreColor of char 1 of field 1 to \"255,0,0\"\n"
                  "note the effective foreColor of char 1 to 4 of field 1\n"
                  "note the effective foreColor of char 1 of field 1"),
            "[red] [mixed] [255,0,0]")
      << KrTestErrorListText(KrExecErrors);
}

TEST_F(FieldCharPropertiesTest, AStyleKeyThatIsNoStyleKeywordFails) {
  ASSERT_EQ(run("put \"abc\" into field 1"), kKrExecStatusNormal);
  EXPECT_NE(run("set the textStyle[\"shiny\"] of char 1 of field 1 to true"), kKrExecStatusNormal);
  EXPECT_NE(run("get the textStyle[\"shiny\"] of char 1 of field 1"), kKrExecStatusNormal);
  // blocks() does not print styles, but it would print "a|bc" had char 1 been cut off. One whole
  // "abc" shows that the failed setting did not split the run.
  EXPECT_EQ(blocks(), "abc");
}

// Two different links over chars 1 to 4 answer empty, where a font or size would answer mixed. The
// visited property still answers false over the same two blocks.
TEST_F(FieldCharPropertiesTest, StringPropertiesThatDifferReadEmptyNotMixed) {
  EXPECT_EQ(noted("put \"abcd\" into field 1\n"
                  "set the linkText of char 1 to 2 of field 1 to \"one\"\n"
                  "set the linkText of char 3 to 4 of field 1 to \"two\"\n"
                  "note the linkText of char 1 to 2 of field 1\n"
                  "note the linkText of char 1 to 4 of field 1\n"
                  "set the metadata of char 1 to 4 of field 1 to \"m\"\n"
                  "note the metadata of char 2 to 3 of field 1\n"
                  "note the visited of char 1 to 4 of field 1"),
            "[one] [] [m] [false]")
      << KrTestErrorListText(KrExecErrors);
}

// "char 3 to 2" is an empty range just before char 3, that is, at offset 2. The size is kept there
// in a block without text, between "ab" and "cd".
TEST_F(FieldCharPropertiesTest, AnInsertionPointGetsAnEmptyBlockButNoImage) {
  ASSERT_EQ(noted("put \"abcd\" into field 1\n"
                  "set the textSize of char 3 to 2 of field 1 to 30\n"
                  "set the imageSource of char 3 to 2 of field 1 to \"x\""),
            "")
      << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(blocks(), "ab|:30|cd");
  EXPECT_EQ(notes_field()->getParagraphsForCard(0)->getImageSourceAt(2), nullptr);
}

// The break counts as char 7, so "8,9" is "gh" in the second paragraph; the blank line between the
// ranges is skipped. Read over chars 2 to 10, flagged chars 2 to 3 and 8 to 9 become 1,2 and 7,8.
// Setting "2,2" on chars 4 to 6 flags char 5 and leaves the flags outside that chunk alone.
TEST_F(FieldCharPropertiesTest, FlaggedRangesRoundTripInCharacters) {
  EXPECT_EQ(noted("put \"abcdef\" & return & \"ghij\" into field 1\n"
                  "set the flaggedRanges of field 1 to \"1,3\" & return & return & \"8,9\"\n"
                  "note the flaggedRanges of field 1\n"
                  "note the flagged of char 1 to 3 of field 1\n"
                  "note the flagged of char 1 to 4 of field 1\n"
                  "note the flaggedRanges of char 2 to 10 of field 1"),
            "[1,3\n8,9] [true] [mixed] [1,2\n7,8]")
      << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(blocks(1), "abc:f|def");
  EXPECT_EQ(blocks(2), "gh:f|ij");
  // A chunk's ranges count from its own start.
  EXPECT_EQ(noted("set the flaggedRanges of char 4 to 6 of field 1 to \"2,2\"\n"
                  "note the flaggedRanges of field 1"),
            "[1,3\n5,5\n8,9]");
  EXPECT_EQ(noted("set the flaggedRanges of field 1 to empty\n"
                  "note the flaggedRanges of field 1"),
            "[]");
  // Only the absence of a flag is checked here, not whether the blocks have joined again.
  EXPECT_EQ(blocks(1).find(":f"), std::string::npos) << blocks(1);
  EXPECT_EQ(blocks(2).find(":f"), std::string::npos) << blocks(2);
}

// In a chunk that starts at char 5, position p is char 4 + p of the field, so "-3,1" flags chars 1
// to 5. The widest 32-bit range is cut to the six chars there are, giving 1,6.
TEST_F(FieldCharPropertiesTest, ABadRangesLineFailsTheWholeSetting) {
  ASSERT_EQ(noted("put \"abcdef\" into field 1\n"
                  "set the flaggedRanges of field 1 to \"2,3\""),
            "");
  // The values are a part that is no number, three numbers, one number, and a good pair with text
  // after it.
  for (const char *value : {"1,x", "1,2,3", "1", "1,2 junk"}) {
    EXPECT_NE(run(std::string("set the flaggedRanges of field 1 to \"") + value + "\""), kKrExecStatusNormal)
        << value;
    // The flag on "bc" from before must survive each failure, so old flags may not be cleared
    // until the whole value has been read.
    EXPECT_EQ(blocks(), "a|bc:f|def") << value;
  }
  // Ranges past either end are kept inside the text; a reversed one flags
  // nothing; a chunk's range may reach before the chunk.
  EXPECT_EQ(noted("set the flaggedRanges of field 1 to \"-2147483648,2147483647\" & return & \"5,2\"\n"
                  "note the flaggedRanges of field 1\n"
                  "set the flaggedRanges of field 1 to empty\n"
                  "set the flaggedRanges of char 5 to 6 of field 1 to \"-3,1\"\n"
                  "note the flaggedRanges of field 1"),
            "[1,6] [1,5]")
      << KrTestErrorListText(KrExecErrors);
}

}  // namespace
