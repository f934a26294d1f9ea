// The tri-state and the enumerations of list, stack, button, field, graphic
// and scrollbar styles, menu modes and accelerator modifiers, read from and
// written to script text: synonyms show as the first name of their value,
// a format-only name is shown but refused, and the empty name is a value of
// its own where a type has one.
#include <string>

#include "engine/objects/property-table.h"
#include "engine/script/error-list.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

// Each text is taken through a type's parser, its formatter and the conversion to a string, so a
// test compares what was written with what a script would read back. The error lists are global:
// they are made before each test and deleted after it, and the helpers empty the run-time list
// before parsing, so that an error they report belongs to their own text.
class ObjectPropertiesEnumsTest : public KrFoundationTest {
 protected:
  void SetUp() override { ASSERT_TRUE(KrErrorListsCreate()); }
  void TearDown() override {
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }

  // The text the value read from the text is shown as, or the first error.
  std::string viaEnum(const KrEnumTypeInfo &type, const char *text, bool set = false) {
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> input(KrTestString(text));
    // Read only once the parse has succeeded, so it needs no initial value.
    uint32_t value;
    const bool parsed = set ? context.parseSet(type, *input, value) : context.parseEnum(type, *input, value);
    // The recorded text begins with the error's number, so "855,0,0" becomes "error 855".
    if (!parsed) return "error " + KrTestExecErrors().substr(0, 3);
    KrExecValue shown;
    const bool formatted = set ? context.formatSet(type, value, shown) : context.formatEnum(type, value, shown);
    if (!formatted) return "format failed";
    KrExecValue as_text;
    // The formatted value carries its own type in the slot, and the conversion starts from that
    // type; the reference is read as a string only after it.
    if (!context.convertExecValue(shown.type, shown, kKrExecValueTypeString, as_text)) return "convert failed";
    std::string result = KrTestText(static_cast<__KrString *>(as_text.valueref));
    // The text has been copied into the std::string by now, because the reference must not be read
    // once it is released.
    KrExecValueRelease(as_text);
    return result;
  }
  std::string viaTriState(const char *text) {
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> input(KrTestString(text));
    uint32_t state;
    if (!kKrTriStateTypeInfo.parse(context, *input, &state)) return "error " + KrTestExecErrors().substr(0, 3);
    KrExecValue shown;
    if (!kKrTriStateTypeInfo.format(context, &state, shown)) return "format failed";
    KrExecValue as_text;
    if (!context.convertExecValue(shown.type, shown, kKrExecValueTypeString, as_text)) return "convert failed";
    // The stored number goes in front, so "2 mixed" checks both the parsed state and its name.
    std::string result = std::to_string(state) + " " + KrTestText(static_cast<__KrString *>(as_text.valueref));
    KrExecValueRelease(as_text);
    return result;
  }
};

TEST_F(ObjectPropertiesEnumsTest, NamesReadBackAsTheFirstNameOfTheirValue) {
  struct Case {
    const KrEnumTypeInfo &type;
    const char *text;
    const char *shown;
  };
  // A shown text that differs from its input comes from a synonym or from letter case: dialog and
  // modal share one value, and modal is its first name. The empty text stays empty for list styles
  // and menu modes but reads back as the standard button style. Error 855 marks a text the type
  // does not accept.
  const Case kCases[] = {
      {kKrListStyleTypeInfo, "Lower Roman", "lower roman"},
      {kKrListStyleTypeInfo, "", ""},
      {kKrListStyleTypeInfo, "skip", "skip"},
      {kKrStackStyleTypeInfo, "dialog", "modal"},
      {kKrStackStyleTypeInfo, "roundrect", "palette"},
      {kKrStackStyleTypeInfo, "toplevel", "toplevel"},
      {kKrStackStyleTypeInfo, "drawer", "error 855"},
      {kKrButtonMenuModeTypeInfo, "comboBox", "combobox"},
      {kKrButtonMenuModeTypeInfo, "", ""},
      {kKrButtonStyleTypeInfo, "", "standard"},
      {kKrButtonStyleTypeInfo, "radioButton", "radiobutton"},
      {kKrButtonStyleTypeInfo, "opaque", "opaque"},
      {kKrButtonStyleTypeInfo, "round", "error 855"},
      {kKrFieldStyleTypeInfo, "shadow", "shadow"},
      {kKrGraphicStyleTypeInfo, "regular", "regular"},
      {kKrGraphicStyleTypeInfo, "arc", "arc"},
      {kKrScrollbarStyleTypeInfo, "progress", "progress"},
      {kKrScrollbarStyleTypeInfo, "slider", "error 855"},
  };
  for (const Case &item : kCases)
    EXPECT_EQ(viaEnum(item.type, item.text), item.shown) << item.type.name << " " << item.text;
}

TEST_F(ObjectPropertiesEnumsTest, AFormatOnlyNameIsShownForItsValue) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue shown;
  // Starts from the number, since parsing "drawer" ends in error 855 and never reaches the
  // formatter.
  ASSERT_TRUE(context.formatEnum(kKrStackStyleTypeInfo, 13, shown));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(shown.valueref)), "drawer");
  KrExecValueRelease(shown);
}

TEST_F(ObjectPropertiesEnumsTest, AcceleratorModifiersAreASetOfBits) {
  EXPECT_EQ(viaEnum(kKrAcceleratorModifiersTypeInfo, "shift,alt", true), "shift,alt");
  // The names come back in the type's order, not in the order they were written.
  EXPECT_EQ(viaEnum(kKrAcceleratorModifiersTypeInfo, "option,control", true), "control,option");
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> input(KrTestString("command,shift"));
  uint32_t bits = 0;
  ASSERT_TRUE(context.parseSet(kKrAcceleratorModifiersTypeInfo, *input, bits));
  // The two names give bits 4 and 0, so 16 + 1 = 17.
  EXPECT_EQ(bits, (1u << 4) | 1u);
}

TEST_F(ObjectPropertiesEnumsTest, TriStatesAreBooleansOrMixed) {
  EXPECT_EQ(viaTriState("true"), "1 true");
  EXPECT_EQ(viaTriState("false"), "0 false");
  EXPECT_EQ(viaTriState("Mixed"), "2 mixed");
  EXPECT_EQ(viaTriState("maybe"), "error 352");
  // The empty text is refused here, unlike in the enumerations where it names a value.
  EXPECT_EQ(viaTriState(""), "error 352");
}

}  // namespace
