// Passing foundation strings to the W functions of Windows and back.
#pragma once

#include <windows.h>

#include "foundation/memory.h"
#include "foundation/string.h"

static_assert(sizeof(WCHAR) == sizeof(char16_t), "Windows wide text is UTF-16");

inline LPCWSTR Wide(const char16_t *units) { return reinterpret_cast<LPCWSTR>(units); }

// A string's units, zero-terminated. A string holding a zero unit is refused:
// Windows would read only the part before it, a different name.
class KrWideText {
 public:
  ~KrWideText() { KrMemoryDeallocate(m_units); }
  bool make(__KrString *string) {
    uint32_t zero;
    if (KrStringFirstIndexOfChar(string, 0, 0, kKrStringOptionCompareExact, zero)) return false;
    return KrStringConvertToWString(string, m_units);
  }
  const char16_t *get() const { return m_units; }
  LPCWSTR wide() const { return Wide(m_units); }

 private:
  char16_t *m_units = nullptr;
};

// Reads a text from a call of the Windows pattern call(buffer, capacity):
// with too small a buffer it answers the size needed, terminator included;
// otherwise the count written, terminator excluded; 0 on failure.
template <typename Call>
bool KrWin32ReadText(Call call, __KrString *&r_text) {
  DWORD size = call(nullptr, 0);
  while (size != 0) {
    char16_t *units;
    if (!KrMemoryNewArray(size, units)) return false;
    DWORD count = call(reinterpret_cast<LPWSTR>(units), size);
    bool done = count < size;
    bool ok = done && count != 0 && KrStringCreateWithChars(units, count, r_text);
    KrMemoryDeleteArray(units);
    if (done) return ok;
    // The text grew between the two calls.
    size = count;
  }
  return false;
}
