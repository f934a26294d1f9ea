// The object model as the runtime's object services: the engine's open sets
// up the deletion pools, pending updates and waits drain them, pending
// messages hold their targets through handles, and shutdown destroys what is
// still queued and lets go of every handle.
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/runtime-services.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/tests/object-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/object-services.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/runtime/tests/random-source-stub.h"
#include "engine/script/exec-context.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The fixture installs the script and object services over a fake clock, and each test then opens
// the engine and works through the globals that this fills in. Objects come from Make(), whose
// probes keep the number of living ones in alive. TearDown puts the globals back and expects that
// number to be 0, so whatever a test makes must be deleted by the test or destroyed by the engine.
class ObjectServicesTest : public KrFoundationTest {
 protected:
  KrFakeClock clock;
  int alive = 0;

  void SetUp() override {
    KrTestInstallScriptHookStandIns();
    KrScriptInstallRuntimeServices();
    KrObjectsInstallRuntimeServices();
    // Takes the place of loading a project: the dispatcher is ignored and the answer is 0, with
    // which opening the engine goes through.
    KrTheModeHooks.loadProject = [](KrDispatch *) { return int32_t(0); };
    KrTheSystem = &clock;
    KrNamesInitialize();
    KrNoUserInterface = 1;
  }
  void TearDown() override {
    KrTheObjectServices = nullptr;
    KrTheScriptServices = kKrNoScriptServices;
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrNoUserInterface = 0;
    KrPendingUpdates = 0;
    KrTheSystem = KrSystemNone();
    // The strings given to the engine as arguments are held until here, so they outlive whatever
    // use it makes of them during the test.
    for (__KrString *string : m_strings) KrValueRelease(string);
    EXPECT_EQ(alive, 0) << "objects left alive";
    KrFoundationTest::TearDown();
  }

  bool Open() {
    __KrString *arguments[] = {Keep("C:/engine/installer.exe")};
    // The list holds nothing but its closing null: an empty environment.
    __KrString *environment[] = {nullptr};
    return KrEngineOpen(1, arguments, environment);
  }
  __KrString *Keep(const char *text) {
    m_strings.push_back(KrTestString(text));
    return m_strings.back();
  }
  KrObject *Make() { return new KrProbe<KrButton>(&alive); }

 private:
  std::vector<__KrString *> m_strings;
};

TEST_F(ObjectServicesTest, OpenSetsUpPoolsThatUpdatesAndWaitsDrainAndShutdownEmpties) {
  ASSERT_TRUE(Open());
  ASSERT_NE(KrTheObjectServices.get(), nullptr);
  ASSERT_NE(KrDeletionPoolGetCurrent(), nullptr);

  // Scheduling only puts the object into the pool and marks the update as pending. The object
  // stays alive until the pool is drained, hence the count of 1 below.
  Make()->scheduleDeletion();
  EXPECT_NE(KrPendingUpdates & kKrPendingUpdateDeletionPool, 0u);
  EXPECT_EQ(alive, 1);
  KrRunPendingUpdates(kKrPendingUpdateDeletionPool);
  EXPECT_EQ(alive, 0);

  Make()->scheduleDeletion();
  // A wait of no length is enough to drain the pool.
  KrTheScreen->wait(0.0, true, true);
  EXPECT_EQ(alive, 0);

  // A message waiting for an object goes with the object's references; one
  // still waiting at shutdown is let go of with the display.
  KrObject *target = Make();
  KrObject *kept = Make();
  KrAutoValue<__KrString> text(KrTestString("v"));
  ASSERT_TRUE(KrTheScreen->addMessage(target, KrNameHelp, *text, nullptr));
  ASSERT_TRUE(KrTheScreen->addMessage(kept, KrNameHelp, *text, *text));
  EXPECT_EQ(KrTheScreen->getPendingMessageCount(), 2u);
  // Only the message for this target goes, taking the count from 2 to 1. The object itself lives
  // on and is deleted by the test.
  target->removeReferences();
  EXPECT_EQ(KrTheScreen->getPendingMessageCount(), 1u);
  delete target;

  Make()->scheduleDeletion();
  KrEngineShutdown();
  // Two objects were alive before shutdown: the scheduled one, destroyed with its pool, and kept.
  // A waiting message does not own its target, so kept survives and the test must delete it.
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(KrDeletionPoolGetCurrent(), nullptr);
  delete kept;
}

// Start-up run again without a shutdown starts its pools afresh.
TEST_F(ObjectServicesTest, ASecondOpenStartsFromNewPools) {
  ASSERT_TRUE(Open());
  Make()->scheduleDeletion();
  ASSERT_TRUE(Open());
  // No update or wait has run, so it is the second open that destroyed the object left in the
  // first pool.
  EXPECT_EQ(alive, 0);
  EXPECT_NE(KrDeletionPoolGetCurrent(), nullptr);
  KrEngineShutdown();
}

// Without a user interface what is put into "msg" is written to standard
// output, a line at a time: the message box an installer's scripts print to.
TEST_F(ObjectServicesTest, OpenMakesMsgTheMessageBoxThatWritesToStandardOutput) {
  ASSERT_TRUE(Open());
  ASSERT_NE(KrMessageBoxVariable, nullptr);
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> first(KrTestString("copying readme.txt 435/435"));
  KrAutoValue<__KrString> second(KrTestString("done\n"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(KrMessageBoxVariable->setWithMode(context, *first, kKrStoreModeInto));
  EXPECT_TRUE(KrMessageBoxVariable->setWithMode(context, *second, kKrStoreModeInto));
  // The first text has no line end and is given one; the second brings its own and gets no other.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "copying readme.txt 435/435\ndone\n");
  KrEngineShutdown();
}

TEST_F(ObjectServicesTest, HandlesAndParametersGoThroughTheObjectModel) {
  ASSERT_TRUE(Open());
  KrObject *button = Make();
  KrObject *stack = new KrProbe<KrStack>(&alive);
  // Both objects take the predefined name whose text is "help", which is why it appears twice in
  // the long name below.
  stack->setName(KrNameHelp);
  button->setName(KrNameHelp);
  button->setParent(stack);
  KrObjectServices &services = *KrTheObjectServices;
  // The handle is the test's to release, even after its object has gone.
  KrObjectProxy *proxy = services.retainProxy(button);
  EXPECT_EQ(services.getObject(proxy), button);
  EXPECT_EQ(services.getType(button), uint32_t(kKrObjectTypeButton));
  KrAutoValue<__KrString> name;
  ASSERT_TRUE(services.getLongName(button, name.out()));
  EXPECT_EQ(KrTestText(name.get()), "button \"help\" of stack \"help\"");
  services.setControlRectangle(button, 1, 2, 30, 40);
  int16_t x, y;
  uint16_t width, height;
  services.getRectangle(button, x, y, width, height);
  EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({1, 2, 30, 40}));
  services.setMouseStack(button);
  EXPECT_EQ(services.getMouseStack(), button);
  // No default stack has been set, so there is no card to answer with.
  EXPECT_EQ(services.getDefaultCard(), nullptr);
  delete button;
  delete stack;
  // The handle outlives the button and now answers null instead of a dangling pointer. The mouse
  // stack, which was set to the same button, does likewise.
  EXPECT_EQ(services.getObject(proxy), nullptr);
  EXPECT_EQ(services.getMouseStack(), nullptr);
  services.releaseProxy(proxy);

  KrAutoValue<__KrString> first(KrTestString("1")), second(KrTestString("2"));
  KrParameter *tail, *head;
  // The chain is built from its end: the second argument is the parameter that follows, so "2" is
  // made first and "1" is then put in front of it.
  ASSERT_TRUE(services.createParameter(*second, nullptr, tail));
  ASSERT_TRUE(services.createParameter(*first, tail, head));
  // Compares pointers: the parameter holds the very string it was given.
  EXPECT_EQ(services.getParameterValue(head), static_cast<__KrValue *>(*first));
  // Freeing the head frees the whole chain, so tail must not be freed as well.
  services.freeParameters(head);
  KrEngineShutdown();
}

}  // namespace
