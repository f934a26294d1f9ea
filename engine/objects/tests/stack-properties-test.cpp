// The stack's property table on real stacks: the rows it hides and its
// read-only answers, decorations in words and numbers, style, size limits,
// names and ids, the file name of main stacks and substacks, the version
// its file needs, the lists of its cards and groups, its current card and
// the compositor and scale settings it refuses.
#include <string>

#include "engine/objects/object-classes.h"
#include "engine/objects/tests/property-fixture.h"

namespace {

// Reads and writes a stack's properties by name through get and set, and compares the text that
// comes back. An accepted set returns an empty string and a refused one an error text, so several
// tests check the refusal and then read the property again to see that it kept its value. Passing
// true to get asks for the value in effect, which may come from the main stack or the engine. The
// tests start from a stack Home with one card, Intro, and steps within a test build on the values
// left by earlier ones.
class StackPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    first = makeCard(home);
    ASSERT_TRUE(first->setNameFromCString("Intro"));
    first->setId(home->newObjectId());
  }

  KrTestStack *home;
  KrCard *first;
};

TEST_F(StackPropertiesTest, ObjectPropertiesAStackDoesNotHaveAreNotFound) {
  for (const char *word : {"showBorder", "borderWidth", "enabled", "threeD", "lockLoc", "toolTip"}) {
    // Searching backwards from position 0 can match only at the start, so this tests the leading
    // code and leaves the rest of the error text open. Reading and writing report different codes.
    EXPECT_EQ(get(home, word).rfind("<348", 0), 0u) << word;
    EXPECT_EQ(set(home, word, "1").rfind("<361", 0), 0u) << word;
  }
  EXPECT_EQ(get(home, "layer"), "0");
  EXPECT_EQ(get(home, "number"), "0") << "a main stack";
  EXPECT_EQ(get(home, "size"), "10000");
  EXPECT_EQ(get(home, "freeSize"), "0");
  EXPECT_EQ(get(home, "saveCompressed"), "true");
  EXPECT_EQ(get(home, "mode"), "0");
}

TEST_F(StackPropertiesTest, DecorationsReadBackInWordsOrAsANumber) {
  // Words read back in a fixed order, without spaces and in lower case, and title is added to menu
  // or close: "close, minimize" gives "title,minimize,close". A value given as the number 32 reads
  // back as a number.
  const struct Case {
    const char *set;
    const char *read;
  } kCases[] = {{"title,close", "title,close"}, {"menu", "title,menu"},  {"32", "32"},
                {"close, minimize", "title,minimize,close"}, {"default", "default"}, {"NOSHADOW", "noshadow"}};
  for (const Case &c : kCases) {
    ASSERT_EQ(set(home, "decorations", c.set), "") << c.set;
    EXPECT_EQ(get(home, "decorations"), c.read) << c.set;
  }
  ASSERT_EQ(set(home, "decorations", "default"), "");
  // Setting default clears the flag instead of storing a list of its own.
  EXPECT_FALSE(home->getFlag(kKrStackFlagDecorations));
  // One unknown word refuses the whole list, so the valid title before it is not taken either.
  EXPECT_EQ(set(home, "decorations", "title,wings"), "<556,0,0>");
  EXPECT_EQ(get(home, "decorations"), "default");
}

TEST_F(StackPropertiesTest, DefaultDecorationsShowNoBoxesButAShadow) {
  ASSERT_EQ(set(home, "decorations", "default"), "");
  for (const char *word : {"closeBox", "minimizeBox", "maximizeBox", "zoomBox", "collapseBox", "metal"})
    EXPECT_EQ(get(home, word), "false") << word;
  EXPECT_EQ(get(home, "shadow"), "true");
  ASSERT_EQ(set(home, "closeBox", "false"), "");
  // Turning one box off gives the stack a list of its own: the usual decorations without close.
  // Setting a property to the value it already showed can therefore still change decorations.
  EXPECT_EQ(get(home, "decorations"), "title,menu,minimize,maximize") << "own decorations start from the usual ones";
  ASSERT_EQ(set(home, "shadow", "false"), "");
  EXPECT_EQ(get(home, "shadow"), "false");
  // The shadow is stored the other way round, as the added word noshadow.
  EXPECT_EQ(get(home, "decorations"), "title,menu,minimize,maximize,noshadow");
}

TEST_F(StackPropertiesTest, TheStyleReadsAsTheModeItGivesAndASheetIsKeptAsModal) {
  const struct Case {
    const char *set;
    const char *read;
  } kCases[] = {{"palette", "palette"}, {"sheet", "modal"}, {"dialog", "modal"},
                {"modeless", "modeless"}, {"toplevel", "toplevel"}};
  for (const Case &c : kCases) {
    ASSERT_EQ(set(home, "style", c.set), "") << c.set;
    EXPECT_EQ(get(home, "style"), c.read) << c.set;
  }
  // A refused style leaves the last accepted one, toplevel from the end of the table.
  EXPECT_NE(set(home, "style", "drawer"), "") << "shown but not taken";
  EXPECT_EQ(get(home, "style"), "toplevel");
}

TEST_F(StackPropertiesTest, SizeLimitsKeepTheMinimumBelowTheMaximum) {
  ASSERT_EQ(set(home, "maxWidth", "300"), "");
  ASSERT_EQ(set(home, "minWidth", "400"), "");
  // The limit set last wins and pulls the other along: a minimum of 400 lifts the maximum from 300
  // to 400. Below, a maximum of 20 lowers the minimum from 50 to 20.
  EXPECT_EQ(get(home, "maxWidth"), "400");
  ASSERT_EQ(set(home, "maxHeight", "100"), "");
  ASSERT_EQ(set(home, "minHeight", "50"), "");
  ASSERT_EQ(set(home, "maxHeight", "20"), "");
  EXPECT_EQ(get(home, "minHeight"), "20");
}

TEST_F(StackPropertiesTest, NamesLoseTheirCommasAndAnEmptyNameIsUntitled) {
  ASSERT_EQ(set(home, "name", "Setup, part 1"), "");
  // A comma is replaced by an underscore, not removed, so the name keeps its length.
  EXPECT_EQ(nameOf(home), "Setup_ part 1");
  ASSERT_EQ(set(home, "name", ""), "");
  EXPECT_EQ(nameOf(home), "Untitled");
}

TEST_F(StackPropertiesTest, TheIdOnlyGrows) {
  const uint32_t id = home->getId();
  // Setting the id it already has is accepted; one less is refused.
  ASSERT_EQ(set(home, "id", std::to_string(id).c_str()), "");
  EXPECT_EQ(set(home, "id", std::to_string(id - 1).c_str()), "<557,0,0>");
  EXPECT_EQ(home->getId(), id);
  ASSERT_EQ(set(home, "id", "50000"), "");
  EXPECT_EQ(home->getId(), 50000u);
  EXPECT_EQ(home->newObjectId(), 50001u) << "new objects count on from it";
}

TEST_F(StackPropertiesTest, OnlyAMainStackTakesAFileName) {
  KrTestStack *sub = makeStack("Sub");
  home->appendSubstack(sub);
  ASSERT_EQ(set(home, "fileName", "/tmp/home.kr"), "");
  EXPECT_EQ(set(sub, "fileName", "/tmp/sub.kr"), "<566,0,0>");
  // The substack has no file name of its own, before or after the refused set; only the value in
  // effect comes from its main stack.
  EXPECT_EQ(get(sub, "fileName"), "");
  EXPECT_EQ(get(sub, "fileName", true), "/tmp/home.kr") << "the main stack's";
  EXPECT_EQ(get(sub, "number"), "1");
  EXPECT_EQ(get(sub, "mainStack"), "Home");
  EXPECT_EQ(get(home, "substacks"), "Sub");
  EXPECT_EQ(set(sub, "substacks", ""), "<566,0,0>");
  // The substack is unlinked from Home and put back under the root, so Home no longer lists it
  // when the fixture is torn down.
  home->removeSubstack(sub);
  sub->setParent(root);
}

TEST_F(StackPropertiesTest, TheVersionTextNamesTheNewestPartTheFileNeeds) {
  EXPECT_EQ(get(home, "minStackFileVersion"), "7.0") << "never below 7.0";
  // A single widget on a card is enough to raise the version the whole stack needs.
  first->appendControl(makeControl<KrWidget>(home, "Gauge"));
  EXPECT_EQ(get(home, "minStackFileVersion"), "8.0");
}

TEST_F(StackPropertiesTest, CardAndGroupListsFollowTheStack) {
  KrCard *second = makeCard(home);
  ASSERT_TRUE(second->setNameFromCString("Done"));
  second->setId(home->newObjectId());
  // The last argument makes this group shared. Both groups go on the first card, yet only Nav
  // appears in the background and shared lists.
  KrGroup *shared = makeGroup(home, "Nav", {makeButton(home, "Next")}, true);
  KrGroup *plain = makeGroup(home, "Box", {makeButton(home, "In")});
  first->appendControl(shared);
  first->appendControl(plain);
  // Lists have one entry to a line, in card order, with no line end after the last.
  EXPECT_EQ(get(home, "cardNames"), "Intro\nDone");
  EXPECT_EQ(get(home, "cardIds"), std::to_string(first->getId()) + "\n" + std::to_string(second->getId()));
  EXPECT_EQ(get(home, "backgroundNames"), "Nav");
  EXPECT_EQ(get(home, "sharedGroupIds"), std::to_string(shared->getId()));
  EXPECT_NE(set(home, "cardNames", "x"), "") << "read-only";
}

TEST_F(StackPropertiesTest, TheCurrentCardIsFoundByNameOrNumber) {
  KrCard *second = makeCard(home);
  ASSERT_TRUE(second->setNameFromCString("Done"));
  ASSERT_EQ(set(home, "currentCard", "Intro"), "");
  EXPECT_EQ(get(home, "currentCard"), "Intro");
  // Numbers count from 1, so 2 is the second card, Done.
  ASSERT_EQ(set(home, "currentCard", "2"), "");
  EXPECT_EQ(get(home, "currentCard"), "Done");
  // A card that cannot be found raises no error and leaves the current card alone.
  ASSERT_EQ(set(home, "currentCard", "Nowhere"), "");
  EXPECT_EQ(get(home, "currentCard"), "Done");
}

TEST_F(StackPropertiesTest, TitlesFlagsAndSettingsReadBackAsSet) {
  const struct Case {
    const char *word;
    const char *value;
  } kCases[] = {{"title", "Installer"},      {"cantAbort", "true"},       {"cantDelete", "true"},
                {"destroyStack", "true"},    {"destroyWindow", "true"},   {"dynamicPaths", "true"},
                {"alwaysBuffer", "true"},    {"hcAddressing", "true"},    {"wmPlace", "true"},
                {"startUpIconic", "true"},   {"resizable", "false"},      {"externals", "ext.dll"},
                {"menubar", "Menus"},        {"modifiedMark", "true"},    {"ignoreMouseEvents", "true"},
                {"scriptOnly", "true"},      {"editMenus", "true"},       {"formatForPrinting", "true"},
                {"scaleFactor", "1.5"},      {"showInvisibles", "true"}};
  // Each value is read straight after it is set and none is put back, so the title and
  // showInvisibles from this loop are still there below.
  for (const Case &c : kCases) {
    ASSERT_EQ(set(home, c.word, c.value), "") << c.word;
    EXPECT_EQ(get(home, c.word), c.value) << c.word;
  }
  // The title Installer as two bytes a letter, low byte first: 9 letters make 18 bytes. The length
  // is given because the text contains zero bytes, at which a plain C string would end.
  EXPECT_EQ(getData(home, "unicodeTitle"), std::string("I\0n\0s\0t\0a\0l\0l\0e\0r\0", 18));
  // An empty value removes the stack's own setting, so the value in effect comes from the global
  // KrShowInvisibles.
  ASSERT_EQ(set(home, "showInvisibles", ""), "");
  EXPECT_EQ(get(home, "showInvisibles"), "") << "follows the engine";
  EXPECT_EQ(get(home, "showInvisibles", true), KrShowInvisibles != 0 ? "true" : "false");
  EXPECT_NE(set(home, "hcStack", "true"), "") << "read-only";
}

TEST_F(StackPropertiesTest, RefusedSettingsChangeNothing) {
  EXPECT_EQ(set(home, "scaleFactor", "0"), "<802,0,0>");
  // Zero was refused, so the factor still reads as its starting value of 1.
  EXPECT_EQ(get(home, "scaleFactor"), "1");
  EXPECT_EQ(set(home, "compositorType", "opengl"), "<746,0,0>");
  EXPECT_EQ(get(home, "compositorType"), "");
  EXPECT_EQ(get(home, "compositorTileSize"), "") << "no tile cache";
  // Unlike the refusals above, this set reports no error; only reading the icon back shows that it
  // was not kept.
  ASSERT_EQ(set(home, "icon", "1234"), "");
  EXPECT_EQ(get(home, "icon"), "0") << "a closed stack takes no icon";
}

}  // namespace
