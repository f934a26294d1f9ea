// Native views in a real stack window: an object hosting a window of the
// test's own class, which paints itself red but for its bottom-right
// quarter. The view lives in a container, a child of the stack window, that
// follows the object's rectangle, clips the view to the viewport while the
// view keeps its full size, hides with the object and under editing tools,
// keeps the layers' order, and goes when the layer goes, leaving the view.
// The view's pixels are drawn into a drawing context when asked. Inside a
// group the container lives in the group's own container, which moves and
// clips it with the group.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/native-layer.h"
#include "engine/runtime/interface.h"
#include "engine/win32/native-layer-win32.h"
#include "engine/win32/tests/stack-window-picture.h"
#include "graphics/context.h"

namespace {

constexpr uint32_t kCardRgb = 0x0000FF;
constexpr uint32_t kViewRgb = 0xFF0000;

// Red but for the bottom-right quarter, which it leaves as it finds it.
void PaintView(HWND view, HDC dc) {
  RECT client;
  GetClientRect(view, &client);
  HBRUSH red = CreateSolidBrush(RGB(0xFF, 0, 0));
  const RECT top = {0, 0, client.right, client.bottom / 2};
  const RECT bottom_left = {0, client.bottom / 2, client.right / 2, client.bottom};
  FillRect(dc, &top, red);
  FillRect(dc, &bottom_left, red);
  DeleteObject(red);
}

LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PRINTCLIENT) {
    PaintView(view, reinterpret_cast<HDC>(wparam));
    return 0;
  }
  if (message != WM_PAINT) return DefWindowProcW(view, message, wparam, lparam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(view, &paint);
  PaintView(view, dc);
  EndPaint(view, &paint);
  return 0;
}

// A widget's stand-in: the engine draws nothing of it, its view shows it.
class HostingControl : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  void draw(KrDrawingContext *, KrRectangle, bool, bool) override {}
};

class NativeLayerWindowTest : public KrLayerTest {
 protected:
  void SetUp() override {
    KrLayerTest::SetUp();
    KrTheObjectModelHooks = KrWin32NativeLayers();
    window = KrTestShowStackWindow(stack, L"KrTestNativeLayerStack", kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    stack->showIn(window);
    WNDCLASSW view_class = {};
    view_class.lpfnWndProc = ViewProc;
    view_class.hInstance = GetModuleHandleW(nullptr);
    view_class.lpszClassName = L"KrTestNativeView";
    RegisterClassW(&view_class);
    card->open();
  }
  void TearDown() override {
    card->close();
    for (KrControl *control : controls) control->setNativeLayer(nullptr);
    for (HWND view : views) DestroyWindow(view);
    DestroyWindow(window);
    KrTestShownStack = nullptr;
    KrCurrentTool = kKrToolBrowse;
    stack->editing_tool = 0;
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrLayerTest::TearDown();
  }

  // An open object on top of the card hosting a new view of its own.
  KrControl *host(KrRectangle rectangle, HWND &r_view) {
    KrControl *control = add<HostingControl>(rectangle);
    control->open();
    r_view = hostView(control);
    return control;
  }
  // A new view of the test's class, hosted by the control.
  HWND hostView(KrControl *control) {
    HWND view = CreateWindowExW(0, L"KrTestNativeView", L"View", WS_CHILD, 0, 0, 10, 10, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(view, nullptr);
    views.push_back(view);
    EXPECT_TRUE(control->setNativeLayer(view));
    return view;
  }
  // The container the group hosts its children's views in, null for none.
  static HWND containerOf(KrGroup *group) {
    void *view = nullptr;
    KrNativeLayer *layer = group->getNativeLayer();
    return layer != nullptr && layer->getNativeView(view) ? static_cast<HWND>(view) : nullptr;
  }
  // A window's rectangle in its parent's client area.
  static RECT placeOf(HWND child) {
    RECT rectangle;
    GetWindowRect(child, &rectangle);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT *>(&rectangle), 2);
    return rectangle;
  }
  static std::string text(RECT r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
  }
  std::vector<uint32_t> paintedWindow() {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return KrTestReadWindow(window, kWidth, kHeight);
  }

  HWND window = nullptr;
  std::vector<HWND> views;
};

TEST_F(NativeLayerWindowTest, TheViewLivesInAContainerOfTheStackWindowThatFollowsTheObject) {
  HWND view;
  KrControl *control = host({8, 6, 40, 24}, view);
  HWND container = GetParent(view);
  ASSERT_NE(container, window);
  EXPECT_EQ(GetParent(container), window);
  wchar_t name[32] = {};
  GetClassNameW(container, name, 32);
  EXPECT_EQ(lstrcmpW(name, L"BXCONTAINER"), 0);
  GetWindowTextW(container, name, 32);
  EXPECT_EQ(lstrcmpW(name, L"Container"), 0);
  const LONG_PTR style = GetWindowLongPtrW(container, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_TRUE(IsWindowVisible(container));
  EXPECT_TRUE(IsWindowVisible(view));
  EXPECT_EQ(text(placeOf(container)), "8,6 40x24");
  EXPECT_EQ(text(placeOf(view)), "0,0 40x24");
  control->setRectangle({12, 4, 30, 20});
  EXPECT_EQ(text(placeOf(container)), "12,4 30x20");
  EXPECT_EQ(text(placeOf(view)), "0,0 30x20");
}

TEST_F(NativeLayerWindowTest, InsideAGroupTheViewLivesInTheGroupsContainerAndIsClippedByIt) {
  KrPaintedGroup *group = addGroup({8, 4, 40, 30});
  group->open();
  auto *child = new HostingControl(&alive);
  child->setRectangle({14, 10, 50, 12});
  child->setId(stack->newObjectId());
  group->appendControl(child);
  // The group took its children's bounds: it is set to its own again, at the
  // same corner, so that the child stays.
  group->setRectangle({8, 4, 40, 30});
  ASSERT_EQ(child->getRectangle().x, 14);
  child->open();
  HWND view = hostView(child);
  ASSERT_NE(view, nullptr);
  // The group's view is a container made for it, hosted as any view is.
  HWND group_container = containerOf(group);
  ASSERT_NE(group_container, nullptr);
  HWND container = GetParent(view);
  EXPECT_EQ(GetParent(container), group_container);
  EXPECT_EQ(GetParent(GetParent(group_container)), window);
  EXPECT_TRUE(IsWindowVisible(view));
  EXPECT_EQ(text(placeOf(group_container)), "0,0 40x30");
  // The child reaches 16 beyond the group's right edge: cut there.
  EXPECT_EQ(text(placeOf(container)), "6,6 34x12");
  EXPECT_EQ(text(placeOf(view)), "0,0 50x12");
  const auto in_window = [&](HWND child_window) {
    RECT rectangle;
    GetWindowRect(child_window, &rectangle);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&rectangle), 2);
    return text(rectangle);
  };
  std::vector<uint32_t> drawn = paintedWindow();
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x]; };
  EXPECT_EQ(at(16, 12), kViewRgb) << "the child's top-left corner";
  EXPECT_EQ(at(46, 12), kViewRgb) << "the child inside the group's right edge";
  EXPECT_EQ(at(52, 12), kCardRgb) << "the child beyond the group";
  // The group moves, and its child with it.
  group->setRectangle({2, 2, 40, 30});
  ASSERT_EQ(child->getRectangle().x, 8);
  EXPECT_EQ(in_window(group_container), "2,2 40x30");
  EXPECT_EQ(in_window(view), "8,8 50x12");
  EXPECT_EQ(text(placeOf(container)), "6,6 34x12");
  drawn = paintedWindow();
  EXPECT_EQ(at(10, 10), kViewRgb);
  EXPECT_EQ(at(40, 10), kViewRgb);
  EXPECT_EQ(at(46, 10), kCardRgb) << "beyond the moved group";
  // Hidden with the group, and under an editing tool.
  group->visibilityChanged(false);
  EXPECT_FALSE(IsWindowVisible(view));
  group->visibilityChanged(true);
  EXPECT_TRUE(IsWindowVisible(view));
  KrCurrentTool = kKrToolButton;
  stack->editing_tool = kKrToolButton;
  stack->toolChanged(kKrToolButton);
  EXPECT_FALSE(IsWindowVisible(view));
  ASSERT_TRUE(child->setNativeLayer(nullptr));
}

// A control grouped with its view: its view came before the group had a
// container, and moves into the one a second child's view gives the group,
// which would otherwise cover it.
TEST_F(NativeLayerWindowTest, AViewHostedBeforeItsGroupHadAContainerMovesIntoIt) {
  HWND first_view;
  KrControl *first = host({14, 10, 20, 12}, first_view);
  KrPaintedGroup *group = addGroup({8, 4, 40, 30});
  group->open();
  // Off the card and into the group, as grouping moves it.
  card->removeControl(first, true);
  stack->removeControl(first);
  controls.erase(std::find(controls.begin(), controls.end(), first));
  group->appendControl(first);
  group->setRectangle({8, 4, 40, 30});
  ASSERT_EQ(group->getNativeLayer(), nullptr);
  EXPECT_EQ(GetParent(GetParent(first_view)), window);
  auto *second = new HostingControl(&alive);
  second->setRectangle({30, 24, 10, 6});
  second->setId(stack->newObjectId());
  group->appendControl(second);
  group->setRectangle({8, 4, 40, 30});
  second->open();
  HWND second_view = hostView(second);
  ASSERT_NE(second_view, nullptr);
  HWND group_container = containerOf(group);
  ASSERT_NE(group_container, nullptr);
  EXPECT_EQ(GetParent(GetParent(second_view)), group_container);
  EXPECT_EQ(GetParent(GetParent(first_view)), group_container);
  EXPECT_EQ(text(placeOf(GetParent(first_view))), "6,6 20x12");
  EXPECT_TRUE(IsWindowVisible(first_view));
  std::vector<uint32_t> drawn = paintedWindow();
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x]; };
  EXPECT_EQ(at(16, 12), kViewRgb) << "the first view, not covered by the group's container";
  EXPECT_EQ(at(32, 12), kViewRgb);
  // It goes with the group, inside it.
  group->setRectangle({2, 2, 40, 30});
  drawn = paintedWindow();
  EXPECT_EQ(at(10, 10), kViewRgb);
  EXPECT_EQ(at(16, 12), kViewRgb);
  EXPECT_EQ(at(30, 10), kCardRgb) << "where the first view was before the move";
  ASSERT_TRUE(first->setNativeLayer(nullptr));
  ASSERT_TRUE(second->setNativeLayer(nullptr));
}

TEST_F(NativeLayerWindowTest, AViewportSmallerThanTheObjectClipsTheViewWhichKeepsItsSize) {
  HWND view;
  KrControl *control = host({8, 8, 40, 24}, view);
  HWND container = GetParent(view);
  // The viewport cuts the object's left 8 and top 4 away.
  control->viewportGeometryChanged({16, 12, 100, 100});
  EXPECT_EQ(text(placeOf(container)), "16,12 32x20");
  EXPECT_EQ(text(placeOf(view)), "-8,-4 40x24");
  std::vector<uint32_t> drawn = paintedWindow();
  const auto at = [&](int32_t x, int32_t y) { return drawn[size_t(y) * kWidth + x]; };
  EXPECT_EQ(at(2, 2), kCardRgb) << "the card round the object";
  EXPECT_EQ(at(10, 10), kCardRgb) << "the object's part outside the viewport";
  EXPECT_EQ(at(17, 13), kViewRgb) << "the viewport's top-left corner";
  EXPECT_EQ(at(30, 14), kViewRgb) << "the view's top half";
  EXPECT_EQ(at(20, 28), kViewRgb) << "the view's bottom-left quarter";
  EXPECT_EQ(at(50, 14), kCardRgb) << "right of the object";
  // Only the viewport moving: the container follows it and the view shifts
  // back by as much inside it.
  control->viewportGeometryChanged({0, 0, 28, 20});
  EXPECT_EQ(text(placeOf(container)), "8,8 20x12");
  EXPECT_EQ(text(placeOf(view)), "0,0 40x24");
  drawn = paintedWindow();
  EXPECT_EQ(at(10, 10), kViewRgb);
  EXPECT_EQ(at(30, 14), kCardRgb) << "the object's part now outside the viewport";
}

TEST_F(NativeLayerWindowTest, HidingTheObjectOrChoosingAnEditingToolHidesTheContainer) {
  HWND view;
  KrControl *control = host({8, 8, 40, 24}, view);
  HWND container = GetParent(view);
  ASSERT_TRUE(IsWindowVisible(container));
  control->visibilityChanged(false);
  EXPECT_FALSE(IsWindowVisible(container));
  EXPECT_EQ(paintedWindow()[size_t(12) * kWidth + 12], kCardRgb);
  control->visibilityChanged(true);
  EXPECT_TRUE(IsWindowVisible(container));
  EXPECT_TRUE(IsWindowVisible(view));
  struct Case {
    uint32_t tool;
    bool shown;
  };
  const Case kCases[] = {{kKrToolButton, false}, {kKrToolBrowse, true}, {kKrToolField, false}, {kKrToolHelp, true}};
  for (const Case &c : kCases) {
    KrCurrentTool = uint16_t(c.tool);
    stack->editing_tool = c.tool;
    stack->toolChanged(c.tool);
    EXPECT_EQ(bool(IsWindowVisible(container)), c.shown) << c.tool;
  }
}

TEST_F(NativeLayerWindowTest, ARelayerPutsEachContainerAboveThoseOfTheObjectsBeforeIt) {
  HWND lower_view, upper_view;
  KrControl *lower = host({4, 4, 30, 20}, lower_view);
  KrControl *upper = host({20, 10, 30, 20}, upper_view);
  HWND lower_container = GetParent(lower_view), upper_container = GetParent(upper_view);
  const auto upper_above_lower = [&] {
    for (HWND below = GetWindow(upper_container, GW_HWNDNEXT); below != nullptr; below = GetWindow(below, GW_HWNDNEXT))
      if (below == lower_container) return true;
    return false;
  };
  // Wrongly ordered by someone else, then told of a layer change.
  SetWindowPos(lower_container, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_FALSE(upper_above_lower());
  lower->layerChanged();
  EXPECT_TRUE(upper_above_lower());
  SetWindowPos(upper_container, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_FALSE(upper_above_lower());
  upper->layerChanged();
  EXPECT_TRUE(upper_above_lower());
  EXPECT_EQ(GetWindow(upper_container, GW_HWNDNEXT), lower_container);
  // Where the two overlap, the upper object's view shows; its bottom-right
  // quarter paints nothing, so the lower view shows through nowhere else.
  const std::vector<uint32_t> drawn = paintedWindow();
  EXPECT_EQ(drawn[size_t(12) * kWidth + 24], kViewRgb);
}

TEST_F(NativeLayerWindowTest, DetachingLetsTheContainerGoAndDestroyingItLeavesTheView) {
  HWND view;
  KrControl *control = host({8, 8, 40, 24}, view);
  HWND container = GetParent(view);
  card->close();
  control->close();
  EXPECT_FALSE(IsWindowVisible(container));
  EXPECT_NE(GetParent(container), window);
  EXPECT_NE(GetParent(view), container);
  // Attached again, the same container comes back with the view in it.
  control->open();
  EXPECT_EQ(GetParent(view), container);
  EXPECT_EQ(GetParent(container), window);
  EXPECT_TRUE(IsWindowVisible(container));
  EXPECT_EQ(text(placeOf(container)), "8,8 40x24");
  ASSERT_TRUE(control->setNativeLayer(nullptr));
  EXPECT_FALSE(IsWindow(container));
  EXPECT_TRUE(IsWindow(view));
  EXPECT_NE(GetParent(view), window);
  card->open();
}

TEST_F(NativeLayerWindowTest, PaintingDrawsTheViewsPixelsOpaqueAtTheObjectsSize) {
  HWND view;
  KrControl *control = host({8, 8, 40, 24}, view);
  KrNativeLayer *layer = control->getNativeLayer();
  ASSERT_TRUE(layer->getCanRenderToContext());
  const auto paint = [&](int32_t width, int32_t height, std::vector<uint32_t> &r_pixels) {
    KrGContext *context = nullptr;
    ASSERT_TRUE(KrGContextCreate(width, height, true, context));
    EXPECT_TRUE(layer->onPaint(context));
    const auto *pixels = static_cast<const uint32_t *>(KrGContextGetPixelPtr(context));
    r_pixels.assign(pixels, pixels + size_t(width) * height);
    KrGContextRelease(context);
  };
  std::vector<uint32_t> pixels;
  paint(40, 24, pixels);
  ASSERT_EQ(pixels.size(), 40u * 24u);
  EXPECT_EQ(pixels[0], 0xFF000000u | kViewRgb);
  EXPECT_EQ(pixels[size_t(20) * 40 + 5], 0xFF000000u | kViewRgb);
  EXPECT_EQ(pixels[size_t(20) * 40 + 30] >> 24, 0xFFu) << "unpainted by the view, yet opaque";
  // A resized object paints at its new size.
  control->setRectangle({8, 8, 50, 30});
  paint(50, 30, pixels);
  EXPECT_EQ(pixels[size_t(5) * 50 + 45], 0xFF000000u | kViewRgb);
  EXPECT_EQ(pixels[size_t(20) * 50 + 45] >> 24, 0xFFu);
  // So does one resized while its card is closed, though its view, out of
  // any window, keeps the size it had.
  card->close();
  control->close();
  control->setRectangle({8, 8, 60, 36});
  paint(60, 36, pixels);
  EXPECT_EQ(pixels[size_t(5) * 60 + 5], 0xFF000000u | kViewRgb);
  EXPECT_EQ(pixels[size_t(34) * 60 + 58] >> 24, 0xFFu);
  control->open();
  card->open();
}

}  // namespace
