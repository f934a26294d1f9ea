// A movie played by the DirectShow player in a real stack window, inside a
// group: its picture lives in a container of the group's own container,
// moves and hides with the group, keeps playing while the stack's window is
// made anew, and goes with everything it made when the stack closes while
// it plays. Under the virtual X server the picture is black, and wine has no
// sound device: the movie has no sound, and loops so that it plays on.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/render/tests/layer-fixture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "engine/objects/native-layer.h"
#include "engine/objects/platform-player.h"
#include "engine/objects/player.h"
#include "engine/render/player-drawing.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/predefined-names.h"
#include "engine/win32/ds-player-win32.h"
#include "engine/win32/native-layer-win32.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/stack-window-win32.h"
#include "engine/win32/tests/stack-window-picture.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/tests/window-reference-win32.h"

namespace {

constexpr uint32_t kCardRgb = 0x0000FF;

// Delivers whatever the windows were sent, for about the time.
void Pump(DWORD milliseconds = 0) {
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (milliseconds != 0) Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

// The message-only windows of the class: the players' event windows.
int CountMessageWindows(const char *class_name) {
  int count = 0;
  for (HWND at = nullptr; (at = FindWindowExA(HWND_MESSAGE, at, class_name, nullptr)) != nullptr;) ++count;
  return count;
}

// A window's rectangle in the client area of another.
std::string PlaceIn(HWND child, HWND window) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&r), 2);
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

class PlayerStackTest : public KrLayerTest {
 protected:
  static void SetUpTestSuite() { KrNamesInitialize(); }
  void SetUp() override {
    KrLayerTest::SetUp();
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    // The player names its movie to the system by its native path.
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    KrTheSystem = s_system;
    ASSERT_TRUE(KrTheSystem->initialize());
    ASSERT_TRUE(windows.open());
    saved_hooks = KrTheModeHooks;
    KrTheModeHooks = kKrDefaultModeHooks;
    KrTheScreen = &windows;
    KrTheObjectModelHooks = KrWin32NativeLayers();
    KrThePlatformPlayerFactory = KrWin32DSPlayers();
    KrRenderInstallPlayerDrawing();
    event_windows = CountMessageWindows("DSEVENTWINDOWCLASS");
    shown = new KrShownStack(&alive);
    page = make<KrCard>();
    shown->insertCard(page);
    shown->setRectangle({60, 60, 200, 150});
    page->setRectangle({0, 0, 200, 150});
    page->setFlag(false, kKrObjectFlagShowBorder);
    KrTestSetColor(page, kKrColorBack, {0, 0, 0xFFFF});
    group = new KrPaintedGroup(&alive);
    group->setFlag(false, kKrObjectFlagOpaque);
    group->setFlag(false, kKrObjectFlagShowBorder);
    group->setFlag(true, kKrObjectFlagLocked);
    group->setId(shown->newObjectId());
    shown->appendControl(group);
    page->appendControl(group);
    // The movie, 16 x 8, shown at 64 x 32 without its controller or border,
    // looping.
    player = new KrPlayer;
    player->setId(shown->newObjectId());
    player->setFlag(false, uint32_t(kKrObjectFlagShowBorder) | kKrPlayerFlagShowController);
    player->setFlag(true, uint32_t(kKrObjectFlagLocked) | kKrPlayerFlagLooping);
    player->setRectangle({40, 30, 64, 32});
    KrAutoValue<__KrString> path(KrTestString(KR_PLAYER_MOVIES "/frames.avi"));
    player->setFileName(path.get());
    group->setRectangle({20, 20, 120, 80});
    group->appendControl(player);
    // The group took its child's bounds: it is set to its own again.
    group->setRectangle({20, 20, 120, 80});
  }
  void TearDown() override {
    shown->close();
    shown->destroyWindow();
    page->removeControl(group, true);
    shown->removeControl(group);
    delete group;
    shown->removeCard(page);
    delete page;
    delete shown;
    KrOpenStacks.clear();
    KrTopStack.clear();
    KrStaticDefaultStack.clear();
    KrDefaultStack.clear();
    KrRenderRemovePlayerDrawing();
    KrThePlatformPlayerFactory = KrObjectsNoPlatformPlayers();
    KrTheObjectModelHooks = KrObjectsNoNativeLayers();
    KrTheModeHooks = saved_hooks;
    windows.close();
    KrTheSystem = KrSystemNone();
    KrLayerTest::TearDown();
  }

  void open() {
    shown->openWindow(shown->getRectangle(), kKrStackModeTopLevelLocked, nullptr, 0, 0);
    paintHere();
  }
  void paintHere() {
    if (window() != nullptr) SetWindowLongPtrW(window(), GWLP_WNDPROC, LONG_PTR(KrTestStackWindowProc));
    Pump();
  }
  HWND window() const { return static_cast<HWND>(shown->getWindow()); }
  HWND view() const {
    void *found = nullptr;
    KrPlatformPlayer *platform = player->getPlatformPlayer();
    return platform != nullptr && platform->getNativeView(found) ? static_cast<HWND>(found) : nullptr;
  }
  HWND groupContainer() const {
    void *found = nullptr;
    KrNativeLayer *layer = group->getNativeLayer();
    return layer != nullptr && layer->getNativeView(found) ? static_cast<HWND>(found) : nullptr;
  }
  bool playing() const {
    KrPlatformPlayer *platform = player->getPlatformPlayer();
    return platform != nullptr && platform->isPlaying();
  }
  // The window's pixel, painted now with its children.
  uint32_t pixel(int x, int y) {
    RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(50);
    HDC dc = GetDC(window());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window(), dc);
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
  }

  KrWin32Screen windows;
  KrModeHooks saved_hooks;
  int event_windows = 0;
  KrShownStack *shown = nullptr;
  KrCard *page = nullptr;
  KrPaintedGroup *group = nullptr;
  KrPlayer *player = nullptr;
};

TEST_F(PlayerStackTest, TheMovieSitsInTheGroupsContainerAndMovesAndHidesWithTheGroup) {
  open();
  ASSERT_NE(window(), nullptr);
  ASSERT_TRUE(player->isPrepared()) << "the movie did not load";
  HWND movie = view();
  ASSERT_NE(movie, nullptr);
  HWND container = GetParent(movie);
  HWND group_container = groupContainer();
  ASSERT_NE(group_container, nullptr);
  // The group's own view is hosted as any view is, in a container of the
  // stack's window.
  EXPECT_EQ(GetParent(container), group_container);
  EXPECT_EQ(GetParent(GetParent(group_container)), window());
  EXPECT_EQ(PlaceIn(group_container, window()), "20,20 120x80");
  EXPECT_EQ(PlaceIn(movie, window()), "40,30 64x32");
  EXPECT_TRUE(IsWindowVisible(movie));
  EXPECT_NE(pixel(50, 40), kCardRgb) << "the movie's picture";
  EXPECT_EQ(pixel(30, 25), kCardRgb) << "the group round it";
  ASSERT_TRUE(player->start(kKrEmptyString));
  Pump(100);
  EXPECT_TRUE(playing());
  // The group moves by 30, 10: the movie with it.
  group->setRectangle({50, 30, 120, 80});
  EXPECT_EQ(PlaceIn(group_container, window()), "50,30 120x80");
  EXPECT_EQ(PlaceIn(movie, window()), "70,40 64x32");
  EXPECT_EQ(pixel(50, 40), kCardRgb) << "where the movie was";
  EXPECT_NE(pixel(80, 50), kCardRgb) << "where it went";
  // Hidden with its group, playing on, and shown again.
  group->setFlag(false, kKrObjectFlagVisible);
  group->visibilityChanged(false);
  EXPECT_FALSE(IsWindowVisible(movie));
  EXPECT_EQ(pixel(80, 50), kCardRgb);
  group->setFlag(true, kKrObjectFlagVisible);
  group->visibilityChanged(true);
  EXPECT_TRUE(IsWindowVisible(movie));
  EXPECT_EQ(pixel(60, 35), kCardRgb) << "the group round the movie";
  EXPECT_TRUE(playing());
}

// A movie reaching past its group shows only inside the group, wherever the
// group stands on the card.
TEST_F(PlayerStackTest, TheGroupClipsAMovieThatReachesPastIt) {
  player->setRectangle({110, 30, 64, 32});
  open();
  ASSERT_TRUE(player->isPrepared()) << "the movie did not load";
  EXPECT_NE(pixel(120, 40), kCardRgb) << "the movie inside the group";
  EXPECT_EQ(pixel(150, 40), kCardRgb) << "the movie past the group's right edge";
  group->setRectangle({40, 40, 120, 80});
  EXPECT_NE(pixel(140, 60), kCardRgb) << "the moved movie inside the group";
  EXPECT_EQ(pixel(170, 60), kCardRgb) << "the moved movie past the group's right edge";
}

// The players' pictures leave the window before it goes, and come back into
// the new one, playing on.
TEST_F(PlayerStackTest, AWindowMadeAnewWhileTheMoviePlaysTakesThePictureOver) {
  open();
  ASSERT_TRUE(player->start(kKrEmptyString));
  HWND movie = view();
  HWND old_window = window();
  ASSERT_NE(movie, nullptr);
  shown->reopenWindow();
  paintHere();
  Pump(100);
  ASSERT_NE(window(), nullptr);
  EXPECT_FALSE(IsWindow(old_window));
  ASSERT_TRUE(IsWindow(movie)) << "the picture went with the old window";
  EXPECT_EQ(view(), movie);
  EXPECT_EQ(GetParent(GetParent(movie)), groupContainer());
  EXPECT_EQ(GetParent(GetParent(groupContainer())), window());
  EXPECT_EQ(PlaceIn(movie, window()), "40,30 64x32");
  EXPECT_TRUE(IsWindowVisible(movie));
  EXPECT_TRUE(playing());
}

TEST_F(PlayerStackTest, ClosingTheStackWhileTheMoviePlaysStopsItAndLeavesNoWindowOfIt) {
  open();
  ASSERT_TRUE(player->start(kKrEmptyString));
  Pump(100);
  ASSERT_TRUE(playing());
  HWND movie = view();
  HWND container = GetParent(movie);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(CountMessageWindows("DSEVENTWINDOWCLASS"), event_windows + 1);
  KrPlatformPlayer *platform = player->getPlatformPlayer();
  platform->retain();
  shown->close();
  Pump(100);
  EXPECT_FALSE(platform->isPlaying());
  EXPECT_EQ(player->getPlatformPlayer(), nullptr);
  EXPECT_FALSE(IsWindow(container));
  EXPECT_FALSE(IsWindowVisible(movie));
  platform->release();
  EXPECT_FALSE(IsWindow(movie));
  EXPECT_EQ(CountMessageWindows("DSEVENTWINDOWCLASS"), event_windows);
  // Opened again, it plays again.
  open();
  ASSERT_TRUE(player->start(kKrEmptyString));
  Pump(100);
  EXPECT_TRUE(playing());
  EXPECT_EQ(GetParent(GetParent(view())), groupContainer());
}

}  // namespace
