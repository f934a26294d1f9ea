// The platform font table of a build without platform fonts: a record for
// each name (caseless), size, style and printer flag asked for, with no
// handle and no metrics, kept until the table is destroyed.
#include <new>
#include <vector>

#include "engine/objects/font.h"
#include "foundation/name.h"

namespace {

struct Entry {
  __KrName *name;
  KrTextStyle style;
  bool printer;
  KrPlatformFont *font;
};

using Table = std::vector<Entry>;

void *Create() { return new (std::nothrow) Table; }

void Destroy(void *table) {
  auto *entries = static_cast<Table *>(table);
  for (Entry &entry : *entries) {
    KrValueRelease(entry.name);
    delete entry.font;
  }
  delete entries;
}

KrPlatformFont *Lookup(void *table, __KrName *name, uint16_t &x_size, KrTextStyle style, bool printer) {
  auto &entries = *static_cast<Table *>(table);
  for (Entry &entry : entries) {
    if (entry.printer != printer || !KrNameIsEqualToCaseless(entry.name, name)) continue;
    if (x_size != 0 && (entry.font->size != x_size || entry.style != style)) continue;
    x_size = entry.font->size;
    return entry.font;
  }
  KrPlatformFont *font = new (std::nothrow) KrPlatformFont;
  if (font == nullptr) return nullptr;
  font->size = x_size;
  font->printer = printer ? 1 : 0;
  try {
    entries.push_back({KrValueRetain(name), style, printer, font});
  } catch (const std::bad_alloc &) {
    KrValueRelease(name);
    delete font;
    return nullptr;
  }
  return font;
}

}  // namespace

KrPlatformFontTableHooks KrObjectsPlainPlatformFonts() { return {Create, Destroy, Lookup}; }
