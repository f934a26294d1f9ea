// Scripts that put text into a real field and read it back by lines and
// characters: the text lives in the field's paragraphs, one per line, and
// goes with the field into its stack file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/paragraph-fixture.h"

namespace {

using FieldTextScriptTest = KrFieldScriptTest;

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
