// The stackFiles list: where a stack finds the stacks it names, as entries
// of a name and a path, and its text form of one "name,path" line each.
#include "engine/objects/stack.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// The line's name and path, split at its first comma; false when the line
// holds no path.
bool SplitEntry(__KrString *text, KrRange line, KrStackFileEntry &r_entry, bool &r_failed) {
  uint32_t comma;
  r_failed = false;
  if (!KrStringFirstIndexOfCharInRange(text, ',', line, kKrStringOptionCompareExact, comma)) return false;
  KrRange path = {comma + 1, line.offset + line.length - comma - 1};
  if (path.length == 0) return false;
  __KrString *name;
  if (!KrStringCopySubstring(text, {line.offset, comma - line.offset}, name)) {
    r_failed = true;
    return false;
  }
  if (!KrStringCopySubstring(text, path, r_entry.path)) {
    KrValueRelease(name);
    r_failed = true;
    return false;
  }
  r_entry.name = name;
  return true;
}

}  // namespace

// The lines are counted first so the entries take one array of their size.
bool KrStackFilesParse(__KrString *text, KrStackFileEntry *&r_entries, uint16_t &r_count) {
  r_entries = nullptr;
  r_count = 0;
  const uint32_t length = text != nullptr ? KrStringGetLength(text) : 0;
  if (length == 0) return true;
  uint32_t lines = KrStringCountChar(text, {0, length}, '\n', kKrStringOptionCompareExact) + 1;
  if (lines > UINT16_MAX) lines = UINT16_MAX;
  KrStackFileEntry *entries;
  if (!KrMemoryNewArray(lines, entries)) return false;
  uint16_t count = 0;
  bool failed = false;
  for (uint32_t start = 0; start < length && count < lines && !failed;) {
    uint32_t end;
    if (!KrStringFirstIndexOfCharInRange(text, '\n', {start, length - start}, kKrStringOptionCompareExact, end))
      end = length;
    if (SplitEntry(text, {start, end - start}, entries[count], failed)) count += 1;
    start = end + 1;
  }
  if (count == 0) {
    KrMemoryDeleteArray(entries);
    entries = nullptr;
  }
  r_entries = entries;
  r_count = count;
  return !failed;
}

bool KrStack::getStackFiles(__KrString *&r_text) const {
  __KrString *text;
  if (!KrStringCreateMutable(0, text)) return false;
  for (uint16_t index = 0; index < m_stack_file_count; ++index) {
    const KrStackFileEntry &entry = m_stack_files[index];
    if (!KrStringAppendFormat(text, index == 0 ? "%@,%@" : "\n%@,%@", entry.name, entry.path)) {
      KrValueRelease(text);
      return false;
    }
  }
  r_text = text;
  return true;
}

// What was parsed before memory ran out is kept.
bool KrStack::setStackFiles(__KrString *text) {
  freeStackFiles();
  const bool parsed = KrStackFilesParse(text, m_stack_files, m_stack_file_count);
  setFlag(m_stack_file_count != 0, kKrStackFlagStackFilesRecord);
  return parsed;
}
