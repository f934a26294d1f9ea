// The interface state around nested runs and after handlers, the busy
// cursor, the change of tool, the end of a sound, and the matching of object
// names and identifiers.
#include <gtest/gtest.h>

#include "engine/runtime/display.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/interface-fake.h"
#include "engine/script/exec-context.h"
#include "engine/script/script-point.h"

namespace {

// Makes a string from UTF-8 bytes, which the cases with accented letters need. The caller owns the
// result and hands it to a KrAutoValue or to KrNameCreateAndRelease. If creation fails, the test
// is marked failed and null comes back.
__KrString *Utf8(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(text, uint32_t(strlen(text)), kKrStringEncodingUTF8, false, string));
  return string;
}

// Gives each test its own screen and a fake clock, and puts the global locks and tools back
// afterwards, since those globals outlive a single test.
class InterfaceStateTest : public KrInterfaceTest {
 protected:
  KrFakeClock clock;
  KrScreen *screen = nullptr;

  // The base goes first because it installs the headless screen, which the last line here
  // replaces.
  void SetUp() override {
    KrInterfaceTest::SetUp();
    KrTheSystem = &clock;
    screen = new KrScreen;
    KrTheScreen = screen;
  }
  // KrHandlerStateReset also works on the current screen, where it clears the lock on moves, so
  // the headless screen is back in place before it runs. It also comes before the base TearDown,
  // which takes the interface services away.
  void TearDown() override {
    delete screen;
    KrTheScreen = KrHeadlessScreenGet();
    KrTheSystem = KrSystemNone();
    KrHandlerStateReset(false);
    KrLockCursor = 0;
    // KrHandlerStateReset(false) leaves this lock alone, so it is cleared by hand.
    KrLockMenus = 0;
    // Tool 1 is what "browse" chooses; the tests that do not set a tool count on starting from it.
    KrCurrentTool = 1;
    KrOldTool = 1;
    KrInterfaceTest::TearDown();
  }
};

// Gives each piece of state a value it would not have after a reset, then saves, resets and
// restores. The checks after the reset show that the nested run starts afresh, and those after the
// restore show that the outer values return.
TEST_F(InterfaceStateTest, NestedRunStartsWithoutTheBusyCursorAndGetsEverythingBack) {
  KrObject *card = Make("card");
  KrObject *locker = Make("locker");
  KrObject *failing = Make("failing");
  KrBusyCursorOn = 1;
  // Counts such as 2, and 3 for the screen lock below, tell a restored value from one that was
  // merely switched on.
  KrErrorLock = 2;
  KrLockErrorDialogs = KrLockMessages = KrLockRecent = KrInterruptRequested = KrExitAllRequested = 1;
  KrDragSpeed = 300;
  KrHandlesSuppressed = 1;
  screen->setLockMoves(true);
  services.lock_screen = 3;
  KrMessagePathCard.set(card);
  KrErrorDialogsLocker.set(locker);
  KrErrorObject.set(failing);

  KrHandlerState saved;
  KrHandlerStateSave(saved);
  // Saving has already cleared this flag. The reset that follows would not do it, because with
  // false it leaves the busy cursor as it finds it.
  EXPECT_EQ(KrBusyCursorOn, 0);
  KrHandlerStateReset(false);
  EXPECT_EQ(KrErrorLock, 0u);
  EXPECT_EQ(KrLockMessages, 0);
  EXPECT_EQ(KrHandlesSuppressed, 0) << "a script's click or drag hides the handles until its handler ends";
  EXPECT_FALSE(screen->getLockMoves());
  EXPECT_EQ(KrMessagePathCard.get(), nullptr);
  KrHandlerStateRestore(saved);

  EXPECT_EQ(KrBusyCursorOn, 1);
  EXPECT_EQ(KrErrorLock, 2u);
  // Five flags were set to 1, so the sum is 5 when they have come back; a lost flag would make it
  // smaller.
  EXPECT_EQ(KrLockErrorDialogs + KrLockMessages + KrLockRecent + KrInterruptRequested + KrExitAllRequested, 5);
  EXPECT_EQ(KrDragSpeed, 300);
  EXPECT_TRUE(screen->getLockMoves());
  // Saving the count logs nothing and the reset must not unlock the screen, so the one entry is
  // the restore putting 3 back.
  EXPECT_EQ(services.calls, std::vector<std::string>{"lock screen 3"});
  EXPECT_EQ(KrMessagePathCard.get(), card);
  EXPECT_EQ(KrErrorDialogsLocker.get(), locker);
  EXPECT_EQ(KrErrorObject.get(), failing);
}

// The saved objects are held by handles: one the nested run deletes comes
// back empty instead of dangling.
TEST_F(InterfaceStateTest, ObjectDeletedDuringTheNestedRunComesBackEmpty) {
  KrObject *card = Make("card");
  KrMessagePathCard.set(card);
  KrHandlerState saved;
  KrHandlerStateSave(saved);
  KrHandlerStateReset(false);
  // By now the reset has emptied the global handle, so the object dies while the saved state alone
  // still refers to it.
  Kill(card);
  KrHandlerStateRestore(saved);
  EXPECT_EQ(KrMessagePathCard.get(), nullptr);
}

// With true the reset also settles what a finished handler may have left behind. The flags and
// locks set here each lead to a call in the list below or to a value that must return to zero.
TEST_F(InterfaceStateTest, ResetAfterHandlerSettlesTheCursorScreenMenusSelectionAndClipboard) {
  KrObject *stack = Make("default");
  services.default_stack = stack;
  KrBusyCursorOn = 1;
  KrLockMenus = 1;
  KrSelectionRedrawPending = 1;
  // Two locks have to give two "unlock clipboard" calls, one for each, before the count reaches
  // zero.
  KrClipboardScriptLocks = 2;
  KrMessagePathCardActive = 1;
  KrHandlerStateReset(true);
  // No mouse stack is set in this test, so the cursor goes to the default stack; the next test
  // sets one and expects it to be used instead.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"cursor default force", "unlock screen", "menubar",
                                                      "redraw selection", "unlock clipboard", "unlock clipboard"}));
  EXPECT_EQ(KrBusyCursorOn + KrLockMenus + KrSelectionRedrawPending + KrMessagePathCardActive, 0);
  EXPECT_EQ(KrClipboardScriptLocks, 0);
}

TEST_F(InterfaceStateTest, ResetKeepsALockedScriptCursorButClearsLockMessages) {
  // Serves as a distinct non-null pointer to compare with; nothing in this test reads a cursor
  // through it.
  KrCursor *cursor = reinterpret_cast<KrCursor *>(&services);
  KrObject *mouse = Make("mouse");
  objects.mouse_stack = mouse;
  KrLockMessages = 1;
  KrLockCursor = 1;
  KrScriptCursor = cursor;
  KrHandlerStateReset(true);
  EXPECT_EQ(KrLockMessages, 0);
  EXPECT_EQ(KrScriptCursor, cursor);
  EXPECT_EQ(services.calls.front(), "cursor mouse force");

  // The same reset without the lock drops the script's cursor, which shows that the lock was what
  // kept it the first time.
  KrLockCursor = 0;
  KrHandlerStateReset(true);
  EXPECT_EQ(KrScriptCursor, nullptr);
}

// The counterpart of the reset with true: between a save and a restore the outer handler is still
// running, so its busy cursor and menu lock stay and no service is called.
TEST_F(InterfaceStateTest, ResetBetweenSaveAndRestoreLeavesCursorAndScreenAlone) {
  KrBusyCursorOn = 1;
  KrLockMenus = 1;
  KrHandlerStateReset(false);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(KrBusyCursorOn, 1);
  EXPECT_EQ(KrLockMenus, 1);
}

TEST_F(InterfaceStateTest, BusyCursorGoesToTheGivenMouseOrDefaultStackUnlessLocked) {
  KrObject *given = Make("given");
  KrObject *fallback = Make("default");
  services.default_stack = fallback;
  KrCursorSetBusy(given, false);
  EXPECT_EQ(KrBusyCursorOn, 1);
  // Without a given stack the call falls back to the default one, and the second argument shows up
  // as "force" in the log.
  KrCursorClearBusy(nullptr, true);
  EXPECT_EQ(KrBusyCursorOn, 0);
  KrLockCursor = 1;
  // While the script has locked the cursor, neither the flag nor the log changes, so the list
  // below ends with the two earlier calls.
  KrCursorSetBusy(nullptr, true);
  EXPECT_EQ(KrBusyCursorOn, 0);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"cursor given", "cursor default force"}));
}

// Changing the tool: the names, the errors, and what hears of the change.
class ToolTest : public InterfaceStateTest {
 protected:
  // The tests pass either a name with index 0 or an empty name with the index of the tool.
  void Choose(KrExecContext &context, const char *name, uint32_t index) {
    KrExecContextChooseTool(context, KrTestString(name), index);
  }
};

TEST_F(ToolTest, NameChoosesByItsFirstThreeCharactersCaseKept) {
  struct Case {
    const char *name;
    uint32_t index;
    uint32_t tool;
    bool fails;
  };
  // "bro" and "browse" agree in their first three characters and choose the same tool, while "ru"
  // is too short and "Browse" differs in case. With an empty name the index decides: 26 is
  // accepted and 27 refused.
  const Case kCases[] = {
      {"bro", 0, 1, false},      {"browse", 0, 1, false}, {"ru", 0, 1, true},       {"Browse", 0, 1, true},
      {"rounded", 0, 20, false}, {"reg", 0, 19, false},   {"poi", 0, 16, false},    {"xyzzy", 0, 1, true},
      {"", 26, 26, false},       {"", 27, 1, true},       {"spraycan", 0, 25, false},
  };
  for (const Case &test : kCases) {
    // Starting from tool 1 makes the expected 1 of a failing case mean unchanged. As "bro" also
    // gives 1, the error check is what separates the two.
    KrCurrentTool = 1;
    // The error list is global and would otherwise carry the error of one case into the text
    // expected by the next.
    KrExecErrors->clear();
    KrExecContext context(nullptr, nullptr, nullptr);
    Choose(context, test.name, test.index);
    EXPECT_EQ(KrCurrentTool, test.tool) << test.name;
    EXPECT_EQ(context.hasError(), test.fails) << test.name;
    EXPECT_EQ(Errors(), test.fails ? "61,0,0" : "") << test.name;
  }
}

// Sets up everything a change of tool has to settle at once: an edited image, a painted image, an
// active field and an open stack. The pointer and select test below has no active field or open
// stack, and there the entries for focus, cursor, stack menu bar and stack tool are absent.
TEST_F(ToolTest, ChangeSettlesEditingTellsTheStacksAndSendsNewTool) {
  KrObject *stack = Make("stack");
  KrObject *button = Make("button");
  KrObject *edited = Make("edited");
  KrObject *painted = Make("painted");
  KrObject *field = Make("field");
  services.open_stacks = {stack};
  services.stack_of = [&](KrObject *) { return stack; };
  services.active_field = field;
  // The same number that "fie" chooses; it reappears in the "tool changed stack 8" entry.
  services.stack_tool = 8;
  KrEditedImage.set(edited);
  KrPaintedImage.set(painted);
  KrTopStack.set(stack);
  KrExecContext context(button, nullptr, nullptr);
  Choose(context, "fie", 0);
  EXPECT_EQ(KrCurrentTool, 8);
  EXPECT_EQ(KrOldTool, 1);
  EXPECT_EQ(KrEditedImage.get(), nullptr);
  // The whole list is compared, so a step that is dropped, repeated or moved fails the test.
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"end edit edited", "clear undo", "deselect notify", "finish painting painted",
                                      "focus out stack", "cursor stack force", "stack menubar stack",
                                      "tool changed stack 8", "players", "listeners"}));
  // The name is sent as the script wrote it.
  EXPECT_EQ(objects.calls, std::vector<std::string>{"message button newTool fie"});
}

TEST_F(ToolTest, PointerKeepsTheSelectionAndSelectKeepsThePainting) {
  KrObject *painted = Make("painted");
  KrPaintedImage.set(painted);
  KrExecContext context(nullptr, nullptr, nullptr);
  Choose(context, "", kKrToolPointer);
  Choose(context, "", kKrToolSelect);
  // The first four entries come from the pointer tool, which finishes the painting but does not
  // deselect. The last four come from the select tool, which deselects but does not finish the
  // painting.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"clear undo", "finish painting painted", "players",
                                                      "listeners", "clear undo", "deselect notify", "players",
                                                      "listeners"}));
}

TEST_F(ToolTest, SameToolChangesNothingAndSendsNoNewTool) {
  KrObject *button = Make("button");
  KrExecContext context(button, nullptr, nullptr);
  // The current tool is already 1, the one "browse" stands for, so the choice ends without a call,
  // a message or an error.
  Choose(context, "browse", 0);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_TRUE(objects.calls.empty());
  EXPECT_FALSE(context.hasError());
}

TEST_F(ToolTest, BrowseRearmsTheIdleMessagesOfEachOpenStackAndItsCard) {
  KrObject *stack = Make("stack");
  KrObject *card = Make("card");
  services.open_stacks = {stack};
  services.card_of = [&](KrObject *) { return card; };
  // Any tool other than browse will do here; starting from browse itself, the choice would change
  // nothing and arm no messages.
  KrCurrentTool = 4;
  KrExecContext context(nullptr, nullptr, nullptr);
  Choose(context, "bro", 0);
  // One message for the stack and one for its card.
  ASSERT_EQ(screen->getPendingMessageCount(), 2u);
  // KrIdleRate is in milliseconds and the clock in seconds, hence the division.
  EXPECT_EQ(screen->getPendingMessage(0).due_time, clock.now + KrIdleRate / 1000.0);
  Choose(context, "", 4);
  Choose(context, "", 1);
  // Leaving browse and coming back must not pile up messages: the count stays at 2 rather than
  // growing to 4.
  EXPECT_EQ(screen->getPendingMessageCount(), 2u);
}

// The first poll finds the sound still playing and must do nothing. After the second, the current
// card of the waiting stack gets "playStopped" with the clip's name, and the clip is deleted after
// that message. Both handles end up empty, so a later poll has nothing to report again.
TEST_F(InterfaceStateTest, EndedSoundTellsTheWaitingStacksCardAndDeletesADisposableClip) {
  KrObject *clip = Make("beep");
  KrObject *stack = Make("stack");
  KrObject *card = Make("card");
  services.card_of = [&](KrObject *) { return card; };
  KrPlayingAudioClip.set(clip);
  KrPlayStack.set(stack);
  KrSoundPoll();
  EXPECT_TRUE(services.calls.empty());
  services.still_playing = false;
  services.disposable = true;
  KrSoundPoll();
  EXPECT_EQ(services.calls, (std::vector<std::string>{"send card playStopped [beep]", "delete beep"}));
  EXPECT_EQ(KrPlayingAudioClip.get(), nullptr);
  EXPECT_EQ(KrPlayStack.get(), nullptr);
}

TEST_F(InterfaceStateTest, StoppedSoundWithNobodyWaitingOnlyStops) {
  KrObject *clip = Make("beep");
  // Nothing is playing yet, so this first stop must log nothing; the single "stop beep" below
  // belongs to the second.
  KrSoundStop();
  KrPlayingAudioClip.set(clip);
  KrSoundStop();
  EXPECT_EQ(services.calls, std::vector<std::string>{"stop beep"});
  EXPECT_EQ(KrPlayingAudioClip.get(), nullptr);
}

TEST_F(InterfaceStateTest, SoundOfADeletedClipIsNotFinished) {
  KrObject *clip = Make("beep");
  KrPlayingAudioClip.set(clip);
  // The clip dies while the global handle still refers to it, so both the poll and the stop must
  // take the sound as gone and leave the services alone.
  Kill(clip);
  services.still_playing = false;
  KrSoundPoll();
  KrSoundStop();
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(KrInterfaceTest, ObjectNamesMatchAloneOrQuotedAfterTheTypeWord) {
  struct Case {
    const char *wanted;
    uint32_t chunk_type;
    const char *name;
    bool matches;
  };
  // A quoted name may follow the type word with other text between, as in button 3 "OK", but the
  // text has to end with the closing quote. The type word ignores case and must be the one for the
  // chunk type, so "btn" and "field" fail for 50. The accented pair spells one letter composed and
  // decomposed and must still match, while an empty name never matches.
  const Case kCases[] = {
      {"OK", 50, "ok", true},
      {"button \"OK\"", 50, "OK", true},
      {"BUTTON \"ok\"", 50, "OK", true},
      {"btn \"OK\"", 50, "OK", false},
      {"button\"OK\"", 50, "OK", true},
      {"button 3 \"OK\"", 50, "OK", true},
      {"button \"OK", 50, "OK", false},
      {"button \"OKAY\"", 50, "OK", false},
      {"field \"OK\"", 50, "OK", false},
      {"\"OK\"", 42, "OK", true},
      {"\"but\"ton", 50, "but", false},
      {"card \"Caf\xC3\xA9\"", 46, "cafe\xCC\x81", true},
      {"", 50, "OK", false},
      {"button \"\"", 50, "", false},
      {"scrollbar \"Volume\"", 52, "Volume", true},
      {"player \"Intro\"", 53, "Intro", true},
      {"scrollbar \"Intro\"", 53, "Intro", false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> wanted(Utf8(test.wanted));
    KrAutoValue<__KrName> name;
    // KrNameCreateAndRelease takes over the new string, so it is not released here.
    ASSERT_TRUE(KrNameCreateAndRelease(Utf8(test.name), name.out()));
    EXPECT_EQ(KrObjectNameMatches(*wanted, test.chunk_type, *name), test.matches) << test.wanted;
  }
  KrAutoValue<__KrString> wanted(KrTestString("OK"));
  EXPECT_FALSE(KrObjectNameMatches(*wanted, 50, nullptr));
}

TEST_F(KrInterfaceTest, ChunkTypeWords) {
  struct Case {
    uint32_t chunk_type;
    const char *word;
  };
  // EXPECT_STREQ tells a null pointer from an empty string, so a type without a word, such as 42
  // or 0, has to give "" and not null.
  const Case kCases[] = {{41, "stack"},  {42, ""},  {50, "button"}, {51, ""}, {52, "scrollbar"}, {53, "player"},
                         {58, "colorPalette"}, {60, "field"}, {61, ""}, {0, ""}};
  for (const Case &test : kCases) EXPECT_STREQ(KrChunkTypeWord(test.chunk_type), test.word) << test.chunk_type;
}

TEST_F(KrInterfaceTest, IdentifierIsOneWholeTokenAndRecordsNoError) {
  struct Case {
    const char *text;
    bool identifier;
  };
  // "a-b" and "x(" begin with an identifier but do not end there, and a quoted text or a comment
  // is no identifier at all.
  const Case kCases[] = {{"PATH", true},   {"my_var2", true}, {"two words", false}, {"", false},
                         {"a-b", false},   {"\"q\"", false},  {"-- note", false},   {"x(", false}};
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> text(KrTestString(test.text));
    EXPECT_EQ(KrStringIsIdentifier(*text), test.identifier) << test.text;
  }
  // The refused texts above must leave no parse error behind, and the error lock must be back at
  // zero.
  EXPECT_EQ(KrParseErrors->getCount(), 0);
  EXPECT_EQ(KrErrorLock, 0u);
}

TEST_F(KrInterfaceTest, ForwardersRoundTripBase64AndEncodeUrls) {
  KrAutoValue<__KrData> data;
  // Three bytes fill exactly four base64 characters, so "hi!" becomes "aGkh" without padding.
  ASSERT_TRUE(KrDataCreateWithBytes("hi!", 3, data.out()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrEngineBase64Encode(*data, text.out()));
  EXPECT_EQ(KrTestText(*text), "aGkh");
  KrAutoValue<__KrData> back;
  ASSERT_TRUE(KrEngineBase64Decode(*text, back.out()));
  EXPECT_EQ(KrDataGetLength(*back), 3u);
  KrAutoValue<__KrString> plain(KrTestString("a b/c"));
  KrAutoValue<__KrString> encoded;
  ASSERT_TRUE(KrEngineUrlEncode(*plain, true, encoded.out()));
  // The space turns into a plus sign and the slash into its percent form.
  EXPECT_EQ(KrTestText(*encoded), "a+b%2Fc");
}

}  // namespace
