// Scripts that read and set a real field's text in its forms, whole and by
// chunks: HTML, RTF, styledText and UTF-16 data, with the import bit that
// refuses an HTML set while one is running, and where a chunk sits: its
// indices, laid-out extent and encoding.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/field-text-forms.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/ten-wide-text.h"

namespace {

using Lines = std::vector<std::string>;

// RTF text decodes its code page through the system object.
class FieldTextPropertiesScriptTest : public KrFieldScriptTest {
 protected:
  // The base builds the field first and the iconv system is put in last, so it stays in force for
  // the whole test body.
  void SetUp() override {
    KrFieldScriptTest::SetUp();
    KrTheSystem = &iconv;
  }
  // The order matters: the system pointer leaves this fixture's member first, then the field is
  // closed until no open is left, then the measured text goes. The base cleans up last, so the
  // root that the measured text was built on is still there when it is dropped.
  void TearDown() override {
    KrTheSystem = &files;
    while (notes->isOpen()) notes->close();
    measured.reset();
    KrFieldScriptTest::TearDown();
  }
  // What the lines note, one entry per note.
  Lines notes_of(const std::string &lines) {
    // The log is emptied first, so the answer holds the notes of this run alone. A failing script
    // is reported with EXPECT, because ASSERT cannot be used in a function that returns a value;
    // the notes made before the failure still come back.
    s_log.clear();
    EXPECT_EQ(run(lines), kKrExecStatusNormal) << lines << "\n" << KrTestErrorListText(KrExecErrors);
    return s_log;
  }
  // The field open and laid out in text 10 wide a unit, lines 16 high.
  void openMeasured() {
    // The measured text has to be in place before the field opens, or the layout would use other
    // widths. With the border at 0 no border shifts the expected positions. Tests that need
    // extents call openMeasured first; the others work on a closed field.
    measured.emplace(root);
    KrExecContext exec{nullptr, nullptr, nullptr};
    notes->setBorderWidthProp(exec, 0);
    notes->open();
    notes->recomputeLayout(true);
  }
  // Reads the paragraphs straight from the field and not through a script, so that a mistake in
  // reading chunks cannot hide a mistake in the stored text.
  std::vector<std::string> paragraphs() { return KrTestRingTexts(notes->getParagraphsForCard(0)); }

  // A member, so the pointer that SetUp stores in KrTheSystem stays valid until TearDown replaces
  // it.
  KrTestIconvSystem iconv;
  // Empty unless openMeasured was called; resetting it while empty does nothing, so TearDown needs
  // no check.
  std::optional<KrTestTenWideText> measured;
};

TEST_F(FieldTextPropertiesScriptTest, HtmlTextOfALineReplacesItAndReadsBackAsStyledText) {
  // After the set the text is "one", "xy", "three": chars 1 to 3 are "one", 4 is the line break,
  // so chars 5 to 6 are "xy". Bold covers x alone, which gives two runs. The plain htmlText of a
  // word carries no size, while the effective one does.
  EXPECT_EQ(notes_of("put \"one\" & return & \"two\" & return & \"three\" into field 1\n"
                     "set the htmlText of line 2 of field 1 to \"<b>x</b>y\"\n"
                     "note the text of field 1\n"
                     "put the styledText of line 2 of field 1 into s\n"
                     "note s[1][\"runs\"][1][\"text\"] & \"/\" & s[1][\"runs\"][1][\"style\"][\"textStyle\"]\n"
                     "note s[1][\"runs\"][2][\"text\"] & \"/\" & the number of elements of s[1][\"runs\"]\n"
                     "note the htmlText of char 5 to 6 of field 1\n"
                     "note the htmlText of word 1 of field 1 && (\"size=\" is in the effective htmlText of word 1 of field 1)"),
            (Lines{"one\nxy\nthree", "x/bold", "y/2", "<p><b>x</b>y</p>", "<p>one</p> true"}));
  // The replaced line stays one paragraph and merges with neither neighbour.
  EXPECT_EQ(paragraphs(), (std::vector<std::string>{"one", "xy", "three"}));
}

TEST_F(FieldTextPropertiesScriptTest, WholeFieldFormsRoundTrip) {
  // Each form read back and set again gives the same text and styles (RTF
  // also names the font in force).
  const std::string fill =
      "set the htmlText of field 1 to \"<p>plain <i>it</i></p><p align=\" & quote & \"center\" & quote & "
      "\">mid</p>\"\n";
  for (const char *form : {"rtfText", "styledText", "htmlText"}) {
    const std::string name = form;
    // The field is emptied between the read and the set, so the text noted at the end can come
    // only from the form in f. The italic pattern stops at "</" because the tag closed next may be
    // the paragraph's or, after RTF, the font's.
    EXPECT_EQ(notes_of(fill + "put the " + name + " of field 1 into f\n"
                       "put empty into field 1\n"
                       "set the " + name + " of field 1 to f\n"
                       "put the htmlText of field 1 into h\n"
                       "note (\"<i>it</i></\" is in h) && (\"<p align=\" & quote & \"center\" is in h)\n"
                       "note the text of field 1"),
              (Lines{"true true", "plain it\nmid"}))
        << form;
  }
  EXPECT_EQ(notes_of(fill + "note the plainText of field 1 is the text of field 1\n"
                            "note the formattedText of field 1 is the text of field 1"),
            (Lines{"true", "true"}));
}

TEST_F(FieldTextPropertiesScriptTest, RtfTextReadsBackAndSetsAChunk) {
  // The RTF replaces "b" by two characters, hence char 2 to 3 in the last note. X is bold in the
  // RTF and gets a tag; the bold set on the field itself does not show in the htmlText of Y.
  EXPECT_EQ(notes_of("put \"ab\" & return & \"cd\" into field 1\n"
                     "set the textStyle of field 1 to bold\n"
                     "put the rtfText of field 1 into r\n"
                     "note char 1 to 6 of r\n"
                     "note (\"ab\" is in r) && (\"cd\" is in r)\n"
                     "set the rtfText of char 2 of field 1 to \"{\\rtf1\\ansi {\\b X}Y}\"\n"
                     "note the text of field 1\n"
                     "note the htmlText of char 2 to 3 of field 1"),
            (Lines{"{\\rtf1", "true true", "aXY\ncd", "<p><b>X</b>Y</p>"}));
  // RTF that makes no sense leaves the range empty.
  EXPECT_EQ(notes_of("set the rtfText of line 1 of field 1 to \"no rtf\"\n"
                     "note the text of field 1"),
            (Lines{"\ncd"}));
}

TEST_F(FieldTextPropertiesScriptTest, RtfOfAnOfficeSuiteReads) {
  // Saved as RTF by LibreOffice (soffice --convert-to rtf) from the HTML
  // "<p>Hello <b>bold</b> world</p><p>caf\u00e9 second</p>".
  std::ifstream file(KR_TEST_DIR "/field-text-properties-office.rtf", std::ios::binary);
  // The file is read in binary mode and whole, so the bytes reach the RTF reader unchanged.
  std::stringstream bytes;
  bytes << file.rdbuf();
  // A missing or empty file stops the test here, and not later as a puzzling difference in the
  // text.
  ASSERT_FALSE(bytes.str().empty());
  KrAutoValue<__KrString> rtf;
  ASSERT_TRUE(KrStringCreateWithNativeChars(bytes.str().data(), uint32_t(bytes.str().size()), rtf.out()));
  KrExecContext exec{nullptr, nullptr, nullptr};
  // The form is set through the field's own method, without a script, so the file's text needs no
  // quoting. The notes that follow read the outcome by script.
  ASSERT_TRUE(notes->setRtfText(exec, 0, rtf.get()));
  // The bold run stays inside its line: "Hello ", "bold" and " world" join to one text. Number 233
  // is 0xE9, the accented e, so the accent was decoded to a single character, and one that the
  // native encoding holds.
  EXPECT_EQ(notes_of("note the number of lines of field 1 && line 1 of field 1\n"
                     "note \"<b>bold</b>\" is in the htmlText of line 1 of field 1\n"
                     "note charToNum(char 4 of line 2 of field 1) && the encoding of field 1"),
            (Lines{"2 Hello bold world", "true", "233 native"}));
}

TEST_F(FieldTextPropertiesScriptTest, StyledTextWithoutParagraphsEmptiesTheTextOrTheRange) {
  EXPECT_EQ(notes_of("put \"one\" & return & \"two\" into field 1\n"
                     "put empty into s\n"
                     "set the styledText of line 1 of field 1 to s\n"
                     "note the text of field 1 & \"|\"\n"
                     "set the styledText of field 1 to s\n"
                     "note the text of field 1 & \"|\" & the number of lines of field 1"),
            (Lines{"\ntwo|", "|0"}));
  // A text of 0 lines to the script is still one empty paragraph in the field.
  EXPECT_EQ(paragraphs(), (std::vector<std::string>{""}));
}

TEST_F(FieldTextPropertiesScriptTest, UnicodeTextOfAChunkIsItsUtf16) {
  // Chars 2 to 4 are alpha, b and the line break: 3 units, so 6 bytes. Alpha is 0x3B1, stored low
  // byte first as 177 and 3, the order of a little-endian machine. After the set, beta (946)
  // stands before alpha (945). "cd" gives 4 bytes, and the whole text, 5 characters and a break,
  // gives 12.
  EXPECT_EQ(notes_of("put \"a\" & numToCodepoint(0x3B1) & \"b\" & return & \"cd\" into field 1\n"
                     "put the unicodeText of char 2 to 4 of field 1 into u\n"
                     "note the length of u && byteToNum(byte 1 of u) && byteToNum(byte 2 of u)\n"
                     "note textDecode(u, \"UTF-16\") is (char 2 to 4 of field 1)\n"
                     "set the unicodeText of char 1 of field 1 to textEncode(numToCodepoint(0x3B2), \"UTF-16\")\n"
                     "note codepointToNum(char 1 of field 1) && codepointToNum(char 2 of field 1) && char 3 to -1 of field 1\n"
                     "note the length of the unicodePlainText of line 2 of field 1\n"
                     "note the length of the unicodeFormattedText of field 1"),
            (Lines{"6 177 3", "true", "946 945 b\ncd", "4", "12"}));
}

TEST_F(FieldTextPropertiesScriptTest, EncodingIsNativeUnlessTheTextNeedsUnicode) {
  EXPECT_EQ(notes_of("put \"plain\" & return & \"caf\" & numToCodepoint(0xE9) into field 1\n"
                     "note the encoding of field 1\n"
                     "note the encoding of line 1 of field 1 && the encoding of line 2 of field 1\n"
                     "put numToCodepoint(0x3B1) after line 2 of field 1\n"
                     "note the encoding of char 1 to 5 of field 1 && the encoding of line 2 of field 1\n"
                     "note \"[\" & the encoding of field 1 & \"]\"\n"
                     "put numToCodepoint(0x3B1) after line 1 of field 1\n"
                     "note the encoding of field 1"),
            (Lines{"native", "native native", "native unicode", "[]", "unicode"}));
}

TEST_F(FieldTextPropertiesScriptTest, CharIndexAndLineIndexCountFromOne) {
  EXPECT_EQ(notes_of("put \"ab\" & return & return & \"cde\" & return & \"f\" into field 1\n"
                     "note the charIndex of char 5 to 6 of field 1 && the lineIndex of char 5 of field 1\n"
                     "note the charIndex of line 3 of field 1 && the lineIndex of line 3 of field 1\n"
                     "note the charIndex of word 1 of field 1 && the lineIndex of line 4 of field 1"),
            (Lines{"5 3", "5 3", "1 4"}));
  // Characters, not code units: a combining mark belongs to its letter.
  EXPECT_EQ(notes_of("put \"e\" & numToCodepoint(0x301) & \"xy\" into field 1\n"
                     "note the charIndex of char 3 of field 1"),
            (Lines{"3"}));
}

TEST_F(FieldTextPropertiesScriptTest, FormattedExtentsAreZeroWhileClosed) {
  // The field is not opened here, so there is no layout to measure; the extents read as zeros and
  // the script does not fail.
  EXPECT_EQ(notes_of("put \"one\" & return & \"two\" into field 1\n"
                     "note the formattedTop of line 2 of field 1 && the formattedLeft of line 2 of field 1 && "
                     "the formattedWidth of line 2 of field 1 && the formattedHeight of line 2 of field 1\n"
                     "note the formattedRect of line 2 of field 1"),
            (Lines{"0 0 0 0", "0,0,0,0"}));
}

TEST_F(FieldTextPropertiesScriptTest, FormattedExtentsFollowTheLayout) {
  // "two" follows the four characters of "one ", so it starts at 16 + 40 = 56 and is 30 wide. Char
  // 2 spans 26 to 36 across and 12 to 30 down. Later "wide wide" is 9 characters, so 90, and
  // "cdef" is 40 wide with its top at 12 + 18 = 30.
  openMeasured();
  // Text left: 10 + 8 (margin) - 2 = 16; the first line's top 10 - 6 + 8,
  // each line the field's fixed height, 18.
  EXPECT_EQ(notes_of("put \"one two\" & return & \"three\" into field 1\n"
                     "note the formattedLeft of word 2 of line 1 of field 1 && "
                     "the formattedWidth of word 2 of line 1 of field 1\n"
                     "note the formattedTop of line 2 of field 1 - the formattedTop of line 1 of field 1\n"
                     "note the formattedHeight of line 1 of field 1 && the formattedHeight of line 1 to 2 of field 1\n"
                     "note the formattedRect of char 2 of field 1 && the formattedTop of line 1 of field 1"),
            (Lines{"56 30", "18", "18 36", "26,12,36,30 12"}));
  // An import into the open field is laid out at once.
  EXPECT_EQ(notes_of("set the htmlText of line 2 of field 1 to \"<p>wide <b>wide</b></p>\"\n"
                     "note the formattedWidth of line 2 of field 1\n"
                     "set the rtfText of field 1 to \"{\\rtf1 ab\\par cdef}\"\n"
                     "note the formattedWidth of line 2 of field 1 && the formattedTop of line 2 of field 1"),
            (Lines{"90", "40 30"}));
}

TEST_F(FieldTextPropertiesScriptTest, HtmlTextIsRefusedWhileAnImportRuns) {
  ASSERT_EQ(run("put \"kept\" into field 1"), kKrExecStatusNormal);
  // The bit is set by hand to put the field in the state it has during an import.
  notes->setExtraFlag(true, kKrFieldTextImportBusy);
  // A refusal is no script error: the run ends normally, the reason is in the result, and the text
  // "kept" is untouched, for the field and for a chunk alike.
  EXPECT_EQ(notes_of("set the htmlText of field 1 to \"<p>new</p>\"\n"
                     "note the result\n"
                     "set the htmlText of char 1 of field 1 to \"x\"\n"
                     "note the result && the text of field 1"),
            (Lines{"can't set HTMLtext while images are loading",
                   "can't set HTMLtext while images are loading kept"}));
  // rtfText and styledText are never refused, and clear the bit when done.
  EXPECT_EQ(notes_of("set the rtfText of field 1 to \"{\\rtf1 r}\"\n"
                     "note the text of field 1\n"
                     "set the htmlText of field 1 to \"<p>h</p>\"\n"
                     "note the text of field 1 & \"[\" & the result & \"]\""),
            (Lines{"r", "h[]"}));
  // The htmlText set that came last was accepted and leaves the bit clear as well, so another set
  // would not be refused.
  EXPECT_FALSE(notes->getExtraFlag(kKrFieldTextImportBusy));
}

TEST_F(FieldTextPropertiesScriptTest, FormattedTextSetCutsAtBlankLines) {
  // A single line break joins two lines with a space, so "a" and "b" become "a b"; two breaks in a
  // row end the paragraph. The UTF-16 form follows the same rule.
  EXPECT_EQ(notes_of("set the formattedText of field 1 to \"a\" & return & \"b\" & return & return & \"c\"\n"
                     "note the text of field 1\n"
                     "set the unicodeFormattedText of field 1 to textEncode(\"x\" & return & return & \"y\", "
                     "\"UTF-16\")\n"
                     "note the text of field 1"),
            (Lines{"a b\nc", "x\ny"}));
}

TEST_F(FieldTextPropertiesScriptTest, TextCutsAtLineFeedsAndKeepsCarriageReturns) {
  EXPECT_EQ(notes_of("set the text of field 1 to \"a\" & numToChar(13) & numToChar(10) & numToChar(10) & \"b\"\n"
                     "note the number of lines of field 1 && charToNum(last char of line 1 of field 1)\n"
                     "set the unicodeText of field 1 to textEncode(\"abc\", \"UTF-16\")\n"
                     "note the encoding of field 1"),
            (Lines{"3 13", "native"}));
}

TEST_F(FieldTextPropertiesScriptTest, BadValuesFailOrReadAsNoText) {
  ASSERT_EQ(run("put \"kept\" into field 1"), kKrExecStatusNormal);
  // UTF-16 data of an odd length is an error and changes nothing.
  for (const char *set : {"set the unicodeText of field 1 to numToByte(65)",
                          "set the unicodeText of char 1 of field 1 to numToByte(65)",
                          "set the unicodeFormattedText of field 1 to numToByte(65)"})
    EXPECT_NE(run(set), kKrExecStatusNormal) << set;
  // The odd-length values were turned down before anything was replaced.
  EXPECT_EQ(paragraphs(), (std::vector<std::string>{"kept"}));
  // Bytes that are no HTML, and an RTF group that never closes, give what
  // text they hold.
  EXPECT_EQ(notes_of("set the htmlText of field 1 to numToByte(0) & numToByte(255) & \"<p\"\n"
                     "note the number of chars of field 1\n"
                     "set the rtfText of field 1 to \"{\\rtf1{{{{{{{{{\\bin99999999 x\"\n"
                     "note the text of field 1"),
            (Lines{"2", "x"}));
}

// The plain-text builder, checked by its paragraphs and their blocks.
struct TextCase {
  // Shown with a failed check, to tell which row it was.
  const char *name;
  // Ends at its first zero unit, since the test builds its string from this pointer without a
  // length.
  const char16_t *text;
  // The expected paragraphs in order, as UTF-8.
  std::vector<std::string> paragraphs;
};
// Each line feed starts a new paragraph, even at the end of the text, so "ab" with a trailing line
// feed gives a second, empty one. An empty text still gives one paragraph.
const TextCase kTextCases[] = {
    {"empty", u"", {""}},
    {"an empty line between", u"a\n\nb", {"a", "", "b"}},
    {"a carriage return stays", u"a\r\nb\r", {"a\r", "b\r"}},
    {"a trailing line feed", u"ab\n", {"ab", ""}},
    {"unicode", u"\u03b1\u03b2\nc", {"\xCE\xB1\xCE\xB2", "c"}},
};

TEST_F(FieldTextPropertiesScriptTest, ParagraphsFromTextCutAtLineFeedsOnly) {
  for (const TextCase &test : kTextCases) {
    KrAutoValue<__KrString> text;
    const std::u16string units(test.text);
    ASSERT_TRUE(KrStringCreateWithChars(units.data(), uint32_t(units.size()), text.out()));
    // The ring is made for the field but not put into it, so the field keeps its own text and the
    // test has to delete the ring.
    KrParagraph *ring = KrFieldParagraphsFromText(notes, text.get());
    // Ends the test on null, before the walk below would follow the pointer.
    ASSERT_NE(ring, nullptr) << test.name;
    EXPECT_EQ(KrTestRingTexts(ring), test.paragraphs) << test.name;
    KrParagraph *paragraph = ring;
    // The ring closes on its first paragraph, so the condition is tested after the step; tested
    // before it, the walk would end at once.
    do {
      EXPECT_EQ(paragraph->getField(), notes) << test.name;
      // Blocks form a ring too; a block that is its own successor is the sole one.
      EXPECT_EQ(paragraph->getBlocks()->next(), paragraph->getBlocks()) << test.name << ": one block";
      paragraph = paragraph->next();
    } while (paragraph != ring);
    KrParagraphRingDelete(ring);
  }
}

}  // namespace
