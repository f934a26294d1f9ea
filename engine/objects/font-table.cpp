// The stack file font table: one list of (name, style, size word) shared by
// the record readers and writers of the file or section in hand.
#include "engine/objects/font-table.h"

#include "engine/objects/object-classes.h"
#include "engine/objects/io.h"
#include "engine/objects/object.h"
#include "engine/objects/paragraph.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

struct Entry {
  __KrName *name;
  uint16_t style;
  uint16_t size;
};

// The one engine-wide table.
struct KrStackFileFontTable {
  Entry *entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
} s_table;

constexpr uint32_t kFirstCapacity = 32;
constexpr uint16_t kFallbackStyle = 0x55;
constexpr uint16_t kFallbackSize = 14;

uint16_t SizeWord(uint16_t size, bool unicode) {
  return static_cast<uint16_t>((size & ~kKrFontTableUnicode) | (unicode ? kKrFontTableUnicode : 0));
}

// The index of the first equal entry, or s_table.count.
uint32_t Search(__KrName *name, uint16_t style, uint16_t size_word) {
  for (uint32_t i = 0; i < s_table.count; ++i)
    if (s_table.entries[i].name == name && s_table.entries[i].style == style && s_table.entries[i].size == size_word) return i;
  return s_table.count;
}

// Takes the caller's reference to the name.
bool Append(__KrName *name, uint16_t style, uint16_t size_word) {
  if (s_table.count == s_table.capacity) {
    uint32_t capacity = s_table.capacity == 0 ? kFirstCapacity : s_table.capacity * 2;
    void *grown;
    if (!KrMemoryReallocate(s_table.entries, uint64_t(capacity) * sizeof(Entry), grown)) {
      KrValueRelease(name);
      return false;
    }
    s_table.entries = static_cast<Entry *>(grown);
    s_table.capacity = capacity;
  }
  s_table.entries[s_table.count++] = {name, style, size_word};
  return true;
}

// The font name, and the unicode bit when the text holds a comma (whatever
// follows it). Takes the reference to the text.
KrIOStatus SplitNameText(__KrString *text, __KrName *&r_name, bool &r_unicode) {
  uint32_t comma;
  r_unicode = KrStringFirstIndexOfChar(text, ',', 0, kKrStringOptionCompareExact, comma);
  if (r_unicode) {
    __KrString *name_text;
    if (!KrStringCopySubstringAndRelease(text, {0, comma}, name_text)) {
      KrValueRelease(text);
      return kKrIOStatusError;
    }
    text = name_text;
  }
  if (KrNameCreateAndRelease(text, r_name)) return kKrIOStatusSuccess;
  KrValueRelease(text);
  return kKrIOStatusError;
}

// Collects the fonts objects set for themselves, and those of the text
// blocks of fields and styled text over their holder's defaults.
class KrFontTableCollector : public KrObjectVisitor {
 public:
  bool onObject(KrObject *object) override {
    if (object->needsFontRecord()) addEffective(object);
    return true;
  }
  bool onField(KrField *field) override {
    rememberDefaults(field);
    return onObject(field);
  }
  bool onStyledText(KrStyledText *text) override {
    rememberDefaults(text);
    return true;
  }
  bool onParagraph(KrParagraph *) override { return true; }
  // A block's record looks its font up with the unicode bit, except for a
  // run of native text written to a file before 7000, which looks it up
  // without when the block sets a font value.
  bool onBlock(KrBlock *block) override {
    const KrBlockFontDefaults defaults{m_default_name, m_default_size, m_default_style};
    __KrName *name;
    uint16_t size, style;
    block->getEffectiveFont(&defaults, name, size, style);
    KrStackFileFontTableAdd(name, style, size, true, true);
    KrParagraph *paragraph = block->getParagraph();
    if (block->hasFlag(kKrBlockFlagFontBits) && paragraph != nullptr && KrStringIsNative(paragraph->getText()))
      KrStackFileFontTableAdd(name, style, size, false, true);
    return true;
  }

 private:
  void addEffective(KrObject *object) {
    __KrName *name;
    uint16_t size, style;
    object->getFontAttributes(name, size, style);
    KrStackFileFontTableAdd(name, style, size, object->wantsUnicodeFont(), true);
  }
  void rememberDefaults(KrObject *object) {
    object->getFontAttributes(m_default_name, m_default_size, m_default_style);
  }

  __KrName *m_default_name = nullptr;
  uint16_t m_default_size = 0;
  uint16_t m_default_style = 0;
};

}  // namespace

void KrStackFileFontTableClear() {
  for (uint32_t i = 0; i < s_table.count; ++i) KrValueRelease(s_table.entries[i].name);
  KrMemoryDeallocate(s_table.entries);
  s_table.entries = nullptr;
  s_table.count = 0;
  s_table.capacity = 0;
}

void KrStackFileFontTableBuild(KrObject *object, uint32_t part) {
  KrStackFileFontTableClear();
  KrFontTableCollector collector;
  object->visit(kKrVisitChildren, part, &collector);
}

KrIOStatus KrStackFileFontTableSave(KrStream *stream, uint32_t version) {
  bool unicode = version >= kKrFileVersionUnicode;
  KrIOStatus status = KrIOWriteInt16(static_cast<int16_t>(s_table.count), stream);
  for (uint32_t i = 0; status == kKrIOStatusSuccess && i < s_table.count; ++i) {
    const Entry &entry = s_table.entries[i];
    status = KrIOWriteUInt16(entry.size & ~kKrFontTableUnicode, stream);
    if (status == kKrIOStatusSuccess) status = KrIOWriteUInt16(entry.style, stream);
    if (status != kKrIOStatusSuccess) break;
    __KrName *name = entry.name != nullptr ? entry.name : kKrEmptyName;
    if ((entry.size & kKrFontTableUnicode) == 0) {
      status = KrIOWriteName(name, stream, unicode, 2);
      continue;
    }
    __KrString *text;
    if (!KrStringFormat(text, "%@,unicode", name)) return kKrIOStatusError;
    status = KrIOWriteString(text, stream, unicode, 2);
    KrValueRelease(text);
  }
  return status;
}

KrIOStatus KrStackFileFontTableLoad(KrStream *stream, uint32_t version) {
  KrStackFileFontTableClear();
  bool unicode = version >= kKrFileVersionUnicode;
  uint16_t count;
  KrIOStatus status = KrIOReadUInt16(count, stream);
  // Entries are added as they arrive, so a damaged count allocates no more
  // than the stream holds.
  for (uint32_t i = 0; status == kKrIOStatusSuccess && i < count; ++i) {
    uint16_t size, style;
    status = KrIOReadUInt16(size, stream);
    if (status == kKrIOStatusSuccess) status = KrIOReadUInt16(style, stream);
    __KrString *text;
    if (status == kKrIOStatusSuccess) status = KrIOReadString(text, stream, unicode, 2);
    if (status != kKrIOStatusSuccess) break;
    __KrName *name;
    bool entry_unicode;
    status = SplitNameText(text, name, entry_unicode);
    if (status == kKrIOStatusSuccess && !Append(name, style, SizeWord(size, entry_unicode))) status = kKrIOStatusError;
  }
  return status;
}

uint16_t KrStackFileFontTableFind(__KrName *name, uint16_t style, uint16_t size, bool unicode) {
  uint32_t index = Search(name, style, SizeWord(size, unicode));
  return static_cast<uint16_t>(index < s_table.count ? index : s_table.count - 1);
}

uint16_t KrStackFileFontTableAdd(__KrName *name, uint16_t style, uint16_t size, bool unicode, bool may_add) {
  uint16_t size_word = SizeWord(size, unicode);
  uint32_t index = Search(name, style, size_word);
  if (index < s_table.count) return static_cast<uint16_t>(index);
  if (!may_add || !Append(KrValueRetain(name), style, size_word)) return static_cast<uint16_t>(s_table.count - 1);
  return static_cast<uint16_t>(s_table.count - 1);
}

void KrStackFileFontTableGetEntry(uint16_t index, __KrName *&r_name, uint16_t &r_style, uint16_t &r_size,
                                  bool &r_unicode) {
  if (index >= s_table.count) {
    r_name = KrNAME("Helvetica");
    if (r_name == nullptr) r_name = kKrEmptyName;
    r_style = kFallbackStyle;
    r_size = kFallbackSize;
    r_unicode = false;
    return;
  }
  const Entry &entry = s_table.entries[index];
  r_name = entry.name;
  r_style = entry.style;
  r_size = entry.size & ~kKrFontTableUnicode;
  r_unicode = (entry.size & kKrFontTableUnicode) != 0;
}

uint32_t KrStackFileFontTableGetCount() { return s_table.count; }
