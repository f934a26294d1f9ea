// The object commands' syntax: each statement compiled in a handler, with
// the error numbers its parse records (none for a statement that compiles),
// and what a parse that succeeds kept: the form, flags and parts a run then
// acts on.
#include <functional>
#include <sstream>

#include "engine/nodes/object-command-nodes.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

// The tests look at a statement from two sides: errors() compiles it inside a handler and gives
// the numbers that were recorded, while parsed() hands back the node so that its getters can be
// read. No test here runs a statement, so the objects, files and stacks named in the tables need
// not exist.
class ObjectCommandParseTest : public KrNodesScriptTest, protected KrParsedStatement {
 protected:
  // The numbers of the parse errors of the lines as a handler's body, one
  // after another; empty when the handler compiles.
  std::string errors(const std::string &lines) {
    // The tests call this in a loop, so the list is emptied first; a number left from an earlier
    // statement would otherwise be read as this one's.
    KrParseErrors->clear();
    // The lines may hold several statements, since they are only placed between the handler's
    // first and last line. Success is judged by compile() alone, and the error list is not looked
    // at in that case.
    if (compile(("on t\n" + lines + "\nend t").c_str())) return "";
    std::istringstream text(parseErrors());
    std::string line, codes;
    // Each line of the error text starts with its number and a comma, so the part before the first
    // comma is kept. Two lines that start "391," and "79," give "391 79", with no space at either
    // end; the suffix checks in the failure test depend on that form.
    while (std::getline(text, line))
      codes += (codes.empty() ? "" : " ") + line.substr(0, line.find(','));
    return codes;
  }
};

// A statement that must not compile, with the numbers it is expected to record.
struct ParseCase {
  const char *statement;
  // Numbers in the order recorded, one space between them, without the two that the handler adds.
  // They need only be the last ones before the handler's, so a row may leave out earlier numbers.
  const char *errors;
};

// Statements that compile, one or more per form of each command.
TEST_F(ObjectCommandParseTest, EveryFormCompiles) {
  // An entry with a line break holds two statements: the first brings in the variable that the
  // delete after it names. Without it the name would be unknown, which is an error of its own, as
  // "delete variable nothingDeclared" shows with 78 in the next test.
  const char *const kStatements[] = {
      "clone button 1", "clone invisible card 2 as \"Copy\"", "clone hidden stack \"Main\"",
      "copy", "copy button 1 and field 2", "copy button 1 to card 2", "copy line 2 of field 1 to card 2",
      "cut field 1", "cut", "paste",
      "create button", "new button \"OK\"", "create invisible field \"F\" in group 1",
      "create hidden button in card 2", "create stack \"S\" with group 1", "create stack \"S\" in stack \"Main\"",
      "create card \"C\" in stack \"Main\"", "create script only stack \"Lib\"", "create folder \"/tmp/x\"",
      "create directory \"/tmp/y\"", "create alias \"/tmp/a\" to file \"/tmp/b\"",
      "create alias \"/tmp/a\" to \"/tmp/b\"", "create widget \"W\" as \"org.kind\" in card 1", "create menu \"M\"",
      "create background", "create graphic \"g\"",
      "delete", "delete button 1", "clear field 1 and button 2", "delete line 2 of field 1 and word 1 of field 2",
      "delete session", "delete file \"/tmp/f\"", "delete folder \"/tmp/g\"", "delete directory \"/tmp/g\"",
      "delete url \"file:/tmp/h\"", "local x\n  delete local x", "put 1 into x[2]\n  delete variable x[2]",
      "put \"a,b\" into x\n  delete item 1 of x",
      "disable button 1", "enable button 1 and button 2", "hilite line 2 of button 1", "dehilite button 1",
      "unhilite button 1",
      "grab button 1", "group", "group button 1 and button 2", "ungroup", "ungroup group 1",
      "place group 1 onto card 2",
      "select empty", "select button 1", "select button 1 and field 2", "select the text of field 1",
      "select text of field 1", "select before line 2 of field 1", "select after text of field 1",
      "select line 2 of field 1",
      "show button 1", "show button 1 at 10,20", "show all cards", "show marked cards", "show 3 cards",
      "show groups", "show menubar", "show taskbar", "show message box", "show msg", "show card picture",
      "show background window", "show picture of card 1", "show window \"Main\"", "show titlebar",
      "show break", "show tool", "show card 2", "show button 1 with visual effect dissolve slowly",
      "show button 1 at 5,5 with visual wipe left", "show picture of card 1 with effect iris open",
      "show field 1 with dissolve",
      "hide button 1", "hide groups", "hide menubar", "hide taskbar", "hide message", "hide card picture",
      "hide bg window", "hide card 1", "hide button 1 with visual effect barn door close fast",
      "move button 1 to 10,20", "move button 1 from 0,0 to 10,20", "move button 1 relative 5,5",
      "move button 1 rel 5,5 in 2", "move button 1 to 10,20 in 2 seconds",
      "move button 1 to 10,20 in 300 milliseconds without waiting",
      "move button 1 to 10,20 without messages", "move button 1 to x in 1 tick",
  };
  for (const char *statement : kStatements) EXPECT_EQ(errors(statement), "") << statement;
}

// The error each command records, after those of the readers it calls
// (chunks, expressions, lists) and before the handler's own.
TEST_F(ObjectCommandParseTest, EachFailureRecordsItsNumber) {
  // Rows with two numbers also pin down the reader that failed first. The same clause ends
  // differently by command: a visual effect that is cut short records 448, then 379 under show but
  // 178 under hide.
  const ParseCase kCases[] = {
      {"clone", "48"},
      {"clone button 1 as", "49"},
      {"copy button 1 to", "63"},
      {"create", "71"},
      {"create 3", "70"},
      {"create control", "67"},
      {"create audioclip", "67"},
      {"create magnifier \"m\"", "67"},
      {"create script stack \"x\"", "67"},
      {"create script only card", "67"},
      {"create script only stack \"x\" in stack 1", "67"},
      {"create widget \"w\"", "67"},
      {"create widget \"w\" as", "67"},
      {"create folder", "69"},
      {"create alias", "69"},
      {"create alias \"a\" file \"b\"", "68"},
      {"create alias \"a\" to", "66"},
      {"create button in", "65"},
      {"delete file", "77"},
      {"delete url", "77"},
      {"delete local", "78"},
      {"delete variable nothingDeclared", "78"},
      {"disable", "79"},
      {"enable button 1 and", "391 79"},
      {"hilite button 1 please", "398 79"},
      {"grab", "162"},
      {"hide", "179"},
      {"hide picture of", "179"},
      {"move", "247"},
      {"move button 1 from", "249"},
      {"move button 1 10,20", "251"},
      {"move button 1 to", "248"},
      {"move button 1 to 10,20 in", "392"},
      {"move button 1 to 10,20 without", "250"},
      {"move button 1 to 10,20 without warning", "250"},
      {"place", "272"},
      {"place group 1", "273"},
      {"place group 1 on card 2", "273"},
      {"select", "364"},
      {"select before", "366"},
      {"select text of", "366"},
      {"show", "381"},
      {"show all", "381"},
      {"show marked fields", "381"},
      {"show button 1 at", "380"},
      {"show menubar at", "380"},
      {"show button 1 with visual wipe left right", "444 379"},
      {"show button 1 with visual", "448 379"},
      {"hide button 1 with visual effect", "448 178"},
      {"hide button 1 with visual effect zoom in out", "444 178"},
  };
  // The handler adds these two numbers after those of a statement that fails in its body. The
  // leading space belongs to the suffix, so at least one number must come before it.
  const std::string handler = " 166 165";
  for (const ParseCase &test : kCases) {
    const std::string recorded = errors(test.statement);
    // Keeps the subtraction in the next lines from wrapping below zero. It also catches a
    // statement that compiled (empty text) and one that recorded nothing itself: "166 165" is
    // seven characters against the suffix's eight.
    ASSERT_GE(recorded.size(), handler.size()) << test.statement;
    ASSERT_EQ(recorded.substr(recorded.size() - handler.size()), handler) << test.statement;
    // The space put in front lets whole numbers be compared. For "391 79 166 165" this gives " 391
    // 79", which ends in " 79"; a recorded 179 would not match an expected 79.
    const std::string own = " " + recorded.substr(0, recorded.size() - handler.size());
    const std::string expected = std::string(" ") + test.errors;
    ASSERT_GE(own.size(), expected.size()) << test.statement << ": " << recorded;
    // Only the end is compared, so further numbers from readers in front of the expected ones do
    // not fail the row.
    EXPECT_EQ(own.substr(own.size() - expected.size()), expected) << test.statement << ": " << recorded;
  }
}

// What the parses kept, read back from the nodes.
TEST_F(ObjectCommandParseTest, TheNodesKeepWhatWasRead) {
  // Each node is read before the next statement is parsed into the same pointer, and the test
  // deletes none of them.
  KrCreateCommand *create = parsed<KrCreateCommand>("create invisible button \"b\"");
  // An assertion that ends the test, here and after the other parses, because the lines below
  // dereference the pointer.
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->getKind(), kKrChunkButton);
  EXPECT_FALSE(create->isVisible());
  // "hidden" must clear the same flag as "invisible" above, and a background must take the word as
  // a button does.
  create = parsed<KrCreateCommand>("create hidden background");
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->getKind(), kKrChunkBackground);
  EXPECT_FALSE(create->isVisible());
  create = parsed<KrCreateCommand>("create script only stack \"s\"");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->isScriptOnlyStack());
  // The target may have "folder" before it; the table of forms that compile has it with "file" and
  // with no word at all.
  create = parsed<KrCreateCommand>("create alias \"a\" to folder \"b\"");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->isAlias());
  // A further word for the folder form, beside "folder" and "directory".
  create = parsed<KrCreateCommand>("create defaultfolder \"d\"");
  ASSERT_NE(create, nullptr);
  EXPECT_TRUE(create->isFolder());

  // The short spelling "inv" must count as "invisible"; if it did not, the clone would be reported
  // visible.
  KrCloneCommand *clone = parsed<KrCloneCommand>("clone inv button 1");
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->isVisible());

  struct ShowCase {
    const char *statement;
    KrShowForm form;
    // True only where "card" qualifies a picture or a window. In "show cd 2" the card is itself
    // the object shown, so the flag stays false.
    bool card;
  };
  // Neighbouring rows differ by word order: a count before "cards" is the cards form, while "cd 2"
  // is an object; "card window" is the window form, while "window 1" is an object. The last rows
  // check that hide fills in the same form and card flag, read through the same node type.
  const ShowCase kShows[] = {
      {"show button 1", kKrShowFormObject, false},    {"show all cards", kKrShowFormAllCards, false},
      {"show marked cards", kKrShowFormMarkedCards, false}, {"show 4 cards", kKrShowFormCards, false},
      {"show card picture", kKrShowFormPicture, true}, {"show bkgnd picture", kKrShowFormPicture, false},
      {"show card window", kKrShowFormWindow, true},  {"show window 1", kKrShowFormObject, false},
      {"show cd 2", kKrShowFormObject, false},        {"show groups", kKrShowFormGroups, false},
      {"show msg box", kKrShowFormMessageBox, false}, {"show page break", kKrShowFormBreak, false},
      {"show taskbar", kKrShowFormTaskBar, false},    {"hide all cards", kKrShowFormAllCards, false},
      {"hide menubar", kKrShowFormMenuBar, false},    {"hide card picture", kKrShowFormPicture, true},
  };
  for (const ShowCase &test : kShows) {
    KrShowCommand *show = parsed<KrShowCommand>(test.statement);
    ASSERT_NE(show, nullptr) << test.statement;
    EXPECT_EQ(show->getForm(), test.form) << test.statement;
    EXPECT_EQ(show->isCard(), test.card) << test.statement;
  }

  struct SelectCase {
    const char *statement;
    uint16_t preposition;
  };
  // With no preposition written, the node reports the "at" value, so a plain select can be told
  // from before, after and into.
  const SelectCase kSelects[] = {
      {"select button 1", kKrPrepositionAt},
      {"select before line 1 of field 1", kKrPrepositionBefore},
      {"select after text of field 1", kKrPrepositionAfter},
      {"select into field 1", kKrPrepositionInto},
  };
  for (const SelectCase &test : kSelects) {
    KrSelectCommand *select = parsed<KrSelectCommand>(test.statement);
    ASSERT_NE(select, nullptr) << test.statement;
    EXPECT_EQ(select->getPreposition(), test.preposition) << test.statement;
  }

  struct MoveCase {
    const char *statement;
    // Messages and waiting are on unless a "without" clause turns one off, and each clause leaves
    // the other flag alone.
    bool relative, messages, waiting;
    uint16_t unit;
  };
  // A move without a duration keeps unit 0, and a duration without a unit counts in ticks: "in 2"
  // is two ticks, "in 2 secs" two seconds. The three flags in a row are relative, messages and
  // waiting, so the third row reads as relative, no messages, still waiting.
  const MoveCase kMoves[] = {
      {"move button 1 to 1,1", false, true, true, 0},
      {"move button 1 relative 1,1 in 2", true, true, true, kKrDelayUnitTicks},
      {"move button 1 rel 1,1 in 2 secs without messages", true, false, true, kKrDelayUnitSeconds},
      {"move button 1 to 1,1 in 5 millisec without waiting", false, true, false, kKrDelayUnitMilliseconds},
  };
  for (const MoveCase &test : kMoves) {
    KrMoveCommand *move = parsed<KrMoveCommand>(test.statement);
    ASSERT_NE(move, nullptr) << test.statement;
    EXPECT_EQ(move->isRelative(), test.relative) << test.statement;
    EXPECT_EQ(move->sendsMessages(), test.messages) << test.statement;
    EXPECT_EQ(move->waits(), test.waiting) << test.statement;
    EXPECT_EQ(move->getDurationUnit(), test.unit) << test.statement;
  }
}

}  // namespace
