// The object operations on stacks, cards and controls built in code: making
// and cloning objects (names, places, templates put back, the default stack
// restored), deleting and copying, grouping and taking groups apart,
// placing backgrounds, the selection, showing and hiding with and without
// effects, flipping through cards, moving, and the marks of menu items.
#include <memory>
#include <string>

#include "engine/exec/interface-general-commands.h"
#include "engine/exec/interface-objects.h"
#include "engine/exec/tests/it-scope.h"
#include "engine/exec/tests/text-holding.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/property-table.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/undo.h"
#include "engine/objects/stack-list.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression.h"
#include "foundation/string.h"

namespace {

using TextButton = KrTextHolding<KrButton>;
using TextField = KrTextHolding<KrField>;

// A stack whose scripts cannot be read, or that cannot be changed.
class LockedStack : public KrTestStack {
 public:
  using KrTestStack::KrTestStack;
  // The answer is fixed and depends on no flag or password, so making one of these is enough for
  // an operation to meet a stack it must refuse.
  bool isUnlocked() override { return false; }
};

// The statement that queues a visual effect: counts its runs and answers
// as told.
class EffectStatement : public KrStatement {
 public:
  // A run that is told to fail is counted too, because the count goes up before the status is
  // handed back.
  KrExecStatus exec(KrExecContext &) override {
    runs += 1;
    return status;
  }
  int runs = 0;
  KrExecStatus status = kKrExecStatusNormal;
};

// The screen lock the show and hide operations see.
uint32_t s_locks = 0;

// The fixture under the tests: an open home stack with two cards, page current and other closed,
// which is also the default stack. An operation's outcome is read back through the layers of a
// card, the variable `it`, the result, the log and the list of execution errors.
class InterfaceObjectsTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // The root comes from the base fixture, so this has to follow the base SetUp.
    KrTheDispatcher = root;
    KrTheExecHandlerScope = &scope;
    // The address of the scope goes where a handler is expected. It must be the same scope that
    // it() reads, or the tests would look at a variable that nothing sets.
    context.setHandler(reinterpret_cast<KrScriptHandler *>(&scope));
    home = makeStack("Home");
    page = makeCard(home);
    other = makeCard(home);
    // Making the second card must not decide which one is current: tests that name no destination
    // expect their new objects on page.
    home->setCard(page);
    home->open();
    KrDefaultStack.setObject(home);
    // The counter outlives a test, so a lock left over from the last one would make the next drop
    // its effects.
    s_locks = 0;
    // The three hooks share one count, so nested locks add up and the screen counts as locked
    // until the last is undone. The lambdas capture nothing, which is why the count stands outside
    // the class.
    KrTheRedrawHooks.lock_screen = [] { s_locks += 1; };
    KrTheRedrawHooks.unlock_screen = [] { s_locks -= 1; };
    KrTheRedrawHooks.is_screen_locked = [] { return s_locks != 0; };
  }
  // The undo list, the selection, the saved groups and the templates are global and may still
  // refer to objects of the test. They are emptied before the base TearDown takes the objects
  // away.
  void TearDown() override {
    KrTheUndoList.clear();
    KrTheSelection.clear(false);
    KrTheRedrawHooks = KrTestNoRedraw();
    KrTestInstallStackAnswers();
    KrInterfaceDeleteSavedGroups();
    KrInterfaceDeleteTemplates();
    KrTheExecHandlerScope = KrScriptHandlersScope();
    KrTheDispatcher = nullptr;
    KrCardTest::TearDown();
  }

  // A button of the home stack on the card.
  template <typename T = KrTestButton>
  T *place(const char *control_name, KrCard *on, KrRectangle rectangle = {10, 20, 40, 30}) {
    // The control joins two lists: the stack's, where it is found by id, and the card's, which
    // gives its layer. The id is drawn from home, so the card passed in has to be one of home's.
    auto *made = new T(&alive);
    EXPECT_TRUE(made->setNameFromCString(control_name));
    made->setId(home->newObjectId());
    made->setRectangle(rectangle);
    home->appendControl(made);
    on->appendControl(made);
    return made;
  }
  std::string it() { return text(scope.variable->getExecValue()); }
  std::string result() { return text(Krresult->getExecValue()); }
  std::string text(const KrExecValue &value) {
    // The conversion is given the inside of a value, so it works on a copy and the caller's
    // constant stays as it is.
    KrExecValue copy = value;
    KrAutoValue<__KrString> string;
    EXPECT_TRUE(context.convertToString(KrExecValueGetValueInPlace(copy), string.out()));
    return KrTestText(string.get());
  }
  static std::string errors() { return KrTestErrorListText(KrExecErrors); }
  // Whether a line of the execution errors has the number.
  static bool raised(uint16_t code) {
    // The added line break lets the first error match like the later ones, and the comma ends the
    // number. Looking for 13 searches for "\n13,", which does not match a line that begins "134,".
    const std::string lines = "\n" + errors();
    return lines.find("\n" + std::to_string(code) + ",") != std::string::npos;
  }
  static std::string longId(KrObject *object) {
    KrAutoValue<__KrString> id;
    EXPECT_TRUE(object->formatName(kKrNameFormLongId, 0, id.out()));
    return KrTestText(id.get());
  }
  // The references form a ring, so the one before the first is the last, which is the topmost
  // layer. The card must hold at least one control, as the first reference is followed without a
  // check.
  static KrObject *top(KrCard *on) { return on->getControlRefs()->previous()->getControl(); }

  KrItScope scope;
  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home;
  KrCard *page;
  KrCard *other;
};

// Menu items.

TEST_F(InterfaceObjectsTest, MenuItemMarksChangeAtTheItemsLetter) {
  using Operation = void (*)(KrExecContext &, const KrObjectRangeRef &);
  struct Case {
    const char *text;
    // Where the item begins in the whole text, counted from 0: in "One\nTwo" the second item
    // starts at 4.
    uint32_t start;
    Operation operation;
    const char *expected;
  };
  // Highlighting turns n into c and u into r after the leading "!" or "-", and unhighlighting
  // turns them back. A "(" in front is stepped over, and another letter such as x stays. In
  // "One\n-uTwo" the item starts at 4, so the letter at 5 changes. The last row starts at 9, past
  // the end of three characters, and nothing happens.
  const Case kCases[] = {
      {"!nItem", 0, KrInterfaceExecHiliteMenuItem, "!cItem"},
      {"One\n-uTwo", 4, KrInterfaceExecHiliteMenuItem, "One\n-rTwo"},
      {"(!nItem", 0, KrInterfaceExecHiliteMenuItem, "(!cItem"},
      {"!xItem", 0, KrInterfaceExecHiliteMenuItem, "!xItem"},
      {"!cItem", 0, KrInterfaceExecUnhiliteMenuItem, "!nItem"},
      {"(!rItem", 0, KrInterfaceExecUnhiliteMenuItem, "(!uItem"},
      // The letter of an empty or one-character item is not the next line's.
      {"\nnext", 0, KrInterfaceExecHiliteMenuItem, "\nnext"},
      {"a\nnext", 0, KrInterfaceExecHiliteMenuItem, "a\nnext"},
      {"One\nTwo", 4, KrInterfaceExecDisableMenuItem, "One\n(Two"},
      {"(Two", 0, KrInterfaceExecDisableMenuItem, "(Two"},
      {"(Two", 0, KrInterfaceExecEnableMenuItem, "Two"},
      {"Two", 0, KrInterfaceExecEnableMenuItem, "Two"},
      {"One", 9, KrInterfaceExecDisableMenuItem, "One"},
  };
  auto *menu = place<TextButton>("Menu", page);
  for (const Case &c : kCases) {
    menu->setText(c.text);
    KrObjectRangeRef item;
    item.object.setObject(menu);
    item.start = c.start;
    c.operation(context, item);
    EXPECT_EQ(menu->text(), c.expected) << c.text;
  }
  // Items with nothing to change, and the one past the end, are passed over without an error.
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
}

TEST_F(InterfaceObjectsTest, DisablingAnItemTwiceMarksItOnce) {
  auto *menu = place<TextButton>("Menu", page);
  menu->setText("Open\nSave");
  KrObjectRangeRef item;
  item.object.setObject(menu);
  // "Open" and its line break take up 0 to 4, so "Save" starts at 5. The first call puts "("
  // there, and the second finds it at the same place and adds nothing.
  item.start = 5;
  KrInterfaceExecDisableMenuItem(context, item);
  KrInterfaceExecDisableMenuItem(context, item);
  EXPECT_EQ(menu->text(), "Open\n(Save");
}

TEST_F(InterfaceObjectsTest, DisableAndEnableSetTheDisabledProperty) {
  KrTestButton *ok = place("OK", page);
  KrInterfaceExecDisableObject(context, KrObjectPartRef(ok, 0));
  bool disabled = false;
  ASSERT_TRUE(ok->getBoolProp(context, 0, kKrPropertyDisabled, false, disabled));
  EXPECT_TRUE(disabled);
  KrInterfaceExecEnableObject(context, KrObjectPartRef(ok, 0));
  ASSERT_TRUE(ok->getBoolProp(context, 0, kKrPropertyDisabled, false, disabled));
  EXPECT_FALSE(disabled);
}

// Deleting.

TEST_F(InterfaceObjectsTest, DeletedControlsLeaveTheirCardAndHearTheirMessage) {
  KrTestButton *ok = place("OK", page);
  KrTestButton *cancel = place("Cancel", page);
  // The handler sits on the stack, not on the buttons: the message of each deleted button has to
  // travel up to it. Two buttons give two notes in the log.
  setScript(home, "on deleteButton\n  note \"deleted\"\nend deleteButton\n");
  // The id is read while the button surely exists. After the deletion the pointer may be stale, so
  // the stack is asked by number instead.
  const uint32_t id = ok->getId();
  const KrObjectPartRef refs[] = {{ok, 0}, {cancel, 0}};
  // The handlers of the messages may free what was deleted before.
  KrInterfaceExecDeleteObjects(context, refs, 2);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  EXPECT_EQ(layers(page), "");
  EXPECT_EQ(home->getControlById(kKrObjectTypeButton, id), nullptr);
  EXPECT_EQ(log(), "deleted deleted");
}

TEST_F(InterfaceObjectsTest, AnObjectThatRefusesDeletionStopsTheDeleting) {
  KrTestStack *kept = makeStack("Kept");
  kept->setFlag(true, kKrStackFlagCantDelete);
  KrTestButton *ok = place("OK", page);
  // The stack that refuses comes first, so the button after it shows whether the deleting went on:
  // it must still be on the card.
  const KrObjectPartRef refs[] = {{kept, 0}, {ok, 0}};
  KrInterfaceExecDeleteObjects(context, refs, 2);
  EXPECT_TRUE(raised(kKrExecErrorDeleteRefused));
  EXPECT_EQ(layers(page), "OK");
}

TEST_F(InterfaceObjectsTest, DeletingTextOfAButtonTakesTheRunOut) {
  auto *label = place<TextButton>("Label", page);
  label->setText("one two three");
  // The finish is not part of the run: 3 to 7 covers the space and "two", characters 3 to 6, which
  // leaves "one three" with a single space.
  KrObjectRangeRef runs[2];
  runs[0].object.setObject(label);
  runs[0].chunk = kKrChunkWord;
  runs[0].start = 3;
  runs[0].finish = 7;
  // A finish before the start deletes nothing.
  runs[1].object.setObject(label);
  runs[1].chunk = kKrChunkWord;
  runs[1].start = 5;
  runs[1].finish = 2;
  KrInterfaceExecDeleteObjectChunks(context, runs, 2);
  EXPECT_EQ(label->text(), "one three");
}

// Making objects.

TEST_F(InterfaceObjectsTest, AnInvisibleButtonLeavesTheTemplateVisible) {
  setScript(home, "on newButton\n  note \"new\"\nend newButton\n");
  KrAutoValue<__KrString> name(KrTestString("Fresh"));
  // With no container given, the button goes on the current card of the default stack, here page.
  // The last argument asks for an invisible one.
  KrInterfaceExecCreateControl(context, name.get(), kKrCreateKindButton, nullptr, true);
  KrObject *made = top(page);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(nameOf(made), "Fresh");
  EXPECT_FALSE(made->getFlag(kKrObjectFlagVisible));
  EXPECT_NE(made->getId(), 0u);
  EXPECT_EQ(it(), longId(made));
  EXPECT_EQ(log(), "new");
  // The button is made from this shared template. If it stayed hidden or kept a parent, the next
  // button would start out wrong.
  KrObject *model = KrInterfaceGetTemplate(kKrResetTemplateButton);
  EXPECT_TRUE(model->getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(model->getParent(), nullptr);
  // A control without a place is centred on the card.
  const KrRectangle area = home->getCardRect();
  EXPECT_EQ(made->getRectangle().x, (area.width - made->getRectangle().width) / 2);
}

TEST_F(InterfaceObjectsTest, ANewFieldIsMadeFromTheTemplateWithOneEmptyParagraph) {
  setScript(home, "on newField\n  note \"new\"\nend newField\n");
  KrAutoValue<__KrString> name(KrTestString("Notes"));
  KrInterfaceExecCreateControl(context, name.get(), kKrCreateKindField, nullptr, false);
  KrField *made = KrAsField(top(page));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(nameOf(made), "Notes");
  EXPECT_EQ(log(), "new");
  KrParagraph *text = made->getParagraphsForCard(0);
  ASSERT_NE(text, nullptr);
  // The paragraphs form a ring, so being alone in it means that the field has exactly one.
  EXPECT_TRUE(text->isAlone());
  EXPECT_EQ(text->getLength(), 0);
}

TEST_F(InterfaceObjectsTest, AMenuGoesIntoTheMenubarGroup) {
  // The hook below captures nothing, so it can reach the group only through a static. It is
  // assigned on each run, because the group itself lasts no longer than the test.
  static KrGroup *s_menubar;
  s_menubar = makeGroup(home, "Bar", {});
  page->appendControl(s_menubar);
  KrTheStackListHooks.get_menubar_group = [] { return s_menubar; };
  KrInterfaceExecCreateControl(context, nullptr, kKrCreateKindMenu, nullptr, false);
  // The menu is looked for in the group, not on the card, although the card is the current one.
  KrControl *made = s_menubar->getControls();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getType(), kKrObjectTypeButton);
  // The whole word of flags is compared, so one flag too many or too few fails here.
  EXPECT_EQ(made->getFlags(), 0x20142947u);
}

TEST_F(InterfaceObjectsTest, ACardInAStackThatCannotChangeIsRefused) {
  // The flag is set only now, after the fixture has put its cards into the stack.
  home->setFlag(true, kKrStackFlagCantModify);
  KrInterfaceExecCreateCard(context, nullptr, nullptr);
  EXPECT_TRUE(raised(134));
  home->setFlag(false, kKrStackFlagCantModify);
}

TEST_F(InterfaceObjectsTest, ANewCardComesAfterTheCurrentOne) {
  KrAutoValue<__KrString> name(KrTestString("Third"));
  KrInterfaceExecCreateCard(context, name.get(), nullptr);
  // The ring was page, other. The new card must stand between them, not at the end.
  KrCard *made = static_cast<KrCard *>(page->nextNode());
  EXPECT_EQ(nameOf(made), "Third");
  EXPECT_EQ(it(), longId(made));
}

TEST_F(InterfaceObjectsTest, ANewStackHoldingAGroupGetsACopyOfIt) {
  KrTestButton *inside = place("In", page);
  KrGroup *grouped = makeGroup(home, "Panel", {inside});
  // The button now belongs to the group, so its own place on the card has to go. Otherwise the
  // card would list it beside the group as well as inside it.
  page->removeControl(inside, true);
  page->appendControl(grouped);
  KrAutoValue<__KrString> name(KrTestString("Fresh"));
  KrInterfaceExecCreateStackWithGroup(context, grouped, name.get(), false);
  // Home is not at the head of this list, so the first entry is the stack just made.
  KrStack *made = root->getStacks();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(nameOf(made), "Fresh");
  EXPECT_EQ(it(), longId(made));
  EXPECT_EQ(KrDefaultStack.getObject(), home);
  ASSERT_NE(made->getCurrentCard(), nullptr);
  // Both cards show the group with its button: the new stack received a copy, and the original was
  // not moved away.
  EXPECT_EQ(layers(made->getCurrentCard()), "Panel[In]");
  EXPECT_EQ(layers(page), "Panel[In]");
}

// Cloning.

TEST_F(InterfaceObjectsTest, ACloneOfAStackIsACopyOfItUnlessNamed) {
  KrInterfaceExecClone(context, home, nullptr, true);
  // The first clone heads the list of stacks and the second follows it, which is how both are
  // found below.
  KrStack *copy = root->getStacks();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(nameOf(copy), "Copy of Home");
  EXPECT_EQ(it(), longId(copy));
  // Cloning must give the default stack back, or later statements would work on the copy.
  EXPECT_EQ(KrDefaultStack.getObject(), home);
  EXPECT_FALSE(copy->getFlag(kKrObjectFlagVisible));

  KrAutoValue<__KrString> name(KrTestString("Twin"));
  KrInterfaceExecClone(context, home, name.get(), false);
  KrStack *named = static_cast<KrStack *>(copy->nextNode());
  EXPECT_EQ(nameOf(named), "Twin");
  EXPECT_EQ(it(), longId(named));
  EXPECT_EQ(KrDefaultStack.getObject(), home);
}

TEST_F(InterfaceObjectsTest, ACloneOfAControlStandsBelowAndRightOfIt) {
  KrTestButton *ok = place("OK", page, {10, 20, 40, 30});
  KrInterfaceExecClone(context, ok, nullptr, false);
  KrObject *copy = top(page);
  ASSERT_NE(copy, ok);
  EXPECT_EQ(nameOf(copy), "OK");
  // The copy is moved by 32 both ways: 10 + 32 = 42 across and 20 + 32 = 52 down. It keeps the
  // name but gets an id of its own.
  EXPECT_EQ(copy->getRectangle().x, 42);
  EXPECT_EQ(copy->getRectangle().y, 52);
  EXPECT_NE(copy->getId(), ok->getId());
  EXPECT_EQ(it(), longId(copy));
}

TEST_F(InterfaceObjectsTest, CloningRefusesWhatCannotBeCloned) {
  struct Case {
    bool cant_modify;
    bool clip;
    uint16_t error;
  };
  for (const Case &c : {Case{true, false, 105}, Case{false, true, 104}}) {
    // The number of an earlier case would still be found in the list, so it is emptied before each
    // one.
    KrExecErrors->clear();
    home->setFlag(c.cant_modify, kKrStackFlagCantModify);
    // The first case has a button, which could be cloned, in a stack that cannot change. The
    // second has a stack that can change and a source of the wrong kind, so each error has a
    // single cause.
    KrObject *source = c.clip ? static_cast<KrObject *>(make<KrAudioClip>()) : place("OK", page);
    // The clip is put into no stack, so it goes on the fixture's own list of objects, as the
    // locked stack does further down.
    if (c.clip) objects.push_back(source);
    KrInterfaceExecClone(context, source, nullptr, false);
    EXPECT_TRUE(raised(c.error));
  }
  home->setFlag(false, kKrStackFlagCantModify);
}

// Copying into a destination.

TEST_F(InterfaceObjectsTest, CopyingAControlToACardPutsACopyOnIt) {
  KrTestButton *ok = place("OK", page);
  const KrObjectPartRef refs[] = {{ok, 0}};
  KrInterfaceExecCopyObjects(context, refs, 1, KrObjectPartRef(other, 0));
  EXPECT_EQ(layers(page), "OK");
  EXPECT_EQ(layers(other), "OK");
  EXPECT_EQ(it(), longId(top(other)));
  // The original keeps its card as parent, which tells a copy from a move.
  EXPECT_EQ(ok->getParent(), page);
}

TEST_F(InterfaceObjectsTest, CopyingChecksKindsAndLocks) {
  KrTestButton *ok = place("OK", page);
  // The button is both source and destination. A button cannot hold another control, so the copy
  // is refused.
  const KrObjectPartRef to_a_button[] = {{ok, 0}};
  KrInterfaceExecCopyObjects(context, to_a_button, 1, KrObjectPartRef(ok, 0));
  EXPECT_TRUE(raised(124));

  auto *locked = new LockedStack(&alive);
  objects.push_back(locked);
  KrCard *locked_card = makeCard(locked);
  KrExecErrors->clear();
  const KrObjectPartRef from_locked[] = {{locked_card, 0}};
  KrInterfaceExecCopyObjects(context, from_locked, 1, KrObjectPartRef(home, 0));
  // A locked source is reported as text in the result, unlike the wrong destination above, which
  // raises a numbered error.
  EXPECT_EQ(result(), "can't cut object (stack is password protected)");
}

// Groups and backgrounds.

TEST_F(InterfaceObjectsTest, GroupingControlsOfTwoCardsChangesNothing) {
  KrTestButton *a = place("A", page);
  KrTestButton *b = place("B", other);
  const KrObjectPartRef refs[] = {{a, 0}, {b, 0}};
  KrInterfaceExecGroupControls(context, refs, 2);
  // The check has to come before anything is moved, as the next two lines find each button still
  // on its own card.
  EXPECT_TRUE(raised(782));
  EXPECT_EQ(layers(page), "A");
  EXPECT_EQ(layers(other), "B");
}

TEST_F(InterfaceObjectsTest, UngroupingAndGroupingAgainGivesTheSameGroup) {
  KrTestButton *a = place("A", page);
  KrTestButton *b = place("B", page);
  const KrObjectPartRef refs[] = {{a, 0}, {b, 0}};
  KrInterfaceExecGroupControls(context, refs, 2);
  KrGroup *grouped = KrAsGroup(top(page));
  ASSERT_NE(grouped, nullptr);
  // The card's whole list reads the same as the group alone, so neither button was left beside it.
  EXPECT_EQ(layers(page), describe(grouped));
  EXPECT_EQ(it(), longId(grouped));
  const uint32_t id = grouped->getId();

  // The group leaves the card but is not lost: it is kept aside, so the same controls can go back
  // into it. The two freed buttons become the selection.
  KrInterfaceExecUngroupObject(context, grouped);
  EXPECT_EQ(layers(page), "A B");
  EXPECT_TRUE(KrTheSelection.contains(a) && KrTheSelection.contains(b));

  KrInterfaceExecGroupControls(context, refs, 2);
  // The pointer and the id are both the old ones, so references to the group by id hold across the
  // two steps.
  EXPECT_EQ(KrAsGroup(top(page)), grouped);
  EXPECT_EQ(grouped->getId(), id);
  EXPECT_EQ(a->getParent(), grouped);
}

// Before its stack opens (a "startUp" handler), a card is closed: the group
// made of its controls is still kept on it by the group's own id.
TEST_F(InterfaceObjectsTest, AGroupMadeOnAClosedCardIsFoundThereByItsId) {
  KrTestButton *a = place("A", other);
  KrTestButton *b = place("B", other);
  // Opening home opened only its current card, page. Were this one open too, the test would not
  // reach the case it is for.
  ASSERT_FALSE(other->isOpen());
  const KrObjectPartRef refs[] = {{a, 0}, {b, 0}};
  KrInterfaceExecGroupControls(context, refs, 2);
  KrGroup *grouped = KrAsGroup(top(other));
  ASSERT_NE(grouped, nullptr);
  ASSERT_NE(grouped->getId(), 0u);
  EXPECT_EQ(other->getChildById(grouped->getId(), kKrObjectTypeGroup, 0), grouped);
  uint16_t count = 0;
  other->countControls(kKrObjectTypeGroup, 0, nullptr, count, true);
  // The lookup by id and the count are separate ways to the group, and both have to work before
  // the card opens.
  EXPECT_EQ(count, 1u);
}

TEST_F(InterfaceObjectsTest, TheSelectionIsGroupedOrDeletedWhole) {
  KrTestButton *a = place("A", page);
  KrTestButton *b = place("B", page);
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  KrInterfaceExecGroupSelection(context);
  KrGroup *grouped = KrAsGroup(top(page));
  ASSERT_NE(grouped, nullptr);
  EXPECT_EQ(describe(grouped), "[A B]");
  EXPECT_EQ(it(), longId(grouped));
  // The group takes the place of its two controls in the selection. The deletion below depends on
  // that: it removes the group, and both buttons go with it.
  EXPECT_EQ(KrTheSelection.first(), grouped);
  KrInterfaceExecDeleteSelection(context);
  EXPECT_EQ(layers(page), "");
  EXPECT_TRUE(KrTheSelection.isEmpty());
}

TEST_F(InterfaceObjectsTest, GroupingRefusesBackgroundsAndGroupedControls) {
  KrTestButton *inside = place("In", page);
  KrGroup *inner = makeGroup(home, "G", {inside});
  page->removeControl(inside, true);
  page->appendControl(inner);
  KrGroup *background = makeGroup(home, "Bg", {}, true);
  page->appendControl(background);
  struct Case {
    KrObject *control;
    uint16_t error;
  };
  // One control is refused because it already stands inside a group, the other because it is a
  // background. Either is refused even when it is the only one given.
  for (const Case &c : {Case{inside, 796}, Case{background, 723}}) {
    KrExecErrors->clear();
    const KrObjectPartRef refs[] = {{c.control, 0}};
    KrInterfaceExecGroupControls(context, refs, 1);
    EXPECT_TRUE(raised(c.error));
  }
}

TEST_F(InterfaceObjectsTest, PlacingABackgroundTwiceOnACardFails) {
  KrGroup *background = makeGroup(home, "Bg", {});
  page->appendControl(background);
  KrInterfaceExecPlaceGroupOnCard(context, background, other);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  // The same group now stands on both cards, without a copy being made, and that makes it shared.
  EXPECT_TRUE(background->isShared());
  EXPECT_EQ(layers(other), "Bg[]");
  KrInterfaceExecPlaceGroupOnCard(context, background, other);
  EXPECT_TRUE(raised(386));
}

TEST_F(InterfaceObjectsTest, AGroupInsideAGroupIsNeitherPlacedNorRemoved) {
  KrGroup *inner = makeGroup(home, "Inner", {});
  KrGroup *outer = makeGroup(home, "Outer", {inner});
  page->appendControl(outer);
  // The inner group is on the card only through the outer one. Neither placing nor removing may
  // pull it out, and each has an error number of its own.
  KrInterfaceExecPlaceGroupOnCard(context, inner, other);
  EXPECT_TRUE(raised(389));
  KrExecErrors->clear();
  KrInterfaceExecRemoveGroupFromCard(context, KrObjectPartRef(inner, 0), page);
  EXPECT_TRUE(raised(721));
}

// The selection.

TEST_F(InterfaceObjectsTest, OnlyOpenObjectsAreSelected) {
  KrTestButton *a = place("A", page);
  KrTestButton *b = place("B", page);
  // This button is in the stack but on no card, so it is never opened.
  KrTestButton *closed = makeButton(home, "Closed");
  KrTheSelection.add(a, false);
  // The first cannot be selected: the others join what is selected.
  const KrObjectPartRef refs[] = {{closed, 0}, {b, 0}};
  // Normally the first object replaces the selection and the later ones join it. An error on the
  // first does not stop the loop, so b is added and a stays selected.
  KrInterfaceExecSelectObjects(context, refs, 2);
  EXPECT_TRUE(raised(93));
  EXPECT_TRUE(KrTheSelection.contains(a));
  EXPECT_TRUE(KrTheSelection.contains(b));
  EXPECT_FALSE(KrTheSelection.contains(closed));

  KrInterfaceExecSelectEmpty(context);
  EXPECT_TRUE(KrTheSelection.isEmpty());
}

TEST_F(InterfaceObjectsTest, SelectingTextOfAButtonChoosesItsLine) {
  auto *menu = place<TextButton>("Menu", page);
  menu->setText("One\nTwo\nThree");
  // The button's own text, which menuHistory counts the lines of.
  KrAutoValue<__KrString> items(KrTestString("One\nTwo\nThree"));
  ASSERT_TRUE(menu->KrButton::setText(items.get()));
  KrObjectRangeRef chunk;
  chunk.object.setObject(menu);
  chunk.chunk = kKrChunkWord;
  chunk.start = 9;
  chunk.finish = 13;
  KrInterfaceExecSelectTextOfButton(context, kKrPrepositionInto, chunk);
  EXPECT_EQ(menu->getMenuHistory(), 3u);
}

TEST_F(InterfaceObjectsTest, SelectingTextOfAFieldTakesThePreposition) {
  auto *notes = place<TextField>("Notes", page);
  notes->setText("one two\nthree");
  struct Case {
    uint32_t preposition;
    int32_t start;
    int32_t finish;
  };
  // The second line of "one two\nthree" runs from 8 to 13. "Before" leaves an empty selection at
  // its start, "after" one at its end, and "into" takes the whole line.
  const Case kCases[] = {
      {kKrPrepositionBefore, 8, 8},
      {kKrPrepositionAfter, 13, 13},
      {kKrPrepositionInto, 8, 13},
  };
  for (const Case &c : kCases) {
    KrObjectRangeRef line;
    line.object.setObject(notes);
    line.chunk = kKrChunkLine;
    line.start = 8;
    line.finish = 13;
    KrInterfaceExecSelectTextOfField(context, c.preposition, line);
    // No selection has an end at -1, so a range that was not filled in cannot pass for a right
    // one.
    int32_t start = -1, finish = -1;
    EXPECT_TRUE(notes->getSelectionRange(false, start, finish, false, false)) << c.preposition;
    EXPECT_EQ(start, c.start) << c.preposition;
    EXPECT_EQ(finish, c.finish) << c.preposition;
    EXPECT_EQ(KrActiveField.get(), notes);
  }
  KrInterfaceExecSelectAllTextOfField(context, KrObjectPartRef(notes, 0));
  int32_t start = -1, finish = -1;
  EXPECT_TRUE(notes->getSelectionRange(false, start, finish, false, false));
  EXPECT_EQ(finish, 13);
  // With no object selected, the deletion falls to the selected text of the active field, here all
  // 13 characters. The field itself stays.
  KrInterfaceExecDeleteSelection(context);
  EXPECT_EQ(notes->text(), "");
  // The active field is global and would otherwise outlast the field it refers to.
  KrActiveField.clear();
}

// Showing and hiding.

TEST_F(InterfaceObjectsTest, ShowingAtALocationMovesTheObjectFirst) {
  KrTestButton *ok = place("OK", page, {0, 0, 20, 10});
  ok->setFlag(false, kKrObjectFlagVisible);
  // The location is that of the centre. The button is 20 by 10, so its corner goes to 100 - 10 =
  // 90 and 50 - 5 = 45.
  const KrPoint location = {100, 50};
  KrInterfaceExecShowObject(context, KrObjectPartRef(ok, 0), &location);
  EXPECT_TRUE(ok->getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(ok->getRectangle().x, 90);
  EXPECT_EQ(ok->getRectangle().y, 45);
  KrInterfaceExecHideObject(context, KrObjectPartRef(ok, 0));
  EXPECT_FALSE(ok->getFlag(kKrObjectFlagVisible));
}

TEST_F(InterfaceObjectsTest, AnEffectWhileTheScreenIsLockedIsDropped) {
  KrTestButton *ok = place("OK", page);
  ok->setFlag(false, kKrObjectFlagVisible);
  EffectStatement effect;
  // The lock is set straight in the counter, as if a script had locked the screen before. The
  // button is still shown, but the effect does not run.
  s_locks = 1;
  KrInterfaceExecShowObjectWithEffect(context, KrObjectPartRef(ok, 0), nullptr, &effect);
  EXPECT_TRUE(ok->getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(effect.runs, 0);
  s_locks = 0;
  KrInterfaceExecHideObjectWithEffect(context, KrObjectPartRef(ok, 0), &effect);
  EXPECT_FALSE(ok->getFlag(kKrObjectFlagVisible));
  EXPECT_EQ(effect.runs, 1);
  // Whatever locking the hiding did for its effect is undone again. A count other than 0 would
  // leave the screen locked.
  EXPECT_EQ(s_locks, 0u);
}

TEST_F(InterfaceObjectsTest, AnAbortedEffectIsAnError) {
  KrTestButton *ok = place("OK", page);
  EffectStatement effect;
  // Answering true tells the operation that the effect was broken off while playing.
  KrTheVisualEffectHooks.play = [](KrStack *, KrRectangle) { return true; };
  KrInterfaceExecHideObjectWithEffect(context, KrObjectPartRef(ok, 0), &effect);
  // The hook is global and TearDown does not put it back, so it is done here, before the checks.
  KrTheVisualEffectHooks = KrTestNoVisualEffects();
  EXPECT_TRUE(raised(240));
  // The button is hidden all the same: breaking off the effect raises an error but does not take
  // back the change.
  EXPECT_FALSE(ok->getFlag(kKrObjectFlagVisible));
}

TEST_F(InterfaceObjectsTest, AnEffectThatFailsLeavesTheObjectAsItWas) {
  KrTestButton *ok = place("OK", page);
  EffectStatement effect;
  // Here the effect fails before it is played, so the button is left untouched, unlike after an
  // aborted one. Hiding and showing report this under different numbers.
  effect.status = kKrExecStatusError;
  KrInterfaceExecHideObjectWithEffect(context, KrObjectPartRef(ok, 0), &effect);
  EXPECT_TRUE(raised(245));
  EXPECT_TRUE(ok->getFlag(kKrObjectFlagVisible));
  KrExecErrors->clear();
  KrInterfaceExecShowObjectWithEffect(context, KrObjectPartRef(ok, 0), nullptr, &effect);
  EXPECT_TRUE(raised(543));
}

TEST_F(InterfaceObjectsTest, ShowingTheMarkedCardsVisitsThemOnly) {
  // A card comes after the current one: the ring is page, third, fourth,
  // other.
  KrCard *third = makeCard(home);
  KrCard *fourth = makeCard(home);
  // The walk starts from the current card, so page is set again with both marked cards ahead of
  // it.
  home->setCard(page);
  other->setMarked(true);
  fourth->setMarked(true);
  // Two marked cards: fourth, then other; the unmarked third is passed by.
  KrInterfaceExecShowMarkedCards(context);
  EXPECT_EQ(home->getCurrentCard(), other);
  // The walk must not leave the stack limited to its marked cards, or later moves between cards
  // would skip the others.
  EXPECT_FALSE(home->isMarkedFilter());
  // With a single marked card left, one step from page has to reach it, past two unmarked ones.
  fourth->setMarked(false);
  home->setCard(page);
  KrInterfaceExecShowMarkedCards(context);
  EXPECT_EQ(home->getCurrentCard(), other);
  EXPECT_NE(third, nullptr);
}

// Moving.

TEST_F(InterfaceObjectsTest, AMoveByOnePointRelativeMovesTheCentre) {
  KrTestButton *ok = place("OK", page, {10, 20, 40, 30});
  // An offset, not a place. The centre of the button is at 30, 35 and goes to 130, 45, so the
  // corner ends at 130 - 20 = 110 and 45 - 15 = 30.
  const KrPoint by = {100, 10};
  KrInterfaceExecMoveObjectAlong(context, ok, &by, 1, true, 0.0, kKrDelayUnitTicks, false, true);
  // The move starts at the centre; stopping it puts the object at the end.
  EXPECT_EQ(ok->getRectangle().x, 10);
  screen.stopMove(ok, true);
  EXPECT_EQ(ok->getRectangle().x, 110);
  EXPECT_EQ(ok->getRectangle().y, 30);
}

TEST_F(InterfaceObjectsTest, OnlyAPressedControlIsGrabbed) {
  KrTestButton *ok = place("OK", page, {10, 20, 40, 30});
  // The mouse is inside the button, so the first grab fails only because the button is not
  // pressed. The offset is counted from the corner: 25 - 10 = 15 and 30 - 20 = 10.
  ok->setMousePosition(25, 30);
  KrInterfaceExecGrab(context, ok);
  EXPECT_FALSE(ok->getExtraFlag(kKrControlStateGrabbed));
  ok->setExtraFlag(true, kKrControlStateMouseDown);
  KrInterfaceExecGrab(context, ok);
  EXPECT_TRUE(ok->getExtraFlag(kKrControlStateGrabbed));
  EXPECT_EQ(KrGrabOffsetX, 15);
  EXPECT_EQ(KrGrabOffsetY, 10);
  // The offsets are global, so they are put back to 0 for the tests that follow.
  KrGrabOffsetX = 0;
  KrGrabOffsetY = 0;
}

}  // namespace
