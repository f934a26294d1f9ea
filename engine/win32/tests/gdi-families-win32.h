// The font families GDI enumerates, which the tests of the font lists hold
// the engine's answers against.
#pragma once

#include <windows.h>

#include <iterator>
#include <set>
#include <string>

// A face name in ASCII, each other character as '?'.
inline std::string KrTestNarrowFace(const WCHAR *face) {
  std::string narrow;
  for (; *face != 0; ++face) narrow += *face < 0x80 ? char(*face) : '?';
  return narrow;
}

inline int CALLBACK KrTestAddFamily(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM data) {
  // Vertical ("@") faces are the same families turned for vertical text.
  if (font->lfFaceName[0] != L'@')
    reinterpret_cast<std::set<std::string> *>(data)->insert(KrTestNarrowFace(font->lfFaceName));
  return 1;
}

inline std::set<std::string> KrTestGdiFamilies() {
  std::set<std::string> families;
  HDC context = GetDC(nullptr);
  LOGFONTW any = {};
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(context, &any, KrTestAddFamily, reinterpret_cast<LPARAM>(&families), 0);
  ReleaseDC(nullptr, context);
  return families;
}

// Whether a family GDI enumerates is among the families listed: GDI also
// names a family's faces of other weights and widths ("DejaVu Sans Light")
// as families of their own.
inline bool KrTestFamilyIsListed(const std::string &family, const std::set<std::string> &listed) {
  if (listed.count(family) != 0) return true;
  auto below = listed.upper_bound(family);
  return below != listed.begin() && family.rfind(*std::prev(below) + " ", 0) == 0;
}
