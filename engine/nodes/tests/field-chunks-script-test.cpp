// Scripts that ask where things are in a real field: the found text after
// a find, the character, word and line under the last click and the
// pointer, and the selection, as chunks, lines, positions and text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/nodes/tests/field-script-fixture.h"
#include "engine/objects/tests/ten-wide-text.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"

namespace {

using Answers = std::vector<std::string>;

// The field without a border and with lines 20 high: text left 16, the
// first line's top 12; its text "one two", "three", "four five".
class FieldChunksScriptTest : public KrFieldScriptTest {
 protected:
  void SetUp() override {
    KrFieldScriptTest::SetUp();
    measured.emplace(root);
    KrExecContext exec{nullptr, nullptr, nullptr};
    notes->setBorderWidthProp(exec, 0);
    notes->setTextHeightProp(exec, 20);
    notes->open();
    ASSERT_EQ(run("put \"one two\" & return & \"three\" & return & \"four five\" into field 1"), kKrExecStatusNormal)
        << KrTestErrorListText(KrExecErrors);
    notes->recomputeLayout(true);
  }
  void TearDown() override {
    while (notes->isOpen()) notes->close();
    KrClickField.clear();
    KrFoundField.clear();
    KrActiveField.clear();
    KrFieldClickX = KrFieldClickY = KrMouseX = KrMouseY = 0;
    measured.reset();
    KrFieldScriptTest::TearDown();
  }
  // Each function's answer, noted by a script.
  Answers answers(const std::string &before, std::initializer_list<const char *> functions) {
    s_log.clear();
    std::string lines = before;
    for (const char *function : functions) lines += std::string("\nnote \"[\" & the ") + function + " & \"]\"";
    EXPECT_EQ(run(lines), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    return s_log;
  }

  std::optional<KrTestTenWideText> measured;
};

TEST_F(FieldChunksScriptTest, TheFoundFunctionsAnswerTheFieldsFoundText) {
  EXPECT_EQ(answers("find chars \"hre\" in field 1", {"foundChunk", "foundLine", "foundLoc", "foundText"}),
            (Answers{"[char 10 to 12 of field 1]", "[line 2 of field 1]", "[26,32]", "[hre]"}));
  // The function names the found range itself.
  EXPECT_EQ(answers("put \"HR\" into the foundChunk\nput \"!\" after the foundLine", {"text of field 1"}),
            (Answers{"[one two\ntHRe!\nfour five]"}));
  // A find that fails leaves nothing found.
  EXPECT_EQ(answers("find chars \"six\" in field 1", {"foundChunk", "foundLine", "foundLoc", "foundText"}),
            (Answers{"[]", "[]", "[]", "[]"}));
}

TEST_F(FieldChunksScriptTest, TheClickAndMouseFunctionsAnswerWhatLiesUnderThePoint) {
  // The press on "five", the pointer on "one"; the pointer's field is the
  // control under it, which no stack window here reports.
  KrClickField.setObject(notes);
  KrFieldClickX = 16 + 62, KrFieldClickY = 55;
  EXPECT_EQ(
      answers("", {"clickChar", "clickCharChunk", "clickText", "clickChunk", "clickLine"}),
      (Answers{"[i]", "[char 21 to 21 of field 1]", "[five]", "[char 20 to 23 of field 1]", "[line 3 of field 1]"}));
  EXPECT_EQ(answers("", {"mouseChunk", "mouseLine"}), (Answers{"[]", "[]"}));
  // Each names its range of the text; a new layout forgets the press.
  for (const char *put :
       {"put 5 into the clickChunk", "put \"<\" before the clickLine", "put \"*\" into the clickCharChunk"}) {
    KrClickField.setObject(notes);
    EXPECT_EQ(run(put), kKrExecStatusNormal) << put;
  }
  EXPECT_EQ(answers("", {"text of field 1"}), (Answers{"[one two\nthree\n<four *]"}));
  EXPECT_EQ(KrClickField.getObject(), nullptr);
  KrClickField.setObject(notes);
  // Below the last line nothing is under the press.
  KrFieldClickY = 95;
  EXPECT_EQ(answers("", {"clickChar", "clickLine"}), (Answers{"[]", "[]"}));
}

TEST_F(FieldChunksScriptTest, TheSelectionFunctionsAnswerTheSelectedChars) {
  // The field holds the key focus already, as after a click into it: the
  // stack here has no window to give it.
  notes->setExtraFlag(true, kKrControlStateFocused);
  EXPECT_EQ(answers("select char 2 to 4 of field 1", {"selectedChunk", "selectedLine", "selectedLoc", "selectedText",
                                                      "selectedChunk of field 1", "selectedField"}),
            (Answers{"[char 2 to 4 of field 1]", "[line 1 of field 1]", "[26,12]", "[ne ]", "[char 2 to 4 of field 1]",
                     "[field 1]"}));
  EXPECT_EQ(answers("select after char 4 of field 1", {"selectedChunk", "selectedText"}),
            (Answers{"[char 5 to 4 of field 1]", "[]"}));
  EXPECT_EQ(answers("select char 2 to 4 of field 1\nput \"X\" into the selection", {"text of field 1"}),
            (Answers{"[oXtwo\nthree\nfour five]"}));
  // The selected lines end before the line feed after the last of them.
  EXPECT_EQ(answers("select char 4 to 9 of field 1\nput \"<\" before the selectedLine", {"text of field 1"}),
            (Answers{"[<oXtwo\nthree\nfour five]"}));
  EXPECT_EQ(answers("select char 4 to 9 of field 1\nnote the selectedLine\nput \">\" into the selectedLine",
                    {"text of field 1"}),
            (Answers{"line 1 to 2 of field 1", "[>\nfour five]"}));
}

TEST_F(FieldChunksScriptTest, AListAnswersItsHilitedLines) {
  notes->setFlag(true, kKrFieldFlagListBehavior);
  notes->setFlag(true, kKrFieldFlagMultipleHilites);
  const uint32_t lines[] = {2, 3};
  notes->setHilitedLines(lines, 2, false);
  EXPECT_EQ(answers("", {"selectedLine of field 1", "selectedChunk of field 1", "selectedText of field 1",
                         "selectedLoc of field 1"}),
            (Answers{"[line 2 to 3 of field 1]", "[char 9 to 23 of field 1]", "[three\nfour five]", "[16,32]"}));
}

}  // namespace
