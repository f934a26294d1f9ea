// Clicks into another program's stack window, as a user would: waits for a
// shown window of the engine's stack-window class with the given title, then
// posts the pointer's move, the left button's press and its release at the
// point of the window's client area, through the window's message queue.
//
//     window-click TITLE X Y [SECONDS]
//
// Exit code 0 once the click is posted; 1 when no such window showed within
// SECONDS (default 60); 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "stack-window-find-win32.h"

namespace {

bool ParseCoordinate(const char *text, int &r_value) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 32767) return false;
  r_value = int(value);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  int x = 0, y = 0, seconds = 60;
  if (argc < 4 || argc > 5 || !ParseCoordinate(argv[2], x) || !ParseCoordinate(argv[3], y) ||
      (argc == 5 && !ParseCoordinate(argv[4], seconds))) {
    std::fprintf(stderr, "usage: window-click TITLE X Y [SECONDS]\n");
    return 2;
  }
  bool bad_title = false;
  HWND window = KrToolFindStackWindow("window-click", argv[1], seconds, bad_title);
  if (window == nullptr) return bad_title ? 2 : 1;
  const LPARAM point = MAKELPARAM(x, y);
  if (!PostMessageW(window, WM_MOUSEMOVE, 0, point) || !PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point) ||
      !PostMessageW(window, WM_LBUTTONUP, 0, point)) {
    std::fprintf(stderr, "window-click: the click could not be posted (error %u)\n", unsigned(GetLastError()));
    return 1;
  }
  std::printf("clicked \"%s\" at %d,%d\n", argv[1], x, y);
  return 0;
}
