// Path arithmetic on engine paths, done on UTF-16 code units.
#include "engine/runtime/path.h"

#include "engine/runtime/system.h"
#include "foundation/memory.h"

// Splits, joins, normalises and resolves paths held as engine strings, leaving the strings passed
// in unchanged. Edits go through PathUnits, which loads a string into a private buffer, works on
// it there and builds a new string at the end; the split functions only compute two cut points and
// copy the pieces. Resolving is a chain: native form, the system's resolver, engine form, then
// normalisation. A "./" path asks the mapping hook first and the engine folder hook second, so the
// folder hook must be set before such a path can fall back to it.
bool (*KrPathEngineFolderHook)(__KrString *&r_folder) = nullptr;
KrHook<bool(__KrString *name, __KrString *&r_path)> KrPathLibraryMappingHook;
KR_WIRING_SLOT(KrPathLibraryMappingHook);

namespace {

// A zero-terminated, editable copy of a string's units; the terminator lets
// the pattern tests look a few units ahead without bounds checks.
class PathUnits {
 public:
  ~PathUnits() { KrMemoryDeallocate(m_units); }

  // Has to succeed before the other members are used, and runs once for each object, since a
  // second load would overwrite the pointer to the first block. m_count leaves out the four zero
  // units at the end.
  bool load(__KrString *string) {
    m_count = KrStringGetLength(string);
    void *block;
    if (!KrMemoryAllocate((m_count + 4) * sizeof(char16_t), block)) return false;
    m_units = static_cast<char16_t *>(block);
    KrStringGetChars(string, {0, m_count}, m_units);
    for (uint32_t i = m_count; i < m_count + 4; i++) m_units[i] = 0;
    return true;
  }

  // An index past the end reads as 0, so a pattern that runs over the end fails to match.
  char16_t at(uint32_t index) const { return index < m_count ? m_units[index] : 0; }
  char16_t *units() { return m_units; }
  uint32_t count() const { return m_count; }

  bool matches(uint32_t index, const char16_t *pattern) const {
    for (uint32_t i = 0; pattern[i] != 0; i++)
      if (at(index + i) != pattern[i]) return false;
    return true;
  }

  // Removes the units from `from` up to but not including `to`. The copy includes index m_count,
  // so the terminating zero moves down too, and it runs upwards because the target lies below the
  // source. On "a/./b", erase(1, 3) leaves "a/b".
  void erase(uint32_t from, uint32_t to) {
    for (uint32_t i = to; i <= m_count; i++) m_units[from + i - to] = m_units[i];
    m_count -= to - from;
  }

  bool take(__KrString *&r_string) { return KrStringCreateWithChars(m_units, m_count, r_string); }

 private:
  char16_t *m_units = nullptr;
  uint32_t m_count = 0;
};

bool LastSlash(__KrString *path, uint32_t &r_index) {
  for (uint32_t i = KrStringGetLength(path); i > 0; i--) {
    if (KrStringGetCharAtIndex(path, i - 1) == u'/') {
      r_index = i - 1;
      return true;
    }
  }
  return false;
}

bool Substring(__KrString *path, uint32_t from, uint32_t to, __KrString **r_part) {
  return r_part == nullptr || KrStringCopySubstring(path, {from, to - from}, *r_part);
}

// The units between folder_end and leaf_start go to neither piece. The folder is held back until
// the leaf is copied, so on failure r_folder is not written and the caller has nothing to release.
bool SplitAt(__KrString *path, uint32_t folder_end, uint32_t leaf_start, __KrString **r_folder, __KrString **r_leaf) {
  __KrString *folder = nullptr;
  if (!Substring(path, 0, folder_end, r_folder != nullptr ? &folder : nullptr)) return false;
  if (!Substring(path, leaf_start, KrStringGetLength(path), r_leaf)) {
    if (folder != nullptr) KrValueRelease(folder);
    return false;
  }
  if (r_folder != nullptr) *r_folder = folder;
  return true;
}

// The end of a folder ending at `end` once trailing slashes are dropped, never
// below `floor` units.
uint32_t TrimSlashes(__KrString *path, uint32_t end, uint32_t floor) {
  while (end > floor && KrStringGetCharAtIndex(path, end - 1) == u'/') end--;
  return end;
}

bool FindSlash(__KrString *path, uint32_t from, uint32_t &r_index) {
  for (uint32_t i = from; i < KrStringGetLength(path); i++) {
    if (KrStringGetCharAtIndex(path, i) == u'/') {
      r_index = i;
      return true;
    }
  }
  return false;
}

}  // namespace

// Each intermediate string is released before its step's result is tested, so the early returns
// leave none behind.
bool KrPathResolve(__KrString *path, __KrString *&r_path) {
  __KrString *native, *resolved, *engine;
  if (!KrSystemPathToNative(path, native)) return false;
  bool ok = KrTheSystem->resolvePath(native, resolved);
  KrValueRelease(native);
  if (!ok) return false;
  ok = KrSystemPathFromNative(resolved, engine);
  KrValueRelease(resolved);
  if (!ok) return false;
  ok = KrPathNormalize(engine, r_path);
  KrValueRelease(engine);
  return ok;
}

// After an erase, i stays or moves back to the cut, so a pattern formed by the join is still seen:
// "a/b/../../c" first becomes "a/../c" with i at 1, then "c".
bool KrPathNormalize(__KrString *path, __KrString *&r_path) {
  PathUnits p;
  if (!p.load(path)) return false;
  uint32_t i = 0;
  while (i < p.count()) {
    if (p.matches(i, u"/../")) {
      if (i == 0) {
        // Nothing lies above the root, so ".." goes and the slash after it stays: "/../a" becomes
        // "/a".
        p.erase(0, 3);
        continue;
      }
      uint32_t previous = i;
      while (previous > 0 && p.at(previous - 1) != u'/') previous--;
      if (previous > 0) {
        // previous - 1 is the slash that begins the previous segment.
        if (i - previous == 2 && p.matches(previous, u"..")) {
          // One ".." cannot cancel another, so step to the slash after this one. "../../../a"
          // passes through unchanged.
          i += 3;
          continue;
        }
        // Cuts from the slash before the previous segment up to the slash after "..", which is
        // kept. In "a/b/../c", i is 3 and previous is 2, so erase(1, 6) leaves "a/c".
        p.erase(previous - 1, i + 3);
        i = previous - 1;
        continue;
      }
      if (i == 2 && p.matches(0, u"..")) {
        i += 3;
        continue;
      }
      // The previous segment opens a relative path, so the slash after ".." has to go as well, or
      // the result would turn absolute: "a/../b" becomes "b", not "/b".
      p.erase(0, i + 4);
      i = 0;
      continue;
    }
    if (p.matches(i, u"/./")) {
      p.erase(i, i + 2);
      continue;
    }
    if (i > 0 && p.matches(i, u"//")) {
      p.erase(i, i + 1);
      continue;
    }
    i++;
  }
  return p.take(r_path);
}

// "a" with "//b" drops one slash of the leaf and "a/" with "//b" drops both; each gives "a/b".
bool KrPathAppend(__KrString *folder, __KrString *leaf, __KrString *&r_path) {
  if (KrStringIsEmpty(leaf)) return KrStringCopy(folder, r_path);
  if (KrStringIsEmpty(folder)) return KrStringCopy(leaf, r_path);
  uint32_t length = KrStringGetLength(leaf);
  uint32_t slashes = 0;
  while (slashes < length && KrStringGetCharAtIndex(leaf, slashes) == u'/') slashes++;
  __KrString *result;
  if (!KrStringMutableCopy(folder, result)) return false;
  // After a separator every leading slash of the leaf goes; otherwise exactly
  // one slash joins the two.
  bool ok = true;
  if (!KrPathEndsWithSeparator(folder)) {
    if (slashes > 0)
      slashes--;
    else
      ok = KrStringAppendChars(result, u"/", 1);
  }
  __KrString *rest = nullptr;
  ok = ok && KrStringCopySubstring(leaf, {slashes, length - slashes}, rest) && KrStringAppend(result, rest);
  if (rest != nullptr) KrValueRelease(rest);
  if (!ok) {
    KrValueRelease(result);
    return false;
  }
  return KrStringCopyAndRelease(result, r_path);
}

bool KrPathSplit(__KrString *path, __KrString **r_folder, __KrString **r_leaf, bool keep_roots) {
  return keep_roots ? KrPathSplitRoots(path, r_folder, r_leaf) : KrPathSplitPlain(path, r_folder, r_leaf);
}

bool KrPathSplitPlain(__KrString *path, __KrString **r_folder, __KrString **r_leaf) {
  uint32_t slash = 0;
  if (!LastSlash(path, slash)) return SplitAt(path, 0, 0, r_folder, r_leaf);
  // "/a" keeps its slash as the folder; an empty folder would lose the fact that the path is
  // absolute.
  if (slash == 0) return SplitAt(path, 1, 1, r_folder, r_leaf);
  return SplitAt(path, TrimSlashes(path, slash, 1), slash + 1, r_folder, r_leaf);
}

bool KrPathSplitRoots(__KrString *path, __KrString **r_folder, __KrString **r_leaf) {
  uint32_t length = KrStringGetLength(path);
  uint32_t slash = 0;
  if (KrStringBeginsWithCString(path, "//", kKrStringOptionCompareExact)) {
    uint32_t server_end, share_end;
    // A share with nothing after it, such as "//server/share", is all root, so the leaf comes out
    // empty.
    if (!FindSlash(path, 2, server_end) || !FindSlash(path, server_end + 1, share_end))
      return SplitAt(path, length, length, r_folder, r_leaf);
    LastSlash(path, slash);
    // With share_end as the floor, trimming cannot eat into the root: "//server/share//a" gives
    // "//server/share" and "a".
    return SplitAt(path, TrimSlashes(path, slash, share_end), slash + 1, r_folder, r_leaf);
  }
  if (KrPathHasDriveColon(path)) {
    // "C:a" is cut after the colon into "C:" and "a", while "C:/a" below is cut after the slash
    // into "C:/" and "a".
    if (!LastSlash(path, slash)) return SplitAt(path, 2, 2, r_folder, r_leaf);
    if (slash == 2) return SplitAt(path, 3, 3, r_folder, r_leaf);
    return SplitAt(path, TrimSlashes(path, slash, 3), slash + 1, r_folder, r_leaf);
  }
  return KrPathSplitPlain(path, r_folder, r_leaf);
}

bool KrPathIsAbsolute(__KrString *path) { return KrPathBeginsWithSlash(path) || KrPathHasDriveColon(path); }

bool KrPathBeginsWithSlash(__KrString *path) {
  return KrStringGetLength(path) > 0 && KrStringGetCharAtIndex(path, 0) == u'/';
}

bool KrPathHasDriveColon(__KrString *path) {
  return KrStringGetLength(path) > 1 && KrStringGetCharAtIndex(path, 1) == u':';
}

bool KrPathEndsWithSeparator(__KrString *path) {
  uint32_t length = KrStringGetLength(path);
  if (length == 0) return false;
  // A bare "C:" counts as ending in a separator, so KrPathAppend adds no slash to it.
  return KrStringGetCharAtIndex(path, length - 1) == u'/' || (length == 2 && KrPathHasDriveColon(path));
}

bool KrPathResolveRelative(__KrString *path, __KrString *&r_path) {
  if (!KrStringBeginsWithCString(path, "./", kKrStringOptionCompareExact)) return KrStringCopy(path, r_path);
  __KrString *name, *mapped;
  if (!KrStringCopySubstring(path, {2, KrStringGetLength(path) - 2}, name)) return false;
  bool is_mapped = KrPathLibraryMappingHook(name, mapped);
  KrValueRelease(name);
  if (is_mapped) {
    // A mapping that is itself "./" relative falls back to the engine folder.
    bool relative = KrStringBeginsWithCString(mapped, "./", kKrStringOptionCompareExact);
    bool ok = relative || KrPathResolve(mapped, r_path);
    KrValueRelease(mapped);
    if (!relative) return ok;
  }
  __KrString *folder, *joined;
  if (KrPathEngineFolderHook == nullptr || !KrPathEngineFolderHook(folder)) return false;
  // The path still carries its "./", so "/eng" and "./x" join to "/eng/./x"; the normalising step
  // of KrPathResolve takes the extra segment out.
  bool ok = KrStringFormat(joined, "%@/%@", folder, path);
  KrValueRelease(folder);
  if (!ok) return false;
  ok = KrPathResolve(joined, r_path);
  KrValueRelease(joined);
  return ok;
}

// Each unit is tested once, so a slash just swapped is not swapped back, and a second call
// restores the original.
bool KrPathSwapSlashes(__KrString *string, __KrString *&r_string) {
  PathUnits p;
  if (!p.load(string)) return false;
  char16_t *units = p.units();
  for (uint32_t i = 0; i < p.count(); i++) {
    if (units[i] == u'/')
      units[i] = u'\\';
    else if (units[i] == u'\\')
      units[i] = u'/';
  }
  return p.take(r_string);
}

// Works in the caller's own buffer, which must be writable and zero-terminated.
void KrCStringSwapSlashes(char *text) {
  for (; *text != 0; text++) {
    if (*text == '/')
      *text = '\\';
    else if (*text == '\\')
      *text = '/';
  }
}
