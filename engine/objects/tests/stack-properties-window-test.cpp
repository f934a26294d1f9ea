// The stack's window, link and structure properties on real stacks: the
// table walks them; link colours fall back to the engine's and go as one
// record; a window shape takes over the decorations; a stack moves under
// another main stack or refuses to; an open stack edits its card's first
// group as a background; cards are marked all at once; a stack
// finds itself or a substack by its window's id; and a stack's colours
// redraw every stack.
#include <string>

#include "engine/objects/dispatch.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/property-fixture.h"
#include "engine/objects/tests/property-table-walk.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/engine-globals.h"

namespace {

// Each test gets its own home stack with one card. The stack starts closed, so a test that needs
// it open calls open() and close() itself.
class StackWindowPropertiesTest : public KrPropertyTest {
 protected:
  void SetUp() override {
    KrPropertyTest::SetUp();
    home = makeStack("Home");
    first = makeCard(home);
  }

  KrTestStack *home;
  KrCard *first;
};

TEST_F(StackWindowPropertiesTest, TheNewRowsWalk) {
  // In a row with a refused value, the error comes right after it: nocolour goes with 415,0,0, the
  // same error that backColor gives for it further down.
  const KrPropertyWalkRow kRows[] = {
      {"fullscreen", "true"},
      {"fullscreenMode", "showall", "showAll", "sideways", "855,0,0"},
      {"cantModify", "true"},
      {"iconic", "true"},
      {"windowShape", "1005"},
      {"deferScreenUpdates", "true"},
      {"deferScreenUpdates", nullptr, nullptr, nullptr, nullptr, true},
      {"linkColor", "red"},
      {"linkHiliteColor", "0,128,255"},
      {"linkVisitedColor", "blue", nullptr, "nocolour", "415,0,0"},
      {"underlineLinks", "false"},
      {"windowId"},
      {"screen"},
      {"backList"},
      {"recentCards"},
      {"externalCommands"},
      {"owner"},
  };
  KrPropertyWalker(context).walk(home, kRows);
}

TEST_F(StackWindowPropertiesTest, LinkColoursFollowTheEngineUntilTheStackSetsOne) {
  // Without the third argument, get shows what the stack itself holds, which is empty until it
  // sets something. With true it shows the value in effect, here the engine's.
  EXPECT_EQ(get(home, "linkColor"), "");
  EXPECT_EQ(get(home, "underlineLinks"), "");
  EXPECT_EQ(get(home, "linkColor", true), "0,0,239") << "the engine's";
  EXPECT_EQ(get(home, "underlineLinks", true), KrUnderlineLinks != 0 ? "true" : "false");

  // Setting one colour creates the whole record, filled from the engine. That is why a plain get
  // of linkColor now gives 0,0,239 where it gave nothing before.
  ASSERT_EQ(set(home, "linkHiliteColor", "green"), "");
  EXPECT_EQ(get(home, "linkHiliteColor"), "green");
  EXPECT_EQ(get(home, "linkColor"), "0,0,239") << "the others start as the engine's";
  EXPECT_EQ(get(home, "underlineLinks"), KrUnderlineLinks != 0 ? "true" : "false");
  ASSERT_EQ(set(home, "underlineLinks", "false"), "");
  EXPECT_EQ(get(home, "underlineLinks", true), "false");
  EXPECT_TRUE(home->getFlag(kKrStackFlagLinkColorsRecord)) << "saved with the stack";

  // The colour emptied here is not the one that was set. The record goes as a whole all the same,
  // so the green hilite colour and the stack's own underline setting are lost with it.
  ASSERT_EQ(set(home, "linkColor", ""), "");
  EXPECT_EQ(home->getLinkColors(), nullptr) << "one empty setting drops them all";
  EXPECT_EQ(get(home, "linkHiliteColor"), "");
  EXPECT_EQ(get(home, "underlineLinks", true), KrUnderlineLinks != 0 ? "true" : "false");
  EXPECT_FALSE(home->getFlag(kKrStackFlagLinkColorsRecord));
}

TEST_F(StackWindowPropertiesTest, AWindowShapeKeepsOnlyTheNoShadowDecoration) {
  ASSERT_EQ(set(home, "decorations", "title,noshadow"), "");
  ASSERT_EQ(set(home, "windowShape", "1005"), "");
  // The mask is 0xA0, two bits, yet it reads back as the single word noshadow. The title asked for
  // before the shape was set is gone.
  EXPECT_EQ(home->getDecorations(), 0x80 | 0x20);
  EXPECT_EQ(get(home, "decorations"), "noshadow");
  // Taking the shape away does not bring back the earlier title,noshadow; the decorations go to
  // the default.
  ASSERT_EQ(set(home, "windowShape", "0"), "");
  EXPECT_EQ(get(home, "decorations"), "default");
  EXPECT_EQ(get(home, "windowShape"), "0");
}

TEST_F(StackWindowPropertiesTest, FullScreenKeepsTheRectangleToComeBackTo) {
  home->setRectangle({10, 20, 300, 200});
  ASSERT_EQ(set(home, "fullscreen", "true"), "");
  EXPECT_TRUE(home->isFullScreen());
  const KrRectangle kept = home->getPreFullscreenRect();
  EXPECT_EQ(kept.x, 10);
  EXPECT_EQ(kept.width, 300);
  ASSERT_EQ(set(home, "fullscreen", "false"), "");
  // setRectangle takes x, y, width and height, while the property gives left, top, right and
  // bottom: 10 + 300 = 310 and 20 + 200 = 220.
  EXPECT_EQ(get(home, "rect"), "10,20,310,220");
}

// The test system resolves no path.
TEST_F(StackWindowPropertiesTest, ADocumentFileThatCannotBeResolvedIsRefused) {
  EXPECT_EQ(set(home, "documentFilename", "notes.txt"), "<882,0,0>");
  EXPECT_EQ(get(home, "documentFilename"), "");
  ASSERT_EQ(set(home, "documentFilename", ""), "");
}

TEST_F(StackWindowPropertiesTest, AnOpenStackEditsTheFirstGroupOfItsCard) {
  // An accepted set returns an empty string and a refused one puts its error in angle brackets, so
  // <> is a refusal that carries no error numbers.
  EXPECT_EQ(set(home, "editBackground", "true"), "<>") << "a closed stack edits none";
  EXPECT_EQ(get(home, "editBackground"), "false");
  KrGroup *background = makeGroup(home, "Bg", {makeButton(home, "In")});
  // The group has to be on the card before editing starts, because the stack picks the first group
  // of its card and hands back this very object as the edited background.
  first->appendControl(background);
  home->open();
  ASSERT_EQ(set(home, "editBackground", "true"), "");
  EXPECT_EQ(home->getEditedBackground(), background);
  EXPECT_EQ(get(home, "editBackground"), "true");
  ASSERT_EQ(set(home, "editBackground", "false"), "");
  EXPECT_EQ(get(home, "editBackground"), "false");
  home->close();
}

TEST_F(StackWindowPropertiesTest, MarkingWithoutAConditionTakesEveryCard) {
  KrCard *second = makeCard(home);
  home->markCards(context, nullptr, true);
  EXPECT_TRUE(first->isMarked());
  EXPECT_TRUE(second->isMarked());
  home->markCards(context, nullptr, false);
  EXPECT_FALSE(first->isMarked());
  EXPECT_FALSE(second->isMarked());
}

TEST_F(StackWindowPropertiesTest, AStackColourRedrawsEveryStack) {
  // A static can be used in the lambda without a capture. It keeps its value if the test runs
  // again in the same process, so it is reset first.
  static int redraws;
  redraws = 0;
  KrTheRedrawHooks.redraw_all_stacks = [] { redraws += 1; };
  ASSERT_EQ(set(home, "backColor", "red"), "");
  ASSERT_EQ(set(home, "textSize", "14"), "");
  EXPECT_EQ(set(home, "backColor", "nocolour"), "<415,0,0>");
  // The hook is global, so it is put back before the count is checked. The colour and the text
  // size redraw once each and the refused colour not at all, which makes 2.
  KrTheRedrawHooks.redraw_all_stacks = KrTestNoRedraw().redraw_all_stacks;
  EXPECT_EQ(redraws, 2);
}

class StackMainStackTest : public StackWindowPropertiesTest {
 protected:
  void SetUp() override {
    StackWindowPropertiesTest::SetUp();
    KrTheDispatcher = root;
    // The root's first main stack is the home stack; "Home" comes after it.
    root->addStack(stack);
    root->addStack(home);
    home->setParent(stack);
    sub = makeStack("Sub");
    home->appendSubstack(sub);
  }
  void TearDown() override {
    // A test may leave sub under home or as a main stack of its own, so what to undo is decided
    // from each stack's parent at this point. Both end up out of the root's list with the root as
    // parent.
    for (KrStack *each : {static_cast<KrStack *>(home), static_cast<KrStack *>(sub)}) {
      if (each->getParent() != root) {
        if (KrStack *main = dynamic_cast<KrStack *>(each->getParent()); main != nullptr) main->removeSubstack(each);
      }
      root->removeStack(each);
      each->setParent(root);
    }
    root->removeStack(stack);
    KrTheDispatcher = nullptr;
    StackWindowPropertiesTest::TearDown();
  }

  KrTestStack *sub;
};

TEST_F(StackMainStackTest, ASubstackBecomesAMainStackAndMovesBack) {
  KrAutoValue<__KrString> home_id;
  ASSERT_TRUE(home->formatName(kKrNameFormLongId, 0, home_id.out()));
  EXPECT_EQ(KrPropertyWalker(context).get(sub, "owner"), KrTestText(home_id.get()));
  // Naming the stack itself is how a substack becomes a main stack. It leaves home's ring, which
  // is then empty and so null, and its owner reads as empty although it still has a parent.
  ASSERT_EQ(set(sub, "mainStack", "Sub"), "");
  EXPECT_TRUE(sub->isMainStack());
  EXPECT_EQ(home->getSubstacks(), nullptr);
  EXPECT_EQ(sub->getParent(), stack) << "a main stack hangs under the home stack";
  EXPECT_EQ(KrPropertyWalker(context).get(sub, "owner"), "");
  ASSERT_EQ(set(sub, "mainStack", "Home"), "");
  EXPECT_EQ(home->getSubstacks(), sub);
  EXPECT_EQ(get(sub, "mainStack"), "Home");
}

TEST_F(StackMainStackTest, RefusedMovesChangeNothing) {
  EXPECT_EQ(set(sub, "mainStack", "Nowhere"), "<565,0,0>");
  // home holds a substack, which by itself gives 560 two lines down. Getting 566 here shows that
  // the stack named as the target is checked first.
  EXPECT_EQ(set(home, "mainStack", "Sub"), "<566,0,0>") << "a substack cannot be a main stack";
  EXPECT_EQ(set(stack, "mainStack", "Home"), "<560,0,0>") << "the home stack stays";
  EXPECT_EQ(set(home, "mainStack", "Main"), "<560,0,0>") << "a stack with substacks stays";
  // Checked after all four refusals, so a move that was half done before its error would show up
  // here.
  EXPECT_EQ(sub->getParent(), home);
  EXPECT_TRUE(home->isMainStack());
}

TEST_F(StackWindowPropertiesTest, AStackFindsItselfOrASubstackByWindowId) {
  KrTestWindowScreen windows;
  KrScreen *saved = KrTheScreen;
  KrTheScreen = &windows;
  auto *main = new KrTestWindowStack;
  auto *inner = new KrTestWindowStack;
  main->appendSubstack(inner);
  // The window is just a number cast to a pointer, and that number is the id the search and the
  // windowId property work with.
  main->setWindow(reinterpret_cast<void *>(uintptr_t(7)));
  inner->setWindow(reinterpret_cast<void *>(uintptr_t(9)));
  EXPECT_EQ(main->findStackByWindowId(7), main);
  EXPECT_EQ(main->findStackByWindowId(9), inner);
  EXPECT_EQ(main->findStackByWindowId(0), nullptr);
  EXPECT_EQ(main->findStackByWindowId(8), nullptr);
  EXPECT_EQ(get(inner, "windowId"), "9");
  // 7 and 9 point at no real window, so both are cleared before the stacks are deleted. The
  // substack is unlinked first so that main keeps no pointer to a deleted stack.
  main->setWindow(nullptr);
  inner->setWindow(nullptr);
  main->removeSubstack(inner);
  delete inner;
  delete main;
  KrTheScreen = saved;
}

}  // namespace
