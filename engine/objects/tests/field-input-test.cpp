// A field taking input: the messages of the focus coming and going with
// and without an edit, Return and keypad Enter offered to the scripts
// first, clicks in locked and unlocked fields, the blinking cursor's
// timer, keys in a locked field, typing, and undo sending "textChanged".
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/input-fixture.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/undo.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/program.h"

namespace {

// The messages a field sends, each noted with its first parameter and
// passed on.
const char *const kFieldMessages[] = {"focusIn",   "openField",     "focusOut",     "exitField",    "closeField",
                                      "mouseDown", "mouseUp",       "mouseRelease", "rawKeyDown",   "keyDown",
                                      "tabKey",    "returnInField", "enterInField", "textChanged", "backspaceKey"};

// Joins one handler for each name in kFieldMessages into a single script. The true argument makes
// each handler pass its message on after noting it, so the field still acts as it would with no
// script.
std::string PassingHandlers() {
  std::string script;
  for (const char *message : kFieldMessages) script += KrNotingHandler(message, true);
  return script;
}

// Each test starts with an open, unlocked field holding "ab" whose script notes and passes its
// messages. The expected strings are the joined log, so a test clears s_log at the point from
// which it wants to compare.
class FieldInputTest : public KrInputTest {
 protected:
  // The text is set before the script, and the log is cleared last, so nothing sent while the
  // field is being made can turn up in a test's expected messages.
  void SetUp() override {
    KrInputTest::SetUp();
    field = makeControl<KrField>(stack, "Entry");
    field->setRectangle({10, 10, 200, 60});
    page->appendControl(field);
    field->open();
    setText("ab");
    setScript(field, PassingHandlers().c_str());
    s_log.clear();
  }
  // The active field, the undo list and KrTextArrows are globals that outlive a test. They are put
  // back, and the field's pending messages cancelled, before the base fixture takes its own
  // objects down.
  void TearDown() override {
    screen.cancelMessages(field, nullptr, nullptr);
    KrActiveField.clear();
    KrTheUndoList.clear();
    KrTextArrows = 1;
    KrInputTest::TearDown();
  }

  // A failed assertion returns from this helper only. SetUp then runs on to its end, and the test
  // framework skips the test body.
  void setText(const char *text) {
    KrAutoValue<__KrString> string(KrTestUtf8String(text));
    ASSERT_TRUE(field->setTextFromString(0, string.get(), false));
  }
  // The length is cast before 1 is taken off, so a length of 0 gives -1 and not a wrapped unsigned
  // number.
  std::string fieldText() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(field->getTextOfRange(0, int32_t(field->getTextLength()) - 1, text.out()));
    return KrTestUtf8(text.get(), {0, KrStringGetLength(text.get())});
  }
  // Gives back what keyDown answers, true when the field has taken the key. Keys that type
  // nothing, such as Return or Tab, are sent with an empty string and their code.
  bool key(const char *typed, uint32_t code) {
    KrAutoValue<__KrString> string(KrTestUtf8String(typed));
    return field->keyDown(string.get(), code);
  }
  // The press and the release carry no position, so the move has to come first to say where they
  // happen.
  void click(int16_t x, int16_t y, bool released_outside = false) {
    field->mouseMove(x, y);
    field->mouseDown(1);
    field->mouseUp(1, released_outside);
  }
  void lock() { field->setFlag(true, kKrControlFlagLockText); }

  KrField *field;
};

// The lock decides which pair of messages is sent. The changed flag matters only in an unlocked
// field, where it picks closeField over exitField.
TEST_F(FieldInputTest, TheFocusMessagesSayWhetherTheUserChangedTheText) {
  struct Case {
    bool locked;
    bool changed;
    const char *messages;
  };
  const Case kCases[] = {
      {false, false, "openField, exitField"},
      {false, true, "openField, closeField"},
      {true, false, "focusIn, focusOut"},
      {true, true, "focusIn, focusOut"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::string(c.locked ? "locked" : "unlocked") + (c.changed ? " changed" : ""));
    field->setFlag(c.locked, kKrControlFlagLockText);
    s_log.clear();
    field->focusIn();
    EXPECT_EQ(KrActiveField.get(), field);
    // Set between the two focus calls, so only focusOut can act on it. It also overwrites whatever
    // the case before left in the flag.
    field->setChangedText(c.changed);
    field->focusOut();
    EXPECT_EQ(joined(), c.messages);
    EXPECT_FALSE(field->getExtraFlag(kKrControlStateFocused));
    // A close reports the change once.
    EXPECT_EQ(field->hasChangedText(), c.changed && c.locked);
  }
}

// A field that refuses the focus must do so before sending focusIn or setting its focused state,
// so both are checked.
TEST_F(FieldInputTest, AFieldWithoutTraversalTakesNoFocus) {
  field->setFlag(false, kKrObjectFlagTraversalOn);
  field->focusIn();
  EXPECT_EQ(joined(), "");
  EXPECT_FALSE(field->getExtraFlag(kKrControlStateFocused));
}

TEST_F(FieldInputTest, AnAutoTabFieldSelectsItsTextWhenTheFocusComesFromTheKeys) {
  const uint32_t kAutoTab = 0x4000;
  field->setFlag(true, kAutoTab);
  // Starting at -1 keeps a call that leaves the range untouched from looking like a selection from
  // 0.
  int32_t start = -1, end = -1;
  // Going through the stack is the keyboard's way to the field. Auto-tab then selects both
  // letters, 0 to 2.
  stack->setKeyFocus(field);
  ASSERT_TRUE(field->getSelectionRange(false, start, end, true, false));
  EXPECT_EQ(std::to_string(start) + "-" + std::to_string(end), "0-2");
  // The focus has to leave first, or the click would land in a field that already has it and would
  // not test taking the focus by mouse.
  page->focusOut();
  EXPECT_FALSE(field->getExtraFlag(kKrControlStateFocused));
  click(20, 20);
  EXPECT_TRUE(field->getExtraFlag(kKrControlStateFocused));
  ASSERT_TRUE(field->getSelectionRange(false, start, end, true, false));
  EXPECT_EQ(start, end) << "a click places the insertion point instead";
}

TEST_F(FieldInputTest, ReturnAndEnterAreOfferedToTheScriptsFirst) {
  struct Case {
    uint32_t code;
    bool raw_taken;
    const char *messages;
  };
  const Case kCases[] = {
      {kKrKeyReturn, false, "rawKeyDown 65293, returnInField"},
      {kKrKeyReturn, true, "rawKeyDown 65293"},
      {kKrKeyKeypadEnter, false, "rawKeyDown 65421, enterInField"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.messages);
    // Handlers in the first list pass their message on, those in the second keep it. When
    // rawKeyDown is kept, the log stops there and returnInField is never sent. When it passes, the
    // next message is sent and kept in its turn.
    setScript(field, c.raw_taken ? KrNotingHandlers({"returnInField", "enterInField"}, {"rawKeyDown"}).c_str()
                                 : KrNotingHandlers({"rawKeyDown"}, {"returnInField", "enterInField"}).c_str());
    field->focusIn();
    s_log.clear();
    EXPECT_TRUE(key("", c.code));
    EXPECT_EQ(joined(), c.messages);
    EXPECT_EQ(fieldText(), "ab") << "a handler that does not pass keeps the text";
    // Gives the focus up so that the next case's focusIn starts from an unfocused field.
    field->focusOut();
  }
}

TEST_F(FieldInputTest, ClicksInALockedFieldSendTheMouseMessages) {
  lock();
  click(20, 20);
  EXPECT_EQ(joined(), "focusIn, mouseDown 1, mouseUp 1") << "a click gives the focus to a locked field too";
  s_log.clear();
  // The field still has the focus from the first click, so no second focusIn is sent. The true
  // argument to mouseUp turns the message into mouseRelease.
  field->mouseMove(20, 20);
  field->mouseDown(1);
  field->mouseUp(1, true);
  EXPECT_EQ(joined(), "mouseDown 1, mouseRelease 1");
}

// The script has handlers for the mouse messages too, so their absence from the log shows that the
// field used the press itself.
TEST_F(FieldInputTest, AClickInAnUnlockedFieldTakesTheFocusAndSendsNoMouseMessages) {
  click(20, 20);
  EXPECT_EQ(joined(), "openField");
  EXPECT_TRUE(field->getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(KrActiveField.get(), field);
  EXPECT_FALSE(field->getExtraFlag(kKrControlStateMouseDown)) << "the release ends the press";
}

TEST_F(FieldInputTest, TheBlinkTimerAlternatesTheCursorWhileTheFieldHasTheFocus) {
  KrBlinkRate = 600;
  field->focusIn();
  EXPECT_EQ(pendingCount(field, "internal"), 1u);
  EXPECT_EQ(pendingDelay(field, "internal"), 600);
  ASSERT_TRUE(KrCursorShown);
  ASSERT_EQ(KrCursorField.getObject(), field);
  // The cursor is shown when the focus arrives, so the first tick hides it, the second shows it
  // and the third hides it again.
  const bool shown[] = {false, true, false};
  for (bool expected : shown) {
    // Calling the timer by hand does not use up the tick already queued. The field must replace
    // that one, or the count would grow to 2.
    field->timer(KrNameInternal, nullptr);
    EXPECT_EQ(KrCursorShown, expected);
    EXPECT_EQ(pendingCount(field, "internal"), 1u) << "one tick pending at a time";
  }
  field->focusOut();
  EXPECT_EQ(pendingCount(field, "internal"), 0u);
  EXPECT_FALSE(KrCursorShown);
  // A tick that arrives after the focus has gone must not queue another.
  field->timer(KrNameInternal, nullptr);
  EXPECT_EQ(pendingCount(field, "internal"), 0u) << "the blinking stops without the focus";
}

// A headless run ends once nothing is pending: a blink that sends itself
// again would keep it running for ever.
TEST_F(FieldInputTest, WithoutAUserInterfaceTheCursorDoesNotBlink) {
  KrNoUserInterface = 1;
  field->focusIn();
  field->timer(KrNameInternal, nullptr);
  // Put back before the checks, since this global would otherwise reach later tests. The focus
  // itself is still taken; only the blink is left out.
  KrNoUserInterface = 0;
  EXPECT_TRUE(field->getExtraFlag(kKrControlStateFocused));
  EXPECT_EQ(pendingCount(field, "internal"), 0u);
}

TEST_F(FieldInputTest, ALockedFieldSendsTheKeyMessagesButChangesNothing) {
  lock();
  field->focusIn();
  s_log.clear();
  EXPECT_TRUE(key("x", 'x'));
  EXPECT_TRUE(key("", kKrKeyBackSpace));
  // rawKeyDown carries the key's code, 120 for x, while keyDown carries the typed text. Backspace
  // types nothing and has its own message instead of keyDown.
  EXPECT_EQ(joined(), "rawKeyDown 120, keyDown x, rawKeyDown 65288, backspaceKey");
  EXPECT_EQ(fieldText(), "ab");
  EXPECT_FALSE(key("", kKrKeyEscape)) << "escape is never the field's";
}

TEST_F(FieldInputTest, TypedKeysEditTheTextAndUndoPutsItBack) {
  // The click falls well to the right of the two letters, which puts the insertion point after
  // them, so the c is added at the end.
  click(200, 20);
  s_log.clear();
  EXPECT_TRUE(key("c", 'c'));
  EXPECT_EQ(fieldText(), "abc");
  EXPECT_EQ(joined(), "rawKeyDown 99, keyDown c, textChanged");
  s_log.clear();
  KrTheUndoList.undo();
  EXPECT_EQ(fieldText(), "ab");
  EXPECT_EQ(joined(), "textChanged");
  field->focusOut();
}

TEST_F(FieldInputTest, UndoingAMoveOfTheFieldAlsoSendsTextChanged) {
  // The move is made by hand and described by a record. With dx at 5, undoing takes x from 15 back
  // to 10.
  auto *moved = new KrUndoRecord(kKrUndoMoved);
  moved->dx = 5;
  field->setRectangle({15, 10, 200, 60});
  KrTheUndoList.add(field, moved);
  s_log.clear();
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(field->getRectangle().x, 10);
  EXPECT_EQ(joined(), "textChanged");
}

// Both rawKeyDown and tabKey are passed on, yet focusNext may appear only once.
TEST_F(FieldInputTest, TabPassesTheFocusOnOnce) {
  field->focusIn();
  s_log.clear();
  EXPECT_TRUE(key("", kKrKeyTab));
  EXPECT_EQ(joined(), "rawKeyDown 65289, tabKey, focusNext");
}

}  // namespace
