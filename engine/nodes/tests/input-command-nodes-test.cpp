// The input, editing and saving statements: every parse error of beep,
// click, drag, type, focus, save, revert and replace, what the parses keep,
// and scripts whose statements reach the interface operations: beeps,
// simulated clicks, drags and typing noted by the default stack (open in a
// window for the clicks), focus, replace in a variable and in a field,
// undo, and save and revert of a stack file in a fresh folder.
#include "engine/nodes/input-command-nodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "engine/exec/tests/text-holding.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/nodes/tests/statement-cases.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-errors.h"

namespace {

// A screen that counts beeps and whose waits take no time.
class BeepingScreen : public QueueScreen {
 public:
  // The count runs on for the life of the screen. The run() helper does not reset it, so a test
  // has to compare running totals.
  void beep() override { beeps += 1; }
  bool wait(double, bool, bool) override { return false; }
  int beeps = 0;
};

// A stack that notes the pointer and keys it is given.
class NotingStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  // The modifiers are noted as a number after m, as they stand when the event arrives: 1 for
  // shift, 4 for option, 0 for none. A drag's first move with the option key held reads "move 1,2
  // m4".
  bool mouseMove(int16_t x, int16_t y) override {
    return note("move " + std::to_string(x) + "," + std::to_string(y) + " m" + std::to_string(KrModifierState));
  }
  bool mouseDown(uint16_t button) override { return note("down " + std::to_string(button)); }
  bool mouseUp(uint16_t button, bool) override { return note("up " + std::to_string(button)); }
  // The key code is written in upper-case hexadecimal, so the letter a gives "61" and return
  // "FF0D". A 32-bit code takes at most 8 digits and a terminator, which the 16 bytes hold.
  bool keyDown(__KrString *text, uint32_t key) override {
    char code[16];
    std::snprintf(code, sizeof(code), "%X", key);
    return note("key " + std::string(code) + " '" + KrTestText(text) + "' m" + std::to_string(KrModifierState));
  }
  // Releases are accepted but not noted, so the log of a type statement has one entry per key.
  bool keyUp(__KrString *, uint32_t) override { return true; }

 private:
  // The overrides end here and do not call KrStack's own handling, so the log is the sole effect
  // of an event. Returning true lets them note and answer in one expression.
  static bool note(const std::string &what) {
    s_log.push_back(what);
    return true;
  }
};

// Each statement fails to parse with its command's number first.
const KrStatementCase kParseErrors[] = {
    {"click", "47"},
    {"click button at 1,1", "45"},
    {"click with button 2", "47"},
    {"click at", "46"},
    {"click at 1,1 with", "397"},
    {"click at 1,1 with banana", "393"},
    {"click at 1,1 with shiftkey altkey", "396"},
    {"drag", "89"},
    {"drag button from 1,1 to 2,2", "86"},
    {"drag from", "88"},
    {"drag from 1,1", "90"},
    {"drag from 1,1 to", "87"},
    {"drag from 1,1 to 2,2 with", "397"},
    {"type", "429"},
    {"type \"a\" with shiftkey, banana", "393"},
    {"type \"a\" with shiftkey banana", "396"},
    {"focus", "136"},
    {"focus on", "136"},
    {"save", "355"},
    {"save this stack as", "356"},
    {"save this stack with", "569"},
    {"save this stack with newest", "569"},
    {"save this stack with colors", "569"},
    {"save this stack with format", "569"},
    {"revert (", "571"},
    {"replace", "341"},
    {"replace \"a\" with", "341"},
    {"replace \"a\" with \"b\" in", "340"},
    {"replace \"a\" with \"b\" in field 1 preserving", "570"},
    {"replace \"a\" with \"b\" in field 1 replacing colors", "570"},
};

using InputParseTest = KrStackNodesTest;

TEST_F(InputParseTest, EachParseErrorHasItsNumber) {
  // The lambda is there because errors() belongs to the fixture, which the shared helper does not
  // know. The count is taken from the table, so a new case needs no other change.
  KrTestExpectEachParseEnds(kParseErrors, std::size(kParseErrors), [this](const std::string &s) { return errors(s); });
}

TEST_F(InputParseTest, EveryFormParses) {
  // Several words may be left out: with before button, on after focus, and both with and in for
  // replace. The last two statements end a command with an optional argument at else, which beep
  // must not read as its count nor revert as its stack.
  for (const char *statement :
       {"beep", "beep 3", "beep 2 + 1", "click at 1,2", "click with button 3 at 1,2 with shiftkey, cmdkey",
        "click button 2 at the loc of this card", "drag from 1,2 to 3,4", "drag with button 2 from 1,2 to 3,4",
        "drag button 1 from 1,2 to 3,4 with optionkey", "type \"abc\"", "type \"a\" with ctrlkey",
        "focus nothing", "focus on nothing", "focus on this card", "focus button 1", "save this stack",
        "save stack \"Work\" as \"/tmp/x\"", "save this stack with newest format",
        "save this stack as \"x\" with format \"7.0\"", "revert", "revert this stack",
        "replace \"a\" with \"b\" in field 1", "replace \"a\" \"b\" field 1",
        "replace \"a\" with \"b\" in field 1 preserving styles",
        "replace \"a\" with \"b\" in field 1 replacing styles", "undo", "redo",
        "if true then beep else beep", "if true then revert else beep"})
    EXPECT_EQ(errors(statement), "") << statement;
}

class InputParsedTest : public KrStackNodesTest, protected KrParsedStatement {};

TEST_F(InputParsedTest, WhatTheParsesKeep) {
  // The node keeps the default apart from the clause: getButton() gives 1 although hasButton() is
  // false. Code that needs to know whether a button was written must ask hasButton().
  KrClickCommand *click = parsed<KrClickCommand>("click at 1,2");
  ASSERT_NE(click, nullptr);
  EXPECT_FALSE(click->hasButton());
  EXPECT_EQ(click->getButton(), 1) << "a click without a button clause uses button 1";
  EXPECT_EQ(click->getModifiers(), 0);
  click = parsed<KrClickCommand>("click button 3 at 1,2 with shiftkey, optionkey");
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->hasButton());
  EXPECT_EQ(click->getModifiers(), kKrModifierShift | kKrModifierOption);
  // The key names map onto fewer modifiers: commandkey gives the control bit just as CtrlKey does
  // below, and AltKey the same bit as optionkey. Their case does not matter, and several names add
  // up by or.
  KrDragCommand *drag = parsed<KrDragCommand>("drag from 1,2 to 3,4 with commandkey");
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->getModifiers(), kKrModifierControl);
  KrTypeCommand *type = parsed<KrTypeCommand>("type \"x\" with CtrlKey, AltKey");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->getModifiers(), kKrModifierControl | kKrModifierOption);
  KrBeepCommand *beep = parsed<KrBeepCommand>("beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_FALSE(beep->hasCount());
  // The word nothing is kept as a flag of its own, because here the statement has no object to
  // focus.
  KrFocusCommand *focus = parsed<KrFocusCommand>("focus on nothing");
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus->isNothing());
  // The newest format and a stated version are two separate marks. A save with newest format
  // answers false to hasVersion(), so both have to be looked at to tell which format was asked
  // for.
  KrSaveCommand *save = parsed<KrSaveCommand>("save this stack as \"a\" with newest format");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->hasPath());
  EXPECT_TRUE(save->isNewest());
  EXPECT_FALSE(save->hasVersion());
  save = parsed<KrSaveCommand>("save this stack with format \"5.5\"");
  ASSERT_NE(save, nullptr);
  EXPECT_FALSE(save->hasPath());
  EXPECT_TRUE(save->hasVersion());
  KrRevertCommand *revert = parsed<KrRevertCommand>("revert");
  ASSERT_NE(revert, nullptr);
  EXPECT_FALSE(revert->hasStack());
  // A replace without a styles clause keeps a third value, None, so it can be told from one that
  // asks for preserving.
  KrReplaceCommand *replace = parsed<KrReplaceCommand>("replace \"a\" with \"b\" in field 1 preserving styles");
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->getStyles(), kKrReplaceStylesPreserving);
  replace = parsed<KrReplaceCommand>("replace \"a\" with \"b\" in field 1");
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->getStyles(), kKrReplaceStylesNone);
}

// Scripts of a card of the stack "Home", the default stack, which notes its
// input and holds the field "Notes" and the button "Label".
class InputRunTest : public KrCardTest {
 protected:
  // The base must be set up first, since it makes root and the lists used here. The screen is then
  // exchanged for the one that counts beeps, and run() reads the reported errors from that
  // screen's queue.
  void SetUp() override {
    KrCardTest::SetUp();
    KrNodesInstall();
    KrTheScreen = &beeping;
    home = new NotingStack(&alive);
    EXPECT_TRUE(home->setNameFromCString("Home"));
    home->setParent(root);
    // A stack in this list is left to the base fixture to take down. The save tests further on
    // keep theirs out of it because a revert deletes the stack.
    objects.push_back(home);
    page = makeCard(home);
    home->setCard(page);
    // This field holds its text itself, so a test can set it and read it back directly with
    // text().
    notes = KrTestPlaceTextHolding<KrField>(&alive, home, page, "Notes");
    label = makeButton(home, "Label");
    page->appendControl(label);
    // Both are global and may hold values from an earlier test. The logs count on no modifier
    // being down at the start, and on a drag that reports its two ends with no positions between
    // them.
    KrModifierState = 0;
    KrDragSpeed = 0;
  }
  // What was installed for the scripts is global too, so it is emptied here, before the base takes
  // down the objects.
  void TearDown() override {
    KrModifierState = 0;
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    KrCardTest::TearDown();
  }
  // Runs the lines as a handler of the card with the default stack set;
  // the codes of the errors, or the noted log.
  std::string run(const std::string &lines) {
    // Errors, log and queue are emptied so that the result speaks of this run alone. The beep
    // count is left as it is.
    KrExecErrors->clear();
    s_log.clear();
    beeping.queued.clear();
    setScript(page, ("on t\n" + lines + "\nend t\n").c_str());
    KrDefaultStack.setObject(home);
    // On an error the codes are returned in place of the log, so "error 102" and "move 1,2 m4" can
    // be compared through the same string. What the handler noted before it stopped is still in
    // s_log.
    if (send(page, "t") == kKrExecStatusError) return KrTestReportedCodes(beeping);
    return log();
  }
  // A result needs only to begin with the text of its case. The plain "error" in a table thus
  // accepts any number, and "error 99" may be followed by the codes of outer errors.
  void expectEach(const KrStatementCase *cases, size_t count) {
    KrTestExpectEachBegins(cases, count, [this](const std::string &lines) { return run(lines); });
  }

  // Takes the place of the fixture's own screen for the test; the error messages that run() turns
  // into codes are queued here.
  BeepingScreen beeping;
  NotingStack *home;
  KrCard *page;
  KrTextHolding<KrField> *notes;
  KrTestButton *label;
};

TEST_F(InputRunTest, BeepsTheCountGivenOrOnce) {
  // The total goes from 0 to 1, then by 1 + 2 to 4, which also shows that the count is an
  // expression and not just a number. The count that is no number gives error 44 and leaves the
  // total at 4, so nothing beeps before the argument is read.
  EXPECT_EQ(run("beep"), "");
  EXPECT_EQ(beeping.beeps, 1);
  EXPECT_EQ(run("beep 1 + 2"), "");
  EXPECT_EQ(beeping.beeps, 4);
  EXPECT_EQ(run("beep \"many\"").substr(0, 8), "error 44");
  EXPECT_EQ(beeping.beeps, 4);
}

TEST_F(InputRunTest, DragAndTypeReachTheDefaultStack) {
  // A drag is a move to the start, a press, a move to the end and a release. The modifier is down
  // during both moves, hence m4 twice, and the button is 1 unless the statement names another.
  EXPECT_EQ(run("drag from 1,2 to 30,40 with optionkey"), "move 1,2 m4 down 1 move 30,40 m4 up 1");
  EXPECT_EQ(run("drag with button 3 from 5,5 to 6,6"), "move 5,5 m0 down 3 move 6,6 m0 up 3");
  // The text goes out one character at a time. The letter arrives with its code and its text,
  // still lower case although shift is held; return arrives with its code and an empty text.
  EXPECT_EQ(run("type \"a\" & return with shiftkey"), "key 61 'a' m1 key FF0D '' m1");
  EXPECT_EQ(KrModifierState, 0) << "the modifiers go back";
}

TEST_F(InputRunTest, InputArgumentErrors) {
  // Each argument has its own number, so drag tells a bad start (175) from a bad end (173). With 1
  // / 0 the division's 153 comes first and the statement's 605 after it, since the innermost error
  // is listed first.
  const KrStatementCase kCases[] = {
      {"click button \"x\" at 1,1", "error 99"},
      {"click at \"here\"", "error 100"},
      // The default stack is in no window: the click reaches the operation.
      {"click at 1,1", "error 102"},
      {"drag button \"left\" from 1,1 to 2,2", "error 172"},
      {"drag from \"a\" to 2,2", "error 175"},
      {"drag from 1,1 to \"b\"", "error 173"},
      {"type 1 / 0", "error 153 605"},
      {"focus on card 1", "error 213"},
      {"focus on field \"Missing\"", "error"},
  };
  expectEach(kCases, std::size(kCases));
  EXPECT_EQ(s_log.size(), 0u) << "nothing reached the stack";
}

// The operation asks for the control's traversal; the stack is in no
// window, so the focus itself stays where it is.
TEST_F(InputRunTest, FocusAsksForTheControlsTraversal) {
  // The flag alone decides the outcome: with it the same statement runs through, without it the
  // error is 213, the number a card also gets.
  label->setFlag(true, kKrObjectFlagTraversalOn);
  EXPECT_EQ(run("focus on button \"Label\"\nfocus on nothing"), "");
  label->setFlag(false, kKrObjectFlagTraversalOn);
  EXPECT_EQ(run("focus on button \"Label\"").substr(0, 9), "error 213");
}

TEST_F(InputRunTest, ReplacesInAVariableAndInAField) {
  // Without regard to case both the a and the A of "a-b-A" are replaced. The next script sets
  // caseSensitive and finds just the first; it also leaves out with and in, so the short form is
  // run as well as parsed.
  EXPECT_EQ(run("local v\nput \"a-b-A\" into v\nreplace \"a\" with \"xy\" in v\nnote v"), "xy-b-xy")
      << "caseless by default";
  EXPECT_EQ(run("local v\nput \"a-b-A\" into v\nset the caseSensitive to true\nreplace \"a\" \"_\" v\nnote v"),
            "_-b-A");
  notes->setText("one x two x");
  // The replacement is longer than the match, so the second x, at offset 10 counted from 0, moves
  // to 11 once the first has grown. A search that went on from old offsets would miss it or cut
  // the text wrongly.
  EXPECT_EQ(run("replace \"x\" with \"yy\" in field \"Notes\" preserving styles"), "");
  EXPECT_EQ(notes->text(), "one yy two yy");
  // Words 2 to 3 of "one yy two yy" are "yy two". The yy inside them changes, while the one in
  // word 4 must stay, which shows that the replacement keeps to the chunk.
  EXPECT_EQ(run("replace \"yy\" with \"z\" in word 2 to 3 of field \"Notes\" replacing styles"), "");
  EXPECT_EQ(notes->text(), "one z two yy");
  // Matches that touch each other are all found, with no text between them.
  notes->setText("aaa");
  EXPECT_EQ(run("replace \"a\" with \"b\" in field \"Notes\""), "");
  EXPECT_EQ(notes->text(), "bbb");
}

TEST_F(InputRunTest, ReplaceErrors) {
  // There is nothing to search for in an empty string, however it is written, hence 498 twice. A
  // styles clause needs a field: a variable, a button and a field that does not exist all end in
  // 884, while the same replace in a variable without the clause runs in the test above.
  const KrStatementCase kCases[] = {
      {"local v\nreplace \"\" with \"b\" in v", "error 498"},
      {"local v\nreplace empty with \"b\" in v", "error 498"},
      {"local v\nput \"abc\" into v\nreplace \"a\" with \"b\" in v preserving styles", "error 884"},
      {"replace \"a\" with \"b\" in button \"Label\" preserving styles", "error 884"},
      {"replace \"a\" with \"b\" in field \"Missing\" preserving styles", "error 884"},
  };
  expectEach(kCases, std::size(kCases));
}

TEST_F(InputRunTest, UndoAndRedoRun) {
  // Nothing has been done that could be undone. The note at the end is reached only if neither
  // statement stops the handler.
  EXPECT_EQ(run("undo\nredo\nnote \"ran\""), "ran");
}

// A screen whose windows the dispatcher finds by id and whose waits take
// no time.
class ClickScreen : public KrWindowNotingScreen {
 public:
  bool wait(double, bool, bool) override { return false; }
  // The id is the value of the window handle cut to 32 bits, so two windows are told apart as long
  // as those bits differ.
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
};

// Scripts of the stack "Home" open in a window of the screen, which takes
// click and focus as a user's.
class InputWindowTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrNodesInstall();
    // The screen has to be exchanged before the stack is opened, so that its window is made on the
    // screen through which the clicks are later sent.
    KrTheScreen = &clicks;
    home = new NotingStack(&alive);
    EXPECT_TRUE(home->setNameFromCString("Home"));
    home->setParent(root);
    objects.push_back(home);
    // The stack needs its place under root and a current card before openIn(). TearDown goes the
    // other way: it closes the stack, takes it out of root and then leaves the rest to the base.
    root->addStack(home);
    page = makeCard(home);
    home->setCard(page);
    label = makeButton(home, "Label");
    page->appendControl(label);
    ASSERT_EQ(openIn(home, kKrStackModeOwn), kKrExecStatusNormal);
    KrDefaultStack.setObject(home);
    KrModifierState = 0;
  }
  void TearDown() override {
    KrModifierState = 0;
    KrTheStatementFactory = {};
    home->close();
    root->removeStack(home);
    KrStackWindowTest::TearDown();
  }
  // The default stack is set once in SetUp here, not before each run. As in the card tests, the
  // result is either the codes of the errors or the log.
  std::string run(const std::string &lines) {
    s_log.clear();
    clicks.queued.clear();
    setScript(page, ("on t\n" + lines + "\nend t\n").c_str());
    if (send(page, "t") == kKrExecStatusError) return KrTestReportedCodes(clicks);
    return log();
  }

  ClickScreen clicks;
  NotingStack *home;
  KrCard *page;
  KrTestButton *label;
};

TEST_F(InputWindowTest, ClickPressesAndReleasesInTheDefaultStack) {
  // The two runs belong together: the first leaves the pointer at 5,6 and ends with its release,
  // the second adds a move back to that place. Taken alone, the second would have another end. Its
  // m0 also shows that the shift of the first is gone.
  EXPECT_EQ(run("click at 5,6 with shiftkey"), "move 5,6 m1 down 1 up 1");
  // The pointer goes back to where the first click left it.
  EXPECT_EQ(run("click button 3 at 7,8"), "move 7,8 m0 down 3 up 3 move 5,6 m0");
  EXPECT_EQ(KrModifierState, 0);
}

TEST_F(InputWindowTest, FocusMovesToATraversingControlAndAway) {
  // Only a control with this flag takes the focus. The log then names the control that gained it
  // and, after focus nothing, the one that lost it.
  label->setFlag(true, kKrObjectFlagTraversalOn);
  EXPECT_EQ(run("focus on button \"Label\""), "focusIn Label");
  // The test names the focused stack itself before the second statement, and clears it at the end
  // so that the global does not still point to home when TearDown closes it.
  KrFocusedStack.set(home);
  EXPECT_EQ(run("focus nothing"), "focusOut Label");
  KrFocusedStack.clear();
}

// save and revert of a real stack file, as scripts of the stack "Main".
class InputSaveTest : public KrStackFileIoTest {
 protected:
  void SetUp() override {
    KrStackFileIoTest::SetUp();
    KrNodesInstall();
    // Not among the fixture's own objects: a revert deletes it, and the
    // fixture takes down the stacks it did not make.
    root->addStack(stack);  // the home stack, which cannot be reverted
    doc = make<KrStack>();
    EXPECT_TRUE(doc->setNameFromCString("Doc"));
    doc->setParent(root);
    root->addStack(doc);
    KrCard *first = make<KrCard>();
    // The card must belong to the stack before it can become its current card, so the insertion
    // comes first.
    doc->insertCard(first);
    doc->setCard(first);
  }
  void TearDown() override {
    KrTheStatementFactory = {};
    KrStackFileIoTest::TearDown();
  }
  // The scripts belong to a card of Main and not of Doc, so a revert can delete Doc while the
  // handler that asked for it is still running. Success gives an empty string.
  std::string run(const std::string &lines) {
    KrExecErrors->clear();
    setScript(card, ("on t\n" + lines + "\nend t\n").c_str());
    screen.queued.clear();
    if (send(card, "t") != kKrExecStatusError) return "";
    return KrTestReportedCodes(screen);
  }
  // A stack file begins with four letters and four characters for its version, so format 5.5 reads
  // as QIVO5500 and 2.7 as QIVO2700.
  std::string header() { return KrTestReadFile(path).substr(0, 8); }
  // Gives the path as a string literal for a script, which works as long as the path itself holds
  // no quote.
  std::string quoted() const { return "\"" + path + "\""; }

  // Must not be dereferenced after a successful revert, which deletes the stack; its address may
  // still be compared.
  KrStack *doc;
};

TEST_F(InputSaveTest, EachSaveFormWritesItsVersion) {
  EXPECT_EQ(run("save stack \"Doc\" as " + quoted()), "");
  EXPECT_EQ(header(), "QIVO7000");
  // The save with as made path the stack's own file. The later saves name no file, yet header()
  // shows their version at the same path.
  EXPECT_EQ(run("save stack \"Doc\" with format \"5.5\""), "") << "to its own file now";
  EXPECT_EQ(header(), "QIVO5500");
  EXPECT_EQ(run("save stack \"Doc\" with newest format"), "");
  EXPECT_EQ(header(), "QIVO7000");
  // With the old file gone, the next header can only come from the save that follows.
  std::remove(path.c_str());
  EXPECT_EQ(run("save stack \"Doc\" as " + quoted() + " with format \"2.7\""), "");
  EXPECT_EQ(header(), "QIVO2700");
  std::remove(path.c_str());
  EXPECT_EQ(run("save stack \"Doc\" as " + quoted() + " with newest format"), "");
  EXPECT_EQ(header(), "QIVO7000");
  EXPECT_EQ(run("save stack \"Doc\""), "");
}

TEST_F(InputSaveTest, SaveAndRevertErrors) {
  // An object that exists but is no stack has other numbers than a stack that is not found: 520
  // for save and 888 for revert, against 519 for both. Main gives 512 because it is the home
  // stack.
  const KrStatementCase kCases[] = {
      // The chunk's own "no such stack" comes first.
      {"save stack \"Nowhere\"", "error 91 519"},
      {"save card 1 of stack \"Doc\"", "error 520"},
      {"save stack \"Doc\" as 1 / 0", "error 153 517"},
      {"save stack \"Doc\" with format 1 / 0", "error 153 883"},
      // A version the stack files do not know is the operation's refusal.
      {"save stack \"Doc\" as " + quoted() + " with format \"9.9\"", "error 632"},
      {"revert stack \"Nowhere\"", "error 91 519"},
      {"revert card 1 of stack \"Doc\"", "error 888"},
      {"revert stack \"Main\"", "error 512"},
  };
  KrTestExpectEachBegins(kCases, std::size(kCases), [this](const std::string &lines) { return run(lines); });
  // The save with version 9.9 has a valid path, so this shows that the refused version left no
  // file behind.
  EXPECT_FALSE(KrTestFileExists(path));
}

TEST_F(InputSaveTest, RevertLoadsTheSavedFileAgain) {
  EXPECT_EQ(run("save stack \"Doc\" as " + quoted()), "");
  // The name is changed in memory after the save, so the stack and its file now differ. The script
  // has to use the new name to find it, and the old one coming back proves that the file was read.
  ASSERT_TRUE(doc->setNameFromCString("Changed"));
  EXPECT_EQ(run("revert stack \"Changed\""), "");
  KrStack *found = nullptr;
  // The stacks form a ring, in which the node after the last is the first again. The loop ends by
  // that comparison; the null test covers an empty list. Without the break it would go round for
  // ever.
  for (KrStack *each = root->getStacks(); each != nullptr;) {
    if (nameOf(each) == "Doc") found = each;
    each = static_cast<KrStack *>(each->nextNode());
    if (each == root->getStacks()) break;
  }
  ASSERT_NE(found, nullptr) << "loaded again under the name the file holds";
  EXPECT_NE(found, doc);
}

}  // namespace
