// The Windows clipboard as another program uses it, through plain
// clipboard calls: the bytes of a format, and UTF-16 text put there.
// Include it after the engine's headers, whose names Windows' macros
// would change.
#pragma once

#include <string>

#include <windows.h>

// "(none)" when the format is not there, "(unopened)" when the clipboard
// cannot be opened.
inline std::string KrTestPlainClipboardBytes(UINT format) {
  std::string bytes = "(none)";
  if (!OpenClipboard(nullptr)) return "(unopened)";
  if (HANDLE handle = GetClipboardData(format)) {
    const char *locked = static_cast<const char *>(GlobalLock(handle));
    bytes.assign(locked, GlobalSize(handle));
    GlobalUnlock(handle);
  }
  CloseClipboard();
  return bytes;
}

// The text with its terminator as the clipboard's only contents.
template <size_t kLength>
bool KrTestPlainClipboardPutText(const char16_t (&text)[kLength]) {
  if (!OpenClipboard(nullptr)) return false;
  HGLOBAL memory = EmptyClipboard() ? GlobalAlloc(GMEM_MOVEABLE, sizeof text) : nullptr;
  if (memory != nullptr) {
    memcpy(GlobalLock(memory), text, sizeof text);
    GlobalUnlock(memory);
  }
  const bool put = memory != nullptr && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  return put;
}
