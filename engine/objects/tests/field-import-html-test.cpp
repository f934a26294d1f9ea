// The HTML reader: the engine's own dialect and ordinary HTML read into
// paragraphs, each paragraph and block described and compared with what the
// markup means; malformed, truncated and hostile input keeps its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/objects/field-import-html.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "foundation/data.h"

namespace {

// Feeds markup to the HTML importer and compares the paragraphs it builds with compact text
// descriptions. The fixture owns the current ring of paragraphs: Read and ReadValue drop the
// earlier ring, import a new one and return one string per paragraph. The free Describe walks the
// blocks of a paragraph and DescribeBlock spells out the styles each block sets, so a row of
// expected strings covers text, block boundaries and formatting at once. Where a test needs exact
// attribute values it takes a paragraph with At, whose pointer lasts only until the next read
// drops the ring.
std::string Name(__KrName *name) {
  return name == nullptr ? "" : KrTestUtf8(KrNameGetString(name), {0, KrStringGetLength(KrNameGetString(name))});
}

// The mask keeps the low 24 bits, so anything in the top byte of a colour never reaches a
// description. Red comes first: markup with color="#FF0000" is described as c#FF0000.
std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFF);
  return text;
}

// A block: its text and then, in braces, what its style sets.
std::string DescribeBlock(KrParagraph *paragraph, KrBlock *block) {
  // The block holds only a range, so its text is cut out of the paragraph's string by start and
  // size; a wrong range shows up as wrong text in the description.
  std::string text = KrTestUtf8(paragraph->getText(), {uint32_t(block->getStart()), uint32_t(block->getSize())});
  KrBlockStyle s;
  block->exportStyle(s);
  std::string marks;
  // Puts a blank before every mark but the first, which is why bold italic text reads as "bi{b
  // i}".
  auto add = [&marks](const std::string &mark) { marks += (marks.empty() ? "" : " ") + mark; };
  // A field of the style counts only when its flag is set. An attribute the reader refused
  // therefore leaves no mark: a font colour of "nonsense" is described as a bare "x".
  if (s.flags & kKrBlockStyleFontStyle) {
    const uint16_t style = s.font_style;
    // Weight 7 is what the expected strings call bold; other weights add no mark here.
    if (KrTextStyleGetWeight(style) == 7) add("b");
    if (style & kKrTextStyleItalic) add("i");
    if (style & kKrTextStyleUnderline) add("u");
    if (style & kKrTextStyleStrikeout) add("s");
    if (style & kKrTextStyleBox) add("box");
    if (style & kKrTextStyleThreeDBox) add("3d");
    if (style & kKrTextStyleLink) add("link");
    // 5 is the normal expansion and stays silent. The condensed element gives x3 and the expanded
    // element x7, so the number tells the two apart.
    if (KrTextStyleGetExpansion(style) != 5) add("x" + std::to_string(KrTextStyleGetExpansion(style)));
    // Tells a block that sets the plain style outright from one that sets no style at all; without
    // it both would come out unmarked.
    if (style == kKrTextStylePlain) add("plain");
  }
  if (s.flags & kKrBlockStyleFontSize) add("sz" + std::to_string(s.font_size));
  if (s.flags & kKrBlockStyleFontName) add("f:" + Name(s.font_name));
  if (s.flags & kKrBlockStyleForeColor) add("c" + Hex(s.fore_color));
  if (s.flags & kKrBlockStyleBackColor) add("bg" + Hex(s.back_color));
  if (s.flags & kKrBlockStyleLinkText) add("l:" + Name(s.link_text));
  if (s.flags & kKrBlockStyleImageSource) add("img:" + Name(s.image_source));
  if (s.flags & kKrBlockStyleMetadata) add("m:" + Name(s.metadata));
  if (s.flags2 & kKrBlockStyleTextShift) add("sh" + std::to_string(s.text_shift));
  return marks.empty() ? text : text + "{" + marks + "}";
}

// A paragraph: its list settings in brackets (style.depth#index), then its
// blocks separated by '|'.
std::string Describe(KrParagraph *paragraph) {
  // Besides building the string, this checks the block ring as it goes, so every described
  // paragraph is also tested for gaps, overlaps and blocks that name another paragraph as their
  // own.
  std::string description;
  if (paragraph->isList()) {
    description = "[" + std::to_string(paragraph->getListStyle()) + "." + std::to_string(paragraph->getListDepth());
    // The index is shown only when it is not 0. A list with start="5" thus reads "[4.1#5]a" and
    // then "[4.1]b", as only its first item carries the number.
    if (paragraph->getListIndex() != 0) description += "#" + std::to_string(paragraph->getListIndex());
    description += "]";
  }
  // The alignment is written only when the paragraph sets one, so text with an unknown align value
  // such as "up" has no <a...> part.
  uint32_t align;
  if (paragraph->getTextAlign(align)) description += "<a" + std::to_string(align) + ">";
  KrBlock *first = paragraph->getBlocks();
  KrBlock *block = first;
  int32_t at = 0;
  // The blocks form a ring without an end marker, so the walk stops on meeting the first one
  // again. The body runs before the test because the first block is itself the stopping point.
  do {
    // Each block must begin where the one before it ended, starting from 0. Together with the
    // length check after the loop this proves that the blocks cover the paragraph exactly.
    EXPECT_EQ(block->getStart(), at);
    EXPECT_EQ(block->getParagraph(), paragraph);
    at = block->getEnd();
    if (block != first) description += '|';
    description += DescribeBlock(paragraph, block);
    block = block->next();
  } while (block != first);
  EXPECT_EQ(at, paragraph->getLength());
  return description;
}

using Texts = std::vector<std::string>;

// Holds at most one imported ring at a time and is responsible for deleting it.
class HtmlImportTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTheModeHooks = KrObjectsPlainModeHooks(); }
  void TearDown() override {
    // The ring goes before the base class tears down, while the foundation its paragraphs were
    // built on is still up.
    Drop();
    KrFoundationTest::TearDown();
  }
  // Clearing the pointer makes a second call harmless, which matters because both the readers and
  // TearDown call this.
  void Drop() {
    if (m_ring != nullptr) KrTestDeleteRing(m_ring);
    m_ring = nullptr;
  }
  // Gives an empty list when there is no ring, which differs from the single empty string that an
  // import of empty input yields.
  Texts Describe() {
    Texts paragraphs;
    if (m_ring == nullptr) return paragraphs;
    KrParagraph *paragraph = m_ring;
    do {
      // The qualifier is needed: inside the class the name Describe finds this method and hides
      // the free function that takes a paragraph.
      paragraphs.push_back(::Describe(paragraph));
      paragraph = paragraph->next();
    } while (paragraph != m_ring);
    return paragraphs;
  }
  // Bytes read as native text (or UTF-8).
  Texts Read(const std::string &html, bool utf8 = false) {
    // The import writes its result into m_ring, so the ring from an earlier read has to be deleted
    // first or nothing would point to it any more.
    Drop();
    EXPECT_TRUE(KrHTMLTextImportBytes(nullptr, html.data(), uint32_t(html.size()), utf8, m_ring));
    return Describe();
  }
  // A value read as the property setters read it.
  Texts ReadValue(__KrValue *value) {
    Drop();
    EXPECT_TRUE(KrHTMLTextImport(nullptr, value, m_ring));
    KrValueRelease(value);
    return Describe();
  }
  // Counts from 0 and follows the ring, so an index past the last paragraph comes round to the
  // start again. It needs a ring to be present.
  KrParagraph *At(int index) {
    KrParagraph *paragraph = m_ring;
    while (index-- > 0) paragraph = paragraph->next();
    return paragraph;
  }

  KrParagraph *m_ring = nullptr;
};

struct Case {
  const char *html;
  Texts paragraphs;
};

TEST_F(HtmlImportTest, DialectReadsIntoParagraphsAndBlocks) {
  // Each row gives the markup and one string per paragraph. In the last row, "<b>a<i>b</b>c</i>",
  // closing b also ends the i opened inside it, so c comes out plain and the late closing i does
  // nothing. In a list item the first paragraph takes the list's style and later ones style 9 at
  // the same depth, as in "[1.1]first" and "[9.1]second".
  const Case kCases[] = {
      {"", {""}},
      {"plain text", {"plain text"}},
      {"one\ntwo\r\nthree\n\n", {"one two three"}},
      {"<p>a</p>\n<p>b</p>", {"a", "b"}},
      {"<p></p><p>x</p>", {"", "x"}},
      {"<p>a <b>bold</b> <i>it</i></p>", {"a |bold{b}| |it{i}"}},
      {"<p><b><i>bi</i></b><u>u</u><strike>s</strike></p>", {"bi{b i}|u{u}|s{s}"}},
      {"<p><strong>s</strong><em>e</em></p>", {"s{b}|e{i}"}},
      {"<p><box>x</box><threedbox>y</threedbox><condensed>c</condensed><expanded>e</expanded></p>",
       {"x{box}|y{3d}|c{x3}|e{x7}"}},
      {"<p><font face=\"Courier\" size=\"18\" color=\"#FF0000\" bgcolor=\"#00FF00\">f</font></p>",
       {"f{sz18 f:Courier c#FF0000 bg#00FF00}"}},
      {"<p><font size=\"+1\">a</font><font size=\"-2\">b</font><font size=0>c</font><font size=+6>d</font></p>",
       {"a{sz17}|b{sz10}|c|d{sz10}"}},
      // Relative sizes beyond the table: far below gives no size, far above
      // stops at the largest.
      {"<p><font size=\"-4\">a</font><font size=\"-5\">b</font><font size=\"+2147483647\">c</font></p>",
       {"a{sz14}|b|c{sz65535}"}},
      {"<p><font color=\"nonsense\">x</font></p>", {"x"}},
      {"<p><a href=\"http://x.org/\">go</a> <a name=\"here\">n</a> <a>l</a></p>",
       {"go{link l:http://x.org/}| |n{l:here}| |l{link}"}},
      {"<p><sup shift=\"-3\">up</sup><sub>dn</sub><sup>s</sup></p>", {"up{sh-3}|dn{sh4}|s{sh-4}"}},
      {"<p><span metadata=\"note\">m</span></p>", {"m{m:note}"}},
      {"<p><img src=\"pic.png\" char=\"#\">x</p>", {"#{img:pic.png}|x"}},
      {"<p><img src=\"pic.png\"><img src=\"pic.png\"></p>", {" {img:pic.png}| {img:pic.png}"}},
      {"<ul type=\"disc\">\n<li>one</li>\n<li>two</li>\n</ul>", {"[1.1]one", "[1.1]two"}},
      {"<ol type=\"1\" start=\"5\"><li>a</li><li>b</li></ol>", {"[4.1#5]a", "[4.1]b"}},
      {"<ol><li value=\"7\">a</li><li>b</li></ol>", {"[4.1#7]a", "[4.1]b"}},
      {"<ol type=\"A\"><li>a</li></ol><ol type=\"a\"><li>b</li></ol><ol type=\"I\"><li>c</li></ol>"
       "<ol type=\"i\"><li>d</li></ol><ul type=\"SQUARE\"><li>e</li></ul><ul type=\"circle\"><li>f</li></ul>",
       {"[6.1]a", "[5.1]b", "[8.1]c", "[7.1]d", "[3.1]e", "[2.1]f"}},
      {"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", {"[1.1]a", "[1.2]b", "[1.1]c"}},
      {"<ul><li><p>first</p><p>second</p></li></ul>", {"[1.1]first", "[9.1]second"}},
      {"<ul>lost<li>kept</li>lost too</ul>", {"[1.1]kept"}},
      {"<ul><li>a<br>b</li></ul>", {"[1.1]a", "[9.1]b"}},
      {"<p align=\"center\">c</p><p align=\"RIGHT\">r</p><p align=\"justify\">j</p><p align=\"up\">u</p>",
       {"<a1>c", "<a2>r", "<a3>j", "u"}},
      {"<p align=\"center\">a<br>b</p>", {"<a1>a", "<a1>b"}},
      {"<pre>line one\n  indented\n\nlast</pre>", {"line one", "  indented", "", "last"}},
      {"<pre>\n<b>bold\nplain</b></pre>", {"bold{b}", "plain"}},
      {"<h1>Title</h1><p>body</p>", {"Title{b sz34}", "body"}},
      {"<h5>five</h5><blockquote>q</blockquote>", {"five{b i sz12}", "q"}},
      {"a<b>b</b>\nc", {"a|b{b}| c"}},
      {"<b>bold\n</b>x", {"bold{b}|x"}},
      {"&lt;&gt;&amp;&quot;&apos;&nbsp;&eacute;", {"<>&\"'\xC2\xA0\xC3\xA9"}},
      {"&#128;&#x41;&#65;&euro;&alpha;&#x1F600;", {"\xE2\x82\xAC" "AA\xE2\x82\xAC|\xCE\xB1\xF0\x9F\x98\x80"}},
      {"&AMP; &amp &;x &#; &#xZZ; &#65x; &unknownentityname;", {"&AMP; &amp &;x &#; &#xZZ; &#65x; &unknownentityname;"}},
      {"a & b < c", {"a & b < c"}},
      {"<custom>kept</custom> <table><tr><td>cell</td></tr></table>", {"kept cell"}},
      {"<html><head><title>T</title></head><body><p>x</p></body></html>", {"T", "x"}},
      {"<p>cut <b", {"cut "}},
      {"<p>cut <b>bold <a href=\"unterminated", {"cut |bold {b}"}},
      {"<p>x</b></i></a></font></p></ul></ol></li></pre>y", {"x", "y"}},
      {"<br/>a<br />b", {"", "a", "b"}},
      {"<P><B>upper</B></P>", {"upper{b}"}},
      {"<p><b>a<i>b</b>c</i></p>", {"a{b}|b{b i}|c"}},
  };
  for (const Case &c : kCases) EXPECT_EQ(Read(c.html), c.paragraphs) << c.html;
}

TEST_F(HtmlImportTest, ParagraphAttributes) {
  Read("<p align=\"right\" firstindent=\"-12\" leftindent=\"20\" rightindent=\"bad\" spaceabove=\"4\" "
       "spacebelow=\"6\" tabstops=\"10,30,5\" tabalign=\"left,right\" bgcolor=\"#102030\" borderwidth=\"2\" "
       "bordercolor=\"#0000FF\" padding=\"3\" hgrid novgrid nowrap hidden metadata=\"p&amp;q\">x</p>");
  KrParagraphStyle s;
  At(0)->exportStyle(s);
  // The alignment sits in the low two bits of packed, so the other bits are masked off before
  // comparing.
  EXPECT_EQ(s.packed & 3, uint32_t(kKrTextAlignRight));
  EXPECT_EQ(s.first_indent, -12);
  EXPECT_EQ(s.left_indent, 20);
  // A value that is no number still counts as given: rightindent="bad" sets the flag and leaves
  // the indent at 0.
  EXPECT_TRUE(s.flags & kKrParagraphStyleRightIndent);
  EXPECT_EQ(s.right_indent, 0);
  EXPECT_EQ(s.space_above, 4);
  EXPECT_EQ(s.space_below, 6);
  ASSERT_EQ(s.tab_stop_count, 3);
  // A stop smaller than the one before it is taken as a distance from that one. After 10 and 30,
  // the 5 becomes 30 + 5 = 35.
  EXPECT_EQ((std::vector<uint16_t>(s.tab_stops, s.tab_stops + 3)), (std::vector<uint16_t>{10, 30, 35}));
  ASSERT_EQ(s.tab_align_count, 2);
  EXPECT_EQ(s.tab_alignments[1], uint32_t(kKrTabAlignRight));
  EXPECT_EQ(s.back_color & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(s.border_width, 2);
  EXPECT_EQ(s.border_color & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(s.padding, 3);
  // The flag says that the attribute was given and the switch says which way. Both hgrid and
  // novgrid set their flags, but only hgrid turns its switch on, so the switch test below expects
  // no vertical grid.
  EXPECT_TRUE(s.flags2 & kKrParagraphStyleHGrid);
  EXPECT_TRUE(s.flags2 & kKrParagraphStyleVGrid);
  EXPECT_EQ(s.switches & (kKrParagraphSwitchHGrid | kKrParagraphSwitchVGrid | kKrParagraphSwitchDontWrap |
                          kKrParagraphSwitchHidden),
            kKrParagraphSwitchHGrid | kKrParagraphSwitchDontWrap | kKrParagraphSwitchHidden);
  ASSERT_NE(At(0)->getMetadata(), nullptr);
  // Character references are decoded in attribute values as well, so p&amp;q is stored as p&q.
  EXPECT_EQ(KrTestText(At(0)->getMetadata()), "p&q");

  // A line break copies every attribute, and in a list goes on as skip.
  Read("<ol start=\"3\"><li><p tabstops=\"5,9\" metadata=\"kept\" align=\"center\">a<br>b</p></li></ol>");
  // The list number stays with the first paragraph, while the alignment, the tab stops and the
  // metadata reach the second one too.
  ASSERT_EQ(Describe(), (Texts{"[4.1#3]<a1>a", "[9.1]<a1>b"}));
  KrParagraphStyle copied;
  At(1)->exportStyle(copied);
  EXPECT_EQ(copied.tab_stop_count, 2);
  EXPECT_EQ(KrTestText(At(1)->getMetadata()), "kept");

  Read("<p listindent=\"8\" tabstops=\"1,x\" tabalign=\"middle\">y</p>");
  KrParagraphStyle t;
  At(0)->exportStyle(t);
  int16_t indent = 0;
  EXPECT_TRUE(At(0)->getListIndent(indent));
  EXPECT_EQ(indent, 8);
  // One bad entry spoils the whole list: "1,x" sets no tab stops at all, not even the 1. The
  // unknown alignment "middle" is dropped in the same way.
  EXPECT_FALSE(t.flags & kKrParagraphStyleTabStops);
  EXPECT_FALSE(t.flags2 & kKrParagraphStyleTabAlign);
}

TEST_F(HtmlImportTest, EncodingsOfTheInput) {
  // Native bytes are Windows-1252; UTF-8 is read only when asked for.
  EXPECT_EQ(Read("caf\xE9 \x80"), (Texts{"caf\xC3\xA9 \xE2\x82\xAC"}));
  // The same two bytes that spell one character in UTF-8 are two native ones, C3 and A9, so the
  // result shows two characters.
  EXPECT_EQ(Read("caf\xC3\xA9"), (Texts{"caf\xC3\x83\xC2\xA9"}));
  // The bar marks a new block although no style changes: the text is split where it passes from
  // characters that Windows-1252 has to ones it lacks.
  EXPECT_EQ(Read("caf\xC3\xA9 \xE4\xB8\xAD", true), (Texts{"caf\xC3\xA9 |\xE4\xB8\xAD"}));
  // Each byte that cannot be decoded turns into one U+FFFD and reading goes on behind it, so the
  // words around the bad bytes survive.
  EXPECT_EQ(Read("bad \xC3 \xFF end", true), (Texts{"bad |\xEF\xBF\xBD| |\xEF\xBF\xBD| end"}));
  EXPECT_EQ(Read("<meta charset=\"UTF-8\">caf\xC3\xA9"), (Texts{"caf\xC3\xA9"}));
  EXPECT_EQ(Read("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xC3\xA9"),
            (Texts{"\xC3\xA9"}));
  // A charset other than UTF-8 leaves the bytes native, so this gives the same two characters as
  // input without a meta element.
  EXPECT_EQ(Read("<meta charset=\"iso-8859-1\">\xC3\xA9"), (Texts{"\xC3\x83\xC2\xA9"}));
  // A meta element naming no character set leaves the encoding alone.
  EXPECT_EQ(Read("<meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">\xC3\xA9"),
            (Texts{"\xC3\xA9"}));
  // Converted input is UTF-8 whatever its meta elements say.
  EXPECT_EQ(Read("<meta charset=\"iso-8859-1\">\xC3\xA9", true), (Texts{"\xC3\xA9"}));
  // Attribute values take the input's encoding too.
  Read("<p><a href=\"caf\xC3\xA9&eacute;\">x</a></p>", true);
  // The raw bytes and the &eacute; reference in the link have to end up as the same character.
  EXPECT_EQ(Name(At(0)->getBlocks()->getLinkText()), "caf\xC3\xA9\xC3\xA9");
}

TEST_F(HtmlImportTest, ValuesOfEachKind) {
  // A non-native string is converted to UTF-8 and read as such.
  EXPECT_EQ(ReadValue(KrTestUtf8String("<b>\xE4\xB8\xAD</b>&amp;")), (Texts{"\xE4\xB8\xAD{b}|&"}));
  EXPECT_EQ(ReadValue(KrTestString("<i>native</i>")), (Texts{"native{i}"}));
  __KrName *name = nullptr;
  // The length is given by hand: 3 for the opening tag, 1 for the letter and 4 for the closing tag
  // make 8.
  ASSERT_TRUE(KrNameCreateWithNativeChars("<u>n</u>", 8, name));
  EXPECT_EQ(ReadValue(name), (Texts{"n{u}"}));
  const std::string bytes = "<meta charset=utf-8><p>\xC3\xA9</p>";
  __KrData *data = nullptr;
  // Data carries bytes without an encoding, so the charset in the meta element, here unquoted,
  // decides how they are read.
  ASSERT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data));
  EXPECT_EQ(ReadValue(data), (Texts{"\xC3\xA9"}));
  // A boolean holds no markup and reads as one empty paragraph. It is retained first because
  // ReadValue releases what it is given and this constant is shared.
  EXPECT_EQ(ReadValue(KrValueRetain(kKrTrue)), (Texts{""}));
}

TEST_F(HtmlImportTest, HostileNestingAndSizesStayBounded) {
  std::string deep;
  // Opens 15,000 elements and closes none. The size stays at 17, the same as for a single "+1",
  // because relative sizes do not add up as they nest.
  for (int i = 0; i < 5000; ++i) deep += "<b><i><font size=\"+1\">";
  deep += "text";
  EXPECT_EQ(Read(deep), (Texts{"text{b i sz17}"}));
  std::string lists;
  // 40 nested lists come out at depth 16, where the depth stops growing.
  for (int i = 0; i < 40; ++i) lists += "<ul><li>";
  lists += "deep";
  EXPECT_EQ(Read(lists), (Texts{"[1.16]deep"}));
  std::string entities(100000, '&');
  EXPECT_EQ(Read(entities).at(0).size(), 100000u);
  // The quote never closes, so everything after it belongs to the unfinished tag and only one
  // empty paragraph is left.
  std::string unterminated = "<p a=\"" + std::string(100000, 'x');
  EXPECT_EQ(Read(unterminated), (Texts{""}));
  // Builds 2,999 tab stops and 3,000 breaks. Every break copies the attributes to a new paragraph,
  // so this case has the reader repeat a large list many times; the text before the breaks plus
  // one paragraph for each gives 3,001.
  std::string brs = "<p tabstops=\"1";
  for (int i = 2; i < 3000; ++i) brs += "," + std::to_string(i);
  brs += "\">a";
  for (int i = 0; i < 3000; ++i) brs += "<br>";
  Texts read = Read(brs);
  EXPECT_EQ(read.size(), 3001u);
  EXPECT_EQ(read.front(), "a");
}

// Documents that python's standard library writes: html.escape'd text in
// paragraphs and list items, once as UTF-8 and once as ASCII with character
// references, read back without losing a character.
TEST_F(HtmlImportTest, DocumentsWrittenByPythonKeepTheirText) {
  // The script takes the encoding as its argument and writes characters the encoding lacks as
  // numeric references. With ascii, the accented, Chinese and emoji characters therefore arrive as
  // references, and the expected text is the same for both runs.
  const char *kScript =
      "import html, sys\n"
      "texts = ['Fish & chips <b>not bold</b>', 'quotes \\\" and \\' here', 'caf\\u00e9 \\u20ac5 \\u4e2d\\u6587',\n"
      "         'emoji \\U0001F600 end', 'tab\\tand  two blanks', 'x < y > z', '&amp; stays &amp;']\n"
      "body = ''.join('<p>%s</p>\\n' % html.escape(t) for t in texts[:4])\n"
      "body += '<ul>\\n' + ''.join('<li>%s</li>\\n' % html.escape(t) for t in texts[4:]) + '</ul>\\n'\n"
      "doc = '<!DOCTYPE html>\\n<html>\\n<head>\\n<meta charset=\"utf-8\">\\n<title>Doc</title>\\n</head>\\n"
      "<body>\\n' + body + '</body>\\n</html>\\n'\n"
      "enc = sys.argv[1]\n"
      "sys.stdout.buffer.write(doc.encode(enc, 'xmlcharrefreplace'))\n";
  // The title is text like any other; the line break after its head counts
  // as a blank, being followed by an opening tag.
  const Texts expected = {"Doc ",
                          "Fish & chips <b>not bold</b>",
                          "quotes \" and ' here",
                          "caf\xC3\xA9 \xE2\x82\xAC" "5 \xE4\xB8\xAD\xE6\x96\x87",
                          "emoji \xF0\x9F\x98\x80 end",
                          "tab\tand  two blanks",
                          "x < y > z",
                          "&amp; stays &amp;"};
  for (const char *encoding : {"utf-8", "ascii"}) {
    FILE *script = std::fopen("field-import-html-doc.py", "w");
    ASSERT_NE(script, nullptr);
    std::fputs(kScript, script);
    // Closing the file flushes it, which has to happen before python3 opens it.
    std::fclose(script);
    const std::string command = std::string("python3 field-import-html-doc.py ") + encoding;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string document;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) document.append(buffer, count);
    // pclose waits for the script and returns its status, so a missing python3 or an error in the
    // script fails here rather than as a puzzling text mismatch.
    ASSERT_EQ(pclose(pipe), 0) << encoding;
    std::remove("field-import-html-doc.py");

    Read(document);
    // Compares the whole text of each paragraph rather than its description, since list settings
    // and block boundaries are not the point here.
    Texts texts;
    for (KrParagraph *paragraph = m_ring;;) {
      texts.push_back(KrTestUtf8(paragraph->getText(), {0, uint32_t(paragraph->getLength())}));
      paragraph = paragraph->next();
      if (paragraph == m_ring) break;
    }
    EXPECT_EQ(texts, expected) << encoding << "\n" << document;
    // Paragraph 0 is the title and 1 to 4 are the first four texts, so the three list items are 5
    // to 7.
    EXPECT_TRUE(At(5)->isList() && At(6)->isList() && At(7)->isList());
  }
}

}  // namespace
