// The font-link table's values read from their bytes: each string of the
// multi-string names a font file and a face, and the face is kept. The bytes
// come from the registry as they are stored, so nothing past count is read
// and a missing terminator ends the last string at count.
#include <cstring>

#include "engine/runtime/cstring.h"
#include "engine/win32/printed-text.h"
#include "foundation/memory.h"

namespace {

// Adds the second comma-separated part of the entry, when there is one.
bool AddLink(KrPrintFontLink &x_link, const char *entry, uint32_t length) {
  char *text;
  if (!KrCStringCloneSubstring(entry, length, text)) return false;
  char **parts;
  uint32_t part_count;
  bool split = KrCStringSplit(text, ',', parts, part_count);
  KrCStringFree(text);
  if (!split) return false;
  bool ok = true;
  if (part_count >= 2) {
    uint32_t count = x_link.link_count;
    ok = KrMemoryResizeArray(count + 1, x_link.links, count);
    if (ok) {
      x_link.links[x_link.link_count++] = parts[1];
      parts[1] = nullptr;
    }
  }
  KrCStringArrayFree(parts, part_count);
  return ok;
}

}  // namespace

bool KrPrintFontLinkParse(const char *face, const void *bytes, uint32_t count, KrPrintFontLink *&r_link) {
  KrPrintFontLink *link;
  if (!KrMemoryNew(link)) return false;
  if (!KrCStringClone(face, link->face)) {
    KrPrintFontLinkFree(link);
    return false;
  }
  const char *text = static_cast<const char *>(bytes);
  uint32_t offset = 0;
  while (offset < count) {
    const void *nul = std::memchr(text + offset, '\0', count - offset);
    uint32_t end = nul == nullptr ? count : static_cast<uint32_t>(static_cast<const char *>(nul) - text);
    // An empty string ends the multi-string.
    if (end == offset) break;
    if (!AddLink(*link, text + offset, end - offset)) {
      KrPrintFontLinkFree(link);
      return false;
    }
    offset = end + 1;
  }
  r_link = link;
  return true;
}

void KrPrintFontLinkFree(KrPrintFontLink *link) {
  if (link == nullptr) return;
  KrCStringArrayFree(link->links, link->link_count);
  KrCStringFree(link->face);
  KrMemoryDelete(link);
}
