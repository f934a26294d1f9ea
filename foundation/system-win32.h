// Shared by the system layer's Win32 files only: Windows' wide characters
// are 16-bit here, the same units as the foundation's char16_t.
#pragma once

#include <windows.h>

static_assert(sizeof(WCHAR) == sizeof(char16_t), "Winelib's WCHAR must be 16 bits wide");

inline const WCHAR *KrSWide(const char16_t *units) { return reinterpret_cast<const WCHAR *>(units); }
inline WCHAR *KrSWide(char16_t *units) { return reinterpret_cast<WCHAR *>(units); }
inline const char16_t *KrSUnits(const WCHAR *wide) { return reinterpret_cast<const char16_t *>(wide); }

// Whether a native path names a read-only file. Windows refuses to write or
// replace such a file; under wine the refusal rests on Unix permissions,
// which do not bind a superuser, so callers ask first.
inline bool KrSIsReadOnly(const WCHAR *native) {
  DWORD attributes = GetFileAttributesW(native);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
