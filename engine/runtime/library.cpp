// Loading shared libraries by engine path over the foundation's libraries.
#include "engine/runtime/library.h"

#include <cstring>

#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"

namespace {

// Whether a '.' follows the last '/' (or appears at all without one).
bool HasExtension(__KrString *path) {
  uint32_t length = KrStringGetLength(path);
  uint32_t start = 0;
  for (uint32_t i = length; i > 0; i--) {
    if (KrStringGetCharAtIndex(path, i - 1) == u'/') {
      // Searching from the last slash on keeps a dot in a folder name from counting: in "/a.b/lib"
      // the scan starts at 4 and finds none.
      start = i - 1;
      break;
    }
  }
  for (uint32_t i = start; i < length; i++)
    if (KrStringGetCharAtIndex(path, i) == u'.') return true;
  return false;
}

__KrSLibrary *LoadResolved(__KrString *path) {
  __KrString *named;
  // Both branches leave a string owned here, which is released after the load attempt: "/a.b/lib"
  // becomes "/a.b/lib.dll", while "lib.so" is copied as it is.
  if (HasExtension(path) ? !KrStringCopy(path, named) : !KrStringFormat(named, "%@.%s", path, "dll")) return nullptr;
  __KrSLibrary *library = nullptr;
  if (!KrSLibraryCreateWithPath(named, library)) library = nullptr;
  KrValueRelease(named);
  return library;
}

__KrString *Utf8String(const char *text) {
  __KrString *string;
  // The length comes from strlen, so the text must be non-null and end in a zero byte.
  if (!KrStringCreateWithBytes(text, static_cast<uint32_t>(strlen(text)), kKrStringEncodingUTF8, false, string))
    return nullptr;
  return string;
}

}  // namespace

__KrSLibrary *KrLibraryLoad(__KrString *path) {
  __KrString *resolved;
  __KrSLibrary *library = nullptr;
  if (KrPathResolveRelative(path, resolved)) {
    library = LoadResolved(resolved);
    KrValueRelease(resolved);
  }
  // Covers a path that could not be resolved as well as a failed load, so callers learn of either
  // only through the null result.
  if (library == nullptr) KrErrorReset();
  return library;
}

__KrSLibrary *KrLibraryLoadFromCString(const char *path) {
  __KrString *string = Utf8String(path);
  if (string == nullptr) {
    KrErrorReset();
    return nullptr;
  }
  __KrSLibrary *library = KrLibraryLoad(string);
  __KrString *beside;
  // The second attempt is made only when the path as given failed, so a library found by the first
  // always wins.
  if (library == nullptr && KrStringFormat(beside, "./%@", string)) {
    library = KrLibraryLoad(beside);
    KrValueRelease(beside);
  }
  KrValueRelease(string);
  // KrLibraryLoad has already reset its own errors; this also catches a failure to build the
  // second path.
  if (library == nullptr) KrErrorReset();
  return library;
}

void *KrLibraryLookupSymbol(__KrSLibrary *library, __KrString *name) { return KrSLibraryLookupSymbol(library, name); }

void *KrLibraryLookupSymbolWithCString(__KrSLibrary *library, const char *name) {
  __KrString *string = Utf8String(name);
  // A name that cannot be converted gives null, the same answer as for a symbol that is not found.
  if (string == nullptr) {
    KrErrorReset();
    return nullptr;
  }
  void *address = KrSLibraryLookupSymbol(library, string);
  KrValueRelease(string);
  return address;
}

char *KrLibraryCopyNativePathAsUtf8(__KrSLibrary *library) {
  __KrString *path, *native;
  if (!KrSLibraryCopyPath(library, path)) return nullptr;
  bool ok = KrSystemPathToNative(path, native);
  // Released before the result is checked, so the failure return does not leak it.
  KrValueRelease(path);
  if (!ok) return nullptr;
  char *text = nullptr;
  // A failed conversion yields null, and the native path is released either way.
  if (!KrStringConvertToUTF8String(native, text)) text = nullptr;
  KrValueRelease(native);
  return text;
}

void KrLibraryRelease(__KrSLibrary *library) {
  // Null is accepted, so the result of a failed load can be passed here unchecked.
  if (library != nullptr) KrValueRelease(library);
}
