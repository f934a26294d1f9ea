// Finding another program's stack window by its title, for the tools that
// drive the example installer's window as a user would.
#pragma once

#include <windows.h>

#include <cstdio>

// Titles longer than this are no stack's.
constexpr int kKrToolTitleUnits = 256;

// The shown window of the engine's stack-window class with the UTF-8 title,
// waited for up to the seconds; null, with the reason on standard error
// after the tool's name, when no such window showed or, with r_bad_title
// set, the title is no UTF-8 text.
inline HWND KrToolFindStackWindow(const char *tool, const char *title, int seconds, bool &r_bad_title) {
  constexpr WCHAR kStackWindowClass[] = L"KrWinClassW";
  constexpr DWORD kPollMilliseconds = 50;
  // The C++ library's wide strings are of another width than WCHAR here.
  WCHAR wide[kKrToolTitleUnits];
  r_bad_title = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, title, -1, wide, kKrToolTitleUnits) == 0;
  if (r_bad_title) {
    std::fprintf(stderr, "%s: the title is no UTF-8 text of fewer than %d units\n", tool, kKrToolTitleUnits);
    return nullptr;
  }
  for (DWORD waited = 0; waited < DWORD(seconds) * 1000; waited += kPollMilliseconds) {
    HWND window = FindWindowW(kStackWindowClass, wide);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(kPollMilliseconds);
  }
  std::fprintf(stderr, "%s: no window \"%s\" showed within %d seconds\n", tool, title, seconds);
  return nullptr;
}
