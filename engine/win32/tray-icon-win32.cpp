// The screen's tray icon, kept so that notifications can be shown on it.
#include "engine/win32/tray-icon-win32.h"

#include <shellapi.h>

namespace {

HWND s_window = nullptr;

NOTIFYICONDATAW IconData(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kKrTrayIconId;
  return data;
}

}  // namespace

bool KrWin32TrayIconAdd(HWND window, HICON icon) {
  KrWin32TrayIconRemove();
  NOTIFYICONDATAW data = IconData(window);
  data.uFlags = NIF_ICON;
  data.hIcon = icon;
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  s_window = window;
  return true;
}

void KrWin32TrayIconRemove() {
  if (s_window == nullptr) return;
  NOTIFYICONDATAW data = IconData(s_window);
  Shell_NotifyIconW(NIM_DELETE, &data);
  s_window = nullptr;
}

HWND KrWin32TrayIconWindow() { return s_window; }
