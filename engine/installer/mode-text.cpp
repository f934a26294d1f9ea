// The build-flavour hooks' 8-bit path texts.
#include <cstring>

#include "engine/installer/mode.h"
#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// A NUL-terminated native copy of the string, or null when it is empty or
// cannot be converted.
char *NativeCopy(__KrString *string) {
  char *chars = nullptr;
  uint32_t count = 0;
  if (string == nullptr || KrStringIsEmpty(string) || !KrStringConvertToNative(string, chars, count)) {
    KrErrorReset();
    return nullptr;
  }
  char *text = nullptr;
  void *block = nullptr;
  if (KrMemoryAllocate(count + 1, block)) {
    text = static_cast<char *>(block);
    std::memcpy(text, chars, count);
    text[count] = '\0';
  } else {
    KrErrorReset();
  }
  KrMemoryDeallocate(chars);
  return text;
}

// The string of an 8-bit native text, or null.
__KrString *FromNative(const char *text) {
  __KrString *string = nullptr;
  if (text == nullptr || !KrStringCreateWithCString(text, string)) {
    KrErrorReset();
    return nullptr;
  }
  return string;
}

char *s_temporary_folder = nullptr;

}  // namespace

char *KrModeGetCurrentFolderCString() {
  __KrString *folder = nullptr;
  KrSystemGetCurrentFolder(folder);
  char *text = NativeCopy(folder);
  KrValueRelease(folder);
  return text;
}

const char *KrModeGetTemporaryFolderCString() {
  KrMemoryDeallocate(s_temporary_folder);
  s_temporary_folder = nullptr;
  __KrString *folder = nullptr;
  if (KrSystemGetTemporaryFolder(folder)) s_temporary_folder = NativeCopy(folder);
  KrErrorReset();
  KrValueRelease(folder);
  return s_temporary_folder;
}

char *KrModeResolvePathCString(const char *path) {
  __KrString *string = FromNative(path);
  __KrString *resolved = nullptr;
  char *text = nullptr;
  if (string != nullptr && KrPathResolve(string, resolved)) text = NativeCopy(resolved);
  KrErrorReset();
  KrValueRelease(resolved);
  KrValueRelease(string);
  return text;
}

bool KrModePathExistsCString(const char *path, bool as_file) {
  __KrString *string = FromNative(path);
  bool exists = string != nullptr && KrSystemPathExists(string, as_file);
  KrValueRelease(string);
  return exists;
}
