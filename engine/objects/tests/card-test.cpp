// Cards: their control list and layers, relayering in and out of groups,
// lookups with hcAddressing, the message path through backgrounds, opening
// and closing, copying, deletion and the least routing of input.
#include "engine/objects/tests/card-fixture.h"

#include <string>
#include <vector>

#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

class CardTest : public KrCardTest {
 protected:
  // The card is left closed. Tests that relayer or send input open it themselves, and those about
  // closed cards depend on this state.
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
  }
  KrControl *at(uint32_t layer) { return page->getControlAtLayer(layer); }
  // A button of the stack on top of the card.
  KrTestButton *place(const char *button_name, KrRectangle rectangle = {0, 0, 10, 10}) {
    // Buttons placed without a rectangle all cover the same 10 by 10 area at the origin. Tests
    // that depend on the pointer's position must pass their own rectangles.
    KrTestButton *button = makeButton(home, button_name, rectangle);
    page->appendControl(button);
    return button;
  }

  KrTestStack *home;
  KrCard *page;
};

TEST_F(CardTest, ANewCardHasNoBorderAndAnEmptyCardFindsNothing) {
  EXPECT_FALSE(page->getFlag(kKrObjectFlagShowBorder));
  // Starts at 7 so that the zero expected afterwards proves the count was written even though the
  // call returned false.
  uint16_t count = 7;
  EXPECT_FALSE(page->countControls(kKrObjectTypeControl, 0, nullptr, count, true));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(page->getChildByNumber(1, kKrObjectTypeButton, 0), nullptr);
  EXPECT_EQ(page->getControlAtLayer(1), nullptr);
  EXPECT_EQ(page->findObjectAt(1, 1), page);
  EXPECT_EQ(page->getFocusedControl(), nullptr);
  EXPECT_EQ(page->getThemeControlType(), 21u);
}

TEST_F(CardTest, RelayeringOnAnEmptyCardPutsTheControlFirstOrOnTop) {
  page->open();
  // Layers 0 and 1 ask for the bottom, while 2 and 40 lie beyond the end of an empty card. All
  // four must give the same result, and removing the button at the end of each round makes the
  // card empty again for the next.
  for (uint32_t layer : {0u, 1u, 2u, 40u}) {
    KrTestButton *button = makeButton(home, "A");
    ASSERT_TRUE(page->relayer(button, layer)) << layer;
    EXPECT_EQ(layers(page), "A") << layer;
    EXPECT_EQ(button->getParent(), page);
    ASSERT_TRUE(page->removeControl(button, true));
  }
}

TEST_F(CardTest, RelayeringIsRefusedOnAClosedCardAndForAnotherCardsControl) {
  KrTestButton *button = makeButton(home, "A");
  page->appendControl(button);
  EXPECT_FALSE(page->relayer(button, 1));
  KrCard *other = makeCard(home);
  // The second card is opened so that being closed cannot be the reason for its refusal; what
  // remains is that the button belongs to the first card.
  other->open();
  EXPECT_FALSE(other->relayer(button, 1));
  EXPECT_EQ(layers(other), "");
}

TEST_F(CardTest, RelayeringPlainControls) {
  struct Case {
    const char *name;
    uint32_t layer;
    const char *expected;
  };
  const Case kCases[] = {
      {"C", 1, "C A B"}, {"C", 0, "C A B"}, {"A", 2, "B A C"},
      {"A", 3, "B C A"}, {"A", 99, "B C A"}, {"B", 2, "A B C"},
  };
  // The layer is counted after the moved control has been taken out. Moving A to 2 in "A B C"
  // leaves "B C" and puts A second, giving "B A C". Layer 0 acts like 1, a layer past the end
  // means the top, and moving B to 2 leaves the order as it was.
  page->open();
  for (const Case &test : kCases) {
    while (page->getControlRefs() != nullptr) page->removeControl(page->getControlRefs()->getControl(), true);
    KrTestButton *a = makeButton(home, "A");
    KrTestButton *b = makeButton(home, "B");
    KrTestButton *c = makeButton(home, "C");
    for (KrControl *control : {static_cast<KrControl *>(a), static_cast<KrControl *>(b), static_cast<KrControl *>(c)})
      page->appendControl(control);
    KrControl *moved = test.name[0] == 'A' ? static_cast<KrControl *>(a) : test.name[0] == 'B' ? b : c;
    ASSERT_TRUE(page->relayer(moved, test.layer));
    EXPECT_EQ(layers(page), test.expected) << test.name << " to " << test.layer;
  }
}

// A, a group G holding x and y, then B or C: where a control relayered to
// each layer lands.
class RelayerGroupTest : public CardTest, public testing::WithParamInterface<bool> {
 protected:
  // Builds the layers A 1, G 2, x 3, y 4 and the top button 5. The parameter changes only the name
  // of the top button. The card is opened last because relayer refuses a closed one.
  void build(bool top_is_c) {
    a = makeButton(home, "A");
    x = makeButton(home, "x");
    y = makeButton(home, "y");
    top = makeButton(home, top_is_c ? "C" : "B");
    group = makeGroup(home, "G", {x, y});
    for (KrControl *control : {static_cast<KrControl *>(a), static_cast<KrControl *>(group), static_cast<KrControl *>(top)})
      page->appendControl(control);
    page->open();
  }
  KrTestButton *a, *x, *y, *top;
  KrGroup *group;
};

TEST_F(RelayerGroupTest, WithGroupedRelayeringOffALayerInsideAGroupGoesBelowOrAboveTheGroup) {
  struct Case {
    bool move_a;
    uint32_t layer;
    const char *expected;
  };
  // Moving B takes the top entry out, so G is on top and the control
  // always goes below it; moving A leaves C above the group.
  const Case kCases[] = {
      {false, 3, "A G[x y] B"}, {false, 4, "A B G[x y]"}, {false, 5, "A B G[x y]"},
      {true, 2, "G[x y] A C"},  {true, 3, "A G[x y] C"},  {true, 4, "G[x y] A C"},
  };
  // With B out, layer 3 is x and the button lands above the group; layer 4 is y and it lands
  // below, as it does for 5, which is past the end. With A out, G is 1, x 2, y 3 and C 4: layer 2
  // lands above the group, 3 below it, and 4 directly under C.
  for (const Case &test : kCases) {
    build(test.move_a);
    ASSERT_TRUE(page->relayer(test.move_a ? a : top, test.layer));
    EXPECT_EQ(layers(page), test.expected) << (test.move_a ? "A" : "B") << " to " << test.layer;
    // Balances the open made by build, which the next round calls again. The card is then emptied
    // so that the old controls do not count as layers in the next case.
    page->close();
    while (page->getControlRefs() != nullptr) page->removeControl(page->getControlRefs()->getControl(), true);
  }
}

TEST_F(RelayerGroupTest, WithGroupedRelayeringOffAGroupedControlIsNotMoved) {
  build(false);
  // While grouped relayering is off, a control inside a group is refused outright, even for a
  // layer such as 1 that lies outside the group.
  EXPECT_FALSE(page->relayer(x, 1));
  EXPECT_EQ(layers(page), "A G[x y] B");
}

TEST_F(RelayerGroupTest, WithGroupedRelayeringOnControlsMoveIntoAndOutOfGroups) {
  KrRelayerGroupedControls = 1;
  build(false);
  // With B taken out the layers are A 1, G 2, x 3 and y 4, so layer 4 puts B before y inside the
  // group and makes the group its parent. From there layer 3 puts it before x, and layer 1 brings
  // it back onto the card before A, still open.
  ASSERT_TRUE(page->relayer(top, 4));
  EXPECT_EQ(layers(page), "A G[x B y]");
  EXPECT_EQ(top->getParent(), group);
  ASSERT_TRUE(page->relayer(top, 3));
  EXPECT_EQ(layers(page), "A G[B x y]");
  ASSERT_TRUE(page->relayer(top, 1));
  EXPECT_EQ(layers(page), "B A G[x y]");
  EXPECT_EQ(top->getParent(), page);
  EXPECT_TRUE(top->isOpen());
}

TEST_F(RelayerGroupTest, RelayeringKeepsTheFocusOfTheMovedControlUnderAScreenLock) {
  // The counters are static because the hooks are lambdas without captures, which can reach static
  // locals but not ordinary ones. For the same reason they need resetting by hand on the next
  // line.
  static int s_locks, s_unlocks;
  s_locks = s_unlocks = 0;
  KrTheRedrawHooks.lock_screen = [] { s_locks += 1; };
  KrTheRedrawHooks.unlock_screen = [] { s_unlocks += 1; };
  build(false);
  page->setKeyFocus(a);
  ASSERT_TRUE(page->relayer(a, 99));
  // The default hooks are put back before the checks, so the counts cover the single relayer call,
  // which must lock and unlock exactly once. The open count of 1 shows that the moved button was
  // neither left closed nor opened twice.
  KrTheRedrawHooks = KrTestNoRedraw();
  EXPECT_EQ(s_locks, 1);
  EXPECT_EQ(s_unlocks, 1);
  EXPECT_EQ(layers(page), "G[x y] B A");
  EXPECT_EQ(page->getFocusedControl(), a);
  EXPECT_EQ(a->getOpenCount(), 1u);
}

TEST_F(RelayerGroupTest, LayersCountGroupsBeforeTheirChildren) {
  build(false);
  const char *const kExpected[] = {"A", "G", "x", "y", "B"};
  for (uint32_t layer = 1; layer <= 5; ++layer) EXPECT_EQ(nameOf(at(layer)), kExpected[layer - 1]) << layer;
  EXPECT_EQ(at(0), nullptr);
  EXPECT_EQ(at(6), nullptr);
  EXPECT_EQ(at(70000), nullptr);
  uint16_t count = 0;
  // Given a control to stop at, the count includes that control and the call returns true: A, G
  // and x make 3. With no stop control it returns false and counts to the end, so the buttons A,
  // x, y and B make 4. The group itself is no button, but its children are still counted.
  EXPECT_TRUE(page->countControls(kKrObjectTypeControl, 0, x, count, false));
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(page->countControls(kKrObjectTypeButton, 0, nullptr, count, false));
  EXPECT_EQ(count, 4);
}

// A card button, a card field and a background holding a field and a
// button, in that order.
class HCAddressingTest : public CardTest {
 protected:
  // The last argument of makeGroup makes the group a background. The resulting order is cb, cf,
  // BG, bf, bb, so with hcAddressing off the card's own field and button are numbered before those
  // in the background.
  void SetUp() override {
    CardTest::SetUp();
    card_button = makeButton(home, "cb");
    card_field = makeControl<KrField>(home, "cf");
    bg_field = makeControl<KrField>(home, "bf");
    bg_button = makeButton(home, "bb");
    background = makeGroup(home, "BG", {bg_field, bg_button}, true);
    for (KrControl *control : {static_cast<KrControl *>(card_button), static_cast<KrControl *>(card_field),
                               static_cast<KrControl *>(background)})
      page->appendControl(control);
  }
  KrTestButton *card_button, *bg_button;
  KrField *card_field, *bg_field;
  KrGroup *background;
};

TEST_F(HCAddressingTest, UnqualifiedNumbersCountBackgroundFieldsAndCardButtons) {
  struct Case {
    bool hc;
    uint32_t type;
    uint32_t part;
    uint32_t number;
    const char *expected;
  };
  const Case kCases[] = {
      {false, kKrObjectTypeField, 0, 1, "cf"},
      {false, kKrObjectTypeField, 0, 2, "bf"},
      {false, kKrObjectTypeButton, 0, 2, "bb"},
      {true, kKrObjectTypeField, 0, 1, "bf"},
      {true, kKrObjectTypeField, 0, 2, "-"},
      {true, kKrObjectTypeButton, 0, 1, "cb"},
      {true, kKrObjectTypeButton, 0, 2, "-"},
      {true, kKrObjectTypeField, kKrPartCard, 1, "cf"},
      {true, kKrObjectTypeButton, kKrPartBackground, 1, "bb"},
      {true, kKrObjectTypeControl, 0, 3, "BG"},
      {true, kKrObjectTypeGroup, kKrPartCard, 1, "BG"},
      {false, kKrObjectTypeButton, 0, 0, "-"},
      {false, kKrObjectTypeCard, 0, 1, "-"},
  };
  // With the flag on, an unqualified field means a background field and an unqualified button a
  // card button, so field 1 changes from cf to bf and number 2 finds neither. Naming a part
  // overrides this. Controls as a whole are still counted together, and the group counts as a part
  // of the card. Number 0 and the card type find nothing.
  for (const Case &test : kCases) {
    home->setFlag(test.hc, kKrStackFlagHCAddressing);
    EXPECT_EQ(nameOf(page->getChildByNumber(test.number, test.type, test.part)), test.expected)
        << test.hc << " " << test.type << " " << test.part << " " << test.number;
  }
}

TEST_F(HCAddressingTest, ChunkSelectorsPickByOrdinalIdNameAndNumber) {
  struct Case {
    uint32_t selector;
    const char *value;
    uint32_t type;
    const char *expected;
  };
  // The table below keeps bare pointers into this string, so it has to stay alive and unchanged
  // until the loop has finished.
  const std::string id_text = std::to_string(bg_button->getId());
  const Case kCases[] = {
      {11, nullptr, kKrObjectTypeButton, "cb"},   {12, nullptr, kKrObjectTypeButton, "bb"},
      {21, nullptr, kKrObjectTypeControl, "bb"},  {24, nullptr, kKrObjectTypeControl, "BG"},
      {27, id_text.c_str(), kKrObjectTypeButton, "bb"}, {27, id_text.c_str(), kKrObjectTypeField, "-"},
      {27, "x", kKrObjectTypeButton, "-"},          {28, "bf", kKrObjectTypeField, "bf"},
      {28, "field \"cf\"", kKrObjectTypeField, "cf"}, {28, "2", kKrObjectTypeField, "bf"},
      {28, "0", kKrObjectTypeField, "-"},           {28, "nothing", kKrObjectTypeField, "-"},
      {9, "1", kKrObjectTypeField, "-"},
  };
  // Selectors 11 and 12 give the first and second button, 21 the last control, and 24 the third of
  // five, BG. Selector 27 goes by id, which must also fit the type, and refuses text that is no
  // number. Selector 28 accepts a plain name, a quoted name behind its type, or a number. Selector
  // 9 finds nothing.
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> value(test.value != nullptr ? KrTestString(test.value) : nullptr);
    EXPECT_EQ(nameOf(page->getChild(test.selector, value.get(), test.type, 0)), test.expected)
        << test.selector << " " << (test.value != nullptr ? test.value : "");
  }
  // Only a non-null result is asked for here, so the test does not depend on which button is
  // picked. The last image is null because there are no images on the card.
  EXPECT_NE(page->getChildByOrdinal(25, kKrObjectTypeButton, 0), nullptr);
  EXPECT_EQ(page->getChildByOrdinal(21, kKrObjectTypeImage, 0), nullptr);
}

TEST_F(HCAddressingTest, ALookupGivesAControlOfTheStackTheCardAsParent) {
  // Makes the parent the stack, as it can be while the control is not tied to an open card. The
  // lookup has a side effect that later code may rely on: it sets the card as the parent of the
  // control it returns.
  card_field->setParent(home);
  EXPECT_EQ(page->getChildByNumber(1, kKrObjectTypeField, 0), card_field);
  EXPECT_EQ(card_field->getParent(), page);
}

TEST_F(CardTest, OpeningResolvesTheControlsAndClosingLeavesIdsOnly) {
  KrTestButton *a = place("A");
  KrTestButton *b = place("B");
  // Gives A the stack as parent so that the check after opening proves that open ties the control
  // to the card. After closing, the entry must still know A's id.
  a->setParent(home);
  page->open();
  EXPECT_TRUE(a->isOpen());
  EXPECT_TRUE(b->isOpen());
  EXPECT_EQ(a->getParent(), page);
  page->close();
  EXPECT_FALSE(a->isOpen());
  EXPECT_FALSE(b->isOpen());
  EXPECT_EQ(page->getControlRefs()->getId(), a->getId());
}

TEST_F(CardTest, RefreshingDropsTheEntriesOfDeletedControls) {
  KrTestButton *a = place("A");
  place("B");
  page->open();
  page->setKeyFocus(a);
  // The control leaves the stack before it is deleted, but the card still has its entry.
  // Refreshing must drop that entry and also the focus that pointed to the deleted button. The
  // last check makes sure that no entry with id 0 remains behind.
  home->removeControl(a);
  delete a;
  page->refreshControls();
  EXPECT_EQ(layers(page), "B");
  EXPECT_EQ(page->getFocusedControl(), nullptr);
  EXPECT_FALSE(page->hasControlId(0));
}

TEST_F(CardTest, ControlIdsChangeAndTheFiltersSeeThem) {
  KrGroup *background = makeGroup(home, "BG", {}, true);
  page->appendControl(background);
  const uint32_t old_id = background->getId();
  // The first argument asks for a card that contains that group and the second for a marked card.
  // Both must hold, so the same id fails with true while the card is unmarked. An id of 0 puts no
  // condition on the groups.
  EXPECT_TRUE(page->matchesFilter(old_id, false));
  EXPECT_FALSE(page->matchesFilter(old_id, true));
  page->setMarked(true);
  EXPECT_TRUE(page->matchesFilter(0, true));
  // The group gets its new id first and the card's entry is told afterwards. The entry must then
  // lead to the same group under the new id and no longer answer to the old one.
  background->setId(home->newObjectId());
  page->changeControlId(old_id, background->getId());
  EXPECT_FALSE(page->hasControlId(old_id));
  EXPECT_EQ(page->getControlRefs()->getControl(), background);
  EXPECT_EQ(page->matchesId(kKrObjectTypeCard, page->getId(), false), page);
  EXPECT_EQ(page->matchesId(kKrObjectTypeButton, page->getId(), false), nullptr);
}

TEST_F(CardTest, InsertingAndMovingControlsTellsTheCompositor) {
  // Each notice is logged as added or removed, followed by the control and its neighbours below
  // and above, with "-" where there is none. The vector is static because the hooks take lambdas
  // without captures.
  static std::vector<std::string> s_layers;
  KrTheRedrawHooks.layer_added = [](KrCard *, KrControl *control, KrControl *below, KrControl *above) {
    s_layers.push_back("+" + nameOf(control) + " " + nameOf(below) + " " + nameOf(above));
  };
  KrTheRedrawHooks.layer_removed = [](KrCard *, KrControl *control, KrControl *below, KrControl *above) {
    s_layers.push_back("-" + nameOf(control) + " " + nameOf(below) + " " + nameOf(above));
  };
  KrTestButton *a = makeButton(home, "A");
  KrTestButton *b = makeButton(home, "B");
  // C is built directly and not through makeButton, so it has no stack behind it. Inserting it
  // must be enough to give it the card as parent.
  auto *c = new KrTestButton(&alive);
  ASSERT_TRUE(c->setNameFromCString("C"));
  page->appendControl(a);
  page->appendControl(b);
  page->insertControl(c, a);
  EXPECT_EQ(layers(page), "C A B");
  EXPECT_EQ(c->getParent(), page);
  // A null target means the top. The move is reported as a removal followed by an addition, "-C -
  // A" and then "+C B -". The next move puts A before B, where it already is, and must report
  // nothing.
  page->moveControlBefore(c, nullptr);
  EXPECT_EQ(layers(page), "A B C");
  page->moveControlBefore(a, b);
  EXPECT_EQ(layers(page), "A B C");
  page->extractControl(b);
  EXPECT_EQ(layers(page), "A C");
  home->appendControl(b);
  KrTheRedrawHooks = KrTestNoRedraw();
  const std::vector<std::string> kExpected = {"+A - -", "+B A -", "+C - A", "-C - A", "+C B -", "-B A C"};
  EXPECT_EQ(s_layers, kExpected);
}

TEST_F(CardTest, ABackgroundMessageReachesEveryBackgroundTopDownBeforeTheStack) {
  KrGroup *lower = makeGroup(home, "Lower", {}, true);
  KrGroup *upper = makeGroup(home, "Upper", {}, true);
  KrGroup *own = makeGroup(home, "Own", {});
  for (KrControl *control : {static_cast<KrControl *>(lower), static_cast<KrControl *>(own),
                             static_cast<KrControl *>(upper)})
    page->appendControl(control);
  // PASS logs its word and lets the message go on, while NOTE logs and ends it. Own is not a
  // shared group, so its script must stay silent although it lies between the two backgrounds.
  setScript(lower, PASS("lower"));
  setScript(upper, PASS("upper"));
  setScript(own, PASS("own"));
  setScript(home, NOTE("stack"));
  page->open();
  EXPECT_EQ(send(page, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "upper lower stack");

  s_log.clear();
  setScript(upper, NOTE("upper"));
  EXPECT_EQ(send(page, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "upper");

  // A message passed by a background does not come back to it.
  s_log.clear();
  setScript(upper, PASS("upper"));
  // Sent to the upper background itself, the message runs its handler once, goes on to the lower
  // one and reaches the stack. Without skipping the sender, the walk through the backgrounds would
  // log "upper" a second time.
  EXPECT_EQ(send(upper, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "upper lower stack");
}

TEST_F(CardTest, BackgroundsOpenAndCloseOnlyWhenTheyChange) {
  KrGroup *shared = makeGroup(home, "Shared", {}, true);
  KrGroup *mine = makeGroup(home, "Mine", {}, true);
  KrTestButton *inner_button = makeButton(home, "ib");
  KrGroup *inner = makeGroup(home, "Inner", {inner_button});
  home->removeControl(inner);
  KrGroup *own = makeGroup(home, "Own", {inner});
  KrCard *other = makeCard(home);
  page->appendControl(shared);
  page->appendControl(mine);
  page->appendControl(own);
  // Shared is on both cards, so moving between them neither opens nor closes it. Mine is on this
  // card only and gets both messages, while Own, not being a background, gets only the control
  // messages.
  other->appendControl(shared);
  setScript(page,
            "on openBackground pId\n  note \"open\" && pId\nend openBackground\n"
            "on closeBackground pId\n  note \"close\" && pId\nend closeBackground\n");
  setScript(mine, "on openControl\n  note \"mine opens\"\nend openControl\n");
  setScript(own, "on openControl\n  note \"own opens\"\nend openControl\n"
                 "on closeControl\n  note \"own closes\"\nend closeControl\n");
  setScript(inner, "on openControl\n  note \"inner opens\"\nend openControl\n"
                   "on closeControl\n  note \"inner closes\"\nend closeControl\n");
  page->open();
  EXPECT_TRUE(page->sendOpenBackgrounds(false, other));
  EXPECT_TRUE(page->sendOpenControls(false));
  EXPECT_TRUE(page->sendCloseControls());
  EXPECT_TRUE(page->sendCloseBackgrounds(other));
  const std::string mine_id = std::to_string(mine->getId());
  // Opening goes from the outer group to the inner one and closing from the inner to the outer.
  // The call to open() adds nothing to the log: these words come from the four send calls. Mine
  // has no closeControl handler and is silent there.
  EXPECT_EQ(log(), "open " + mine_id + " mine opens own opens inner opens inner closes own closes close " + mine_id);
}

TEST_F(CardTest, DeletingACardWhileItsStackEditsABackgroundFailsWith347) {
  KrCard *second = makeCard(home);
  KrGroup *background = makeGroup(home, "BG", {}, true);
  second->appendControl(background);
  home->editBackground(background);
  // Clears older errors so that the 347 must come from the deletion. Only the first four
  // characters are compared, which leaves the position behind the code out of the test. The
  // refused card must still follow the first one in the stack.
  KrExecErrors->clear();
  EXPECT_FALSE(second->deleteObject(false));
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "347,");
  EXPECT_EQ(home->getCards()->nextNode(), second);
  home->editBackground(nullptr);
}

TEST_F(CardTest, CantDeleteAndRunningHandlersKeepACard) {
  page->setFlag(true, kKrCardFlagCantDelete);
  // With true the cantDelete flag counts, and with false it is ignored. A running handler blocks
  // deletion too, even in a control on the card and not in the card itself, until endHandler
  // matches the beginHandler.
  EXPECT_FALSE(page->isDeletable(true));
  EXPECT_TRUE(page->isDeletable(false));
  page->setFlag(false, kKrCardFlagCantDelete);
  KrTestButton *busy = makeButton(home, "Busy");
  page->appendControl(busy);
  busy->beginHandler();
  EXPECT_FALSE(page->isDeletable(true));
  busy->endHandler();
  EXPECT_TRUE(page->isDeletable(true));
}

TEST_F(CardTest, DeletingTheLastCardLeavesANewCard) {
  KrTestButton *button = makeButton(home, "A");
  page->appendControl(button);
  // The handle turns invalid when its object is deleted, so the button's fate can be checked
  // without touching the freed pointer.
  KrObjectHandle held(button);
  setScript(page, "on deleteCard\n  note \"deleting\"\nend deleteCard\n");
  ASSERT_TRUE(page->deleteObject(false));
  EXPECT_EQ(log(), "deleting");
  ASSERT_NE(home->getCards(), nullptr);
  EXPECT_NE(home->getCards(), page);
  EXPECT_TRUE(home->getCards()->isAlone());
  EXPECT_FALSE(held.isValid());
  EXPECT_EQ(home->getControls(), nullptr);
  // Deleting takes the card out of the stack but does not free it at once, which is why the
  // pointer could still be compared above. The test frees the card itself and then drains the
  // deletion pool.
  delete page;
  KrDeletionPoolDrain();
}

TEST_F(CardTest, DeletingACardKeepsItsSharedGroupsInTheStack) {
  KrGroup *shared = makeGroup(home, "BG", {makeButton(home, "inside")}, true);
  KrTestButton *own = makeButton(home, "own");
  KrCard *other = makeCard(home);
  page->appendControl(shared);
  page->appendControl(own);
  // Being on a second card as well, the group must survive: it returns to the stack as its parent
  // and stays in the layers of the other card. The unshared button goes with the deleted card.
  other->appendControl(shared);
  KrObjectHandle held_shared(shared), held_own(own);
  ASSERT_TRUE(page->deleteObject(false));
  EXPECT_TRUE(held_shared.isValid());
  EXPECT_FALSE(held_own.isValid());
  EXPECT_EQ(shared->getParent(), home);
  EXPECT_EQ(home->getControls(), shared);
  EXPECT_TRUE(home->getControls()->isAlone());
  EXPECT_EQ(layers(other), "BG[inside]");
  delete page;
  KrDeletionPoolDrain();
}

TEST_F(CardTest, CopyingACardToAnotherStackClonesItsSharedGroups) {
  KrGroup *shared = makeGroup(home, "BG", {makeButton(home, "inside")}, true);
  KrTestButton *own = makeButton(home, "own");
  page->appendControl(shared);
  page->appendControl(own);
  KrTestStack *elsewhere = makeStack("Elsewhere");
  // Gives the target stack a card of its own first, so that the check on its current card shows a
  // real change to the copy.
  makeCard(elsewhere);

  KrCard *copy = page->clone(true, true, elsewhere);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getParent(), elsewhere);
  EXPECT_EQ(layers(copy), "BG[inside] own");
  KrControl *copied_group = copy->getControlRefs()->getControl();
  // The copy must hold a different group object, found by id in the target stack, or the two
  // stacks would share one control. The source card's layers are checked at the end to show that
  // copying left them alone.
  EXPECT_NE(copied_group, shared);
  EXPECT_EQ(copied_group->getParent(), copy);
  EXPECT_EQ(elsewhere->getControlById(kKrObjectTypeGroup, copied_group->getId()), copied_group);
  EXPECT_NE(copy->getControlRefs()->next()->getControl(), own);
  EXPECT_EQ(elsewhere->getCurrentCard(), copy);
  EXPECT_EQ(layers(page), "BG[inside] own");
}

TEST_F(CardTest, CopyingACardWithinItsStackSharesItsSharedGroups) {
  KrGroup *shared = makeGroup(home, "BG", {}, true);
  KrTestButton *own = makeButton(home, "own");
  page->appendControl(shared);
  page->appendControl(own);
  KrCard *copy = page->clone(true, true, home);
  ASSERT_NE(copy, nullptr);
  // Within one stack the copy's entry refers to the same group object, so a change to the
  // background shows on both cards. The button is not shared and must be a new object with a new
  // id.
  EXPECT_EQ(copy->getControlRefs()->getControl(), shared);
  KrControl *copied = copy->getControlRefs()->next()->getControl();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, own);
  EXPECT_NE(copied->getId(), own->getId());
  EXPECT_NE(copy->getId(), page->getId());
  EXPECT_EQ(home->getCurrentCard(), copy);
}

TEST_F(CardTest, ANewCardTakesTheBackgroundsOfTheCurrentCard) {
  KrGroup *shared = makeGroup(home, "BG", {}, true);
  page->appendControl(makeButton(home, "own"));
  page->appendControl(shared);
  // The second argument says whether unshared controls are copied. With false the button "own" is
  // left out, although it lies below the group, and only the background comes along.
  KrCard *fresh = page->clone(true, false, home);
  EXPECT_EQ(layers(fresh), "BG[]");
}

TEST_F(CardTest, ThePointerEntersAndLeavesControlsAndPressesGoToTheOneUnderIt) {
  KrTestButton *left = place("Left", {0, 0, 10, 10});
  KrTestButton *right = place("Right", {20, 0, 10, 10});
  setScript(left, "on mouseEnter\n  note \"enter left\"\nend mouseEnter\n"
                  "on mouseLeave\n  note \"leave left\"\nend mouseLeave\n");
  setScript(right, "on mouseEnter\n  note \"enter right\"\nend mouseEnter\n"
                   "on mouseDown b\n  note \"down right\" && b\nend mouseDown\n");
  setScript(page, "on mouseMove x\n  note \"card move\" && x\nend mouseMove\n"
                  "on mouseDown b\n  note \"card down\" && b\nend mouseDown\n");
  page->open();
  // The first move logs "move Right move Left enter left move Left": a newly entered control is
  // sent the move again. The move to 25 leaves Left for Right. At 15, in the gap, Right is asked
  // first as the current control, then both from the top, and finally the card takes the move.
  // Right has no mouseLeave handler, so its leaving adds no word.
  EXPECT_TRUE(page->mouseMove(5, 5));
  EXPECT_TRUE(page->mouseMove(6, 5));
  EXPECT_TRUE(page->mouseMove(25, 5));
  EXPECT_FALSE(page->mouseMove(15, 5));
  // Each control from the top down is asked whether the pointer is over it.
  EXPECT_EQ(log(),
            "move Right move Left enter left move Left move Right move Left move Right leave left enter right move Right "
            "move Right move Right move Left card move 15");
  s_log.clear();
  page->mouseMove(25, 5);
  // The button state is a global that the event source would normally keep, so the test sets it
  // around the press. mouseDown is given no position: it goes to the control that the last
  // mouseMove found.
  KrButtonState = 1;
  EXPECT_TRUE(page->mouseDown(1));
  KrButtonState = 0;
  EXPECT_TRUE(page->mouseUp(1, false));
  EXPECT_EQ(log(), "move Right enter right move Right down right 1");
  s_log.clear();
  // Moves the pointer into the gap and clears the words this logs. The press then has no control
  // under it, so the card's own handler takes it and the call returns false.
  page->mouseMove(15, 5);
  s_log.clear();
  EXPECT_FALSE(page->mouseDown(2));
  EXPECT_EQ(log(), "card down 2");
}

TEST_F(CardTest, KeysAndFocusGoToTheFocusedControl) {
  KrTestButton *a = place("A");
  KrTestButton *b = place("B");
  page->open();
  page->setKeyFocus(b);
  EXPECT_EQ(page->getFocusedControl(), b);
  EXPECT_TRUE(page->keyDown(nullptr, 'x'));
  // Taking the focus from the card tells B but does not forget it, so focusIn returns to B without
  // a new setKeyFocus. Moving on to A then sends focusOut to B before focusIn to A.
  page->focusOut();
  page->focusIn();
  page->setKeyFocus(a);
  EXPECT_EQ(log(), "focusIn B key B focusOut B focusIn B focusOut B focusIn A");
}

}  // namespace

namespace {

TEST_F(CardTest, APastedCardTakesNewIdsForItselfAndItsControls) {
  KrTestButton *button = makeButton(home, "A");
  home->removeControl(button);
  auto *pasted = new KrCard;
  pasted->appendControl(button);
  const uint32_t old_button_id = button->getId();
  // placePasted puts the card into the default stack, so this must be set before the call. The
  // card had no stack until now.
  KrDefaultStack.setObject(home);
  pasted->placePasted();
  EXPECT_EQ(pasted->getParent(), home);
  EXPECT_NE(pasted->getId(), 0u);
  // The card takes its new id before its controls do, so the button's is the greater. The card's
  // entry must follow the button's change of id, or it would point to a control that no longer
  // exists under that number.
  EXPECT_GT(button->getId(), pasted->getId());
  EXPECT_NE(button->getId(), old_button_id);
  EXPECT_EQ(pasted->getControlRefs()->getId(), button->getId());
  EXPECT_EQ(home->getControlById(kKrObjectTypeButton, button->getId()), button);
  EXPECT_EQ(home->getCurrentCard(), pasted);
  EXPECT_EQ(home->getCards()->nextNode(), pasted);
}

TEST_F(CardTest, NoButtonIsHilitedAndNoFieldFindsTextYet) {
  place("A");
  page->appendControl(makeControl<KrField>(home, "F"));
  KrAutoValue<__KrString> name;
  // Having no hilited button is a success with an empty name, not an error. The search likewise
  // reports no hit, both with and without the flag that keeps the card out of searches.
  ASSERT_TRUE(page->getHilitedButtonName(0, false, name.out()));
  EXPECT_EQ(KrTestText(name.get()), "");
  KrAutoValue<__KrString> text(KrTestString("word"));
  KrExecContext context(page, nullptr, nullptr);
  EXPECT_FALSE(page->findInFields(context, 0, text.get(), false, false));
  page->setFlag(true, kKrCardFlagDontSearch);
  EXPECT_FALSE(page->findInFields(context, 0, text.get(), false, false));
}

}  // namespace

namespace {

class NamingVisitor : public KrObjectVisitor {
 public:
  std::string seen;
  bool onObject(KrObject *object) override {
    seen += (seen.empty() ? "" : " ") + KrCardTest::nameOfObject(object);
    // Returning true lets the visit go on, so the collected names show all that was visited and in
    // which order.
    return true;
  }
};

TEST_F(CardTest, AVisitForAnotherCardSkipsTheCardAndItsControls) {
  ASSERT_TRUE(page->setNameFromCString("Page"));
  KrTestButton *inside = makeButton(home, "inside");
  page->appendControl(makeGroup(home, "G", {inside}));
  place("B");
  NamingVisitor all, mine, other;
  EXPECT_TRUE(page->visit(kKrVisitChildren, 0, &all));
  EXPECT_EQ(all.seen, "Page G inside B");
  EXPECT_TRUE(page->visit(kKrVisitChildren, page->getId(), &mine));
  EXPECT_EQ(mine.seen, "Page G inside B");
  // An id other than 0 limits the visit to that card. For another card's id nothing is seen, yet
  // the result is still true, since a skipped card is no reason to end the visit of the remaining
  // objects.
  EXPECT_TRUE(page->visit(kKrVisitChildren, page->getId() + 1, &other));
  EXPECT_EQ(other.seen, "");
}

class ViewportButton : public KrTestButton {
 public:
  using KrTestButton::KrTestButton;
  KrRectangle viewport = {0, 0, 0, 0};
  // Keeps the last rectangle reported. It starts out empty, so a size found in it later can only
  // have come from this call.
  void viewportGeometryChanged(KrRectangle visible_rectangle) override { viewport = visible_rectangle; }
};

TEST_F(CardTest, ResizingTheCardTellsEveryControlInsideGroupsToo) {
  auto *inside = new ViewportButton(&alive);
  inside->setId(home->newObjectId());
  page->appendControl(makeGroup(home, "G", {inside}));
  page->setSize(300, 200);
  const KrRectangle r = page->getRectangle();
  EXPECT_EQ(r.width, 300);
  EXPECT_EQ(r.height, 200);
  EXPECT_EQ(inside->viewport.width, 300);
  EXPECT_EQ(inside->viewport.height, 200);
}

}  // namespace

namespace {

TEST_F(CardTest, TakingAControlOutAndPuttingItBackKeepsItsFocus) {
  KrTestButton *a = place("A");
  place("B");
  page->open();
  page->setKeyFocus(a);
  // Taking the control out clears the focus, and the key finds no taker. Inserting it again must
  // give the focus back without another setKeyFocus, even though it now lies above B.
  page->extractControl(a);
  EXPECT_EQ(page->getFocusedControl(), nullptr);
  EXPECT_FALSE(page->keyDown(nullptr, 'k'));
  page->insertControl(a, nullptr);
  EXPECT_EQ(layers(page), "B A");
  EXPECT_EQ(page->getFocusedControl(), a);
}

}  // namespace

namespace {

// A number kept for one card, as the entry's plain text.
KrCardData *KrTestCardData(uint32_t card_id, int value) {
  // The record belongs to no ring yet. The callers append it to a control's records, and that
  // control's destructor then deletes it.
  auto *data = new KrCardData(card_id);
  const std::string text = std::to_string(value);
  EXPECT_TRUE(data->setPlainText(text.data(), uint32_t(text.size())));
  return data;
}
int KrTestCardValue(KrCardData *data) {
  KrParagraph *paragraph = data->getParagraphs();
  char *bytes = nullptr;
  uint32_t count = 0;
  // The conversion allocates the bytes and the caller must release them. The number is read from a
  // string built with the returned count, so nothing depends on a closing zero byte.
  EXPECT_TRUE(KrStringConvertToUTF8(paragraph->getText(), bytes, count));
  const int value = std::stoi(std::string(bytes, count));
  KrMemoryDeallocate(bytes);
  return value;
}

// A control that keeps one record per card and takes records from a ring.
template <typename Base>
class KrWithCardData : public Base {
 public:
  using Base::Base;
  // Copies only the base and leaves records null. A cloned control thus starts without data, and a
  // record found in it later must have come through setCardData.
  KrWithCardData(const KrWithCardData &other) : Base(other) {}
  ~KrWithCardData() override {
    while (records != nullptr) delete records->removeFrom(records);
  }
  KrControl *clone(bool, uint32_t, bool) override { return new KrWithCardData(*this); }
  KrCardData *getCardData(uint32_t card_id, bool) override { return find(records, card_id); }
  void setCardData(KrCardData *ring, uint32_t card_id) override {
    // Takes a clone of the matching record and leaves the ring to the caller. Nothing happens when
    // the ring has no record for the card, and a null ring is fine because find checks for it.
    if (KrCardData *found = find(ring, card_id)) found->clone()->appendTo(records);
  }
  static KrCardData *find(KrCardData *ring, uint32_t card_id) {
    KrCardData *data = ring;
    if (data == nullptr) return nullptr;
    // The do loop looks at the first record before comparing with the start, so a ring of one is
    // searched too. Reaching the start again means that no record has this id.
    do {
      if (data->getId() == card_id) return data;
      data = static_cast<KrCardData *>(data->nextNode());
    } while (data != ring);
    return nullptr;
  }
  KrCardData *records = nullptr;
};
using KrDataButton = KrWithCardData<KrTestButton>;
using KrDataField = KrWithCardData<KrProbe<KrField>>;

TEST_F(CardTest, ACopyHandsItsControlsTheSourceCardsData) {
  auto *button = new KrDataButton(&alive);
  ASSERT_TRUE(button->setNameFromCString("D"));
  button->setId(home->newObjectId());
  home->appendControl(button);
  page->appendControl(button);
  KrTestCardData(page->getId(), 7)->appendTo(button->records);

  // Copies once within the stack and once into another, since unshared controls must take their
  // data along in both cases.
  for (KrStack *target : {static_cast<KrStack *>(home), static_cast<KrStack *>(makeStack("Other"))}) {
    KrCard *copy = page->clone(true, true, target);
    ASSERT_NE(copy, nullptr);
    auto *copied = static_cast<KrDataButton *>(copy->getControlRefs()->getControl());
    ASSERT_NE(copied, nullptr);
    // Looks under the copy's id and not the source's. The record's card id must therefore be
    // changed before the control is asked to take it, as setCardData picks records by that id.
    KrCardData *data = KrDataButton::find(copied->records, copy->getId());
    ASSERT_NE(data, nullptr) << nameOf(target);
    EXPECT_EQ(KrTestCardValue(data), 7);
    // The source keeps its own.
    EXPECT_EQ(KrTestCardValue(KrDataButton::find(button->records, page->getId())), 7);
  }
}

}  // namespace

namespace {

// A group keeps no records itself: copies of its children's, nested ones
// too, are what a copy of the card takes along, in layer order.
TEST_F(CardTest, AGroupHandsOverCopiesOfItsChildrensRecordsForACard) {
  const auto data_button = [this](const char *button_name, int value) {
    auto *made = new KrDataButton(&alive);
    EXPECT_TRUE(made->setNameFromCString(button_name));
    made->setId(home->newObjectId());
    home->appendControl(made);
    KrTestCardData(page->getId(), value)->appendTo(made->records);
    // A second record for another card id, with the negative value, acts as a decoy. If the group
    // copied records without looking at the card, -3, -5 or -7 would turn up among the values.
    KrTestCardData(page->getId() + 1, -value)->appendTo(made->records);
    return made;
  };
  KrDataButton *outer_button = data_button("x", 3);
  KrGroup *inner = makeGroup(home, "Inner", {data_button("y", 5)});
  KrGroup *outer = makeGroup(home, "Outer", {outer_button, inner, data_button("z", 7)});
  page->appendControl(outer);

  KrCardData *ring = nullptr;
  // Adds copies to the ring passed by reference and leaves them to the caller, so the loop below
  // must remove and delete each one. The order 3, 5, 7 follows the layers: x, then y inside Inner,
  // then z.
  outer->copyCardData(page->getId(), ring);
  std::vector<int> values;
  while (ring != nullptr) {
    KrCardData *record = ring->removeFrom(ring);
    values.push_back(KrTestCardValue(record));
    EXPECT_EQ(record->getId(), page->getId());
    delete record;
  }
  EXPECT_EQ(values, (std::vector<int>{3, 5, 7}));
  // Copies: the children keep their own.
  EXPECT_NE(KrDataButton::find(outer_button->records, page->getId()), nullptr);
}

TEST_F(CardTest, APastedCardTakesTheTextsOfItsGroupedFieldsAlong) {
  auto *field = new KrDataField(&alive);
  field->setId(home->newObjectId());
  KrGroup *group = makeGroup(home, "G", {field});
  home->removeControl(group);
  auto *pasted = new KrCard;
  // The card needs an id before the record is made, because the record is filed under it.
  // placePasted then gives the card a new id, and the text must be found under that one, even in a
  // field inside a group.
  pasted->setId(home->newObjectId());
  pasted->appendControl(group);
  KrTestCardData(pasted->getId(), 3)->appendTo(field->records);
  KrDefaultStack.setObject(home);
  pasted->placePasted();
  ASSERT_NE(KrDataField::find(field->records, pasted->getId()), nullptr);
  EXPECT_EQ(KrTestCardValue(KrDataField::find(field->records, pasted->getId())), 3);
}

}  // namespace

namespace {

TEST_F(CardTest, ADeletedOpenCardClosesItsControlsWithoutAWord) {
  KrTestButton *a = place("A");
  setScript(page, "on focusOut\n  note \"card focusOut\"\nend focusOut\n");
  page->open();
  page->setKeyFocus(a);
  // Drops the words logged when A took the focus, so that the empty log checked later covers only
  // the removal and the deletion.
  s_log.clear();
  // The card is still open and focused when it leaves the stack and is deleted. Its destruction
  // must close the button without running the card's focusOut handler, and the button outlives the
  // card, so its state can still be read.
  home->removeCard(page);
  delete page;
  EXPECT_EQ(log(), "");
  EXPECT_FALSE(a->isOpen());
}

}  // namespace
