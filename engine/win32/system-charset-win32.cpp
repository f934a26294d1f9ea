// Character sets on Windows: the engine's charset numbers mapped to the code
// pages of Windows languages, and decoding by code page number.
#include <windows.h>

#include "engine/win32/system-interface-win32.h"

namespace {

constexpr uint32_t kCharsetUtf16 = 17;
constexpr uint32_t kCharsetUtf8 = 18;

struct CharsetLocale {
  uint32_t charset;
  uint16_t locale;
};

// Searched in this order; 1024 is the user's default language.
const CharsetLocale KrCharsetLocales[] = {
    {0, 1033},  {1, 1033},  {2, 1041}, {3, 1028},  {5, 1025},  {7, 1049},  {8, 1055},  {9, 1026},
    {11, 1045}, {10, 1058}, {6, 1037}, {12, 1032}, {4, 1042},  {14, 1054}, {13, 2052}, {17, 1024},
};

// The default ANSI code page of the charset's language; a charset without a
// language takes the neutral one's.
UINT CharsetCodePage(uint32_t charset) {
  if (charset == kCharsetUtf8) return CP_UTF8;
  LCID locale = 0;
  for (const CharsetLocale &row : KrCharsetLocales) {
    if (row.charset == charset) {
      locale = row.locale;
      break;
    }
  }
  WCHAR digits[8];
  if (GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE, digits, 8) == 0) return CP_ACP;
  UINT code_page = 0;
  for (const WCHAR *digit = digits; *digit >= L'0' && *digit <= L'9'; digit++) code_page = code_page * 10 + (*digit - L'0');
  return code_page;
}

}  // namespace

uint32_t KrCharsetFromLocale(uint16_t language) {
  for (const CharsetLocale &row : KrCharsetLocales)
    if (row.locale == language) return row.charset;
  return 0;
}

uint32_t KrWin32SystemInterface::convertCharset(const void *source, uint32_t source_size, void *target,
                                                uint32_t target_size, uint32_t from_charset, uint32_t to_charset) {
  if (target == nullptr) target_size = 0;
  if (from_charset == kCharsetUtf16)
    return WideCharToMultiByte(CharsetCodePage(to_charset), 0, static_cast<LPCWSTR>(source), source_size / 2,
                               static_cast<LPSTR>(target), target_size, nullptr, nullptr);
  int units = MultiByteToWideChar(CharsetCodePage(from_charset), 0, static_cast<LPCSTR>(source), source_size,
                                  static_cast<LPWSTR>(target), target_size / 2);
  return units * 2;
}

bool KrWin32SystemInterface::multibyteToUnicode(uint32_t encoding, const void *bytes, uint32_t count, void *target,
                                                uint32_t capacity, uint32_t &r_size) {
  r_size = 0;
  if (count == 0 || encoding < 1024) return true;
  // From 65536 up the number is a code page plus 65536; below, it counts from
  // code page 10000.
  UINT code_page = encoding >= 0x10000 ? encoding - 0x10000 : encoding + 8976;
  DWORD flags = code_page == CP_UTF8 ? 0 : MB_PRECOMPOSED;
  int needed = MultiByteToWideChar(code_page, flags, static_cast<LPCSTR>(bytes), count, nullptr, 0);
  if (needed == 0) return false;
  if (capacity / 2 < static_cast<uint32_t>(needed)) {
    r_size = needed * 2;
    return false;
  }
  int units = MultiByteToWideChar(code_page, flags, static_cast<LPCSTR>(bytes), count, static_cast<LPWSTR>(target),
                                  capacity / 2);
  r_size = units * 2;
  return units != 0;
}
