// Styled texts carried through HTML and through RTF, writer then reader, and
// compared as their effective styledText arrays before and after. Each case
// names what a form cannot carry; everything else must come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/objects/field-import-html.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/tests/field-code-page-fixture.h"
#include "foundation/array.h"
#include "foundation/number.h"

namespace {

using Keys = std::set<std::string>;

// One line per leaf of the array, "path=value", in a stable order, leaving
// out the leaves whose last key is dropped.
void Flatten(__KrValue *value, const std::string &path, const Keys &dropped, std::vector<std::string> &r_lines) {
  // Strings and names are quoted and numbers are not, so the string '1' and the number 1 count as
  // different, while a string and a name with the same letters count as equal. A type not handled
  // here shows as "?".
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeArray) {
    std::string text = "?";
    if (value == kKrTrue || value == kKrFalse) text = value == kKrTrue ? "true" : "false";
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeNumber)
      text = std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeString)
      text = "'" + KrTestUtf8Of(static_cast<__KrString *>(value)) + "'";
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeName)
      text = "'" + KrTestUtf8Of(KrNameGetString(static_cast<__KrName *>(value))) + "'";
    r_lines.push_back(path + "=" + text);
    return;
  }
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  bool empty = true;
  while (KrArrayIterate(static_cast<__KrArray *>(value), iterator, key, element)) {
    // Cleared before the dropped keys are skipped, so an array whose keys are all dropped leaves
    // no line, while a truly empty one leaves "={}".
    empty = false;
    const std::string name = KrTestUtf8Of(KrNameGetString(key));
    // The key is tested at each depth and before going down, so dropping it also drops everything
    // beneath it.
    if (dropped.count(name) != 0) continue;
    // Indexes padded so that 10 sorts after 9.
    const bool index = !name.empty() && std::all_of(name.begin(), name.end(), ::isdigit);
    // Index 10 becomes 0010 and sorts after 0009. The min keeps the subtraction from wrapping when
    // an index has more than four digits, which is then left as it is.
    Flatten(element, path + "." + (index ? std::string(4 - std::min<size_t>(name.size(), 4), '0') + name : name),
            dropped, r_lines);
  }
  if (empty) r_lines.push_back(path + "={}");
}

// The lines of each side missing from the other, "-" before and "+" after.
std::string Difference(const std::vector<std::string> &before, const std::vector<std::string> &after) {
  // set_difference needs both inputs sorted, which styledText sees to. A size of 13 that came back
  // as 14 would give one "-" line ending in 13 and one "+" line ending in 14.
  std::vector<std::string> lost, gained;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
  std::string out;
  for (const std::string &line : lost) out += "-" + line + "\n";
  for (const std::string &line : gained) out += "+" + line + "\n";
  return out;
}

// A text to build, the styling to put on it, and the keys to leave out for each form. The styling
// is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Case {
  const char *name;
  std::vector<KrTestExportParagraph> paragraphs;
  // Null where the paragraph descriptions alone build all that the case needs.
  void (*style)(KrParagraph *first);
  // What each form cannot carry, as styledText keys.
  Keys html_loses;
  // Keys listed here are left out on both sides of the comparison. That makes the case silent
  // about them; it does not check that they are really lost.
  Keys rtf_loses;
};

// Each component repeats one byte, as 0x8080 does 0x80, so it stays the same when cut to eight
// bits and widened again by repeating the byte.
const KrColor kRed{0xFFFF, 0, 0}, kTeal{0, 0x8080, 0x8080}, kPale{0xFFFF, 0xFFFF, 0xCCCC};

// Blocks are counted from 1, in the order of the runs that "|" separates in the case's text.
void SetStyle(KrParagraph *first, int block, uint16_t style) {
  EXPECT_TRUE(KrTestBlockOf(first, block)->setFontStyle(style, true));
}

// The RTF writer's small subset has no tab stops, grid or wrap switches,
// hidden paragraphs or list numbers; HTML carries all of them.
const Keys kRtfSubset = {"tabStops", "tabAlign", "hGrid", "vGrid", "dontWrap", "hidden", "listIndex"};

const Case kCases[] = {
    {"plain", {{"plain text"}}, nullptr, {}, {}},
    {"bold, italic, underline and strikeout in combinations",
     {{"b|i|bi|u|s|us|all"}},
     [](KrParagraph *first) {
       // The styles that are neither bold nor italic start from plain and add their flags to it.
       const uint16_t p = kKrTextStylePlain;
       SetStyle(first, 1, kKrTestBold);
       SetStyle(first, 2, kKrTestItalic);
       SetStyle(first, 3, kKrTestBold | kKrTestItalic);
       SetStyle(first, 4, p | kKrTextStyleUnderline);
       SetStyle(first, 5, p | kKrTextStyleStrikeout);
       SetStyle(first, 6, p | kKrTextStyleUnderline | kKrTextStyleStrikeout);
       SetStyle(first, 7, kKrTestBold | kKrTestItalic | kKrTextStyleUnderline | kKrTextStyleStrikeout);
     },
     {},
     {}},
    {"fonts and sizes, odd ones too",
     {{"courier|times|big|small"}},
     [](KrParagraph *first) {
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setFontName, "Courier");
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setFontSize(10, true));
       KrTestSetName(KrTestBlockOf(first, 2), &KrBlock::setFontName, "Times New Roman");
       // The RTF reader takes 12 points as 16 pixels, so 13 pixels are 9.75 points, which falls
       // between two of RTF's half points. The rounding out and back has to land on 13 again. The
       // same goes for 37 and 9, while 10 is exactly 15 half points.
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setFontSize(13, true));
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setFontSize(37, true));
       EXPECT_TRUE(KrTestBlockOf(first, 4)->setFontSize(9, true));
     },
     {},
     {}},
    {"a font name holding a semicolon",
     {{"x"}},
     [](KrParagraph *first) { KrTestSetName(first->getBlocks(), &KrBlock::setFontName, "Odd;Name"); },
     {},
     {}},
    {"text and background colours",
     {{"red|teal on pale|plain"}},
     [](KrParagraph *first) {
       // The third run keeps its default colours, which shows that the colours before it end where
       // they should.
       EXPECT_TRUE(KrTestBlockOf(first, 1)->setForeColor(&kRed));
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setForeColor(&kTeal));
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setBackColor(&kPale));
     },
     {},
     {}},
    {"links, anchors and a quote in a link",
     {{"go| and |here| then |quoted"}},
     [](KrParagraph *first) {
       // The ampersand has to be escaped in HTML and read back as a single character.
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setLinkText, "http://example.test/a?b=1&c=2");
       SetStyle(first, 1, kKrTextStylePlain | kKrTextStyleLink);
       // This run has a link text without the link style, so the two must be carried separately.
       KrTestSetName(KrTestBlockOf(first, 3), &KrBlock::setLinkText, "anchor");
       // Quotes would end an HTML attribute and backslashes begin RTF control words. The last
       // backslash stands right before whatever closes the string, where it could be taken as
       // escaping it.
       KrTestSetName(KrTestBlockOf(first, 5), &KrBlock::setLinkText, "say \"hi\" C:\\dir\\");
       SetStyle(first, 5, kKrTextStylePlain | kKrTextStyleLink);
     },
     {},
     {}},
    {"shifted up and down",
     {{"x|up|down"}},
     [](KrParagraph *first) {
       // Negative is up and positive is down. A shift of 4 either way is what the RTF reader gives
       // raised and lowered text, so these amounts survive where those of the next case do not.
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setTextShift(-4));
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setTextShift(4));
     },
     {},
     {}},
    // RTF has raised and lowered text, not by how much.
    {"shifted by other amounts",
     {{"x|a little up|far down"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(KrTestBlockOf(first, 2)->setTextShift(-2));
       EXPECT_TRUE(KrTestBlockOf(first, 3)->setTextShift(9));
     },
     {},
     {"textShift"}},
    // Neighbours in styles that RTF carries keep the runs apart where it
    // loses the style of one.
    {"boxed text",
     {{"x:b|box|3d:i"}},
     [](KrParagraph *first) {
       SetStyle(first, 2, kKrTextStylePlain | kKrTextStyleBox);
       // Italic is given along with the box so that this run still differs from the second once
       // RTF has lost both boxes. With textStyle left out for RTF, that comparison checks the text
       // and where the runs divide.
       SetStyle(first, 3, kKrTestItalic | kKrTextStyleThreeDBox);
     },
     {},
     {"textStyle"}},
    {"an image", {{"see :b|pic:g"}}, nullptr, {}, {"imageSource"}},
    {"run and paragraph metadata",
     {{"tagged|untagged"}, {"line"}},
     [](KrParagraph *first) {
       // The quotes test escaping. Keys are dropped by name alone, so leaving out metadata for RTF
       // covers this run's as well as the paragraph's.
       KrTestSetName(KrTestBlockOf(first, 1), &KrBlock::setMetadata, "run \"data\"");
       KrAutoValue<__KrString> metadata(KrTestUtf8String("para data"));
       EXPECT_TRUE(first->next()->setMetadata(metadata.get()));
     },
     {},
     // The writer has no paragraph metadata field.
     {"metadata"}},
    {"lists of several styles and depths",
     {{"disc", kKrListStyleDisc},
      {"circle", kKrListStyleCircle, 2},
      {"square", kKrListStyleSquare, 3},
      {"continued", kKrListStyleSkip, 3},
      {"decimal", kKrListStyleDecimal},
      {"lower latin", kKrListStyleLowerLatin, 2},
      {"upper roman", kKrListStyleUpperRoman, 2},
      {"after the list"}},
     nullptr,
     {},
     {}},
    {"list numbers and list indents",
     {{"five", kKrListStyleDecimal, 1, 5}, {"deeper", kKrListStyleLowerRoman, 2}},
     [](KrParagraph *first) {
       EXPECT_TRUE(first->setListIndent(15, true));
       EXPECT_TRUE(first->next()->setListIndent(12, true));
       // This paragraph has a left indent of 6 beside its list indent of 12 at depth 2. The two
       // must come back as separate values, not merged into one.
       EXPECT_TRUE(first->next()->setLeftIndent(6, true));
     },
     {},
     {"listIndex"}},
    {"alignments",
     {{"left"}, {"centred"}, {"right"}, {"justified"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(first->setTextAlign(kKrTextAlignLeft, true));
       EXPECT_TRUE(first->next()->setTextAlign(kKrTextAlignCenter, true));
       EXPECT_TRUE(first->next()->next()->setTextAlign(kKrTextAlignRight, true));
       // The paragraphs form a ring, so the one before the first is the last, here the fourth.
       EXPECT_TRUE(first->previous()->setTextAlign(kKrTextAlignJustify, true));
     },
     {},
     {}},
    {"indents and spacing",
     {{"hanging"}, {"indented"}},
     [](KrParagraph *first) {
       // One first indent is negative and the other positive, so a lost sign would show. The
       // spaces above and below differ, 5 and 9, so swapping them would show too.
       EXPECT_TRUE(first->setFirstIndent(-12, true));
       EXPECT_TRUE(first->setLeftIndent(30, true));
       EXPECT_TRUE(first->setRightIndent(7, true));
       EXPECT_TRUE(first->next()->setFirstIndent(20, true));
       EXPECT_TRUE(first->next()->setSpaceAbove(5, true));
       EXPECT_TRUE(first->next()->setSpaceBelow(9, true));
     },
     {},
     {}},
    {"tab stops",
     {{"a\tb\tc"}},
     [](KrParagraph *first) {
       // The two arrays run in parallel, one alignment for each stop, and the text has a tab for
       // each.
       const uint16_t stops[] = {40, 110};
       const uint32_t aligns[] = {kKrTabAlignRight, kKrTabAlignCenter};
       EXPECT_TRUE(first->setTabStops(stops, 2));
       EXPECT_TRUE(first->setTabAlignments(aligns, 2));
     },
     {},
     kRtfSubset},
    {"paragraph background, border and padding",
     {{"boxed"}},
     [](KrParagraph *first) {
       // Paragraph colours are single numbers, red in the highest byte, unlike the KrColor values
       // that blocks take. The two colours differ, so mixing up background and border would show.
       EXPECT_TRUE(first->setBackColor(0xFFFFCC, true));
       EXPECT_TRUE(first->setBorderWidth(2, true));
       EXPECT_TRUE(first->setBorderColor(0x0000FF, true));
       EXPECT_TRUE(first->setPadding(4, true));
     },
     {},
     {}},
    {"grid, wrap and hidden switches",
     {{"switches"}},
     [](KrParagraph *first) {
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchHGrid, true, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchVGrid, true, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchDontWrap, true, true));
       // Only the switch is left out for RTF, not the text, so a hidden paragraph must still be
       // written and read back.
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchHidden, true, true));
     },
     {},
     kRtfSubset},
    {"a soft line break", {{"one\vtwo"}}, nullptr, {}, {}},
    {"accents", {{"caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m"}}, nullptr, {}, {}},
    // RTF writes the letter and its accent as the one byte of the single-byte
    // set, which reads back composed.
    {"a decomposed accent", {{"e\xCC\x81t\xC3\xA9"}}, nullptr, {}, {"text"}},
    {"CJK, an emoji beyond the BMP and right-to-left text",
     {{"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"}},
     nullptr,
     {},
     {}},
    {"empty paragraphs", {{""}, {"between"}, {""}, {""}}, nullptr, {}, {}},
};

// The two carrying methods are public because the test takes their addresses by this class's name.
// A test body belongs to a derived class, and C++ refuses that for protected members.
class FieldInterchangeTest : public KrFieldCodePageTest {
 public:
  // The field's text written in one form and read back in its place.
  void throughHtml() {
    // If a step fails, the assertion leaves the field's old text in place and the later comparison
    // finds no difference. The assertion itself is then what fails the test.
    KrAutoValue<__KrString> html;
    ASSERT_TRUE(field->exportHTML(0, 0, INT32_MAX, false, html.out()));
    KrParagraph *ring = nullptr;
    ASSERT_TRUE(KrHTMLTextImport(field, html.get(), ring));
    replaceText(ring);
  }
  void throughRtf() {
    KrAutoValue<__KrString> rtf;
    ASSERT_TRUE(field->exportRTF(0, 0, INT32_MAX, rtf.out()));
    // This reader returns its ring directly, so a failed read arrives as null and is caught in
    // replaceText.
    replaceText(KrFieldParagraphsFromRtf(field, rtf.get()));
  }

 protected:
  std::vector<std::string> styledText(const Keys &dropped) {
    KrAutoValue<__KrArray> array;
    EXPECT_TRUE(field->exportStyledTextOfPart(0, 0, INT32_MAX, false, true, array.out()));
    std::vector<std::string> lines;
    if (array.get() != nullptr) Flatten(array.get(), "", dropped, lines);
    // Sorted because the lines come in the array's own iteration order, which need not be the same
    // before and after.
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  void replaceText(KrParagraph *ring) {
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(field->setParagraphs(ring, 0, false));
  }
};

TEST_F(FieldInterchangeTest, StyledTextsComeBackThroughHtmlAndRtf) {
  // Pairs a form's carrying method with the member of Case that lists its losses, so one loop can
  // serve both forms.
  struct Form {
    const char *name;
    void (FieldInterchangeTest::*carry)();
    Keys Case::*loses;
  };
  const Form kForms[] = {{"HTML", &FieldInterchangeTest::throughHtml, &Case::html_loses},
                         {"RTF", &FieldInterchangeTest::throughRtf, &Case::rtf_loses}};
  for (const Form &form : kForms) {
    for (const Case &item : kCases) {
      // The text is built anew for each form, so what HTML loses cannot affect the RTF comparison.
      KrParagraph *first = show(item.paragraphs);
      if (item.style != nullptr) item.style(first);
      const Keys &loses = item.*form.loses;
      // Must be taken before the text is carried, which replaces the field's paragraphs. From then
      // on first no longer points into the field's text and must not be used.
      const std::vector<std::string> before = styledText(loses);
      (this->*form.carry)();
      // The same keys are left out here as before the carrying, or each of them would show up as a
      // difference.
      EXPECT_EQ(Difference(before, styledText(loses)), "") << form.name << ": " << item.name;
    }
  }
}

}  // namespace
