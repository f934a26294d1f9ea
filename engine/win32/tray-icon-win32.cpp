// The screen's tray icon, kept so that notifications can be shown on it.
#include "engine/win32/tray-icon-win32.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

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

bool KrWin32TrayIconShow(HWND window, HICON icon, UINT message, const char16_t *tip, uint32_t tip_length) {
  if (s_window != window) KrWin32TrayIconRemove();
  NOTIFYICONDATAW data = IconData(window);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = message;
  data.hIcon = icon;
  const uint32_t count = (std::min<uint32_t>)(tip_length, std::size(data.szTip) - 1);
  for (uint32_t index = 0; index < count; ++index) data.szTip[index] = tip[index];
  if (!Shell_NotifyIconW(s_window == window ? NIM_MODIFY : NIM_ADD, &data)) return false;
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
