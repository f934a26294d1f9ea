// The object table's colour, pixel and pattern rows on a control of a card:
// the table walked, the colour and pattern of a slot replacing each other,
// the shown and stored pattern ids, the effective forms through the owners,
// the theme and the default names, the colors and patterns lists, and the
// redraw of an open control.
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

// The hook that counts here is a lambda without captures, so the count has to live at file scope;
// SetUp zeroes it for each test.
int s_redraws = 0;

// The theme has a back colour only.
bool ThemeBack(uint32_t, uint32_t, uint32_t, uint32_t color_id, bool, KrColor &r_color) {
  // Returning false for the other ids lets the lookup go on to the default, which is why an
  // effective foreColor stays black while this hook is installed.
  if (color_id != 240) return false;
  // Channels are 16 bits wide and shown by their high byte: 0x1111, 0x2222, 0x3333 read back as
  // "17,34,51".
  r_color = {0x1111, 0x2222, 0x3333};
  return true;
}

class ColourPropertiesTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // The hooks are global, so the whole set is kept before one entry is replaced, and TearDown
    // puts it back for the tests that follow.
    saved_redraw_hooks = KrTheRedrawHooks;
    KrTheRedrawHooks.redraw_all = [](KrControl *) { s_redraws += 1; };
    s_redraws = 0;
    home = makeStack("Home");
    page = makeCard(home);
    shape = makeControl<KrGraphic>(home, "Shape");
    // Appending the control completes the chain of owners, shape to page to home, that the
    // effective forms are looked up through.
    page->appendControl(shape);
  }
  void TearDown() override {
    KrTheRedrawHooks = saved_redraw_hooks;
    // Reset after every test, though only the test of the effective forms installs a theme hook,
    // so that a failed assertion there cannot leave it in place.
    KrTheThemeHooks = KrObjectsThemeHooksNone();
    KrCardTest::TearDown();
  }
  std::string get(KrObject *object, const char *word, bool effective = false) {
    return walker.get(object, word, effective);
  }
  // Gives the error text of the set, empty when it succeeded; a refused value shows as something
  // like "415,0,0".
  std::string set(KrObject *object, const char *word, const char *value, bool effective = false) {
    return walker.set(object, word, value, effective);
  }

  KrRedrawHooks saved_redraw_hooks;
  KrExecContext context{nullptr, nullptr, nullptr};
  // Built from context, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  KrPropertyWalker walker{context};
  KrTestStack *home;
  KrCard *page;
  KrGraphic *shape;
};

TEST_F(ColourPropertiesTest, ColourRows) {
  // A list read back always has eight lines, one per slot, so the three lines given to colors come
  // back followed by five empty ones. The bad list fails on its first line, before any slot has
  // changed.
  const KrPropertyWalkRow kRows[] = {
      {.word = "foreColor", .value = "red", .bad = "no such colour", .errors = "415,0,0"},
      {.word = "backColor", .value = "10,20,30", .bad = "1,2", .errors = "415,0,0"},
      {.word = "hiliteColor", .value = "#FF8000", .expected = "#FF8000"},
      {.word = "borderColor", .value = "blue"},
      {.word = "topColor", .value = "white"},
      {.word = "bottomColor", .value = "black"},
      {.word = "shadowColor", .value = "gray"},
      {.word = "focusColor", .value = "green"},
      {.word = "penColor", .value = "red"},
      {.word = "brushColor", .value = "blue"},
      {.word = "foreColor", .effective = true},
      {.word = "focusColor", .effective = true},
      {.word = "colors", .value = "red\n\nblue", .expected = "red\n\nblue\n\n\n\n\n", .bad = "shiny\nred",
       .errors = "415,0,0"},
      {.word = "colors", .effective = true},
  };
  walker.walk(shape, kRows);
}

TEST_F(ColourPropertiesTest, PixelRows) {
  // An empty pixel changes nothing, so a slot without a colour could not be put back through its
  // pixel. Each slot therefore starts with a colour of its own.
  for (const char *word : {"foreColor", "backColor", "hiliteColor", "borderColor", "topColor", "bottomColor",
                           "shadowColor", "focusColor"})
    ASSERT_EQ(set(shape, word, "1,2,3"), "") << word;
  const KrPropertyWalkRow kRows[] = {
      {.word = "forePixel", .value = "16711680", .bad = "red", .errors = "error"},
      {.word = "backPixel", .value = "255"},
      {.word = "hilitePixel", .value = "65280"},
      {.word = "fourthPixel", .value = "1"},
      {.word = "topPixel", .value = "2"},
      {.word = "bottomPixel", .value = "3"},
      {.word = "shadowPixel", .value = "4"},
      {.word = "focusPixel", .value = "5"},
      {.word = "forePixel", .effective = true},
  };
  walker.walk(shape, kRows);
  // The starting colour 1,2,3 is there again after the walk: 1 * 65536 + 2 * 256 + 3 = 66051.
  EXPECT_EQ(get(shape, "forePixel"), "66051") << "0x010203";
}

TEST_F(ColourPropertiesTest, PatternRows) {
  // Empty lines of patterns leave their slots: what is set back must set
  // every slot it changed.
  ASSERT_EQ(set(shape, "patterns", "3\n4"), "");
  // Setting penPattern or brushPattern succeeds, but nothing can be read back, hence their empty
  // expected values.
  const KrPropertyWalkRow kRows[] = {
      {.word = "patterns", .value = "1\n2", .expected = "1\n2\n\n\n\n\n\n", .bad = "x",
       .errors = "359,0,0,x"},
      {.word = "patterns", .effective = true},
      {.word = "forePattern", .value = "5", .bad = "stripes", .errors = "error"},
      {.word = "backPattern", .value = "1005"},
      {.word = "hilitePattern", .value = "164"},
      {.word = "borderPattern", .value = "1"},
      {.word = "topPattern", .value = "2"},
      {.word = "bottomPattern", .value = "3"},
      {.word = "shadowPattern", .value = "4"},
      {.word = "focusPattern", .value = "6"},
      {.word = "penPattern", .value = "7", .expected = ""},
      {.word = "brushPattern", .value = "8", .expected = ""},
      {.word = "forePattern", .effective = true},
  };
  walker.walk(shape, kRows);
}

// A slot set by colour loses its pattern and one set by pattern loses its colour. Setting the
// pixel is the exception: it gives the slot a colour and leaves the pattern, so both are held at
// once. The colour then reads as numbers, where one set by name reads as that name.
TEST_F(ColourPropertiesTest, AColourAndAPatternOfASlotReplaceEachOther) {
  EXPECT_EQ(set(shape, "backPattern", "12"), "");
  EXPECT_EQ(set(shape, "backColor", "red"), "");
  EXPECT_EQ(get(shape, "backPattern"), "");
  EXPECT_EQ(set(shape, "backPattern", "12"), "");
  EXPECT_EQ(get(shape, "backColor"), "");
  EXPECT_EQ(set(shape, "backPixel", "255"), "");
  EXPECT_EQ(get(shape, "backPattern"), "12") << "a pixel keeps the pattern";
  EXPECT_EQ(get(shape, "backColor"), "0,0,255") << "a pixel has no name";
  EXPECT_EQ(set(shape, "backPixel", ""), "");
  EXPECT_EQ(get(shape, "backPixel"), "255") << "an empty pixel changes nothing";
}

TEST_F(ColourPropertiesTest, PatternIdsAreShownAsTheyWereGiven) {
  struct Case {
    const char *value;
    uint32_t stored;
    const char *shown;
  };
  // Ids up to 164 are stored with 136 added and shown with it taken off: 5 is stored as 141 and
  // shown as 5. Larger ids are stored as they are, so 1005 stays 1005, but 200 lies among the
  // shifted ids and is shown as 200 - 136 = 64.
  const Case kCases[] = {
      {"5", 141, "5"},     {"164", 300, "164"},   {"150", 286, "150"}, {"1005", 1005, "1005"},
      {"200", 200, "64"},  {"136", 272, "136"},
  };
  for (const Case &item : kCases) {
    EXPECT_EQ(set(shape, "forePattern", item.value), "") << item.value;
    uint16_t position;
    // The position indexes the pattern array and is set only when the slot has a pattern, so the
    // test must stop here if there is none.
    ASSERT_TRUE(shape->getPatternSlot(kKrColorFore, position)) << item.value;
    EXPECT_EQ(shape->getPatterns()[position].image_id, item.stored) << item.value;
    EXPECT_EQ(get(shape, "forePattern"), item.shown) << item.value;
  }
  // Both forms drop the entry itself and do not merely blank it, which the count of 0 shows. The
  // pattern is set anew in each round so that there is something to remove.
  for (const char *none : {"0", ""}) {
    EXPECT_EQ(set(shape, "forePattern", "5"), "");
    EXPECT_EQ(set(shape, "forePattern", none), "");
    EXPECT_EQ(get(shape, "forePattern"), "") << "'" << none << "' removes it";
    EXPECT_EQ(shape->getPatternCount(), 0);
  }
}

TEST_F(ColourPropertiesTest, EffectiveFormsComeFromTheOwnersTheThemeAndTheDefaults) {
  // The effective value is the first one found on the control, its owners, the theme and the
  // defaults, in that order. The steps below add the sources from the last to the first, so each
  // new one has to win over those before it.
  EXPECT_EQ(get(shape, "backColor"), "");
  EXPECT_EQ(get(shape, "backColor", true), "white");
  EXPECT_EQ(get(shape, "backPixel", true), "16777215");
  EXPECT_EQ(get(shape, "forePixel", true), "0");
  EXPECT_EQ(get(shape, "colors"), "\n\n\n\n\n\n\n");
  EXPECT_EQ(get(shape, "colors", true), "black\nwhite\nwhite\nblack\nblack\nblack\nblack\nblack");
  EXPECT_EQ(get(shape, "patterns", true), "\n\n\n\n\n\n\n");

  KrTheThemeHooks.get_system_color = ThemeBack;
  EXPECT_EQ(get(shape, "backColor", true), "17,34,51");
  EXPECT_EQ(get(shape, "foreColor", true), "black");

  // The stack's colour now hides the theme's, and navy, 0,0,128, gives the pixel 128. The card's
  // border pattern appears on the fourth line of the list, the border's place.
  EXPECT_EQ(set(home, "backColor", "navy"), "");
  EXPECT_EQ(set(page, "borderPattern", "9"), "");
  EXPECT_EQ(get(shape, "backColor"), "");
  EXPECT_EQ(get(shape, "backColor", true), "navy");
  EXPECT_EQ(get(shape, "backPixel", true), "128");
  EXPECT_EQ(get(shape, "borderPattern"), "");
  EXPECT_EQ(get(shape, "borderPattern", true), "9");
  EXPECT_EQ(get(shape, "patterns", true), "\n\n\n9\n\n\n\n");
  EXPECT_EQ(set(shape, "backColor", "red", true), "361,0,0") << "the effective forms read only";
}

TEST_F(ColourPropertiesTest, ColoursListsSetTheirLinesInTurn) {
  EXPECT_EQ(set(shape, "colors", "red\nblue"), "");
  EXPECT_EQ(set(shape, "colors", "green"), "");
  EXPECT_EQ(get(shape, "foreColor"), "green");
  EXPECT_EQ(get(shape, "backColor"), "blue") << "a single line changes only the foreground";
  // The empty first line clears the green foreground, yellow is set, and "shiny" ends the work, so
  // red never reaches the fourth slot.
  EXPECT_EQ(set(shape, "colors", "\nyellow\nshiny\nred"), "415,0,0");
  EXPECT_EQ(get(shape, "colors"), "\nyellow\n\n\n\n\n\n") << "lines up to the bad one are set";

  EXPECT_EQ(set(shape, "hilitePattern", "4"), "");
  // Patterns differ from colours twice: an empty line leaves its slot alone, and a bad line is
  // reported but passed over. The third slot keeps its 4 and the fourth still gets 7.
  EXPECT_EQ(set(shape, "patterns", "1\n\nx\n7"), "359,0,0,x");
  EXPECT_EQ(get(shape, "patterns"), "1\n\n4\n7\n\n\n\n") << "the lines after the bad one are still set";
  EXPECT_EQ(set(shape, "patterns", "0"), "");
  EXPECT_EQ(get(shape, "forePattern"), "");
}

TEST_F(ColourPropertiesTest, ThePropertiesArrayCarriesColoursAndPatterns) {
  EXPECT_EQ(set(shape, "foreColor", "red"), "");
  EXPECT_EQ(set(shape, "hilitePattern", "7"), "");
  KrAutoValue<__KrArray> properties;
  // The array is taken from one control and set on another, so what the copy shows can only have
  // come through it; the slot never set on the shape stays empty on the copy.
  ASSERT_TRUE(shape->getArrayProp(context, 0, KrPropertyWalker::idOf("properties"), false, properties.out()));
  KrGraphic *copy = makeControl<KrGraphic>(home, "Copy");
  ASSERT_TRUE(copy->setValueProp(context, 0, KrPropertyWalker::idOf("properties"), false, properties.get()));
  EXPECT_EQ(get(copy, "foreColor"), "red");
  EXPECT_EQ(get(copy, "hilitePattern"), "7");
  EXPECT_EQ(get(copy, "backColor"), "");
}

TEST_F(ColourPropertiesTest, OnlyAnOpenControlIsRedrawn) {
  EXPECT_EQ(set(shape, "backColor", "red"), "");
  EXPECT_EQ(s_redraws, 0);
  page->open();
  struct Case {
    const char *word;
    const char *value;
  };
  // One set makes one redraw however many slots it touches: the two colours of "red\ngreen" count
  // once. Setting penPattern redraws too, though it reads back empty.
  const Case kCases[] = {{"backColor", "blue"},    {"forePixel", "7"}, {"topPattern", "3"},
                         {"colors", "red\ngreen"}, {"patterns", "5"},  {"penPattern", "2"}};
  for (const Case &item : kCases) {
    // Zeroed for each case, which also discards any redraws made by opening the card.
    s_redraws = 0;
    EXPECT_EQ(set(shape, item.word, item.value), "") << item.word;
    EXPECT_EQ(s_redraws, 1) << item.word;
  }
  page->close();
}

}  // namespace
