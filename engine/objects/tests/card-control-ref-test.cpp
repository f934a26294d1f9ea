// Card control references: lazy resolution through the card's stack, what
// becomes of an entry whose control or card went, and the entry's record.
#include "engine/objects/io.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/stream-bytes.h"

namespace {

// page is a card of home and the two buttons are home's controls, so entry can turn an id into a
// button by way of its card.
class CardControlRefTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    first = makeButton(home, "First");
    second = makeButton(home, "Second");
    entry.setCard(page);
  }

  KrTestStack *home;
  KrCard *page;
  KrTestButton *first;
  KrTestButton *second;
  KrCardControlRef entry;
};

TEST_F(CardControlRefTest, ANewEntryIsAloneWithNoIdAndNoControl) {
  KrCardControlRef fresh;
  EXPECT_TRUE(fresh.isAlone());
  EXPECT_EQ(fresh.getId(), 0u);
  EXPECT_TRUE(fresh.getControlHandle().isEmpty());
}

TEST_F(CardControlRefTest, ResolvesItsIdAmongTheStacksControlsOnDemand) {
  entry.setId(second->getId());
  EXPECT_EQ(entry.getControl(), second);
  entry.setControl(first);
  EXPECT_EQ(entry.getId(), first->getId());
  EXPECT_EQ(entry.getControl(), first);
}

TEST_F(CardControlRefTest, ControlsInsideGroupsResolveToo) {
  KrGroup *group = makeGroup(home, "G", {second});
  entry.setId(second->getId());
  EXPECT_EQ(entry.getControl(), second);
  entry.setId(group->getId());
  EXPECT_EQ(entry.getControl(), group);
}

// Were the control remembered from setControl kept, first would be answered here for second's id.
TEST_F(CardControlRefTest, SetIdOnAResolvedEntrySearchesAgainByTheNewId) {
  entry.setControl(first);
  entry.setId(second->getId());
  EXPECT_EQ(entry.getControl(), second);
}

// newObjectId gives an id that no control has yet. Two misses in a row must not be remembered, or
// the button that takes the id later would stay unfound.
TEST_F(CardControlRefTest, AnIdThatNamesNoControlIsSearchedForAgainEachTime) {
  const uint32_t later = home->newObjectId();
  entry.setId(later);
  EXPECT_EQ(entry.getControl(), nullptr);
  EXPECT_EQ(entry.getControl(), nullptr);
  KrTestButton *made = makeButton(home, "Later");
  made->setId(later);
  EXPECT_EQ(entry.getControl(), made);
}

// A deleted control and an unresolved one both read null, but only the unresolved one is looked
// for. With first gone, the entry keeps its id and the memory of a dead control; clearControl
// drops that memory and leaves the id, which is how second is then found.
TEST_F(CardControlRefTest, ADeletedControlReadsNullWithoutASearch) {
  entry.setControl(first);
  const uint32_t id = first->getId();
  home->removeControl(first);
  delete first;
  EXPECT_EQ(entry.getControl(), nullptr);
  EXPECT_EQ(entry.getId(), id);
  // Another control taking the id is not found until the entry is cleared.
  second->setId(id);
  EXPECT_EQ(entry.getControl(), nullptr);
  entry.clearControl();
  EXPECT_EQ(entry.getControl(), second);
}

// first is still in home under that id, so the null comes from the missing card and not from a
// failed search.
TEST_F(CardControlRefTest, AnEntryWhoseCardWentResolvesToNothingAndKeepsItsId) {
  KrCard *gone = make<KrCard>();
  gone->setParent(home);
  KrCardControlRef orphan;
  orphan.setCard(gone);
  orphan.setId(first->getId());
  delete gone;
  EXPECT_EQ(orphan.getControl(), nullptr);
  EXPECT_EQ(orphan.getId(), first->getId());
}

// Answers false so that a test can tell the visitor's answer from the true that callControl gives
// when there is no control.
class CountingVisitor : public KrObjectVisitor {
 public:
  int buttons = 0;
  bool onButton(KrButton *) override {
    buttons += 1;
    return false;
  }
};

TEST_F(CardControlRefTest, CallControlVisitsTheControlAndAnswersTrueWhenItIsGone) {
  CountingVisitor visitor;
  entry.setControl(first);
  EXPECT_FALSE(entry.callControl(0, 0, &visitor));
  EXPECT_EQ(visitor.buttons, 1);
  entry.setId(home->newObjectId());
  EXPECT_TRUE(entry.callControl(0, 0, &visitor));
  EXPECT_EQ(visitor.buttons, 1);
}

TEST_F(CardControlRefTest, SavesTheTagAndTheBigEndianId) {
  // Stack files are big-endian whatever the machine.
  KrSwapByteOrder = 1;
  // struct.pack(">BI", 7, 0x01020304) in python3.
  KrCardControlRef saved;
  saved.setId(0x01020304);
  KrTestStream out;
  EXPECT_EQ(saved.save(out), kKrIOStatusSuccess);
  EXPECT_EQ(out.hex(), "07 01 02 03 04");

  // The reader of the card record has taken the tag.
  std::vector<uint8_t> bytes = out.bytes();
  // load reads from the id on, so the tag 7 goes first; left in, it would become the top byte of
  // the id, 0x07010203.
  bytes.erase(bytes.begin());
  KrTestStream in(bytes);
  KrCardControlRef loaded;
  EXPECT_EQ(loaded.load(in), kKrIOStatusSuccess);
  EXPECT_EQ(loaded.getId(), 0x01020304u);
}

// Three of the four id bytes are there. The 5 must stay, so the id may be stored only after a full
// read.
TEST_F(CardControlRefTest, ATruncatedIdFailsAndLeavesTheEntryAlone) {
  KrSwapByteOrder = 1;
  KrTestStream in(KrTestHexBytes("00 00 03"));
  KrCardControlRef loaded;
  loaded.setId(5);
  EXPECT_NE(loaded.load(in), kKrIOStatusSuccess);
  EXPECT_EQ(loaded.getId(), 5u);
}

}  // namespace
