// The named value types of property rows read from and written to script
// text: stack file versions, named colours (checked against X11's rgb.txt),
// backdrops, tab stops, and the enumerations and sets of the global
// properties with their hidden members and synonyms.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/interface-value-types.h"
#include "engine/runtime/display.h"
#include "engine/script/error-list.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

// Each test gets fresh error lists because the parsers report refusals into KrExecErrors, which
// the tests read back. The lists go before the foundation's own teardown.
class InterfaceValueTypesTest : public KrFoundationTest {
 protected:
  void SetUp() override { ASSERT_TRUE(KrErrorListsCreate()); }
  void TearDown() override {
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }

  // The formatted text of a parsed value, or "error N" with the first
  // error's number.
  std::string roundTrip(const KrCustomTypeInfo &type, const char *text, void *storage) {
    // The errors are cleared for each text, since a whole table of cases runs within one test and
    // the number read below must come from this parse.
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> input(KrTestString(text));
    // Only the first three characters of the error text are kept, so this works for three-digit
    // numbers: a refused version gives "error 632". Tests can then compare success and refusal
    // through one expected string.
    if (!type.parse(context, *input, storage)) return "error " + KrTestExecErrors().substr(0, 3);
    KrExecValue value;
    const bool formatted = type.format(context, storage, value);
    std::string result = formatted ? KrTestText(static_cast<__KrString *>(value.valueref)) : "format failed";
    // The formatted string arrives with a reference that the caller must give up, so its
    // characters are copied out first. The storage itself stays filled for the caller to inspect,
    // and for types that hold a name the caller also has to free it.
    if (formatted) KrValueRelease(value.valueref);
    return result;
  }
  // Uses up the value: its string is copied and then released, so call this once for each
  // formatted value and don't touch the value afterwards.
  static std::string text(KrExecValue &value) {
    std::string result = KrTestText(static_cast<__KrString *>(value.valueref));
    KrValueRelease(value.valueref);
    return result;
  }
};

// The major part counts 1000, the minor 100 and the third 10. So 2.7.3 is stored as 2000 + 700 +
// 30 = 2730, and 8.0.10 as 8000 + 0 + 100 = 8100, which can't be told from 8.1 and is written that
// way. Both ends of the range, 2.4 and 8.1, are accepted, and a lone major number is refused.
TEST_F(InterfaceValueTypesTest, StackFileVersionsAreThousandthsFromTwoPointFourToEightPointOne) {
  struct Case {
    const char *text;
    uint32_t stored;
    const char *formatted;
  };
  const Case kCases[] = {
      {"4.5", 4500, "4.5"},    {"2.7.3", 2730, "2.7.3"}, {"8.0.10", 8100, "8.1"}, {"2.4", 2400, "2.4"},
      {"8.1", 8100, "8.1"},    {"5.5.1", 5510, "5.5.1"}, {"2.3", 0, "error 632"}, {"8.2", 0, "error 632"},
      {"8", 0, "error 632"},   {"", 0, "error 632"},     {"x.1", 0, "error 632"},
      {"99999999999.1", 0, "error 632"},
  };
  for (const Case &test : kCases) {
    uint32_t stored = 0;
    EXPECT_EQ(roundTrip(kKrInterfaceStackFileVersionTypeInfo, test.text, &stored), test.formatted) << test.text;
    // A stored value of 0 in the table marks a refusal, where only the error counts and the slot
    // is not looked at.
    if (test.stored != 0) {
      EXPECT_EQ(stored, test.stored) << test.text;
    }
  }
}

// Channels from 0 to 255 widen to 16 bits by multiplying by 257, so 2 becomes 514 and 255 becomes
// 65535; 300 and -4 are first clamped to 255 and 0. Names and hex forms come back as typed, while
// number lists are rewritten from the channels. A single number picks from a palette: 7 is white
// with green one step of 51 lower, and from 216 to 246 the rows show red, green and grey ramps
// starting at 238.
TEST_F(InterfaceValueTypesTest, NamedColorsKeepTheNameTheyWereGiven) {
  struct Case {
    const char *text;
    const char *formatted;
    KrColor color;
  };
  const Case kCases[] = {
      {"", "", {0, 0, 0}},
      {"255,0,0", "255,0,0", {65535, 0, 0}},
      {" 1 , 2 , 3 ", "1,2,3", {257, 514, 771}},
      {"300,-4,7", "255,0,7", {65535, 0, 1799}},
      {"Red", "Red", {65535, 0, 0}},
      {"navyblue", "navyblue", {0, 0, 128 * 257}},
      {"#00ff00", "#00ff00", {0, 65535, 0}},
      {"#f00", "#f00", {65535, 0, 0}},
      {"#000080008000", "#000080008000", {0, 0x8000, 0x8000}},
      {"1", "255,255,255", {65535, 65535, 65535}},
      {"7", "255,204,255", {65535, 0xCCCC, 65535}},
      {"215", "0,0,51", {0, 0, 0x3333}},
      {"216", "238,0,0", {0xEEEE, 0, 0}},
      {"226", "0,238,0", {0, 0xEEEE, 0}},
      {"246", "238,238,238", {0xEEEE, 0xEEEE, 0xEEEE}},
      {"256", "0,0,0", {0, 0, 0}},
  };
  for (const Case &test : kCases) {
    KrInterfaceNamedColor value;
    EXPECT_EQ(roundTrip(kKrInterfaceNamedColorTypeInfo, test.text, &value), test.formatted) << test.text;
    EXPECT_EQ(value.color.red, test.color.red) << test.text;
    EXPECT_EQ(value.color.green, test.color.green) << test.text;
    EXPECT_EQ(value.color.blue, test.color.blue) << test.text;
    KrExecContext context(nullptr, nullptr, nullptr);
    // A parsed colour may hold a reference to its name, so it is freed once its channels have been
    // checked.
    kKrInterfaceNamedColorTypeInfo.free(context, &value);
  }
  // The palette numbers 0 and 257 lie just outside the range 1 to 256 covered above. The others
  // have too few or too many channels, a wrong count of hex digits, digits that are not hex, or a
  // channel that is no number.
  for (const char *bad : {"0", "257", "nocolour", "1,2", "1,2,3,4", "#12", "#ggg", "1,x,3"}) {
    KrInterfaceNamedColor value;
    EXPECT_EQ(roundTrip(kKrInterfaceNamedColorTypeInfo, bad, &value), "error 415") << bad;
  }
}

// Every name of X11's colour list without spaces reads as its channels.
TEST_F(InterfaceValueTypesTest, ColorNamesReadAsX11Lists) {
  std::ifstream file("/usr/share/X11/rgb.txt");
  if (!file) GTEST_SKIP() << "no rgb.txt";
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    int red, green, blue;
    char name[64];
    // The width 63 leaves room for the terminator in the 64-character buffer. The set reads up to
    // the end of the line, so names with inner spaces arrive whole and can be skipped below
    // instead of being cut to their first word.
    if (line.empty() || line[0] == '!' ||
        std::sscanf(line.c_str(), " %d %d %d %63[^\n]", &red, &green, &blue, name) != 4)
      continue;
    if (std::string(name).find(' ') != std::string::npos) continue;
    KrAutoValue<__KrString> text(KrTestString(name));
    KrColor color;
    ASSERT_TRUE(KrScreen::lookupColorName(*text, color)) << name;
    EXPECT_EQ(color.red, red * 257) << name;
    EXPECT_EQ(color.green, green * 257) << name;
    EXPECT_EQ(color.blue, blue * 257) << name;
    ++checked;
  }
  // Without this check, a file in which no line matched would pass with nothing compared.
  EXPECT_GT(checked, 0);
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(KrScreen::listColorNames(names.out()));
  EXPECT_EQ(KrTestText(*names).substr(0, 16), "snow\nghostwhite\n");
}

// The channels are ignored when both colours have names: "red" equals "RED" although one carries
// 1, 2, 3, and "red" differs from "blue" although both carry pure red. A named colour never equals
// the unnamed one here, even with the same channels.
TEST_F(InterfaceValueTypesTest, NamedColorsCompareByNameOrElseByChannels) {
  KrAutoValue<__KrString> red(KrTestString("red")), upper(KrTestString("RED")), blue(KrTestString("blue"));
  const KrColor pure = {65535, 0, 0};
  KrInterfaceNamedColor named, shouted, other, plain, same;
  KrInterfaceNamedColorPack(pure, *red, named);
  KrInterfaceNamedColorPack({1, 2, 3}, *upper, shouted);
  KrInterfaceNamedColorPack(pure, *blue, other);
  KrInterfaceNamedColorPack(pure, nullptr, plain);
  KrInterfaceNamedColorPack(pure, nullptr, same);
  EXPECT_TRUE(KrInterfaceNamedColorEqual(named, shouted));
  EXPECT_FALSE(KrInterfaceNamedColorEqual(named, other));
  EXPECT_FALSE(KrInterfaceNamedColorEqual(named, plain));
  EXPECT_TRUE(KrInterfaceNamedColorEqual(plain, same));
  same.color.blue = 1;
  EXPECT_FALSE(KrInterfaceNamedColorEqual(plain, same));

  // Unpacking hands over a retained name and lets go of the slot's old one.
  __KrString *slot = KrValueRetain(*blue);
  KrColor color;
  KrInterfaceNamedColorUnpack(named, color, slot);
  // Comparing pointers shows that the very same string object was handed over, not a copy with
  // equal text.
  EXPECT_EQ(slot, *red);
  EXPECT_EQ(color.red, 65535);
  // This gives back the reference that unpacking put in the slot; the packed colour still holds
  // its own, which is freed below.
  KrValueRelease(slot);
  KrExecContext context(nullptr, nullptr, nullptr);
  for (KrInterfaceNamedColor *value : {&named, &shouted, &other, &plain, &same})
    KrInterfaceNamedColorFree(context, value);
  KrInterfaceNamedColor zero;
  KrInterfaceNamedColorInit(zero);
  EXPECT_EQ(zero.name, nullptr);
  EXPECT_EQ(zero.color.red + zero.color.green + zero.color.blue, 0);
}

// Small pattern numbers are stored 136 higher and lowered again when written: 12 becomes 148 and
// 164 becomes 300, while 1000 is kept as it is. The number 0 means no backdrop, but a negative
// number is refused with the same error as an unknown colour name.
TEST_F(InterfaceValueTypesTest, BackdropsAreNoneAPatternOrAColor) {
  struct Case {
    const char *text;
    KrInterfaceBackdropKind kind;
    uint32_t pattern;
    const char *formatted;
  };
  const Case kCases[] = {
      {"12", kKrInterfaceBackdropPattern, 148, "12"},
      {"164", kKrInterfaceBackdropPattern, 300, "164"},
      {"12.0", kKrInterfaceBackdropPattern, 148, "12"},
      {"-3", kKrInterfaceBackdropNone, 0, "error 415"},
      {"1000", kKrInterfaceBackdropPattern, 1000, "1000"},
      {"0", kKrInterfaceBackdropNone, 0, "none"},
      {"none", kKrInterfaceBackdropNone, 0, "none"},
      {"NONE", kKrInterfaceBackdropNone, 0, "none"},
      {"", kKrInterfaceBackdropNone, 0, "none"},
      {"red", kKrInterfaceBackdropColor, 0, "red"},
      {"0,128,255", kKrInterfaceBackdropColor, 0, "0,128,255"},
      {"bogus", kKrInterfaceBackdropNone, 0, "error 415"},
  };
  for (const Case &test : kCases) {
    KrInterfaceBackdrop value;
    EXPECT_EQ(roundTrip(kKrInterfaceBackdropTypeInfo, test.text, &value), test.formatted) << test.text;
    // Only the refusals have an expected text starting with "e", and they leave no kind or pattern
    // to compare.
    if (test.formatted[0] == 'e') continue;
    EXPECT_EQ(value.kind, test.kind) << test.text;
    if (test.kind == kKrInterfaceBackdropPattern) {
      EXPECT_EQ(value.pattern, test.pattern) << test.text;
    }
    KrExecContext context(nullptr, nullptr, nullptr);
    kKrInterfaceBackdropTypeInfo.free(context, &value);
  }
}

// In absolute lists a value smaller than the one before is added to the last stop, so 10, 20, 5
// ends at 25; an equal value stays as it is. Relative lists add up throughout, giving 10, 30, 35.
// Every stop must fit 16 bits: 65535 passes, but 65535 followed by 1 would reach 65536 and is
// refused.
TEST_F(InterfaceValueTypesTest, TabStopsTurnSmallerValuesIntoDistances) {
  struct Case {
    std::vector<int32_t> values;
    bool relative;
    std::vector<uint16_t> stops;  // empty with error for a refusal
    bool error;
  };
  const Case kCases[] = {
      {{10, 20, 5}, false, {10, 20, 25}, false},
      {{10, 20, 5}, true, {10, 30, 35}, false},
      {{10, 10, 30}, false, {10, 10, 30}, false},
      {{65535}, false, {65535}, false},
      {{}, false, {}, false},
      {{10, 70000}, false, {}, true},
      {{-1}, false, {}, true},
      {{65535, 1}, false, {}, true},
  };
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    uint16_t *stops = nullptr;
    // The odd starting count shows that an empty list really sets it to 0.
    uint32_t count = 99;
    const bool made =
        KrInterfaceMakeTabStops(context, test.relative, test.values.data(), uint32_t(test.values.size()), stops, count);
    EXPECT_EQ(made, !test.error);
    if (test.error) {
      EXPECT_EQ(KrTestExecErrors().substr(0, 4), "453,");
      EXPECT_EQ(stops, nullptr);
      continue;
    }
    EXPECT_EQ(std::vector<uint16_t>(stops, stops + count), test.stops);
    // The array belongs to the caller after success; a refusal leaves the pointer null, so there
    // is nothing to delete.
    KrMemoryDeleteArray(stops);
  }
}

// Matching ignores case, and the text written is the first name of the stored number, so "native"
// comes back as "windows-1252" and "JPEG" as "jpeg".
TEST_F(InterfaceValueTypesTest, EnumerationsMatchVisibleNamesAndFormatTheFirstName) {
  struct Case {
    const KrEnumTypeInfo *type;
    const char *text;
    const char *formatted;  // or "error" for 855
  };
  const Case kCases[] = {
      {&kKrInterfaceLookAndFeelTypeInfo, "windows 95", "Windows 95"},
      {&kKrInterfaceLookAndFeelTypeInfo, "motif", "Motif"},
      {&kKrInterfaceLookAndFeelTypeInfo, "Win95", "error"},
      {&kKrInterfacePaintCompressionTypeInfo, "JPEG", "jpeg"},
      {&kKrServerErrorModeTypeInfo, "debugger", "error"},
      {&kKrServerErrorModeTypeInfo, "", "error"},
      {&kKrServerErrorModeTypeInfo, "inline", "inline"},
      {&kKrServerOutputTextEncodingTypeInfo, "utf8", "utf-8"},
      {&kKrServerOutputTextEncodingTypeInfo, "native", "windows-1252"},
      {&kKrServerOutputTextEncodingTypeInfo, "mac", "macintosh"},
      {&kKrServerOutputTextEncodingTypeInfo, "linux", "iso-8859-1"},
      {&kKrPrintingPrinterOrientationTypeInfo, "reverse landscape", "reverse landscape"},
      {&kKrPasteboardDragActionTypeInfo, "link", "link"},
  };
  for (const Case &test : kCases) {
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> input(KrTestString(test.text));
    uint32_t stored = 0;
    if (!context.parseEnum(*test.type, *input, stored)) {
      EXPECT_STREQ(test.formatted, "error") << test.text;
      EXPECT_EQ(KrTestExecErrors().substr(0, 4), "855,") << test.text;
      continue;
    }
    KrExecValue value;
    ASSERT_TRUE(context.formatEnum(*test.type, stored, value));
    EXPECT_EQ(text(value), test.formatted) << test.text;
  }
  // Hidden members still format.
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value;
  // The numbers 4 and 0 format as "debugger" and the empty text, the same two texts that parsing
  // refuses above.
  ASSERT_TRUE(context.formatEnum(kKrServerErrorModeTypeInfo, 4, value));
  EXPECT_EQ(text(value), "debugger");
  ASSERT_TRUE(context.formatEnum(kKrServerErrorModeTypeInfo, 0, value));
  EXPECT_EQ(text(value), "");
}

// Each member has its own bit, and the text is written in bit order, not input order: "link,move"
// sets bits 2 and 0 and reads back as "move,link". Unknown names are dropped without failing the
// parse. Unlike the enumerations, case matters, so "Copy" sets nothing.
TEST_F(InterfaceValueTypesTest, SetsTakeTheMembersTheyNameExactly) {
  struct Case {
    const KrEnumTypeInfo *type;
    const char *text;
    uint32_t bits;
    const char *formatted;
  };
  const Case kCases[] = {
      {&kKrPasteboardAllowableDragActionsTypeInfo, "copy,bogus,link", 0b110, "copy,link"},
      {&kKrPasteboardAllowableDragActionsTypeInfo, "link,move", 0b101, "move,link"},
      {&kKrPasteboardAllowableDragActionsTypeInfo, "Copy", 0, ""},
      {&kKrEngineSecurityCategoriesTypeInfo, "extension,disk,registryWrite", 0x411, "disk,registryWrite,extension"},
      {&kKrPrintingPrinterFeaturesTypeInfo, "duplex,collate", 0b1001, "collate,duplex"},
  };
  for (const Case &test : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> input(KrTestString(test.text));
    // Starting from 99 makes the "Copy" row prove that parsing writes 0 when no member matches.
    uint32_t bits = 99;
    ASSERT_TRUE(context.parseSet(*test.type, *input, bits)) << test.text;
    EXPECT_EQ(bits, test.bits) << test.text;
    KrExecValue value;
    ASSERT_TRUE(context.formatSet(*test.type, bits, value));
    EXPECT_EQ(text(value), test.formatted) << test.text;
  }
}

}  // namespace
