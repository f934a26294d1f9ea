// The root dispatcher over the scripted tree: the end of the message path
// (library stacks, back scripts, externals, modules, message trace, the
// recursion limit), the stack lists and lookups, the window events with a
// stack that records what reaches it, the drop target and the defaults.
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "engine/objects/dispatch.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/window-stack.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/headless-screen.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/tests/random-source-stub.h"
#include "engine/script/runtime-services.h"
#include "engine/script/tests/script-hooks-stand-in.h"

namespace {

using WindowStack = KrTestWindowStack;

// Makes a window handle from a plain number with no window behind it; equal numbers give equal
// handles. Here 7 belongs to the fixture's stack, 9 to a panel, and 8 to no stack.
KrWindow WindowNumber(uintptr_t number) { return reinterpret_cast<KrWindow>(number); }

// Builds three main stacks in the order Main, Library, Windowed. The order matters to the tests:
// lists come out in it, and the first stack is where the defaults fall back to and what the
// recursion error names.
class DispatchTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    // The screen is a member of the fixture, so the global pointer has to be set back in TearDown
    // before the fixture itself goes.
    KrTheScreen = &window_screen;
    root->addStack(stack);
    root->addStack(library);
    windowed = add<WindowStack>("Windowed", root);
    windowed->setWindow(WindowNumber(7));
    // The recording stack answers a key with this value, so key events count as not handled until
    // a test sets it to true.
    windowed->handled = false;
    windowed_card = add<KrCard>(nullptr, windowed);
    windowed->insertCard(windowed_card);
    root->addStack(windowed);
    // Forgets whatever building the tree logged, so that each test compares only its own messages.
    s_log.clear();
  }
  void TearDown() override {
    // Closing the card sends messages to the end of the path.
    KrStacksInUse = nullptr;
    // A test points the list at an array on its own stack frame, which is gone by now. Pointer and
    // count are both cleared before the removal of the card can send a message that would read it.
    KrStacksInUseCount = 0;
    windowed->removeCard(windowed_card);
    while (root->getStacks() != nullptr) root->removeStack(root->getStacks());
    // Each pass marks the head of the ring and removes what is marked, which moves the head on;
    // the loop ends when the last removal leaves it null.
    while (KrBackScripts != nullptr) {
      KrBackScripts->marked = 1;
      KrScriptListRemoveMarked(KrBackScripts);
    }
    // Tests install hooks of their own; the plain ones go back so that a later test does not reach
    // them.
    KrTheExternalHooks = KrObjectsNoExternals();
    KrMessageTrace = 0;
    KrModifierState = 0;
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  KrTestWindowScreen window_screen;
  WindowStack *windowed;
  KrCard *windowed_card;
};

// The argument alone is enough to allow editing. With false the flag decides: refused while the
// flags word is 0, allowed once the flag is set.
TEST_F(DispatchTest, IsNamedDispatchWithAClearFlagsWord) {
  KrDispatch dispatch;
  EXPECT_EQ(KrTestText(KrNameGetString(dispatch.getName())), "dispatch");
  EXPECT_EQ(dispatch.getFlags(), 0u);
  EXPECT_FALSE(dispatch.isEditingAllowed(false));
  EXPECT_TRUE(dispatch.isEditingAllowed(true));
  dispatch.setFlag(true, kKrDispatchFlagEditingAllowed);
  EXPECT_TRUE(dispatch.isEditingAllowed(false));
}

// Library stacks from the last to the first, then the back scripts in ring
// order; passing goes on and is remembered.
TEST_F(DispatchTest, LibraryStacksFromTheLastThenBackScriptsInOrder) {
  // The list is walked from its end: index 1, windowed, comes before index 0, library, which is
  // why the log starts with "windowed library".
  KrStack *in_use[] = {library, windowed};
  KrStacksInUse = in_use;
  KrStacksInUseCount = 2;
  setScript(library, PASS("library"));
  setScript(windowed, PASS("windowed"));
  setScript(behaviour, PASS("back 1"));
  // This handler does not pass, so the message stops here with a normal status and "back 3" stays
  // out of the log.
  setScript(second_behaviour, NOTE("back 2"));
  setScript(front, NOTE("back 3"));
  ASSERT_TRUE(KrScriptListAppend(KrBackScripts, behaviour));
  ASSERT_TRUE(KrScriptListAppend(KrBackScripts, second_behaviour));
  ASSERT_TRUE(KrScriptListAppend(KrBackScripts, front));
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "windowed library back 1 back 2");

  // A removed back script is skipped; what only passes comes back passed.
  s_log.clear();
  // The head of the ring is behaviour, so its next is second_behaviour. Marking alone is enough
  // for the dispatcher to skip it, though it is still linked in the ring.
  KrBackScripts->next->marked = 1;
  setScript(front, PASS("back 3"));
  // Four handlers ran and each of them passed, so the sender gets the pass status and not "not
  // handled", which is kept for a message that met no handler.
  EXPECT_EQ(send(button, "mouseUp"), kKrExecStatusPass);
  EXPECT_EQ(log(), "windowed library back 1 back 3");
}

// The trace sends messageNotHandled back to the target with a kind and the name, here "message"
// and "fooBar". It happens only while KrMessageTrace is set, and the status of the first message
// stays "not handled" either way.
TEST_F(DispatchTest, AMessageNobodyHandlesIsNotHandledAndTracedAtTheTarget) {
  setScript(button, "on messageNotHandled pKind, pName\n  note pKind && pName\nend messageNotHandled\n");
  EXPECT_EQ(send(button, "fooBar"), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "");
  KrMessageTrace = 1;
  EXPECT_EQ(send(button, "fooBar"), kKrExecStatusNotHandled);
  EXPECT_EQ(log(), "message fooBar");
}

TEST_F(DispatchTest, TheRecursionLimitEndsTheMessageWithError2AtTheFirstStack) {
  char here;
  // Puts the base 4096 bytes above a local variable, so on a stack that grows downwards the call
  // already seems more than 4096 bytes deep, far over the limit of 16 set below. The sum is done
  // on an integer because the address lies outside the variable.
  KrSetStackBase(reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(&here) + 4096));
  const uint32_t saved_limit = KrRecursionLimit;
  KrSetRecursionLimit(16);
  KrAutoValue<__KrName> message(name("mouseUp"));
  const KrExecStatus status = root->handleMessage(kKrScriptHandlerKindMessage, message.get(), nullptr, stack);
  // Base and limit are put back before the checks, since messages sent later, as in TearDown,
  // would otherwise meet the same limit.
  KrSetStackBase(nullptr);
  KrSetRecursionLimit(saved_limit);
  EXPECT_EQ(status, kKrExecStatusError);
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "2,0,0");
  // The error is charged to the first main stack, as the root itself is no stack.
  EXPECT_EQ(KrErrorObject.get(), root->getStacks());
}

// Externals and modules come after the back scripts; code there that
// deletes the target handled the message.
TEST_F(DispatchTest, ExternalsThenModulesAndADeletedTargetIsHandled) {
  // Null from the load hook means failure: loadExternal gives false and the list stays empty. The
  // 1 given for "good" is only a token that is not null; the handle hook below ignores it.
  KrTheExternalHooks.load = [](__KrString *path) -> void * {
    return KrTestText(path) == "good" ? reinterpret_cast<void *>(1) : nullptr;
  };
  // Only extCmd is taken here and so never gets to the modules; "not handled" for the rest lets
  // the message go on to them.
  KrTheExternalHooks.handle = [](void *, KrObject *, uint32_t, __KrName *name, KrParameter *) {
    s_log.push_back("external " + KrTestText(KrNameGetString(name)));
    return KrTestText(KrNameGetString(name)) == "extCmd" ? kKrExecStatusNormal : kKrExecStatusNotHandled;
  };
  // Passes each message but dropIt, which is why "other" comes back to the sender as passed after
  // both lines are logged.
  KrTheDispatchHooks.handle_module_message = [](__KrName *name, KrParameter *) {
    s_log.push_back("module " + KrTestText(KrNameGetString(name)));
    if (KrTestText(KrNameGetString(name)) != "dropIt") return kKrExecStatusPass;
    // The target goes while its message is still running. The hook then answers "not handled", yet
    // the send below gives the normal status: a target that is gone counts as a message handled.
    KrTarget.getObject()->removeReferences();
    return kKrExecStatusNotHandled;
  };
  KrAutoValue<__KrString> bad(KrTestString("bad")), good(KrTestString("good"));
  EXPECT_FALSE(root->loadExternal(bad.get()));
  EXPECT_EQ(root->getExternals(), nullptr);
  ASSERT_TRUE(root->loadExternal(good.get()));

  EXPECT_EQ(send(button, "extCmd"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "external extCmd");
  s_log.clear();
  EXPECT_EQ(send(button, "other"), kKrExecStatusPass);
  EXPECT_EQ(log(), "external other module other");
  s_log.clear();
  // Tracing is on to show that nothing follows the module's line in the log when the target is
  // gone.
  KrMessageTrace = 1;
  EXPECT_EQ(send(front, "dropIt"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "external dropIt module dropIt");
}

TEST_F(DispatchTest, StackListsAndLookups) {
  EXPECT_TRUE(root->isMainStack(library));
  EXPECT_FALSE(root->isMainStack(nullptr));
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(root->getStackNames(names.out()));
  EXPECT_EQ(KrTestText(names.get()), "Main\nLibrary\nWindowed");

  // Names are compared without regard to case: "MAIN" finds the stack called "Main".
  KrAutoValue<__KrName> main_name(name("MAIN")), missing(name("nothing"));
  EXPECT_EQ(root->findStackByName(main_name.get()), stack);
  EXPECT_EQ(root->findStackByName(missing.get()), nullptr);
  // The empty name finds nothing, so a caller need not test for it first.
  EXPECT_EQ(root->findStackByName(kKrEmptyName), nullptr);
  // A stack is also found by its file name, again without regard to case. The path holds "Main" as
  // a part, but the search for "MAIN" above and the one for this path give different stacks
  // because the whole text must match.
  KrAutoValue<__KrString> path(KrTestString("C:/Stacks/Main.kr"));
  library->setFileName(path.get());
  KrAutoValue<__KrName> by_file(name("c:/stacks/main.KR"));
  EXPECT_EQ(root->findStackByName(by_file.get()), library);
  // A name may also be written as the word stack and a quoted text, which is then tried as a name
  // or a file name. Any other word before the quotes, such as card, finds nothing even though a
  // stack called "Main" exists.
  KrAutoValue<__KrName> abbreviated(name("stack \"main\"")), abbreviated_file(name("stack \"C:/Stacks/Main.kr\"")),
      wrong_word(name("card \"Main\""));
  EXPECT_EQ(root->findStackByName(abbreviated.get()), stack);
  EXPECT_EQ(root->findStackByName(abbreviated_file.get()), library);
  EXPECT_EQ(root->findStackByName(wrong_word.get()), nullptr);

  library->setId(5555);
  EXPECT_EQ(root->findStackById(5555), library);
  EXPECT_EQ(root->findStackById(5556), nullptr);
  EXPECT_EQ(root->findStackByWindow(WindowNumber(7)), windowed);
  EXPECT_EQ(root->findStackByWindow(WindowNumber(8)), nullptr);
  EXPECT_EQ(root->findStackByWindow(nullptr), nullptr);

  // Panel stacks and menu panels are found by their windows too.
  WindowStack *panel = add<WindowStack>("Panel", root);
  // The panel is a child of the root but not a main stack, so its window is found only while it is
  // in the panel list or the menu panel list; after both removals the lookup gives null.
  panel->setWindow(WindowNumber(9));
  root->addPanelStack(panel);
  EXPECT_TRUE(root->isPanelStack(panel));
  EXPECT_EQ(root->findStackByWindow(WindowNumber(9)), panel);
  root->removePanelStack(panel);
  EXPECT_FALSE(root->isPanelStack(panel));
  root->addMenuPanel(panel);
  EXPECT_EQ(root->findStackByWindow(WindowNumber(9)), panel);
  root->removeMenuPanel(panel);
  EXPECT_EQ(root->findStackByWindow(WindowNumber(9)), nullptr);

  int count = 0;
  // The callback counts its calls and its answer is true each time, so the walk reaches the end
  // and gives true itself. The count is 3 because the panel has left its lists.
  EXPECT_TRUE(root->forEachStack([](KrStack *, void *counter) { return ++*static_cast<int *>(counter) > 0; }, &count));
  EXPECT_EQ(count, 3);
  root->removeStack(library);
  EXPECT_FALSE(root->isMainStack(library));
}

TEST_F(DispatchTest, DestroyingTheDefaultStackMovesTheDefaultsToTheFirstMainStack) {
  // No stack is open, so none is the top stack the defaults would go to.
  stack->close();
  library->close();
  windowed->close();
  // The new stack is added last, so the first main stack is still the fixture's own and is the one
  // both defaults must move to.
  KrStack *doomed = make<KrStack>();
  doomed->setParent(root);
  root->addStack(doomed);
  KrStaticDefaultStack.setObject(doomed);
  KrDefaultStack.setObject(doomed);
  root->destroyStack(doomed, true);
  EXPECT_FALSE(root->isMainStack(doomed));
  EXPECT_EQ(KrStaticDefaultStack.getObject(), stack);
  EXPECT_EQ(KrDefaultStack.getObject(), stack);
  // The lock on messages is a count; it has to be back at 0, or later messages would stay blocked.
  EXPECT_EQ(KrLockMessages, 0);
  KrStaticDefaultStack.clear();
}

// The card decides: a handler that does not pass keeps the window open.
TEST_F(DispatchTest, CloseStackRequestNotPassedKeepsTheWindowOpen) {
  // Each case pairs a script of the card with the log expected. Having no handler works like
  // passing: the stack loses the focus and closes.
  struct Case {
    const char *script;
    const char *log;
  } const kCases[] = {
      {"on closeStackRequest\n  note \"asked\"\nend closeStackRequest\n", "asked"},
      {"on closeStackRequest\n  note \"asked\"\n  pass closeStackRequest\nend closeStackRequest\n",
       "asked focusOut close"},
      {nullptr, "focusOut close"},
  };
  for (const Case &test : kCases) {
    s_log.clear();
    setScript(windowed_card, test.script);
    root->windowCloseRequested(WindowNumber(7));
    EXPECT_EQ(log(), test.log) << (test.script != nullptr ? test.script : "no handler");
    // Opens the stack again, because the cases that pass or have no handler have closed it.
    windowed->open();
  }
  s_log.clear();
  // The card has no script left from the last case, which closed the stack; with this flag set the
  // same request leaves the log empty, so nothing closes.
  windowed->setStackFlag(true, 0x100000);
  root->windowCloseRequested(WindowNumber(7));
  EXPECT_EQ(log(), "");
}

TEST_F(DispatchTest, WindowEventsReachTheWindowsStackOrTheMenuStack) {
  KrAutoValue<__KrString> text(KrTestString("a"));
  root->windowFocusIn(WindowNumber(7));
  // The result is the stack's own answer, false here as set in the fixture; the event reaches the
  // stack all the same, so the log holds two keyDown entries.
  EXPECT_FALSE(root->windowKeyDown(WindowNumber(7), text.get(), 'a'));
  windowed->handled = true;
  EXPECT_TRUE(root->windowKeyDown(WindowNumber(7), text.get(), 'a'));
  root->windowKeyUp(WindowNumber(7), text.get(), 'a');
  root->windowMouseMove(WindowNumber(7), 3, 4);
  root->windowMouseDown(WindowNumber(7), 1);
  root->windowMouseUp(WindowNumber(7), 1);
  root->windowMouseDoubleDown(WindowNumber(7), 3);
  root->windowMouseDoubleUp(WindowNumber(7), 3);
  root->windowFocusOut(WindowNumber(7));
  // Takes the stack itself, not a window, unlike the events above.
  root->mouseRelease(windowed, 2);
  // A window of no stack hears nothing.
  root->windowMouseDown(WindowNumber(8), 1);
  root->windowCloseRequested(WindowNumber(8));
  EXPECT_EQ(log(),
            "focusIn keyDown 97 \"a\" keyDown 97 \"a\" keyUp 97 \"a\" move 3,4 down 1 up 1 doubleDown 3 doubleUp 3 focusOut "
            "release 2");

  // While a menu is shown its stack hears the keys and the pointer.
  WindowStack *menu = add<WindowStack>("Menu", root);
  // The menu stack has no window of its own. Events that name window 7 go to it just the same, and
  // each is logged once, so the window's own stack does not hear them as well.
  root->setMenuStack(menu);
  s_log.clear();
  root->windowKeyDown(WindowNumber(7), text.get(), 'b');
  root->windowMouseMove(WindowNumber(7), 5, 6);
  root->windowMouseDown(WindowNumber(7), 1);
  EXPECT_EQ(log(), "keyDown 98 \"a\" move 5,6 down 1");
  EXPECT_EQ(root->getMenuStack(), menu);
  root->closeMenu(menu);
  EXPECT_EQ(root->getMenuStack(), nullptr);
}

// Option held redraws every stack once when it goes down and once when it
// is let go; escape on a cancelled capture reaches no script.
TEST_F(DispatchTest, OptionLatchAndCancelMode) {
  // Static because the hook is a lambda without captures and can reach no local variable; set to 0
  // apart from the declaration so that a repeated run starts afresh.
  static int redraws;
  redraws = 0;
  KrTheRedrawHooks.redraw_all_stacks = [] { redraws += 1; };
  KrAutoValue<__KrString> text(KrTestString("x"));
  KrModifierState = kKrModifierOption;
  root->windowKeyDown(WindowNumber(7), text.get(), 'x');
  // The second key press with Option still down must not redraw again: the dispatcher remembers
  // the state and acts only on a change.
  root->windowKeyDown(WindowNumber(7), text.get(), 'x');
  EXPECT_EQ(redraws, 1);
  root->windowKeyUp(WindowNumber(7), text.get(), 'x');
  EXPECT_EQ(redraws, 1);
  KrModifierState = 0;
  // The change is noticed at the next key event, not when the global is written, so this key up
  // with the modifier gone brings the count to 2.
  root->windowKeyUp(WindowNumber(7), text.get(), 'x');
  EXPECT_EQ(redraws, 2);
  KrTheRedrawHooks.redraw_all_stacks = KrTestNoRedraw().redraw_all_stacks;

  s_log.clear();
  // Cancelling is played to the stack as an escape key pressed and let go, then a pointer move to
  // -1,-1, outside the window. The messages are locked meanwhile, and the lock must be undone at
  // the end.
  root->windowCancelMode(WindowNumber(7));
  EXPECT_EQ(log(), "keyDown 65307 \"\x1B\" keyUp 65307 \"\x1B\" move -1,-1");
  EXPECT_EQ(KrLockMessages, 0);
}

// A move is sent on only if the position or the modifiers differ from the last one. Of the four
// moves the second is dropped; the third has the same point but a new modifier state. The dropped
// one still returns the current action.
TEST_F(DispatchTest, ARepeatedDragMoveSendsNothing) {
  root->windowDragEnter(WindowNumber(7));
  EXPECT_TRUE(root->isDragging());
  KrDragAction = kKrDragActionCopy;
  EXPECT_EQ(root->windowDragMove(WindowNumber(7), 10, 20), kKrDragActionCopy);
  EXPECT_EQ(root->windowDragMove(WindowNumber(7), 10, 20), kKrDragActionCopy);
  KrModifierState = 1;
  root->windowDragMove(WindowNumber(7), 10, 20);
  root->windowDragMove(WindowNumber(7), 11, 20);
  EXPECT_EQ(log(), "move 10,20 move 10,20 move 11,20");
  s_log.clear();
  root->windowDragLeave(WindowNumber(7));
  EXPECT_FALSE(root->isDragging());
  EXPECT_EQ(log(), "leave");
  KrDragAction = kKrDragActionNone;
}

// A drop sends "dragDrop" to the target and "dragEnd" to the source; a
// drag whose action is none only ends.
TEST_F(DispatchTest, ADropTellsTheTargetThenTheSource) {
  setScript(button, "on dragEnd\n  note \"end\"\nend dragEnd\n");
  setScript(front, "on dragDrop\n  note \"drop\"\nend dragDrop\n");
  KrDragSource.setObject(button);
  KrDragTarget.setObject(front);
  root->windowDragEnter(WindowNumber(7));
  // With no action the drop itself sends nothing, not even dragEnd; that comes from the call to
  // dropped below.
  EXPECT_EQ(root->windowDrop(WindowNumber(7)), kKrDragActionNone);
  EXPECT_EQ(log(), "") << "no action: no drop";
  root->dropped(false);
  EXPECT_EQ(log(), "end");
  s_log.clear();
  KrDragAction = kKrDragActionMove;
  root->windowDragEnter(WindowNumber(7));
  // With an action the one call does it all: dragDrop to the target, dragEnd to the source, and
  // the dragging state is cleared.
  EXPECT_EQ(root->windowDrop(WindowNumber(7)), kKrDragActionMove);
  EXPECT_EQ(log(), "drop end");
  EXPECT_FALSE(root->isDragging());
  KrDragAction = kKrDragActionNone;
  KrDragSource.clear();
  KrDragTarget.clear();
}

// The platform drag runs only once a control asked for it and the drag
// board holds something; the drag's state is all gone after it.
TEST_F(DispatchTest, ADragStartsOnlyWithSomethingToDrag) {
  // Both are static because the hooks below are lambdas without captures.
  static bool board_empty;
  static int drags;
  drags = 0;
  board_empty = true;
  setScript(windowed, "on dragStart\n  note \"start\"\nend dragStart\non dragEnd\n  note \"end\"\nend dragEnd\n");
  // A drag starts from a press that lasts, on a platform that can drag.
  KrButtonState = 1;
  windowed_card->mouseDown(1);
  root->windowBeginDrag(WindowNumber(7), 1);
  EXPECT_EQ(log(), "") << "no drag and drop: no dragStart";
  KrTheDispatchHooks.can_drag = [] { return true; };
  KrTheDispatchHooks.drag_board_is_empty = [] { return board_empty; };
  KrTheDispatchHooks.drag_drop = [](KrWindow, uint32_t, KrImage *, int16_t, int16_t) {
    drags += 1;
    return uint32_t(kKrDragActionNone);
  };
  // The card's dragStart is sent before the board is looked at. The board is still empty, so the
  // log gains "start" but no platform drag runs and no dragEnd follows.
  root->windowBeginDrag(WindowNumber(7), 1);
  EXPECT_EQ(drags, 0);
  board_empty = false;
  // Now the board holds something: a second "start", one platform drag, then "end". The end is
  // sent even though the drag hook reports no action.
  root->windowBeginDrag(WindowNumber(7), 1);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(log(), "start start end");
  KrButtonState = 0;
  EXPECT_FALSE(root->isDraggingOut());
  EXPECT_FALSE(KrDragObject.isValid());
  EXPECT_FALSE(KrDragSource.isValid());
}

// A URL that is no file is served by the scripts ("getURL").
TEST_F(DispatchTest, AnImageAskedForTwiceByUrlIsFetchedOnce) {
  // Plays the script that serves getURL: it counts the call and leaves the bytes in the result
  // variable, where the dispatcher picks them up. Other messages are answered as not handled.
  struct UrlServices : KrFakeInterfaceServices {
    int fetches = 0;
    KrExecStatus send(KrObject *, __KrName *message, __KrValue *const *, uint32_t) override {
      if (KrTestText(KrNameGetString(message)) != "getURL") return kKrExecStatusNotHandled;
      fetches += 1;
      KrAutoValue<__KrString> bytes(KrTestString("GIF89a"));
      EXPECT_TRUE(Krurlresult->setValue(bytes.get()));
      return kKrExecStatusNormal;
    }
  } services;
  int &fetches = services.fetches;
  KrTheInterfaceServices = &services;
  // The variable must exist before the first lookup, since the service writes its result into it.
  ASSERT_TRUE(KrVariableCreate(Krurlresult));
  KrDefaultStack.setObject(stack);
  KrAutoValue<__KrName> url(name("http://example.com/logo.gif"));
  KrObject *image = root->findObjectByName(kKrObjectTypeImage, url.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getType(), uint32_t(kKrObjectTypeImage));
  // Being open is what keeps the image for the next lookup, which then returns the same object
  // with the fetch count still at 1.
  image->open();
  EXPECT_EQ(root->findObjectByName(kKrObjectTypeImage, url.get()), image);
  EXPECT_EQ(fetches, 1);
  // Once nothing holds it open it goes, and the name is fetched again.
  image->close();
  EXPECT_NE(root->findObjectByName(kKrObjectTypeImage, url.get()), nullptr);
  EXPECT_EQ(fetches, 2);
  KrVariableDestroy(Krurlresult);
  Krurlresult = nullptr;
  // The services object is local to this test, so the global goes back to the fixture's before it
  // is destroyed.
  KrTheInterfaceServices = &interface;
}

TEST_F(DispatchTest, FindsObjectsOfTheMainStacksByIdAndName) {
  KrButton *placed = add<KrButton>("Placed", windowed);
  placed->setId(5000);
  windowed->appendControl(placed);
  KrAutoValue<__KrName> placed_name(name("placed"));
  // The type has to match as well as the id: 5000 finds the button but gives null when a field is
  // asked for. The lookup by name follows the same rule.
  EXPECT_EQ(root->findObjectInStacks(kKrObjectTypeButton, 5000), placed);
  EXPECT_EQ(root->findObjectInStacks(kKrObjectTypeField, 5000), nullptr);
  EXPECT_EQ(root->findObjectInStacks(kKrObjectTypeCard, windowed_card->getId()), windowed_card);
  EXPECT_EQ(root->findObjectByName(kKrObjectTypeButton, placed_name.get()), placed);
  EXPECT_EQ(root->findObjectByName(kKrObjectTypeImage, placed_name.get()), nullptr);
  // Undoes appendControl, so that the control is out of the stack before the fixture is torn down.
  windowed->removeControl(placed);
}

TEST_F(DispatchTest, DefaultsFontsAndLibraryMappings) {
  struct Pixel {
    uint32_t property;
    uint32_t pixel;
  } const kPixels[] = {{231, 0}, {232, 0xC0C0C0}, {233, 0}, {234, 0}, {235, 0xFFFFFF}, {236, 0}, {237, 0}, {238, 0}};
  for (const Pixel &pixel : kPixels) EXPECT_EQ(root->getDefaultPixel(pixel.property), pixel.pixel) << pixel.property;
  const char *const kNames[] = {"black", "white", "white", "black", "black", "black", "black", "black"};
  // The names run from property 239 on, so index 1 and 2, properties 240 and 241, are white. A
  // number outside the range, such as 231 below, gives an empty string and not null.
  for (uint32_t index = 0; index < 8; ++index) EXPECT_STREQ(KrDispatchDefaultColorName(239 + index), kNames[index]);
  EXPECT_STREQ(KrDispatchDefaultColorName(231), "");
  EXPECT_EQ(KrTestText(KrNameGetString(root->getDefaultTextFont())), "Helvetica");

  KrAutoValue<__KrName> font_name(name("Arial")), other_case(name("ARIAL"));
  // The size is passed by reference, since a lookup with 0 writes back the size it found; hence
  // variables and not literals.
  uint16_t size = 12, larger = 13, any = 0;
  KrPlatformFont *font = root->findPlatformFont(font_name.get(), size, 0x55, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(root->findPlatformFont(other_case.get(), size, 0x55, false), font);
  // This and the next two lookups each change one part of the key, the last argument, the style or
  // the size, and each must give another font.
  EXPECT_NE(root->findPlatformFont(font_name.get(), size, 0x55, true), font);
  EXPECT_NE(root->findPlatformFont(font_name.get(), size, 0x57, false), font);
  EXPECT_NE(root->findPlatformFont(font_name.get(), larger, 0x55, false), font);
  // Size 0 takes the first entry of the name, and gives its size back.
  EXPECT_EQ(root->findPlatformFont(other_case.get(), any, 0x57, false), font);
  EXPECT_EQ(any, 12);
  root->flushPlatformFonts();
  // Compared by size and not with the old pointer, which means nothing once the table has been
  // flushed.
  EXPECT_EQ(root->findPlatformFont(font_name.get(), size, 0x55, false)->size, 12);
  // The dispatcher's own font is the default one, and the main stacks work
  // theirs out from it.
  EXPECT_TRUE(root->recomputeFonts(nullptr, false));
  EXPECT_EQ(log(), "fonts Helvetica 14");
  // The result tells whether anything changed: the second call finds the same font and gives
  // false.
  EXPECT_FALSE(root->recomputeFonts(nullptr, false));

  // A mapping is split at its first colon only, so "zlib:D:/z:1.dll" gives the name zlib and the
  // path "D:/z:1.dll". It replaces the earlier zlib entry. "png:" is accepted but leaves no
  // mapping, and a text without a colon is refused.
  KrAutoValue<__KrString> first(KrTestString("zlib:C:/libs/z.dll")), second(KrTestString("zlib:D:/z:1.dll")),
      empty(KrTestString("png:")), none(KrTestString("no colon"));
  ASSERT_TRUE(root->addLibraryMapping(first.get()));
  ASSERT_TRUE(root->addLibraryMapping(second.get()));
  ASSERT_TRUE(root->addLibraryMapping(empty.get()));
  EXPECT_FALSE(root->addLibraryMapping(none.get()));
  KrAutoValue<__KrName> zlib(name("ZLIB")), png(name("png"));
  KrAutoValue<__KrString> mapped;
  ASSERT_TRUE(root->getLibraryMapping(zlib.get(), mapped.out()));
  EXPECT_EQ(KrTestText(mapped.get()), "D:/z:1.dll");
  EXPECT_FALSE(root->hasLibraryMapping(png.get()));
}

TEST_F(DispatchTest, StartUpGoesToTheDefaultStacksCard) {
  setScript(windowed_card, "on startUp\n  note \"started\"\nend startUp\n");
  KrDefaultStack.setObject(windowed);
  // Starts as true to prove that the call writes the flag itself. Having no default stack, as
  // below, gives null but is not a failure either.
  bool failed = true;
  EXPECT_EQ(root->sendStartUp(false, failed), windowed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(log(), "started");
  EXPECT_EQ(windowed->getStackFlags() & 0x4000000, 0u);
  KrDefaultStack.clear();
  EXPECT_EQ(root->sendStartUp(false, failed), nullptr);
  EXPECT_FALSE(failed);
}

// Only an error that no handler caught is a failed start-up.
TEST_F(DispatchTest, AStartUpFailsOnAnErrorNoHandlerCaught) {
  const struct {
    const char *script;
    bool failed;
  } kCases[] = {
      {"on startUp\n  nosuchcommand\nend startUp\n", true},
      {"on startUp\n  try\n    nosuchcommand\n  catch e\n  end try\nend startUp\n", false},
  };
  KrDefaultStack.setObject(windowed);
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.script);
    setScript(windowed_card, c.script);
    // Starts as the opposite of what is expected, so a call that left it alone would fail the
    // case.
    bool failed = !c.failed;
    root->sendStartUp(false, failed);
    EXPECT_EQ(failed, c.failed);
  }
  KrDefaultStack.clear();
}

// Cursors among the reloaded standard ones are forgotten, others kept.
TEST_F(DispatchTest, CursorsOfTheScreenAreForgottenWhenItReloadsThem) {
  // Made-up addresses that serve only to be compared. Slot 3 of the table makes the first a
  // standard cursor; the second is in no slot and so must survive.
  KrCursor *standard = reinterpret_cast<KrCursor *>(uintptr_t(0x100));
  KrCursor *own = reinterpret_cast<KrCursor *>(uintptr_t(0x200));
  KrCursors[3] = standard;
  KrScriptCursor = standard;
  KrDefaultCursor = own;
  windowed->setCursor(standard);
  root->cursorsChanged();
  EXPECT_EQ(KrScriptCursor, nullptr);
  EXPECT_EQ(KrDefaultCursor, own);
  EXPECT_EQ(windowed->getCursor(), nullptr);
  // Takes the made-up addresses out of the globals; the script cursor and the stack's cursor were
  // already cleared by the call.
  KrCursors[3] = nullptr;
  KrDefaultCursor = nullptr;
}

// The engine's open makes the root object through the object model's
// services and shutdown deletes it with what it holds.
using DispatchEngineTest = KrFoundationTest;

TEST_F(DispatchEngineTest, TheEngineMakesAndDeletesTheRootObject) {
  KrFakeClock clock;
  // The hooks and service tables must be in place before the engine opens, because the open makes
  // the root object through them.
  KrTestInstallScriptHookStandIns();
  KrScriptInstallRuntimeServices();
  KrObjectsInstallRuntimeServices();
  KrDispatch *opened = nullptr;
  static KrDispatch *s_loaded;
  s_loaded = nullptr;
  // The open hands the new root to this hook. The 0 lets the open go on, and the static variable
  // keeps the pointer to compare with the global dispatcher.
  KrTheModeHooks.loadProject = [](KrDispatch *dispatcher) {
    s_loaded = dispatcher;
    return int32_t(0);
  };
  KrTheSystem = &clock;
  KrNamesInitialize();
  KrNoUserInterface = 1;
  KrAutoValue<__KrString> program(KrTestString("C:/engine/installer.exe"));
  __KrString *arguments[] = {program.get()};
  __KrString *environment[] = {nullptr};
  ASSERT_TRUE(KrEngineOpen(1, arguments, environment));
  opened = KrTheDispatcher;
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(s_loaded, opened);
  // No pointer is kept here: the root takes the stack over, and the shutdown must delete it
  // together with the root.
  opened->addStack(new KrStack);
  KrEngineShutdown();
  EXPECT_EQ(KrTheDispatcher, nullptr);
  KrTheObjectServices = nullptr;
  KrTheScriptServices = kKrNoScriptServices;
  KrTheModeHooks = KrObjectsPlainModeHooks();
  KrNoUserInterface = 0;
  // The clock is local to the test, so the global must stop pointing at it before the test
  // returns.
  KrTheSystem = KrSystemNone();
}

}  // namespace
