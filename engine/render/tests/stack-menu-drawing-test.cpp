// The menu's fills in real pixels of the Cairo-backed context: a rectangle
// and the triangle of a scroll arrow, in the context's foreground.
#include "engine/render/stack-menu-drawing.h"

#include <gtest/gtest.h>

#include "engine/objects/stack-menu.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"
#include "foundation/string.h"

namespace {

class StackMenuDrawingTest : public GraphicsContextTest {
 protected:
  void SetUp() override {
    GraphicsContextTest::SetUp();
    // The hook table is a global, so it is emptied before the install; an entry left by earlier
    // code cannot then stand in for one the install should set.
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    KrRenderInstallStackMenuFills();
  }
  void TearDown() override {
    KrTheStackMenuHooks = KrObjectsStackMenuHooksNone();
    GraphicsContextTest::TearDown();
  }
};

TEST_F(StackMenuDrawingTest, TheFillsCoverTheRectangleAndTheTriangle) {
  KrGraphicsContext context(8, 6, true);
  context.setForeground({0xFFFF, 0, 0});
  // The rectangle is x, y, width, height: columns 1 to 3 of rows 1 and 2 are covered, and nothing
  // beyond them.
  KrTheStackMenuHooks.fill_rect(&context, {1, 1, 3, 2});
  EXPECT_EQ(KrTestCoverage(context.getGContext()),
            "........\n.###....\n.###....\n........\n........\n........\n");
  EXPECT_EQ(KrTestPixel(context.getGContext(), 2, 2), 0xFFFF0000u);

  KrGraphicsContext arrow(8, 6, true);
  arrow.setForeground({0, 0, 0xFFFF});
  const KrPoint triangle[3] = {{4, 0}, {8, 4}, {0, 4}};
  KrTheStackMenuHooks.fill_polygon(&arrow, triangle, 3);
  // At row 3 the sloping sides have spread to at least x 1 to 7, so pixel 4 lies wholly inside and
  // takes the full colour, with no blended edge.
  EXPECT_EQ(KrTestPixel(arrow.getGContext(), 4, 3), 0xFF0000FFu);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arrow.getGContext(), 0, 0)), 0u);
  EXPECT_EQ(KrTestAlpha(KrTestPixel(arrow.getGContext(), 4, 5)), 0u);
}

// A theme that answers one text for every menu colour of request 60.
class ColorTheme : public KrTestNativeTheme {
 public:
  bool getMenuColor(uint32_t request, uint32_t index, __KrString *&r_color) override {
    if (request != 60) return KrTheme::getMenuColor(request, index, r_color);
    asked = index;
    return KrStringCreateWithCString(text, r_color);
  }
  const char *text = "";
  // Starts at an index the test does not request, so the first case fails if the hook never
  // reaches the theme.
  uint32_t asked = 99;
};

TEST_F(StackMenuDrawingTest, MenuColoursAreTheThemesRedGreenBlue) {
  uint32_t pixel = 7;
  EXPECT_FALSE(KrTheStackMenuHooks.theme_menu_color(0, pixel)) << "no theme";
  ColorTheme theme;
  KrCurrentTheme = &theme;
  // Three decimal parts from 0 to 255 pack as red, green, blue from the high byte down: 255,128,1
  // gives 0xFF8001.
  const struct {
    const char *text;
    bool parsed;
    uint32_t pixel;
  } kCases[] = {{"0,0,0", true, 0},           {"255,128,1", true, 0xFF8001},   {"155,155,155", true, 0x9B9B9B},
                {"256,0,0", false, 0},        {"1,2", false, 0},               {"1,2,3,4", false, 0},
                {"", false, 0},               {"a,b,c", false, 0},             {"1,,3", false, 0},
                {" 1,2,3", false, 0},         {"1,2,3,", false, 0}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    theme.text = c.text;
    // Set again for each case because a parsed colour overwrites it; text that is refused must
    // leave the 7 in place.
    pixel = 7;
    EXPECT_EQ(KrTheStackMenuHooks.theme_menu_color(2, pixel), c.parsed);
    EXPECT_EQ(theme.asked, 2u);
    EXPECT_EQ(pixel, c.parsed ? c.pixel : 7u);
  }
  // The theme is a local, so the global pointer must be cleared before it goes out of scope.
  KrCurrentTheme = nullptr;
}

}  // namespace
