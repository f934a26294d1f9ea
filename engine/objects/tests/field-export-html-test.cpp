// The HTML writer over a table of styled texts compared with literal HTML,
// and the same output read back by python3's html.parser, which must find
// it well formed and holding the field's plain text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/tests/field-export-fixture.h"
#include "foundation/tests/script-lines.h"

namespace {

// Exports styled paragraphs as HTML and compares the result with literal strings, then has a
// python3 script read the same output. Each table row goes through show(), which replaces the text
// of the fixture's field, then through its style function if it has one, then through html().
// text() exports the same range as plain text, and that is what the script's answer is held
// against. Since the rows share a field, styling has to come after show() has put the row's own
// paragraphs in place.
constexpr uint16_t kPlainStyle = kKrTextStylePlain;

using HtmlCase = KrTestExportCase;

// Offsets count the break between two paragraphs as one character, and the end is exclusive. In
// "hello" and "world" the range 2 to 8 takes "llo" (2-4), the break at 5 and "wo" (6-7). Rows
// without a range run from 0 to INT32_MAX, the whole text. A null style means the block strings
// and list fields already describe the row completely.
const HtmlCase kHtmlCases[] = {
    {"unstyled, escaped", {{"plain & <x> \"q\""}}, nullptr, "<p>plain &amp; &lt;x&gt; \"q\"</p>"},
    {"bold and italic", {{"a|b:b|c:i"}}, nullptr, "<p>a<b>b</b><i>c</i></p>"},
    {"paragraphs and an empty one", {{"x"}, {""}, {"y"}}, nullptr, "<p>x</p>\n<p></p>\n<p>y</p>"},
    {"range inside paragraphs", {{"hello"}, {"world"}}, nullptr, "<p>llo</p>\n<p>wo</p>", 2, 8},
    {"underline inside strikeout",
     {{"u|v"}},
     [](KrParagraph *first) {
       // The strike element is the outer one, so ending the strikeout after "u" has to close the
       // underline as well. The second block is still underlined, which is why a fresh u element
       // opens for "v".
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontStyle(kPlainStyle | kKrTextStyleUnderline | kKrTextStyleStrikeout, true));
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontStyle(kPlainStyle | kKrTextStyleUnderline, true));
     },
     "<p><strike><u>u</u></strike><u>v</u></p>"},
    {"condensed, expanded and boxes",
     {{"c|e|x"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontStyle(0x35, true));
       // A block with both a width and a box gets two elements, the box being the inner one.
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontStyle(0x75 | kKrTextStyleBox, true));
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setFontStyle(kPlainStyle | kKrTextStyleThreeDBox, true));
     },
     "<p><condensed>c</condensed><expanded><box>e</box></expanded><threedbox>x</threedbox></p>"},
    {"colours, face and size",
     {{"r|c|n"}},
     [](KrParagraph *first) {
       // Channels are 16 bits wide here but two hex digits in the output: 0xEEEE, 0xDDDD, 0x0101
       // becomes #EEDD01.
       const KrColor red{0xFFFF, 0, 0}, pale{0xEEEE, 0xDDDD, 0x0101};
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setForeColor(&red));
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setBackColor(&pale));
       // The quotes in the name would end the face attribute early, so they are expected as
       // &quot;.
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setFontName, "Courier \"New\"");
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontSize(12, true));
     },
     "<p><font color=\"#FF0000\" bgcolor=\"#EEDD01\">r</font><font face=\"Courier &quot;New&quot;\" "
     "size=\"12\">c</font>n</p>"},
    {"links",
     {{"l|m|n"}},
     [](KrParagraph *first) {
       // Three combinations decide the form of the element: text with the link style gives href,
       // text without the style gives name, and the style without text gives a bare a element.
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "http://x/?a=\"1\"&b");
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontStyle(kPlainStyle | kKrTextStyleLink, true));
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setLinkText, "anchor");
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setFontStyle(kPlainStyle | kKrTextStyleLink, true));
     },
     "<p><a href=\"http://x/?a=&quot;1&quot;&b\">l</a><a name=\"anchor\">m</a><a>n</a></p>"},
    {"a new link closes the elements inside and reopens them",
     {{"a:b|b:b"}},
     [](KrParagraph *first) {
       // Both blocks are bold, yet the b element cannot stay open across them: it lies inside the
       // a element, which must close when the link text changes from "one" to "two".
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "one");
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setLinkText, "two");
     },
     "<p><a name=\"one\"><b>a</b></a><a name=\"two\"><b>b</b></a></p>"},
    {"metadata and shifts",
     {{"m|s|t"}},
     [](KrParagraph *first) {
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setMetadata, "m<1>\"");
       // The sign picks the element: a negative shift raises the text and gives sup, a positive
       // one gives sub. The signed amount is kept in the shift attribute.
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setTextShift(-3));
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setTextShift(4));
     },
     "<p><span metadata=\"m<1>&quot;\">m</span><sup shift=\"-3\">s</sup><sub shift=\"4\">t</sub></p>"},
    {"image", {{"ab:g|c"}}, nullptr, "<p><img src=\"picture\" char=\"ab\">c</p>"},
    {"non-ASCII and controls",
     {{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\t\xCE\xA9\xC4\x80\xC2\xA0\xC3\xBF"}},
     nullptr,
     "<p>&eacute;&euro;&#128512;&#9;&Omega;&#256;&nbsp;&yuml;</p>"},
    {"alignment and spacing",
     {{"x"}},
     [](KrParagraph *first) {
       // The setters run in another order than the attributes appear: spacing is set before the
       // first indent but written after it. The writer's order is fixed, so the literal does not
       // follow these calls.
       EXPECT_TRUE(first->setTextAlign(kKrTextAlignCenter, true));
       EXPECT_TRUE(first->setSpaceAbove(4, true));
       EXPECT_TRUE(first->setFirstIndent(-6, true));
     },
     "<p align=\"center\" firstindent=\"-6\" spaceabove=\"4\">x</p>"},
    {"paragraph box, tabs and switches",
     {{"x"}},
     [](KrParagraph *first) {
       KrAutoValue<__KrString> metadata(KrTestUtf8String("a\"b"));
       EXPECT_TRUE(first->setMetadata(metadata.get()));
       // Stops and alignments are parallel arrays: 20 goes with right and 50 with center, and both
       // calls pass the same count of 2.
       const uint16_t stops[] = {20, 50};
       const uint32_t alignments[] = {kKrTabAlignRight, kKrTabAlignCenter};
       EXPECT_TRUE(first->setTabStops(stops, 2));
       EXPECT_TRUE(first->setTabAlignments(alignments, 2));
       EXPECT_TRUE(first->setBackColor(0x112233, true));
       EXPECT_TRUE(first->setBorderWidth(2, true));
       EXPECT_TRUE(first->setBorderColor(0xA0B0C0, true));
       EXPECT_TRUE(first->setPadding(3, true));
       // A switch set to true writes its name and one set to false its opposite, so DontWrap off
       // appears as "wrap". The vertical grid is not set here, and neither "vgrid" nor "novgrid"
       // is written.
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchHGrid, true, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchDontWrap, false, true));
       EXPECT_TRUE(first->setHidden(true, true));
     },
     "<p metadata=\"a&quot;b\" tabstops=\"20,50\" tabalign=\"right,center\" bgcolor=\"#112233\" borderwidth=\"2\" "
     "bordercolor=\"#A0B0C0\" padding=\"3\" hgrid wrap hidden>x</p>"},
    {"nested bullets then a numbered item",
     {{"a", kKrListStyleDisc}, {"b", kKrListStyleCircle, 2}, {"c", kKrListStyleDecimal}},
     nullptr,
     "<ul type=\"disc\">\n<li>\n<p>a</p>\n</li>\n<ul type=\"circle\">\n<li>\n<p>b</p>\n</li>\n</ul></ul>"
     "<ol type=\"1\">\n<li>\n<p>c</p>\n</li>\n</ol>"},
    {"list index and a paragraph after the list",
     {{"x", kKrListStyleUpperRoman, 1, 5}, {"y", kKrListStyleUpperRoman}, {"z"}},
     nullptr,
     "<ol type=\"I\">\n<li value=\"5\"><p>x</p>\n</li>\n<li>\n<p>y</p>\n</li>\n</ol><p>z</p>"},
    {"a skip paragraph continues the item",
     {{"a", kKrListStyleLowerLatin}, {"b", kKrListStyleSkip}},
     nullptr,
     "<ol type=\"a\">\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n</ol>"},
};

class FieldExportHtmlTest : public KrFieldExportTest {
 protected:
  // With effective false, only what the paragraphs and blocks set themselves is written; with
  // true, the values in force are written, the field's included. The checks are EXPECT because
  // gtest's ASSERT macros can only be used in functions returning void.
  std::string html(int32_t start, int32_t end, bool effective) {
    KrAutoValue<__KrString> data;
    EXPECT_TRUE(field->exportHTML(0, start, end, effective, data.out()));
    EXPECT_TRUE(KrStringIsNative(data.get()));
    return KrTestUtf8Of(data.get());
  }
  std::string text(int32_t start, int32_t end) {
    KrAutoValue<__KrString> plain;
    EXPECT_TRUE(field->exportText(0, start, end, plain.out()));
    return KrTestUtf8Of(plain.get());
  }
};

TEST_F(FieldExportHtmlTest, WritesStyledTexts) {
  for (const HtmlCase &test : kHtmlCases) {
    KrParagraph *first = show(test.paragraphs);
    if (test.style != nullptr) test.style(first);
    // The row's name is added to the failure message, and EXPECT lets the loop go on, so one run
    // reports every row that differs.
    EXPECT_EQ(html(test.start, test.end, false), test.expected) << test.name;
  }
}

// Every paragraph attribute, the field's values where the paragraph sets
// none (its alignment centred here), and a font and a sub element round
// every run; the bold run opens inside them, as they stay the same.
TEST_F(FieldExportHtmlTest, WritesEffectiveValues) {
  KrParagraph *first = show({{"a|b:b"}, {"c"}});
  // These field values must show up on both paragraphs, as neither sets tabs, a first indent or a
  // grid of its own.
  field->setTabStops({30});
  field->setTabAlignments({kKrTabAlignCenter});
  field->setFirstIndent(5);
  field->setFlag(true, kKrFieldFlagHGrid | 0x200);  // 0x200: centred text
  // Only the first paragraph has its own alignment, so it is written as "right" while the second
  // falls back to the field's "center".
  EXPECT_TRUE(first->setTextAlign(kKrTextAlignRight, true));
  EXPECT_EQ(html(0, INT32_MAX, true),
            "<p align=\"right\" firstindent=\"5\" leftindent=\"0\" rightindent=\"0\" spaceabove=\"0\" "
            "spacebelow=\"0\" tabstops=\"30\" tabalign=\"center\" borderwidth=\"0\" bordercolor=\"#000000\" "
            "padding=\"0\" hgrid novgrid wrap>"
            "<sub shift=\"0\"><font face=\"Helvetica\" size=\"14\" color=\"#000000\">a<b>b</b></font></sub></p>\n"
            "<p align=\"center\" firstindent=\"5\" leftindent=\"0\" rightindent=\"0\" spaceabove=\"0\" "
            "spacebelow=\"0\" tabstops=\"30\" tabalign=\"center\" borderwidth=\"0\" bordercolor=\"#000000\" "
            "padding=\"0\" hgrid novgrid wrap>"
            "<sub shift=\"0\"><font face=\"Helvetica\" size=\"14\" color=\"#000000\">c</font></sub></p>");
}

// Characters 127-159 are written by number (HTML5 parsers read 128-159 as
// windows-1252 characters, so they stay out of the parsed cases), and a
// surrogate without its pair as the number of its unit.
TEST_F(FieldExportHtmlTest, WritesControlsAndLoneSurrogatesAsNumbers) {
  KrParagraph *first = show({{"x"}});
  // In decimal the units are 127, 128, 159, 55357 and 56832. The 'a' keeps the two surrogates
  // apart; side by side they would form one character, the &#128512; of the table above.
  const char16_t units[] = {0x7F, 0x80, 0x9F, 0xD83D, 'a', 0xDE00};
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithChars(units, 6, text.out()));
  // The placeholder "x" is replaced from raw UTF-16 units, since lone surrogates have no valid
  // UTF-8 form to write in a block string.
  ASSERT_TRUE(first->setText(text.get()));
  EXPECT_EQ(html(0, INT32_MAX, false), "<p>&#127;&#128;&#159;&#55357;a&#56832;</p>");
}

// python3's parser finds each document well formed and holding the text
// the plain-text exporter gives for the same range.
TEST_F(FieldExportHtmlTest, ParsesBackWithPython) {
  std::string documents;
  std::vector<std::string> texts;
  for (const HtmlCase &test : kHtmlCases) {
    KrParagraph *first = show(test.paragraphs);
    if (test.style != nullptr) test.style(first);
    // A NUL separates the documents, so none follows the last. The test relies on texts still
    // being empty for the first row, so the push_back has to stay below it. The NUL is appended as
    // a char, because the string literal "\0" would append nothing.
    if (!texts.empty()) documents += '\0';
    documents += html(test.start, test.end, false);
    texts.push_back(text(test.start, test.end));
  }
  // mkstemp overwrites the six X characters with the name it chose, so this must be a writable
  // array.
  char path[] = "/tmp/field-export-html-XXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  // The stream takes over the descriptor, and fclose closes both.
  FILE *file = fdopen(descriptor, "wb");
  ASSERT_NE(file, nullptr);
  fwrite(documents.data(), 1, documents.size(), file);
  // Closing flushes the buffered bytes, which must reach the file before the script opens it.
  fclose(file);
  const std::string command = std::string("python3 '") + KR_TEST_DIR + "/field-export-html-check.py' '" + path + "'";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  size_t index = 0;
  KrTestEachLine(pipe, [&](const std::string &line, size_t) {
    // This guards the index into texts. Inside the lambda a failed ASSERT leaves only the current
    // call, not the whole test.
    ASSERT_LT(index, texts.size());
    std::string hex;
    // Each byte of the UTF-8 text becomes two lowercase digits, so "x" is 78 and "é" is c3a9, and
    // line breaks in a text cannot split the answer line. The loop variable is unsigned because a
    // negative char shifted right would index before kDigits.
    for (unsigned char c : texts[index]) {
      static const char kDigits[] = "0123456789abcdef";
      hex += kDigits[c >> 4];
      hex += kDigits[c & 0xF];
    }
    EXPECT_EQ(line, "ok " + hex) << kHtmlCases[index].name;
    ++index;
  });
  // pclose waits for the script and returns its status, which is 0 only when the script ran and
  // exited with 0.
  EXPECT_EQ(pclose(pipe), 0);
  // Without this count, a script that answered for too few documents would pass unnoticed.
  EXPECT_EQ(index, texts.size());
  remove(path);
}

}  // namespace
