// A stack's editing services: a background edited alone on its editing
// card and put back in the card's layer order, ungrouping into the stack's
// controls with clashing ids repaired, and the save a script may veto.
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/stack-navigation-fixture.h"

#include "engine/objects/selected-objects.h"
#include "engine/objects/stack-file.h"

namespace {

class StackEditingTest : public KrNavigationTest {
 protected:
  void TearDown() override {
    KrTheSelection.clear(false);
    KrTestInstallStackAnswers();
    KrNavigationTest::TearDown();
  }

  // An open stack of the cards; card a holds the controls P, the group G
  // (children X and Y) and Q, in that order.
  KrStack *openStackWithGroup(const char *letters) {
    KrStack *made = stackOf("Work", letters);
    KrCard *a = cardNamed(made, 'a');
    control<KrButton>(made, "P", a);
    group = control<KrGroup>(made, "G", a);
    for (const char *child_name : {"X", "Y"}) {
      KrButton *child = make<KrButton>();
      EXPECT_TRUE(child->setNameFromCString(child_name));
      child->setId(made->newObjectId());
      group->appendControl(child);
    }
    control<KrButton>(made, "Q", a);
    made->open();
    return made;
  }
  // The names of a ring of controls, in ring order.
  static std::string ring(KrControl *first) {
    std::string text;
    if (KrControl *control = first) {
      do {
        text += nameOf(control);
        control = static_cast<KrControl *>(control->nextNode());
      } while (control != first);
    }
    return text;
  }
  // The names of the controls a card lists, bottom first.
  static std::string layers(KrCard *card) {
    std::string text;
    if (KrCardControlRef *entry = card->getControlRefs()) {
      do {
        text += nameOf(entry->getControl());
        entry = entry->next();
      } while (entry != card->getControlRefs());
    }
    return text;
  }

  KrGroup *group = nullptr;
};

TEST_F(StackEditingTest, AnEditedBackgroundStandsAloneOnACardWithTheCurrentCardsId) {
  KrStack *work = openStackWithGroup("ab");
  KrCard *a = cardNamed(work, 'a');
  const uint32_t a_id = a->getId();
  work->startEditingBackground(group);

  ASSERT_TRUE(work->hasEditedBackground());
  KrCard *editing = work->getCurrentCard();
  ASSERT_NE(editing, a);
  EXPECT_TRUE(editing->isAlone());
  EXPECT_EQ(work->getCards(), editing);
  EXPECT_EQ(editing->getId(), a_id);
  EXPECT_EQ(KrTestText(editing->getScript()),
            "This is not the card script, and all changes to this script\n"
            "will be discarded when you stop editing this background.");
  EXPECT_EQ(layers(editing), "XY");
  EXPECT_EQ(ring(work->getControls()), "XY");
  EXPECT_EQ(group->getControls(), nullptr);
  // Lookups reach what was set aside.
  EXPECT_EQ(work->findCardById(a_id), a);
  EXPECT_EQ(work->getBackgroundById(group->getId()), group);

  work->stopEditingBackground();
  EXPECT_FALSE(work->hasEditedBackground());
  EXPECT_EQ(work->getCurrentCard(), a);
  EXPECT_EQ(order(work), "ab");
  EXPECT_EQ(ring(work->getControls()), "PGQ");
  EXPECT_EQ(ring(group->getControls()), "XY");
  EXPECT_EQ(group->getControls()->getParent(), group);
  EXPECT_EQ(layers(a), "PGQ");
  EXPECT_TRUE(a->isOpen());
}

TEST_F(StackEditingTest, EditedControlsGoBackInTheEditingCardsLayerOrder) {
  KrStack *work = openStackWithGroup("a");
  work->startEditingBackground(group);
  KrCard *editing = work->getCurrentCard();
  KrControl *x = work->getControls();
  ASSERT_EQ(nameOf(x), "X");
  ASSERT_TRUE(editing->relayer(x, 2));
  ASSERT_EQ(layers(editing), "YX");

  work->stopEditingBackground();
  EXPECT_EQ(ring(group->getControls()), "YX");
}

// Editing ends on a card change, on a close, and before another background
// is edited.
TEST_F(StackEditingTest, EditingEndsWhenTheCardChangesOrTheStackCloses) {
  KrStack *work = openStackWithGroup("ab");
  KrCard *b = cardNamed(work, 'b');
  work->startEditingBackground(group);
  work->setCard(b);
  EXPECT_FALSE(work->hasEditedBackground());
  EXPECT_EQ(work->getCurrentCard(), b);
  EXPECT_EQ(order(work), "ab");
  EXPECT_EQ(ring(group->getControls()), "XY");

  work->setCard(cardNamed(work, 'a'));
  work->startEditingBackground(group);
  work->startEditingBackground(group);
  EXPECT_EQ(ring(work->getControls()), "XY");
  work->close();
  EXPECT_FALSE(work->hasEditedBackground());
  EXPECT_EQ(ring(work->getControls()), "PGQ");
  EXPECT_EQ(ring(group->getControls()), "XY");
}

TEST_F(StackEditingTest, AClosedStackEditsNoBackground) {
  KrStack *work = stackOf("Work", "a");
  KrGroup *closed_group = control<KrGroup>(work, "G", cardNamed(work, 'a'));
  work->startEditingBackground(closed_group);
  EXPECT_FALSE(work->hasEditedBackground());
}

TEST_F(StackEditingTest, UngroupedChildrenTakeTheGroupsPlaceAndAreSelected) {
  KrStack *work = openStackWithGroup("a");
  KrCard *a = cardNamed(work, 'a');
  const uint32_t group_id = group->getId();
  work->ungroup(group);

  EXPECT_EQ(ring(work->getControls()), "PXYQ");
  EXPECT_EQ(layers(a), "PQXY");
  std::vector<KrObjectHandle> selected;
  KrTheSelection.snapshot(selected);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(nameOf(selected[0].getObject()), "X");
  EXPECT_EQ(nameOf(selected[1].getObject()), "Y");

  // The emptied group is kept for the next grouping, with its id.
  EXPECT_EQ(KrUngroupedGroups, group);
  EXPECT_EQ(group->getParent(), work);
  EXPECT_EQ(group->getControls(), nullptr);
  EXPECT_EQ(KrUngroupedGroupsTakeFirst(), group);
  EXPECT_EQ(group->getId(), group_id);
  EXPECT_EQ(KrUngroupedGroups, nullptr);
  delete group;
}

// A kept group that a front script still names is marked out of the list
// before it is freed, as deleting any object does.
TEST_F(StackEditingTest, DeletingKeptGroupsTakesThemOutOfTheFrontScripts) {
  KrStack *work = openStackWithGroup("a");
  work->ungroup(group);
  ASSERT_EQ(KrUngroupedGroups, group);
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, group));
  KrUngroupedGroupsDelete(nullptr);
  EXPECT_EQ(KrUngroupedGroups, nullptr);
  ASSERT_NE(KrFrontScripts, nullptr);
  EXPECT_EQ(KrFrontScripts->marked, 1);
  EXPECT_TRUE(KrScriptListRemoveMarked(KrFrontScripts));
  EXPECT_EQ(KrFrontScripts, nullptr);
}

TEST_F(StackEditingTest, AFirstGroupLeavesItsChildrenFirstInTheRing) {
  KrStack *work = stackOf("Work", "a");
  KrCard *a = cardNamed(work, 'a');
  KrGroup *first = control<KrGroup>(work, "G", a);
  KrButton *child = make<KrButton>();
  ASSERT_TRUE(child->setNameFromCString("X"));
  child->setId(work->newObjectId());
  first->appendControl(child);
  control<KrButton>(work, "Q", a);
  work->open();
  work->ungroup(first);
  EXPECT_EQ(ring(work->getControls()), "XQ");
}

TEST_F(StackEditingTest, AChildWithATakenIdGetsANewOneReportedOnce) {
  KrStack *work = openStackWithGroup("a");
  KrControl *p = work->getControls();
  KrControl *x = group->getControls();
  x->setId(p->getId());
  testing::internal::CaptureStderr();
  work->ungroup(group);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "ERROR: found duplicate id " + std::to_string(p->getId()) + "\n");
  EXPECT_NE(x->getId(), p->getId());
  EXPECT_EQ(work->getControlById(kKrObjectTypeControl, x->getId()), x);
  EXPECT_EQ(work->getControlById(kKrObjectTypeControl, p->getId()), p);
}

TEST_F(StackEditingTest, AGroupTheCardDoesNotHoldIsNotUngrouped) {
  KrStack *work = openStackWithGroup("ab");
  work->setCard(cardNamed(work, 'b'));
  work->ungroup(group);
  EXPECT_EQ(ring(work->getControls()), "PGQ");
  EXPECT_EQ(ring(group->getControls()), "XY");
  EXPECT_EQ(KrUngroupedGroups, nullptr);
}

KrStack *s_saved = nullptr;

KrIOStatus NoteSave(KrStack *stack, __KrString *) {
  s_saved = stack;
  return kKrIOStatusSuccess;
}

// A handler that keeps "saveStackRequest" vetoes the save; one that passes
// it lets the main stack of a substack be saved.
TEST_F(StackEditingTest, ASaveRequestHandlerThatKeepsTheMessageVetoesTheSave) {
  KrStack *main_stack = stackOf("Work", "a");
  KrAutoValue<__KrString> text(KrTestString("on x\nend x"));
  main_stack->setAsScriptOnly(text.get());
  KrStack *sub = make<KrStack>();
  main_stack->appendSubstack(sub);
  KrCard *sub_card = make<KrCard>();
  sub->insertCard(sub_card);
  KrTheStackFileHooks.save_script_only = NoteSave;
  KrAutoValue<__KrString> file(KrTestString("/tmp/never-written"));

  const struct {
    const char *script;
    KrStack *saved;
  } cases[] = {
      {"on saveStackRequest\n  note \"asked\"\nend saveStackRequest", nullptr},
      {"on saveStackRequest\n  note \"asked\"\n  pass saveStackRequest\nend saveStackRequest", main_stack},
      {"", main_stack},
  };
  for (const auto &item : cases) {
    s_saved = nullptr;
    setScript(sub_card, item.script);
    EXPECT_EQ(sub->saveAs(file.get(), -1), kKrIOStatusSuccess) << item.script;
    EXPECT_EQ(s_saved, item.saved) << item.script;
  }
  EXPECT_EQ(log(), "asked asked");
}

}  // namespace
