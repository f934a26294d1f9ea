// open and close before an object: open goes to it as go would, and close
// closes a stack, the default one after "card window", and refuses what is
// no stack.
#include <gtest/gtest.h>

#include "engine/nodes/file-command-nodes.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/stack.h"

namespace {

class FileCommandsStacksTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    other = stackOf("Other", "xyz");
    work->open();
  }
  void TearDown() override {
    other->close();
    work->close();
    KrStackNodesTest::TearDown();
  }
  // Every line of the errors the last run reported.
  std::string trace() const {
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") return queued.first;
    return "";
  }
  static bool IsOpen(KrStack *stack) { return stack->getMode() != kKrStackModeClosed; }

  KrStack *other = nullptr;
};

TEST_F(FileCommandsStacksTest, OpenGoesToTheObjectAndCloseClosesStacks) {
  ASSERT_FALSE(IsOpen(other));
  EXPECT_EQ(runIn("open stack \"Other\""), kKrExecStatusNormal) << reported();
  EXPECT_TRUE(IsOpen(other));
  EXPECT_EQ(runIn("open card \"z\" of stack \"Other\""), kKrExecStatusNormal) << reported();
  EXPECT_EQ(nameOf(other->getCurrentCard()), "z");
  EXPECT_EQ(runIn("close stack \"Other\""), kKrExecStatusNormal) << reported();
  EXPECT_FALSE(IsOpen(other));

  EXPECT_EQ(runIn("close card window"), kKrExecStatusNormal) << reported();
  EXPECT_FALSE(IsOpen(work));
  work->open();
  EXPECT_EQ(runIn("close this card"), kKrExecStatusError);
  EXPECT_EQ(reported().substr(0, 4), "108,");
  // A lookup that fails is traced below the statement's own error.
  EXPECT_EQ(runIn("close button \"none\""), kKrExecStatusError);
  EXPECT_NE(trace().find("\n108,"), std::string::npos) << trace();
  EXPECT_TRUE(IsOpen(work));
}

}  // namespace
