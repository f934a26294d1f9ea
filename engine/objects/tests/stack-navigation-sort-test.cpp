// Sorting a stack's cards by a key evaluated on each card: every sort type
// in both directions, stability, marked cards only, and finding text on
// the cards, which no field can hold yet.
#include <map>

#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/script/expression.h"
#include "engine/script/sort.h"
#include "foundation/locale.h"

namespace {

// The key of the card the stack shows while the key is evaluated.
class CardKey : public KrExpression {
 public:
  std::map<std::string, std::string> keys;
  void eval(KrExecContext &context, KrExecValue &r_value) override {
    KrCard *card = KrDefaultStack.getObject()->getCurrentCard();
    r_value.valueref = KrTestString(keys[KrTestText(KrNameGetString(card->getName()))].c_str());
    r_value.type = kKrExecValueTypeString;
  }
};

class StackSortTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrAutoValue<__KrString> name(KrTestString("en_US"));
    ASSERT_TRUE(KrLocaleCreateWithName(name.get(), KrSystemLocale));
  }
  void TearDown() override {
    KrLocaleRelease(KrSystemLocale);
    KrSystemLocale = nullptr;
    KrNavigationTest::TearDown();
  }
};

TEST_F(StackSortTest, CardsSortByTheirKeysInEveryTypeAndDirection) {
  struct Case {
    uint32_t type;
    bool descending;
    bool case_sensitive;
    const char *keys[4];
    const char *order;
  };
  const Case kCases[] = {
      // Text folded to lower case keeps "A" and "a" in their order.
      {kKrSortTypeText, false, false, {"b", "A", "c", "a"}, "bdac"},
      {kKrSortTypeText, true, false, {"b", "A", "c", "a"}, "cabd"},
      {kKrSortTypeText, false, true, {"b", "a", "c", "A"}, "dbac"},
      // A key that is no number sorts lowest; a number may lead a text.
      {kKrSortTypeNumeric, false, false, {"10", "abc", "2", "  12kg"}, "bcad"},
      {kKrSortTypeNumeric, true, false, {"10", "abc", "2", "  12kg"}, "dacb"},
      // Bytes: capitals before small letters.
      {kKrSortTypeBinary, false, false, {"a", "B", "b", "A"}, "dbac"},
      // The locale's collation puts an accented letter beside its base.
      {kKrSortTypeInternational, false, true, {"f", "\xE9", "e", "g"}, "cbad"},
      {kKrSortTypeText, false, true, {"f", "\xE9", "e", "g"}, "cadb"},
      // Seconds are dates; anything else is none and comes first.
      {kKrSortTypeDateTime, false, false, {"300", "20", "later", "20"}, "cbda"},
  };
  for (const Case &each : kCases) {
    KrStack *work = stackOf("Work", "abcd");
    CardKey key;
    for (int index = 0; index < 4; ++index) key.keys[std::string(1, char('a' + index))] = each.keys[index];
    KrExecContext context(work, nullptr, nullptr);
    context.setCaseSensitive(each.case_sensitive);
    EXPECT_TRUE(work->sortCards(context, each.descending, each.type, &key, false));
    EXPECT_EQ(order(work), each.order) << "type " << each.type << (each.descending ? " descending" : "");
    EXPECT_EQ(work->getCurrentCard(), work->getCards());
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  }
}

// The walk starts at the current card, so the unmarked cards keep the
// order in which they follow it; in every sort type, text and bytes too,
// whose lowest keys would otherwise put them first.
TEST_F(StackSortTest, UnmarkedCardsGoAfterTheMarkedOnesAscendingAndBeforeThemDescending) {
  for (uint32_t type : {kKrSortTypeNumeric, kKrSortTypeText, kKrSortTypeBinary, kKrSortTypeInternational}) {
    for (bool descending : {false, true}) {
      KrStack *work = stackOf("Work", "abcde");
      CardKey key;
      key.keys = {{"a", "3"}, {"b", "1"}, {"c", "2"}, {"d", "0"}, {"e", "9"}};
      cardNamed(work, 'a')->setMarked(true);
      cardNamed(work, 'c')->setMarked(true);
      work->setCard(cardNamed(work, 'd'));
      KrExecContext context(work, nullptr, nullptr);
      EXPECT_TRUE(work->sortCards(context, descending, type, &key, true));
      EXPECT_EQ(order(work), descending ? "debac" : "cadeb") << "type " << type;
      EXPECT_EQ(work->getCurrentCard(), work->getCards());
    }
  }
}

TEST_F(StackSortTest, ASortWithoutAKeyDoesNothing) {
  KrStack *work = stackOf("Work", "ba");
  KrExecContext context(work, nullptr, nullptr);
  EXPECT_FALSE(work->sortCards(context, false, kKrSortTypeText, nullptr, false));
  EXPECT_EQ(order(work), "ba");
}

TEST_F(StackSortTest, SortingAnOpenStackShowsItsFirstCard) {
  KrStack *work = stackOf("Work", "abc");
  setScript(cardNamed(work, 'c'), "on openCard\n  note \"open c\"\nend openCard\n");
  work->open();
  CardKey key;
  key.keys = {{"a", "2"}, {"b", "3"}, {"c", "1"}};
  KrExecContext context(work, nullptr, nullptr);
  EXPECT_TRUE(work->sortCards(context, false, kKrSortTypeNumeric, &key, false));
  EXPECT_EQ(order(work), "cab");
  EXPECT_EQ(log(), "open c");
  EXPECT_TRUE(cardNamed(work, 'c')->isOpen());
  EXPECT_FALSE(cardNamed(work, 'a')->isOpen());
  EXPECT_EQ(KrRecentCards.peek(0), cardNamed(work, 'c'));
}

// A field that finds its text on the cards whose ids it is given, and
// notes each search.
class FindingField : public KrProbe<KrField> {
 public:
  using KrProbe<KrField>::KrProbe;
  std::vector<uint32_t> holding;
  bool findText(KrExecContext &context, uint32_t card_id, uint32_t mode, __KrString *text, bool record) override {
    s_log.push_back(KrTestText(text) + (record ? "*" : ""));
    for (uint32_t id : holding)
      if (id == card_id) {
        KrFoundField.setObject(this);
        return true;
      }
    return false;
  }
};

class StackFindTest : public KrNavigationTest {
 protected:
  // A shared background field on every card of the stack.
  FindingField *fieldOn(KrStack *owner) {
    auto *made = new FindingField(&alive);
    EXPECT_TRUE(made->setNameFromCString("F"));
    made->setId(owner->newObjectId());
    owner->appendControl(made);
    KrCard *card = owner->getCards();
    do {
      card->appendControl(made);
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != owner->getCards());
    return made;
  }
  std::string result(KrExecContext &context) {
    KrAutoValue<> value;
    EXPECT_TRUE(Krresult->eval(context, value.out()));
    return KrTestText(static_cast<__KrString *>(value.get()));
  }
};

TEST_F(StackFindTest, FindingGoesToTheFirstCardWhereEveryWordIsFound) {
  KrStack *work = stackOf("Work", "abc");
  FindingField *field = fieldOn(work);
  field->holding = {cardNamed(work, 'c')->getId()};
  work->open();
  KrExecContext context(work, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("two  words"));
  s_log.clear();
  work->findText(context, 1, text.get(), nullptr);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  EXPECT_EQ(KrFoundField.getObject(), field);
  EXPECT_EQ(result(context), "");
  // Every card from the current one, each item in turn, the first marked.
  EXPECT_EQ(log(), "two* two* two* words");

  field->holding = {};
  s_log.clear();
  work->findText(context, 2, text.get(), nullptr);
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  EXPECT_EQ(result(context), "not found");
  EXPECT_EQ(log(), "two  words* two  words* two  words*");
  EXPECT_EQ(KrFoundField.getObject(), nullptr);
  KrFoundField.clear();
}

TEST_F(StackFindTest, MarkingByFindingMarksTheCardsThatHoldTheText) {
  KrStack *work = stackOf("Work", "abcd");
  FindingField *field = fieldOn(work);
  field->holding = {cardNamed(work, 'b')->getId(), cardNamed(work, 'd')->getId()};
  cardNamed(work, 'a')->setMarked(true);
  work->setCard(cardNamed(work, 'c'));
  KrExecContext context(work, nullptr, nullptr);
  KrAutoValue<__KrString> text(KrTestString("word"));
  work->markCardsByFind(context, 1, text.get(), nullptr, true);
  std::string marked;
  for (char letter : std::string("abcd"))
    if (cardNamed(work, letter)->isMarked()) marked += letter;
  EXPECT_EQ(marked, "abd");
  EXPECT_EQ(work->getCurrentCard(), cardNamed(work, 'c'));
  EXPECT_EQ(KrFoundField.getObject(), nullptr);
}

}  // namespace
