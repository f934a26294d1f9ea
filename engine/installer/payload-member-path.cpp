// Where a member may be written: inside the folder the caller chose and
// nowhere else, whatever the member's name says.
#include "engine/installer/payload-private.h"
#include "foundation/memory.h"

namespace {

bool IsSeparator(char16_t unit) { return unit == '/' || unit == '\\'; }

// Windows drops trailing dots and spaces from a component, so "..." and
// ".. " climb out as ".." does.
bool ComponentClimbs(const char16_t *units, uint32_t count) {
  uint32_t dots = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (units[i] == '.')
      dots += 1;
    else if (units[i] != ' ')
      return false;
  }
  return dots >= 2;
}

bool NameIsSafe(const char16_t *units, uint32_t count) {
  if (count == 0 || IsSeparator(units[0])) return false;
  uint32_t start = 0;
  for (uint32_t i = 0; i <= count; ++i) {
    if (i < count && (units[i] < 0x20 || units[i] == ':')) return false;
    if (i == count || IsSeparator(units[i])) {
      if (ComponentClimbs(units + start, i - start)) return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace

bool KrPayloadMemberPathJoin(__KrString *folder, __KrString *name, __KrString *&r_path) {
  uint32_t folder_length = KrStringGetLength(folder);
  uint32_t name_length = KrStringGetLength(name);
  uint32_t length = folder_length + 1 + name_length;
  char16_t *units;
  if (!KrMemoryNewArray(length, units)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  KrStringGetChars(folder, {0, folder_length}, units);
  // The folder keeps its own trailing separator, if it has one.
  uint32_t name_start = folder_length > 0 && IsSeparator(units[folder_length - 1]) ? folder_length : folder_length + 1;
  KrStringGetChars(name, {0, name_length}, units + name_start);
  bool joined;
  if (folder_length == 0 || !NameIsSafe(units + name_start, name_length)) {
    joined = KrPayloadFail(kKrPayloadErrorUnsafeName);
  } else {
    units[name_start - 1] = '/';
    for (uint32_t i = name_start; i < name_start + name_length; ++i)
      if (units[i] == '\\') units[i] = '/';
    joined = KrStringCreateWithChars(units, name_start + name_length, r_path) ||
             KrPayloadFail(kKrPayloadErrorOutOfMemory);
  }
  KrMemoryDeleteArray(units);
  return joined;
}
