// What the drawing tests of stack windows share: a popup window of the
// test's own class that paints the stack when asked, and that window read
// back pixel by pixel, to be checked against the test's reference picture.
// Include it after the fixture and <windows.h>.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/win32/screen-win32.h"
#include "engine/win32/stack-paint-win32.h"
#include "engine/win32/stack-window-win32.h"
#include "engine/win32/tests/window-reference-win32.h"

inline KrStack *KrTestShownStack = nullptr;

// In front of the screen's procedure for a stack window of the screen: the
// paint of a stack that no dispatcher knows here.
inline LRESULT CALLBACK KrTestStackWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    if (KrStack *stack = KrWin32StackOfWindow(window)) {
      KrWin32PaintStackWindow(window, stack);
      return 0;
    }
  }
  return KrWin32ScreenWindowProc(window, message, wparam, lparam);
}

inline LRESULT CALLBACK KrTestStackPictureProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT || KrTestShownStack == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  KrWin32PaintStackWindow(window, KrTestShownStack);
  return 0;
}

// A width x height window showing the stack, painted once; nullptr when it
// cannot be made. The test destroys it and sets KrTestShownStack back to
// nullptr.
inline HWND KrTestShowStackWindow(KrStack *stack, const wchar_t *class_name, int32_t width, int32_t height) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = KrTestStackPictureProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, class_name, class_name, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  KrTestShownStack = stack;
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  return window;
}

// The stack painted into a width x height window, as 0x00RRGGBB words, rows
// top to bottom; empty when the window cannot be made.
inline std::vector<uint32_t> KrTestPaintStackWindow(KrStack *stack, const wchar_t *class_name, int32_t width,
                                                    int32_t height) {
  HWND window = KrTestShowStackWindow(stack, class_name, width, height);
  if (window == nullptr) return {};
  std::vector<uint32_t> drawn = KrTestReadWindow(window, width, height);
  DestroyWindow(window);
  KrTestShownStack = nullptr;
  return drawn;
}
