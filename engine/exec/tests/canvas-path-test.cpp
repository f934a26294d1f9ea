// Canvas paths from instruction texts: the paths read back as instruction
// texts, the parse errors with their reasons and positions, and the bounds
// of what the instructions draw.
#include <gtest/gtest.h>

#include <string>

#include "engine/exec/canvas-path.h"
#include "foundation/error.h"
#include "foundation/tests/foundation-fixture.h"
#include "graphics/path.h"

namespace {

class CanvasPathTest : public KrFoundationTest {
 protected:
  // The path's own instruction text, or "error: " and the thrown message.
  static std::string Read(const char *instructions) {
    KrAutoValue<__KrString> text(KrTestString(instructions));
    KrAutoValue<__KrValue> path;
    if (!KrCanvasPathMakeWithInstructionsAsString(text.get(), path.out())) {
      __KrError *error = nullptr;
      EXPECT_TRUE(KrErrorCatch(error)) << instructions;
      if (error == nullptr) return "error: none pending";
      EXPECT_EQ(KrValueGetTypeInfo(error), kKrCanvasSVGPathParseErrorTypeInfo) << instructions;
      const std::string message = KrTestText(KrErrorGetMessage(error));
      KrValueRelease(error);
      return "error: " + message;
    }
    EXPECT_NE(KrCanvasPathGetGPath(path.get()), nullptr);
    KrAutoValue<__KrString> printed;
    EXPECT_TRUE(KrCanvasPathGetInstructionsAsString(path.get(), printed.out()));
    return KrTestText(printed.get());
  }
};

TEST_F(CanvasPathTest, InstructionsReadBackAsAbsoluteCommands) {
  struct Case {
    const char *instructions;
    const char *printed;
  } const kCases[] = {
      {"M10 10 20 20", "M10.000000 10.000000L20.000000 20.000000"},
      {"m10 10 20 20", "M10.000000 10.000000L30.000000 30.000000"},
      {"M0,0L10,10z", "M0.000000 0.000000L10.000000 10.000000Z"},
      {" M 0 , 0 L 10 , 10 Z ", "M0.000000 0.000000L10.000000 10.000000Z"},
      {"M1 2L3 -4", "M1.000000 2.000000L3.000000-4.000000"},
      {"M1 1h5v5H0V0", "M1.000000 1.000000L6.000000 1.000000 6.000000 6.000000 0.000000 6.000000 0.000000 0.000000"},
      // The first control point of a smooth curve after no curve is the
      // current point; after one, the reflection of its last control.
      {"M0 0S10 10 20 0", "M0.000000 0.000000C0.000000 0.000000 10.000000 10.000000 20.000000 0.000000"},
      {"M0 0T10 10T20 0",
       "M0.000000 0.000000Q0.000000 0.000000 10.000000 10.000000 20.000000 20.000000 20.000000 0.000000"},
      {"M0 0C1 1 2 1 3 0s5 -1 6 0",
       "M0.000000 0.000000C1.000000 1.000000 2.000000 1.000000 3.000000 0.000000 4.000000-1.000000 8.000000-1.000000 "
       "9.000000 0.000000"},
      {"M0 0q1 2 3 4", "M0.000000 0.000000Q1.000000 2.000000 3.000000 4.000000"},
      // After a close the current point is the subpath's start again, where
      // the next subpath begins.
      {"M5 5l1 0zl0 1", "M5.000000 5.000000L6.000000 5.000000ZM5.000000 5.000000L5.000000 6.000000"},
      {"", ""},
      {"  \t\r\n", ""},
  };
  for (const Case &c : kCases) EXPECT_EQ(Read(c.instructions), c.printed) << c.instructions;
}

TEST_F(CanvasPathTest, BadInstructionsThrowTheReasonAndPosition) {
  struct Case {
    const char *instructions;
    const char *reason;
    int position;
  } const kCases[] = {
      {"M0 0,,1", "Expected number value", 6},
      {"L10 10", "Path must begin with moveto command", 2},
      {"10 10", "Path must begin with moveto command", 1},
      {"M0 0Z 5 5", "Path command character expected", 7},
      {"M0", "Expected number value", 3},
      {"M1e999 0", "Expected number value", 2},
      {"M0 0 X", "Expected number value", 6},
      {"M0 0A1 1 0 0 1", "Expected number value", 15},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(Read(c.instructions), std::string("error: Unable to parse path data: \"") + c.reason +
                                        "\" at position " + std::to_string(c.position))
        << c.instructions;
}

TEST_F(CanvasPathTest, TheBoundsAreThoseOfWhatIsDrawn) {
  struct Case {
    const char *instructions;
    KrGRectangle bounds;
  } const kCases[] = {
      {"M0,0L10,20", {0, 0, 10, 20}},
      {"M-5 3h10v-8", {-5, -5, 10, 8}},
      // A half circle of radius 5 above the chord from (0, 0) to (10, 0).
      {"M0 0A5 5 0 0 1 10 0", {0, -5, 10, 5}},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> text(KrTestString(c.instructions));
    KrAutoValue<__KrValue> path;
    ASSERT_TRUE(KrCanvasPathMakeWithInstructionsAsString(text.get(), path.out())) << c.instructions;
    KrGRectangle bounds;
    ASSERT_TRUE(KrGPathGetBoundingBox(KrCanvasPathGetGPath(path.get()), bounds));
    EXPECT_NEAR(bounds.x, c.bounds.x, 0.01) << c.instructions;
    EXPECT_NEAR(bounds.y, c.bounds.y, 0.01) << c.instructions;
    EXPECT_NEAR(bounds.width, c.bounds.width, 0.01) << c.instructions;
    EXPECT_NEAR(bounds.height, c.bounds.height, 0.01) << c.instructions;
  }
}

}  // namespace
