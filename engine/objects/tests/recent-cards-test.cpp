// The recent and pushed cards: visits recorded newest first and at most 32
// of them, going back and forth, listing per stack, and entries dropped
// when their cards go.
#include <algorithm>

#include "engine/objects/tests/stack-navigation-fixture.h"

namespace {

// Each test builds stacks whose cards are named by single letters, feeds cards to the global
// KrRecentCards or KrPushedCards, and reads the result back as text. Visits go in through visit(),
// and list() gives one name a line, so an expected order such as "c\nb\na" can be read straight
// off. Both lists are globals, so the counts expected here hold only if a test starts with them
// empty.
class RecentCardsTest : public KrNavigationTest {
 protected:
  void visit(KrStack *owner, const char *letters) {
    // Every character is one call to add, so "aabcc" makes five visits. The stack must already
    // have a card for each letter.
    for (const char *letter = letters; *letter != 0; ++letter) KrRecentCards.add(cardNamed(owner, *letter));
  }
  std::string list(KrRecentCardList &cards, KrStack *of = nullptr, uint32_t kind = kKrNameFormShortName) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    // A null stack lists the cards of all stacks, and kind picks the form in which each card is
    // named.
    EXPECT_TRUE(cards.getList(context, of, kind, text.out()));
    return KrTestText(text.get());
  }
};

TEST_F(RecentCardsTest, VisitsAreListedNewestFirstAndARepeatOnce) {
  KrStack *work = stackOf("Work", "abc");
  visit(work, "aabcc");
  // Five visits leave three entries, because the second a and the second c each repeat the card
  // that was already newest.
  EXPECT_EQ(list(KrRecentCards), "c\nb\na");
  EXPECT_EQ(KrRecentCards.getCount(), 3u);
  EXPECT_EQ(KrRecentCards.peek(0), cardNamed(work, 'c'));
  // Offsets count from the newest entry at 0 and negative ones go to older visits: with c, b, a in
  // the list, -2 is a.
  EXPECT_EQ(KrRecentCards.peek(-2), cardNamed(work, 'a'));
  // Newer than the newest is the oldest: the list is a ring.
  EXPECT_EQ(KrRecentCards.peek(1), cardNamed(work, 'a'));
}

TEST_F(RecentCardsTest, AtMostThirtyTwoAreKept) {
  std::string letters;
  // Forty different characters from '0' to 'W', each naming a card of its own. No letter occurs in
  // both cases.
  for (char letter = '0'; letter < '0' + 40; ++letter) letters += letter;
  KrStack *work = stackOf("Work", letters.c_str());
  visit(work, letters.c_str());
  const std::string text = list(KrRecentCards);
  // Line breaks only separate the names, so 32 entries have 31 of them.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31);
  EXPECT_EQ(KrRecentCards.getCount(), 32u);
  EXPECT_EQ(KrRecentCards.peek(0), cardNamed(work, '0' + 39));
  // Of 40 visits the first 8, '0' + 0 to '0' + 7, have been pushed out. The oldest left is '0' +
  // 8, 31 steps behind the newest.
  EXPECT_EQ(KrRecentCards.peek(-31), cardNamed(work, '0' + 8));
}

TEST_F(RecentCardsTest, AStacksListHoldsOnlyItsCards) {
  KrStack *work = stackOf("Work", "ab");
  KrStack *other = stackOf("Other", "xy");
  KrRecentCards.add(cardNamed(work, 'a'));
  KrRecentCards.add(cardNamed(other, 'x'));
  KrRecentCards.add(cardNamed(work, 'b'));
  KrRecentCards.add(cardNamed(other, 'y'));
  EXPECT_EQ(list(KrRecentCards, work), "b\na");
  // Ids are given out when the cards are made, so the expected text is put together from getId().
  const std::string ids = list(KrRecentCards, other, kKrNameFormLongId);
  EXPECT_EQ(ids, "card id " + std::to_string(cardNamed(other, 'y')->getId()) + " of stack \"Other\"\ncard id " +
                     std::to_string(cardNamed(other, 'x')->getId()) + " of stack \"Other\"");
}

TEST_F(RecentCardsTest, GoingBackShowsTheCardAndANewVisitGoesInFrontOfIt) {
  KrStack *work = stackOf("Work", "abcd");
  visit(work, "abc");
  // Going back moves the place in the list from c to b, and also opens the stack and makes it the
  // default stack.
  KrRecentCards.goRelative(-1);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'b'));
  EXPECT_TRUE(work->isOpen());
  EXPECT_EQ(KrDefaultStack.getObject(), work);
  // Going there was no visit.
  EXPECT_EQ(KrRecentCards.getCount(), 3u);
  // The step counts from the place reached before, so 1 leads from b back to c.
  KrRecentCards.goRelative(1);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  KrRecentCards.goRelative(-2);
  visit(work, "d");
  // The place is a when d is visited, so d goes in just in front of a. Listing starts at d and
  // follows the ring: d, a, then round to c and b.
  EXPECT_EQ(list(KrRecentCards), "d\na\nc\nb");
}

TEST_F(RecentCardsTest, TheEndsAreTheFirstVisitAndTheNewest) {
  KrStack *work = stackOf("Work", "abc");
  visit(work, "abc");
  KrRecentCards.goToEnd(true);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'a'));
  KrRecentCards.goToEnd(false);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
}

TEST_F(RecentCardsTest, LockRecentRecordsNothing) {
  KrStack *work = stackOf("Work", "ab");
  KrLockRecent = 1;
  visit(work, "ab");
  // The add calls are made as usual but leave no entry. Listing an empty list still succeeds and
  // gives an empty text.
  EXPECT_TRUE(KrRecentCards.isEmpty());
  EXPECT_EQ(list(KrRecentCards), "");
}

TEST_F(RecentCardsTest, CardsThatGoLeaveTheList) {
  KrStack *work = stackOf("Work", "abcd");
  KrStack *other = stackOf("Other", "x");
  visit(work, "ab");
  KrRecentCards.add(cardNamed(other, 'x'));
  visit(work, "cd");
  KrRecentCards.removeCard(cardNamed(work, 'c'));
  EXPECT_EQ(list(KrRecentCards), "d\nx\nb\na");
  // A card deleted behind the list's back is dropped when it is walked.
  delete cardNamed(work, 'b');
  // This listing is the walk that finds b gone.
  EXPECT_EQ(list(KrRecentCards), "d\nx\na");
  KrRecentCards.removeStack(work);
  EXPECT_EQ(list(KrRecentCards), "x");
  // Five cards were added; c, b, and then d and a with their stack have left, and the count has
  // followed each of them down to 1.
  EXPECT_EQ(KrRecentCards.getCount(), 1u);
  // The anchor went with the first visit: the ends are what is left.
  KrRecentCards.goToEnd(true);
  EXPECT_EQ(other->getCurrentCard(), cardNamed(other, 'x'));
}

TEST_F(RecentCardsTest, ADeletedStackLeavesTheList) {
  KrStack *work = stackOf("Work", "ab");
  KrStack *other = stackOf("Other", "x");
  visit(work, "a");
  KrRecentCards.add(cardNamed(other, 'x'));
  // Card b is pushed but not visited, so each of the two lists holds a card of the stack about to
  // go.
  KrPushedCards.push(cardNamed(work, 'b'));
  dispatcher->removeStack(work);
  delete work;
  // Neither list was told to remove anything; deleting the stack is enough for its cards to vanish
  // from both.
  EXPECT_EQ(list(KrRecentCards), "x");
  EXPECT_TRUE(KrPushedCards.isEmpty());
}

TEST_F(RecentCardsTest, PushedCardsPopNewestFirstThenTheHomeStacksCard) {
  KrStack *home = stackOf("Home", "h");
  KrStack *work = stackOf("Work", "ab");
  KrPushedCards.push(cardNamed(work, 'a'));
  KrPushedCards.push(cardNamed(work, 'b'));
  EXPECT_EQ(KrPushedCards.getCount(), 0u);
  EXPECT_EQ(KrPushedCards.pop(), cardNamed(work, 'b'));
  EXPECT_EQ(KrPushedCards.pop(), cardNamed(work, 'a'));
  EXPECT_EQ(KrPushedCards.pop(), home->getCurrentCard());
}

// The pushed cards are not counted, so removing one must not wrap the count
// round, which would make the next listing trim every entry away.
TEST_F(RecentCardsTest, RemovingAPushedCardKeepsTheOthers) {
  KrStack *work = stackOf("Work", "ab");
  KrPushedCards.push(cardNamed(work, 'a'));
  KrPushedCards.push(cardNamed(work, 'b'));
  // The pointer is taken first, since the card can no longer be looked up in the stack once it is
  // removed. After removeCard the test owns the card and deletes it.
  KrCard *a = cardNamed(work, 'a');
  work->removeCard(a);
  delete a;
  EXPECT_EQ(list(KrPushedCards), "b");
  EXPECT_EQ(KrPushedCards.getCount(), 0u);
}

}  // namespace
