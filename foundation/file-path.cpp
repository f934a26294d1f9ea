// Portable paths (forward slashes) against native Windows paths, and the
// device names that Windows reserves in every folder.
#include "foundation/error.h"
#include "foundation/file.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// Converts paths between the portable and the native form and decides whether a path names a
// reserved device or is absolute. Both conversions run Convert with a small function that judges
// one unit at a time, and both refuse device names with the same invalid path error. The device
// test accepts either kind of slash, so it works on both forms. KrSFilePathIsAbsolute turns a
// failed conversion into a plain false.
const char *const kReservedNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

bool RaiseInvalidPath(__KrString *path) {
  return KrErrorCreateAndThrow(kKrSFileInvalidPathErrorTypeInfo, "path", path, nullptr);
}

// Copies the units of path through map, which may rewrite a unit, end the
// result before it, or find the path invalid (r_valid false, no result).
enum class Unit { kKeep, kStop, kInvalid };

template <typename Map>
bool Convert(__KrString *path, Map map, __KrString *&r_converted, bool &r_valid) {
  uint32_t length = KrStringGetLength(path);
  void *block;
  if (!KrMemoryAllocate((static_cast<size_t>(length) + 1) * sizeof(char16_t), block)) return false;
  char16_t *units = static_cast<char16_t *>(block);
  uint32_t count = KrStringGetChars(path, KrRange{0, length}, units);
  uint32_t kept = 0;
  Unit verdict = Unit::kKeep;
  for (; kept < count; ++kept) {
    verdict = map(units[kept]);
    if (verdict != Unit::kKeep) break;
  }
  // An invalid path is no failure of Convert: it returns true with r_valid false and r_converted
  // unset, and leaves the raising to the caller. False means that the memory or the string could
  // not be made.
  r_valid = verdict != Unit::kInvalid;
  bool converted = !r_valid || KrStringCreateWithChars(units, kept, r_converted);
  KrMemoryDeallocate(block);
  return converted;
}

}  // namespace

bool KrSFilePathIsReservedName(__KrString *path) {
  uint32_t length = KrStringGetLength(path);
  // A path that starts with two separators is never taken as reserved, whatever its last part is.
  if (length >= 2 && IsSeparator(KrStringGetCharAtIndex(path, 0)) && IsSeparator(KrStringGetCharAtIndex(path, 1)))
    return false;
  // Only the last part up to its first dot counts. For "dir/nul.txt" start is 4 and end is 7, so
  // "nul" is compared without regard to case and matches NUL. "COM10" matches nothing, because the
  // whole part is compared.
  uint32_t start = length;
  while (start > 0 && !IsSeparator(KrStringGetCharAtIndex(path, start - 1))) --start;
  uint32_t end = start;
  while (end < length && KrStringGetCharAtIndex(path, end) != u'.') ++end;
  if (end == start) return false;
  for (const char *name : kReservedNames) {
    if (KrStringSubstringIsEqualToCString(path, KrRange{start, end - start}, name,
                                          kKrStringOptionCompareCaselessNonliteral))
      return true;
  }
  return false;
}

bool KrSFilePathToNative(__KrString *path, __KrString *&r_native) {
  KrAutoValue<__KrString> native;
  bool valid = KrStringGetLength(path) != 0;
  if (valid && !Convert(
                   path,
                   [](char16_t &unit) {
                     if (unit < 32 || unit == u'\\') return Unit::kInvalid;
                     if (unit == u'/') unit = u'\\';
                     return Unit::kKeep;
                   },
                   native.out(), valid))
    return false;
  // valid is tested first because native holds no string when the path is empty or invalid.
  if (!valid || KrSFilePathIsReservedName(native.get())) return RaiseInvalidPath(path);
  r_native = native.take();
  return true;
}

bool KrSFilePathFromNative(__KrString *native, __KrString *&r_path) {
  if (KrStringGetLength(native) == 0) return KrStringCopy(native, r_path);
  if (KrSFilePathIsReservedName(native)) return RaiseInvalidPath(native);
  bool valid;
  return Convert(
      native,
      [](char16_t &unit) {
        if (unit == 0) return Unit::kStop;
        if (unit == u'\\') unit = u'/';
        return Unit::kKeep;
      },
      r_path, valid);
}

bool KrSFilePathIsAbsolute(__KrString *path) {
  KrAutoValue<__KrString> native;
  if (!KrSFilePathToNative(path, native.out())) {
    // A path with no native form just counts as not absolute, so its error must not stay pending.
    KrErrorReset();
    return false;
  }
  uint32_t length = KrStringGetLength(native.get());
  char16_t first = KrStringGetCharAtIndex(native.get(), 0);
  if (IsSeparator(first)) return true;
  bool letter = (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z');
  // "C:/a" has a letter, a colon and a separator and is absolute; "C:a" lacks the separator and is
  // not.
  return length >= 3 && letter && KrStringGetCharAtIndex(native.get(), 1) == u':' &&
         IsSeparator(KrStringGetCharAtIndex(native.get(), 2));
}
