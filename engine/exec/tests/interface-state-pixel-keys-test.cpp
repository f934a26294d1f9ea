// mouseColor and keysDown ask the screen: the pixel read at the pointer's
// screen position, black where the screen reads none, and the keys the
// screen says are down.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/interface-state.h"
#include "engine/runtime/display.h"
#include "engine/runtime/headless-screen.h"
#include "engine/script/exec-context.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Installs a screen with fixed answers as the global screen, then evaluates mouseColor and
// keysDown with a context built from nulls, so the answers have to come through that global. The
// screen also notes the coordinates of the last pixel read, which shows where the evaluator
// looked. It is a member of the fixture, so teardown puts the headless screen back before the
// fixture goes.
class ReadingScreen : public KrScreen {
 public:
  bool readable = true;
  int16_t read_x = -1;
  int16_t read_y = -1;
  void platformQueryMouse(int16_t &r_x, int16_t &r_y) override {
    r_x = 300;
    r_y = -20;
  }
  bool readScreenPixel(int16_t x, int16_t y, KrColor &r_color) override {
    read_x = x;
    read_y = y;
    // The colour is filled in even when the read fails, so black then has to come from the
    // evaluator heeding the return value.
    r_color = {0xffff, 0x8000, 0x0101};
    return readable;
  }
  bool getKeysDown(__KrString *&r_list) override { return KrStringCreateWithCString("65,65505", r_list); }
};

class InterfaceStatePixelKeysTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTheScreen = &reading; }
  void TearDown() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrFoundationTest::TearDown();
  }
  std::string color() {
    // The start value is not black, so a black answer must have been written by the evaluator.
    KrColor got = {1, 1, 1};
    EXPECT_TRUE(KrInterfaceEvalMouseColor(context, got));
    return std::to_string(got.red) + "," + std::to_string(got.green) + "," + std::to_string(got.blue);
  }

  ReadingScreen reading;
  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(InterfaceStatePixelKeysTest, TheColourUnderThePointer) {
  EXPECT_EQ(color(), "65535,32768,257");
  EXPECT_EQ(reading.read_x, 300);
  EXPECT_EQ(reading.read_y, -20);
  reading.readable = false;
  EXPECT_EQ(color(), "0,0,0");
  KrTheScreen = KrHeadlessScreenGet();
  EXPECT_EQ(color(), "0,0,0");
}

TEST_F(InterfaceStatePixelKeysTest, TheKeysDown) {
  KrAutoValue<__KrString> keys;
  ASSERT_TRUE(KrInterfaceEvalKeysDown(context, keys.out()));
  EXPECT_EQ(KrTestText(*keys), "65,65505");
  // The plain display holds none down.
  KrScreen plain;
  KrTheScreen = &plain;
  KrAutoValue<__KrString> none;
  ASSERT_TRUE(KrInterfaceEvalKeysDown(context, none.out()));
  EXPECT_EQ(KrTestText(*none), "");
}

}  // namespace
