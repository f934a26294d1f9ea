// Listing the cards of a ring by id and by short name: every card once
// round from the given card, or only those holding a background.
#include <string>
#include <vector>

#include "engine/objects/card-list.h"
#include "engine/objects/tests/card-fixture.h"
#include "foundation/memory.h"

namespace {

class CardListTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    // The second card has an empty name, so its short name falls back to "card id" and its id.
    const char *const kNames[] = {"One", "", "Three"};
    for (const char *card_name : kNames) {
      KrCard *card = makeCard(home);
      card->setId(home->newObjectId());
      ASSERT_TRUE(card->setNameFromCString(card_name));
      cards.push_back(card);
    }
    // One childless group is placed on the first and third cards. It is made as a background,
    // which is what lets two cards share it.
    back = makeGroup(home, "Back", {}, true);
    cards[0]->appendControl(back);
    cards[2]->appendControl(back);
  }

  std::vector<uint32_t> ids(KrCard *first, bool all, uint32_t background_id) {
    uint32_t count = 0;
    uint32_t *list = nullptr;
    EXPECT_TRUE(KrCardListIds(first, all, background_id, count, list));
    // The list belongs to the caller, so it is copied before being freed. Count and list start at
    // zero and null, so an empty answer gives an empty vector.
    std::vector<uint32_t> answer(list, list + count);
    KrMemoryDeleteArray(list);
    return answer;
  }
  std::vector<std::string> names(KrCard *first, bool all, uint32_t background_id) {
    KrExecContext context(nullptr, nullptr, nullptr);
    uint32_t count = 0;
    __KrString **list = nullptr;
    EXPECT_TRUE(KrCardListShortNames(context, first, all, background_id, count, list));
    std::vector<std::string> answer;
    // The texts are copied out first, as the call below frees the names along with their array.
    for (uint32_t index = 0; index < count; ++index) answer.push_back(KrTestText(list[index]));
    KrCardListFreeNames(count, list);
    return answer;
  }

  KrTestStack *home;
  std::vector<KrCard *> cards;
  KrGroup *back;
};

TEST_F(CardListTest, EveryCardOnceRoundFromTheFirst) {
  const uint32_t one = cards[0]->getId(), two = cards[1]->getId(), three = cards[2]->getId();
  EXPECT_EQ(ids(cards[0], true, 0), (std::vector<uint32_t>{one, two, three}));
  // Starting at the second card, the walk goes past the last one and round to the first, and stops
  // before repeating its start.
  EXPECT_EQ(ids(cards[1], true, 0), (std::vector<uint32_t>{two, three, one}));
  const std::string unnamed = "card id " + std::to_string(two);
  EXPECT_EQ(names(cards[0], true, 0), (std::vector<std::string>{"One", unnamed, "Three"}));
  EXPECT_TRUE(ids(nullptr, true, 0).empty());
}

TEST_F(CardListTest, WithoutAllOnlyTheCardsOfTheBackground) {
  EXPECT_EQ(ids(cards[0], false, back->getId()), (std::vector<uint32_t>{cards[0]->getId(), cards[2]->getId()}));
  // The walk may start at a card without the background: that card is left out, and the order
  // still follows the ring from there, Three and then One.
  EXPECT_EQ(names(cards[1], false, back->getId()), (std::vector<std::string>{"Three", "One"}));
  EXPECT_EQ(ids(cards[0], false, 0).size(), 3u) << "no background: any card";
  // Taking the mark off a card leaves it in the list, so the filter looks at the background and
  // not at marks.
  cards[1]->setMarked(false);
  EXPECT_EQ(ids(cards[0], false, 0).size(), 3u) << "marks do not count";
}

}  // namespace
