// Proves the Winelib toolchain end to end: registers a window class, creates a
// window, sends it a message that its procedure answers, and calls into the
// foundation, which is compiled by the plain compiler and met through our own
// headers.
#include <windows.h>

#include <cstdio>

#include "foundation/foundation.h"

namespace {

constexpr UINT kAskMessage = WM_APP + 1;

LRESULT CALLBACK SmokeWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kAskMessage) return static_cast<LRESULT>(wparam) * 2;
  return DefWindowProcW(window, message, wparam, lparam);
}

int Fail(const char *what) {
  std::printf("failed: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = SmokeWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrSmokeWindow";
  if (RegisterClassW(&window_class) == 0) return Fail("RegisterClassW");

  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"smoke", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return Fail("CreateWindowExW");
  LRESULT answer = SendMessageW(window, kAskMessage, 2121, 0);
  DestroyWindow(window);
  std::printf("window answered %ld\n", static_cast<long>(answer));

  if (!KrInitialize()) return Fail("KrInitialize");
  __KrString *greeting;
  if (!KrStringFormat(greeting, "hello, %s %d", "wine", 7)) return Fail("KrStringFormat");
  __KrString *description;
  if (!KrValueCopyDescription(greeting, description)) return Fail("KrValueCopyDescription");
  const char *text = KrStringGetCString(description);
  if (text == nullptr) return Fail("KrStringGetCString");
  std::printf("foundation said %s, hash %08x\n", text, KrHashInteger(1));
  KrValueRelease(description);
  KrValueRelease(greeting);
  KrFinalize();
  return answer == 4242 ? 0 : 1;
}
