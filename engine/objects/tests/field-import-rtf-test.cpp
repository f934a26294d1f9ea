// The RTF reader: snippets of character and paragraph formatting, tables,
// escapes, code pages (decoded by iconv and checked against ICU), lists, fields
// and skipped groups read into paragraph and run records; a word processor's
// kind of file; damaged input; and the field's sink building paragraphs.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/block.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/paragraph-attributes.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/iconv-system.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"

namespace {

// Runs RTF through the reader and turns each record it delivers into a line of text that is
// compared with the expected lines. KrRTFTextImport calls Record for every paragraph or run, and
// Record appends the output of DescribeParagraph or DescribeRun to the string that ReadRtf returns
// together with the reader's verdict. Code page results are checked against ICU instead of fixed
// text. The last tests go one level higher, through KrFieldParagraphsFromRtf, and inspect the real
// paragraphs and blocks, whose ring each test has to delete.
std::string Utf8(const char16_t *units, uint32_t count) {
  std::string out;
  for (uint32_t i = 0; i < count; i++) {
    uint32_t c = units[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The index moves on inside the expression so that the second half is not encoded
    // again, and the bound keeps a high half at the very end from reading past the text.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // The shift binds tighter than the bitwise or, so the top bits are moved down before the
      // lead byte's marker is added. U+20AC becomes E2 82 AC.
      out += char(0xE0 | c >> 12);
      out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18);
      out += char(0x80 | (c >> 12 & 0x3F));
      out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Prints at least six digits and does not mask. In the records red is the low byte, so pure red
// reads "0000ff" and pure blue "ff0000". Callers test for -1, which means no colour, before they
// get here.
std::string Hex(int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%06x", unsigned(value));
  return text;
}

// One line per record: "P" and the paragraph values given, or the run's text
// in brackets and its values.
std::string DescribeParagraph(const KrRtfParagraphRecord &p) {
  std::string line = "P";
  // The words match the RTF control words for the alignments. Left, at 0, has an empty entry and
  // so adds nothing.
  const char *const kAlign[] = {"", " qc", " qr", " q3"};
  line += kAlign[p.alignment & 3];
  if (p.list_style != 0) line += " list=" + std::to_string(p.list_style) + "/" + std::to_string(p.list_depth);
  const std::pair<const char *, int32_t> lengths[] = {
      {"fi", p.first_indent},  {"li", p.left_indent},  {"ri", p.right_indent}, {"sb", p.space_above},
      {"sa", p.space_below},   {"bw", p.border_width}, {"pad", p.padding},
  };
  // A length of 0 is not printed, so an expected line cannot tell an explicit 0 from a length that
  // was never given.
  for (const auto &[name, value] : lengths)
    if (value != 0) line += std::string(" ") + name + "=" + std::to_string(value);
  // Colours use -1 for "not given", because 0 is black and has to be printed.
  if (p.back_color != -1) line += " bg=" + Hex(p.back_color);
  if (p.border_color != -1) line += " bc=" + Hex(p.border_color);
  if (p.metadata != nullptr) line += std::string(" meta=") + p.metadata;
  return line;
}

std::string DescribeRun(const KrRtfRunRecord &r) {
  // The count is in UTF-16 units, not bytes, and the text is not read as terminated by a zero.
  std::string line = "[" + Utf8(static_cast<const char16_t *>(r.chars), r.count) + "]";
  // The low four bits of the style hold the weight, where 7 is bold.
  if ((r.style & 0xF) == 7) line += " b";
  if (r.style & 0x100) line += " i";
  if (r.style & 0x1000) line += " u";
  if (r.style & 0x2000) line += " s";
  if (r.style & 0x4000) line += " link";
  // Takes away the bits that the marks above stand for, leaving 0x50 for an ordinary style: bold
  // is 0x57 and masks to 0x50, so it adds nothing more. Any other remainder is printed in hex, so
  // that an unexpected bit cannot pass unseen.
  if ((r.style & ~0x7107u) != 0x50) line += " style=" + Hex(r.style);
  if (r.shift != 0) line += " shift=" + std::to_string(r.shift);
  if (r.size != 0) line += " size=" + std::to_string(r.size);
  if (r.font_name != nullptr) line += std::string(" font=") + r.font_name;
  if (r.fore_color != -1) line += " fc=" + Hex(r.fore_color);
  if (r.back_color != -1) line += " bk=" + Hex(r.back_color);
  if (r.link_text != nullptr) line += std::string(" href=") + r.link_text;
  if (r.metadata != nullptr) line += std::string(" meta=") + r.metadata;
  return line;
}

// The reader's callback: a call carries either a paragraph or a run, and the run is used only when
// the paragraph is null. Everything needed is copied into the string at once, so no pointer from a
// record is kept after the call.
bool Record(void *context, const KrRtfParagraphRecord *paragraph, const KrRtfRunRecord *run) {
  auto &lines = *static_cast<std::string *>(context);
  if (!lines.empty()) lines += "\n";
  lines += paragraph != nullptr ? DescribeParagraph(*paragraph) : DescribeRun(*run);
  return true;
}

// The verdict and the records are kept apart because damaged input gives false and still delivers
// what was read before the damage.
struct Read {
  bool ok;
  std::string records;
};
Read ReadRtf(const std::string &rtf) {
  Read read{false, std::string()};
  // The length is passed explicitly, so RTF with a NUL byte inside reaches the reader whole.
  read.ok = KrRTFTextImport(rtf.data(), uint32_t(rtf.size()), Record, &read.records);
  return read;
}

// Gives the reader a system that converts code pages through iconv for the length of each test.
class RtfImportTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTheSystem = &system; }
  void TearDown() override {
    // The global points at a member of this fixture, so it is set back to the empty system before
    // the fixture goes away.
    KrTheSystem = KrSystemNone();
    KrFoundationTest::TearDown();
  }
  KrTestIconvSystem system;
};

struct Case {
  const char *name;
  const char *rtf;
  const char *records;
};

// Lengths are twentieths of a point and come out in points: li720 gives 36 and fi-360 gives -18.
// Font sizes are half points and come out as two thirds of the number: fs24 gives 16 and fs30
// gives 20. In the colour table a component that is not named keeps its value from the entry
// before, so "\blue255" after a red entry gives ff00ff. A colour or font number missing from its
// table sets nothing.
const Case kCases[] = {
    {"plain text", R"({\rtf1\ansi Hello})", "P\n[Hello]"},
    {"bold and italic switch", R"({\rtf1 a\b b\b0 c\i d\i0\ul e\ulnone\strike f})",
     "P\n[a]\n[b] b\n[c]\n[d] i\n[e] u\n[f] s"},
    {"a group scopes its formatting", R"({\rtf1 a{\b b}c})", "P\n[a]\n[b] b\n[c]"},
    {"fonts and sizes", R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}\f1\fs24 x\f7 y})",
     "P\n[x] size=16 font=Times New Roman\n[y] size=16"},
    {"colour table", R"({\rtf1{\colortbl;\red255\green0\blue0;\blue255;}\cf1 r\cf2\cb1 b\cf9 n})",
     "P\n[r] fc=0000ff\n[b] fc=ff00ff bk=0000ff\n[n] bk=0000ff"},
    {"raised and lowered", R"({\rtf1 a\super 2\nosupersub b\sub 3\plain c})",
     "P\n[a]\n[2] shift=-4\n[b]\n[3] shift=4\n[c]"},
    {"plain clears flags and size", R"({\rtf1\b\i\fs30 a\plain b})", "P\n[a] b i size=20\n[b]"},
    {"unicode with fallback", R"({\rtf1 \u8364?x})", "P\n[\u20acx]"},
    {"two fallback tokens", R"({\rtf1\uc2 \u8364\'80\'81 c})", "P\n[\u20ac c]"},
    {"fallback stops at the group end", R"({\rtf1{\uc3\u8364}a})", "P\n[\u20aca]"},
    {"negative unicode unit", R"({\rtf1 \u-3913?})", "P\n[\uf0b7]"},
    {"unlisted control symbols are dropped", R"({\rtf1 a\~b\-c\foo12 d})", "P\n[abcd]"},
    {"escaped characters", R"({\rtf1 \\\{\}})", "P\n[\\{}]"},
    {"special characters", R"({\rtf1 \bullet\lquote\rquote\ldblquote\rdblquote\tab})",
     "P\n[\u2022\u2018\u2019\u201c\u201d\t]"},
    {"binary data", "{\\rtf1 a\\bin3 {}\\b}", "P\n[a{}\\b]"},
    {"binary data cut at the end", "{\\rtf1 a\\bin99 bc", "P\n[abc]"},
    {"skipped destinations",
     R"({\rtf1{\*\generator Foo;}{\stylesheet{\s0 Normal;}}{\info{\title T}}a{\pict\pngblip 89504e}b{\*\unknown x}c{\header h}})",
     "P\n[abc]"},
    {"empty paragraph between two", R"({\rtf1 a\par\par b\par})", "P\n[a]\nP\nP\n[b]"},
    {"a soft line break stays in the paragraph", "{\\rtf1 a\\line b\\\nc}", "P\n[a\vb]\nP\n[c]"},
    {"unicode paragraph separators", R"({\rtf1 a\u8232?b\u8233?c})", "P\n[a]\nP\n[b]\nP\n[c]"},
    {"table cells become tabs", R"({\rtf1 a\cell b\cell\row c})", "P\n[a\tb]\nP\n[c]"},
    {"paragraph formatting", R"({\rtf1\pard\qc\li720\fi-360\ri40\sb240\sa100 a\par\pard\qr b\par\pard c})",
     "P qc fi=-18 li=36 ri=2 sb=12 sa=5\n[a]\nP qr\n[b]\nP\n[c]"},
    {"paragraph colours and border",
     R"({\rtf1{\colortbl;\red1\green2\blue3;\red4\green5\blue6;}\cbpat1\brdrcf2\brdrw40\brdsp60 a})",
     "P bw=2 pad=3 bg=030201 bc=060504\n[a]"},
    {"paragraph settings of a group", R"({\rtf1{\qc a\par}b})", "P qc\n[a]\nP\n[b]"},
    {"old numbering bullet", R"({\rtf1{\*\pn\pnlvlblt{\pntxtb\'b7}}a\par})", "P list=1/1\n[a]"},
    {"old numbering square", R"({\rtf1{\*\pn\pnlvlblt{\pntxtb\u9642 ?}}a})", "P list=3/1\n[a]"},
    {"old numbering roman at level 3", R"({\rtf1{\*\pn\pnlvl3\pnlcrm{\pntxta .}}a})", "P list=7/3\n[a]"},
    {"list table level style",
     R"({\rtf1{\*\listtable{\list\listid7{\listlevel\levelnfc0{\leveltext\'02\'00.;}}{\listlevel\levelnfc4{\leveltext\'02\'01.;}}}}{\*\listoverridetable{\listoverride\listid7\ls1}}\pard\ls1\ilvl1 a\par\pard b\par})",
     "P list=5/2\n[a]\nP\n[b]"},
    {"list table bullet from level text",
     R"({\rtf1{\*\listtable{\list\listid3{\listlevel\levelnfc23{\leveltext\'01\u9642 ?;}}}}{\listoverridetable{\listoverride\listid3\ls2}}\ls2 a})",
     "P list=3/1\n[a]"},
    {"a list table ignores old numbering",
     R"({\rtf1{\*\listtable{\list\listid3{\listlevel\levelnfc0}}}{\*\pn\pnlvlbody}a})", "P\n[a]"},
    {"list label of blanks skips the number", R"({\rtf1{\listtext\tab}a})", "P list=9/1\n[a]"},
    {"list label text is not read as text", R"({\rtf1{\*\pn\pnlvlbody}{\listtext 1.\tab}a})", "P list=4/1\n[a]"},
    {"hyperlink field",
     R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x.org/"}{\fldrslt link}} after})",
     "P\n[link] link href=http://x.org/\n[ after]"},
    {"anchor and metadata fields",
     R"({\rtf1{\field{\*\fldinst { bxanchor "top"}}{\fldrslt a}}{\field{\*\fldinst BXMETADATA "m"}{\fldrslt b}}})",
     "P\n[a] href=top\n[b] meta=m"},
    {"line metadata field", R"({\rtf1{\field{\*\fldinst BXLINEMETADATA "row"}{\fldrslt x}}\par y})",
     "P meta=row\n[x]\nP\n[y]"},
    {"quotes in a field argument end it only before a switch or the end",
     R"({\rtf1{\field{\*\fldinst HYPERLINK "say "hi"" \\o "tip"}{\fldrslt x}}{\field{\*\fldinst BXANCHOR "C:\\d\\" }{\fldrslt y}}{\field{\*\fldinst HYPERLINK "u" then "v" text}{\fldrslt z}}})",
     "P\n[x] link href=say \"hi\"\n[y] href=C:\\d\\\n[z] link href=u"},
    {"a semicolon escaped in a font name", R"({\rtf1{\fonttbl{\f0 Odd\'3BName;}}\f0 a})", "P\n[a] font=Odd;Name"},
    {"other fields read their result", R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 3}}})", "P\n[3]"},
    {"starred font table groups", R"({\rtf1{\fonttbl{\f0\fnil\fcharset0{\*\panose 0}{\*\falt X}Sym;}}\f0 a})",
     "P\n[a] font=Sym"},
    {"text outside the groups is ignored", "x\\b y{\\rtf1 a}z", "P\n[a]"},
    {"empty input", "", ""},
};

TEST_F(RtfImportTest, SnippetsReadIntoRecords) {
  for (const Case &c : kCases) {
    const Read read = ReadRtf(c.rtf);
    // Every snippet here counts as well formed, including the empty input and the binary data that
    // runs out before its stated length.
    EXPECT_TRUE(read.ok) << c.name;
    EXPECT_EQ(read.records, c.records) << c.name;
  }
}

// Bytes of a font's charset, and of the document's code page, come out as
// ICU's converter reads them.
TEST_F(RtfImportTest, CodePagesDecodeAsIcuReadsThem) {
  // The same bytes appear twice: as hex escapes in the RTF for the reader, and raw for ICU. A row
  // is right only if both spell the same sequence.
  struct CodePage {
    const char *rtf;
    const char *icu_name;
    const char *bytes;
  };
  const CodePage kCodePages[] = {
      {R"({\rtf1{\fonttbl{\f0\fcharset204 Arial Cyr;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})", "windows-1251",
       "\xcf\xf0\xe8\xe2\xe5\xf2"},
      {R"({\rtf1\ansi\ansicpg1253 \'e1\'e2\'e3})", "windows-1253", "\xe1\xe2\xe3"},
      {R"({\rtf1{\fonttbl{\f1\fcharset238 X;}}\f1 \'b9\'e6})", "windows-1250", "\xb9\xe6"},
      {R"({\rtf1\mac \'8a\'d2})", "macintosh", "\x8a\xd2"},
      {R"({\rtf1 \'e9\'80})", "windows-1252", "\xe9\x80"},
      {R"({\rtf1{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'93\'fa\'96\'7b})", "shift_jis", "\x93\xfa\x96\x7b"},
  };
  for (const CodePage &c : kCodePages) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(c.icu_name, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << c.icu_name;
    // The longest row has six bytes, so 32 units leave ample room.
    char16_t units[32];
    const int32_t count = ucnv_toUChars(converter, units, 32, c.bytes, int32_t(strlen(c.bytes)), &status);
    // Closed before the status is checked, because the assertion returns from the test and would
    // otherwise leave the converter open.
    ucnv_close(converter);
    ASSERT_TRUE(U_SUCCESS(status));
    const Read read = ReadRtf(c.rtf);
    EXPECT_TRUE(read.ok) << c.rtf;
    // Rows with a font table end in " font=" and a name, which is no part of the decoding and is
    // cut off. Where there is no font, find returns npos and substr keeps the whole string.
    const std::string records = read.records.substr(0, read.records.find(" font="));
    EXPECT_EQ(records, "P\n[" + Utf8(units, uint32_t(count)) + "]")
        << c.rtf;
  }
}

// The byte in the font with charset 2 is dropped instead of being decoded as a letter. Switching
// to f1, which the table does not define, brings ordinary text back, and that run has no font
// name.
TEST_F(RtfImportTest, ASymbolFontGivesNoText) {
  const Read read = ReadRtf(R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}a\f0 \'b7\f1 b})");
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.records, "P\n[a]\n[b]");
}

// What a word processor writes: a header of tables, a stylesheet, the info
// group, a picture, a bulleted list and a link.
TEST_F(RtfImportTest, AWordProcessorDocument) {
  const char *document = R"({\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff0\deff0\stshfdbch0\stshfloch0\deflang1033
{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}
{\f1\fbidi \fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}
{\f3\fbidi \froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red255\green0\blue0;}
{\*\defchp \fs22\loch\af31506}{\stylesheet{\ql \li0\ri0\widctlpar\aspalpha\rin0\lin0\itap0 \fs24\lang1033 \snext0 Normal;}
{\*\cs10 \additive \ssemihidden Default Paragraph Font;}{\s15\ql \li720 \sbasedon0 \snext15 List Paragraph;}}
{\*\listtable{\list\listtemplateid-1\listhybrid{\listlevel\levelnfc23\levelnfcn23\leveljc0\levelfollow0\levelstartat1
{\leveltext\leveltemplateid67698689\'01\u-3913 ?;}{\levelnumbers;}\f3\fbias0 \fi-360\li720}\listid1437}}
{\*\listoverridetable{\listoverride\listid1437\listoverridecount0\ls1}}
{\info{\title Report}{\author Someone}{\creatim\yr2024\mo5\dy1}}\paperw12240\paperh15840
{\*\xmlnstbl {\xmlns1 http://schemas.example/}}\pard\plain \ql \li0\ri0\widctlpar\f0\fs24
{\rtlch \ltrch\b\fs32 Quarterly report}\par
\pard \ql \sa200 The \i first\i0  line with a picture {\*\shppict{\pict\picscalex100\pngblip 89504e470d0a1a0a}}{\nonshppict{\pict\wmetafile8 0100}} and a {\field{\*\fldinst {HYPERLINK "https://example.org/" }}{\fldrslt {\cf2\ul link}}}.\par
{\listtext\pard\plain\f3\fs24 \u-3913 ?\tab}\pard\plain \s15\ql \fi-360\li720\ls1 one\par
{\listtext\pard\plain\f3\fs24 \u-3913 ?\tab}two\par
\pard\plain \f1\fs20\cf3 Caf\'e9 \u8212\'97 end\par
})";
  const Read read = ReadRtf(document);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.records,
            "P\n"
            "[Quarterly report] b size=21 font=Times New Roman\n"
            "P sa=10\n"
            "[The ] size=16 font=Times New Roman\n"
            "[first] i size=16 font=Times New Roman\n"
            "[ line with a picture  and a ] size=16 font=Times New Roman\n"
            "[link] u link size=16 font=Times New Roman fc=ff0000 href=https://example.org/\n"
            "[.] size=16 font=Times New Roman\n"
            "P list=1/1 fi=-18 li=36\n"
            "[one]\n"
            "P list=1/1 fi=-18 li=36\n"
            "[two]\n"
            "P\n"
            "[Caf\u00e9 \u2014 end] size=13 font=Arial fc=0000ff");
}

// Damaged text: the reader says false, keeps what it read and never
// crashes; an unclosed group is no error.
TEST_F(RtfImportTest, DamagedInput) {
  struct Damaged {
    const char *name;
    // A std::string, since one row contains a NUL byte and is built with its length of 12; a plain
    // C string would end at that byte.
    std::string rtf;
    bool ok;
    const char *records;
  };
  const Damaged kDamaged[] = {
      {"extra closing brace", R"({\rtf1 a}}b)", false, "P\n[a]"},
      {"unclosed groups", R"({\rtf1 a{\b b)", true, "P\n[a]\n[b] b"},
      {"backslash at the end", "{\\rtf1 a\\", false, "P\n[a]"},
      {"backslash before a NUL", std::string("{\\rtf1 a\\\0b}", 12), false, "P\n[a]"},
      {"bad hex digit", R"({\rtf1 a\'4g})", false, "P\n[a]"},
      {"hex cut short", "{\\rtf1 a\\'4", false, "P\n[a]"},
      {"control word too long", "{\\rtf1 a\\" + std::string(32, 'x') + "}", false, "P\n[a]"},
      {"31 letters is a word", "{\\rtf1 a\\" + std::string(31, 'x') + " b}", true, "P\n[ab]"},
      {"parameter too long", R"({\rtf1 a\fs12345678901234567890 b})", false, "P\n[a]"},
      {"huge parameter", R"({\rtf1 a\fs1234567890123456789 b\uc999999999 \u65 xyz})", true,
       "P\n[a]\n[bA] size=43690"},
      {"nesting too deep", "{\\rtf1 a" + std::string(5000, '{') + "b", false, "P\n[a]"},
      {"font table never closed", R"({\rtf1{\fonttbl{\f0 Arial)", true, ""},
      {"tables without entries", R"({\rtf1{\listtable\listid4\levelnfc3}{\listoverridetable\ls1}\ls1 a})", true,
       "P\n[a]"},
  };
  for (const Damaged &d : kDamaged) {
    const Read read = ReadRtf(d.rtf);
    // Both results are checked, because a row may fail and keep its text or succeed with no
    // records at all, as the unclosed font table does.
    EXPECT_EQ(read.ok, d.ok) << d.name;
    EXPECT_EQ(read.records, d.records) << d.name;
  }
}

// The field's sink: each paragraph record starts a paragraph with its
// attributes, each run a block with its own.
TEST_F(RtfImportTest, FieldParagraphsFromRtf) {
  // The holder releases the string when the test ends; the ring is separate and needs its own
  // deletion below.
  KrAutoValue<__KrString> rtf(KrTestUtf8String(
      R"({\rtf1{\colortbl;\red255\green128\blue0;}a\b b\b0\par\pard\qc{\*\pn\pnlvlbody}\cf1 c {\field{\*\fldinst HYPERLINK "u"}{\fldrslt d}}\par})"));
  KrParagraph *ring = KrFieldParagraphsFromRtf(nullptr, rtf.get());
  ASSERT_NE(ring, nullptr);
  // The text ends with \par, yet there are only two paragraphs: a final paragraph break does not
  // open an empty third one.
  EXPECT_EQ(KrTestRingTexts(ring), (std::vector<std::string>{"ab", "c d"}));

  KrBlock *a = ring->getBlocks();
  KrBlock *b = a->next();
  uint16_t style = 0;
  // In a ring of one, next returns the same block, so this shows that the bold switch began a
  // second block.
  ASSERT_NE(a, b);
  EXPECT_TRUE(b->getFontStyle(style));
  // 0x57 is weight 7, bold, in the low four bits, above which is the 5 that ordinary runs have as
  // well.
  EXPECT_EQ(style, 0x57);
  // Coming back to the first block proves that there are exactly two.
  EXPECT_EQ(b->next(), a);
  KrParagraphStyle first;
  ring->exportStyle(first);
  // A paragraph without formatting in the RTF must set no attribute at all, not even one holding a
  // default value.
  EXPECT_EQ(first.flags, 0);

  KrParagraph *second = ring->next();
  KrParagraphStyle attributes;
  second->exportStyle(attributes);
  // Compared for equality, so an attribute set by mistake fails the test just as a missing one
  // does.
  EXPECT_EQ(attributes.flags, kKrParagraphStyleTextAlign | kKrParagraphStyleList);
  // The alignment takes the low two bits, 1 being centred, and the list style starts at bit 2. The
  // shift is done before the bitwise or.
  EXPECT_EQ(attributes.packed, 1u | kKrListStyleDecimal << 2);
  KrBlock *c = second->getBlocks();
  KrColor colour{};
  ASSERT_TRUE(c->getForeColor(colour));
  // An 8-bit component is widened to 16 bits by repeating its byte: 255 gives 0xFFFF and 128,
  // which is 0x80, gives 0x8080.
  EXPECT_EQ(colour.red, 0xFFFF);
  EXPECT_EQ(colour.green, 0x8080);
  EXPECT_EQ(colour.blue, 0);
  KrBlock *d = c->next();
  ASSERT_NE(d, c);
  // The link belongs to the field's result alone, so the text before it in the same paragraph must
  // have none.
  EXPECT_NE(d->getLinkText(), nullptr);
  EXPECT_EQ(c->getLinkText(), nullptr);
  KrTestDeleteRing(ring);
}

TEST_F(RtfImportTest, RtfWithoutParagraphsLeavesOneEmptyParagraph) {
  for (const char *text : {"", "{\\rtf1}", "not rtf at all", "{\\rtf1 a}}}"}) {
    KrAutoValue<__KrString> rtf(KrTestUtf8String(text));
    KrParagraph *ring = KrFieldParagraphsFromRtf(nullptr, rtf.get());
    // Even text that is not RTF gives a ring, so a caller has at least one paragraph to work with.
    ASSERT_NE(ring, nullptr);
    // Picks out the one input that has text to keep. "not rtf at all" also contains an a but does
    // not open with a brace, and "{\rtf1}" has no a. The extra closing braces are damage, and the
    // "a" read before them still arrives.
    const bool damaged = strchr(text, 'a') != nullptr && text[0] == '{';
    EXPECT_EQ(KrTestRingTexts(ring), std::vector<std::string>{damaged ? "a" : ""}) << text;
    // Deleted inside the loop, because each pass builds a ring of its own.
    KrTestDeleteRing(ring);
  }
}

}  // namespace
