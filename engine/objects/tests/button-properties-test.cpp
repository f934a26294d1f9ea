// The button's properties as scripts see them: a new button's settings,
// the style keywords and what reads back for each, the accelerator key by
// character and by key name, the icons and the record they live in, the
// per-card hilites, and the errors of values a row cannot take.
#include <gtest/gtest.h>

#include <string>

#include "engine/objects/button.h"
#include "engine/objects/tests/property-fixture.h"

namespace {

// Each test starts with one button, "Go", on one card of a new stack. Values go in and out as
// script text: set and setData answer with an error message, which is empty when the value was
// taken, and get answers with what a script would read.
class ButtonPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    // The tests of per-card hilites tell cards apart by id, so the card gets one from its stack
    // before anything is stored under it.
    page->setId(home->newObjectId());
    button = makeControl<KrButton>(home, "Go");
    page->appendControl(button);
  }

  KrStack *home = nullptr;
  KrCard *page = nullptr;
  KrButton *button = nullptr;
};

// Nothing is set before the reads, so each row shows what a script sees on an untouched button. A
// property without a value, such as menuMode or iconGravity, reads as empty text, while menuLines
// reads 5 although none were set.
TEST_F(ButtonPropertiesTest, ANewButtonReadsItsDefaults) {
  struct Case {
    const char *word;
    const char *value;
  };
  const Case kCases[] = {
      {"style", "standard"},     {"autoArm", "false"},    {"autoHilite", "true"},   {"sharedHilite", "true"},
      {"showName", "true"},      {"showIcon", "false"},   {"default", "false"},     {"menuHistory", "1"},
      {"menuLines", "5"},        {"menuMouseButton", "1"}, {"menuMode", ""},        {"textAlign", "center"},
      {"traversalOn", "true"},   {"armBorder", "true"},   {"hiliteFill", "true"},   {"hiliteBorder", "true"},
      {"armFill", "false"},      {"showHilite", "false"}, {"armed", "false"},       {"visited", "false"},
      {"label", ""},             {"labelWidth", "0"},     {"family", "0"},          {"menuName", ""},
      {"acceleratorText", ""},   {"acceleratorKey", ""},  {"acceleratorModifiers", ""}, {"mnemonic", "0"},
      {"iconGravity", ""},       {"icon", "0"},           {"hoverIcon", "0"},       {"hilite", "false"},
      {"formattedWidth", "0"},   {"formattedHeight", "0"}, {"text", ""},
  };
  for (const Case &c : kCases) EXPECT_EQ(get(button, c.word), c.value) << c.word;
  // The whole flag word is compared at once, so a changed default bit shows here even when no row
  // above reads it.
  EXPECT_EQ(button->getFlags(), 0xE005AB60u);
  // The third argument asks for the effective value. The label itself is empty, as the table
  // shows, so the name stands in for it.
  EXPECT_EQ(get(button, "label", true), "Go") << "the effective label is the name";
}

TEST_F(ButtonPropertiesTest, StylesReadBackAsTheirKeywords) {
  struct Case {
    const char *set;
    const char *reads;
    uint32_t internal;
  };
  // Four keywords share style number 0 ("transparent", "shadow", "opaque", "standard") yet read
  // back differently, so the keyword cannot come from the number alone. The rows run in order on
  // one button, so each also shows that nothing left by the row before changes the answer:
  // "opaque" follows "shadow" and still reads "opaque".
  const Case kCases[] = {
      {"checkbox", "checkbox", 3},       {"radioButton", "radiobutton", 4}, {"transparent", "transparent", 0},
      {"shadow", "shadow", 0},           {"opaque", "opaque", 0},           {"standard", "standard", 0},
      {"", "standard", 0},               {"roundrect", "roundrect", 1},     {"menu", "menu", 5},
      {"popup", "menu", 5},              {"oval", "oval", 6},               {"rectangle", "rectangle", 7},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(set(button, "style", c.set), "") << c.set;
    EXPECT_EQ(get(button, "style"), c.reads) << c.set;
    EXPECT_EQ(uint32_t(button->getStyle()), c.internal) << c.set;
  }
  EXPECT_EQ(set(button, "style", "checkbox"), "");
  EXPECT_FALSE(button->getFlag(kKrObjectFlagShowBorder | kKrObjectFlagOpaque)) << "a check box is bare";
  EXPECT_EQ(set(button, "style", "radiobutton"), "");
  // A new button reads true here, so setting a style also changes this property.
  EXPECT_EQ(get(button, "sharedHilite"), "false") << "radio buttons hilite card by card";
}

TEST_F(ButtonPropertiesTest, PopupReadsBackAsPopupUnderHyperCardAddressing) {
  // The flag sits on the stack, not on the button: the same keyword reads back as "menu" in the
  // table above, where the flag was not set.
  home->setFlag(true, kKrStackFlagHCAddressing);
  EXPECT_EQ(set(button, "style", "popup"), "");
  EXPECT_EQ(get(button, "style"), "popup");
}

TEST_F(ButtonPropertiesTest, BadValuesAreRefused) {
  const char *const kCases[][2] = {
      {"autoArm", "maybe"}, {"hilite", "sometimes"}, {"labelWidth", "wide"}, {"menuMode", "sideways"},
      {"iconGravity", "middle"}, {"menuLines", "many"}, {"style", "round"},
  };
  // A refusal has two halves: an error message comes back, and the old value stays. The value is
  // read first, so the rows need not know the defaults.
  for (const auto &c : kCases) {
    const std::string before = get(button, c[0]);
    EXPECT_NE(set(button, c[0], c[1]), "") << c[0] << " " << c[1];
    EXPECT_EQ(get(button, c[0]), before) << c[0] << " is unchanged";
  }
}

TEST_F(ButtonPropertiesTest, TheAcceleratorKeyByCharacterAndByName) {
  struct Case {
    const char *set;
    uint32_t stored;
    const char *reads;
  };
  // Text that names no key is cut to its first character, so "abc" gives "a". Two names can share
  // one key code: "l1" reads back as "f11", the one name the code is turned into. The empty row
  // follows a set key and so shows that empty text clears it.
  const Case kCases[] = {
      {"f5", 0xFFC2, "f5"}, {"a", 97, "a"},          {"abc", 'a', "a"},        {"", 0, ""},
      {"Return", 0xFF0D, "return"}, {"l1", 0xFFC8, "f11"}, {"kp_9", 0xFFB9, "kp_9"},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(set(button, "acceleratorKey", c.set), "") << c.set;
    EXPECT_EQ(get(button, "acceleratorKey"), c.reads) << c.set;
  }
  EXPECT_EQ(KrMenuKeysymToKeyName(0xFFC2), std::string("f5"));
  KrAutoValue<__KrString> name(KrTestString("PGDOWN"));
  EXPECT_EQ(KrMenuKeyNameToKeysym(name.get()), 0xFF56u) << "names match caselessly";
  KrAutoValue<__KrString> help(KrTestString("help"));
  // This code needs more than 16 bits; a key code held in 16 would lose its upper part.
  EXPECT_EQ(KrMenuKeyNameToKeysym(help.get()), 0x1004FF6Au);
  // A code without a name gives a null pointer, not empty text, so callers must test for it before
  // making a string of it.
  EXPECT_EQ(KrMenuKeysymToKeyName(0x1234), nullptr);

  EXPECT_EQ(set(button, "acceleratorModifiers", "command,option,shift"), "");
  // The names come back in a different order from the one written, so the text itself is not what
  // is kept.
  EXPECT_EQ(get(button, "acceleratorModifiers"), "shift,control,alt") << "command and option fold";
}

TEST_F(ButtonPropertiesTest, IconsLiveInARecordOfTheirOwn) {
  // Setting an icon also turns showIcon on, which a new button reads as false.
  EXPECT_EQ(set(button, "icon", "1001"), "");
  EXPECT_EQ(set(button, "hoverIcon", "1002"), "");
  ASSERT_NE(button->getIcons(), nullptr);
  EXPECT_EQ(get(button, "icon"), "1001");
  EXPECT_EQ(get(button, "showIcon"), "true");
  EXPECT_TRUE(button->getFlag(kKrButtonFlagHasIcons));
  // Unlike the bad values refused elsewhere, an unknown image name raises no error; it sets the
  // icon to 0.
  EXPECT_EQ(set(button, "icon", "no such image"), "") << "an unknown name is no image";
  EXPECT_EQ(get(button, "icon"), "0");
  EXPECT_NE(button->getIcons(), nullptr) << "the hover icon is still set";
  // With both icons at 0 the record goes, and the flag and showIcon go with it. Code holding the
  // pointer from getIcons must not keep it across such a change.
  EXPECT_EQ(set(button, "hoverIcon", "0"), "");
  EXPECT_EQ(button->getIcons(), nullptr);
  EXPECT_EQ(get(button, "showIcon"), "false");
  EXPECT_FALSE(button->getFlag(kKrButtonFlagHasIcons));
}

TEST_F(ButtonPropertiesTest, TheLabelAndItsUnicodeForm) {
  EXPECT_EQ(set(button, "label", "Start"), "");
  EXPECT_EQ(get(button, "label", true), "Start");
  EXPECT_TRUE(button->getFlag(kKrButtonFlagHasLabel));
  const std::string utf16 = getData(button, "unicodeLabel");
  // Five characters make ten bytes, low byte first. The length is given because the text holds
  // zero bytes; without it the string would end after "S".
  EXPECT_EQ(utf16, std::string("S\0t\0a\0r\0t\0", 10));
  // The two bytes are the single unit 0x00E9, which reads back through label as the one byte 0xE9.
  EXPECT_EQ(setData(button, "unicodeLabel", std::string("\xE9\0", 2)), "");
  EXPECT_EQ(get(button, "label"), "\xE9") << "as native text";
  EXPECT_NE(setData(button, "unicodeLabel", std::string("x", 1)), "") << "an odd length is no UTF-16";
  EXPECT_EQ(set(button, "label", ""), "");
  EXPECT_FALSE(button->getFlag(kKrButtonFlagHasLabel));
  EXPECT_EQ(get(button, "label", true), "Go");
}

TEST_F(ButtonPropertiesTest, MenuLinesOptionalAndTheNumbers) {
  EXPECT_EQ(set(button, "menuLines", "9"), "");
  EXPECT_EQ(get(button, "menuLines"), "9");
  EXPECT_TRUE(button->getFlag(kKrButtonFlagHasMenuLines));
  // Empty text takes the button's own value away rather than storing 0: the default of 5 reads
  // again, and the flag tells the two states apart.
  EXPECT_EQ(set(button, "menuLines", ""), "");
  EXPECT_EQ(get(button, "menuLines"), "5");
  EXPECT_FALSE(button->getFlag(kKrButtonFlagHasMenuLines));
  EXPECT_EQ(set(button, "labelWidth", "40"), "");
  EXPECT_TRUE(button->getFlag(kKrButtonFlagHasLabelWidth));
  EXPECT_EQ(set(button, "menuMode", "comboBox"), "");
  // The keyword was written "comboBox" and reads back in lower case, whereas iconGravity below
  // keeps its inner capital.
  EXPECT_EQ(get(button, "menuMode"), "combobox");
  EXPECT_EQ(set(button, "iconGravity", "bottomRight"), "");
  EXPECT_EQ(get(button, "iconGravity"), "bottomRight");
  EXPECT_EQ(set(button, "family", "3"), "");
  EXPECT_EQ(button->getFamily(), 3);
  EXPECT_EQ(set(button, "armed", "true"), "");
  EXPECT_TRUE(button->getExtraFlag(kKrButtonStateArmed));
}

TEST_F(ButtonPropertiesTest, HilitesAreKeptPerCardUnlessShared) {
  KrCard *other = makeCard(home);
  other->setId(home->newObjectId());
  EXPECT_EQ(set(button, "hilite", "true"), "");
  EXPECT_TRUE(button->getHiliteForCard(other->getId())) << "shared: every card";
  // Turning sharing off does not hand the shared hilite on to the cards: the other card read true
  // just before and reads false now.
  EXPECT_EQ(set(button, "sharedHilite", "false"), "");
  EXPECT_FALSE(button->getHiliteForCard(other->getId()));
  // The last argument names the card whose hilite is meant; the reads below show that setting one
  // card leaves the other alone.
  EXPECT_EQ(set(button, "hilite", "true", false, other->getId()), "");
  EXPECT_EQ(get(button, "hilite", false, other->getId()), "true");
  EXPECT_EQ(get(button, "hilite", false, page->getId()), "false");
  EXPECT_EQ(set(button, "hilite", "mixed", false, page->getId()), "");
  EXPECT_EQ(get(button, "hilite", false, page->getId()), "true") << "mixed is stored as hilited";

  // A copy has hilites of its own.
  KrButton copy(*button);
  EXPECT_TRUE(copy.getHiliteForCard(other->getId()));
  // Clearing the hilite in the copy must leave the original's set, which fails if both point at
  // the same card records.
  copy.setHiliteForCardId(other->getId(), false);
  EXPECT_TRUE(button->getHiliteForCard(other->getId()));

  // Collapsing keeps one entry, for the current card.
  button->collapseCardData(home);
  const KrCard *current = home->getCurrentCard();
  ASSERT_NE(current, nullptr);
  // Either card may be the current one, so the card expected to lose its entry is worked out
  // instead of assumed.
  const KrCard *not_current = current == page ? other : page;
  EXPECT_NE(button->getCardData(current->getId(), false), nullptr);
  EXPECT_EQ(button->getCardData(not_current->getId(), false), nullptr);
}

TEST_F(ButtonPropertiesTest, LookupsCountPulldownMenusAsMenus) {
  constexpr uint32_t kMenu = 51;
  uint16_t count = 0;
  EXPECT_EQ(button->findByNumber(kMenu, count), nullptr);
  EXPECT_EQ(set(button, "style", "menu"), "");
  EXPECT_EQ(set(button, "menuMode", "pulldown"), "");
  // The count goes back to 0 before each lookup, so that no lookup starts from what an earlier one
  // left in it.
  count = 0;
  EXPECT_EQ(button->findByNumber(kMenu, count), button);
  count = 0;
  EXPECT_EQ(button->findByNumber(kKrObjectTypeControl, count), button);
  EXPECT_EQ(button->getThemeControlType(), 12u);
  EXPECT_EQ(set(button, "style", "checkbox"), "");
  // The menu mode is still pulldown here, so it is the style that turns the type from 12 to 2.
  EXPECT_EQ(button->getThemeControlType(), 2u);
}

}  // namespace

namespace {

// The edit works on text alone and needs no button. The offset may fall anywhere in a line and
// picks that whole line; the other lines come out unchanged.
TEST(ButtonMenuItemEditTest, OneLineOfTheMenuTextChanges) {
  struct Case {
    const char *text;
    uint32_t offset;
    KrMenuItemEdit edit;
    const char *edited;
  };
  // Offset 5 lies inside "Copy", which starts at 4, and the "(" goes to the line's start.
  // Disabling twice adds nothing, but "((1)" begins with an escaped bracket, so it counts as
  // enabled and disabling gives "(((1)". Marking swaps n for c and u for r, and leaves a line
  // without a "!" code as it is. An offset past the end, 99, means the last line.
  const Case kCases[] = {
      {"Cut\nCopy\nPaste", 5, kKrMenuItemDisable, "Cut\n(Copy\nPaste"},
      {"Cut\n(Copy\nPaste", 4, kKrMenuItemDisable, "Cut\n(Copy\nPaste"},
      {"Cut\n(Copy\nPaste", 4, kKrMenuItemEnable, "Cut\nCopy\nPaste"},
      {"((1)", 0, kKrMenuItemEnable, "((1)"},
      {"((1)", 0, kKrMenuItemDisable, "(((1)"},
      {"!nBold\n!uLeft", 0, kKrMenuItemMark, "!cBold\n!uLeft"},
      {"!nBold\n!uLeft", 7, kKrMenuItemMark, "!nBold\n!rLeft"},
      {"(!cBold", 0, kKrMenuItemUnmark, "(!nBold"},
      {"!rLeft", 2, kKrMenuItemUnmark, "!uLeft"},
      {"Plain", 0, kKrMenuItemMark, "Plain"},
      {"", 0, kKrMenuItemDisable, "("},
      {"A\nB", 99, kKrMenuItemDisable, "A\n(B"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> text(KrTestString(c.text));
    KrAutoValue<__KrString> edited;
    ASSERT_TRUE(KrMenuItemEditText(text.get(), c.offset, c.edit, edited.out())) << c.text;
    EXPECT_EQ(KrTestText(edited.get()), c.edited) << c.text << " at " << c.offset;
  }
}

}  // namespace
