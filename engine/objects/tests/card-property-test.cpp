// The card's property table on real cards: its words reach its own rows
// through the chain, its flags, showPict, formatted rectangle and default
// button read and write, the object properties it hides refuse with 348 and
// 361, its geometry is read-only, and what it lacks falls through to the
// object table.
#include <cstring>

#include "engine/objects/property-table.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

// A card whose effective rectangle is grown by a draw margin.
class MarginCard : public KrProbe<KrCard> {
 public:
  using KrProbe<KrCard>::KrProbe;
  // Grows the effective rectangle by 4 on each side. A plain rectangle of 10,20,210,120 is
  // therefore expected to read 6,16,214,124 in its effective form, and both its width and its
  // height gain 8.
  uint16_t getDrawMargin() override { return 4; }
};

class CardPropertyTest : public KrCardTest {
 protected:
  // The size set here is what the formatted rectangle test counts on. A card of 200 by 100 has its
  // centre at 100,50, which is the point an empty formatted rectangle collapses to, so another
  // size would change those expected strings.
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    page->setSize(200, 100);
  }

  // The rectangle is given as x, y, width and height, while the properties print left, top, right
  // and bottom. Each button is appended, so it lies above those placed before it.
  KrTestButton *place(const char *button_name, KrRectangle rectangle) {
    KrTestButton *made = makeButton(home, button_name, rectangle);
    page->appendControl(made);
    return made;
  }
  std::string text(KrObject *object, uint32_t property, bool effective = false) {
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(object->getStringProp(context, 0, property, effective, value.out())) << KrTestExecErrors();
    return KrTestText(value.get());
  }
  // The errors recorded since the last call, which clears them and the
  // context's error status.
  std::string takeErrors() {
    // The text has to be copied before the list is cleared. Resetting the status as well lets the
    // next property access start as if nothing had failed, so one test can check a string of
    // refusals one at a time.
    std::string errors = KrTestExecErrors();
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    return errors;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home;
  KrCard *page;
};

// Synonyms such as "vis" and "visible" are listed separately, since each must be found in the
// keyword table by itself. Words the card refuses, such as "tooltip" and "shadow", belong here
// too: the card needs rows of its own for them, or the lookup would go on to the object table and
// the object's property would answer.
const char *const kCardWords[] = {
    "layer",           "partNumber",       "num",
    "number",          "cantDelete",       "dontSearch",
    "mark",            "showPict",         "formattedLeft",
    "formattedTop",    "formattedHeight",  "formattedWidth",
    "formattedRect",   "backgroundNames",  "backgroundIds",
    "sharedGroupNames", "sharedGroupIds",  "groupIds",
    "groupNames",      "controlIds",       "controlNames",
    "childControlIds", "childControlNames", "defaultButton",
    "vis",             "visible",          "hidden",
    "inv",             "invisible",        "enabled",
    "disabled",        "traversalOn",      "shadow",
    "locked",          "lockLoc",          "lockLocation",
    "tooltip",         "unicodeTooltip",   "rect",
    "rectangle",       "width",            "height",
    "left",            "right",            "bottom",
    "top",             "topLeft",          "topRight",
    "botLeft",         "bottomLeft",       "botRight",
    "bottomRight",
};

// Looks the word up as the script parser's expression table spells it and checks that it is a
// property. EXPECT does not stop the test, so the null check is needed before the entry is read; a
// missing word then yields 0 after the failure is recorded.
uint32_t PropertyIdOf(const char *word) {
  const KrKeywordEntry *entry = nullptr;
  EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
  if (entry == nullptr) return 0;
  EXPECT_EQ(entry->type, kKrTokenTypeProperty) << word;
  return entry->id;
}

// Whether the row is one of the table's own, not a parent's.
bool IsOwnRow(const KrPropertyTable *table, const KrPropertyInfo *row) {
  // A row belongs to the table if its address lies in the half-open range from rows to rows +
  // count. Rows inherited through the parent live in another array and so fall outside it.
  return row >= table->rows && row < table->rows + table->count;
}

TEST_F(CardPropertyTest, EveryWordOfTheCardReachesACardRowInBothForms) {
  const KrPropertyTable *table = page->getPropertyTable();
  EXPECT_EQ(table->parent, &kKrObjectPropertyTable);
  for (const char *word : kCardWords) {
    const uint32_t id = PropertyIdOf(word);
    for (bool effective : {false, true}) {
      // The third argument asks for the plain or the effective form and the fourth for the keyed
      // one. ASSERT is used on the result because the following checks read through the row.
      const KrPropertyInfo *row = KrPropertyTableFind(table, id, effective, false, kKrPropertyChunkModeObject);
      ASSERT_NE(row, nullptr) << word << (effective ? " effective" : "");
      EXPECT_TRUE(IsOwnRow(table, row)) << word;
      // A row with a zero effective_gate serves both forms. With the gate set, the row must be the
      // one made for the form asked for, so a plain row returned for an effective lookup fails
      // here.
      EXPECT_TRUE(row->effective_gate == 0 || row->effective == uint8_t(effective)) << word;
    }
    EXPECT_EQ(KrPropertyTableFind(table, id, false, true, kKrPropertyChunkModeObject), nullptr)
        << word << ": no keyed form";
  }
}

TEST_F(CardPropertyTest, WhatTheCardLacksFallsThroughToTheObjectTable) {
  const KrPropertyInfo *row = KrPropertyTableFind(page->getPropertyTable(), kKrPropertyCustompropertyset, false,
                                                  false, kKrPropertyChunkModeObject);
  // Compares row addresses, not contents. The search that starts at the card's table must end at
  // the very row that a search started at the object table finds, which shows that the parent link
  // was followed.
  EXPECT_EQ(row, KrPropertyTableFind(&kKrObjectPropertyTable, kKrPropertyCustompropertyset, false, false,
                                     kKrPropertyChunkModeObject));
  ASSERT_TRUE(page->setStringProp(context, 0, kKrPropertyCustompropertyset, false, KrSTR("Prefs")));
  EXPECT_EQ(text(page, kKrPropertyCustompropertyset), "Prefs");

  KrExecValue value;
  // Reading an unknown property records 348 and setting it records 361. The errors are taken
  // between the two calls so that each expected string holds one error only.
  EXPECT_FALSE(page->getProp(context, 0, kKrPropertyCompositortype, nullptr, false, value))
      << "an id in neither table";
  EXPECT_EQ(takeErrors(), "348,0,0");
  EXPECT_FALSE(page->setBoolProp(context, 0, kKrPropertyCompositortype, false, true));
  EXPECT_EQ(takeErrors(), "361,0,0");
}

TEST_F(CardPropertyTest, FlagsChangeOnlyTheirOwnBit) {
  struct Case {
    uint32_t property;
    uint32_t mask;
  };
  const Case kCases[] = {
      {kKrPropertyCantdelete, kKrCardFlagCantDelete},
      {kKrPropertyDontsearch, kKrCardFlagDontSearch},
      {kKrPropertyMark, kKrCardFlagMarked},
  };
  for (const Case &c : kCases) {
    // The whole flag word is kept, not just the bit under test. Comparing it with before | mask,
    // and later with before alone, catches a setter that touches a neighbouring bit.
    const uint32_t before = page->getFlags();
    bool value = true;
    ASSERT_TRUE(page->getBoolProp(context, 0, c.property, false, value));
    EXPECT_FALSE(value) << c.mask;
    ASSERT_TRUE(page->setStringProp(context, 0, c.property, false, KrSTR("true")));
    EXPECT_EQ(page->getFlags(), before | c.mask);
    EXPECT_EQ(text(page, c.property), "true");
    EXPECT_EQ(text(page, c.property, true), "true") << "one row serves the effective form";
    ASSERT_TRUE(page->setBoolProp(context, 0, c.property, false, false));
    EXPECT_EQ(page->getFlags(), before);
    // Text that is no boolean must be refused without changing the flag, which is off at this
    // point. The recorded errors are then thrown away at the end of the round so that they do not
    // reach the next property.
    EXPECT_FALSE(page->setStringProp(context, 0, c.property, false, KrSTR("maybe"))) << "no boolean";
    EXPECT_EQ(page->getFlags(), before);
    takeErrors();
  }
}

TEST_F(CardPropertyTest, ShowPictIsAlwaysTrueAndSettingItIsAccepted) {
  // Setting false succeeds without an error, yet the value still reads true, so the setter accepts
  // the value and drops it.
  ASSERT_TRUE(page->setBoolProp(context, 0, kKrPropertyShowpict, false, false));
  EXPECT_EQ(text(page, kKrPropertyShowpict), "true");
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(CardPropertyTest, TheFormattedRectangleHoldsTheVisibleControls) {
  EXPECT_EQ(text(page, kKrPropertyFormattedrect), "100,50,100,50") << "the empty rectangle at the centre";
  EXPECT_EQ(text(page, kKrPropertyFormattedwidth), "0");
  EXPECT_EQ(text(page, kKrPropertyFormattedheight), "0");

  place("A", {10, 20, 30, 40});
  EXPECT_EQ(text(page, kKrPropertyFormattedrect), "10,20,40,60") << "one control: its own rectangle";
  // If this button were counted, its left and top of -50 would pull the union out to -50,-50. The
  // expected 10,5 below therefore proves that clearing the visible flag leaves it out.
  KrTestButton *hidden = place("Hidden", {-50, -50, 10, 10});
  hidden->setFlag(false, kKrObjectFlagVisible);
  // B covers 50,5 to 80,15 and A covers 10,20 to 40,60. Their union runs from 10,5 to 80,60, which
  // gives the width of 70 and the height of 55 checked in the table below.
  place("B", {50, 5, 30, 10});
  EXPECT_EQ(text(page, kKrPropertyFormattedrect), "10,5,80,60") << "the union, invisible controls left out";
  struct Case {
    uint32_t property;
    const char *value;
  };
  const Case kCases[] = {
      {kKrPropertyFormattedleft, "10"},
      {kKrPropertyFormattedtop, "5"},
      {kKrPropertyFormattedwidth, "70"},
      {kKrPropertyFormattedheight, "55"},
  };
  for (const Case &c : kCases) EXPECT_EQ(text(page, c.property), c.value) << c.property;

  for (uint32_t property : {kKrPropertyFormattedleft, kKrPropertyFormattedrect, kKrPropertyFormattedwidth}) {
    EXPECT_FALSE(page->setStringProp(context, 0, property, false, KrSTR("1"))) << property;
    EXPECT_EQ(takeErrors(), "361,0,0");
  }
}

TEST_F(CardPropertyTest, TheDefaultButtonIsTheCurrentThenTheInitialOne) {
  EXPECT_EQ(text(page, kKrPropertyDefaultbutton), "") << "none";
  KrTestButton *first = place("First", {0, 0, 10, 10});
  KrTestButton *second = place("Second", {20, 0, 10, 10});
  auto long_id = [](KrObject *object) {
    KrAutoValue<__KrString> id;
    EXPECT_TRUE(object->formatName(kKrNameFormLongId, 0, id.out()));
    return KrTestText(id.get());
  };
  // The first button must be set before the card opens, because opening is when the card remembers
  // its initial default. Setting the second afterwards changes only the current one, so clearing
  // that falls back to the first. Closing drops the remembered button too, and the property reads
  // empty again.
  page->setDefaultButton(first);
  page->open();
  page->setDefaultButton(second);
  EXPECT_EQ(text(page, kKrPropertyDefaultbutton), long_id(second));
  // A find that starts backwards from position 0 can match only at the start, so this checks that
  // the long id begins with "button id ".
  EXPECT_EQ(long_id(second).rfind("button id ", 0), 0u);
  page->setDefaultButton(nullptr);
  EXPECT_EQ(text(page, kKrPropertyDefaultbutton), long_id(first)) << "the default when the card opened";
  EXPECT_FALSE(page->setStringProp(context, 0, kKrPropertyDefaultbutton, false, KrSTR("")));
  EXPECT_EQ(takeErrors(), "361,0,0");
  page->close();
  EXPECT_EQ(text(page, kKrPropertyDefaultbutton), "");
}

TEST_F(CardPropertyTest, HiddenObjectPropertiesRefuseBothForms) {
  const uint32_t kHidden[] = {
      kKrPropertyVis,     kKrPropertyHidden,  kKrPropertyEnabled, kKrPropertyDisabled,     kKrPropertyTraversalon,
      kKrPropertyShadow,  kKrPropertyLocked,  kKrPropertyTooltip, kKrPropertyUnicodetooltip,
  };
  // Refusal alone is not enough: a setter could report 361 and still have changed a flag such as
  // visible or disabled. The word saved here is compared after all properties have been tried in
  // both forms.
  const uint32_t flags = page->getFlags();
  for (uint32_t property : kHidden) {
    for (bool effective : {false, true}) {
      KrExecValue value;
      EXPECT_FALSE(page->getProp(context, 0, property, nullptr, effective, value)) << property;
      EXPECT_EQ(takeErrors(), "348,0,0") << property;
      EXPECT_FALSE(page->setStringProp(context, 0, property, effective, KrSTR("false"))) << property;
      EXPECT_EQ(takeErrors(), "361,0,0") << property;
    }
  }
  EXPECT_EQ(page->getFlags(), flags) << "nothing changed";
}

TEST_F(CardPropertyTest, GeometryReadsPlainAndEffectiveAndRefusesSetting) {
  MarginCard margin_card(&alive);
  margin_card.setRectangle({10, 20, 200, 100});
  struct Case {
    uint32_t property;
    const char *plain;
    const char *effective;
  };
  const Case kCases[] = {
      {kKrPropertyRect, "10,20,210,120", "6,16,214,124"},
      {kKrPropertyWidth, "200", "208"},
      {kKrPropertyHeight, "100", "108"},
      {kKrPropertyLeft, "10", "6"},
      {kKrPropertyRight, "210", "214"},
      {kKrPropertyTop, "20", "16"},
      {kKrPropertyBottom, "120", "124"},
      {kKrPropertyTopleft, "10,20", "6,16"},
      {kKrPropertyTopright, "210,20", "214,16"},
      {kKrPropertyBotleft, "10,120", "6,124"},
      {kKrPropertyBotright, "210,120", "214,124"},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(text(&margin_card, c.property), c.plain) << c.property;
    EXPECT_EQ(text(&margin_card, c.property, true), c.effective) << c.property;
    // Both forms must refuse. "1,2,3,4" is a well-formed rectangle, so for the rect property it is
    // not the text that causes the refusal. The stored rectangle is read back at the end to show
    // that no attempt moved or resized the card.
    for (bool effective : {false, true}) {
      EXPECT_FALSE(margin_card.setStringProp(context, 0, c.property, effective, KrSTR("1,2,3,4"))) << c.property;
      EXPECT_EQ(takeErrors(), "361,0,0") << c.property;
    }
  }
  const KrRectangle rectangle = margin_card.getRectangle();
  EXPECT_EQ(rectangle.x, 10);
  EXPECT_EQ(rectangle.width, 200);
}

TEST_F(CardPropertyTest, TheControlListsAreReadOnly) {
  for (uint32_t property : {kKrPropertyBackgroundnames, kKrPropertyControlids, kKrPropertyChildcontrolnames}) {
    EXPECT_FALSE(page->setStringProp(context, 0, property, false, KrSTR("x"))) << property;
    EXPECT_EQ(takeErrors(), "361,0,0") << property;
  }
}

}  // namespace
