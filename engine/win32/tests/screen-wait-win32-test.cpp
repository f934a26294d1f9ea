// The Windows screen's wait over the real message queue and clock: it
// sleeps its time when nothing happens, delivers a pending message when it
// falls due, and wakes early for another thread's delayed message or ping.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/objects/tests/window-stack.h"

#include <windows.h>

#include <functional>

#include "engine/runtime/headless-screen.h"
#include "engine/runtime/notify.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/window-events-win32.h"

namespace {

// The system's clock: the wait's deadlines are real.
class RealClock : public KrFakeClock {
 public:
  double getCurrentTime() override {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
  }
};

// A card that notes when its timed messages arrive, and runs the test's
// work there when it has any.
class TimedCard : public KrCard {
 public:
  void timer(__KrName *name, KrParameter *parameters) override {
    times.push_back(KrSystemGetCurrentTime());
    s_log.push_back("timer " + KrTestText(KrNameGetString(name)));
    if (work) work();
  }
  std::vector<double> times;
  std::function<void()> work;
};

// A thread of the system's own (Win32 calls need one) running the work.
class SystemThread {
 public:
  explicit SystemThread(std::function<void()> work) : m_work(std::move(work)) {
    m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    EXPECT_NE(m_thread, nullptr);
  }
  SystemThread(const SystemThread &) = delete;
  SystemThread &operator=(const SystemThread &) = delete;
  ~SystemThread() { join(); }
  void join() {
    if (m_thread == nullptr) return;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }

 private:
  static DWORD WINAPI Run(void *self) {
    static_cast<SystemThread *>(self)->m_work();
    return 0;
  }
  std::function<void()> m_work;
  HANDLE m_thread = nullptr;
};

class ScreenWaitTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    ASSERT_TRUE(KrNotifyWin32Initialize());
    KrSecurityAddEventEntropy = KrSecurityNoEventEntropy;
    KrTheScreen = &wait_screen;
    KrTheSystem = &real_clock;
    // The screen's open makes the hidden window and the wake mutex.
    ASSERT_TRUE(wait_screen.open());
    ASSERT_NE(wait_screen.getHiddenWindow(), nullptr);
    timed = add<TimedCard>(nullptr, stack);
    ping.reset(name("ping"));
    KrQuitting = 0;
  }
  void TearDown() override {
    wait_screen.cancelMessages(timed, nullptr, nullptr);
    // A stack window the test's events opened would keep the screen's
    // class registered, and the next test's open would fail.
    for (HWND left = nullptr; (left = FindWindowExW(nullptr, left, L"KrWinClassW", nullptr)) != nullptr;)
      if (GetWindowThreadProcessId(left, nullptr) == GetCurrentThreadId() && DestroyWindow(left)) left = nullptr;
    wait_screen.close();
    KrQuitting = 0;
    KrNotifyWin32Finalize();
    KrScriptedTreeTest::TearDown();
    KrTheScreen = KrHeadlessScreenGet();
  }

  double now() { return KrSystemGetCurrentTime(); }

  // A window of the screen's procedure, owned by a stack of the tree and
  // shown to the dispatcher.
  HWND makeStackWindow(const wchar_t *class_name, int width, int height) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = KrWin32ScreenWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);
    HWND window = CreateWindowExW(0, class_name, L"stack", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    windowed = add<KrTestWindowStack>("Windowed", root);
    windowed->setWindow(window);
    root->addStack(windowed);
    KrTheDispatcher = root;
    return window;
  }
  void dropStackWindow(HWND window) {
    KrTheDispatcher = nullptr;
    root->removeStack(windowed);
    DestroyWindow(window);
  }

  KrWin32Screen wait_screen;
  RealClock real_clock;
  TimedCard *timed = nullptr;
  KrAutoValue<__KrName> ping;
  KrTestWindowStack *windowed = nullptr;
};

TEST_F(ScreenWaitTest, AWaitWithNothingToDoSleepsItsTime) {
  const double start = now();
  EXPECT_FALSE(wait_screen.wait(0.2, true, false));
  const double slept = now() - start;
  EXPECT_GE(slept, 0.19);
  EXPECT_LT(slept, 0.6);
  // A wait of no time runs one pass and returns.
  const double again = now();
  EXPECT_FALSE(wait_screen.wait(0.0, true, false));
  EXPECT_LT(now() - again, 0.05);
}

TEST_F(ScreenWaitTest, APendingMessageIsDeliveredWhenItFallsDue) {
  const double start = now();
  ASSERT_TRUE(wait_screen.delayMessage(timed, ping.get(), start + 0.05, nullptr));
  EXPECT_FALSE(wait_screen.wait(0.3, true, false));
  EXPECT_EQ(log(), "timer ping");
  ASSERT_EQ(timed->times.size(), 1u);
  EXPECT_GE(timed->times[0] - start, 0.045);
  EXPECT_LT(timed->times[0] - start, 0.2);
  // A wait that does not dispatch keeps a script's message for later.
  ASSERT_TRUE(wait_screen.delayMessage(timed, ping.get(), now(), nullptr));
  s_log.clear();
  wait_screen.wait(0.05, false, false);
  EXPECT_EQ(log(), "");
  wait_screen.wait(0.05, true, false);
  EXPECT_EQ(log(), "timer ping");
}

// Another thread's delayed message ends the sleep at once: it arrives
// through the hidden window, and the message itself with the next pass.
TEST_F(ScreenWaitTest, AnotherThreadsDelayedMessageWakesTheWait) {
  // The queue starts empty, so that only the other thread's post wakes it.
  wait_screen.wait(0.0, true, false);
  s_log.clear();
  SystemThread sender([this] {
    Sleep(50);
    wait_screen.delayMessage(timed, ping.get(), KrSystemGetCurrentTime(), nullptr);
  });
  const double start = now();
  wait_screen.wait(5.0, true, true);
  const double waited = now() - start;
  sender.join();
  EXPECT_GE(waited, 0.04);
  EXPECT_LT(waited, 1.0);
  wait_screen.wait(0.1, true, true);
  EXPECT_EQ(log(), "timer ping");
}

// A ping from another thread wakes the sleep, and the wait sees what that
// thread changed: here the engine quitting.
TEST_F(ScreenWaitTest, APingFromAnotherThreadWakesTheWait) {
  wait_screen.wait(0.0, true, false);
  SystemThread pinger([this] {
    Sleep(50);
    KrQuitting = 1;
    wait_screen.pingWait();
  });
  const double start = now();
  EXPECT_TRUE(wait_screen.wait(5.0, true, false));
  const double waited = now() - start;
  pinger.join();
  EXPECT_GE(waited, 0.04);
  EXPECT_LT(waited, 1.0);
}

int s_paints = 0;

LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) s_paints += 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

// Painting waits for nobody: every queued paint is done at once.
TEST_F(ScreenWaitTest, QueuedPaintsAreDoneAtOnce) {
  s_paints = 0;
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = CountPaints;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrTestPaintWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"KrTestPaintWindow", L"paint", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  wait_screen.processPaintEvents();
  s_paints = 0;
  InvalidateRect(window, nullptr, FALSE);
  wait_screen.processPaintEvents();
  EXPECT_EQ(s_paints, 1);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, window, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(window);
}

// A click and a pending message, each first in its turn: input older than
// the pending message is delivered before it, a pending message already due
// when the input came goes first. A handler that then looks for queued
// input finds it, though the wait has already taken it from the system to
// read its time.
TEST_F(ScreenWaitTest, InputAndPendingMessagesGoInTheOrderTheyCame) {
  HWND window = makeStackWindow(L"KrTestOrderWindow", 60, 40);
  ASSERT_NE(window, nullptr);
  enum Look { kNothing, kClick, kFlushPresses };
  struct Case {
    double due;  // seconds from now
    bool release;
    Look look;
    const char *heard;
  };
  const Case kCases[] = {
      {0.05, true, kNothing, "move 20,10 down 1 up 1 timer ping"},
      {-1.0, true, kNothing, "timer ping move 21,10 down 1 up 1"},
      {-1.0, true, kClick, "timer ping click 1"},
      {-1.0, false, kFlushPresses, "timer ping"},
  };
  // The pointer itself stays away: what the system says of it is no part
  // of the click.
  SetCursorPos(400, 300);
  int16_t x = 20;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.heard);
    wait_screen.wait(0.0, true, false);
    s_log.clear();
    timed->work = [&] {
      if (c.look == kClick) s_log.push_back("click " + std::to_string(int(wait_screen.getMouseClick(1))));
      if (c.look == kFlushPresses) wait_screen.flushEvents(1);
    };
    // Each press at a new point, so that it moves the pointer.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
    if (c.release) PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
    x += 1;
    // Added as on the main thread, without the hidden window's wake-up, so
    // that the click is all the queue holds.
    ASSERT_TRUE(wait_screen.KrScreen::delayMessage(timed, ping.get(), now() + c.due, nullptr));
    wait_screen.wait(0.3, true, false);
    EXPECT_EQ(log(), c.heard);
  }
  ReleaseCapture();
  KrMouseButtonsDown = 0;
  timed->work = nullptr;
  dropStackWindow(window);
}

// The pointer over a stack's window starts the leave check; when its timer
// finds the pointer gone from the window, the stack hears mouseLeave.
TEST_F(ScreenWaitTest, ThePointerLeavingAStacksWindowIsNoticed) {
  HWND window = makeStackWindow(L"KrTestLeaveWindow", 60, 40);
  ASSERT_NE(window, nullptr);
  SetCursorPos(400, 300);
  SendMessageW(window, WM_SETCURSOR, WPARAM(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(KrStackGetMouseStack(), windowed);
  s_log.clear();
  wait_screen.wait(1.0, true, false);
  EXPECT_EQ(log(), "leave");
  KrTheObjectServices->setMouseStack(nullptr);
  dropStackWindow(window);
}

}  // namespace
