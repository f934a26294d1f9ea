// Scripts whose chunks name objects: the text of a field narrowed by text
// components, and the objects counted inside a card, a group and the
// default stack.
#include <memory>
#include <new>

#include "engine/exec/tests/text-field.h"
#include "engine/nodes/tests/nodes-card-fixture.h"

namespace {

class ChunkObjectsTest : public KrNodesCardTest {
 protected:
  void SetUp() override {
    KrNodesCardTest::SetUp();
    // A second card, shown when made: the first is shown again.
    makeCard(home);
    home->setCard(page);
    field = makeControl<KrTestTextField>(home, "Notes");
    field->setText("one two three\nfour five\nsix");
    group = makeGroup(home, "G", {makeButton(home, "In"), makeButton(home, "In2")});
    for (KrControl *control : {static_cast<KrControl *>(field), static_cast<KrControl *>(makeButton(home, "OK")),
                               static_cast<KrControl *>(group)})
      page->appendControl(control);
  }

  KrTestTextField *field;
  KrGroup *group;
};

TEST_F(ChunkObjectsTest, ChunksOfAFieldsText) {
  setScript(field, "on mouseUp\n  note word 2 of me\n  note line 2 of me\n  note char 2 of word -1 of line 2 of me\n"
                   "end mouseUp");
  EXPECT_EQ(send(field, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "two four five i");
}

TEST_F(ChunkObjectsTest, NumbersOfObjects) {
  setScript(page, "on mouseUp\n  note the number of buttons of me\n  note the number of fields of me\n"
                  "  note the number of controls of me\n  note the number of cards\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "3 1 5 2");
  s_log.clear();
  // A group does not count itself.
  setScript(group, "on mouseUp\n  note the number of controls of me\n  note the number of groups of me\nend mouseUp");
  EXPECT_EQ(send(group, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "2 0");
}

// Objects named by their kind and number or name, on the default stack's
// current card or another.
TEST_F(ChunkObjectsTest, ChunksOfNamedObjects) {
  setScript(page, "on mouseUp\n  note field \"Notes\"\n  note word 2 of line 2 of field 1\n"
                  "  note the number of buttons of card 1\n  note the number of buttons of card 2\n"
                  "  note the number of words of field \"Notes\"\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "one two three\nfour five\nsix five 3 0 6");
}

// The owner of a chunk's object is its owner's name, and the text
// components apply to that.
TEST_F(ChunkObjectsTest, TheOwnerOfAnObject) {
  setScript(page, "on mouseUp\n  note word 1 of owner of field 1\n  note word 2 of owner of me\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "card \"Home\"");
}

// Properties through chunks that name controls of the current card, as the
// property node asks for them.
TEST_F(ChunkObjectsTest, PropertiesOfNamedObjects) {
  auto parse = [&](const char *text) {
    KrScriptPoint reader;
    KrAutoValue<__KrString> source(KrTestString(text));
    EXPECT_TRUE(reader.initForObjectText(source.get(), page, nullptr));
    std::unique_ptr<KrChunk> chunk(new (std::nothrow) KrChunk(false));
    EXPECT_EQ(chunk->parse(reader, false), kKrParseStatusNormal) << text;
    return chunk;
  };
  KrExecContext context(page, nullptr, nullptr);
  KrExecValue value;
  ASSERT_TRUE(parse("word 2 of field 1")->getProperty(context, kKrPropertyTextstyle, nullptr, false, value))
      << KrTestErrorListText(KrExecErrors);
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.convertToString(KrExecValueGetValueInPlace(value), text.out()));
  EXPECT_EQ(KrTestText(text.get()), "chars 65 4-7");
  KrExecValueRelease(value);

  auto button = parse("button \"OK\"");
  KrAutoValue<__KrName> rating(name("uRating"));
  KrAutoValue<__KrString> five(KrTestString("5"));
  ASSERT_TRUE(button->setCustomProperty(context, rating.get(), nullptr, five.get()));
  KrAutoValue<> read;
  ASSERT_TRUE(button->getCustomProperty(context, rating.get(), nullptr, read.out()));
  KrAutoValue<__KrString> read_text;
  ASSERT_TRUE(context.convertToString(read.get(), read_text.out()));
  EXPECT_EQ(KrTestText(read_text.get()), "5");
}

// Reading the text of a card, which has none, stops the handler.
TEST_F(ChunkObjectsTest, ACardHasNoText) {
  setScript(page, "on mouseUp\n  note word 1 of me\n  note \"after\"\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusError);
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 3), "94,");
  EXPECT_EQ(log(), "");
}

}  // namespace
