// Native paths: the swap of slashes with the long-path prefixes, resolution
// against the current folder, and the long and short forms.
#include "engine/runtime/path.h"
#include "engine/win32/system-interface-win32.h"
#include "engine/win32/wide-text-win32.h"

namespace {

// Beyond this many units a path needs the "\\?\" prefix.
constexpr uint32_t kLongPathThreshold = 258;

const char *const kDevicePrefixes[] = {"COM", "LPT", "CON", "PRN", "AUX", "NUL"};

bool IsSlash(char16_t unit) { return unit == u'/' || unit == u'\\'; }

bool IsLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }

// COM and LPT take a number before the colon; the others stand alone.
bool IsDeviceName(__KrString *path) {
  uint32_t length = KrStringGetLength(path);
  if (length < 4 || KrStringGetCharAtIndex(path, length - 1) != u':') return false;
  for (uint32_t i = 0; i < sizeof kDevicePrefixes / sizeof kDevicePrefixes[0]; i++) {
    if (!KrStringSubstringIsEqualToCString(path, {0, 3}, kDevicePrefixes[i], kKrStringOptionCompareCaseless))
      continue;
    if (i >= 2) return length == 4;
    if (length == 4) return false;
    for (uint32_t j = 3; j < length - 1; j++) {
      char16_t unit = KrStringGetCharAtIndex(path, j);
      if (unit < u'0' || unit > u'9') return false;
    }
    return true;
  }
  return false;
}

bool ReadPathForm(DWORD(WINAPI *form)(LPCWSTR, LPWSTR, DWORD), KrWin32SystemInterface &system, __KrString *path,
                  __KrString *&r_path) {
  __KrString *resolved;
  if (!system.resolvePath(path, resolved)) return false;
  KrWideText wide;
  bool ok = wide.make(resolved);
  KrValueRelease(resolved);
  if (!ok) return false;
  if (!KrWin32ReadText([&](LPWSTR buffer, DWORD capacity) { return form(wide.wide(), buffer, capacity); }, r_path)) {
    system.setErrno(GetLastError());
    return false;
  }
  return true;
}

}  // namespace

bool KrWin32SystemInterface::pathToNative(__KrString *path, __KrString *&r_native) {
  __KrString *swapped;
  if (!KrPathSwapSlashes(path, swapped)) return false;
  uint32_t length = KrStringGetLength(swapped);
  if (length <= kLongPathThreshold) {
    r_native = swapped;
    return true;
  }
  bool ok;
  if (!KrStringBeginsWithCString(swapped, "\\\\", kKrStringOptionCompareExact)) {
    ok = KrStringFormat(r_native, "\\\\?\\%@", swapped);
  } else {
    char16_t third = KrStringGetCharAtIndex(swapped, 2);
    if (third == u'?' || third == u'.') {
      r_native = swapped;
      return true;
    }
    KrRange share = {2, length - 2};
    ok = KrStringFormat(r_native, "\\\\?\\UNC\\%*@", &share, swapped);
  }
  KrValueRelease(swapped);
  return ok;
}

bool KrWin32SystemInterface::pathFromNative(__KrString *native, __KrString *&r_path) {
  uint32_t length = KrStringGetLength(native);
  __KrString *plain;
  bool ok;
  KrRange share = {8, length - 8};
  if (KrStringBeginsWithCString(native, "\\\\?\\UNC\\", kKrStringOptionCompareCaseless))
    ok = KrStringFormat(plain, "\\\\%*@", &share, native);
  else if (KrStringBeginsWithCString(native, "\\\\?\\", kKrStringOptionCompareExact))
    ok = KrStringCopySubstring(native, {4, length - 4}, plain);
  else
    ok = KrStringCopy(native, plain);
  if (!ok) return false;
  ok = KrPathSwapSlashes(plain, r_path);
  KrValueRelease(plain);
  return ok;
}

bool KrWin32SystemInterface::resolvePath(__KrString *path, __KrString *&r_resolved) {
  return resolveNativePath(path, r_resolved);
}

bool KrWin32SystemInterface::resolveNativePath(__KrString *path, __KrString *&r_path) {
  uint32_t length = KrStringGetLength(path);
  char16_t first = length > 0 ? KrStringGetCharAtIndex(path, 0) : 0;
  char16_t second = length > 1 ? KrStringGetCharAtIndex(path, 1) : 0;
  bool drive_relative = IsSlash(first) && second != first;
  bool absolute = (IsLetter(first) && second == u':') || (IsSlash(first) && second == first) || IsDeviceName(path);
  if (absolute) return KrStringCopy(path, r_path);
  __KrString *current;
  if (!getCurrentFolder(current)) return false;
  bool ok;
  if (length == 0)
    ok = KrStringCopy(current, r_path);
  else if (drive_relative)
    ok = KrStringFormat(r_path, "%c:%@", static_cast<char>(KrStringGetCharAtIndex(current, 0)), path);
  else if (KrStringEndsWithCString(current, "\\", kKrStringOptionCompareExact))
    // A drive root already ends with its separator.
    ok = KrStringFormat(r_path, "%@%@", current, path);
  else
    ok = KrStringFormat(r_path, "%@\\%@", current, path);
  KrValueRelease(current);
  return ok;
}

bool KrWin32SystemInterface::getCurrentFolder(__KrString *&r_path) {
  return KrWin32ReadText([](LPWSTR buffer, DWORD capacity) { return GetCurrentDirectoryW(capacity, buffer); },
                         r_path);
}

bool KrWin32SystemInterface::setCurrentFolder(__KrString *path) {
  KrWideText wide;
  return wide.make(path) && SetCurrentDirectoryW(wide.wide());
}

bool KrWin32SystemInterface::getLongFilePath(__KrString *path, __KrString *&r_long_path) {
  __KrString *long_path;
  if (!ReadPathForm(GetLongPathNameW, *this, path, long_path)) return false;
  uint32_t length = KrStringGetLength(long_path);
  if (length == 0 || KrStringGetCharAtIndex(long_path, length - 1) != u'\\') {
    r_long_path = long_path;
    return true;
  }
  return KrStringCopySubstringAndRelease(long_path, {0, length - 1}, r_long_path);
}

bool KrWin32SystemInterface::getShortFilePath(__KrString *path, __KrString *&r_short_path) {
  return ReadPathForm(GetShortPathNameW, *this, path, r_short_path);
}
