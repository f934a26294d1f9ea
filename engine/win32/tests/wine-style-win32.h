// Wine's own visual style for the theme tests: UxTheme loaded while the
// registry names the style as current.
#pragma once

#include <windows.h>

#include <cwchar>
#include <vector>

inline const wchar_t kThemeManager[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

// UxTheme reads which visual style is current once, when it is loaded: the
// settings of Wine's own style are written for that moment and put back at
// once, so that no other program of the test run takes the style.
inline void LoadUxThemeWithWineStyle() {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kThemeManager, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  struct Saved {
    const wchar_t *name;
    const wchar_t *value;
    bool had;
    std::vector<BYTE> data;
    DWORD type;
  } saved[] = {{L"ThemeActive", L"1", false, {}, 0},
               {L"DllName", L"C:\\windows\\resources\\themes\\light\\light.msstyles", false, {}, 0}};
  for (Saved &s : saved) {
    DWORD size = 0;
    s.had = RegQueryValueExW(key, s.name, nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS;
    s.data.resize(size);
    if (s.had) RegQueryValueExW(key, s.name, nullptr, &s.type, s.data.data(), &size);
    RegSetValueExW(key, s.name, 0, REG_SZ, reinterpret_cast<const BYTE *>(s.value),
                   DWORD((wcslen(s.value) + 1) * sizeof(wchar_t)));
  }
  LoadLibraryA("UxTheme.dll");
  for (const Saved &s : saved) {
    if (s.had)
      RegSetValueExW(key, s.name, 0, s.type, s.data.data(), DWORD(s.data.size()));
    else
      RegDeleteValueW(key, s.name);
  }
  RegCloseKey(key);
}

