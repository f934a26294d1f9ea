// Where a member may be written: inside the folder the caller chose and
// nowhere else, whatever the member's name says.
#include <cstring>

#include "engine/installer/payload-private.h"
#include "foundation/memory.h"

namespace {

bool IsSeparator(char16_t unit) { return unit == '/' || unit == '\\'; }

// Windows drops trailing dots and spaces from a component, so "..." and
// ".. " climb out as ".." does, and "name." lands on "name".
bool ComponentEndsBadly(const char16_t *units, uint32_t count) {
  return count > 0 && (units[count - 1] == '.' || units[count - 1] == ' ');
}

// Windows opens these as devices, whatever extension follows them; the
// console's own two among them.
const char *const kDeviceNames[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3",   "com4",
                                    "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2",   "lpt3",
                                    "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9", "conin$", "conout$"};

// Windows creates no file whose name holds one of these or a control
// character: a colon would also name a drive or a stream, and the rest are
// wildcards, redirections and quotes to its shell.
constexpr char kForbidden[] = ":*?\"<>|";

bool IsForbidden(char16_t unit) {
  return unit < 0x20 || (unit < 0x80 && std::strchr(kForbidden, static_cast<char>(unit)) != nullptr);
}

char16_t AsciiLower(char16_t unit) { return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit; }

// The part before the first dot, less trailing spaces, is what Windows
// compares with the device names.
bool ComponentIsDevice(const char16_t *units, uint32_t count) {
  uint32_t base = 0;
  while (base < count && units[base] != '.') ++base;
  while (base > 0 && units[base - 1] == ' ') --base;
  for (const char *device : kDeviceNames) {
    uint32_t i = 0;
    while (i < base && device[i] != '\0' && AsciiLower(units[i]) == device[i]) ++i;
    if (i == base && device[i] == '\0') return true;
  }
  return false;
}

bool NameIsSafe(const char16_t *units, uint32_t count) {
  if (count == 0 || IsSeparator(units[0])) return false;
  uint32_t start = 0;
  for (uint32_t i = 0; i <= count; ++i) {
    if (i < count && IsForbidden(units[i])) return false;
    if (i == count || IsSeparator(units[i])) {
      if (ComponentEndsBadly(units + start, i - start) || ComponentIsDevice(units + start, i - start))
        return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace

bool KrPayloadMemberNameIsSafe(__KrString *name) {
  const uint32_t count = KrStringGetLength(name);
  char16_t *units;
  if (!KrMemoryNewArray(count, units)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  KrStringGetChars(name, {0, count}, units);
  const bool safe = NameIsSafe(units, count);
  KrMemoryDeleteArray(units);
  return safe || KrPayloadFail(kKrPayloadErrorUnsafeName);
}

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
