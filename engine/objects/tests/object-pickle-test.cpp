// Object pickles: every kind of object written and read back gives the
// same bytes again, the legacy sections carry three formats of which the
// newest that reads is kept, several objects come back in order, and a
// damaged or truncated pickle gives nothing at all.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/font-table.h"
#include "engine/objects/io.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Carries objects through the pickle and back. Objects are written to a byte vector, which tests
// can compare or damage, then read into the target stack as a ring that the test must release. A
// section starts with an eight-character signature and a four-byte length, 12 bytes in all, and
// its payload follows.
class ObjectPickleTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // These are globals, so they are set for each test and do not depend on what ran before.
    KrSwapByteOrder = 1;
    KrReadingMacCharset = 0;
    target = makeStack("Target");
    KrCard *card = makeCard(target);
    // The target holds exactly one card. The damage test relies on this to show that a failed read
    // added nothing to the stack.
    card->setId(target->newObjectId());
    target->setCard(card);
  }
  void TearDown() override {
    // The font table and the mode hooks are global too and would otherwise outlast the test that
    // changed them.
    KrStackFileFontTableClear();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrCardTest::TearDown();
  }

  // Runs one context from creation to finish. Write reports nothing to the caller here; a fault in
  // any object shows when the finish fails. The bytes are copied out because the data is released
  // on return.
  static Bytes pickle(std::initializer_list<KrObject *> objects, bool legacy) {
    KrObjectPickleContext *context = KrObjectPickleCreate(legacy);
    EXPECT_NE(context, nullptr);
    for (KrObject *object : objects) KrObjectPickleWrite(context, object, 0);
    KrAutoValue<__KrData> data;
    EXPECT_TRUE(KrObjectPickleFinish(context, data.out()));
    // The failure is already noted, and the empty result stops the null data from being read.
    // Callers that index into the bytes need to check the size first.
    if (!data) return {};
    const uint8_t *start = KrDataGetBytePtr(data.get());
    return Bytes(start, start + KrDataGetLength(data.get()));
  }
  // Gives the first object of a ring, or null if the pickle was refused. The ring is the caller's
  // to delete.
  KrObject *unpickle(const Bytes &bytes) {
    KrAutoValue<__KrData> data;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data.out()));
    return KrObjectUnpickle(data.get(), target);
  }
  // The objects of the ring, each taken off it and given to the callback,
  // then deleted.
  static void release(KrObject *ring, const std::function<void(KrObject *)> &each = nullptr) {
    // Taking an object off moves ring to the next one and makes it null after the last, which ends
    // the loop. A null ring is accepted and does nothing. The parameter is a copy, so the caller's
    // pointer is stale afterwards.
    while (ring != nullptr) {
      KrObject *object = ring->removeFrom(ring);
      if (each) each(object);
      KrObjectPickleDelete(object);
    }
  }
  static std::string nameOf(KrObject *object) { return KrTestText(KrNameGetString(object->getName())); }
  // Too few bytes give an empty text, so a short pickle fails the comparison instead of being read
  // past its end.
  static std::string header(const Bytes &bytes, size_t at = 0) {
    return bytes.size() >= at + 8 ? std::string(bytes.begin() + at, bytes.begin() + at + 8) : "";
  }
  // The length is stored high byte first and leaves out the 12 header bytes: 00 00 01 02 means 258
  // bytes of payload, and the next section starts at at + 12 + 258. There is no bounds check, so
  // the whole header must be present.
  static uint32_t lengthAt(const Bytes &bytes, size_t at) {
    return uint32_t(bytes[at + 8]) << 24 | uint32_t(bytes[at + 9]) << 16 | uint32_t(bytes[at + 10]) << 8 |
           bytes[at + 11];
  }
  static Bytes block(KrObject *object, uint32_t version) {
    KrTestStream stream;
    EXPECT_EQ(KrObjectPickleWriteObject(stream, version, object, 0), kKrIOStatusSuccess);
    // Writing leaves the global font table filled. Clearing it lets the next block start without
    // the fonts of this one.
    KrStackFileFontTableClear();
    return stream.bytes();
  }

  KrTestStack *target = nullptr;
};

// Each kind is pickled in both forms, read into the target stack and
// pickled again: the bytes are the same, so every record field came back.
TEST_F(ObjectPickleTest, EveryKindComesBackAsItWent) {
  // The object comes from a function and not from a ready pointer, so each kind is built only when
  // its turn comes, inside the source stack made for it.
  struct Case {
    const char *kind;
    std::function<KrObject *(KrTestStack *)> make;
  };
  const Case kCases[] = {
      {"button", [this](KrTestStack *s) { return makeButton(s, "b", {4, 5, 60, 20}); }},
      {"field", [this](KrTestStack *s) { return makeControl<KrField>(s, "f"); }},
      {"group", [this](KrTestStack *s) {
         return makeGroup(s, "g", {makeButton(s, "in"), makeGroup(s, "inner", {makeButton(s, "deep")})});
       }},
      {"image", [this](KrTestStack *s) { return makeControl<KrImage>(s, "i"); }},
      {"scrollbar", [this](KrTestStack *s) { return makeControl<KrScrollbar>(s, "s"); }},
      {"graphic", [this](KrTestStack *s) { return makeControl<KrGraphic>(s, "gr"); }},
      {"EPS", [this](KrTestStack *s) { return makeControl<KrEPS>(s, "e"); }},
      {"player", [this](KrTestStack *s) { return makeControl<KrPlayer>(s, "p"); }},
      {"magnifier", [this](KrTestStack *s) { return makeControl<KrMagnifier>(s, "m"); }},
      {"colour palette", [this](KrTestStack *s) { return makeControl<KrColorPalette>(s, "c"); }},
      {"widget", [this](KrTestStack *s) { return makeControl<KrWidget>(s, "w"); }},
      {"audio clip", [this](KrTestStack *s) {
         KrAudioClip *clip = make<KrAudioClip>();
         EXPECT_TRUE(clip->setNameFromCString("chime"));
         s->appendAudioClip(clip);
         return clip;
       }},
      {"video clip", [this](KrTestStack *s) {
         KrVideoClip *clip = make<KrVideoClip>();
         EXPECT_TRUE(clip->setNameFromCString("intro"));
         s->appendVideoClip(clip);
         return clip;
       }},
      {"card", [this](KrTestStack *s) {
         KrCard *card = makeCard(s);
         card->setId(s->newObjectId());
         card->appendControl(makeButton(s, "on card"));
         card->appendControl(makeGroup(s, "cg", {makeControl<KrField>(s, "cf")}));
         return card;
       }},
      {"stack", [this](KrTestStack *) {
         // A stack is pickled for itself, so this case ignores the source. The substack with a
         // card of its own checks that nested stacks travel along.
         KrTestStack *stack = makeStack("Tools");
         KrCard *card = makeCard(stack);
         card->setId(stack->newObjectId());
         card->appendControl(makeButton(stack, "tool"));
         stack->setCard(card);
         KrStack *sub = make<KrStack>();
         EXPECT_TRUE(sub->setNameFromCString("Palette"));
         stack->appendSubstack(sub);
         makeCard(sub)->setId(sub->newObjectId());
         return stack;
       }},
  };
  for (const Case &item : kCases) {
    KrTestStack *source = makeStack("Source");
    KrObject *object = item.make(source);
    setScript(object, "on mouseUp\n  beep\nend mouseUp");
    for (bool legacy : {false, true}) {
      SCOPED_TRACE(std::string(item.kind) + (legacy ? " legacy" : ""));
      const Bytes bytes = pickle({object}, legacy);
      ASSERT_GE(bytes.size(), 12u);
      // An object whose minimum version is above 7000 cannot be held by the older blocks, so
      // asking for the legacy form still gives it a QIVO8100 section.
      const bool widget = object->computeMinimumFileVersion() > 7000;
      EXPECT_EQ(header(bytes), legacy && !widget ? "QIVO2700" : "QIVO8100");
      // One object makes one section, so its length must account for all the bytes after the
      // header.
      EXPECT_EQ(lengthAt(bytes, 0), bytes.size() - 12);
      KrObject *ring = unpickle(bytes);
      ASSERT_NE(ring, nullptr);
      // The ring links to itself, which shows that no second object came back.
      EXPECT_TRUE(ring->isAlone());
      EXPECT_EQ(ring->getType(), object->getType());
      EXPECT_EQ(nameOf(ring), nameOf(object));
      EXPECT_EQ(pickle({ring}, legacy), bytes);
      release(ring);
    }
  }
}

// A legacy section holds the 2.7, 5.5 and 7.0 blocks back to back. The
// newest block that reads is kept: here the three are of buttons named
// apart, so the name tells which.
TEST_F(ObjectPickleTest, ALegacySectionKeepsTheNewestCopyThatReads) {
  KrTestStack *source = makeStack("Source");
  KrTestButton *button = makeButton(source, "b");
  const uint32_t kVersions[] = {2700, 5500, 7000};
  // Writes the same button once per version, renamed before each block, and joins the blocks
  // oldest first. The names are stepped through without a check, so the list must hold three. The
  // button keeps the last name afterwards.
  auto blocks = [&](std::initializer_list<const char *> names) {
    Bytes payload;
    const char *const *name = names.begin();
    for (uint32_t version : kVersions) {
      EXPECT_TRUE(button->setNameFromCString(*name++));
      const Bytes one = block(button, version);
      payload.insert(payload.end(), one.begin(), one.end());
    }
    return payload;
  };
  const Bytes bytes = pickle({button}, true);
  // With equal names the hand-made payload must match the real one byte for byte. This shows that
  // the blocks have nothing between them, which the section built below depends on.
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), blocks({"b", "b", "b"}));

  Bytes section = bytes;
  // The signature is kept from the real pickle and the payload replaced. The new names are longer,
  // so the length has to be rewritten; the shifts 24, 16, 8 and 0 put its high byte at index 8.
  section.resize(12);
  const Bytes payload = blocks({"old", "mid", "new"});
  section.insert(section.end(), payload.begin(), payload.end());
  const uint32_t length = uint32_t(payload.size());
  for (int i = 0; i < 4; ++i) section[8 + i] = uint8_t(length >> (24 - 8 * i));
  KrObject *ring = unpickle(section);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(nameOf(ring), "new");
  release(ring);

  // The 7.0 block's end byte is the section's last.
  section.back() = 1;
  // With the last block unreadable, the reader must fall back to the 5.5 copy and not go straight
  // to the oldest or give up.
  ring = unpickle(section);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(nameOf(ring), "mid");
  release(ring);
}

TEST_F(ObjectPickleTest, SeveralObjectsComeBackInOrder) {
  KrTestStack *source = makeStack("Source");
  KrObject *first = makeButton(source, "first");
  KrObject *second = makeControl<KrField>(source, "second");
  KrObject *third = makeControl<KrWidget>(source, "third");
  const Bytes bytes = pickle({first, second, third}, true);
  // The form is chosen per object and not per pickle: the button and the field get legacy
  // sections, and the widget after them gets a new one.
  const size_t second_at = 12 + lengthAt(bytes, 0);
  EXPECT_EQ(header(bytes, second_at), "QIVO2700");
  EXPECT_EQ(header(bytes, second_at + 12 + lengthAt(bytes, second_at)), "QIVO8100");
  std::vector<std::string> names;
  release(unpickle(bytes), [&](KrObject *object) { names.push_back(nameOf(object)); });
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
}

// Copied field text travels as a styled-text holder: its paragraphs come
// back in both forms, and a field takes them from it.
TEST_F(ObjectPickleTest, StyledTextComesBackWithItsParagraphs) {
  KrTestStack *source = makeStack("Source");
  auto *holder = new KrStyledText;
  KrParagraph *ring = nullptr;
  // The pieces cover a styled run, an empty paragraph and a character outside ASCII. Each call
  // appends to the ring and sets its head on the first.
  for (const char *piece : {"bold:b| plain", "", "caf\xC3\xA9"}) KrTestMakeParagraph(piece)->appendTo(ring);
  holder->setParagraphs(ring);
  // A second object after the holder would be misread if the holder's block were read too far or
  // not far enough.
  KrObject *after = makeButton(source, "after");
  KrField *field = makeControl<KrField>(target, "pasted into");
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    KrObject *read = unpickle(pickle({holder, after}, legacy));
    ASSERT_NE(read, nullptr);
    auto *text = dynamic_cast<KrStyledText *>(read);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(nameOf(static_cast<KrObject *>(read->nextNode())), "after");
    // The paragraphs are moved, not copied: the holder is left with none, and the ring is now the
    // test's to delete. Each paragraph must name the new field as its own.
    KrParagraph *taken = text->takeParagraphs(field);
    EXPECT_EQ(text->getParagraphs(), nullptr);
    std::vector<std::string> texts;
    uint16_t style = 0;
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->getBlocks()->getFontStyle(style));
    EXPECT_EQ(style, kKrTestBold);
    KrParagraph *paragraph = taken;
    // The test stands at the end because the ring starts and stops at the same paragraph; checked
    // first, the loop would not run at all.
    do {
      EXPECT_EQ(paragraph->getField(), field);
      texts.push_back(KrTestUtf8(paragraph->getText(), {0, uint32_t(paragraph->getLength())}));
      paragraph = paragraph->next();
    } while (paragraph != taken);
    EXPECT_EQ(texts, (std::vector<std::string>{"bold plain", "", "caf\xC3\xA9"}));
    KrParagraphRingDelete(taken);
    release(read);
  }
  delete holder;
}

TEST_F(ObjectPickleTest, AnEmptyStyledTextIsItsTagAlone) {
  KrStyledText empty;
  KrTestStream out;
  ASSERT_EQ(empty.save(out, 0, false, kKrFileVersionNewest), kKrIOStatusSuccess);
  EXPECT_EQ(out.hex(), "19");
  // The end of the object block follows, which the reader takes next.
  KrTestStream in(Bytes{0});
  KrStyledText read;
  // The tag is not in the input, since load starts after it. With no paragraph ahead, load must
  // leave the 0 unread, so the position is expected to stay at 0.
  ASSERT_EQ(read.load(in, kKrFileVersionNewest), kKrIOStatusSuccess);
  EXPECT_EQ(read.getParagraphs(), nullptr);
  EXPECT_EQ(KrStreamGetPosition(in), 0u);
}

// Whatever is wrong, nothing comes back, and the objects read before the
// fault are deleted (the sanitizer build reports any that stay).
TEST_F(ObjectPickleTest, DamagedPicklesGiveNothing) {
  KrTestStack *source = makeStack("Source");
  KrTestButton *button = makeButton(source, "b");
  KrCard *card = makeCard(source);
  card->setId(source->newObjectId());
  card->appendControl(makeButton(source, "c"));
  // The card goes first and most damage is aimed at the second section, so that a whole card with
  // a control has been read by the time the fault is met and must be deleted again.
  const Bytes good = pickle({card, button}, false);
  // The undamaged bytes have to read, or each row below would pass without proving anything about
  // its damage.
  KrObject *read = unpickle(good);
  ASSERT_NE(read, nullptr);
  release(read);
  const size_t second = 12 + lengthAt(good, 0);
  // The button block's tag follows its charset byte and font table.
  KrTestStream fonts;
  // The size of the font table is not fixed, so the same table is built and saved here to measure
  // it. Clearing it afterwards keeps it out of the reads that follow.
  KrStackFileFontTableBuild(button, 0);
  ASSERT_EQ(KrStackFileFontTableSave(fonts, 8100), kKrIOStatusSuccess);
  KrStackFileFontTableClear();
  const size_t tag = second + 12 + 1 + fonts.bytes().size();
  // Confirms that the computed offset lands on the button's tag. If the layout changed, the
  // unknown tag row would otherwise damage some other byte.
  ASSERT_EQ(good[tag], 8);

  struct Case {
    const char *why;
    std::function<void(Bytes &)> damage;
  };
  // The length rows change the low byte by one, so the payload no longer ends where the section
  // says. In the huge row, the high byte 0xFF makes the length at least 4278190080. The eleven
  // stray bytes are one short of a 12-byte header, so they cannot be taken for a section.
  const Case kCases[] = {
      {"empty", [](Bytes &b) { b.clear(); }},
      {"no signature", [&](Bytes &b) { b[second + 3] = 'X'; }},
      {"version too old", [&](Bytes &b) { std::memcpy(&b[second + 4], "2600", 4); }},
      {"version too new", [&](Bytes &b) { std::memcpy(&b[second + 4], "9000", 4); }},
      {"length past the end", [&](Bytes &b) { b[second + 11] += 1; }},
      {"length short of the block", [&](Bytes &b) { b[second + 11] -= 1; }},
      {"huge length", [&](Bytes &b) { b[second + 8] = 0xFF; }},
      {"truncated", [](Bytes &b) { b.pop_back(); }},
      {"stray bytes", [](Bytes &b) { b.insert(b.end(), 11, 0); }},
      {"only a header", [&](Bytes &b) { b.resize(second + 12); }},
      {"unknown tag", [&](Bytes &b) { b[tag] = 9; }},
      {"end byte not 0", [](Bytes &b) { b.back() = 1; }},
      {"damaged first section", [](Bytes &b) { b[13] = 0xFF; }},
  };
  for (const Case &item : kCases) {
    Bytes bytes = good;
    item.damage(bytes);
    // An emptied vector is replaced by the two ways of having no data, the empty data value and a
    // null pointer. Both must give null.
    if (bytes.empty()) {
      EXPECT_EQ(KrObjectUnpickle(kKrEmptyData, target), nullptr);
      EXPECT_EQ(KrObjectUnpickle(nullptr, target), nullptr);
      continue;
    }
    KrObject *ring = unpickle(bytes);
    EXPECT_EQ(ring, nullptr) << item.why;
    // Does nothing when the row passes. If a damaged pickle is read after all, it frees the
    // objects so the remaining rows can still run.
    release(ring);
  }
  // The one card from SetUp is still its own neighbour in the ring, so no card was added.
  EXPECT_EQ(target->getCards()->nextNode(), target->getCards()) << "the target stack is left alone";
}

TEST_F(ObjectPickleTest, AFailedWriteGivesNoData) {
  KrObjectPickleContext *context = KrObjectPickleCreate(false);
  ASSERT_NE(context, nullptr);
  // A null object spoils the whole context: the valid button written after it does not bring the
  // pickle back, and finish gives false with no data.
  KrObjectPickleWrite(context, nullptr, 0);
  KrObjectPickleWrite(context, makeButton(makeStack("Source"), "after"), 0);
  KrAutoValue<__KrData> data;
  EXPECT_FALSE(KrObjectPickleFinish(context, data.out()));
  EXPECT_EQ(data.get(), nullptr);
  // Finish also accepts a null context, which it reports as a failure.
  EXPECT_FALSE(KrObjectPickleFinish(nullptr, data.out()));
}

}  // namespace
