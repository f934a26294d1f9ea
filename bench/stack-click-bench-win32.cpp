// A user's click and a script's change of a control, each timed from the
// Windows side through the installer program's engine and its Windows
// screen, beside the same round trips through a bare Win32 window whose
// procedure does the equivalent work, in the same run:
// - click: a left click posted to the stack window over the button, until
//   the button's mouseUp handler has run its first statement; the bare
//   window notes a click inside the button's rectangle on WM_LBUTTONUP;
// - change: the stack's handler sets the button's colour, until the window
//   has been repainted (a WM_PAINT through it has ended); the bare window
//   changes its colour, invalidates the button's rectangle and fills it in
//   its WM_PAINT.
// Each is the median of 1,000 round trips; `ratio` is the engine's median
// over the bare window's. Run under wine with a display: tools/wine-run
// build/bench/stack-click-bench.exe.so.
#include <cstdio>

#include "bench/bench-support.h"
#include "engine/installer/program/tests/installer-in-process-win32.h"
#include "engine/objects/stack.h"
#include "engine/runtime/object-services.h"

namespace {

// The button's rectangle in the window, as the stack's start-up places it.
constexpr RECT kButton = {20, 20, 120, 60};
constexpr LPARAM kButtonMiddle = MAKELPARAM(70, 40);
constexpr double kRoundTripSeconds = 10;

// Counts the ends of the paints of the window it is put in front of.
WNDPROC gStackProcedure = nullptr;
int gStackPaints = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = CallWindowProcW(gStackProcedure, window, message, wparam, lparam);
  if (message == WM_PAINT) gStackPaints += 1;
  return result;
}

// The bare window: a click inside the button's rectangle is noted, and a
// paint fills the rectangle in the colour of the moment.
bool gBareClicked = false;
int gBarePaints = 0;
COLORREF gBareColor = RGB(255, 0, 0);

LRESULT CALLBACK BareProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONUP: {
      const POINT point = {short(LOWORD(lparam)), short(HIWORD(lparam))};
      if (PtInRect(&kButton, point)) gBareClicked = true;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC context = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(gBareColor);
      FillRect(context, &kButton, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      gBarePaints += 1;
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND MakeBareWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = BareProcedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = L"KrBenchBareWindow";
  KrBenchCheck(RegisterClassW(&window_class) != 0);
  HWND window = CreateWindowExW(0, L"KrBenchBareWindow", L"Bare", WS_OVERLAPPEDWINDOW, 500, 100, 320, 240, nullptr,
                                nullptr, window_class.hInstance, nullptr);
  KrBenchCheck(window != nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

template <typename Done>
void PumpBare(Done done) {
  MSG message;
  while (!done() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PostClick(HWND window) {
  PostMessageW(window, WM_MOUSEMOVE, 0, kButtonMiddle);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, kButtonMiddle);
  PostMessageW(window, WM_LBUTTONUP, 0, kButtonMiddle);
}

struct Windows {
  HWND stack = nullptr;
  HWND bare = nullptr;
};

Windows &TheWindows() {
  static Windows s_windows;
  return s_windows;
}

__KrName *ChangeMessage() {
  static __KrName *s_name = nullptr;
  if (s_name == nullptr) KrBenchCheck(KrNameCreateWithNativeChars("benchChange", 11, s_name));
  return s_name;
}

void Click(benchmark::State &state) {
  const Windows &windows = TheWindows();
  KrBenchMedianBesideBaseline(
      state,
      [&] {
        KrBenchCheck(KrInstallerSetGlobalText("gClicked", ""));
        PostClick(windows.stack);
        KrBenchCheck(KrInstallerPumpUntil([] { return KrInstallerGlobalText("gClicked") == "done"; },
                                          kRoundTripSeconds));
      },
      [&] {
        gBareClicked = false;
        PostClick(windows.bare);
        PumpBare([] { return gBareClicked; });
      });
}

void Change(benchmark::State &state) {
  const Windows &windows = TheWindows();
  KrObject *stack = KrDefaultStack.getObject();
  KrBenchMedianBesideBaseline(
      state,
      [&] {
        const int before = gStackPaints;
        KrTheObjectServices->message(stack, ChangeMessage());
        KrBenchCheck(KrInstallerPumpUntil([&] { return gStackPaints != before; }, kRoundTripSeconds));
      },
      [&] {
        const int before = gBarePaints;
        gBareColor = gBareColor == RGB(255, 0, 0) ? RGB(0, 0, 255) : RGB(255, 0, 0);
        InvalidateRect(windows.bare, &kButton, FALSE);
        PumpBare([&] { return gBarePaints != before; });
      });
}

BENCHMARK(Click)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Change)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  if (!KrInstallerStartInProcess(nullptr, 0)) {
    std::fprintf(stderr, "stack-click-bench: the engine did not start\n");
    return 1;
  }
  Windows &windows = TheWindows();
  if (!KrInstallerPumpUntil([&] { return (windows.stack = KrInstallerFindStackWindow(L"Click")) != nullptr; }, 30)) {
    std::fprintf(stderr, "stack-click-bench: the stack's window did not show\n");
    return 1;
  }
  gStackProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(windows.stack, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProcedure)));
  windows.bare = MakeBareWindow();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  KrQuitting = 1;
  return KrEngineShutdown();
}
