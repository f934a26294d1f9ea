// The RTF writer over a table of styled texts compared with literal RTF;
// each document checked for its structure by a small tokenizer (balanced
// groups, known control words, the font and colour tables before the text
// and holding every font and colour used, escapes with their fallbacks)
// and read back through the RTF reader to the same paragraphs and styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/objects/field-import-rtf.h"
#include "engine/objects/tests/field-code-page-fixture.h"

namespace {

// Exports styled paragraphs as RTF and tests the result in three ways: against literal strings,
// with a tokenizer that looks for structural faults, and by reading it back into paragraphs. The
// tests draw on the same table, whose rows showCase() puts into the field and styles before
// anything is exported. RtfChecker walks a document once, collecting the fonts and colours used,
// and compares them with the tables at the end. The read-back test compares the effective HTML of
// the original and the re-read paragraphs, so it depends on the HTML writer too. A new row
// therefore has to satisfy all three tests or be excluded by name.
constexpr uint16_t kPlainStyle = kKrTextStylePlain;

// RTF colours have 8 bits a channel, so kPale's 0xEEEE, 0xDDDD, 0x0101 appears in the colour
// tables as 238, 221, 1.
const KrColor kRed{0xFFFF, 0, 0}, kPale{0xEEEE, 0xDDDD, 0x0101};

// The header of a document using only the field's font and black.
#define HEADER                                                          \
  "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}}\n" \
  "{\\colortbl;\\red0\\green0\\blue0;}\n"
// What the first run states in full; later runs write only what changes. Sizes are written as size
// * 3 / 2 in whole numbers: the field's 14 gives 21, 18 gives 27 and 13 gives 19 (from 19.5).
// Reading back must round 19 * 2 / 3 = 12.67 up to 13 again. Black is colour 1 because the colour
// table starts with an empty entry, number 0.
#define FIRST "\\f0 \\fs21 \\cf1 "
#define DISC_LEVEL                                                                                      \
  "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\*\\levelmarker \\{disc\\}}{\\leveltext" \
  "\\'01\\u8226.;}{\\levelnumbers;}" FIRST "}\n"

using RtfCase = KrTestExportCase;

// The space after a control word only ends the word, so "\b b" is a bold "b" without a space
// before it. \pard resets the paragraph's attributes but not the character state, which is why
// "wo" in the range row follows it without FIRST. Each list style gets its own list: the disc item
// uses \ls1 and the decimal one \ls2, while the skip paragraph stays in \ls2 with an empty marker.
const RtfCase kRtfCases[] = {
    {"one plain paragraph", {{"x"}}, nullptr, HEADER "\\pard " FIRST "x\n}"},
    {"bold and italic", {{"a|b:b|c:i"}}, nullptr, HEADER "\\pard " FIRST "a\\b b\\i \\b0 c\n}"},
    {"backslash, braces and tab", {{"a\\{}\tb"}}, nullptr, HEADER "\\pard " FIRST "a\\'5C\\'7B\\'7D\\'09b\n}"},
    {"line break and Latin-1", {{"a\vb\xC3\xA9"}}, nullptr, HEADER "\\pard " FIRST "a\\line b\\'E9\n}"},
    {"paragraphs and a range", {{"hello"}, {"world"}}, nullptr,
     HEADER "\\pard " FIRST "llo\n\\par \\pard wo\n}", 2, 8},
    {"underline, strikeout, raised and lowered",
     {{"u|s|p|q"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontStyle(kPlainStyle | kKrTextStyleUnderline, true));
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontStyle(kPlainStyle | kKrTextStyleStrikeout, true));
       // Only the direction is written, \super for a negative shift and \sub for a positive one.
       // The amount 4 is not in the document, so the read-back test needs the reader to arrive at
       // -4 and 4 by itself.
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setTextShift(-4));
       EXPECT_TRUE(KrTestBlockOf(first, 4)->setTextShift(4));
     },
     HEADER "\\pard \\ul \\f0 \\fs21 \\cf1 u\\strike \\ul0 s\\strike0 \\super p\\sub q\n}"},
    {"colours, font and size",
     {{"r|c"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setForeColor(&kRed));
       // A background puts its run in a group, and closing the group ends the colour. The font,
       // size and colour set inside are lost with it, so the next run states all three again.
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setBackColor(&kPale));
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setFontName, "Courier {New}");
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontSize(18, true));
     },
     "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}{\\f1\\fnil \\fcharset0 Courier \\'7BNew\\'7D;}}\n"
     "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red238\\green221\\blue1;}\n"
     "\\pard {\\f0 \\fs21 \\cf2 \\cb3\\chcbpat3 r}\\f1 \\fs27 \\cf1 c\n}"},
    {"links share a field until the link changes",
     {{"l|m|n:b"}},
     [](KrParagraph *first) {
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "http://x/");
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontStyle(kPlainStyle | kKrTextStyleLink, true));
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setLinkText, "anchor");
       // Same link text as the block before, so "n" continues that field and needs only \b.
       // Between "l" and "m" the text differs, so one field closes and another opens.
       KrTestSetName(KrTestBlockOf(first, 3), &KrBlock::setLinkText, "anchor");
     },
     HEADER "\\pard {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt " FIRST
            "l}}{\\field{\\*\\fldinst BXANCHOR \"anchor\"}{\\fldrslt " FIRST "m\\b n}}\n}"},
    {"a quote in a link, a semicolon in a font name",
     {{"q|f"}},
     [](KrParagraph *first) {
       // Without the link style the text is written as BXANCHOR, not HYPERLINK. Each backslash
       // becomes \'5C; left raw, the last one would form a control symbol with the closing quote.
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "say \"hi\" C:\\a\\b\\");
       // A semicolon ends an entry of the font table, so one inside a name has to be written as
       // \'3B.
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setFontName, "Odd;Name");
     },
     "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}{\\f1\\fnil \\fcharset0 Odd\\'3BName;}}\n"
     "{\\colortbl;\\red0\\green0\\blue0;}\n"
     "\\pard {\\field{\\*\\fldinst BXANCHOR \"say \"hi\" C:\\'5Ca\\'5Cb\\'5C\"}{\\fldrslt " FIRST
     "q}}\\f1 \\fs21 \\cf1 f\n}"},
    {"a background inside a link reopens the link",
     {{"a|b"}},
     [](KrParagraph *first) {
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "x");
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setLinkText, "x");
       // The background's group has to lie inside the field's result, so the field closes after
       // "a" and opens again around it although the link text is the same.
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setBackColor(&kPale));
     },
     "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}}\n"
     "{\\colortbl;\\red0\\green0\\blue0;\\red238\\green221\\blue1;}\n"
     "\\pard {\\field{\\*\\fldinst BXANCHOR \"x\"}{\\fldrslt " FIRST
     "a}}{\\field{\\*\\fldinst BXANCHOR \"x\"}{\\fldrslt {" FIRST "\\cb2\\chcbpat2 b}}}\n}"},
    {"metadata",
     {{"m|n"}},
     [](KrParagraph *first) { KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setMetadata, "k"); },
     HEADER "\\pard {\\field{\\*\\fldinst BXMETADATA \"k\"}{\\fldrslt " FIRST "m}}" FIRST "n\n}"},
    {"Unicode text",
     {{"\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80}"}},
     nullptr,
     HEADER "\\pard " FIRST "\\'E9\\'80\\u20013?\\u55357?\\u56832?\\'7D\n}"},
    {"a combining accent composed, another kept",
     {{"e\xCC\x81\xE4\xB8\xAD" "b\xCC\x86"}},
     nullptr,
     HEADER "\\pard " FIRST "\\'E9\\u20013?b\\u774?\n}"},
    {"justified, then an empty last paragraph",
     {{"x"}, {""}},
     [](KrParagraph *first) { EXPECT_TRUE(first->setTextAlign(kKrTextAlignJustify, true)); },
     HEADER "\\pard \\qj " FIRST "x\n\\par \\pard \\par \n}"},
    {"text size 13", {{"x"}}, [](KrParagraph *first) { EXPECT_TRUE(first->getBlocks()->setFontSize(13, true)); },
     HEADER "\\pard \\f0 \\fs19 \\cf1 x\n}"},
    {"alignment, indents and spacing",
     {{"x"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(first->setTextAlign(kKrTextAlignCenter, true));
       // Distances are multiplied by 20, pixels to twips: -6 gives \fi-120, 10 gives \li200 and 2
       // gives \sb40. The indents are written before the alignment, whatever the order of these
       // calls.
       EXPECT_TRUE(first->setFirstIndent(-6, true));
       EXPECT_TRUE(first->setLeftIndent(10, true));
       EXPECT_TRUE(first->setRightIndent(4, true));
       EXPECT_TRUE(first->setSpaceAbove(2, true));
       EXPECT_TRUE(first->setSpaceBelow(3, true));
     },
     HEADER "\\pard \\fi-120 \\li200 \\ri80 \\qc \\sb40 \\sa60 " FIRST "x\n}"},
    {"right alignment, background and box",
     {{"x"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(first->setTextAlign(kKrTextAlignRight, true));
       // The colour table gets the border colour first, the background second and the text's black
       // third. The run therefore says \cf3, and FIRST with its \cf1 cannot be used in this
       // literal.
       EXPECT_TRUE(first->setBackColor(0x112233, true));
       EXPECT_TRUE(first->setBorderWidth(2, true));
       EXPECT_TRUE(first->setBorderColor(0xA0B0C0, true));
       EXPECT_TRUE(first->setPadding(3, true));
     },
     "{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil \\fcharset0 Helvetica;}}\n"
     "{\\colortbl;\\red160\\green176\\blue192;\\red17\\green34\\blue51;\\red0\\green0\\blue0;}\n"
     "\\pard \\cbpat2 \\box\\brdrw40\\brdrcf1\\brdsp60 \\qr \\f0 \\fs21 \\cf3 x\n}"},
    {"a bulleted list",
     {{"a", kKrListStyleDisc}, {"b", kKrListStyleDisc}, {"c", kKrListStyleDisc}},
     nullptr,
     HEADER "{\\*\\listtable{\\list\n" DISC_LEVEL "\\listid1}\n}\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}\n}\n"
            "\\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab" FIRST "\\u8226.\\tab}" FIRST "a\n"
            "\\par \\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab\\u8226.\\tab}b\n"
            "\\par \\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab\\u8226.\\tab}c\n}"},
    {"a disc list, a numbered one, a skip and a plain paragraph",
     {{"a", kKrListStyleDisc}, {"b", kKrListStyleDecimal}, {"c", kKrListStyleSkip}, {"d"}},
     nullptr,
     HEADER "{\\*\\listtable{\\list\n" DISC_LEVEL "\\listid1}\n"
            "{\\list\n{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}" FIRST "}\n\\listid2}\n}\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}\n"
            "{\\listoverride\\listid2\\listoverridecount0\\ls2}\n}\n"
            "\\pard \\tx0\\ls1\\ilvl0{\\listtext\\tab" FIRST "\\u8226.\\tab}" FIRST "a\n"
            "\\par \\pard \\tx0\\ls2\\ilvl0{\\listtext\\tab 1.\\tab}b\n"
            "\\par \\pard \\tx0\\ls2\\ilvl0{\\listtext\\tab\\tab}c\n"
            "\\par \\pard d\n}"},
    {"nested levels and a list indent",
     {{"a", kKrListStyleUpperRoman}, {"b", kKrListStyleLowerLatin, 2}},
     [](KrParagraph *first) {
       // The list indent of 15 becomes a left indent of 300 twips with a first indent of -300 and
       // a tab at 300, so the marker hangs to the left of the text.
       EXPECT_TRUE(first->setListIndent(15, true));
       // next() is the "b" paragraph at depth 2. Levels count from 0 in RTF, so it is written with
       // \ilvl1, and its own indent of 5 gives \li100.
       EXPECT_TRUE(first->next()->setLeftIndent(5, true));
     },
     HEADER "{\\*\\listtable{\\list\n"
            "{\\listlevel\\levelnfc1\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}"
            "{\\levelnumbers\\'01;}" FIRST "}\n"
            "{\\listlevel\\levelnfc4\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'01.;}"
            "{\\levelnumbers\\'01;}" FIRST "}\n\\listid1}\n}\n"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}\n}\n"
            "\\pard \\fi-300 \\li300 \\tx300\\ls1\\ilvl0{\\listtext\\tab" FIRST " I.\\tab}" FIRST "a\n"
            "\\par \\pard \\li100 \\tx0\\ls1\\ilvl1{\\listtext\\tab a.\\tab}b\n}"},
};

// The control words the writer may use: the ones RTF readers know for
// what the writer means by them.
const std::set<std::string> kKnownWords = {
    "ansi", "b", "blue", "box", "brdrcf", "brdrw", "brdsp", "cb", "cbpat", "cf", "chcbpat", "colortbl", "f",
    "fcharset", "fi", "field", "fldinst", "fldrslt", "fnil", "fonttbl", "fs", "green", "i", "ilvl", "levelfollow",
    "leveljc", "levelmarker", "levelnfc", "levelnumbers", "levelstartat", "leveltext", "li", "line", "list", "listid",
    "listlevel", "listoverride", "listoverridecount", "listoverridetable", "listtable", "listtext", "ls",
    "nosupersub", "par", "pard", "qc", "qj", "qr", "red", "ri", "rtf", "sa", "sb", "strike", "sub", "super", "tab",
    "tx", "u", "ul"};

// The words whose parameter is an index into the colour table.
const std::set<std::string> kColourWords = {"cf", "cb", "chcbpat", "cbpat", "brdrcf"};

// Reads a document token by token (group marks, control words and
// symbols, text) and names the first thing wrong with its structure:
// unbalanced groups, unknown control words, tables after the text, a font
// or colour used that its table does not hold, a font table not numbered
// from 0, a Unicode escape out of range or without its fallback character.
struct RtfChecker {
  // Keeps a reference and copies nothing, so the string must outlive the checker; a temporary must
  // not be passed.
  explicit RtfChecker(const std::string &document) : rtf(document) {}
  const std::string &rtf;
  // Empty as long as nothing is wrong. Setting it stops the walk, and the later checks test it
  // first, so the first fault found is the one reported.
  std::string problem;
  // Offsets into the document, npos until seen: the opening brace of each table and the first
  // plain character directly in the outermost group.
  size_t fonts = std::string::npos, colours = std::string::npos, text = std::string::npos;
  // The destination of each open group: the first control word in it.
  std::vector<std::string> groups;
  // True from an opening brace until a control word has been taken as the group's destination;
  // "\*" leaves it set.
  bool group_opened = false;
  // colour_count counts semicolons, the empty first entry's included. A table holding only black
  // gives 2, and 1 is its one usable index.
  int32_t font_count = 0, colour_count = 0;
  std::vector<int32_t> fonts_used, colours_used;

  void check() {
    bool closed_document = false;
    for (size_t at = 0; at < rtf.size() && problem.empty(); ++at) {
      const char c = rtf[at];
      // Nothing may follow the brace that closes the outermost group, not even a newline.
      if (closed_document) {
        problem = "text after the document at " + std::to_string(at);
      } else if (c == '{') {
        if (rtf.compare(at, 9, "{\\fonttbl") == 0) fonts = at;
        if (rtf.compare(at, 10, "{\\colortbl") == 0) colours = at;
        groups.emplace_back();
        group_opened = true;
      } else if (c == '}') {
        // This can only be reached at the very start, since after a complete document the branch
        // for closed_document comes first.
        if (groups.empty()) problem = "a group closed that was not open at " + std::to_string(at);
        if (!groups.empty()) groups.pop_back();
        if (groups.empty()) closed_document = true;
      } else if (groups.empty()) {
        problem = "text outside the document at " + std::to_string(at);
      } else if (c == '\\') {
        // Moves to the last character of the word, so that the loop's own increment lands on the
        // one after it.
        at = controlWord(at);
      } else {
        // Counts only semicolons standing directly in the colour table's group; those in the font
        // table or in list levels do not matter here.
        if (c == ';' && groups.back() == "colortbl") ++colour_count;
        // Newlines are skipped because the writer puts them between the tables, where they are not
        // text.
        if (c != '\n' && groups.size() == 1 && text == std::string::npos) text = at;
      }
    }
    if (problem.empty() && (!groups.empty() || !closed_document)) problem = "unbalanced groups";
    if (problem.empty() && rtf.compare(0, 6, "{\\rtf1") != 0) problem = "no rtf1 at the start";
    // npos is the largest size_t, so without these tests a document lacking the table would be
    // reported as having it after the text. A missing table is no fault at this point; the test of
    // the table's documents demands both separately.
    if (problem.empty() && fonts != std::string::npos && text != std::string::npos && fonts > text)
      problem = "font table after the text";
    if (problem.empty() && colours != std::string::npos && text != std::string::npos && colours > text)
      problem = "colour table after the text";
    for (const int32_t font : fonts_used)
      if (problem.empty() && (font < 0 || font >= font_count)) problem = "font " + std::to_string(font) + " not in the table";
    // Index 0 is the empty entry and is refused. With one real colour the count is 2, so \cf1
    // passes and \cf2 is reported.
    for (const int32_t colour : colours_used)
      if (problem.empty() && (colour < 1 || colour >= colour_count))
        problem = "colour " + std::to_string(colour) + " not in the table";
  }
  // The word's parameter: a font defined or used, a colour used.
  void note(const std::string &word, int32_t parameter) {
    const std::string &group = groups.back();
    // True when the group around the current one is the font table. The size is tested first
    // because subtracting 2 from a smaller unsigned size would wrap round.
    const bool in_font_table = groups.size() >= 2 && groups[groups.size() - 2] == "fonttbl";
    // An \f that opens its own group inside the font table defines a font; any other \f uses one.
    // Definitions must be numbered 0, 1, 2 and so on, so each number has to equal the count so
    // far.
    if (word == "f" && in_font_table && group == "f") {
      if (parameter != font_count) problem = "font " + std::to_string(parameter) + " defined out of order";
      ++font_count;
    } else if (word == "f") {
      fonts_used.push_back(parameter);
    } else if (kColourWords.count(word) != 0) {
      colours_used.push_back(parameter);
    }
  }
  // The last index of the control word or symbol starting at the backslash.
  size_t controlWord(size_t at) {
    if (at + 1 >= rtf.size()) {
      problem = "a backslash at the end";
      return at;
    }
    const char next = rtf[at + 1];
    // A hex escape has four characters, as in \'E9, so its last index is at + 3. The casts matter
    // because isxdigit is undefined for negative char values.
    if (next == '\'') {
      if (at + 3 >= rtf.size() || !isxdigit(uint8_t(rtf[at + 2])) || !isxdigit(uint8_t(rtf[at + 3])))
        problem = "a bad hex escape at " + std::to_string(at);
      group_opened = false;
      return at + 3;
    }
    if (!isalpha(uint8_t(next))) {
      // "\*" leaves the group's destination to the word after it.
      if (next != '*') group_opened = false;
      // A control symbol such as \* is the backslash and one character, with no parameter and no
      // space belonging to it.
      return at + 1;
    }
    size_t end = at + 1;
    while (end < rtf.size() && isalpha(uint8_t(rtf[end]))) ++end;
    const std::string word = rtf.substr(at + 1, end - at - 1);
    const size_t number = end;
    if (end < rtf.size() && rtf[end] == '-') ++end;
    const size_t digits = end;
    while (end < rtf.size() && isdigit(uint8_t(rtf[end]))) ++end;
    // Tells \b from \b0: both would otherwise give 0. In \fi-120 the number starts at the minus
    // and the digits after it, so the parameter read is -120.
    const bool has_parameter = end > digits;
    const long parameter = has_parameter ? std::stol(rtf.substr(number, end - number)) : 0;
    if (kKnownWords.count(word) == 0) problem = "an unknown control word \\" + word + " at " + std::to_string(at);
    // Must come before note(), which recognises a font definition by the destination of its group
    // already being "f".
    if (group_opened) groups.back() = word;
    group_opened = false;
    if (has_parameter) note(word, int32_t(parameter));
    // One space after a word belongs to the word. Skipping it also keeps the space after \ansi
    // from being taken for the first text of the document.
    const size_t after = end < rtf.size() && rtf[end] == ' ' ? end + 1 : end;
    if (word == "u") {
      // Accepts both signed 16-bit values and the unsigned ones the writer produces, such as 55357
      // for a surrogate. The character that follows must be a plain one, since readers without
      // Unicode show it instead.
      if (!has_parameter || parameter < -32768 || parameter > 65535)
        problem = "a bad unicode escape at " + std::to_string(at);
      else if (after >= rtf.size() || rtf[after] == '\\' || rtf[after] == '{' || rtf[after] == '}')
        problem = "a unicode escape without its fallback at " + std::to_string(at);
    }
    return after - 1;
  }
};

class FieldExportRtfTest : public KrFieldCodePageTest {
 protected:
  // Takes the paragraphs explicitly, so the caller decides which ring is exported.
  std::string rtf(KrParagraph *first, int32_t start, int32_t end) {
    KrAutoValue<__KrString> data;
    EXPECT_TRUE(field->exportRTFOfParagraphs(first, start, end, data.out()));
    EXPECT_TRUE(KrStringIsNative(data.get()));
    return KrTestUtf8Of(data.get());
  }
  // The range refers to the ring passed in, which need not be the field's own text. Effective
  // values are always asked for, so an attribute lost on the way shows up even where it was
  // inherited from the field.
  std::string html(KrParagraph *first, int32_t start, int32_t end) {
    KrAutoValue<__KrString> data;
    EXPECT_TRUE(field->exportHTMLOfParagraphs(first, start, end, true, data.out()));
    return KrTestUtf8Of(data.get());
  }
  KrParagraph *showCase(const RtfCase &test) {
    KrParagraph *first = show(test.paragraphs);
    if (test.style != nullptr) test.style(first);
    return first;
  }
};

TEST_F(FieldExportRtfTest, WritesStyledTexts) {
  for (const RtfCase &test : kRtfCases) {
    KrParagraph *first = showCase(test);
    EXPECT_EQ(rtf(first, test.start, test.end), test.expected) << test.name;
  }
}

TEST_F(FieldExportRtfTest, DocumentsAreWellFormed) {
  for (const RtfCase &test : kRtfCases) {
    const std::string document = rtf(showCase(test), test.start, test.end);
    RtfChecker checker(document);
    checker.check();
    EXPECT_EQ(checker.problem, "") << test.name;
    // The checker accepts a document without tables, so their presence is required here.
    EXPECT_NE(checker.fonts, std::string::npos) << test.name;
    EXPECT_NE(checker.colours, std::string::npos) << test.name;
  }
  // An empty range still makes a whole document.
  show({{""}});
  // The range 0 to 0 of an empty paragraph has no run to take a font or colour from, yet the
  // groups must still balance.
  const std::string empty = rtf(field->getParagraphsForCard(0), 0, 0);
  RtfChecker checker(empty);
  checker.check();
  EXPECT_EQ(checker.problem, "") << empty;
}

// The checker itself finds each kind of fault.
TEST_F(FieldExportRtfTest, TheCheckerNamesWhatIsWrong) {
  struct Broken {
    const char *rtf;
    const char *problem;
  };
  // Offsets count from 0: "{\rtf1\ansi " fills 0 to 11, so what follows starts at 12. In the
  // second row "x" is at 12, its closing brace at 13 and the surplus one at 14.
  const Broken kBroken[] = {
      {"{\\rtf1\\ansi x", "unbalanced groups"},
      {"{\\rtf1\\ansi x}}", "text after the document at 14"},
      {"}{\\rtf1\\ansi x}", "a group closed that was not open at 0"},
      {"{\\rtf1\\ansi \\wobble x}", "an unknown control word \\wobble at 12"},
      {"{\\rtf1\\ansi {\\fonttbl{\\f0\\fnil A;}}\\f1 x}", "font 1 not in the table"},
      {"{\\rtf1\\ansi {\\fonttbl{\\f1\\fnil A;}}\\f1 x}", "font 1 defined out of order"},
      {"{\\rtf1\\ansi {\\colortbl;\\red1\\green2\\blue3;}\\cf2 x}", "colour 2 not in the table"},
      {"{\\rtf1\\ansi \\u20013\\par}", "a unicode escape without its fallback at 12"},
      {"{\\rtf1\\ansi \\u70000?}", "a bad unicode escape at 12"},
      {"{\\rtf1\\ansi x{\\colortbl;}}", "colour table after the text"},
  };
  for (const Broken &broken : kBroken) {
    // A named string, because the checker refers to it until the end of the loop body.
    const std::string document = broken.rtf;
    RtfChecker checker(document);
    checker.check();
    EXPECT_EQ(checker.problem, broken.problem) << broken.rtf;
  }
}

// The reader turns each document back into the same paragraphs and runs:
// the effective HTML of both rings, which states every attribute in force,
// is the same. Left out: a decomposed accent is written composed, as the
// one byte of the single-byte set.
TEST_F(FieldExportRtfTest, ReadsBackToTheSameText) {
  // Names must match the table's exactly, as they are compared as text. In this row "e" and the
  // accent U+0301 are written as the single byte E9, so the re-read text has one character where
  // the original has two.
  const std::string kNotKept[] = {"a combining accent composed, another kept"};
  for (const RtfCase &test : kRtfCases) {
    if (std::find(std::begin(kNotKept), std::end(kNotKept), test.name) != std::end(kNotKept)) continue;
    KrParagraph *first = showCase(test);
    const std::string original = html(first, test.start, test.end);
    KrAutoValue<__KrString> data;
    ASSERT_TRUE(field->exportRTFOfParagraphs(first, test.start, test.end, data.out()));
    uint32_t length = 0;
    const char *bytes = KrStringGetNativeCharPtrAndLength(data.get(), length);
    int records = 0;
    // This first reading only counts what the reader reports. The callback captures nothing, which
    // lets it serve as a plain function pointer; the counter travels through the void pointer, and
    // the result is true for every record.
    EXPECT_TRUE(KrRTFTextImport(
        bytes, length,
        [](void *count, const KrRtfParagraphRecord *, const KrRtfRunRecord *) { return ++*static_cast<int *>(count) > 0; },
        &records))
        << test.name;
    EXPECT_GT(records, 0) << test.name;
    // The second reading builds real paragraphs. They are not put into the field, so the test
    // deletes them itself below.
    KrParagraph *ring = KrFieldParagraphsFromRtf(field, data.get());
    ASSERT_NE(ring, nullptr) << test.name;
    // The document holds only the exported range, so the new ring is written whole, while the
    // original was limited to the row's start and end.
    EXPECT_EQ(html(ring, 0, INT32_MAX), original) << test.name;
    KrTestDeleteRing(ring);
  }
}

}  // namespace
