// The two caches behind the printed text runs: the system's font-link table,
// read once from the registry, and the GDI fonts the layout has used, each
// normalised to height -256 and kept with its Uniscribe cache until the
// printer that needed them goes.
#include <cstring>

#include "engine/runtime/cstring.h"
#include "engine/win32/printed-text-win32.h"
#include "foundation/memory.h"

namespace {

KrPrintFontLink *s_links = nullptr;
bool s_links_loaded = false;
KrPrintFontEntry *s_entries = nullptr;

// A block of the C heap that frees itself.
struct Bytes {
  ~Bytes() { KrMemoryDeallocate(data); }
  bool reserve(DWORD size) {
    KrMemoryDeallocate(data);
    data = nullptr;
    return KrMemoryAllocate(size == 0 ? 1 : size, data);
  }
  void *data = nullptr;
};

void AddFontLink(void *, const char *name, uint32_t type, const uint8_t *bytes, uint32_t count) {
  if (*name == '\0' || type != REG_MULTI_SZ) return;
  KrPrintFontLink *link;
  if (!KrPrintFontLinkParse(name, bytes, count, link)) return;
  link->next = s_links;
  s_links = link;
}

KrPrintFontLink *FindLink(const char *face) {
  for (KrPrintFontLink *link = s_links; link != nullptr; link = link->next)
    if (KrCStringIsEqualCaseless(link->face, face)) return link;
  return nullptr;
}

// Entries are told apart by their whole description, so the bytes after the
// face name's terminator are cleared before a description is compared or
// kept, and the name is always terminated.
void Normalise(LOGFONTA &x_description) {
  x_description.lfHeight = -256;
  size_t length = strnlen(x_description.lfFaceName, LF_FACESIZE - 1);
  std::memset(x_description.lfFaceName + length, 0, LF_FACESIZE - length);
}

bool EntryFor(const LOGFONTA &description, KrPrintFontEntry *&r_entry) {
  LOGFONTA normal = description;
  Normalise(normal);
  for (KrPrintFontEntry *entry = s_entries; entry != nullptr; entry = entry->next)
    if (std::memcmp(&entry->description, &normal, sizeof normal) == 0) {
      r_entry = entry;
      return true;
    }
  KrPrintFontEntry *entry;
  if (!KrMemoryNew(entry)) return false;
  entry->font = CreateFontIndirectA(&normal);
  if (entry->font == nullptr) {
    KrMemoryDelete(entry);
    return false;
  }
  entry->description = normal;
  entry->link = FindLink(normal.lfFaceName);
  entry->next = s_entries;
  s_entries = entry;
  r_entry = entry;
  return true;
}

}  // namespace

bool KrRegistryEnumValues(HKEY root, const char *path, KrRegistryValueCallback callback, void *data) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD longest_name = 0;
  bool ok = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                             nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  Bytes name, value;
  ok = ok && name.reserve(longest_name + 1);
  for (DWORD index = 0; ok; ++index) {
    DWORD name_length = longest_name + 1, type = 0, size = 0;
    LONG status = RegEnumValueA(key, index, static_cast<char *>(name.data), &name_length, nullptr, &type, nullptr,
                                &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || !value.reserve(size)) {
      ok = false;
      break;
    }
    name_length = longest_name + 1;
    status = RegEnumValueA(key, index, static_cast<char *>(name.data), &name_length, nullptr, &type,
                           static_cast<BYTE *>(value.data), &size);
    if (status != ERROR_SUCCESS) {
      ok = false;
      break;
    }
    callback(data, static_cast<const char *>(name.data), type, static_cast<const uint8_t *>(value.data), size);
  }
  RegCloseKey(key);
  return ok;
}

bool KrPrintFontLinksLoadFrom(HKEY root, const char *path) {
  // Fonts already cached point at the records, so a table read once stays
  // until the caches are freed.
  if (s_links_loaded) return true;
  s_links_loaded = true;
  KrRegistryEnumValues(root, path, AddFontLink, nullptr);
  return true;
}

bool KrPrintFontLinksLoad() {
  return KrPrintFontLinksLoadFrom(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink");
}

void KrPrintFontCachesFree() {
  while (s_entries != nullptr) {
    KrPrintFontEntry *entry = s_entries;
    s_entries = entry->next;
    DeleteObject(entry->font);
    ScriptFreeCache(&entry->cache);
    KrMemoryDelete(entry);
  }
  while (s_links != nullptr) {
    KrPrintFontLink *link = s_links;
    s_links = link->next;
    KrPrintFontLinkFree(link);
  }
  s_links_loaded = false;
}

bool KrPrintFontEntryGet(HFONT font, KrPrintFontEntry *&r_entry) {
  LOGFONTA description = {};
  if (GetObjectA(font, sizeof description, &description) == 0) return false;
  return EntryFor(description, r_entry);
}

bool KrPrintFontEntryGetLinked(KrPrintFontEntry *entry, uint32_t index, KrPrintFontEntry *&r_entry) {
  if (entry->link == nullptr || index >= entry->link->link_count) return false;
  LOGFONTA description = entry->description;
  // At most 31 characters, so that the name stays terminated.
  std::memset(description.lfFaceName, 0, LF_FACESIZE);
  std::strncpy(description.lfFaceName, entry->link->links[index], LF_FACESIZE - 1);
  return EntryFor(description, r_entry);
}
