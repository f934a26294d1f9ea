// The paths a stack resolves against: its own file name, kept normalised,
// the folder of that file (or of its main stack's) for relative paths, and
// the current folder for paths taken as the user typed them.
#include "engine/objects/stack.h"
#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"

namespace {

// The path without a leading "./" or ".\".
KrRange WithoutDotSlash(__KrString *path) {
  const uint32_t length = KrStringGetLength(path);
  const bool dotted = length >= 2 && KrStringGetCharAtIndex(path, 0) == '.' &&
                      (KrStringGetCharAtIndex(path, 1) == '/' || KrStringGetCharAtIndex(path, 1) == '\\');
  return dotted ? KrRange{2, length - 2} : KrRange{0, length};
}

}  // namespace

void KrStack::setFileName(__KrString *path) {
  __KrString *normal = nullptr;
  if (path != nullptr && !KrPathNormalize(path, normal)) {
    // Out of memory: the name is kept as it came rather than lost.
    KrErrorReset();
    normal = KrValueRetain(path);
  }
  KrValueRelease(m_file_name);
  m_file_name = normal != nullptr ? normal : KrValueRetain(kKrEmptyString);
}

bool KrStack::resolveRelativePath(__KrString *path, __KrString *&r_path) {
  r_path = nullptr;
  if (KrStringIsEmpty(path)) {
    r_path = KrValueRetain(kKrEmptyString);
    return false;
  }
  __KrString *base = m_file_name;
  if (KrStringIsEmpty(base) && !isMainStack()) base = getMainStack()->getFileName();
  uint32_t slash;
  if (KrStringIsEmpty(base) ||
      !KrStringLastIndexOfChar(base, '/', KrStringGetLength(base), kKrStringOptionCompareExact, slash))
    return false;
  const KrRange folder = {0, slash + 1};
  const KrRange rest = WithoutDotSlash(path);
  return KrStringFormat(r_path, "%*@%*@", &folder, base, &rest, path);
}

bool KrPathAgainstCurrentFolder(__KrString *path, __KrString *&r_path) {
  r_path = nullptr;
  if (KrStringIsEmpty(path)) return false;
  __KrString *folder;
  KrSystemGetCurrentFolder(folder);
  const KrRange rest = WithoutDotSlash(path);
  const bool made = KrStringFormat(r_path, "%@/%*@", folder, &rest, path);
  KrValueRelease(folder);
  return made;
}
