// The stack's fields that its record stores behind flags: the size limits,
// the menubar, the link colours and the stackFiles list with its text form.
#include "engine/objects/stack.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

__KrString *RetainOrNull(__KrString *text) { return text != nullptr ? KrValueRetain(text) : nullptr; }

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

void KrStack::setSizeLimits(uint16_t min_width, uint16_t min_height, uint16_t max_width, uint16_t max_height) {
  m_min_width = min_width;
  m_min_height = min_height;
  m_max_width = max_width;
  m_max_height = max_height;
}

void KrStack::setMenubar(__KrName *name) {
  if (name == nullptr) name = kKrEmptyName;
  KrValueAssign(m_menubar, name);
  setFlag(!KrNameIsEmpty(name), kKrStackFlagMenubarRecord);
}

bool KrStack::setLinkColors(const KrStackLinkColors *colors) {
  KrStackLinkColors *copy = nullptr;
  if (colors != nullptr) {
    if (!KrMemoryNew(copy)) return false;
    *copy = *colors;
    copy->link_name = RetainOrNull(colors->link_name);
    copy->hilite_name = RetainOrNull(colors->hilite_name);
    copy->visited_name = RetainOrNull(colors->visited_name);
  }
  freeLinkColors();
  m_link_colors = copy;
  setFlag(copy != nullptr, kKrStackFlagLinkColorsRecord);
  return true;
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

// The lines are counted first so the entries take one array of their size.
bool KrStack::setStackFiles(__KrString *text) {
  freeStackFiles();
  setFlag(false, kKrStackFlagStackFilesRecord);
  uint32_t length = text != nullptr ? KrStringGetLength(text) : 0;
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
  m_stack_files = entries;
  m_stack_file_count = count;
  if (count == 0) freeStackFiles();
  setFlag(count != 0, kKrStackFlagStackFilesRecord);
  return !failed;
}
