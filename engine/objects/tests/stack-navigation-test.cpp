// Going from card to card: the closing, pre-opening and opening messages in
// order, backgrounds shared by both cards left alone, handlers that fail or
// go elsewhere, and inserting, removing, moving and showing cards.
#include "engine/objects/tests/stack-navigation-fixture.h"

#include "engine/objects/redraw-hooks.h"
#include "engine/script/exec-errors.h"

namespace {

// Drives a stack of named cards through going, inserting, removing, moving and showing, and checks
// the message log, the recent cards and the stack's current card afterwards. Noting gives cards
// and groups scripts that write the messages they receive to the log, so one string shows both
// which messages went out and in what order. openStack builds and opens the stack and then clears
// the log, so a test reads only what its own steps caused. s_going_stack tells the goto handler
// which stack to move, so it must be set before a script can call goto.
KrStack *s_going_stack = nullptr;

// "goto x" goes to the card named x of the stack under test.
bool ClaimGoto(__KrName *name) {
  // Names other than goto fall through to the shared provider, so scripts can still call note.
  // HandleGoto has to split the names in the same way.
  return KrTestText(KrNameGetString(name)) == "goto" || ClaimProvided(name);
}

bool HandleGoto(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  if (KrTestText(KrNameGetString(name)) != "goto") return HandleProvided(context, name, arguments, r_status);
  KrAutoValue<> value;
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(arguments->eval(context, value.out()) && context.convertToString(value.get(), text.out()));
  KrCard *card = s_going_stack->getCards();
  // The cards form a ring with no end, so the name must belong to a card of the stack or the loop
  // keeps going round.
  while (KrTestText(KrNameGetString(card->getName())) != KrTestText(text.get()))
    card = static_cast<KrCard *>(card->nextNode());
  // The nested change runs to its end here, inside the handler that called goto. Its status is not
  // passed on: goto reports normal either way.
  s_going_stack->setCard(card);
  r_status = kKrExecStatusNormal;
  return true;
}

// A handler for each card-change message that notes it with its object.
std::string Noting(const std::string &who) {
  std::string script;
  // For closeCard and "a" this yields a handler that runs note "closeCard a". The name is fixed in
  // the script, so the log shows whose handler ran.
  for (const char *message : {"closeCard", "closeBackground", "closeControl", "preOpenCard", "preOpenBackground",
                              "preOpenControl", "openCard", "openBackground", "openControl"})
    script += std::string("on ") + message + "\n  note \"" + message + " " + who + "\"\nend " + message + "\n";
  return script;
}

class StackNavigationTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrTheHandlerProviders = {ClaimGoto, HandleGoto};
  }
  void TearDown() override {
    s_going_stack = nullptr;
    KrNavigationTest::TearDown();
  }

  // An open stack of the cards, each noting its messages.
  KrStack *openStack(const char *letters) {
    KrStack *made = stackOf("Work", letters);
    s_going_stack = made;
    KrCard *card = made->getCards();
    // The scripts are set before the stack opens, and the log is cleared after it, so the messages
    // of opening itself do not show up in a test.
    do {
      setScript(card, Noting(nameOf(card)).c_str());
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != made->getCards());
    made->open();
    s_log.clear();
    return made;
  }
  // A group of the stack placed on the cards, noting its messages.
  KrGroup *groupOn(KrStack *owner, const char *group_name, std::initializer_list<KrCard *> cards, bool background) {
    KrGroup *made = make<KrGroup>();
    EXPECT_TRUE(made->setNameFromCString(group_name));
    made->setId(owner->newObjectId());
    // The two flags are kept opposite: a background is shared and not group-only, a plain group
    // the reverse. The closing and opening messages of the two kinds go out at different points of
    // a card change.
    made->setFlag(!background, kKrGroupFlagGroupOnly);
    made->setFlag(background, kKrGroupFlagShared);
    setScript(made, Noting(group_name).c_str());
    owner->appendControl(made);
    // The stack lists the group once, while each given card lists the same object. A group given
    // two cards is therefore still there after going from one to the other.
    for (KrCard *card : cards) card->appendControl(made);
    return made;
  }
};

TEST_F(StackNavigationTest, GoingToACardClosesTheOldOneThenOpensTheNewOne) {
  KrStack *work = openStack("ab");
  KrCard *a = cardNamed(work, 'a');
  KrCard *b = cardNamed(work, 'b');
  groupOn(work, "shared", {a, b}, true);
  groupOn(work, "old", {a}, true);
  groupOn(work, "new", {b}, true);
  groupOn(work, "ga", {a}, false);
  groupOn(work, "gb", {b}, false);
  s_log.clear();
  EXPECT_EQ(work->setCard(b, true, false), kKrExecStatusNormal);
  // The group named shared is on both cards and gets no message. Going out, the plain group comes
  // first, then the card, then the background being left; coming in, backgrounds come before the
  // card and plain groups after it. closeBackground and openBackground are noted by the cards,
  // hence "closeBackground a".
  EXPECT_EQ(log(),
            "closeControl ga closeCard a closeControl old closeBackground a "
            "preOpenBackground b preOpenControl new preOpenCard b preOpenControl gb "
            "openBackground b openControl new openCard b openControl gb");
  EXPECT_EQ(work->getCurrentCard(), b);
  EXPECT_TRUE(b->isOpen());
  EXPECT_FALSE(a->isOpen());
  EXPECT_EQ(KrRecentCards.peek(0), b);
  EXPECT_EQ(KrLockMessages, 0);

  // Going to the card that is already current succeeds without sending a message.
  s_log.clear();
  EXPECT_EQ(work->setCard(b, true, false), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
}

TEST_F(StackNavigationTest, AClosedStackOnlyNotesTheCard) {
  KrStack *work = openStack("ab");
  work->close();
  s_log.clear();
  EXPECT_EQ(work->setCard(cardNamed(work, 'b'), true, false), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'b'));
  EXPECT_TRUE(KrRecentCards.isEmpty());
}

TEST_F(StackNavigationTest, AFailingCloseHandlerKeepsTheOldCard) {
  KrStack *work = openStack("ab");
  KrCard *a = cardNamed(work, 'a');
  // No handler exists for nosuch, so closeCard ends in an error. That happens before the current
  // card changes, which is why a stays open and no recent card is noted.
  setScript(a, "on closeCard\n  nosuch\nend closeCard\n");
  EXPECT_EQ(work->setCard(cardNamed(work, 'b'), true, false), kKrExecStatusError);
  EXPECT_EQ(work->getCurrentCard(), a);
  EXPECT_TRUE(a->isOpen());
  EXPECT_TRUE(KrRecentCards.isEmpty());
}

TEST_F(StackNavigationTest, AFailingOpenHandlerLeavesTheNewCard) {
  KrStack *work = openStack("ab");
  KrCard *b = cardNamed(work, 'b');
  setScript(b, "on preOpenCard\n  nosuch\nend preOpenCard\n");
  EXPECT_EQ(work->setCard(b, true, false), kKrExecStatusError);
  // By the time preOpenCard is sent the new card is already current, so an error there does not
  // bring the old one back.
  EXPECT_EQ(work->getCurrentCard(), b);
  // With b's script emptied, the second change can fail only in a's openCard.
  setScript(b, "");
  KrCard *a = cardNamed(work, 'a');
  setScript(a, "on openCard\n  nosuch\nend openCard\n");
  EXPECT_EQ(work->setCard(a, true, false), kKrExecStatusError);
  EXPECT_EQ(work->getCurrentCard(), a);
}

// A handler that goes elsewhere has the last word: the change it
// interrupted gives up quietly.
TEST_F(StackNavigationTest, AHandlerGoingElsewhereEndsTheChangeQuietly) {
  KrStack *work = openStack("abc");
  setScript(cardNamed(work, 'b'), "on preOpenCard\n  goto \"c\"\nend preOpenCard\n");
  EXPECT_EQ(work->setCard(cardNamed(work, 'b'), true, false), kKrExecStatusNormal);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  // The script given to b replaced its noting handlers, so b's own messages cannot appear. The log
  // shows a closing, then the nested change opening c; the outer change adds nothing after it and
  // still returns normal.
  EXPECT_EQ(log(), "closeCard a preOpenCard c openCard c");
  EXPECT_FALSE(cardNamed(work, 'b')->isOpen());
}

// A file-level flag, since the play hook is a lambda that captures nothing. True makes the hook
// report that the effects were interrupted.
bool s_interrupt_effects = false;

// The queued effects play once the new card is drawn, before its opening
// messages, which an abort during them skips; under a locked screen they
// are dropped and the opening messages still go.
TEST_F(StackNavigationTest, VisualEffectsPlayBeforeTheOpeningMessages) {
  KrStack *work = openStack("abc");
  KrTheVisualEffectHooks.effects_queued = [] { return true; };
  KrTheVisualEffectHooks.play = [](KrStack *, KrRectangle) {
    s_log.push_back("play");
    return s_interrupt_effects;
  };
  KrTheVisualEffectHooks.drop = [] { s_log.push_back("drop"); };
  EXPECT_EQ(work->setCard(cardNamed(work, 'b'), true, true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "closeCard a preOpenCard b play openCard b");
  s_log.clear();
  s_interrupt_effects = true;
  EXPECT_EQ(work->setCard(cardNamed(work, 'c'), true, true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "closeCard b preOpenCard c play");
  s_log.clear();
  KrTheRedrawHooks.is_screen_locked = [] { return true; };
  EXPECT_EQ(work->setCard(cardNamed(work, 'a'), true, true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "closeCard c preOpenCard a drop openCard a");
  // The hooks are global, so they are put back here before later tests run.
  KrTheRedrawHooks = KrTestNoRedraw();
  KrTheVisualEffectHooks = KrTestNoVisualEffects();
  s_interrupt_effects = false;
}

TEST_F(StackNavigationTest, InsertingGoesToTheNewCardAfterTheCurrentOne) {
  KrStack *work = openStack("abc");
  work->setCard(cardNamed(work, 'b'));
  KrCard *fresh = make<KrCard>();
  ASSERT_TRUE(fresh->setNameFromCString("n"));
  setScript(fresh, "on newCard\n  note \"newCard\"\nend newCard\n");
  s_log.clear();
  EXPECT_EQ(work->insertCard(fresh), kKrExecStatusNormal);
  EXPECT_EQ(order(work), "abnc");
  EXPECT_EQ(work->getCurrentCard(), fresh);
  EXPECT_TRUE(fresh->isOpen());
  // The new card has a handler for newCard alone, so opening messages sent to it would leave no
  // trace here. The old card closes before newCard is sent.
  EXPECT_EQ(log(), "closeCard b newCard");
  EXPECT_EQ(KrRecentCards.peek(0), fresh);
}

TEST_F(StackNavigationTest, RemovingTheOnlyCardLeavesAnEmptyOne) {
  KrStack *work = openStack("ab");
  KrCard *a = cardNamed(work, 'a');
  // Added by hand so that the later check shows removeCard taking the card out of the recent list.
  KrRecentCards.add(a);
  work->removeCard(a);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'b'));
  EXPECT_EQ(order(work), "b");
  EXPECT_FALSE(a->isOpen());
  EXPECT_TRUE(KrRecentCards.isEmpty());
  // removeCard only unlinks the card; the caller still owns it and deletes it.
  delete a;

  KrCard *b = cardNamed(work, 'b');
  work->removeCard(b);
  delete b;
  // A stack keeps at least one card: removing the last makes it create a new one, linked to
  // itself, owned by the stack and open like the one before.
  KrCard *fresh = work->getCurrentCard();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(work->getCards(), fresh);
  EXPECT_TRUE(fresh->isAlone());
  EXPECT_TRUE(fresh->isOpen());
  EXPECT_EQ(fresh->getParent(), work);
}

TEST_F(StackNavigationTest, MovingACardPutsItAtThePosition) {
  struct Case {
    char card;
    uint32_t position;
    const char *order;
  };
  // Positions count from 1 in the ring without the moved card: taking a out of abcd leaves bcd,
  // and position 3 gives bcad. Position 0 acts as the first place, and 99 is cut to the end.
  const Case kCases[] = {
      {'c', 1, "cabd"}, {'a', 0, "abcd"}, {'a', 3, "bcad"}, {'b', 4, "acdb"}, {'a', 99, "bcda"}, {'d', 2, "adbc"},
  };
  for (const Case &each : kCases) {
    KrStack *work = stackOf("Moves", "abcd");
    work->setCardPosition(cardNamed(work, each.card), each.position);
    EXPECT_EQ(order(work), each.order) << each.card << " to " << each.position;
  }
}

// Every message asks for the abort key too: the key is pressed once the
// first change's closeCard, preOpenCard and openCard have gone.
class AbortScreen : public QueueScreen {
 public:
  // The first three calls answer false and the fourth true, so the second change is stopped at its
  // closeCard.
  bool checkAbortKey() override { return ++m_checks > 3; }

 private:
  int m_checks = 0;
};

TEST_F(StackNavigationTest, ShowingCardsGoesToTheNextOnes) {
  KrStack *work = openStack("abcd");
  KrExecContext context(work, nullptr, nullptr);
  EXPECT_EQ(work->showCards(context, 0), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(work->showCards(context, 2), kKrExecStatusNormal);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  // Two steps from a pass through b and end on c, so b is the entry just before the newest.
  EXPECT_EQ(KrRecentCards.peek(-1), cardNamed(work, 'b'));

  // Filtered to marked cards, the walk goes round to them.
  cardNamed(work, 'b')->setMarked(true);
  cardNamed(work, 'd')->setMarked(true);
  work->setMarkedFilter();
  // From c the marked cards come up as d, b, d: three steps that wrap past the end of the ring and
  // finish on d.
  EXPECT_EQ(work->showCards(context, 3), kKrExecStatusNormal);
  EXPECT_EQ(nameOf(work->getCurrentCard()), "d");
  EXPECT_EQ(nameOf(KrRecentCards.peek(-1)), "b");
  EXPECT_TRUE(work->isMarkedFilter());

  // Without a marked card the walk ends after one round.
  cardNamed(work, 'b')->setMarked(false);
  cardNamed(work, 'd')->setMarked(false);
  s_log.clear();
  // No card passes the filter, so the count of 5 is never used up; the walk must stop by itself
  // and still report success.
  EXPECT_EQ(work->showCards(context, 5), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(nameOf(work->getCurrentCard()), "d");
}

TEST_F(StackNavigationTest, TheAbortKeyStopsShowingCards) {
  KrStack *work = openStack("abcd");
  AbortScreen aborting;
  KrTheScreen = &aborting;
  KrExecContext context(work, nullptr, nullptr);
  EXPECT_EQ(work->showCards(context, 3), kKrExecStatusError);
  // The screen is put back before the local one goes out of scope, or the global would point at a
  // destroyed object.
  KrTheScreen = &screen;
  EXPECT_EQ(nameOf(work->getCurrentCard()), "b");
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 4), "488,");
}

}  // namespace
