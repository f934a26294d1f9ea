// The styledText writer over a table of styled texts, each array compared
// key by key with its literal form; arrays with every key read into a
// field and written back unchanged; and hostile arrays read and written
// back to what the reader makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/styled-text.h"
#include "engine/objects/tests/field-export-fixture.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/number.h"

namespace {

// An array written out: a sequence as "[a,b]", any other array as
// "{key=value;...}" with the keys in caseless order, text in single quotes.
std::string Render(__KrValue *value) {
  // Scalars return straight from the switch. Arrays break out of it to the code below, which calls
  // Render again for each element, so recursion goes as deep as the nesting.
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeBoolean:
      // The boolean is told by identity with kKrTrue, and a boolean that is not that object prints
      // as false.
      return value == kKrTrue ? "true" : "false";
    case kKrValueTypeCodeNumber:
      return std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
    case kKrValueTypeCodeString:
      return "'" + KrTestUtf8Of(static_cast<__KrString *>(value)) + "'";
    case kKrValueTypeCodeName:
      return "'" + KrTestUtf8Of(KrNameGetString(static_cast<__KrName *>(value))) + "'";
    case kKrValueTypeCodeArray:
      break;
    default:
      return "?";
  }
  __KrArray *array = static_cast<__KrArray *>(value);
  std::vector<std::pair<std::string, std::string>> entries;
  // The iterator has to start at 0 and is carried from call to call by KrArrayIterate, which gives
  // the entries in its own order. The sort further down is what makes the result comparable with a
  // literal.
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *element;
  while (KrArrayIterate(array, iterator, key, element))
    entries.emplace_back(KrTestUtf8Of(KrNameGetString(key)), Render(element));
  // An empty array is never treated as a sequence here, so it renders as "{}" and not "[]". The
  // expected "{runs={}}" of an empty paragraph relies on that.
  const bool sequence = !entries.empty() && KrArrayIsSequence(array);
  // The index keys of a sequence are compared as numbers, since as text "10" would come before
  // "2". Other keys are compared in lower case copies, leaving the entries themselves as they were
  // for printing.
  auto order = [sequence](const auto &a, const auto &b) {
    if (sequence) return std::stoi(a.first) < std::stoi(b.first);
    std::string x = a.first, y = b.first;
    for (char &c : x) c = char(tolower(c));
    for (char &c : y) c = char(tolower(c));
    return x < y;
  };
  std::sort(entries.begin(), entries.end(), order);
  std::string out = sequence ? "[" : "{";
  for (size_t index = 0; index < entries.size(); ++index) {
    if (index != 0) out += sequence ? "," : ";";
    // The index is left out for a sequence because the position already gives it. Elements 1 and 2
    // holding 'a' and 'b' print as "['a','b']", while the key of any other array is part of what
    // the test compares.
    if (!sequence) out += entries[index].first + "=";
    out += entries[index].second;
  }
  return out + (sequence ? "]" : "}");
}

class FieldStyledTextTest : public KrFieldExportTest {
 protected:
  // Uses EXPECT because ASSERT can only return from a void function. If the export leaves no
  // array, the result is "(none)", which differs from every rendered array, so a comparison with a
  // rendered literal fails cleanly and does not render a null pointer.
  std::string exported(int32_t start, int32_t end, bool formatted, bool effective) {
    KrAutoValue<__KrArray> array;
    EXPECT_TRUE(field->exportStyledTextOfPart(0, start, end, formatted, effective, array.out()));
    return array.get() == nullptr ? "(none)" : Render(array.get());
  }
  // The array read into the field, as its text.
  void imported(__KrArray *array) {
    // The ring starts as null so that a reader that succeeds without making paragraphs is noticed
    // by the second ASSERT. A failing ASSERT leaves only this helper: the calling test goes on,
    // with the field still holding its earlier text.
    KrParagraph *ring = nullptr;
    ASSERT_TRUE(KrStyledTextImport(field, array, ring));
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(field->setParagraphs(ring, 0, false));
  }
};

using ExportCase = KrTestExportCase;

// Each row gives a name, the paragraphs, an optional styling function, the expected rendering and,
// in one row, a range. In the paragraph notation "|" parts the blocks and a suffix such as ":b" or
// ":i" styles one. For the range 2 to 10, "hello" takes indices 0 to 4 and its separator 5, so
// "world" starts at 6: the result is "llo" and the first four letters of "world", the fourth one
// in bold. Two tests share the rows, so a new one must also survive the round trip.
const ExportCase kExportCases[] = {
    {"unstyled", {{"ab"}, {""}}, nullptr, "[{runs=[{text='ab'}]},{runs={}}]"},
    {"equal blocks are one run",
     {{"a|b:b|c:b|d:i"}},
     nullptr,
     "[{runs=[{text='a'},{style={textStyle='bold'};text='bc'},{style={"
     "textStyle='italic'};text='d'}]}]"},
    {"a line break stays a vertical tab", {{"one\vtwo"}}, nullptr, "[{runs=[{text='one\vtwo'}]}]"},
    {"range inside paragraphs",
     {{"hello"}, {"wor|ld:b"}},
     nullptr,
     "[{runs=[{text='llo'}]},{runs=[{text='wor'},{style={textStyle='bold'};"
     "text='l'}]}]",
     2,
     10},
    {"every run style key",
     {{"x|y"}},
     [](KrParagraph *first) {
       // Only the first block, "x", is styled. The "y" after it must come out as a run of its own
       // with no style key, which shows that nothing leaks into the next run.
       KrBlock *block = KrTestBlockOf(first, 1);
       // The components are 16 bits wide here and 8 bits wide in the written text: 0x8080 becomes
       // 128, and 0x0101, 0xEEEE and 0xDDDD become 1, 238 and 221.
       const KrColor red{0xFFFF, 0, 0x8080}, pale{0x0101, 0xEEEE, 0xDDDD};
       EXPECT_TRUE(block->setForeColor(&red));
       EXPECT_TRUE(block->setBackColor(&pale));
       KrTestSetName(block, &KrBlock::setLinkText, "http://x/");
       KrTestSetName(block, &KrBlock::setImageSource, "pic");
       KrTestSetName(block, &KrBlock::setFontName, "Courier");
       KrTestSetName(block, &KrBlock::setMetadata, "meta");
       // The plain bit is set along with the two others but is not written, so the expected text
       // is 'underline,link'. The word "plain" appears only when no other style is present, as the
       // effective output shows.
       EXPECT_TRUE(block->setFontStyle(kKrTextStylePlain | kKrTextStyleUnderline | kKrTextStyleLink, true));
       EXPECT_TRUE(block->setFontSize(14, true));
       EXPECT_TRUE(block->setTextShift(-3));
     },
     "[{runs=[{metadata='meta';style={backgroundColor='1,238,221';imageSource='"
     "pic';linkText='http://x/';"
     "textColor='255,0,128';textFont='Courier';textShift=-3;textSize=14;"
     "textStyle='underline,link'};text='x'},"
     "{text='y'}]}]"},
    {"list paragraph",
     {{"item", kKrListStyleLowerRoman, 3, 4}},
     nullptr,
     "[{runs=[{text='item'}];style={listDepth=3;listIndex=4;listStyle='lower "
     "roman'}}]"},
    {"every paragraph style key",
     {{"p"}},
     [](KrParagraph *first) {
       // Stops and alignments are two parallel arrays passed with their count. Each is written as
       // one comma-separated text in the same order, '20,45' and 'right,center'.
       const uint16_t stops[] = {20, 45};
       const uint32_t aligns[] = {kKrTabAlignRight, kKrTabAlignCenter};
       EXPECT_TRUE(first->setTextAlign(kKrTextAlignJustify, true));
       EXPECT_TRUE(first->setFirstIndent(-5, true));
       EXPECT_TRUE(first->setLeftIndent(10, true));
       EXPECT_TRUE(first->setRightIndent(11, true));
       EXPECT_TRUE(first->setSpaceAbove(2, true));
       EXPECT_TRUE(first->setSpaceBelow(3, true));
       EXPECT_TRUE(first->setTabStops(stops, 2));
       EXPECT_TRUE(first->setTabAlignments(aligns, 2));
       // Here a colour is a packed number with red in the highest byte, unlike the KrColor of a
       // block: 0x102030 is written as '16,32,48'.
       EXPECT_TRUE(first->setBackColor(0x102030, true));
       EXPECT_TRUE(first->setBorderColor(0xFF0000, true));
       EXPECT_TRUE(first->setBorderWidth(2, true));
       EXPECT_TRUE(first->setPadding(4, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchHGrid, true, true));
       // A switch set to false must still be written, as vGrid=false. A key records that a value
       // was set, not that it is true, and the unstyled row shows that unset switches leave no key
       // at all.
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchVGrid, false, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchDontWrap, true, true));
       EXPECT_TRUE(first->setSwitch(kKrParagraphSwitchHidden, true, true));
       // Metadata is written beside runs and style, not inside style, and the run's own metadata
       // sits beside its text in the same way.
       KrAutoValue<__KrString> metadata(KrTestUtf8String("para"));
       EXPECT_TRUE(first->setMetadata(metadata.get()));
     },
     "[{metadata='para';runs=[{text='p'}];style={backgroundColor='16,32,48';"
     "borderColor='255,0,0';borderWidth=2;"
     "dontWrap=true;firstIndent=-5;hGrid=true;hidden=true;leftIndent=10;"
     "padding=4;rightIndent=11;spaceAbove=2;"
     "spaceBelow=3;tabAlign='right,center';tabStops='20,45';textAlign='justify'"
     ";vGrid=false}}]"},
};

TEST_F(FieldStyledTextTest, WritesTheKeysOfWhatIsSet) {
  for (const ExportCase &item : kExportCases) {
    // Showing the row's paragraphs comes first because the styling function works on the paragraph
    // that show returns.
    KrParagraph *first = show(item.paragraphs);
    if (item.style != nullptr) item.style(first);
    EXPECT_EQ(exported(item.start, item.end, false, false), item.expected) << item.name;
  }
}

TEST_F(FieldStyledTextTest, EffectiveOutputWritesTheValuesInForce) {
  show({{"ab|c:b"}});
  // Nothing but the bold of "c" was set, yet each run gets its colour, font, size and style, and
  // the paragraph gets its full set of keys, with empty tab lists written as ''. Keys such as
  // linkText, backgroundColor and listStyle stay out, since this text has nothing in force for
  // them.
  EXPECT_EQ(exported(0, INT32_MAX, false, true),
            "[{runs=[{style={textColor='0,0,0';textFont='Helvetica';textSize=14;textStyle='plain'};text='ab'},"
            "{style={textColor='0,0,0';textFont='Helvetica';textSize=14;textStyle='bold'};text='c'}];"
            "style={borderColor='0,0,0';borderWidth=0;dontWrap=false;firstIndent=0;hGrid=false;hidden=false;"
            "leftIndent=0;padding=0;rightIndent=0;spaceAbove=0;spaceBelow=0;tabAlign='';tabStops='';"
            "textAlign='left';vGrid=false}}]");
}

TEST_F(FieldStyledTextTest, FormattedOutputEndsEachLineWithAVerticalTab) {
  // The line ends are already in the text, and formatting must not double them: "ab\v" and "gh\v"
  // each keep a single vertical tab. The last line of the first paragraph, "ef", gets none.
  showLaidOut({{"ab\v|cd:b|ef"}, {"gh\v"}});
  EXPECT_EQ(exported(0, INT32_MAX, true, false),
            "[{runs=[{text='ab\v'},{style={textStyle='bold'};text='cd'},{text='"
            "ef'}]},{runs=[{text='gh\v'}]}]");
}

// What the writer makes, read back into the field and written again; the
// effective form too, whose every key the reader then sets.
TEST_F(FieldStyledTextTest, ArraysWithEveryKeyComeBackUnchanged) {
  for (const bool effective : {false, true}) {
    for (const ExportCase &item : kExportCases) {
      KrParagraph *first = show(item.paragraphs);
      if (item.style != nullptr) item.style(first);
      KrAutoValue<__KrArray> array;
      // The whole text is exported, whatever range the row names, because the import replaces the
      // whole text. For the same reason the second export is compared with this one and not with
      // the row's expected literal, which may cover only a part and never shows the effective
      // form.
      ASSERT_TRUE(field->exportStyledTextOfPart(0, 0, INT32_MAX, false, effective, array.out()));
      // Rendered before the import, so the comparison does not depend on what happens to the array
      // afterwards.
      const std::string written = Render(array.get());
      imported(array.get());
      EXPECT_EQ(exported(0, INT32_MAX, false, effective), written) << item.name << (effective ? ", effective" : "");
    }
  }
}

// A value a script puts into the array: text, or "#" and an integer.
__KrValue *ScriptValue(const std::string &text) {
  // The "#" makes the type of a value part of the test: "#-5" becomes the number -5, while
  // "99999999" stays text that the reader has to convert itself. The caller owns the result and
  // hands it to a KrAutoValue.
  if (text.empty() || text[0] != '#') return KrTestUtf8String(text);
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithInteger(std::stoi(text.substr(1)), number));
  return number;
}

struct HostileCase {
  const char *name;
  // Keys from the top of the array written for "x"; "1" stands for the
  // index 1.
  std::vector<const char *> path;
  // In the notation of ScriptValue, so "#99" is a number and "1000000000" is text.
  std::string value;
  // The rendering after the array was read and written again, or "(none)" where the reader
  // succeeds but makes no paragraphs.
  const char *expected;
};

// The rows show three outcomes. Numbers out of range are clamped: a size of 99999999 gives 65535,
// a shift of -99999 gives -32768 and the colour 300,-4,7 gives 255,0,7. Values of a usable other
// type are converted, as the number 42 to the text '42'. What cannot be read is ignored without
// failing the import; one bad word drops the whole tab list "10,x,30", and a list depth of 99 is
// dropped, not clamped.
const HostileCase kHostileCases[] = {
    {"negative size", {"1", "runs", "1", "style", "textSize"}, "#-5", "[{runs=[{style={textSize=0};text='x'}]}]"},
    {"huge size", {"1", "runs", "1", "style", "textSize"}, "99999999", "[{runs=[{style={textSize=65535};text='x'}]}]"},
    {"size as a word", {"1", "runs", "1", "style", "textSize"}, "big", "[{runs=[{text='x'}]}]"},
    {"huge shift",
     {"1", "runs", "1", "style", "textShift"},
     "-99999",
     "[{runs=[{style={textShift=-32768};text='x'}]}]"},
    {"colour out of range",
     {"1", "runs", "1", "style", "textColor"},
     "300,-4,7",
     "[{runs=[{style={textColor='255,0,7'};text='x'}]}]"},
    {"colour by name",
     {"1", "runs", "1", "style", "backgroundColor"},
     "red",
     "[{runs=[{style={backgroundColor='255,0,0'};text='x'}]}]"},
    {"run style as text", {"1", "runs", "1", "style"}, "bold", "[{runs=[{text='x'}]}]"},
    {"text as a number", {"1", "runs", "1", "text"}, "#42", "[{runs=[{text='42'}]}]"},
    {"run without text", {"1", "runs", "1", "text"}, "", "[{runs={}}]"},
    {"runs as a number", {"1", "runs"}, "#5", "(none)"},
    {"paragraph style as text", {"1", "style"}, "center", "[{runs=[{text='x'}]}]"},
    {"huge indent", {"1", "style", "leftIndent"}, "1000000000", "[{runs=[{text='x'}];style={leftIndent=32767}}]"},
    {"negative border", {"1", "style", "borderWidth"}, "#-3", "[{runs=[{text='x'}];style={borderWidth=0}}]"},
    {"deep list", {"1", "style", "listDepth"}, "#99", "[{runs=[{text='x'}]}]"},
    {"no such list style", {"1", "style", "listStyle"}, "bogus", "[{runs=[{text='x'}]}]"},
    {"hidden as a word", {"1", "style", "hidden"}, "maybe", "[{runs=[{text='x'}]}]"},
    {"tab stops with a word", {"1", "style", "tabStops"}, "10,x,30", "[{runs=[{text='x'}]}]"},
    {"metadata as a number", {"1", "metadata"}, "#-7", "[{metadata='-7';runs=[{text='x'}];style={}}]"},
};

// Each case changes one value of a written array as a script would; the
// array is read into the field and written again.
TEST_F(FieldStyledTextTest, HostileArraysGiveWhatTheReaderMakesOfThem) {
  for (const HostileCase &item : kHostileCases) {
    // Each row starts from a fresh "x", so a change made by one row cannot reach the next.
    show({{"x"}});
    KrAutoValue<__KrArray> array;
    ASSERT_TRUE(field->exportStyledTextOfPart(0, 0, INT32_MAX, false, false, array.out()));
    std::vector<__KrName *> keys;
    for (const char *key : item.path) keys.push_back(KrTestName(key));
    KrAutoValue<__KrValue> value(ScriptValue(item.value));
    // The array written for an unstyled "x" has no style key, so for paths through "style" the
    // store also has to create the arrays on the way. Otherwise rows such as the huge indent would
    // have nothing to set.
    ASSERT_TRUE(KrArrayStoreValueOnPath(array.get(), false, keys.data(), uint32_t(keys.size()), value.get()));
    // The vector holds bare pointers, so the names made for the path are released by hand.
    for (__KrName *key : keys) KrValueRelease(key);
    KrParagraph *ring = nullptr;
    // The import must report success even for unusable values. A null ring is a valid result and
    // means that there is nothing to put into the field, which is why that row ends before
    // setParagraphs.
    ASSERT_TRUE(KrStyledTextImport(field, array.get(), ring)) << item.name;
    if (ring == nullptr) {
      EXPECT_STREQ("(none)", item.expected) << item.name;
      continue;
    }
    ASSERT_TRUE(field->setParagraphs(ring, 0, false));
    EXPECT_EQ(exported(0, INT32_MAX, false, false), item.expected) << item.name;
  }
}

TEST_F(FieldStyledTextTest, DeeplyNestedRunsAreCutAndTheRestIsRead) {
  auto run = [](const char *text) {
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    KrAutoValue<__KrValue> value(ScriptValue(text));
    EXPECT_TRUE(KrArrayStoreValue(array, false, KrNAME("text"), value.get()));
    return array;
  };
  // Takes over the caller's reference to each item: once stored, the item is released here and
  // lives on through the array. That lets calls be nested without naming the parts, but an item
  // must not be used on its own after being passed in. Indices start at 1, as in a script's array.
  auto sequence = [](std::vector<__KrValue *> items) {
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    for (size_t index = 0; index < items.size(); ++index) {
      EXPECT_TRUE(KrArrayStoreValueAtIndex(array, int32_t(index + 1), items[index]));
      KrValueRelease(items[index]);
    }
    return array;
  };
  // The first run sunk 5000 sequences deep, a plain run after it.
  __KrArray *deep = run("deep");
  // Built from the inside out: every pass wraps the previous array in a new one and gives up the
  // reference to it, so only the outermost array is held at the end.
  for (int depth = 0; depth < 5000; ++depth) deep = sequence({deep});
  __KrArray *paragraph = nullptr;
  ASSERT_TRUE(KrArrayCreateMutable(paragraph));
  // Held by a KrAutoValue because KrArrayStoreValue, unlike the sequence helper, does not take
  // over the reference. The paragraph needs no such holder, since it is passed to sequence below.
  KrAutoValue<__KrArray> runs(sequence({deep, run("after")}));
  ASSERT_TRUE(KrArrayStoreValue(paragraph, false, KrNAME("runs"), runs.get()));
  KrAutoValue<__KrArray> array(sequence({paragraph}));
  imported(array.get());
  // The text "deep" is dropped altogether, and the reader goes on with the next run. Only this
  // shallow result reaches Render, which would otherwise recurse through all 5000 levels.
  EXPECT_EQ(exported(0, INT32_MAX, false, false), "[{runs=[{text='after'}]}]");
}

}  // namespace
