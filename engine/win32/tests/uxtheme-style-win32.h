// Wine's own visual style for a test program, and UxTheme's own answers to
// check the engine's theme against.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <cstdint>
#include <cstdlib>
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

// What UxTheme itself gives, to check the theme against.
struct System {
  HMODULE library = GetModuleHandleA("UxTheme.dll");
  template <typename F>
  F get(const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(library, name)));
  }
  HTHEME open(const wchar_t *name) { return get<HTHEME(WINAPI *)(HWND, LPCWSTR)>("OpenThemeData")(nullptr, name); }
  void close(HTHEME data) { get<HRESULT(WINAPI *)(HTHEME)>("CloseThemeData")(data); }
};

// How many pixels of the drawing differ from the reference's by more than
// a rounding step in some channel, outside the rows from skip_top to
// skip_bottom; both are rows of the width.
inline int32_t KrTestPixelDifferences(const std::vector<uint32_t> &drawn, const void *reference_bits, int32_t width,
                                      int32_t skip_top = 0, int32_t skip_bottom = 0) {
  const uint32_t *reference = static_cast<const uint32_t *>(reference_bits);
  int32_t count = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const int32_t row = int32_t(i) / width;
    if (row >= skip_top && row < skip_bottom) continue;
    for (int shift : {0, 8, 16})
      if (std::abs(int((drawn[i] >> shift) & 0xFF) - int((reference[i] >> shift) & 0xFF)) > 2) {
        ++count;
        break;
      }
  }
  return count;
}

// Whether nothing was drawn over the white.
inline bool KrTestAllWhite(const std::vector<uint32_t> &drawn) {
  for (uint32_t pixel : drawn)
    if ((pixel & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}
