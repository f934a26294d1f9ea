// The interface services as the programs install them: a change of tool
// settles what the old tool left behind, and the object whose handler chose
// the tool hears "newTool".
#include <gtest/gtest.h>

#include "engine/objects/selected-objects.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/interface.h"

namespace {

class InterfaceServicesTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    KrPlainEngineInstall();
    KrTheHandlerProviders = {ClaimProvided, HandleProvided};
  }
  void TearDown() override {
    KrTheSelection.clear(false);
    KrCurrentTool = kKrToolBrowse;
    KrNavigationTest::TearDown();
  }
};

TEST_F(InterfaceServicesTest, AChangeOfToolDeselectsAndTellsTheChooser) {
  setScript(button, "on newTool tTool\n  note tTool\nend newTool\n");
  KrCurrentTool = kKrToolPointer;
  KrTheSelection.add(card, false);
  ASSERT_FALSE(KrTheSelection.isEmpty());
  ASSERT_TRUE(KrInterfaceChooseTool(button, KrTestString("browse"), 0));
  EXPECT_EQ(KrCurrentTool, kKrToolBrowse);
  EXPECT_TRUE(KrTheSelection.isEmpty()) << "the browse tool keeps nothing selected";
  EXPECT_EQ(log(), "browse");

  // The pointer tool keeps the selection.
  s_log.clear();
  KrTheSelection.add(card, false);
  ASSERT_TRUE(KrInterfaceChooseTool(button, KrTestString("pointer"), 0));
  EXPECT_FALSE(KrTheSelection.isEmpty());
  EXPECT_EQ(log(), "pointer");
}

}  // namespace
