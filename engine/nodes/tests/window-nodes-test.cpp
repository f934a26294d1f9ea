// go, the window-mode commands, push, pop, lock and unlock: every form
// compiles, bad forms fail at parse with their numbers, what go's parse
// kept, and the commands run from a stack's script over its cards.
#include <gtest/gtest.h>

#include "engine/exec/pasteboard.h"
#include "engine/exec/system-operations.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/nodes/window-nodes.h"

namespace {

// The parse tests look at the error numbers or at the node the parse kept. The run tests execute
// statements against work and then look at its current card, at the process-wide lock variables or
// at the log that note writes to.
class WindowNodesTest : public KrStackNodesTest, protected KrParsedStatement {
 protected:
  // The lock variables are globals and outlive the test object, so a lock one test leaves taken
  // would be seen by the next one in the same process. They are cleared here whether or not the
  // test body ran to its end.
  void TearDown() override {
    KrClipboardScriptLocks = 0;
    KrLockColormap = 0;
    KrLockMessages = 0;
    KrLockRecent = 0;
    KrStackNodesTest::TearDown();
  }

  std::string current() const { return nameOf(work->getCurrentCard()); }
};

// Only compiling is checked, so a statement here may name a stack, window or widget that the
// fixture does not have.
TEST_F(WindowNodesTest, EveryFormCompiles) {
  const char *const kStatements[] = {
      "go next", "go to next card", "go card 2", "go to card \"c\"", "go card id 1002",
      "go to the last card of this stack", "go card \"c\" of stack \"Work\"", "go stack \"Work\"",
      "go to stack \"Work\" as modal", "go stack \"Work\" as 4", "go invisible stack \"Work\"",
      "go visible card 2", "go back", "go back 2", "go forth", "go forward", "go start", "go finish",
      "go home", "go help", "go recent card", "go next marked card", "go marked card 1",
      "go first card of background 1", "go card 1 of bg \"x\" of stack \"Work\"", "go \"Work\"",
      "go to stack \"Work\" in a new window", "go card 2 in window \"Other\"",
      "go card 2 in the window of this stack", "go line 1 of \"c\"", "go back in widget 1",
      "toplevel stack \"x\"", "modeless \"x\"", "palette \"x\" at 10,20", "modal stack \"x\"",
      "sheet \"x\" in stack \"Work\"", "sheet \"x\" in this stack", "drawer \"x\" at \"right,top\"",
      "drawer \"x\" at \"left\" aligned to \"bottom\"", "pulldown \"x\"", "option \"x\" at 1,2",
      "popup button 1 at 1,2", "popup widget \"com.x\" at 10,10 with properties empty",
      "push card", "push recent card", "push recent", "push card 2",
      "pop card", "pop card into x", "pop cd before x", "pop card after x",
      "lock screen", "lock the screen", "lock messages", "lock error dialogs", "lock dialogs", "lock moves",
      "lock recent", "lock menus", "lock cursor", "lock colormap", "lock clipboard",
      "lock screen for visual effect", "lock screen for visual effect in rect \"0,0,10,10\"",
      "unlock screen", "unlock screen with visual effect dissolve", "unlock screen with dissolve slowly",
      "unlock the clipboard", "unlock error dialogs", "unlock messages",
  };
  // The codes come back as text, so the empty string means that no error was recorded. The
  // statement is added to the message because one loop covers the whole table.
  for (const char *statement : kStatements) EXPECT_EQ(errors(statement), "") << statement;
}

// Each row gives only the last number recorded, which is the one the outermost failing parse adds.
// For the mode after "as", 0 and 16 are both refused with 161, while "as 4" is among the forms
// that compile.
TEST_F(WindowNodesTest, BadFormsFailAtParse) {
  struct Case {
    const char *statement;
    const char *last_error;
  };
  const Case kCases[] = {
      {"go", "160"},
      {"go to", "160"},
      {"go stack \"Work\" card 1", "152"},
      {"go card 1 card 2", "159"},
      {"go card 1 as 16", "161"},
      {"go card 1 as 0", "161"},
      {"go card 1 as wibble", "161"},
      {"go button 1", "150"},
      {"go card", "151"},
      {"go into card 1", "156"},
      {"go back in", "567"},
      {"go card 1 in window", "157"},
      {"modal", "407"},
      {"drawer \"x\" at", "407"},
      {"sheet \"x\" in this", "407"},
      {"push card 1 of", "299"},
      {"pop", "281"},
      {"pop \"x\"", "281"},
      {"pop card before", "279"},
      {"pop card at x", "280"},
      {"lock", "222"},
      {"lock wibble", "223"},
      {"lock screen for", "223"},
      {"lock screen for visual effect in", "518"},
      {"lock screen for visual effect in rect", "517"},
      {"unlock", "435"},
      {"unlock wibble", "436"},
      {"unlock screen with", "434"},
  };
  for (const Case &each : kCases) {
    const std::string codes = errors(each.statement);
    // The codes are separated by spaces and the last is cut out: "99 160" gives "160". With a
    // single code rfind answers npos, and npos + 1 wraps to 0, so the whole text is compared. A
    // statement that compiles gives "", which matches no row.
    EXPECT_EQ(codes.substr(codes.rfind(' ') + 1), each.last_error) << each.statement << ": " << codes;
  }
}

TEST_F(WindowNodesTest, GoKeepsItsDestinationInnerFirstAndStacksOutermostFirst) {
  const KrGoCommand *go = parsed<KrGoCommand>("go invisible card 3 of stack \"A\" of stack \"B\" as modal");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->getVisibility(), 2u);
  // A card given by number, here 3, is kept under the by-name form; only words such as next and
  // last have forms of their own.
  EXPECT_EQ(go->getCard().form, kKrGoFormByName);
  EXPECT_EQ(go->getMode(), kKrWindowModeModal);
  ASSERT_NE(go->getStacks(), nullptr);
  // Two "of stack" parts must give a chain of exactly two entries. The asserts stop the test
  // before a null entry is followed.
  ASSERT_NE(go->getStacks()->next, nullptr);
  EXPECT_EQ(go->getStacks()->next->next, nullptr);

  go = parsed<KrGoCommand>("go next marked card");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->getCard().form, kKrChunkNext);
  EXPECT_TRUE(go->isMarked());
  // A bare "last" with no chunk word after it still parses as a card destination.
  go = parsed<KrGoCommand>("go last");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->getCard().form, kKrChunkLast);
  go = parsed<KrGoCommand>("go card 2 in the window of this stack");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->isThisStackWindow());
  go = parsed<KrGoCommand>("go back in widget 1");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->isWidgetForm());
}

// The rows are one journey, not separate cases: each starts on the card the row before it reached.
// From a the path is b, d, e, d, a, c, so "go prev card" gives d only because "go last card" came
// just before. Reordering or removing a row changes what the later ones should expect.
TEST_F(WindowNodesTest, GoMovesBetweenTheCards) {
  struct Case {
    const char *statement;
    const char *card;
  };
  const Case kCases[] = {
      {"go next", "b"},        {"go to card \"d\"", "d"},      {"go last card", "e"},
      {"go prev card", "d"},   {"go card 1 of stack \"Work\"", "a"}, {"go to the third card", "c"},
  };
  for (const Case &each : kCases) {
    // An assert rather than an expect, since a move that failed would make each later row start
    // from the wrong card.
    ASSERT_EQ(runIn(each.statement), kKrExecStatusNormal) << each.statement << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(current(), each.card) << each.statement;
  }
  // The id is read from the card itself, so the test does not depend on how the fixture hands out
  // ids.
  const std::string by_id = "go to card id " + std::to_string(cardNamed(work, 'b')->getId());
  ASSERT_EQ(runIn(by_id), kKrExecStatusNormal);
  EXPECT_EQ(current(), "b");
}

TEST_F(WindowNodesTest, AMissingCardSaysSoInTheResultWithoutAnError) {
  // The result is noted in the same script that runs the go, and is then read from the log. The
  // status stays normal, so a script has to look at the result to learn that it did not move.
  EXPECT_EQ(runIn("go to card \"zz\"\n  note the result"), kKrExecStatusNormal);
  ASSERT_FALSE(s_log.empty());
  EXPECT_EQ(s_log.back(), "No such a card");
  EXPECT_EQ(current(), "a");
}

// In the first script a is pushed, card 4 is d, and the pop goes back to a. The second starts from
// there: b is pushed, the script goes to e, and "pop card into x" stores the reference and leaves
// e current.
TEST_F(WindowNodesTest, PopReturnsToThePushedCardOrAnswersIt) {
  EXPECT_EQ(runIn("push card\n  go card 4\n  pop card"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(current(), "a");
  EXPECT_EQ(runIn("go card 2\n  push card\n  go card 5\n  pop card into x\n  note x"), kKrExecStatusNormal);
  EXPECT_EQ(current(), "e");
  ASSERT_FALSE(s_log.empty());
  const std::string id = "card id " + std::to_string(cardNamed(work, 'b')->getId());
  // Only the "card id" part is searched for, because the popped reference may hold more text
  // around it.
  EXPECT_NE(s_log.back().find(id), std::string::npos) << s_log.back();
  // A chunk that names an object other than a card is refused.
  EXPECT_EQ(runIn("push stack \"Work\""), kKrExecStatusError);
  // The comma is part of the comparison, so that a longer number starting with 463 would not pass.
  EXPECT_EQ(reported().substr(0, 4), "463,");
}

// The globals carry over from one script to the next within this test, so the order of the runs
// matters.
TEST_F(WindowNodesTest, LocksAreTakenAndGivenBack) {
  // Clipboard locks are counted: two locks and one unlock leave 1.
  EXPECT_EQ(runIn("lock clipboard\n  lock clipboard\n  unlock clipboard"), kKrExecStatusNormal);
  EXPECT_EQ(KrClipboardScriptLocks, 1);
  // One lock is left from the script before, so the first unlock brings the count to 0 and the
  // second must leave it there instead of going below.
  EXPECT_EQ(runIn("unlock clipboard\n  unlock clipboard"), kKrExecStatusNormal);
  EXPECT_EQ(KrClipboardScriptLocks, 0);
  EXPECT_EQ(runIn("lock colormap"), kKrExecStatusNormal);
  EXPECT_EQ(KrLockColormap, 1);
  EXPECT_EQ(runIn("unlock colormap"), kKrExecStatusNormal);
  EXPECT_EQ(KrLockColormap, 0);
  EXPECT_EQ(runIn("lock recent"), kKrExecStatusNormal);
  EXPECT_EQ(KrLockRecent, 1);
  EXPECT_EQ(runIn("unlock recent"), kKrExecStatusNormal);
  EXPECT_EQ(KrLockRecent, 0);
  // The rect expression parses, and its text is judged only when the statement runs, so this is an
  // execution error and not a parse error.
  EXPECT_EQ(runIn("lock screen for visual effect in rect \"a\""), kKrExecStatusError);
  EXPECT_EQ(reported().substr(0, 4), "754,");
}

// Without an alignment of its own, the position is split at the comma, ignoring case:
// "Left,Bottom" gives side 6 and alignment 10. A missing second part gives alignment 3, as "top"
// shows. With a separate alignment, "right,top" is no longer split and names no side, so the side
// is 0, while "left" still gives alignment 1. Words that are not known give the same 0 and 3 as no
// position at all.
TEST_F(WindowNodesTest, ADrawerPositionHoldsItsSideAndAlignment) {
  struct Case {
    const char *at;
    const char *aligned;
    uint32_t side;
    uint32_t alignment;
  };
  const Case kCases[] = {
      {"right,top", nullptr, 5, 6}, {"Left,Bottom", nullptr, 6, 10}, {"top", nullptr, 7, 3},
      {"bottom,left", nullptr, 8, 1}, {"bottom", "right", 8, 5}, {"right,top", "left", 0, 1},
      {nullptr, nullptr, 0, 3},       {"middle,center", nullptr, 0, 3},
  };
  for (const Case &each : kCases) {
    // A null entry stays a null reference, which is how an absent position or alignment is passed,
    // as distinct from an empty string.
    KrAutoValue<__KrString> at(each.at != nullptr ? KrTestString(each.at) : nullptr);
    KrAutoValue<__KrString> aligned(each.aligned != nullptr ? KrTestString(each.aligned) : nullptr);
    // No row expects 99, so a call that leaves either output unset fails the comparison.
    uint32_t side = 99, alignment = 99;
    // The call must succeed even for words it does not know; those rows test the fallback values,
    // not a refusal.
    ASSERT_TRUE(KrSubwindowDrawerPlacement(at.get(), aligned.get(), side, alignment));
    EXPECT_EQ(side, each.side) << (each.at != nullptr ? each.at : "none");
    EXPECT_EQ(alignment, each.alignment) << (each.at != nullptr ? each.at : "none");
  }
}

}  // namespace
