// A user's edits of a field: typing (into an empty field, mid-word, over a
// selection across paragraphs), deleting by unit at the paragraph edges,
// the return key keeping the attributes, each kind of undo record undone
// and redone, cut and paste of styled text through the clipboard, a drop
// inside the field, a middle-button paste, and input method composition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/field-compose.h"
#include "engine/objects/field-edit.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/data.h"
#include "foundation/locale.h"

namespace {

// The engine's clipboard as the test keeps it: the last styled text.
__KrData *s_styled_text = nullptr;

// KrValueAssign gives s_styled_text a reference of its own, so the caller may release its pickle
// afterwards. TearDown releases the last one kept.
bool StoreStyledText(__KrData *pickle) {
  KrValueAssign(s_styled_text, pickle);
  return true;
}

bool ReadStyledText(__KrData *&r_pickle) {
  // The caller gets a reference of its own to release. An empty clipboard is no failure: the
  // result is true with a null pickle.
  r_pickle = s_styled_text != nullptr ? KrValueRetain(s_styled_text) : nullptr;
  return true;
}

// Where the input method's window was asked to go: a point, or (-1, -1) for
// a cancel.
std::vector<std::pair<int, int>> s_ime_windows;

// The platform's composition events through the queue into the fields'
// hooks, with the composition window's moves recorded.
class ComposingQueue {
 public:
  // Both hooks are saved in the initialiser list, before the body replaces them, and the
  // destructor puts them back. EXPECT is used because a fatal assertion cannot stand in a
  // constructor.
  ComposingQueue() : m_hooks(KrTheCompositionHooks), m_update(KrTheModeHooks.updateImeComposition) {
    EXPECT_TRUE(KrEventQueueInitialize());
    KrFieldsInstallCompositionHooks();
    s_ime_windows.clear();
    KrTheModeHooks.updateImeComposition = [](KrStack *, void *, bool has_point, int16_t x, int16_t y) {
      s_ime_windows.push_back(has_point ? std::make_pair(int(x), int(y)) : std::make_pair(-1, -1));
    };
  }
  ~ComposingQueue() {
    KrEventQueueFinalize();
    KrTheCompositionHooks = m_hooks;
    KrTheModeHooks.updateImeComposition = m_update;
  }
  // Dispatches until the queue is empty, so the effect on the field can be checked as soon as post
  // returns. With composing true the text is still being composed, with false it is committed.
  void post(KrStack *stack, bool composing, uint32_t caret, std::u16string_view text) {
    ASSERT_TRUE(KrEventQueuePostImeCompose(stack, composing, caret, text.data(), uint32_t(text.size())));
    while (KrEventQueueDispatch()) {
    }
  }

 private:
  KrCompositionHooks m_hooks;
  decltype(KrModeHooks::updateImeComposition) m_update;
};

// The members are public because the edits in one table are plain functions that get the test as
// an argument and use its type and field from outside the class.
class FieldEditTest : public KrScriptedTreeTest {
 public:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrBasicLocale = kKrDefaultLocale;
    KrTheSelectionClipboardHooks.store_styled_text = StoreStyledText;
    KrTheSelectionClipboardHooks.read_styled_text = ReadStyledText;
    stack = makeStackWithCard(root, card);
    field = addField(stack, card, {10, 20, 300, 200});
    ASSERT_TRUE(field->setParagraphs(KrTestMakeRing({""}), 0, false));
    field->open();
  }
  // The undo list and the active field refer to the field, so both are cleared before the stack
  // goes. The composing flag, the locale and the clipboard's text are globals that would otherwise
  // reach the next test.
  void TearDown() override {
    KrTheUndoList.clear();
    KrFieldComposing = false;
    KrActiveField.clear();
    while (field->isOpen()) field->close();
    delete stack;
    if (s_styled_text != nullptr) KrValueRelease(s_styled_text);
    s_styled_text = nullptr;
    KrBasicLocale = nullptr;
    KrScriptedTreeTest::TearDown();
  }

  // The shown text: each paragraph's blocks (KrTestDescribe), paragraphs
  // between " / ".
  std::string text() {
    std::string description;
    KrParagraph *first = field->getParagraphs();
    KrParagraph *paragraph = first;
    // The paragraphs form a ring, so the walk ends on reaching the first again, not on null.
    do {
      if (paragraph != first) description += " / ";
      description += KrTestDescribe(paragraph);
      paragraph = paragraph->next();
    } while (paragraph != first);
    return description;
  }
  // The shown text becomes the described paragraphs, the selection the
  // field-wide range.
  void show(std::initializer_list<const char *> paragraphs, int32_t start, int32_t end) {
    ASSERT_TRUE(field->setParagraphs(KrTestMakeRing(paragraphs), 0, false));
    select(start, end);
  }
  void select(int32_t start, int32_t end) { field->setSelection(start, end, false, false); }
  std::pair<int32_t, int32_t> selection() {
    int32_t start = -1, end = -1;
    EXPECT_TRUE(field->getSelectionRange(false, start, end, true, false));
    return {start, end};
  }
  void type(const char *typed) {
    KrAutoValue<__KrString> string(KrTestUtf8String(typed));
    field->typeText(string.get());
  }
  // The undo list is shared, so its first record counts only when the object it belongs to is this
  // field; the cast rests on that check. Null means no record of the field comes first.
  KrFieldUndoRecord *record() {
    if (KrTheUndoList.firstObject() != field) return nullptr;
    return static_cast<KrFieldUndoRecord *>(KrTheUndoList.firstRecord());
  }
  // Applies the field's record as the field's undo does.
  void undo() {
    // Applying a record leaves one that does the opposite, so a second undo() redoes the edit. The
    // assertion leaves the helper before a null record is used.
    ASSERT_NE(record(), nullptr);
    field->applyUndoRecord(record());
  }
  // Every paragraph is laid out and the text height is the sum of their
  // heights.
  void expectTotalsKept() {
    // Adds the heights up afresh and compares them with the field's own total, so an edit that
    // lays out paragraphs but forgets the total is noticed.
    KrParagraphFieldSettings settings;
    field->getParagraphSettings(settings);
    uint32_t height = 0;
    KrParagraph *first = field->getParagraphs();
    KrParagraph *paragraph = first;
    do {
      EXPECT_FALSE(paragraph->needsLayout()) << KrTestDescribe(paragraph);
      height += uint32_t(paragraph->getHeight(settings, field->getFixedLineHeight()));
      paragraph = paragraph->next();
    } while (paragraph != first);
    EXPECT_EQ(field->getTextHeight(), height);
  }

  KrProbe<KrStack> *stack;
  KrCard *card;
  KrField *field;
};

// The cursor ends at the start plus the typed code units. In the third row 2 to 6 covers "e", the
// separator and "tw", so Z joins what is left as "onZo". Text typed inside a styled block takes
// its style. In the last row the accented letter is two bytes but one unit, so the cursor goes
// from 3 to 6.
TEST_F(FieldEditTest, TypingReplacesTheSelectionAndLeavesTheCursorAfterIt) {
  struct Case {
    std::initializer_list<const char *> paragraphs;
    int32_t start, end;
    const char *typed;
    const char *text;
    int32_t cursor;
  };
  const Case kCases[] = {
      {{""}, 0, 0, "abc", "abc", 3},
      {{"hello"}, 2, 2, "XY", "heXYllo", 4},
      {{"one", "two", "three"}, 2, 6, "Z", "onZo / three", 3},
      {{"ab:b|cd"}, 1, 1, "x", "axb:b|cd", 2},
      {{"one"}, 3, 3, "\xC3\xA9\n2", "one\xC3\xA9 / 2", 6},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.text);
    show(each.paragraphs, each.start, each.end);
    type(each.typed);
    EXPECT_EQ(text(), each.text);
    EXPECT_EQ(selection(), std::make_pair(each.cursor, each.cursor));
    EXPECT_TRUE(field->hasChangedText());
    expectTotalsKept();
  }
}

// Characters typed one after another at the cursor are gathered in a single record, here of length
// 3, so one undo takes them all. Undoing again puts them back and selects them, 1 to 4.
TEST_F(FieldEditTest, TypingOneCharacterAtATimeLeavesOneRecordThatUndoesAll) {
  show({"ab"}, 1, 1);
  type("x");
  type("y");
  type("z");
  ASSERT_NE(record(), nullptr);
  EXPECT_EQ(record()->kind, kKrUndoTextReplaced);
  EXPECT_EQ(record()->length, 3);
  undo();
  EXPECT_EQ(text(), "ab");
  undo();
  EXPECT_EQ(text(), "axyzb");
  EXPECT_EQ(selection(), std::make_pair(1, 4));
}

// 70000 is more than 16 bits can hold; a length cut to 16 bits would come out as 4464 and the undo
// would leave text behind.
TEST_F(FieldEditTest, ALongTypedTextIsUndoneWhole) {
  show({"b"}, 0, 0);
  type(std::string(70000, 'a').c_str());
  EXPECT_EQ(record()->length, 70000);
  undo();
  EXPECT_EQ(text(), "b");
}

// A separator takes one position: in "abc", "de" it is at 3, and "de" starts at 4. A backspace at
// 4 and a forward delete at 3 therefore remove the same separator and both end at 3. At the very
// start or end there is nothing to take, and neither a record nor the changed flag may appear.
TEST_F(FieldEditTest, DeletingByUnitJoinsParagraphsAtTheirEdges) {
  struct Case {
    std::initializer_list<const char *> paragraphs;
    int32_t cursor;
    uint32_t function;
    const char *text;
    int32_t cursor_after;
    bool recorded;
  };
  const Case kCases[] = {
      {{"abc"}, 2, kKrParagraphDeletePreviousCharacter, "ac", 1, true},
      {{"abc"}, 1, kKrParagraphDeleteNextCharacter, "ac", 1, true},
      {{"abc", "de"}, 0, kKrParagraphDeletePreviousCharacter, "abc / de", 0, false},
      {{"abc", "de"}, 6, kKrParagraphDeleteNextCharacter, "abc / de", 6, false},
      {{"abc", "de"}, 4, kKrParagraphDeletePreviousCharacter, "abcde", 3, true},
      {{"abc", "de"}, 3, kKrParagraphDeleteNextCharacter, "abcde", 3, true},
      {{"ab:b", "", "c"}, 3, kKrParagraphDeletePreviousCharacter, "ab:b / c", 2, true},
      {{"one two"}, 7, kKrParagraphDeletePreviousWord, "one ", 4, true},
      {{"one two"}, 3, kKrParagraphDeleteToEnd, "one", 3, true},
      {{"one two"}, 4, kKrParagraphDeleteNextWord, "one ", 4, true},
      {{"one two"}, 5, kKrParagraphDeleteToLineStart, "wo", 0, true},
      // A backspace by code point takes the accent off a precomposed letter.
      {{"caf\xC3\xA9"}, 4, kKrParagraphDeletePreviousCodepoint, "cafe", 4, true},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(std::string(text()) + " " + std::to_string(each.cursor) + " " + std::to_string(each.function));
    show(each.paragraphs, each.cursor, each.cursor);
    // Without this and the reset of the changed flag, what the row before left could pass for the
    // result of this deletion.
    KrTheUndoList.clear();
    field->setChangedText(false);
    field->deleteText(each.function);
    EXPECT_EQ(text(), each.text);
    EXPECT_EQ(selection(), std::make_pair(each.cursor_after, each.cursor_after));
    EXPECT_EQ(record() != nullptr, each.recorded);
    EXPECT_EQ(field->hasChangedText(), each.recorded);
    expectTotalsKept();
  }
}

// With a selection the unit passed is not used: 1 to 10 goes and nothing before it. What is left,
// "o" and "ree", is joined in one paragraph.
TEST_F(FieldEditTest, DeletingASelectionTakesOnlyIt) {
  show({"one", "two", "three"}, 1, 10);
  field->deleteText(kKrParagraphDeletePreviousCharacter);
  EXPECT_EQ(text(), "oree");
  EXPECT_EQ(selection(), std::make_pair(1, 1));
  expectTotalsKept();
  undo();
  EXPECT_EQ(text(), "one / two / three");
  EXPECT_EQ(selection(), std::make_pair(1, 10));
}

// Both halves keep the block's style, and the new paragraph has the alignment of the one it was
// split from. The cursor lands at 3, past "ax" and the separator. The return adds no record, so
// the typed one stays first.
TEST_F(FieldEditTest, ReturnSplitsKeepingTheAttributesAndLeavesTheUndoList) {
  show({"ab:b|cd"}, 1, 1);
  ASSERT_TRUE(field->getParagraphs()->setTextAlign(1, true));
  type("x");
  KrUndoRecord *typed = KrTheUndoList.firstRecord();
  field->keyReturn();
  EXPECT_EQ(text(), "ax:b / b:b|cd");
  EXPECT_EQ(selection(), std::make_pair(3, 3));
  uint32_t align = 0;
  ASSERT_TRUE(field->getParagraphs()->next()->getTextAlign(align));
  EXPECT_EQ(align, 1u);
  EXPECT_EQ(KrTheUndoList.firstRecord(), typed);
  expectTotalsKept();
}

TEST_F(FieldEditTest, ReturnInAnAutoTabFieldWithNoRoomForALineChangesNothing) {
  field->setFlag(true, 0x4000);  // autoTab
  show({"ab"}, 1, 1);
  type("x");
  KrUndoRecord *typed = KrTheUndoList.firstRecord();
  // The cursor on the field's last visible line.
  const KrRectangle rectangle = field->getRectangle();
  // The cursor is placed by hand, which saves filling the field with lines. Its two parts, 6 high
  // each, end exactly at the field's bottom: they start at 208 and 214 and the field ends at 20 +
  // 200 = 220.
  KrCursorRects[0] = {rectangle.x, int16_t(rectangle.y + rectangle.height - 12), 1, 6};
  KrCursorRects[1] = {rectangle.x, int16_t(rectangle.y + rectangle.height - 6), 1, 6};
  field->keyReturn();
  EXPECT_EQ(text(), "axb");
  EXPECT_EQ(KrTheUndoList.firstRecord(), typed);
  // With room for another line it splits.
  KrCursorRects[0].y = KrCursorRects[1].y = rectangle.y;
  field->keyReturn();
  EXPECT_EQ(text(), "ax / b");
}

// Each edit is undone, redone and undone again through the same call. The first undo selects what
// came back: (1, 2) for the deleted "b", (2, 3) for the separator. In the moved row the drop
// position 7 counts in the text before the move, so "one " lands behind "two".
TEST_F(FieldEditTest, EachRecordUndoesAndUndoingAgainRedoes) {
  struct Case {
    const char *name;
    std::initializer_list<const char *> paragraphs;
    int32_t start, end;
    void (*edit)(FieldEditTest &test);
    const char *edited;
    uint32_t kind;
    std::pair<int32_t, int32_t> restored_selection;
  };
  const Case kCases[] = {
      {"typed", {"ab"}, 1, 1, [](FieldEditTest &t) { t.type("xy"); }, "axyb", kKrUndoTextReplaced, {1, 1}},
      {"typed over", {"ab:b|cd"}, 1, 3, [](FieldEditTest &t) { t.type("x"); }, "ax:b|d", kKrUndoTextReplaced,
       {1, 3}},
      {"deleted", {"abc"}, 1, 1,
       [](FieldEditTest &t) { t.field->deleteText(kKrParagraphDeleteNextCharacter); }, "ac", kKrUndoTextDeleted,
       {1, 2}},
      {"line break", {"ab", "cd"}, 3, 3,
       [](FieldEditTest &t) { t.field->deleteText(kKrParagraphDeletePreviousCharacter); }, "abcd",
       kKrUndoTextDeleted, {2, 3}},
      {"moved", {"one two"}, 0, 4,
       [](FieldEditTest &t) { t.field->dropParagraphs(KrTestMakeRing({"one "}), 7); }, "twoone ",
       kKrUndoTextMoved, {0, 4}},
  };
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.name);
    show(each.paragraphs, each.start, each.end);
    const std::string before = text();
    each.edit(*this);
    EXPECT_EQ(text(), each.edited);
    ASSERT_NE(record(), nullptr);
    EXPECT_EQ(record()->kind, each.kind);
    undo();
    EXPECT_EQ(text(), before);
    EXPECT_EQ(selection(), each.restored_selection);
    expectTotalsKept();
    undo();
    EXPECT_EQ(text(), each.edited);
    expectTotalsKept();
    undo();
    EXPECT_EQ(text(), before);
  }
}

// The drop position 2 lies inside the selected 0 to 4, so the text is unchanged. A record is still
// made: undo() asserts one, and the selection is 0 to 4 after it is applied.
TEST_F(FieldEditTest, TextDroppedInsideItsOwnSelectionStaysWhereItWas) {
  show({"one two"}, 0, 4);
  field->dropParagraphs(KrTestMakeRing({"one "}), 2);
  EXPECT_EQ(text(), "one two");
  expectTotalsKept();
  undo();
  EXPECT_EQ(text(), "one two");
  EXPECT_EQ(selection(), std::make_pair(0, 4));
}

// The range 1 to 8 leaves only "x" and spans two paragraphs. The cut leaves the cursor at 1, where
// the paste puts the 7 units back and ends at 8.
TEST_F(FieldEditTest, CutThenPasteBringsBackTheStyledText) {
  show({"x|ab:b|cd", "ef:i"}, 1, 8);
  field->cutSelection();
  EXPECT_EQ(text(), "x");
  ASSERT_NE(s_styled_text, nullptr);
  EXPECT_TRUE(KrFieldPasteClipboard(field));
  EXPECT_EQ(text(), "x|ab:b|cd / ef:i");
  EXPECT_EQ(selection(), std::make_pair(8, 8));
  expectTotalsKept();
  // The paste is one replacement: undone, the text before it is back.
  undo();
  EXPECT_EQ(text(), "x");
}

TEST_F(FieldEditTest, CopyLeavesTheTextAndPasteReplacesTheSelection) {
  show({"ab:b|cd"}, 0, 2);
  EXPECT_TRUE(field->copySelection());
  EXPECT_EQ(text(), "ab:b|cd");
  select(3, 4);
  EXPECT_TRUE(KrFieldPasteClipboard(field));
  EXPECT_EQ(text(), "ab:b|c|ab:b");
  // Nothing selected, nothing copied: the clipboard keeps what it had.
  select(1, 1);
  EXPECT_FALSE(field->copySelection());
  // A damaged pickle pastes nothing; so does a truncated one.
  KrAutoValue<__KrData> kept(KrValueRetain(s_styled_text));
  const uint8_t junk[] = {25, 0xff, 0xff, 0xff, 0x7f, 1, 2};
  // The length also chooses the bytes: the junk's own size takes the junk, the other takes the
  // good pickle less its last 3 bytes.
  for (uint32_t length : {uint32_t(sizeof junk), KrDataGetLength(kept.get()) - 3}) {
    KrAutoValue<__KrData> damaged;
    ASSERT_TRUE(KrDataCreateWithBytes(length == sizeof junk ? junk : KrDataGetBytePtr(kept.get()), length,
                                      damaged.out()));
    KrValueAssign(s_styled_text, damaged.get());
    EXPECT_FALSE(KrFieldPasteClipboard(field));
    EXPECT_EQ(text(), "ab:b|c|ab:b");
  }
  // A clipboard that takes nothing leaves the cut text in place.
  KrTheSelectionClipboardHooks.store_styled_text = [](__KrData *) { return false; };
  // A cut may delete only once the store has succeeded, or the text would be lost from both
  // places. SetUp installs the working hook again for the next test.
  select(0, 2);
  EXPECT_FALSE(field->cutSelection());
  EXPECT_EQ(text(), "ab:b|c|ab:b");
}

TEST_F(FieldEditTest, ARangeIsCutOnlyFromTheShownCard) {
  show({"abcd"}, 0, 0);
  field->cutRange(card->getId() + 100, 1, 3);
  EXPECT_EQ(text(), "abcd");
  EXPECT_EQ(s_styled_text, nullptr);
  field->cutRange(card->getId(), 1, 3);
  EXPECT_EQ(text(), "ad");
  // Card id 0 stands for the shown card. The copied "a" replaces the cut "bc" on the clipboard, as
  // the paste at 1 shows: "ad" becomes "aad".
  field->copyRange(0, 0, 1);
  EXPECT_EQ(text(), "ad");
  select(1, 1);
  EXPECT_TRUE(KrFieldPasteClipboard(field));
  EXPECT_EQ(text(), "aad");
}

TEST_F(FieldEditTest, ALockedFieldOrACantModifyStackTakesNoPaste) {
  for (bool lock_text : {true, false}) {
    SCOPED_TRACE(lock_text ? "lockText" : "cantModify");
    show({"ab"}, 1, 1);
    // Exactly one of the two flags is on in each pass, set after show has filled the field. Both
    // come off at the end so that neither reaches the next pass.
    field->setFlag(lock_text, kKrControlFlagLockText);
    stack->setFlag(!lock_text, kKrStackFlagCantModify);
    field->pasteParagraphs(KrTestMakeRing({"x"}), true);
    EXPECT_EQ(text(), "ab");
    field->setFlag(false, kKrControlFlagLockText);
    stack->setFlag(false, kKrStackFlagCantModify);
  }
}

// The handler does not pass keyDown for "b", so only a and c reach the field. The keyDown messages
// all come before the first keyUp, and b gets its keyUp too. No undo record is left by this paste.
TEST_F(FieldEditTest, AMiddleButtonPasteOffersEachUnitToKeyDown) {
  setScript(field,
            "on keyDown k\n  note \"down\" && k\n  if k is not \"b\" then pass keyDown\nend keyDown\n"
            "on keyUp k\n  note \"up\" && k\nend keyUp\n");
  show({"xy"}, 1, 1);
  // Where a click of the middle button put the insertion point.
  KrActiveField.clear();
  s_log.clear();
  KrAutoValue<__KrString> pasted(KrTestUtf8String("abc"));
  field->pasteTyped(pasted.get());
  EXPECT_EQ(s_log, (std::vector<std::string>{"down a", "down b", "down c", "up a", "up b", "up c"}));
  EXPECT_EQ(text(), "xacy");
  EXPECT_EQ(record(), nullptr);
}

TEST_F(FieldEditTest, MovingTextOutKeepsTheOtherRecords) {
  show({"one two"}, 0, 0);
  type("A");
  KrUndoRecord *typed = KrTheUndoList.firstRecord();
  // The range 1 to 5 is "one " behind the typed A. Taking it out leaves the typing's record first
  // in the list.
  field->deleteRangeUndoable(1, 5);
  EXPECT_EQ(text(), "Atwo");
  EXPECT_EQ(KrTheUndoList.firstRecord(), typed);
}

TEST_F(FieldEditTest, ACompositionShowsOnlyItsLatestTextUntilCommitted) {
  show({"ab"}, 1, 1);
  // Text typed while composing replaces what was composed before, so the second update gives "ka"
  // and not "kka".
  auto update = [this](const char *composed, int32_t cursor) {
    KrFieldStartComposition(field);
    KrFieldSetCompositionCursor(field, cursor);
    type(composed);
  };
  update("k", 1);
  update("ka", 2);
  EXPECT_EQ(text(), "akab");
  int32_t start = 0, end = 0;
  ASSERT_TRUE(KrFieldGetCompositionRange(field, start, end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
  EXPECT_EQ(record(), nullptr);
  KrRectangle caret;
  EXPECT_TRUE(field->getCompositionCursorRect(caret, -1));
  // The composed text is 2 units long, so position 3 lies past its end and has no caret.
  EXPECT_FALSE(field->getCompositionCursorRect(caret, 3));

  // Committed: the composed text goes and the committed text is typed.
  field->stopComposition(true, false);
  EXPECT_EQ(text(), "ab");
  type("\xE3\x81\x8B");
  EXPECT_EQ(text(), "a\xE3\x81\x8B" "b");
  EXPECT_EQ(selection(), std::make_pair(2, 2));
  ASSERT_NE(record(), nullptr);
  // The three typed bytes are one code unit, and nothing of the composition is in the record.
  EXPECT_EQ(record()->length, 1);
  EXPECT_FALSE(KrFieldGetCompositionRange(field, start, end));
}

// The first argument of stopComposition decides: true takes the composed text out and leaves the
// cursor at 2, false keeps it and leaves the cursor behind it at 4.
TEST_F(FieldEditTest, ACompositionEndsKeepingOrDroppingItsText) {
  for (bool drop : {true, false}) {
    SCOPED_TRACE(drop ? "cancelled" : "kept");
    show({"ab"}, 2, 2);
    KrFieldStartComposition(field);
    type("xy");
    field->stopComposition(drop, true);
    EXPECT_FALSE(KrFieldComposing);
    EXPECT_EQ(text(), drop ? "ab" : "abxy");
    EXPECT_EQ(selection().first, drop ? 2 : 4);
  }
}

TEST_F(FieldEditTest, TheQueuesCompositionEventsComposeAndCommitInTheActiveField) {
  ComposingQueue queue;
  show({"ab"}, 1, 1);
  KrActiveField.clear();
  queue.post(stack, true, 1, u"k");
  EXPECT_FALSE(KrFieldComposing) << "only the active field composes";
  EXPECT_EQ(text(), "ab");

  KrActiveField.set(field);
  queue.post(stack, true, 1, u"k");
  queue.post(stack, true, 2, u"ka");
  EXPECT_EQ(text(), "akab");
  EXPECT_EQ(record(), nullptr);
  KrRectangle caret;
  ASSERT_TRUE(field->getCompositionCursorRect(caret, -1));
  // The first event found no active field and moved no window, so only the two later updates
  // count.
  ASSERT_EQ(s_ime_windows.size(), 2u);
  EXPECT_EQ(s_ime_windows.back(), std::make_pair(int(caret.x), caret.y + caret.height));

  queue.post(stack, false, 0, u"\u304B");
  EXPECT_FALSE(KrFieldComposing);
  EXPECT_EQ(text(), "a\xE3\x81\x8B" "b");
  EXPECT_EQ(selection(), std::make_pair(2, 2));
  ASSERT_NE(record(), nullptr);
  EXPECT_EQ(record()->length, 1);
  EXPECT_EQ(s_ime_windows.size(), 2u) << "a commit moves no window";
}

// An update with empty text takes out the "k" but the composition goes on; the commit, here empty
// as well, is what ends it.
TEST_F(FieldEditTest, AnEmptiedCompositionLeavesNothingComposed) {
  ComposingQueue queue;
  show({"ab"}, 1, 1);
  KrActiveField.set(field);
  queue.post(stack, true, 1, u"k");
  queue.post(stack, true, 0, u"");
  EXPECT_TRUE(KrFieldComposing);
  EXPECT_EQ(text(), "ab");
  queue.post(stack, false, 0, u"");
  EXPECT_FALSE(KrFieldComposing);
  EXPECT_EQ(text(), "ab");
  EXPECT_EQ(selection(), std::make_pair(1, 1));
}

// The composed text is 2 to 4. A press at -10 maps to 0, outside it, and ends the composition with
// the text kept; one at 250 maps to 4, its end, and the composition goes on.
TEST_F(FieldEditTest, APressOutsideTheComposedTextEndsTheComposition) {
  struct Case {
    int16_t x;
    bool ends;
  };
  // Left of the text is its start, before the composed text; the far end
  // of the line is the composed text's end.
  const Case kCases[] = {{-10, true}, {250, false}};
  for (const Case &each : kCases) {
    SCOPED_TRACE(each.x);
    ComposingQueue queue;
    show({"ab"}, 2, 2);
    KrActiveField.set(field);
    field->setExtraFlag(true, kKrControlStateFocused);
    queue.post(stack, true, 2, u"xy");
    // Forgets the window moved by the update, so that only what the press causes is counted.
    s_ime_windows.clear();
    field->startSelection(int16_t(field->getTextLeft() + each.x),
                          int16_t(field->getTextTop() + field->paragraphTop(field->getParagraphs()) + 5), false);
    field->endSelection();
    EXPECT_EQ(KrFieldComposing, !each.ends);
    EXPECT_EQ(text(), "abxy");
    EXPECT_EQ(s_ime_windows.size(), each.ends ? 1u : 0u) << "the platform cancels its composition";
    // The second row is still composing here, so its composition is ended, with the text kept,
    // while the queue still exists.
    field->stopComposition(false, false);
  }
}

}  // namespace
