// The card record: entries read back in order, the byte after them left for
// the stack reader, and the opaque copy ink of the oldest files.
#include "engine/objects/io.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/stream-bytes.h"

namespace {

class CardRecordTest : public KrCardTest {};

TEST_F(CardRecordTest, EntriesComeBackAndTheNextTagIsLeft) {
  // The versions lie on both sides of 2700, the boundary for the opaque flag: 2700 itself must
  // load without it, and only 2400 is old enough to get it.
  for (uint32_t version : {8100u, 7000u, 5500u, 2700u, 2400u}) {
    KrTestStack *stack = makeStack("Main");
    KrCard *card = makeCard(stack);
    card->setFlag(false, kKrObjectFlagOpaque);
    KrTestButton *first = makeButton(stack, "first");
    KrTestButton *second = makeButton(stack, "second");
    card->appendControl(first);
    card->appendControl(second);
    KrTestStream stream;
    ASSERT_EQ(card->save(stream, 0, false, version), kKrIOStatusSuccess) << version;
    ASSERT_EQ(KrIOWriteUInt8(8, stream), kKrIOStatusSuccess);
    EXPECT_EQ(card->getInk(), 3);
    EXPECT_FALSE(card->getFlag(kKrObjectFlagOpaque)) << "the card keeps its own flags";

    std::vector<uint8_t> bytes = stream.bytes();
    KrTestStream source(bytes);
    uint8_t tag = 0;
    // The card's own tag, 4, is consumed here because load expects the stream to stand just behind
    // it.
    ASSERT_EQ(KrIOReadUInt8(tag, source), kKrIOStatusSuccess);
    EXPECT_EQ(tag, 4);
    KrCard *read = make<KrCard>();
    read->setParent(stack);
    ASSERT_EQ(read->load(source, version), kKrIOStatusSuccess) << version;
    EXPECT_EQ(read->getId(), card->getId());
    EXPECT_EQ(read->getFlag(kKrObjectFlagOpaque), version < 2700) << version;
    std::vector<uint32_t> ids;
    // The entries form a ring, so the walk ends on returning to the first one. The null check
    // covers a card with no entries, on which the do loop could not start.
    if (KrCardControlRef *entry = read->getControlRefs()) {
      do {
        ids.push_back(entry->getId());
        entry = entry->next();
      } while (entry != read->getControlRefs());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{first->getId(), second->getId()})) << version;
    ASSERT_EQ(KrIOReadUInt8(tag, source), kKrIOStatusSuccess);
    EXPECT_EQ(tag, 8) << "the control's tag is left for the stack reader";
    delete read;
  }
}

TEST_F(CardRecordTest, CutRecordsFail) {
  KrTestStack *stack = makeStack("Main");
  KrCard *card = makeCard(stack);
  card->appendControl(makeButton(stack, "button"));
  KrTestStream stream;
  ASSERT_EQ(card->save(stream, 0, false, 8100), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = stream.bytes();
  // The part starts after the tag byte, as load requires, and ends before the byte at cut. A cut
  // of 1 gives an empty stream, and the last round lacks just the final byte, so each shorter
  // prefix of the record must be reported as a failure.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    std::vector<uint8_t> part(bytes.begin() + 1, bytes.begin() + cut);
    KrTestStream source(part);
    KrCard *read = make<KrCard>();
    EXPECT_NE(read->load(source, 8100), kKrIOStatusSuccess) << cut;
    delete read;
  }
}

}  // namespace
