// Scripts that put text into a real field and read it back by lines and
// characters: the text lives in the field's paragraphs, one per line, and
// goes with the field into its stack file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/nodes.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/script/chunk-object-hooks.h"

namespace {

class FieldTextScriptTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    KrNodesInstall();
    root->addStack(stack);
    doc = make<KrStack>();
    ASSERT_TRUE(doc->setNameFromCString("Doc"));
    doc->setParent(root);
    root->addStack(doc);
    page = make<KrCard>();
    page->setId(doc->newObjectId());
    doc->insertCard(page);
    doc->setCard(page);
    KrDefaultStack.setObject(doc);
    notes = make<KrField>();
    ASSERT_TRUE(notes->setNameFromCString("Notes"));
    notes->setId(doc->newObjectId());
    notes->setRectangle({10, 10, 200, 100});
    doc->appendControl(notes);
    page->appendControl(notes);
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrStackFileIoTest::TearDown();
  }
  KrExecStatus run(const std::string &lines) {
    KrExecErrors->clear();
    setScript(page, ("on t\n" + lines + "\nend t\n").c_str());
    return send(page, "t");
  }

  KrStack *doc;
  KrCard *page;
  KrField *notes;
};

TEST_F(FieldTextScriptTest, LinesOfAPutAreParagraphsThatGoIntoTheStackFile) {
  ASSERT_EQ(run("put \"a\" & return & \"b\" into field 1\n"
                "note the number of lines of field 1\n"
                "note char 2 to 4 of field 1\n"
                "put \"-\" after char 1 of field 1\n"
                "put \"c\" after line 2 of field \"Notes\"\n"
                "note the text of field 1\n"
                "save stack \"Doc\" as \"" +
                path + "\""),
            kKrExecStatusNormal)
      << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "2 \nb a-\nbc");
  EXPECT_EQ(KrTestRingTexts(notes->getParagraphsForCard(page->getId())), (std::vector<std::string>{"a-", "bc"}));

  KrStack *loaded = nullptr;
  ASSERT_TRUE(doc->setNameFromCString("Old"));
  ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
  ASSERT_NE(loaded, nullptr);
  KrField *read = findControl<KrField>(loaded, kKrObjectTypeField, "Notes");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(KrTestRingTexts(read->getParagraphsForCard(page->getId())), (std::vector<std::string>{"a-", "bc"}));
}

}  // namespace
