// Per-card data entries: a button's hilite and a field's paragraphs through
// their records, old plain text turned into paragraphs, and the record of
// one card's part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/card-data.h"
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/engine-globals.h"

namespace {

// What was written after the tag, which the owner reads before the entry.
std::vector<uint8_t> AfterTag(const KrTestStream &stream) {
  // The tag is one byte. The stream must hold at least that: an entry that save passed over writes
  // nothing, and begin() + 1 would run past the end.
  const std::vector<uint8_t> all = stream.bytes();
  return std::vector<uint8_t>(all.begin() + 1, all.end());
}

class CardDataTest : public KrBigEndianRecordTest {
 protected:
  // The texts of the entry's paragraphs, in ring order.
  static std::vector<std::string> texts(KrParagraph *first) {
    std::vector<std::string> result;
    KrParagraph *paragraph = first;
    if (paragraph == nullptr) return result;
    do {
      result.push_back(KrTestUtf8(paragraph->getText(), {0, uint32_t(paragraph->getLength())}));
      paragraph = paragraph->next();
    } while (paragraph != first);
    return result;
  }
  // appendTo starts from a null first and puts each piece after the last, so the ring keeps the
  // order of the list; an empty list gives null.
  static KrParagraph *ring(std::initializer_list<const char *> pieces) {
    KrParagraph *first = nullptr;
    for (const char *piece : pieces) KrTestMakeParagraph(piece)->appendTo(first);
    return first;
  }
};

// The owner passed to load decides what follows the id: a button's entry has one hilite byte, a
// field's has text. 1001 is 0x3E9, so the id is written 00 00 03 E9.
TEST_F(CardDataTest, AButtonsHiliteTravelsAsOneByte) {
  KrProbe<KrButton> *button = make<KrButton>();
  for (bool hilite : {true, false}) {
    KrCardData entry(1001);
    entry.setHilite(hilite);
    KrTestStream out;
    ASSERT_EQ(entry.save(out, kKrCardDataButtonTag, 0, nullptr, 8100), kKrIOStatusSuccess);
    EXPECT_EQ(out.hex(), hilite ? "09 00 00 03 E9 01" : "09 00 00 03 E9 00");

    // The owner reads the tag before the entry.
    const std::vector<uint8_t> bytes = AfterTag(out);
    KrTestStream in(bytes);
    KrCardData read;
    ASSERT_EQ(read.load(in, button, 8100), kKrIOStatusSuccess);
    EXPECT_EQ(read.getId(), 1001u);
    EXPECT_EQ(read.getHilite(), hilite);
    EXPECT_EQ(read.peekParagraphs(), nullptr) << "a hilite is no paragraph";
    // Nothing beyond the five bytes may be taken, as the owner reads the next tag from there.
    EXPECT_EQ(KrStreamGetPosition(in), bytes.size());
  }
  delete button;
}

TEST_F(CardDataTest, OldPlainTextBecomesParagraphsAndDropsEmptyLines) {
  KrProbe<KrField> *field = make<KrField>();
  const std::string text = "first line\n\nsecond caf\xE9\n";
  // The top bit of the id word marks plain text and the rest is the id, 7. The length counts the
  // closing zero: 24 characters and one make 25. Only its lowest byte is filled in, so the text
  // here must stay under 255 characters.
  std::vector<uint8_t> bytes = {0x80, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, uint8_t(text.size() + 1)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  KrTestStream in(bytes);
  KrCardData entry;
  ASSERT_EQ(entry.load(in, field, 2400), kKrIOStatusSuccess);
  EXPECT_EQ(entry.getId(), 7u);
  EXPECT_TRUE(entry.holdsPlainText());
  // Here the text is turned into paragraphs: the empty line and the newline at the end make none,
  // and the byte E9 comes out as C3 A9 in UTF-8.
  KrParagraph *paragraphs = entry.getParagraphs();
  EXPECT_FALSE(entry.holdsPlainText());
  EXPECT_EQ(texts(paragraphs), (std::vector<std::string>{"first line", "second caf\xC3\xA9"}));
  EXPECT_EQ(paragraphs->getBlocks()->next(), paragraphs->getBlocks()) << "one block, no attributes";

  // Kept as paragraphs from then on, and written as such.
  EXPECT_EQ(entry.getParagraphs(), paragraphs);
  KrTestStream out;
  ASSERT_EQ(entry.save(out, kKrCardDataFieldTag, 0, field, 8100), kKrIOStatusSuccess);
  // Six bytes in hex take 17 characters: the tag, the id without its top bit, and 0C, the tag of
  // the first paragraph.
  EXPECT_EQ(out.hex().substr(0, 17), "0B 00 00 00 07 0C");
  delete field;
}

// 12 with the top bit set gives 80 00 00 0C, and the length is 3 + 1 = 4 with the closing zero.
TEST_F(CardDataTest, PlainTextIsWrittenBackAsItWasRead) {
  KrCardData entry(12);
  ASSERT_TRUE(entry.setPlainText("a\nb", 3));
  KrTestStream out;
  ASSERT_EQ(entry.save(out, kKrCardDataFieldTag, 0, nullptr, 2400), kKrIOStatusSuccess);
  EXPECT_EQ(out.hex(), "0B 80 00 00 0C 00 00 00 04 61 0A 62 00");
}

TEST_F(CardDataTest, AnEntryHoldingNothingGivesOneEmptyParagraphAndKeepsIt) {
  KrCardData entry(3);
  KrParagraph *paragraph = entry.getParagraphs();
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->getLength(), 0);
  EXPECT_TRUE(paragraph->isAlone());
  EXPECT_EQ(entry.getParagraphs(), paragraph);
}

// Asked for card 9, the entry of card 5 writes nothing and still succeeds, so an owner can offer
// its entries in turn without checking ids. Asked for 5, it writes id 0.
TEST_F(CardDataTest, OneCardsPartWritesOnlyThatCardsEntryUnderIdZero) {
  KrCardData entry(5);
  entry.setParagraphs(ring({"x"}));
  KrTestStream other;
  ASSERT_EQ(entry.save(other, kKrCardDataFieldTag, 9, nullptr, 8100), kKrIOStatusSuccess);
  EXPECT_EQ(other.hex(), "");
  KrTestStream own;
  ASSERT_EQ(entry.save(own, kKrCardDataFieldTag, 5, nullptr, 8100), kKrIOStatusSuccess);
  EXPECT_EQ(own.hex().substr(0, 14), "0B 00 00 00 00");
}

TEST_F(CardDataTest, ParagraphsEndAtTheFirstOtherTagWhichTheOwnerReadsNext) {
  KrProbe<KrField> *field = make<KrField>();
  KrCardData entry(4);
  // The marks in the first piece set off its second half and are not text, hence onetwo below.
  entry.setParagraphs(ring({"one:b|two", "", "three"}));
  KrTestStream out;
  ASSERT_EQ(entry.save(out, kKrCardDataFieldTag, 0, nullptr, 8100), kKrIOStatusSuccess);
  std::vector<uint8_t> bytes = AfterTag(out);
  // To see where the paragraphs end, load must read one tag too many and step back, so 15 is still
  // there for the owner.
  bytes.insert(bytes.end(), 15);
  KrTestStream in(bytes);
  KrCardData read;
  ASSERT_EQ(read.load(in, field, 8100), kKrIOStatusSuccess);
  EXPECT_EQ(texts(read.peekParagraphs()), (std::vector<std::string>{"onetwo", "", "three"}));
  EXPECT_EQ(read.peekParagraphs()->getField(), field);
  uint8_t next = 0;
  ASSERT_EQ(KrIOReadUInt8(next, in), kKrIOStatusSuccess);
  EXPECT_EQ(next, 15);

  // A copy holds copies of every paragraph, owned by the field given.
  KrCardData *copy = read.clone(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getId(), 4u);
  EXPECT_EQ(texts(copy->peekParagraphs()), texts(read.peekParagraphs()));
  EXPECT_NE(copy->peekParagraphs(), read.peekParagraphs());
  delete copy;
  delete field;
}

TEST_F(CardDataTest, DamagedEntriesAreRefused) {
  KrProbe<KrField> *field = make<KrField>();
  struct Case {
    const char *name;
    const char *hex;
  };
  // The second row claims 0x00100000 bytes of text, over a million, and holds one.
  const Case kCases[] = {
      {"id word cut short", "00 00"},
      {"plain text longer than the input", "80 00 00 01 00 10 00 00 61"},
  };
  for (const Case &item : kCases) {
    KrTestStream in(KrTestHexBytes(item.hex));
    KrCardData entry;
    EXPECT_NE(entry.load(in, field, 8100), kKrIOStatusSuccess) << item.name;
  }
  // A paragraph record cut anywhere inside.
  KrCardData whole(1);
  whole.setParagraphs(ring({"some text"}));
  KrTestStream out;
  ASSERT_EQ(whole.save(out, kKrCardDataFieldTag, 0, nullptr, 8100), kKrIOStatusSuccess);
  const std::vector<uint8_t> bytes = AfterTag(out);
  // Five bytes are the id word and the first paragraph's tag, so each cut falls inside the
  // paragraph.
  for (size_t cut = 5; cut + 1 < bytes.size(); ++cut) {
    KrTestStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    KrCardData entry;
    EXPECT_NE(entry.load(in, field, 8100), kKrIOStatusSuccess) << cut;
  }
  delete field;
}

}  // namespace
