// The stack view: the five full-screen modes on a display of another shape,
// the scale factor, the window rectangle kept in step with the platform,
// the dirty region and the drawing of the margins; the coordinates between
// stack, window and screen; and the tool and cursor a stack shows.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/objects/redraw-hooks.h"
#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "graphics/context.h"
#include "graphics/paint.h"
#include "graphics/region.h"

namespace {

// One display of a size chosen by the test; the screen notes the window
// rectangles, cursors and redraw regions it is given.
class ViewScreen : public KrWindowNotingScreen {
 public:
  bool platformGetDisplays(bool working_area, KrDisplayInfo *&r_displays, uint32_t &r_count) override {
    if (!KrMemoryNewArray(1, r_displays)) return false;
    r_displays[0] = {0, display, display, 1.0f};
    r_count = 1;
    return true;
  }
  void setWindowRect(KrWindow window, KrRectangle rectangle) override { given.push_back(rectangle); }
  void setCursor(KrWindow window, KrCursor *cursor) override { cursors.push_back(cursor); }
  void invalidateWindowRegion(KrWindow window, const KrGRegion *region) override {
    redrawn = KrGRegionGetBounds(region);
  }

  KrDisplayArea display = {0, 0, 1600, 900};
  std::vector<KrRectangle> given;
  std::vector<KrCursor *> cursors;
  KrGIntegerRectangle redrawn = {0, 0, 0, 0};
};

// Stand-ins for the standard cursors: distinct addresses.
KrCursor *Cursor(uint32_t number) { return reinterpret_cast<KrCursor *>(uintptr_t(0x1000 + number)); }

class KrStackViewTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrTheScreen = &view;
    for (uint32_t number = 0; number < kKrStandardCursorCount; ++number) KrCursors[number] = Cursor(number);
    app = windowStack("App");
  }
  void TearDown() override {
    for (KrCursor *&cursor : KrCursors) cursor = nullptr;
    KrBusyCursorOn = 0;
    KrScriptCursor = nullptr;
    KrDefaultCursor = nullptr;
    KrLinkHoverCount = 0;
    KrCurrentTool = kKrToolBrowse;
    KrTestInstallStackAnswers();
    KrStackWindowTest::TearDown();
  }
  // The stack open in its window in a top-level editable window.
  void openEditable() {
    root->setFlag(true, kKrDispatchFlagEditingAllowed);
    openIn(app, kKrStackModeTopLevel);
    ASSERT_EQ(app->getMode(), kKrStackModeTopLevel);
  }
  static std::string Mapped(KrGAffineTransform t, float x, float y) {
    const KrGPoint p = KrGPointApplyAffineTransform({x, y}, t);
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
  }

  ViewScreen view;
  KrTestStack *app = nullptr;
};

TEST_F(KrStackViewTest, EveryFullScreenModeFitsTheStackToTheDisplay) {
  struct Case {
    uint32_t mode;
    const char *stack;    // the rectangle the stack is laid out at
    const char *origin;   // where the stack's top left shows in the window
    const char *corner;   // and its bottom right
    const char *visible;  // the part of the stack the window shows
  };
  const Case kCases[] = {
      {kKrStackFullscreenModeNone, "0,0,1600,900", "0,0", "400,300", "0,0,1600,900"},
      // Stretched by 4 across and 3 down.
      {kKrStackFullscreenModeExactFit, "0,0,400,300", "0,0", "1600,900", "0,0,400,300"},
      // Scaled by 3, 200-point bars left and right, clipped to the stack.
      {kKrStackFullscreenModeLetterbox, "0,0,400,300", "200,0", "1400,900", "0,0,400,300"},
      // The same, but the card beyond the stack stays visible.
      {kKrStackFullscreenModeShowAll, "0,0,400,300", "200,0", "1400,900", "-67,0,534,300"},
      // Scaled by 4, 150 points cut off at the top and the bottom.
      {kKrStackFullscreenModeNoBorder, "0,0,400,300", "0,-150", "1600,1050", "0,37,400,226"},
      // Unscaled, centred with 600 and 300 point margins.
      {kKrStackFullscreenModeNoScale, "600,300,400,300", "600,300", "1000,600", "0,0,400,300"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.mode);
    app->setFullscreenModeValue(c.mode);
    app->setFullscreen(true);
    EXPECT_EQ(KrTestRectText(app->setRequestedRect({0, 0, 400, 300})), c.stack);
    EXPECT_EQ(KrTestRectText(app->getWindowRect()), "0,0,1600,900");
    EXPECT_EQ(Mapped(app->getViewTransform(), 0, 0), c.origin);
    EXPECT_EQ(Mapped(app->getViewTransform(), 400, 300), c.corner);
    EXPECT_EQ(KrTestRectText(app->getViewVisibleRect()), c.visible);
  }
  // The ideal layout follows the modes that scale.
  app->setFullscreenModeValue(kKrStackFullscreenModeNoScale);
  EXPECT_FALSE(app->usesIdealLayout());
  app->setFullscreenModeValue(kKrStackFullscreenModeLetterbox);
  EXPECT_TRUE(app->usesIdealLayout());
  // Off full screen the mode does nothing.
  app->setFullscreen(false);
  EXPECT_FALSE(app->usesIdealLayout());
  EXPECT_EQ(KrTestRectText(app->setRequestedRect({10, 20, 400, 300})), "10,20,400,300");
  EXPECT_EQ(KrTestRectText(app->getWindowRect()), "10,20,400,300");
  EXPECT_TRUE(KrGAffineTransformIsIdentity(app->getViewTransform()));
}

TEST_F(KrStackViewTest, GoingFullScreenAndBackMakesTheWindowAgainAndResizesTheCard) {
  openIn(app, kKrStackModeOwn);
  app->setRectangle({100, 100, 400, 300});
  view.calls.clear();
  app->setFullscreen(true);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide App", "destroy App", "show App"}));
  EXPECT_EQ(KrTestRectText(app->getWindowRect()), "0,0,1600,900");
  EXPECT_EQ(KrTestRectText(app->getRectangle()), "0,0,1600,900");
  EXPECT_EQ(KrTestRectText(app->getCurrentCard()->getRectangle()), "0,0,1600,900");
  // Setting it again changes nothing.
  view.calls.clear();
  app->setFullscreen(true);
  EXPECT_TRUE(view.calls.empty());
  app->setFullscreen(false);
  EXPECT_EQ(KrTestRectText(app->getWindowRect()), "100,100,400,300");
  EXPECT_EQ(KrTestRectText(app->getRectangle()), "100,100,400,300");
  EXPECT_EQ(KrTestRectText(app->getCurrentCard()->getRectangle()), "0,0,400,300");
}

TEST_F(KrStackViewTest, AStackWithoutAreaFullScreenKeepsAnInvertibleView) {
  app->setFullscreenModeValue(kKrStackFullscreenModeLetterbox);
  app->setFullscreen(true);
  app->setRequestedRect({0, 0, 0, 300});
  EXPECT_TRUE(KrGAffineTransformIsIdentity(app->getViewTransform()));
}

TEST_F(KrStackViewTest, TheScaleFactorScalesTheWindowAndKeepsTheStackSize) {
  app->setRequestedRect({10, 20, 300, 200});
  app->setScaleFactor(2.0f);
  EXPECT_EQ(KrTestRectText(app->getWindowRect()), "20,40,600,400");
  EXPECT_EQ(KrTestRectText(app->getStackRect()), "10,20,300,200");
  EXPECT_EQ(Mapped(app->getViewTransform(), 300, 200), "600,400");
  EXPECT_EQ(app->getDeviceScale(), 2.0f);
  app->setPixelScale(1.5f);
  EXPECT_EQ(app->getDeviceScale(), 3.0f);
}

TEST_F(KrStackViewTest, AMovedWindowKeepsTheStackSizeExactlyAndAResizedOneResizesIt) {
  openIn(app, kKrStackModeOwn);
  app->setRectangle({4, 6, 301, 201});
  app->setScaleFactor(1.5f);
  EXPECT_EQ(KrTestRectText(app->getWindowRect()), "6,9,452,302");
  // Mapped back, the moved window would be 302 wide: the stack stays 301.
  view.geometry = {10, 9, 452, 302};
  EXPECT_TRUE(app->syncWindowRect(true));
  EXPECT_EQ(KrTestRectText(app->getRectangle()), "6,6,301,201");
  view.geometry = {30, 30, 452, 302};
  EXPECT_TRUE(app->syncWindowRect(true));
  EXPECT_EQ(KrTestRectText(app->getRectangle()), "20,20,301,201");
  view.geometry = {30, 30, 600, 300};
  EXPECT_TRUE(app->syncWindowRect(true));
  EXPECT_EQ(KrTestRectText(app->getRectangle()), "20,20,400,200");
  EXPECT_EQ(KrTestRectText(app->getCurrentCard()->getRectangle()), "0,0,400,200");
}

TEST_F(KrStackViewTest, TheWindowRectangleWaitsWhileTheScreenIsLocked) {
  openIn(app, kKrStackModeOwn);
  static bool locked = false;
  KrTheRedrawHooks.is_screen_locked = [] { return locked; };
  locked = true;
  view.given.clear();
  app->setWindowRect({50, 50, 200, 100});
  EXPECT_TRUE(view.given.empty());
  locked = false;
  app->applyPendingViewUpdates();
  ASSERT_EQ(view.given.size(), 1u);
  EXPECT_EQ(KrTestRectText(view.given[0]), "50,50,200,100");
  KrTheRedrawHooks = KrTestNoRedraw();
}

TEST_F(KrStackViewTest, DirtyRectanglesAreCutToTheStacksAreaAndHandedToTheWindow) {
  view.display = {0, 0, 160, 90};
  app->setRectangle({0, 0, 40, 30});
  app->setFullscreenModeValue(kKrStackFullscreenModeLetterbox);
  app->setFullscreen(true);
  openIn(app, kKrStackModeOwn);
  app->applyPendingViewUpdates();
  view.redrawn = {0, 0, 0, 0};
  // The letterbox bars lie outside what the stack shows.
  app->addDirtyRect({0, 0, 10, 90});
  app->applyPendingViewUpdates();
  EXPECT_EQ(view.redrawn.width, 0u);
  app->addDirtyRect({0, 0, 160, 90});
  app->applyPendingViewUpdates();
  EXPECT_EQ(view.redrawn.x, 20);
  EXPECT_EQ(view.redrawn.width, 120u);
  EXPECT_EQ(view.redrawn.height, 90u);
}

TEST_F(KrStackViewTest, ARegionOfTheStackIsRedrawnWhereTheWindowShowsIt) {
  openIn(app, kKrStackModeOwn);
  app->setScaleFactor(2.0f);
  app->setVScroll(10);
  KrGRegion *region = nullptr;
  ASSERT_TRUE(KrGRegionCreate(region));
  ASSERT_TRUE(KrGRegionSetRect(region, {5, 10, 20, 30}));
  app->invalidateRegion(region);
  KrGRegionDestroy(region);
  EXPECT_EQ(view.redrawn.x, 10);
  EXPECT_EQ(view.redrawn.y, 0);
  EXPECT_EQ(view.redrawn.width, 40u);
  EXPECT_EQ(view.redrawn.height, 60u);
}

// The stack draws white; its view decides where.
void DrawWhite(KrStack *, KrGContext *context, KrRectangle area) {
  KrGContextSetFillRGBAColor(context, 1, 1, 1, 1);
  KrGContextBeginPath(context);
  KrGContextAddRectangle(context, {float(area.x), float(area.y), float(area.width), float(area.height)});
  KrGContextFill(context);
}

TEST_F(KrStackViewTest, FullScreenTheMarginsAreBlack) {
  ASSERT_TRUE(KrGInitialize());
  KrTheStackHooks.render_to_gcontext = DrawWhite;
  view.display = {0, 0, 160, 90};
  app->setFullscreenModeValue(kKrStackFullscreenModeLetterbox);
  app->setFullscreen(true);
  app->setRequestedRect({0, 0, 40, 30});
  struct Case {
    bool fullscreen;
    uint32_t left_margin;  // the pixel at (5, 45)
  };
  // Off full screen the stack draws the whole dirty area itself.
  const Case kCases[] = {{true, 0xff000000}, {false, 0xffffffff}};
  for (const Case &c : kCases) {
    app->setFullscreen(c.fullscreen);
    app->setRequestedRect({0, 0, 40, 30});
    KrGContext *context = nullptr;
    ASSERT_TRUE(KrGContextCreate(160, 90, true, context));
    app->renderToContext(context, {0, 0, 160, 90});
    const auto *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
    const uint32_t stride = 160;
    EXPECT_EQ(pixels[45 * stride + 5], c.left_margin) << c.fullscreen;
    // Scaled by 3 and centred, the stack covers the middle either way.
    EXPECT_EQ(pixels[45 * stride + 80], 0xffffffffu) << c.fullscreen;
    KrGContextRelease(context);
  }
  KrGFinalize();
}

TEST_F(KrStackViewTest, FullScreenModesHaveTheirNames) {
  struct Case {
    const char *name;
    bool known;
    uint32_t mode;
  };
  const Case kCases[] = {{"", true, 1},          {"exactFit", true, 2}, {"LETTERBOX", true, 3},
                         {"noborder", true, 4},  {"noScale", true, 5},  {"showall", true, 6},
                         {"stretch", false, 0}, {"letter box", false, 0}};
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> name(KrTestString(c.name));
    uint32_t mode = 0;
    EXPECT_EQ(KrStackFullscreenModeFromString(name.get(), mode), c.known) << c.name;
    if (c.known) { EXPECT_EQ(mode, c.mode) << c.name; }
  }
  EXPECT_STREQ(KrStackFullscreenModeToString(4), "noBorder");
  EXPECT_STREQ(KrStackFullscreenModeToString(1), "");
  EXPECT_EQ(KrStackFullscreenModeToString(7), nullptr);
}

TEST_F(KrStackViewTest, TileSizesArePowersOfTwoFrom16To256) {
  for (uint32_t size : {16u, 32u, 64u, 128u, 256u}) {
    EXPECT_TRUE(KrStack::isValidTileSize(size)) << size;
    EXPECT_TRUE(app->setCompositorTileSize(size)) << size;
  }
  for (uint32_t size : {0u, 8u, 48u, 100u, 512u, 1024u}) {
    EXPECT_FALSE(KrStack::isValidTileSize(size)) << size;
    EXPECT_FALSE(app->setCompositorTileSize(size)) << size;
  }
  // Without a renderer only "none" is supported, and nothing reads back.
  EXPECT_TRUE(app->setCompositorType(kKrStackCompositorNone));
  EXPECT_FALSE(app->setCompositorType(kKrStackCompositorSoftware));
  EXPECT_EQ(app->getCompositorType(), 0u);
  EXPECT_EQ(app->getCompositorTileSize(), 0u);
}

// Coordinates.

TEST_F(KrStackViewTest, PointsMapBetweenStackWindowAndScreen) {
  openIn(app, kKrStackModeOwn);
  app->setRectangle({100, 50, 300, 200});
  app->setVScroll(20);
  int16_t x = 0, y = 20;
  app->stackToWindowPoint(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  app->windowToStackPoint(x, y);
  EXPECT_EQ(y, 20);
  app->stackToScreenPoint(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(KrTestRectText(app->getVisibleRect()), "0,20,300,200");
  EXPECT_EQ(KrTestRectText(app->rectToScreen({0, 20, 10, 10})), "100,50,10,10");
  // The same screen point in another stack's coordinates.
  KrTestStack *other = windowStack("Other");
  openIn(other, kKrStackModeOwn);
  other->setRectangle({0, 0, 500, 500});
  x = 5;
  y = 25;
  KrStack::convertPointToStack(app, other, x, y);
  EXPECT_EQ(x, 105);
  EXPECT_EQ(y, 55);
}

TEST_F(KrStackViewTest, PointsBeyondSixteenBitsAreClampedNotWrapped) {
  app->setRequestedRect({0, 0, 300, 200});
  app->setScaleFactor(4.0f);
  struct Case {
    int16_t x, y;
    int16_t window_x, window_y;
  };
  const Case kCases[] = {{10000, -10000, 32767, -32768}, {100, -100, 400, -400}, {-32768, 32767, -32768, 32767}};
  for (const Case &c : kCases) {
    int16_t x = c.x, y = c.y;
    app->stackToWindowPoint(x, y);
    EXPECT_EQ(x, c.window_x) << c.x;
    EXPECT_EQ(y, c.window_y) << c.y;
  }
  EXPECT_EQ(KrTestRectText(KrRectangleTransform({-20000, 0, 30000, 10}, app->getViewTransform())), "-32768,0,65535,40");
}

TEST_F(KrStackViewTest, TheWindowRectangleInStackCoordinatesAndTheSizeLimits) {
  app->setRequestedRect({10, 10, 300, 200});
  // Without a window, the stack's own rectangle.
  EXPECT_EQ(KrTestRectText(app->getWindowRectInStack()), KrTestRectText(app->getRectangle()));
  app->setSizeLimits(32, 32, 250, 150);
  EXPECT_EQ(KrTestRectText(app->constrainToMaxSize({0, 0, 300, 200})), "0,0,250,150");
  app->setFlag(false, kKrStackFlagResizable);
  EXPECT_EQ(KrTestRectText(app->constrainToMaxSize({0, 0, 300, 200})), "0,0,300,200");
}

// Tool and cursor.

TEST_F(KrStackViewTest, APaletteBrowsesWhateverTheEnginesTool) {
  KrCurrentTool = kKrToolPointer;
  openIn(app, kKrStackModePalette);
  EXPECT_EQ(app->getTool(app->getCurrentCard()), kKrToolBrowse);
  view.cursors.clear();
  app->resetCursor(true);
  ASSERT_EQ(view.cursors.size(), 1u);
  EXPECT_EQ(view.cursors[0], Cursor(kKrCursorBrowse));
  // Help stays everywhere.
  KrCurrentTool = kKrToolHelp;
  EXPECT_EQ(app->getTool(app), kKrToolHelp);
}

TEST_F(KrStackViewTest, EachToolShowsItsCursor) {
  openEditable();
  struct Case {
    uint32_t tool;
    uint32_t cursor;
  };
  const Case kCases[] = {{2, kKrCursorBrush},  {3, kKrCursorBucket}, {6, kKrCursorDropper}, {7, kKrCursorEraser},
                         {10, kKrCursorHelp},  {15, kKrCursorPencil}, {16, kKrCursorArrow},  {25, kKrCursorSpray},
                         {1, kKrCursorBrowse}, {23, kKrCursorBrowse}, {4, kKrCursorCross},   {26, kKrCursorCross}};
  for (const Case &c : kCases) {
    KrCurrentTool = uint16_t(c.tool);
    EXPECT_EQ(app->getToolCursor(), Cursor(c.cursor)) << c.tool;
  }
  // The browse cursor: over a link, else the engine's default when set.
  KrCurrentTool = kKrToolBrowse;
  KrDefaultCursor = Cursor(27);
  EXPECT_EQ(app->getToolCursor(), Cursor(27));
  view.cursors.clear();
  app->beginLinkHover();
  EXPECT_EQ(app->getToolCursor(), Cursor(kKrCursorLink));
  app->endLinkHover();
  app->endLinkHover();
  EXPECT_EQ(KrLinkHoverCount, 0u);
  EXPECT_EQ(view.cursors, (std::vector<KrCursor *>{Cursor(kKrCursorLink), Cursor(27), Cursor(27)}));
  // A pointer over an object that cannot be selected browses.
  KrCurrentTool = kKrToolPointer;
  KrCard *card = app->getCurrentCard();
  card->setOptionFlag(true, kKrObjectOptionCantSelect);
  EXPECT_EQ(app->getTool(card), kKrToolBrowse);
}

TEST_F(KrStackViewTest, TheBusyCursorWinsThenTheScriptsCursor) {
  openEditable();
  struct Case {
    bool busy;
    KrCursor *script;
    KrCursor *shown;
  };
  const Case kCases[] = {{false, nullptr, Cursor(kKrCursorCross)},
                         {false, Cursor(20), Cursor(20)},
                         {true, Cursor(20), Cursor(kKrCursorBusy)},
                         {true, nullptr, Cursor(kKrCursorBusy)}};
  for (const Case &c : kCases) {
    KrBusyCursorOn = c.busy ? 1 : 0;
    KrScriptCursor = c.script;
    view.cursors.clear();
    app->setCursor(Cursor(kKrCursorCross), true);
    EXPECT_EQ(app->getShownCursor(), c.shown);
    EXPECT_EQ(view.cursors, (std::vector<KrCursor *>{c.shown}));
  }
  // Unforced, the same cursor is not pushed again.
  view.cursors.clear();
  app->setCursor(Cursor(kKrCursorCross), false);
  EXPECT_TRUE(view.cursors.empty());
  // Reloaded standard cursors are forgotten, so the next push shows them.
  app->clearStandardCursor();
  EXPECT_EQ(app->getShownCursor(), nullptr);
}

TEST_F(KrStackViewTest, AStackWithoutAWindowShowsNoCursor) {
  view.make_windows = false;
  openIn(app, kKrStackModeOwn);
  app->setCursor(Cursor(kKrCursorCross), true);
  EXPECT_TRUE(view.cursors.empty());
  EXPECT_EQ(app->getShownCursor(), nullptr);
}

}  // namespace
