// Message sending over the scripted tree, with scripts compiled by the real
// compiler: which handlers hear a message and in which order (front scripts,
// behaviours' before and after handlers, a behaviour chain, pass, the
// parents), what stops a message, and the one report of an error that no
// handler caught.
#include "engine/objects/script-lists.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/scripted-tree.h"

namespace {

using MessagePathTest = KrScriptedTreeTest;


// One send of "mouseUp" to the button: the scripts around it, the state it is sent in, and what
// must come of it. A null script means that the object has no handler to offer.
struct Case {
  const char *what;
  const char *front;
  const char *button;
  const char *group;
  const char *stack;
  const char *behaviour;         // the script of behaviour button 1
  const char *second_behaviour;  // the script of behaviour button 2
  int behaviours;                // 0 none, 1 the button uses 1, 2 and 1 uses 2
  // Whether the send counts as made by a script or by the engine itself; a disabled target hears
  // the first and not the second.
  bool by_script;
  bool disabled;
  bool locked;
  KrExecStatus status;
  // The notes the handlers made, in the order they ran, with a space between them.
  const char *log;
};

// Not handled and pass are different answers: the first means that no handler ran, the second that
// at least one ran and the last of them passed the message on to nobody. So two passing handlers
// at the button and the stack give "button stack" with pass. Before and after handlers run around
// the object's own handler even when nobody passes, but the group then hears nothing.
const Case kCases[] = {
    {"own handler", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNormal, "button"},
    {"pass to the parent", nullptr, PASS("button"), NOTE("group"), NOTE("stack"), nullptr, nullptr, 0, false, false,
     false, kKrExecStatusNormal, "button group"},
    {"nobody handles it", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNotHandled, ""},
    {"passed to the end", nullptr, PASS("button"), nullptr, PASS("stack"), nullptr, nullptr, 0, false, false, false,
     kKrExecStatusPass, "button stack"},
    {"front script takes it", NOTE("front"), NOTE("button"), nullptr, nullptr, nullptr, nullptr, 0, false, false,
     false, kKrExecStatusNormal, "front"},
    {"front script passes", PASS("front"), NOTE("button"), nullptr, nullptr, nullptr, nullptr, 0, false, false, false,
     kKrExecStatusNormal, "front button"},
    {"front script passes to nobody", PASS("front"), nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, false,
     false, kKrExecStatusPass, "front"},
    {"behaviour in place of the object", nullptr, nullptr, NOTE("group"), nullptr, NOTE("behaviour"), nullptr, 1,
     false, false, false, kKrExecStatusNormal, "behaviour"},
    {"own handler before the behaviour", nullptr, NOTE("button"), nullptr, nullptr, NOTE("behaviour"), nullptr, 1,
     false, false, false, kKrExecStatusNormal, "button"},
    {"own handler passes to the behaviour", nullptr, PASS("button"), NOTE("group"), nullptr, NOTE("behaviour"),
     nullptr, 1, false, false, false, kKrExecStatusNormal, "button behaviour"},
    {"behaviour passes to the parent", nullptr, nullptr, NOTE("group"), nullptr, PASS("behaviour"), nullptr, 1, false,
     false, false, kKrExecStatusNormal, "behaviour group"},
    {"before and after around a handler that does not pass", nullptr, NOTE("button"), NOTE("group"), nullptr,
     "before mouseUp\n  note \"before\"\nend mouseUp\nafter mouseUp\n  note \"after\"\nend mouseUp\n", nullptr, 1,
     false, false, false, kKrExecStatusNormal, "before button after"},
    {"chain: first behaviour passes to the second", nullptr, nullptr, NOTE("group"), nullptr, PASS("first"),
     NOTE("second"), 2, false, false, false, kKrExecStatusNormal, "first second"},
    {"chain: before handlers first behaviour first", nullptr, NOTE("button"), nullptr, nullptr,
     "before mouseUp\n  note \"before 1\"\n  pass mouseUp\nend mouseUp\n", "before mouseUp\n  note \"before 2\"\nend mouseUp\n", 2,
     false, false, false, kKrExecStatusNormal, "before 1 before 2 button"},
    {"messages locked", NOTE("front"), NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false, false, true,
     kKrExecStatusNotHandled, ""},
    {"disabled target, engine's send", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, false,
     true, false, kKrExecStatusNotHandled, ""},
    {"disabled target, script's send", nullptr, NOTE("button"), NOTE("group"), nullptr, nullptr, nullptr, 0, true,
     true, false, kKrExecStatusNormal, "button"},
};

// Each case sets up a fresh tree, sends once and then checks that the send left nothing behind: no
// error, no queued report, no running handler and no target.
TEST_F(MessagePathTest, HandlersHearTheMessageInPathOrder) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.what);
    s_log.clear();
    setScript(front, test.front);
    setScript(button, test.button);
    setScript(group, test.group);
    setScript(stack, test.stack);
    setScript(behaviour, test.behaviour);
    setScript(second_behaviour, test.second_behaviour);
    // A value of 2 takes both branches: behaviour 1 uses 2, and the button uses 1, which makes the
    // chain. A value of 1 links the button alone.
    if (test.behaviours >= 2) useBehaviour(behaviour, 2);
    if (test.behaviours >= 1) useBehaviour(button, 1);
    if (test.front != nullptr) {
      ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
    }
    button->setFlag(test.disabled, kKrObjectFlagDisabled);
    KrLockMessages = test.locked;

    EXPECT_EQ(send(button, "mouseUp", test.by_script), test.status);
    EXPECT_EQ(log(), test.log);
    EXPECT_EQ(KrExecErrors->getCount(), 0);
    EXPECT_TRUE(screen.queued.empty());
    EXPECT_EQ(button->getRunningHandlerCount(), 0);
    EXPECT_EQ(KrTarget.getObject(), nullptr) << "the target comes back";

    // The lock is a global and has to be undone by hand. The tree is built anew so that
    // behaviours, scripts and the disabled flag of one case do not reach the next.
    KrLockMessages = 0;
    destroy();
    build();
  }
}

// The button has a handler for the message, so the empty log shows that the send was refused
// before any script was asked.
TEST_F(MessagePathTest, ObjectsThatHearNoMessagesAnswerNotHandled) {
  setScript(button, NOTE("button"));
  button->setMessagesAllowed(false);
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNotHandled);
  // Messages are allowed again first, so that the second refusal can come from the missing parent
  // alone.
  button->setMessagesAllowed(true);
  button->setParent(nullptr);
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "");
}

// The handler asks to pass after `drop`, but with the target gone the pass has no effect: the
// answer is normal instead of pass, and the group does not hear the message.
TEST_F(MessagePathTest, AHandlerThatDeletesItsTargetEndsTheMessage) {
  setScript(button, "on mouseUp\n  drop\n  pass mouseUp\nend mouseUp\n");
  setScript(group, NOTE("group"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
}

TEST_F(MessagePathTest, AnUncaughtErrorIsReportedOnceWithItsNumberLineAndColumn) {
  setScript(button, "on mouseUp\n  nosuch\nend mouseUp\n");
  setScript(group, NOTE("group"));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusError);
  EXPECT_EQ(log(), "");
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].message, "errorDialog");
  EXPECT_EQ(screen.queued[0].target, button);
  const std::string &errors = screen.queued[0].first;
  EXPECT_EQ(errors.substr(0, errors.find('\n')), "573,2,3,nosuch");
  // The search for the line break starts before the last character, so a break at the very end
  // does not count and the right side is where the last line starts. The left side is the first
  // place the object's entry occurs. That they are equal means the entry is there once and closes
  // the list.
  EXPECT_EQ(errors.find("353,0,0,button id "), errors.rfind('\n', errors.size() - 2) + 1) << errors;
  // Reporting empties the error list and forgets the error object, so that the next failure starts
  // from nothing.
  EXPECT_EQ(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrErrorObject.get(), nullptr);

  // A script's send leaves the report to the send that no script made.
  screen.queued.clear();
  EXPECT_EQ(send(button, "mouseUp", true), kKrExecStatusError);
  EXPECT_TRUE(screen.queued.empty());
  // Here the list and the object stay as they are, because the outer send still needs them for its
  // report.
  EXPECT_NE(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrErrorObject.get(), button);
}

// With a user interface a reported error reaches "errorDialog" when its
// time comes; when no script takes it, it is written to standard error and
// kept for the exit code, and the run goes on.
TEST_F(MessagePathTest, AnErrorDialogNoScriptTakesIsWrittenToStandardError) {
  KrAutoValue<__KrString> path(KrTestString("C:\\kr.exe"));
  // The global does not own the string in `path`, so the old value is put back before the test
  // ends and frees it.
  __KrString *saved_path = KrEnginePath;
  KrEnginePath = path.get();
  KrAutoValue<__KrString> errors(KrTestString("219,0,0\n573,4,7,nosuch\n353,0,0,button id 1004"));
  struct Case {
    const char *card_script;
    const char *written;
    bool failed;
  };
  // A handler that passes "errorDialog" on has not taken it, so the second case writes the same
  // text as the first. The third handler keeps it, and nothing is written.
  const Case kCases[] = {
      {nullptr,
       "C:\\kr.exe: Script execution error at line 4, column 7 in button \"OK\" of group id 1003 of card id 1002 of "
       "stack \"Main\"\n219,0,0\n573,4,7,nosuch\n353,0,0,button id 1004\n",
       true},
      {"on errorDialog\n  pass errorDialog\nend errorDialog\n",
       "C:\\kr.exe: Script execution error at line 4, column 7 in button \"OK\" of group id 1003 of card id 1002 of "
       "stack \"Main\"\n219,0,0\n573,4,7,nosuch\n353,0,0,button id 1004\n",
       true},
      {"on errorDialog\n  note \"shown\"\nend errorDialog\n", "", false},
  };
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.card_script != nullptr ? entry.card_script : "no handler");
    // The first case relies on the card having no script yet; the later ones replace the script of
    // the case before.
    if (entry.card_script != nullptr) setScript(card, entry.card_script);
    KrParameterChain parameters;
    ASSERT_TRUE(parameters.append(errors.get()));
    // Set back for each case, since a code left by the case before would look like a failure of
    // this one.
    KrExitCode = 0;
    testing::internal::CaptureStderr();
    // Calling timer() directly stands for the moment the queued message falls due, without a queue
    // or a wait.
    button->timer(KrNameErrorDialog, parameters.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), entry.written);
    // Compares two truth values, so the case that expects no failure also checks that the code was
    // left alone.
    EXPECT_EQ(KrExitCode == kKrExitCodeScriptFailed, entry.failed);
  }
  // One note over all three cases: the last handler ran, and ran once.
  EXPECT_EQ(log(), "shown");
  KrExitCode = 0;
  KrEnginePath = saved_path;
}

// Without a user interface what would have gone to "errorDialog" goes to
// standard error, and the program's exit code says that the script failed.
class HeadlessMessagePathTest : public KrScriptedTreeTest {
 protected:
  // The base class builds the tree first; the switch and the path are then set for the test body
  // alone.
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrNoUserInterface = 1;
    m_saved_path = KrEnginePath;
    // The string belongs to the fixture's member, which outlives the test body and TearDown().
    KrEnginePath = m_path.get();
  }
  // Puts the globals back before the tree goes, and the engine path before the member that holds
  // its string is destroyed. The exit code is cleared too, as the tests here leave it set on
  // purpose.
  void TearDown() override {
    KrEnginePath = m_saved_path;
    KrNoUserInterface = 0;
    KrExitCode = 0;
    KrScriptedTreeTest::TearDown();
  }
  // What the engine's send wrote to standard error.
  std::string sendWriting(KrObject *target, const char *message, KrExecStatus expected) {
    // The status is checked with EXPECT and not ASSERT, so a wrong status does not leave the
    // function and the capture is still ended.
    testing::internal::CaptureStderr();
    EXPECT_EQ(send(target, message), expected);
    return testing::internal::GetCapturedStderr();
  }

  KrAutoValue<__KrString> m_path{KrTestString("C:\\kr.exe")};
  __KrString *m_saved_path = nullptr;
};

TEST_F(HeadlessMessagePathTest, AnUncaughtErrorIsWrittenWithItsTextAndObject) {
  setScript(button, "on mouseUp\n  if true then\n    nosuch\n  end if\nend mouseUp\n");
  EXPECT_EQ(sendWriting(button, "mouseUp", kKrExecStatusError),
            "C:\\kr.exe: Script execution error at line 3, column 5 in button \"OK\" of group id 1003 of card id "
            "1002 of stack \"Main\"\n"
            "573,3,5,nosuch\n253,3,5\n241,2,3,mouseUp\n353,0,0,button id 1004 of group id 1003 of card id 1002 of "
            "stack \"Main\"\n");
  EXPECT_TRUE(screen.queued.empty());
  EXPECT_EQ(KrExecErrors->getCount(), 0);
  EXPECT_EQ(KrExitCode, kKrExitCodeScriptFailed);
}

// A thrown value that no try catches is written where the throw stands,
// with the levels it left after it; a catch still gets the value alone.
TEST_F(HeadlessMessagePathTest, AnUncaughtThrowIsWrittenWhereItStands) {
  setScript(button,
            "on mouseUp\n  doSetup\nend mouseUp\n"
            "on doSetup\n  if true then\n    throw \"setup failed\"\n  end if\nend doSetup\n"
            "on mouseDown\n  try\n    doSetup\n  catch pError\n    note pError\n  end try\nend mouseDown\n");
  EXPECT_EQ(sendWriting(button, "mouseUp", kKrExecStatusError),
            "C:\\kr.exe: Script execution error at line 6, column 5 in button \"OK\" of group id 1003 of card id "
            "1002 of stack \"Main\"\n"
            "setup failed\n253,6,5\n241,5,3,doSetup\n353,0,0,button id 1004 of group id 1003 of card id 1002 of "
            "stack \"Main\"\n573,2,3,doSetup\n241,2,3,mouseUp\n353,0,0,button id 1004 of group id 1003 of card "
            "id 1002 of stack \"Main\"\n");
  // The same throw inside a `try` ends normally and writes nothing. The log shows that `pError`
  // held the bare text, without the levels listed above.
  EXPECT_EQ(sendWriting(button, "mouseDown", kKrExecStatusNormal), "");
  EXPECT_EQ(log(), "setup failed");
}

// The report names the object whose handler failed, not the target.
TEST_F(HeadlessMessagePathTest, TheReportNamesTheObjectWhoseHandlerFailed) {
  // The button has no script here, so the message goes up to the stack and fails there. The
  // headline must then say stack "Main" although the button was the target.
  setScript(stack, "on mouseUp\n  nosuch\nend mouseUp\n");
  const std::string written = sendWriting(button, "mouseUp", kKrExecStatusError);
  EXPECT_EQ(written.substr(0, written.find('\n')),
            "C:\\kr.exe: Script execution error at line 2, column 3 in stack \"Main\"");
}

// A script that does not compile is written with its parse errors when no
// handler takes up "scriptParsingError"; one that does keeps it quiet.
TEST_F(HeadlessMessagePathTest, AScriptThatDoesNotCompileIsWrittenUnlessAHandlerTakesIt) {
  // The condition between `if` and `then` is missing. A script that does not compile offers no
  // handlers, so the send answers not handled and not error; the failure shows in the written
  // report and in the exit code.
  setScript(button, "on mouseUp\n  if then note 1\nend mouseUp\n");
  const std::string written = sendWriting(button, "mouseUp", kKrExecStatusNotHandled);
  EXPECT_EQ(written.substr(0, written.find('\n') + 1),
            "C:\\kr.exe: Script parsing error at line 2, column 3 in button \"OK\" of group id 1003 of card id "
            "1002 of stack \"Main\"\n");
  EXPECT_NE(written.find("\n184,2,3,then\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n1,0,0,button id 1004 "), std::string::npos) << written;
  EXPECT_EQ(KrExitCode, kKrExitCodeScriptFailed);

  // A compilation that looked for a handler first, quietly, leaves the
  // report to the next message, once.
  KrExitCode = 0;
  // Setting the script again makes it uncompiled, so the parse error can be reported once more.
  setScript(button, "on mouseUp\n  if then note 1\nend mouseUp\n");
  KrAutoValue<__KrName> mouse_up(name("mouseUp"));
  // Looking for a handler has to compile the script. It finds none and writes nothing, which
  // leaves the report to the send below.
  EXPECT_FALSE(button->hasHandler(mouse_up.get()));
  const std::string later = sendWriting(button, "mouseUp", kKrExecStatusNotHandled);
  // The first and the last place of the entry are the same, so it was not written twice. Another
  // send after that writes nothing, though the script is still broken.
  EXPECT_EQ(later.find("184,"), later.rfind("184,")) << later;
  EXPECT_NE(later.find("Script parsing error at line 2, column 3 in button"), std::string::npos) << later;
  EXPECT_EQ(sendWriting(button, "mouseUp", kKrExecStatusNotHandled), "");
  EXPECT_EQ(KrExitCode, kKrExitCodeScriptFailed);

  KrExitCode = 0;
  // The message about the parse error goes up the path like others, so a handler in the group is
  // enough to take it. Nothing is written then, and the exit code stays 0.
  setScript(group, "on scriptParsingError pErrors\n  note \"told\"\nend scriptParsingError\n");
  setScript(button, "on mouseUp\n  if then note 1\nend mouseUp\n");
  EXPECT_EQ(sendWriting(button, "mouseUp", kKrExecStatusNotHandled), "");
  EXPECT_EQ(log(), "told");
  EXPECT_EQ(KrExitCode, 0);
}

// The handler calls itself without end, and the depth check has to turn that into an ordinary
// script error. The report then starts with error 2.
TEST_F(MessagePathTest, DeepRecursionStopsWithError2) {
  setScript(button, "on mouseUp\n  mouseUp\nend mouseUp\n");
  // The address of this local is where the depth is measured from, so it has to stand in the frame
  // that makes the send.
  char base;
  void *const saved_base = KrStackBase;
  const uint32_t saved_limit = KrRecursionLimit;
  KrSetStackBase(&base);
  KrSetRecursionLimit(200000);
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusError);
  // Restored before the ASSERT, which would leave the function on failure and keep a global
  // pointing at a dead local.
  KrSetStackBase(saved_base);
  KrSetRecursionLimit(saved_limit);
  ASSERT_EQ(screen.queued.size(), 1u);
  EXPECT_EQ(screen.queued[0].first.substr(0, 2), "2,");
  // Each nested call raised the count on its way in; 0 shows that the error undid them all.
  EXPECT_EQ(button->getRunningHandlerCount(), 0);
}

// The integers 3 and -4 arrive as two separate parameters, which the script joins to "3+-4"; the
// string arrives as one.
TEST_F(MessagePathTest, TheWrappersSendTheirValuesAsParameters) {
  setScript(button,
            "on mouseDown a, b\n  note a & \"+\" & b\nend mouseDown\n"
            "on openField pText\n  note pText\nend openField\n");
  KrAutoValue<__KrName> mouse_down(name("mouseDown")), open_field(name("openField"));
  KrAutoValue<__KrString> text(KrTestString("hello"));
  EXPECT_EQ(button->messageWithTwoIntegers(mouse_down.get(), 3, -4), kKrExecStatusNormal);
  EXPECT_EQ(button->messageWithString(open_field.get(), text.get()), kKrExecStatusNormal);
  EXPECT_EQ(log(), "3+-4 hello");
}

// `note` has no handler on the path and runs as the statement `note` with the parameter "hello".
// `secret` does have a private handler, which a timer may not call, but its name keeps the message
// from being tried as a statement: the handler does not run and no error is reported.
TEST_F(MessagePathTest, TimersRunUnhandledMessagesAsStatementsUnlessAPrivateHandlerHasTheName) {
  setScript(button, "private on secret\n  note \"private ran\"\nend secret\n");
  KrAutoValue<__KrName> note_name(name("note")), secret(name("secret"));
  KrAutoValue<__KrString> text(KrTestString("hello"));
  KrParameter *parameter = new (std::nothrow) KrParameter;
  parameter->setValue(text.get());
  // Both messages are due at the current time, so one deliver() handles them.
  ASSERT_TRUE(screen.scheduleMessage(button, note_name.get(), KrSystemGetCurrentTime(), parameter));
  ASSERT_TRUE(screen.scheduleMessage(button, secret.get(), KrSystemGetCurrentTime(), nullptr));
  screen.deliver();
  EXPECT_EQ(log(), "hello");
  EXPECT_TRUE(screen.queued.empty());
}

// The engine's own messages (here "selectedObjectChanged" after two objects
// were selected) that no handler takes are simply not handled; a handler
// that takes one and fails is reported, and so is a script's send in a time
// that nothing takes.
TEST_F(MessagePathTest, PendingMessagesNoHandlerTakesFailOnlyWhenAScriptSentThem) {
  // A case without `sent` changes the selection and lets the engine send its own message; the
  // others send the given name. The `errors` are the reports that reach the queue, joined
  // together.
  struct Case {
    const char *what;
    const char *button_script;
    const char *sent;  // a script's send in a time, or none for the selection's
    const char *errors;
    // The sent name comes as a callback message the script named (a
    // socket's, a host name lookup's, a player's) instead of a send.
    bool callback = false;
  };
  const Case kCases[] = {
      {"nothing takes the selection's", nullptr, nullptr, ""},
      {"a handler takes it and fails", "on selectedObjectChanged\n  nosuch\nend selectedObjectChanged\n", nullptr,
       "573,2,3,nosuch\n241,2,3,selectedObjectChanged\n353,0,0,button id 1004 of group id 1003 of card id 1002 of "
       "stack \"Main\""},
      {"a script's send that nothing takes", nullptr, "nosuch", "573,1,1,nosuch\n241,1,1,message"},
      {"a callback the script named that nothing takes", nullptr, "nosuch", "573,1,1,nosuch\n241,1,1,message", true},
  };
  screen.pending = true;
  for (const Case &entry : kCases) {
    SCOPED_TRACE(entry.what);
    setScript(button, entry.button_script != nullptr ? entry.button_script : "");
    screen.queued.clear();
    if (entry.sent != nullptr) {
      KrAutoValue<__KrName> sent(name(entry.sent));
      if (entry.callback)
        ASSERT_TRUE(screen.addMessage(button, sent.get(), nullptr, nullptr, true));
      else
        ASSERT_TRUE(screen.scheduleMessage(button, sent.get(), KrSystemGetCurrentTime(), nullptr));
    } else {
      // Two objects are added, but the failing handler is reported once, so the two changes lead
      // to a single message. It goes to the button, whose script has the handler.
      KrTheSelection.add(group, true);
      KrTheSelection.add(button, true);
    }
    screen.deliver();
    std::string errors;
    // The queue may hold other messages; the reports alone are joined, so a second report would
    // lengthen the text and fail the comparison.
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") errors += queued.first;
    EXPECT_EQ(errors, entry.errors);
    // Empties the selection for the next case. The count after the loop shows that this leaves no
    // message waiting.
    KrTheSelection.clear(false);
  }
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
}

// The default stack is first set to Library, which is not the button's stack, so the "Main" that
// `where` notes shows that the send switched it. Both kinds of send put Library back, the second
// even though its handler passes the message to nobody.
TEST_F(MessagePathTest, TheDefaultStackFollowsTheTargetAndComesBack) {
  setScript(button,
            "on mouseUp\n  where\nend mouseUp\n"
            "on fromOutside\n  where\n  pass fromOutside\nend fromOutside\n");
  KrDefaultStack.setObject(library);
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(KrDefaultStack.getObject(), library);
  KrAutoValue<__KrName> from_outside(name("fromOutside"));
  EXPECT_EQ(button->sendFromOutside(kKrScriptHandlerKindMessage, from_outside.get(), nullptr), kKrExecStatusPass);
  EXPECT_EQ(KrDefaultStack.getObject(), library);
  EXPECT_EQ(KrTarget.getObject(), nullptr);
  EXPECT_EQ(log(), "Main Main");
}

// Compiling a script with an `idle` handler schedules the first message, and each delivery to an
// open object schedules the next.
TEST_F(MessagePathTest, IdleGoesToOpenObjectsThatHandleItAndComesAgain) {
  setScript(button, "on idle\n  note \"idle\"\nend idle\n");
  ASSERT_TRUE(button->parseScript(true, false));
  EXPECT_EQ(screen.getPendingMessageCount(), 1u);
  // The waiting message is taken away, so the one counted after timer() must come from timer()
  // itself.
  screen.cancelMessages(button, nullptr, nullptr);
  button->timer(KrNameIdle, nullptr);
  EXPECT_EQ(log(), "idle");
  EXPECT_EQ(screen.getPendingMessageCount(), 1u);
  screen.cancelMessages(button, nullptr, nullptr);
  // On a closed object the message neither runs the handler nor comes again, so the log still
  // holds one "idle" and nothing waits.
  button->close();
  button->timer(KrNameIdle, nullptr);
  EXPECT_EQ(log(), "idle");
  EXPECT_EQ(screen.getPendingMessageCount(), 0u);
  // Undoes the close() above, so the tree is open again when it is taken down.
  button->open();
}

// The button's own script handles `mouseUp` alone, so the first call sends nothing and answers
// normal. Once a behaviour handles `openControl`, the same call sends it, and the answer is pass
// because that handler passes it on.
TEST_F(MessagePathTest, SendIfHandledSendsOnlyWhatTheScriptOrABehaviourHandles) {
  setScript(button, NOTE("button"));
  KrAutoValue<__KrName> open_control(name("openControl"));
  EXPECT_EQ(button->sendIfHandled(kKrObjectHandlesOpenControl, open_control.get()), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
  setScript(behaviour, "on openControl\n  note \"open\"\n  pass openControl\nend openControl\n");
  useBehaviour(button, 1);
  EXPECT_EQ(button->sendIfHandled(kKrObjectHandlesOpenControl, open_control.get()), kKrExecStatusPass);
  EXPECT_EQ(log(), "open");
}

// The interface stand-in logs real objects by their long names: a busy
// cursor on a stack and a stopped clip reach it with objects of this model.
TEST_F(MessagePathTest, TheInterfaceStandInNamesRealObjects) {
  // Drops the calls logged before this point, so the search below sees those of this test.
  interface.calls.clear();
  KrCursorSetBusy(stack, true);
  // The busy state is a global; it is cleared here so that it does not last beyond this test.
  KrBusyCursorOn = 0;
  KrPlayingAudioClip.set(button);
  KrSoundStop();
  EXPECT_FALSE(KrPlayingAudioClip.isValid());
  std::string cursor, stop;
  for (const std::string &call : interface.calls) {
    // Searching backwards from position 0 tests the start of the entry. The last call of each kind
    // is kept.
    if (call.rfind("cursor ", 0) == 0) cursor = call;
    if (call.rfind("stop ", 0) == 0) stop = call;
  }
  EXPECT_NE(cursor.find("\"Main\""), std::string::npos) << cursor;
  // The last six characters are a space and "force", the mark of the `true` passed above.
  EXPECT_EQ(cursor.substr(cursor.size() - 6), " force") << cursor;
  EXPECT_NE(stop.find("\"OK\""), std::string::npos) << stop;
}

}  // namespace
