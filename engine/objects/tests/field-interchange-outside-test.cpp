// Files written by a word processor (LibreOffice Writer; see
// make-interchange-files.sh) read into a field: their text, and the main
// attributes as the field's styledText shows them.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/objects/field-import-html.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/tests/field-code-page-fixture.h"
#include "foundation/array.h"
#include "foundation/number.h"

namespace {

std::string Bytes(const std::string &name) {
  std::ifstream file(std::string(KR_TEST_DIR) + "/data/interchange/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

__KrValue *Fetch(__KrArray *array, const char *key) {
  __KrValue *value = nullptr;
  KrAutoValue<__KrName> name(KrTestName(key));
  return KrArrayFetchValue(array, false, name.get(), value) ? value : nullptr;
}

__KrArray *FetchArray(__KrArray *array, const char *key) {
  __KrValue *value = Fetch(array, key);
  return value != nullptr && KrValueGetTypeCode(value) == kKrValueTypeCodeArray ? static_cast<__KrArray *>(value)
                                                                               : nullptr;
}

std::string Text(__KrValue *value) {
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNumber:
      return std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
    case kKrValueTypeCodeString:
      return KrTestUtf8Of(static_cast<__KrString *>(value));
    case kKrValueTypeCodeName:
      return KrTestUtf8Of(KrNameGetString(static_cast<__KrName *>(value)));
    default:
      return "?";
  }
}

// The values of the keys named, present in the style array, as
// "key=value" joined by blanks.
std::string Styles(__KrArray *style, const std::vector<const char *> &keys,
                   const std::map<std::string, std::string> &base) {
  std::string out;
  if (style == nullptr) return out;
  for (const char *key : keys) {
    __KrValue *value = Fetch(style, key);
    if (value == nullptr) continue;
    const std::string text = Text(value);
    const auto common = base.find(key);
    if (common != base.end() && common->second == text) continue;
    out += std::string(out.empty() ? "" : " ") + key + "=" + text;
  }
  return out;
}

const std::vector<const char *> kParagraphKeys = {"textAlign",   "listStyle",  "listDepth",  "listIndent",
                                                  "firstIndent", "leftIndent", "rightIndent"};
const std::vector<const char *> kRunKeys = {"textStyle", "textFont", "textSize", "textColor",
                                            "backgroundColor", "textShift", "linkText"};

// One paragraph: its style in angle brackets when it has one, then each run
// as its text, with its style in braces when it differs from the base.
std::vector<std::string> Describe(__KrArray *text, const std::map<std::string, std::string> &base) {
  std::vector<std::string> paragraphs;
  for (int32_t index = 1;; ++index) {
    __KrValue *element = nullptr;
    if (!KrArrayFetchValueAtIndex(text, index, element) || element == nullptr) break;
    __KrArray *paragraph = static_cast<__KrArray *>(element);
    std::string line;
    const std::string style = Styles(FetchArray(paragraph, "style"), kParagraphKeys, base);
    if (!style.empty()) line = "<" + style + ">";
    __KrArray *runs = FetchArray(paragraph, "runs");
    for (int32_t run = 1; runs != nullptr; ++run) {
      __KrValue *item = nullptr;
      if (!KrArrayFetchValueAtIndex(runs, run, item) || item == nullptr) break;
      __KrArray *run_array = static_cast<__KrArray *>(item);
      line += Text(Fetch(run_array, "text"));
      const std::string marks = Styles(FetchArray(run_array, "style"), kRunKeys, base);
      if (!marks.empty()) line += "{" + marks + "}";
      line += "|";
    }
    paragraphs.push_back(line);
  }
  return paragraphs;
}

struct Document {
  const char *file;
  // The run style every run of the file has, left out of the description.
  std::map<std::string, std::string> base;
  std::vector<std::string> expected;
};

// The font of the documents' default paragraph style, 12 points (16
// pixels) in DejaVu Serif.
const std::map<std::string, std::string> kWriterBase = {
    {"textFont", "DejaVu Serif"}, {"textSize", "16"}, {"textStyle", "plain"}};

const Document kRtfDocuments[] = {
    {"formatting.rtf",
     kWriterBase,
     {"Plain, |bold{textStyle=bold}|, |italic{textStyle=italic}| and |underlined{textStyle=underline}|.|",
      "<textAlign=center>A |red{textColor=255,0,0}| word in a centred paragraph.|",
      "<textAlign=right>Big{textSize=24}| text on the right, |mono{textFont=DejaVu Sans Mono}|.|",
      "<textAlign=justify>Caf\xC3\xA9, \xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80.|"}},
    {"lists.rtf",
     kWriterBase,
     // A hanging indent that fits depth times into the left indent reads as a
     // list indent, which lays the text out the same.
     {"Before the lists.|",
      "<listStyle=disc listDepth=1 listIndent=14 leftIndent=21>First bullet |",
      "<listStyle=disc listDepth=1 listIndent=14 leftIndent=21>Second bullet |",
      "<listStyle=disc listDepth=2 listIndent=14 leftIndent=42>Nested bullet|",
      "<listStyle=decimal listDepth=1 listIndent=14 leftIndent=21>One |",
      "<listStyle=decimal listDepth=1 listIndent=14 leftIndent=21>Two |", "After the lists.|"}},
    {"inline.rtf",
     kWriterBase,
     {"A |link{textStyle=underline,link textColor=0,0,128 linkText=https://example.test/page?a=1}|, "
      "|highlighted{backgroundColor=255,255,0}|, |struck{textStyle=strikeout}|, x|2{textShift=-4}| and H|"
      "2{textShift=4}|O.|",
      "<firstIndent=18 leftIndent=72 rightIndent=36>An indented paragraph.|",
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D|", "First line\vsecond line|"}},
};

class FieldInterchangeOutsideTest : public KrFieldCodePageTest {
 protected:
  std::vector<std::string> shown(KrParagraph *ring, const std::map<std::string, std::string> &base) {
    EXPECT_NE(ring, nullptr);
    if (ring == nullptr) return {};
    EXPECT_TRUE(field->setParagraphs(ring, 0, false));
    KrAutoValue<__KrArray> array;
    EXPECT_TRUE(field->exportStyledTextOfPart(0, 0, INT32_MAX, false, false, array.out()));
    return array.get() == nullptr ? std::vector<std::string>() : Describe(array.get(), base);
  }
};

TEST_F(FieldInterchangeOutsideTest, WordProcessorRtfReadsWithItsAttributes) {
  for (const Document &document : kRtfDocuments) {
    const std::string bytes = Bytes(document.file);
    KrAutoValue<__KrString> rtf;
    ASSERT_TRUE(KrStringCreateWithNativeChars(bytes.data(), uint32_t(bytes.size()), rtf.out()));
    EXPECT_EQ(shown(KrFieldParagraphsFromRtf(field, rtf.get()), document.base), document.expected)
        << document.file;
  }
}

// The style sheet in the head is no text. The blanks between the head's
// elements are, as the title would be; sizes in HTML's own scale of 1-7
// read as the engine's dialect reads them, as the size itself; style
// attributes are not read.
TEST_F(FieldInterchangeOutsideTest, WordProcessorHtmlReadsWithItsAttributes) {
  const std::string bytes = Bytes("formatting-writer.html");
  KrParagraph *ring = nullptr;
  ASSERT_TRUE(KrHTMLTextImportBytes(field, bytes.data(), uint32_t(bytes.size()), false, ring));
  EXPECT_EQ(shown(ring, {}),
            (std::vector<std::string>{
                "\t\t \t\t\t\t |",
                "Plain, |bold{textStyle=bold}|, |italic{textStyle=italic}| and |underlined{textStyle=underline}|.|",
                "<textAlign=center>A |red{textColor=255,0,0}| word in a centred paragraph.|",
                "<textAlign=right>Big{textSize=5}| text on the right, |mono{textFont=DejaVu Sans Mono}|.|",
                "<textAlign=justify>Caf\xC3\xA9, |\xE4\xB8\xAD\xE6\x96\x87{textFont=DejaVu Sans textSize=2}|and "
                "\xF0\x9F\x98\x80.|"}));
}

// What style and script elements hold is code, skipped to their closing
// tag whatever it holds, in any case of letters.
TEST_F(FieldInterchangeOutsideTest, StyleSheetsAndScriptsAreNoText) {
  const std::string html =
      "<p>a<script>if (x<y) document.write('</p>')</script>b</p><STYLE>p { color: red }</Style>c<style>unclosed";
  KrParagraph *ring = nullptr;
  ASSERT_TRUE(KrHTMLTextImportBytes(field, html.data(), uint32_t(html.size()), false, ring));
  EXPECT_EQ(shown(ring, {}), (std::vector<std::string>{"ab|", "c|"}));
}

}  // namespace
