// Fields in stack files and pickles: a field written with the engine and
// read back keeps its texts per card, margins, tab stops, settings and own
// scrollbar; old files get the old focus inset; the tag after a record is
// left for its reader; and a field opened on one card and then another
// shows each card's text and keeps each card's scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/control-record.h"
#include "engine/objects/field.h"
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"

namespace {

// Walks the ring from the given paragraph until it comes round to it again, so the order follows
// the starting point. A null ring gives an empty list, while a ring of one empty paragraph gives
// one empty string.
std::vector<std::string> Texts(KrParagraph *first) {
  std::vector<std::string> texts;
  if (KrParagraph *paragraph = first) {
    do {
      texts.push_back(KrTestUtf8(paragraph->getText(), {0, uint32_t(paragraph->getLength())}));
      paragraph = paragraph->next();
    } while (paragraph != first);
  }
  return texts;
}

// The first append turns the null pointer into the head of the ring, and later pieces go behind
// it. An empty list returns null. A piece may carry style marks: the text before ":b|" becomes a
// bold run and the mark itself is not part of the text.
KrParagraph *Ring(std::initializer_list<const char *> pieces) {
  KrParagraph *first = nullptr;
  for (const char *piece : pieces) KrTestMakeParagraph(piece)->appendTo(first);
  return first;
}

// Gives the field its text for the card.
void SetText(KrField *field, uint32_t card_id, std::initializer_list<const char *> pieces) {
  // The ring pointer is a local copy. On a field without texts, findCardData starts a ring that
  // only this local pointer knows, which is why the field's own ring is checked again below.
  KrCardData *ring = field->getCardDataRing();
  KrCardData *entry = field->findCardData(ring, card_id, true);
  ASSERT_NE(entry, nullptr);
  entry->setParagraphs(Ring(pieces));
  if (field->getCardDataRing() == nullptr) {
    // The first entry starts the ring the field keeps.
    field->setCardData(entry, card_id);
    // This entry was never in the field's ring, so it is still the helper's to delete. An entry
    // added to an existing ring belongs to the field and must not be deleted here.
    delete entry;
  }
}

// Reads the field's whole record, as written with its tag, followed by the
// byte a pickle ends with; the stream is left after the record.
KrIOStatus LoadField(KrField &r_field, const std::string &record, uint32_t version, uint8_t next = 0) {
  // The loader expects the stream just behind the tag, so the tag byte is dropped, and the byte
  // that should follow the record is put at the end.
  const std::string bytes = record.substr(1) + std::string(1, char(next));
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
  KrIOStatus status = KrControlRecordLoad(&r_field, stream, version);
  uint8_t tag = 0;
  // A loader that took one byte too many leaves nothing to read here, and one that stopped early
  // yields a different byte in most cases. Success therefore also vouches for where the record
  // ended.
  if (status == kKrIOStatusSuccess) status = KrIOReadUInt8(tag, stream);
  if (status == kKrIOStatusSuccess && tag != next) status = kKrIOStatusError;
  KrStreamClose(stream);
  return status;
}

// Adds fields and cards to the saved stack of the base fixture and reads texts back per card id.
// Every field starts at the same rectangle, which the focus border test relies on for its expected
// numbers.
class FieldRecordTest : public KrSavedStackTest {
 protected:
  KrField *addField(const char *field_name) { return addControl<KrField>(field_name, {10, 10, 200, 100}); }
  KrCard *addCard() {
    KrCard *made = make<KrCard>();
    made->setId(saved->newObjectId());
    saved->insertCard(made);
    return made;
  }
  // The field's text of the card, or "<none>".
  static std::vector<std::string> textOf(KrField *field, uint32_t card_id) {
    // Passing false to findCardData keeps the lookup from making an entry, so asking for a card
    // without text leaves the field as it was.
    KrCardData *ring = field->getCardDataRing();
    KrCardData *entry = field->findCardData(ring, card_id, false);
    return entry != nullptr ? Texts(entry->getParagraphs()) : std::vector<std::string>{"<none>"};
  }
  // The record reads back with one entry, of card id 0, holding the text.
  static void expectOneEntryOfIdZero(const std::string &record, const char *text) {
    KrField read;
    ASSERT_EQ(LoadField(read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
    KrCardData *ring = read.getCardDataRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isAlone());
    EXPECT_EQ(ring->getId(), 0u);
    EXPECT_EQ(Texts(ring->getParagraphs()), (std::vector<std::string>{text}));
  }
  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(FieldRecordTest, AFieldReadsBackFromAStackFileWithEachCardsText) {
  KrCard *second = addCard();
  KrField *notes = addField("Notes");
  // The same field is placed on the second card too, so that one record has to carry two entries
  // with different card ids.
  second->appendControl(notes);
  KrControlMargins margins = {1, 3, 5, 7, 9};
  notes->setMarginsProp(context, margins);
  notes->setFirstIndent(-12);
  notes->setTabStops({40, 90, 300});
  notes->setTabAlignments({0, 2, 1});
  notes->setTextDirection(1);
  notes->setKeyboardTypes(4, 9);
  notes->setFlag(true, kKrFieldFlagHGrid);
  notes->setFlag(true, kKrControlFlagVScrollbar);
  auto *bar = new KrScrollbar;
  // The bar is 16 wide and ends at 194 + 16 = 210, the right edge of the field at 10 + 200. The 16
  // is what getScrollbarWidth() must give after loading.
  bar->setRectangle({194, 10, 16, 100});
  notes->adoptScrollbar(bar, true);
  // Covers a style run, an empty paragraph in the middle and characters beyond ASCII, the euro
  // sign being outside Latin-1 as well.
  SetText(notes, card->getId(), {"first card:b|, bold", "", "caf\xC3\xA9 \xE2\x82\xAC"});
  SetText(notes, second->getId(), {"second card"});
  addField("Plain");

  for (uint32_t version : {uint32_t(kKrFileVersionUnicode), uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    ASSERT_NE(loaded, nullptr);
    KrField *read = findControl<KrField>(loaded, kKrObjectTypeField, "Notes");
    KrField *read_plain = findControl<KrField>(loaded, kKrObjectTypeField, "Plain");
    ASSERT_TRUE(read != nullptr && read_plain != nullptr);
    EXPECT_EQ(read->getLeftMargin(), 3);
    EXPECT_EQ(read->getTopMargin(), 5);
    EXPECT_EQ(read->getRightMargin(), 7);
    EXPECT_EQ(read->getBottomMargin(), 9);
    EXPECT_EQ(read->getFirstIndent(), -12);
    EXPECT_EQ(read->getTabStops(), (std::vector<uint16_t>{40, 90, 300}));
    EXPECT_EQ(read->getTabAlignments(), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_EQ(read->getTextDirection(), 1);
    EXPECT_EQ(read->getKeyboardType(), 4);
    EXPECT_EQ(read->getReturnKeyType(), 9);
    EXPECT_TRUE(read->getFlag(kKrFieldFlagHGrid));
    EXPECT_TRUE(read->getFlag(kKrObjectFlagTraversalOn));
    EXPECT_TRUE(read->getFlag(kKrFieldFlagFixedLineHeight));
    EXPECT_EQ(textOf(read, card->getId()), (std::vector<std::string>{"first card, bold", "", "caf\xC3\xA9 \xE2\x82\xAC"}));
    EXPECT_EQ(textOf(read, second->getId()), (std::vector<std::string>{"second card"}));
    KrCardData *ring = read->getCardDataRing();
    uint16_t style = 0;
    // The first block of the first paragraph covers "first card", the part before the mark, so its
    // style must be the bold one.
    EXPECT_TRUE(read->findCardData(ring, card->getId(), false)->getParagraphs()->getBlocks()->getFontStyle(style));
    EXPECT_EQ(style, kKrTestBold);
    ASSERT_NE(read->getVScrollbar(), nullptr);
    EXPECT_TRUE(read->getVScrollbar()->isEmbedded());
    EXPECT_EQ(read->getVScrollbar()->getParent(), read);
    EXPECT_FALSE(read->getVScrollbar()->getMessagesAllowed());
    EXPECT_EQ(read->getScrollbarWidth(), 16);
    EXPECT_EQ(read->getHScrollbar(), nullptr);
    // A field without texts or settings reads back as new.
    EXPECT_EQ(read_plain->getLeftMargin(), kKrFieldNarrowMargin);
    EXPECT_TRUE(read_plain->getTabStops().empty());
    EXPECT_EQ(read_plain->getTextDirection(), -1);
    EXPECT_EQ(read_plain->getCardDataRing(), nullptr);
    // Both passes save to and load from the same path, so the loaded stack is removed before the
    // next pass brings in another.
    root->destroyStack(loaded, true);
  }
}

TEST_F(FieldRecordTest, OnlyFilesUpTo2000HaveTheFocusBorderInside) {
  struct Case {
    uint32_t version;
    KrRectangle expected;
  };
  // The old border takes 2 from each side: x goes from 10 to 10 + 2 = 12, the width from 200 to
  // 200 - 4 = 196 and the height from 100 to 96. The later versions keep the rectangle as it was.
  const Case kCases[] = {
      {2000, {12, 12, 196, 96}},
      {2400, {10, 10, 200, 100}},
      {kKrFileVersionNewest, {10, 10, 200, 100}},
  };
  KrField *list = addField("List");
  list->setFlag(true, kKrFieldFlagListBehavior);
  // Cleared before writing, so that a set flag after reading version 2000 can't simply be the
  // field's own value carried over.
  list->setFlag(false, kKrObjectFlagTraversalOn);
  for (const Case &item : kCases) {
    const std::string bytes = KrTestControlRecordOf(list, 0, item.version);
    KrField read;
    ASSERT_EQ(LoadField(read, bytes, item.version), kKrIOStatusSuccess) << item.version;
    const KrRectangle rectangle = read.getRectangle();
    EXPECT_EQ(rectangle.x, item.expected.x) << item.version;
    EXPECT_EQ(rectangle.width, item.expected.width) << item.version;
    EXPECT_EQ(rectangle.height, item.expected.height) << item.version;
    EXPECT_EQ(read.getFlag(kKrObjectFlagTraversalOn), item.version <= 2000) << item.version;
  }
}

TEST_F(FieldRecordTest, TheTagAfterTheRecordIsLeftForItsReader) {
  KrField *field = addField("F");
  SetText(field, card->getId(), {"text"});
  // A 15 with no own scrollbar left to fill is the next control's.
  for (uint8_t next : {uint8_t(2), uint8_t(8), uint8_t(15), uint8_t(6)}) {
    // Card id 0 asks for the whole field, with the entry of each card kept under its own id. A
    // card's id instead narrows the record to that card's text.
    const std::string bytes = KrTestControlRecordOf(field, 0, kKrFileVersionNewest);
    KrField read;
    ASSERT_EQ(LoadField(read, bytes, kKrFileVersionNewest, next), kKrIOStatusSuccess) << int(next);
    EXPECT_EQ(textOf(&read, card->getId()), (std::vector<std::string>{"text"}));
  }
}

TEST_F(FieldRecordTest, SharedTextWritesOneEntry) {
  KrField *field = addField("F");
  SetText(field, 0, {"for every card"});
  SetText(field, card->getId(), {"left over"});
  // No card is made for this id. It only serves as the key of a further entry, which the record
  // must leave out.
  SetText(field, card->getId() + 50, {"another"});
  // Set after the texts, so the field still holds three entries when it is written and the choice
  // of one has to happen in the writing.
  field->setFlag(true, kKrFieldFlagSharedText);
  const std::string bytes = KrTestControlRecordOf(field, 0, kKrFileVersionNewest);
  expectOneEntryOfIdZero(bytes, "for every card");
}

TEST_F(FieldRecordTest, OneCardsPartCarriesOnlyThatCardsTextUnderIdZero) {
  KrField *field = addField("F");
  SetText(field, card->getId(), {"mine"});
  SetText(field, card->getId() + 50, {"another"});
  // The text is stored under the card's own id but must read back under id 0, so the helper checks
  // the id as well as the text.
  const std::string bytes = KrTestControlRecordOf(field, card->getId(), kKrFileVersionNewest);
  expectOneEntryOfIdZero(bytes, "mine");
}

TEST_F(FieldRecordTest, EveryCutOfTheRecordIsRefused) {
  KrField *field = addField("F");
  // Tab stops, alignments and a styled paragraph give the record parts of varying length, so that
  // cuts also fall inside arrays and text blocks.
  field->setTabStops({10, 20});
  field->setTabAlignments({1, 2});
  SetText(field, card->getId(), {"some text:b|more"});
  const std::string bytes = KrTestControlRecordOf(field, 0, kKrFileVersionNewest);
  // The last byte ends the paragraph's last block: a record cut there ends
  // where a shorter one would.
  for (size_t length = 1; length + 1 < bytes.size(); ++length) {
    // A fresh field for each cut, since a refused load may already have filled some of its
    // members.
    KrField read;
    // The length counts the tag, which is skipped here: length 1 gives an empty stream, and the
    // longest cut tried lacks the last two bytes of the record.
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data() + 1, uint32_t(length - 1));
    EXPECT_NE(KrControlRecordLoad(&read, stream, kKrFileVersionNewest), kKrIOStatusSuccess) << length;
    KrStreamClose(stream);
  }
}

// A stack whose current card the test picks.
class KrPickedCardStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  // Lets a test switch cards by setting a pointer, without the open and close steps of a real card
  // change, which the test then makes itself in the order it wants.
  KrCard *getCurrentCard() override { return shown; }
  KrCard *shown = nullptr;
};

TEST_F(FieldRecordTest, GoingToAnotherCardShowsItsTextAndComingBackItsScroll) {
  auto *stack = new KrPickedCardStack(&alive);
  stack->setParent(root);
  KrCard *first = make<KrCard>(), *second = make<KrCard>();
  for (KrCard *made : {first, second}) {
    made->setId(stack->newObjectId());
    stack->insertCard(made);
  }
  auto *field = new KrProbe<KrField>(&alive);
  field->setId(stack->newObjectId());
  // Low enough for the first card's three lines to scroll by 20.
  field->setRectangle({0, 0, 120, 30});
  stack->appendControl(field);
  field->setFlag(true, kKrControlFlagVScrollbar);
  field->adoptScrollbar(new KrScrollbar, true);
  SetText(field, first->getId(), {"one", "two", "three"});
  SetText(field, second->getId(), {"other"});

  stack->shown = first;
  field->open();
  EXPECT_EQ(Texts(field->getParagraphs()), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(field->getParagraphs()->getField(), field);
  // A scroll other than 0, so that coming back to the first card can be told from starting afresh.
  field->vScroll(20, false);
  // The next card's controls open before the last card's close.
  stack->shown = second;
  // The field is already open, so this second open and the close after it leave it open once. It
  // has to take up the new card's text without ever being fully closed in between.
  field->open();
  field->close();
  EXPECT_EQ(Texts(field->getParagraphs()), (std::vector<std::string>{"other"}));
  EXPECT_EQ(field->getVScroll(), 0);
  stack->shown = first;
  field->open();
  field->close();
  EXPECT_EQ(Texts(field->getParagraphs()), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(field->getVScroll(), 20);
  // This close balances the first open. With none left the field shows no paragraphs, yet the
  // texts of the cards remain in its entries.
  field->close();
  EXPECT_EQ(field->getParagraphs(), nullptr);
  EXPECT_EQ(textOf(field, second->getId()), (std::vector<std::string>{"other"}));

  // With sharedText every card shows the entry of id 0, made when missing.
  field->setFlag(true, kKrFieldFlagSharedText);
  // No entry of id 0 exists yet, as the texts were set under the two cards' ids. Opening makes one
  // with a single empty paragraph, and it outlasts the close.
  field->open();
  EXPECT_EQ(Texts(field->getParagraphs()), (std::vector<std::string>{""}));
  field->close();
  EXPECT_EQ(textOf(field, 0), (std::vector<std::string>{""}));
  delete stack;
}

TEST_F(FieldRecordTest, AFieldSavedWhileOpenKeepsItsShownTextAndScroll) {
  KrField *field = addField("F");
  field->setFlag(true, kKrControlFlagVScrollbar);
  field->adoptScrollbar(new KrScrollbar, true);
  // Enough lines to scroll by 12.
  SetText(field, card->getId(), {"before", "", "", "", "", "", "", "", ""});
  field->open();
  // An edit may replace the first paragraph the entry knew.
  KrParagraph *shown = field->getParagraphs();
  KrAutoValue<__KrString> edited(KrTestString("after"));
  // The edit goes to the shown paragraph directly and the field stays open, so the record is right
  // only if it is written from the live paragraphs and not from what was there at opening.
  ASSERT_TRUE(shown->setText(edited.get()));
  field->vScroll(12, false);
  const std::string bytes = KrTestControlRecordOf(field, 0, kKrFileVersionNewest);
  // Writing must not disturb the open field: the scroll and the very same first paragraph have to
  // be there afterwards.
  EXPECT_EQ(field->getVScroll(), 12);
  EXPECT_EQ(field->getParagraphs(), shown);
  field->close();
  KrField read;
  ASSERT_EQ(LoadField(read, bytes, kKrFileVersionNewest), kKrIOStatusSuccess);
  EXPECT_EQ(textOf(&read, card->getId()), (std::vector<std::string>{"after", "", "", "", "", "", "", "", ""}));
}

TEST_F(FieldRecordTest, ACopyHasItsOwnTextsAndScrollbars) {
  KrField *field = addField("F");
  field->setTabStops({25});
  field->setFlag(true, kKrControlFlagVScrollbar);
  field->adoptScrollbar(new KrScrollbar, true);
  SetText(field, card->getId(), {"copied"});
  field->open();
  // Cloned while the original is open, so the text has to be copied even though its paragraphs are
  // in use on screen at that moment.
  KrControl *copy = field->clone(false, 0, false);
  field->close();
  ASSERT_NE(copy, nullptr);
  auto *copied = static_cast<KrField *>(copy);
  EXPECT_EQ(textOf(copied, card->getId()), (std::vector<std::string>{"copied"}));
  // Paragraphs point back to their field. If the copy's still named the original, they would refer
  // to the wrong field, and to a dead one once the original is deleted.
  EXPECT_EQ(copied->getCardDataRing()->getParagraphs()->getField(), copied);
  ASSERT_NE(copied->getVScrollbar(), nullptr);
  EXPECT_NE(copied->getVScrollbar(), field->getVScrollbar());
  EXPECT_EQ(copied->getVScrollbar()->getParent(), copied);
  EXPECT_EQ(copied->getTabStops(), (std::vector<uint16_t>{25}));
  // The copy was not put on a card or in a stack by this test, so the test deletes it itself.
  delete copy;
}

}  // namespace
