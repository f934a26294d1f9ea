// A stack with cards and controls built in code and registered with the
// root object: window events given to the dispatcher reach the stack, its
// card and the control under the pointer; a message no control handles
// travels up through the card, its backgrounds and the stack to the root;
// and a stack deleted while one of its handlers runs goes safely.
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/event-queue.h"

#include "engine/objects/tests/window-stack.h"

namespace {

class WindowedStack : public KrTestStack {
 public:
  using KrTestStack::KrTestStack;
  // A window made outside the stack, which it never destroys.
  void setWindow(KrWindow window) {
    m_window = window;
    setExtraFlag(true, kKrStackStateWindowAdopted);
  }
};

KrWindow TheWindow() { return reinterpret_cast<KrWindow>(uintptr_t(3)); }

class DispatchPathTest : public KrCardTest {
 protected:
  // A click of button 1 in the window: held through the press, as the
  // window reports it, and let go.
  void Click() {
    KrButtonState = 1;
    root->windowMouseDown(TheWindow(), 1);
    KrButtonState = 0;
    root->windowMouseUp(TheWindow(), 1);
  }
  void SetUp() override {
    KrCardTest::SetUp();
    KrTheScreen = &window_screen;
    app = new WindowedStack(&alive);
    ASSERT_TRUE(app->setNameFromCString("App"));
    app->setParent(root);
    app->setWindow(TheWindow());
    first = makeCard(app);
    ok = makeControl<KrButton>(app, "OK");
    ok->setRectangle({10, 10, 80, 20});
    background = makeGroup(app, "Bg", {}, true);
    first->appendControl(background);
    first->appendControl(ok);
    // The home stack comes first: a stack closed for good is never it.
    root->addStack(stack);
    root->addStack(app);
    KrTheDispatcher = root;
    app->open();
    s_log.clear();
  }
  void TearDown() override {
    KrStacksToDestroy.clear();
    KrTheDispatcher = nullptr;
    if (root->isMainStack(app)) {
      root->removeStack(app);
      delete app;
    }
    while (root->getStacks() != nullptr) root->removeStack(root->getStacks());
    KrCardTest::TearDown();
  }

  KrTestWindowScreen window_screen;
  WindowedStack *app = nullptr;
  KrCard *first = nullptr;
  KrButton *ok = nullptr;
  KrGroup *background = nullptr;
};

TEST_F(DispatchPathTest, AClickInTheWindowReachesTheControlUnderThePointer) {
  setScript(ok, "on mouseDown b\n  note \"ok down\" && b\nend mouseDown\non mouseUp b\n  note \"ok up\" && b\nend mouseUp\n");
  setScript(first, "on mouseDown b\n  note \"card down\" && b\nend mouseDown\n");
  root->windowMouseMove(TheWindow(), 20, 15);
  Click();
  EXPECT_EQ(log(), "ok down 1 ok up 1");
  s_log.clear();
  root->windowMouseMove(TheWindow(), 200, 150);
  Click();
  EXPECT_EQ(log(), "card down 1");
}

TEST_F(DispatchPathTest, AMessageTheControlLeavesTravelsToTheRoot) {
  setScript(first, PASS("card"));
  setScript(background, PASS("background"));
  setScript(app, PASS("stack"));
  setScript(front, NOTE("back script"));
  ASSERT_TRUE(KrScriptListAppend(KrBackScripts, front));
  EXPECT_EQ(send(ok, "mouseUp"), kKrExecStatusNormal);
  EXPECT_EQ(log(), "card background stack back script");
  KrBackScripts->marked = 1;
  KrScriptListRemoveMarked(KrBackScripts);
}

// The call of a function of the stack from the button's handler finds it
// on the message path each time: the stack's script set again between two
// calls is the one the next call runs, and one without it fails the call.
TEST_F(DispatchPathTest, AFunctionSetAgainBetweenTwoCallsRunsItsNewText) {
  setScript(ok, "on mouseUp\n  note \"got\" && twice(20 + 1)\nend mouseUp\n");
  setScript(app, "function twice n\n  return n * 2\nend twice\n");
  EXPECT_EQ(send(ok, "mouseUp"), kKrExecStatusNormal);
  setScript(app, "function twice n\n  return n & n\nend twice\n");
  EXPECT_EQ(send(ok, "mouseUp"), kKrExecStatusNormal);
  setScript(app, "on twice\nend twice\n");
  EXPECT_EQ(send(ok, "mouseUp"), kKrExecStatusError);
  EXPECT_EQ(log(), "got 42 got 2121");
}

// "closeIt" closes the default stack for good from inside a handler.
bool ClaimWithClose(__KrName *name) {
  return KrTestText(KrNameGetString(name)) == "closeIt" || ClaimProvided(name);
}
bool HandleWithClose(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  if (KrTestText(KrNameGetString(name)) != "closeIt") return HandleProvided(context, name, arguments, r_status);
  KrStack *doomed = KrDefaultStack.getObject();
  doomed->setFlag(true, kKrStackFlagDestroyStack);
  doomed->close();
  doomed->checkDestroy();
  r_status = kKrExecStatusNormal;
  return true;
}

// The stack goes when the main loop's pass ends, after the handler that
// closed it has run to its end.
TEST_F(DispatchPathTest, AStackClosedForGoodWhileItsHandlerRunsGoesSafely) {
  KrTheHandlerProviders = {ClaimWithClose, HandleWithClose};
  setScript(ok, "on mouseUp\n  note \"before\"\n  closeIt\n  note \"after\"\nend mouseUp\n");
  KrObjectHandle held(app);
  root->windowMouseMove(TheWindow(), 20, 15);
  Click();
  EXPECT_EQ(log(), "before after");
  EXPECT_TRUE(root->isMainStack(app));
  KrStacksToDestroy.destroyQueued();
  KrDeletionPoolDrain();
  EXPECT_FALSE(root->isMainStack(app));
  EXPECT_FALSE(held.isValid());
  // Events for its window now find no stack.
  root->windowMouseDown(TheWindow(), 1);
}

}  // namespace
