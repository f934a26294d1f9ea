// A group of buttons in a stack window through the real Windows message
// queue and window procedure: a click posted as mouse messages reaches the
// button under the pointer inside the group and sends it "mouseUp"; clicks
// on the radio buttons of a group with radio behaviour leave one hilited.
// Each button notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include "engine/objects/group.h"

namespace {

class GroupWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    openWindow(L"KrTestGroupWindow");
    group = make<KrGroup>();
    ASSERT_TRUE(group->setNameFromCString("Options"));
    group->setId(windowed->newObjectId());
    group->setFlag(true, kKrObjectFlagShowBorder);
    typical = place("Typical", {20, 20, 100, 20}, kKrButtonStyleRadio);
    custom = place("Custom", {20, 50, 100, 20}, kKrButtonStyleRadio);
    help = place("Help", {140, 20, 80, 24}, kKrButtonStyleStandard);
    windowed->appendControl(group);
    page->appendControl(group);
    showStack();
  }

  KrButton *place(const char *button_name, KrRectangle rectangle, uint32_t style) {
    KrButton *made = makeButton(button_name, rectangle);
    made->setFlag(false, kKrButtonFlagStyle);
    made->setFlag(true, style);
    group->appendControl(made);
    return made;
  }
  void click(int x, int y) {
    post(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    post(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
  }

  KrGroup *group = nullptr;
  KrButton *typical = nullptr;
  KrButton *custom = nullptr;
  KrButton *help = nullptr;
};

TEST_F(GroupWindowTest, AClickPostedToTheWindowReachesTheButtonInsideTheGroup) {
  ASSERT_EQ(page->getMouseControl(), nullptr);
  click(180, 30);
  EXPECT_EQ(log(), "mouseDown Help 1 mouseUp Help 1");
  EXPECT_EQ(group->getMouseControl(), help);
  EXPECT_FALSE(help->isHilited());
}

TEST_F(GroupWindowTest, ClicksOnTheGroupsRadioButtonsLeaveOneHilited) {
  click(30, 30);
  EXPECT_TRUE(typical->isHilited());
  click(30, 60);
  EXPECT_TRUE(custom->isHilited());
  EXPECT_FALSE(typical->isHilited()) << "the group's radio behaviour";
  EXPECT_EQ(log(), "mouseDown Typical 1 mouseUp Typical 1 mouseDown Custom 1 mouseUp Custom 1");
  // A click between the buttons, on the group's own ground, changes nothing.
  s_log.clear();
  click(130, 45);
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(custom->isHilited());
}

}  // namespace
