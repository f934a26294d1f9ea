// A field's keys: the two binding tables looked up by modifier column, the
// function runner's locked-field rule, the cursor moved by characters,
// words, paragraphs, lines and pages (extending the selection with shift),
// the goal x kept by up and down, the scrolling keys, tab, and the hilite
// of a list moved by the arrows. Text is measured by a stand-in engine in
// which every code unit is 8 wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/card.h"
#include "engine/objects/field-keys.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/key-codes.h"
#include "foundation/locale.h"
#include "graphics/text.h"

namespace {

// ---- The tables.

TEST(FieldKeyTableTest, EachModifierColumnOfBothTables) {
  // Each row names a binding table, a key, the modifiers held and the function the lookup must
  // give; the bindings are checked without any field.
  struct Case {
    bool emacs;
    uint32_t key;
    uint16_t modifiers;
    uint8_t function;
  };
  const uint16_t kNone = 0, kShift = kKrModifierShift, kControl = kKrModifierControl, kAlt = kKrModifierOption;
  // Control and alt together form a column of their own: Home goes to the text start with either
  // one alone, but to the first control with both.
  const uint16_t kBoth = kKrModifierControl | kKrModifierOption;
  // A letter is found whatever its case, so 'A' with control and shift selects all as 'a' does. A
  // key with no binding in its column comes back as Type, as control-q does, and so does the wheel
  // key 0xFF1C once control is held.
  const Case kCases[] = {
      {false, kKrKeyHome, kNone, kKrFieldFunctionLineStart},
      {false, kKrKeyHome, kShift, kKrFieldFunctionLineStart},
      {false, kKrKeyHome, kControl, kKrFieldFunctionTextStart},
      {false, kKrKeyHome, kAlt, kKrFieldFunctionTextStart},
      {false, kKrKeyHome, kBoth, kKrFieldFunctionFocusFirst},
      {false, kKrKeyEnd, kControl | kShift, kKrFieldFunctionTextEnd},
      {false, kKrKeyDown, kBoth, kKrFieldFunctionFocusNext},
      {false, 'a', kNone, kKrFieldFunctionType},
      {false, 'a', kControl, kKrFieldFunctionSelectAll},
      {false, 'A', kControl | kShift, kKrFieldFunctionSelectAll},
      {false, 'q', kControl, kKrFieldFunctionType},
      {false, 'v', kControl, kKrFieldFunctionPaste},
      {false, kKrKeyBackSpace, kAlt, kKrFieldFunctionUndo},
      {false, kKrKeyDelete, kControl, kKrFieldFunctionDeleteNextWord},
      {false, kKrKeyReturn, kControl, kKrFieldFunctionFocusNext},
      {false, kKrKeyKeypadEnter, kNone, kKrFieldFunctionReturn},
      {false, 0xFF89, kNone, kKrFieldFunctionType},
      {false, 0xFF1C, kNone, kKrFieldFunctionWheelDown},
      {false, 0xFF1D, kNone, kKrFieldFunctionWheelUp},
      {false, 0xFF1E, kShift, kKrFieldFunctionWheelRight},
      {false, 0xFF1F, kNone, kKrFieldFunctionWheelLeft},
      {false, 0xFF1C, kControl, kKrFieldFunctionType},
      {false, kKrKeyHelp, kBoth, kKrFieldFunctionHelp},
      {false, kKrKeyCut, kAlt, kKrFieldFunctionCut},
      // With emacs bindings control-a goes to the line start and alt-v
      // pages up.
      {true, 'a', kControl, kKrFieldFunctionLineStart},
      {true, 'a', kAlt, kKrFieldFunctionSentenceStart},
      {true, 'A', kBoth, kKrFieldFunctionParagraphStart},
      {true, 'v', kAlt, kKrFieldFunctionPageUp},
      {true, 'v', kControl, kKrFieldFunctionPageDown},
      {true, 'V', kBoth, kKrFieldFunctionTextStart},
      {true, 'k', kControl, kKrFieldFunctionClear},
      {true, 'z', kControl, kKrFieldFunctionType},
      {true, '[', kAlt, kKrFieldFunctionParagraphStart},
      {true, ']', kBoth, kKrFieldFunctionTextEnd},
      {true, kKrKeyHome, kNone, kKrFieldFunctionBeginLine},
      {true, kKrKeyEnd, kNone, kKrFieldFunctionEndLine},
      {true, kKrKeyDelete, kNone, kKrFieldFunctionDeletePreviousCharacter},
      {true, 0xFF89, kAlt, kKrFieldFunctionTab},
      {true, kKrKeyUp, kControl, kKrFieldFunctionFocusPrevious},
      {true, 0xFF1D, kNone, kKrFieldFunctionWheelUp},
      {true, kKrKeyUndo, kNone, kKrFieldFunctionUndo},
      {true, kKrKeyCopy, kControl, kKrFieldFunctionCopy},
  };
  for (const Case &c : kCases) {
    // The lookup has two stages: the modifier bits are first reduced to a column, then key and
    // column are looked up in the chosen table. In a failure message std::hex stays in force, so
    // the modifiers print in hex too.
    EXPECT_EQ(KrFieldKeyTableLookup(KrFieldKeyTableFor(c.emacs), c.key, KrFieldKeyColumn(c.modifiers)), c.function)
        << (c.emacs ? "emacs " : "") << std::hex << c.key << " with " << c.modifiers;
  }
}

// ---- The field.

// Every unit is 8 wide; lines are 18 high.
KrPlatformFont s_face = {&s_face, 16, 0, 12, 4, 0, 8};
// One static face serves every lookup, so there is nothing to allocate here and nothing for
// DestroyFaces to free.
void *CreateFaces() { return &s_face; }
void DestroyFaces(void *) {}
// The size is passed by reference and overwritten with 16, so whatever size or style a field asks
// for, its line height stays the same and the pixel sums in the tests hold.
KrPlatformFont *LookupFace(void *, __KrName *, uint16_t &x_size, KrTextStyle, bool) {
  x_size = 16;
  return &s_face;
}
// The width depends on the count alone, so an offset in a line turns straight into an x: five
// units in is 40. The letters in a test's text have no effect on where the caret lands.
bool Measure(const char16_t *, uint32_t count, const KrGFont &, float &r_width) {
  r_width = 8.0f * float(count);
  return true;
}
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, nullptr, Measure, nullptr, nullptr, nullptr, nullptr};

// A card that notes where the keyboard focus was sent, on the stack that
// shows it.
class FocusCard : public KrProbe<KrCard> {
 public:
  using KrProbe<KrCard>::KrProbe;
  // Nothing is moved; the call is only noted. The flag separates "focusFirst" from "focusNext",
  // and as script handlers note into the same log, a test can also check that a message came
  // before the focus change.
  bool focusNext(bool from_start) override {
    s_log.push_back(from_start ? "focusFirst" : "focusNext");
    return true;
  }
  bool focusPrevious(bool from_end) override {
    s_log.push_back(from_end ? "focusLast" : "focusPrevious");
    return true;
  }
};

class FocusStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  // The current card is simply the one the fixture assigns, so focus requests that go through the
  // stack reach the noting card without a card ever being shown in a window.
  KrCard *getCurrentCard() override { return shown; }
  KrCard *shown = nullptr;
};

// An open 200 x 100 field at (0, 0) with the keyboard focus, 23 units to
// a line.
class FieldKeysTest : public KrScriptedTreeTest {
 protected:
  // The order matters: the font hooks and the text platform must be in place before the text and
  // font modules start, and the dispatcher before the stack is parented to it. TearDown undoes
  // this in reverse.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrBasicLocale = kKrDefaultLocale;
    KrThePlatformFontTableHooks = {CreateFaces, DestroyFaces, LookupFace};
    KrGTextSetPlatform(&kTextPlatform);
    ASSERT_TRUE(KrGTextInitialize());
    KrFontsInitialize();
    KrTheDispatcher = root;
    stack = new FocusStack(&alive);
    stack->setParent(root);
    card = new FocusCard(&alive);
    stack->shown = card;
    // The card takes its id from the stack that will own it, before it is inserted.
    card->setId(stack->newObjectId());
    stack->insertCard(card);
    field = addField(stack, card, {0, 0, 200, 100});
    // Handlers in the second list note the message and keep it; those in the first note it and
    // pass it on. The tab tests depend on that difference.
    setScript(field, KrNotingHandlers({}, {"selectionChanged"}).c_str());
  }
  // The modifier state, active field and cursor field are globals that outlive a test, so they are
  // reset before the field they may refer to is destroyed. Only the stack is deleted by name; the
  // card and field belong to its tree.
  void TearDown() override {
    KrModifierState = 0;
    KrActiveField.clear();
    KrCursorField.clear();
    KrCursorShown = false;
    while (field->isOpen()) field->close();
    delete stack;
    KrTheDispatcher = nullptr;
    KrFontsFinalize();
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
    KrBasicLocale = nullptr;
    KrScriptedTreeTest::TearDown();
  }
  // The layout is computed here because up, down, page and line moves need real lines to work on.
  // The focused state is set directly as a flag, without asking the stack to move the focus.
  void open(const char *text) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    // A failed ASSERT returns from this helper alone, not from the test that called it.
    ASSERT_TRUE(field->setTextFromString(0, string.get(), false));
    field->open();
    field->recomputeLayout(true);
    field->setExtraFlag(true, kKrObjectStateFocused);
  }
  // Thirty one-letter paragraphs: paragraph n starts at 2n.
  void openThirtyLines() {
    std::string text;
    // The newline goes before each line but the first, so the text has no empty last line: 30
    // letters and 29 breaks make 59 units, the offset the text end key must reach. After z the
    // letters start again at a.
    for (int line = 0; line < 30; ++line) text += std::string(line == 0 ? "" : "\n") + char('a' + line % 26);
    open(text.c_str());
  }
  // The insertion point, or a selection from start to end.
  void select(int32_t start, int32_t end) {
    // Cleared first so that a modifier left from an earlier step can't turn this into an
    // extension. Equal ends give an insertion point.
    KrModifierState = 0;
    field->setSelection(start, end, false, true);
  }
  std::pair<int32_t, int32_t> selection() {
    // Starting from -1 means that a query which fills in nothing gives a pair no test expects.
    int32_t start = -1, end = -1;
    EXPECT_TRUE(field->getSelectionRange(false, start, end, true, false));
    return {start, end};
  }
  // The move takes its modifiers from the global state, not from an argument, so the state is set
  // around the call and put back to zero for the next press.
  void press(uint32_t function, uint16_t modifiers = 0) {
    KrModifierState = modifiers;
    field->moveCursor(function);
    KrModifierState = 0;
  }

  FocusStack *stack;
  FocusCard *card;
  KrField *field;
};

// "one two" 0-7, "three" 8-13, "four" 14-18.
TEST_F(FieldKeysTest, MovesByEachUnitAcrossParagraphs) {
  struct Case {
    // The selection before the key, the key itself, and the selection it must leave; for a plain
    // move the two expected ends are equal.
    int32_t start, end;
    uint32_t function;
    uint16_t modifiers;
    int32_t expected_start, expected_end;
  };
  // Word steps stop at the near edge of a word: right from 0 gives 3, the end of "one", and left
  // from 8 gives 4, the start of "two". Up and down keep the x: offset 10 is two units into
  // "three", or 16 wide, which is offset 2 in the line above and 14 + 2 = 16 in the line below. A
  // range is reported low end first even when it was extended leftwards, as 7 to 8.
  const Case kCases[] = {
      {0, 0, kKrFieldFunctionRight, 0, 1, 1},
      {0, 0, kKrFieldFunctionLeft, 0, 0, 0},
      {18, 18, kKrFieldFunctionRight, 0, 18, 18},
      {7, 7, kKrFieldFunctionRight, 0, 8, 8},
      {8, 8, kKrFieldFunctionLeft, 0, 7, 7},
      {0, 0, kKrFieldFunctionRightWord, 0, 3, 3},
      // A word step runs on into the neighbouring paragraph.
      {7, 7, kKrFieldFunctionRightWord, 0, 13, 13},
      {8, 8, kKrFieldFunctionLeftWord, 0, 4, 4},
      {10, 10, kKrFieldFunctionParagraphStart, 0, 8, 8},
      {8, 8, kKrFieldFunctionParagraphStart, 0, 0, 0},
      {10, 10, kKrFieldFunctionParagraphEnd, 0, 13, 13},
      {13, 13, kKrFieldFunctionParagraphEnd, 0, 18, 18},
      {10, 10, kKrFieldFunctionLineStart, 0, 8, 8},
      {10, 10, kKrFieldFunctionLineEnd, 0, 13, 13},
      {10, 10, kKrFieldFunctionBeginLine, 0, 8, 8},
      {10, 10, kKrFieldFunctionEndLine, 0, 13, 13},
      {10, 10, kKrFieldFunctionTextStart, 0, 0, 0},
      {2, 2, kKrFieldFunctionTextEnd, 0, 18, 18},
      {10, 10, kKrFieldFunctionUp, 0, 2, 2},
      {10, 10, kKrFieldFunctionDown, 0, 16, 16},
      // An arrow collapses a selection onto its edge and goes no further.
      {2, 5, kKrFieldFunctionLeft, 0, 2, 2},
      {2, 5, kKrFieldFunctionRight, 0, 5, 5},
      // Other moves start from the insertion point the selection leaves.
      {2, 5, kKrFieldFunctionRightWord, 0, 7, 7},
      // Shift extends from the insertion point.
      {2, 2, kKrFieldFunctionRight, kKrModifierShift, 2, 3},
      {8, 8, kKrFieldFunctionLeft, kKrModifierShift, 7, 8},
      {2, 2, kKrFieldFunctionDown, kKrModifierShift, 2, 10},
      {10, 10, kKrFieldFunctionTextEnd, kKrModifierShift, 10, 18},
      {10, 10, kKrFieldFunctionTextStart, kKrModifierShift, 0, 10},
  };
  open("one two\nthree\nfour");
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " by " << c.function << " with " << c.modifiers);
    // Each row sets its own selection, so neither the result nor the goal x of the row before
    // carries over.
    select(c.start, c.end);
    press(c.function, c.modifiers);
    EXPECT_EQ(selection(), std::make_pair(c.expected_start, c.expected_end));
  }
}

// Every move tells the scripts; a shift selection ends with the undo list
// emptied.
TEST_F(FieldKeysTest, AMoveSendsSelectionChanged) {
  open("one two\nthree");
  select(1, 1);
  // Drops whatever opening and selecting noted, leaving just the two moves to count.
  s_log.clear();
  press(kKrFieldFunctionRight);
  press(kKrFieldFunctionRight, kKrModifierShift);
  EXPECT_EQ(s_log, (std::vector<std::string>{"selectionChanged", "selectionChanged"}));
  // Neither the field's selecting state nor the global extend flag may outlast the shift move.
  EXPECT_FALSE(field->getExtraFlag(kKrFieldStateSelecting));
  EXPECT_FALSE(KrSelectionExtend);
}

TEST_F(FieldKeysTest, UpAndDownKeepTheGoalAcrossShortLines) {
  // "abcdefghij" 0-10, "ab" 11-13, "abcdefghij" 14-24.
  open("abcdefghij\nab\nabcdefghij");
  // Offset 8 sets a goal x of 64. "ab" is only 16 wide, so the caret stops at its end, 13, but the
  // goal stays 64 and the next down lands on 14 + 8 = 22.
  select(8, 8);
  const std::pair<uint32_t, int32_t> kSteps[] = {
      {kKrFieldFunctionDown, 13}, {kKrFieldFunctionDown, 22}, {kKrFieldFunctionUp, 13}, {kKrFieldFunctionUp, 8}};
  for (const auto &[function, expected] : kSteps) {
    press(function);
    EXPECT_EQ(selection(), std::make_pair(expected, expected)) << "by " << function;
  }
  // A sideways move takes a new goal.
  press(kKrFieldFunctionDown);
  // From 13 this goes to 12, one unit into "ab", so the goal becomes 8 and the next down gives 14
  // + 1 = 15 instead of 22.
  press(kKrFieldFunctionLeft);
  press(kKrFieldFunctionDown);
  EXPECT_EQ(selection(), std::make_pair(15, 15));
}

// Thirty lines of 18 in the 96 inside the border: a page is 78.
TEST_F(FieldKeysTest, PageKeysMoveAPageAndScroll) {
  openThirtyLines();
  select(0, 0);
  // A page down from line 0 reaches line 4, still in view; the next one
  // line 8, which scrolls into view.
  press(kKrFieldFunctionPageDown);
  EXPECT_EQ(selection().first, 8);
  EXPECT_EQ(field->getVScroll(), 0);
  press(kKrFieldFunctionPageDown);
  EXPECT_EQ(selection().first, 16);
  EXPECT_GT(field->getVScroll(), 0);
  // Up goes from the caret's top, one below the line's, so 78 up lands
  // in line 3.
  press(kKrFieldFunctionPageUp);
  EXPECT_EQ(selection().first, 6);
  press(kKrFieldFunctionTextEnd);
  EXPECT_EQ(selection().first, 59);
  // A loose bound: the last line starts 530 down, so it can't be in a view of 96 without scrolling
  // far past 300.
  EXPECT_GT(field->getVScroll(), 300);
}

TEST_F(FieldKeysTest, ScrollingKeys) {
  struct Case {
    const char *what;
    uint32_t function;
    uint16_t modifiers;
    // Which scrollbars the field has matters twice: a wheel key needs the bar of its own
    // direction, and a bar narrows the view that the step is a share of.
    bool v_bar, h_bar;
    int32_t from_v, from_h;
    int32_t v, h;
  };
  // Steps use whole-number division: 96 x 15 / 100 is 14, so wheel up from 40 gives 26. With a
  // vertical bar 180 of the width is left, for a step of 27; with a horizontal bar 76 of the
  // height, for a step of 11. Shift changes the direction scrolled but not the bar required: wheel
  // down with shift scrolls sideways with only a vertical bar present.
  const Case kCases[] = {
      {"to the top", kKrFieldFunctionScrollTop, 0, false, false, 100, 0, 0, 0},
      // 31 lines of 18 (the last one empty) and the margins of 8, less a
      // slack of 12 and the 96 in view.
      {"to the bottom", kKrFieldFunctionScrollBottom, 0, false, false, 0, 0, 31 * 18 + 16 - 12 - 96, 0},
      {"page down", kKrFieldFunctionScrollPageDown, 0, false, false, 0, 0, 96 - 18, 0},
      {"page up", kKrFieldFunctionScrollPageUp, 0, false, false, 100, 0, 100 - 96 + 18, 0},
      {"wheel down, 15 in 100 of the height", kKrFieldFunctionWheelDown, 0, true, false, 0, 0, 96 * 15 / 100, 0},
      {"wheel up", kKrFieldFunctionWheelUp, 0, true, false, 40, 0, 40 - 96 * 15 / 100, 0},
      {"wheel without a vertical scrollbar", kKrFieldFunctionWheelDown, 0, false, true, 0, 0, 0, 0},
      {"wheel right without a horizontal scrollbar", kKrFieldFunctionWheelRight, 0, true, false, 0, 0, 0, 0},
      {"shift turns the wheel sideways", kKrFieldFunctionWheelDown, kKrModifierShift, true, false, 0, 0, 0,
       180 * 15 / 100},
      {"and back", kKrFieldFunctionWheelRight, kKrModifierShift, false, true, 0, 0, 76 * 15 / 100, 0},
  };
  std::string text;
  // Forty units are 320 wide, more than the field, which gives sideways scrolling some room. The
  // newline after each line makes the empty thirty-first.
  for (int line = 0; line < 30; ++line) text += std::string(40, char('a' + line % 26)) + "\n";
  // Set before the layout is computed: wrapped at 23 units, each line would become two and the
  // bottom offset would no longer follow from 31 lines.
  field->setFlag(true, kKrFieldFlagDontWrap);
  open(text.c_str());
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    field->setFlag(c.v_bar, kKrControlFlagVScrollbar);
    field->setFlag(c.h_bar, kKrControlFlagHScrollbar);
    // Scrolling takes a distance, not a position, so the current offset is subtracted to arrive at
    // the row's starting point. The bars are set first because they change the view.
    field->vScroll(c.from_v - field->getVScroll(), false);
    field->hScroll(c.from_h - field->getHScroll(), false);
    KrModifierState = c.modifiers;
    field->scrollByKey(c.function);
    KrModifierState = 0;
    EXPECT_EQ(field->getVScroll(), c.v);
    // Both axes are checked in each row, so a scroll that goes the wrong way is caught as well.
    EXPECT_EQ(field->getHScroll(), c.h);
  }
}

TEST_F(FieldKeysTest, ALockedFieldTakesTheEditingKeysAndDoesNothing) {
  open("one");
  field->setFlag(true, kKrControlFlagLockText);
  select(1, 1);
  KrAutoValue<__KrString> typed(KrTestUtf8String("x"));
  // True means the key was taken. A locked field must claim the editing keys even though it
  // changes nothing, and the text is compared once after all five have run.
  for (uint32_t function : {kKrFieldFunctionType, kKrFieldFunctionDeletePreviousCharacter, kKrFieldFunctionCut,
                            kKrFieldFunctionReturn, kKrFieldFunctionOpenLine}) {
    EXPECT_TRUE(field->runKeyFunction(function, typed.get())) << function;
  }
  EXPECT_EQ(KrTestRingTexts(field->getParagraphs()), std::vector<std::string>{"one"});
  // Nothing typed is no key for the field.
  EXPECT_FALSE(field->runKeyFunction(kKrFieldFunctionType, nullptr));
  // Moving still works.
  EXPECT_TRUE(field->runKeyFunction(kKrFieldFunctionRight, typed.get()));
  // Reaching 2 from 1 also shows that the refused edits left the insertion point alone.
  EXPECT_EQ(selection(), std::make_pair(2, 2));
  EXPECT_TRUE(field->runKeyFunction(kKrFieldFunctionSelectAll, nullptr));
  EXPECT_EQ(selection(), std::make_pair(0, 3));
}

TEST_F(FieldKeysTest, ListArrowsMoveTheHilite) {
  field->setFlag(true, kKrFieldFlagListBehavior);
  open("a\nb\nc");
  // Lines count from 1, so 3 is the last of this list.
  const uint32_t first = 1;
  field->setHilitedLines(&first, 1, true);
  struct Step {
    uint32_t function;
    uint32_t hilited;
  };
  // Each step starts from the hilite the last one left. Left acts as up and right as down, a down
  // on the last line stays there, and begin and end line jump to the first and last. LineStart,
  // the plain Home of the standard table, does nothing in a list.
  const Step kSteps[] = {{kKrFieldFunctionDown, 2},  {kKrFieldFunctionDown, 3}, {kKrFieldFunctionDown, 3},
                         {kKrFieldFunctionLeft, 2},  {kKrFieldFunctionUp, 1},   {kKrFieldFunctionRight, 2},
                         {kKrFieldFunctionLineStart, 2}, {kKrFieldFunctionEndLine, 3}, {kKrFieldFunctionBeginLine, 1}};
  for (const Step &step : kSteps) {
    s_log.clear();
    press(step.function);
    std::vector<uint32_t> lines;
    field->getHilitedLines(lines);
    EXPECT_EQ(lines, std::vector<uint32_t>{step.hilited}) << "by " << step.function;
    const bool acts = step.function != kKrFieldFunctionLineStart;
    EXPECT_EQ(s_log, acts ? std::vector<std::string>{"selectionChanged"} : std::vector<std::string>{});
  }
}

TEST_F(FieldKeysTest, TabAndTheFocusKeys) {
  struct Case {
    const char *what;
    uint32_t function;
    uint16_t modifiers;
    bool tab_taken;
    std::vector<std::string> log;
  };
  const Case kCases[] = {
      {"tab passes the focus on", kKrFieldFunctionTab, 0, false, {"tabKey \t", "focusNext"}},
      {"back with shift", kKrFieldFunctionTab, kKrModifierShift, false, {"tabKey \t", "focusPrevious"}},
      {"a handler takes it", kKrFieldFunctionTab, 0, true, {"tabKey \t"}},
      {"first control", kKrFieldFunctionFocusFirst, 0, false, {"focusFirst"}},
      {"last control", kKrFieldFunctionFocusLast, 0, false, {"focusLast"}},
      {"next control", kKrFieldFunctionFocusNext, 0, false, {"focusNext"}},
      {"previous control", kKrFieldFunctionFocusPrevious, 0, false, {"focusPrevious"}},
  };
  open("one");
  KrAutoValue<__KrString> tab(KrTestUtf8String("\t"));
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The field moves the focus only if tabKey is passed on; when a handler keeps it, the log ends
    // with the message. Either way the key counts as taken.
    setScript(field, c.tab_taken ? KrNotingHandlers({}, {"tabKey"}).c_str() : KrNotingHandlers({"tabKey"}).c_str());
    s_log.clear();
    KrModifierState = c.modifiers;
    EXPECT_TRUE(field->runKeyFunction(c.function, tab.get()));
    KrModifierState = 0;
    EXPECT_EQ(s_log, c.log);
  }
}

// A field with tab stops types the tab; opening a line breaks it and stays
// before the break.
TEST_F(FieldKeysTest, TabAndOpenLineEditTheText) {
  open("ab");
  // Having a tab stop is what makes tab an editing key here; without one, the same passed tabKey
  // sends the focus on.
  field->setTabStops({40});
  setScript(field, KrNotingHandlers({"tabKey"}).c_str());
  KrAutoValue<__KrString> tab(KrTestUtf8String("\t"));
  select(1, 1);
  EXPECT_TRUE(field->runKeyFunction(kKrFieldFunctionTab, tab.get()));
  EXPECT_EQ(KrTestRingTexts(field->getParagraphs()), std::vector<std::string>{"a\tb"});
  EXPECT_EQ(selection(), std::make_pair(2, 2));
  EXPECT_TRUE(field->runKeyFunction(kKrFieldFunctionOpenLine, nullptr));
  EXPECT_EQ(KrTestRingTexts(field->getParagraphs()), (std::vector<std::string>{"a\t", "b"}));
  // Offset 2 is now the end of "a" and its tab; the paragraph "b" starts at 3.
  EXPECT_EQ(selection(), std::make_pair(2, 2));
}

TEST_F(FieldKeysTest, CentringBringsTheCursorLineToTheMiddle) {
  openThirtyLines();
  select(40, 40);
  field->centerCursor();
  // Line 20 starts 8 + 20 x 18 down; its caret one lower comes to half of
  // the 96 inside the border.
  EXPECT_EQ(field->getVScroll(), 8 + 20 * 18 + 1 - 96 / 2);
}

}  // namespace
