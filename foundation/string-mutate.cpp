// Taking text out of a mutable string: removing or keeping a range, and
// replacing every occurrence of a pattern or of one code point.
#include <cstring>

#include "foundation/error.h"
#include "foundation/string-private.h"

namespace {

constexpr uint32_t kChangeClears = kKrStringFlagHasNumber | kKrStringFlagIsChecked;
constexpr uint32_t kFirstOutputSize = 4096;

// After units went away or were rewritten native text has every hint; UTF-16
// text has to be looked at again.
void MarkEdited(KrStringCell *cell) {
  cell->flags &= ~kChangeClears;
  if (KrStringCellIsNative(cell))
    cell->flags |= kKrStringFlagHints;
  else
    cell->flags &= ~kKrStringFlagHints;
}

// The new content of a find-and-replace, built in one buffer that starts at
// 4096 units and doubles, and then handed to the string.
template <typename Unit>
class Output {
 public:
  ~Output() { KrMemoryDeallocate(m_units); }

  bool Add(const Unit *units, uint32_t count) {
    if (!Reserve(count)) return false;
    std::memcpy(m_units + m_count, units, static_cast<size_t>(count) * sizeof(Unit));
    m_count += count;
    return true;
  }

  // The units of another string's content, widened through the code page
  // when the output is UTF-16 and the content native.
  bool AddContent(const KrStringCell *content) {
    if constexpr (sizeof(Unit) == 1) {
      return Add(content->native, content->length);
    } else {
      if (!KrStringCellIsNative(content)) return Add(content->units, content->length);
      if (!Reserve(content->length)) return false;
      KrNativeCharsToUnicode(content->native, content->length, m_units + m_count);
      m_count += content->length;
      return true;
    }
  }

  void Install(KrStringCell *cell) {
    m_units[m_count] = 0;
    KrMemoryDeallocate(cell->native);
    cell->native = reinterpret_cast<char *>(m_units);
    cell->length = m_count;
    cell->capacity = m_size - 1;
    m_units = nullptr;
  }

 private:
  bool Reserve(uint32_t count) {
    uint64_t needed = static_cast<uint64_t>(m_count) + count + 1;
    if (needed <= m_size) return true;
    if (needed > static_cast<uint64_t>(kKrStringMaximumLength) + 1) return KrErrorThrowOutOfMemory();
    uint64_t size = m_size == 0 ? kFirstOutputSize : m_size;
    while (size < needed) size *= 2;
    if (size > static_cast<uint64_t>(kKrStringMaximumLength) + 1) size = needed;
    void *block;
    if (!KrMemoryReallocate(m_units, size * sizeof(Unit), block)) return false;
    m_units = static_cast<Unit *>(block);
    m_size = static_cast<uint32_t>(size);
    return true;
  }

  Unit *m_units = nullptr;
  uint32_t m_count = 0;
  uint32_t m_size = 0;
};

// Rebuilds a direct string from its first match on: the units before each
// match, then the replacement, then the rest after the last match.
template <typename Unit>
bool Rebuild(__KrString *string, __KrString *pattern, __KrString *replacement, KrStringOptions options, KrRange match) {
  KrStringCell *cell = KrStringCellOf(string);
  // Read after any widening: the replacement may be the string itself, whose
  // old buffer lives until the new one is installed.
  const KrStringCell *content = KrStringContent(replacement);
  const Unit *units = reinterpret_cast<const Unit *>(cell->native);
  uint32_t length = cell->length;
  Output<Unit> output;
  uint32_t at = 0;
  bool found = true;
  while (found && match.length != 0) {
    if (!output.Add(units + at, match.offset - at) || !output.AddContent(content)) return false;
    at = match.offset + match.length;
    found = at < length && KrStringFind(string, {at, length - at}, pattern, options, match);
  }
  if (!output.Add(units + at, length - at)) return false;
  output.Install(cell);
  return true;
}

// A native pattern byte replaced by a native byte in place.
void ReplaceByte(KrStringCell *cell, unsigned char from, unsigned char to, bool caseless) {
  if (caseless) from = kKrNativeFold[from];
  auto *bytes = reinterpret_cast<unsigned char *>(cell->native);
  for (uint32_t i = 0; i < cell->length; ++i) {
    unsigned char byte = caseless ? kKrNativeFold[bytes[i]] : bytes[i];
    if (byte == from) bytes[i] = to;
  }
}

// A code point as a string of its one or two units.
bool CreateCodepointString(uint32_t codepoint, __KrString *&r_string) {
  __KrString *string;
  if (!KrStringCreateMutable(2, string)) return false;
  if (!KrStringAppendCodepoint(string, codepoint)) {
    KrValueRelease(string);
    return false;
  }
  r_string = string;
  return true;
}

bool FindAndReplaceCodepoints(__KrString *string, uint32_t from, uint32_t to, KrStringOptions options) {
  __KrString *pattern = nullptr;
  __KrString *replacement = nullptr;
  bool replaced = CreateCodepointString(from, pattern) && CreateCodepointString(to, replacement) &&
                  KrStringFindAndReplace(string, pattern, replacement, options);
  if (pattern != nullptr) KrValueRelease(pattern);
  if (replacement != nullptr) KrValueRelease(replacement);
  return replaced;
}

}  // namespace

bool KrStringRemove(__KrString *string, KrRange range) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  range = KrRangeClamp(range, cell->length);
  if (range.length == 0) return true;
  KrStringDeleteUnits(string, range.offset, range.length);
  MarkEdited(cell);
  return true;
}

bool KrStringSubstring(__KrString *string, KrRange range) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  range = KrRangeClamp(range, cell->length);
  if (range.length == cell->length) return true;
  KrStringDeleteUnits(string, 0, range.offset);
  KrStringDeleteUnits(string, range.length, cell->length - range.length);
  MarkEdited(cell);
  return true;
}

bool KrStringFindAndReplace(__KrString *string, __KrString *pattern, __KrString *replacement, KrStringOptions options) {
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  const KrStringCell *needle = KrStringContent(pattern);
  bool native = KrStringCellIsNative(cell);
  if (native && !KrStringCellIsNative(needle) && KrStringCantBeEqualToNative(pattern, options)) return true;
  if (native && KrStringCellIsNative(needle) && KrStringIsNative(replacement)) {
    if (needle->length == 1 && KrStringGetLength(replacement) == 1) {
      ReplaceByte(cell, static_cast<unsigned char>(needle->native[0]),
                  static_cast<unsigned char>(KrStringContent(replacement)->native[0]),
                  KrStringOptionsAreCaseless(options));
    } else {
      KrRange match;
      if (!KrStringFind(string, {0, cell->length}, pattern, options, match)) return true;
      if (!Rebuild<char>(string, pattern, replacement, options, match)) return false;
    }
    cell->flags = (cell->flags & ~kChangeClears) | kKrStringFlagHints;
    return true;
  }
  // Nothing found leaves the string as it is, native storage included.
  KrRange match;
  if (cell->length == 0 || !KrStringFind(string, {0, cell->length}, pattern, options, match)) return true;
  if (!KrStringMakeUnicode(string)) return false;
  bool nativisable = KrStringCellHas(cell, kKrStringFlagCanBeNative) && KrStringCanBeNative(replacement);
  if (!Rebuild<char16_t>(string, pattern, replacement, options, match)) return false;
  cell->flags &= ~(kChangeClears | kKrStringFlagHints);
  if (nativisable) cell->flags |= kKrStringFlagHints;
  return true;
}

bool KrStringFindAndReplaceChar(__KrString *string, uint32_t from, uint32_t to, KrStringOptions options) {
  // A value past the last code point occurs in no text.
  if (from > 0x10FFFF) return true;
  if (from > 0xFFFF || to > 0xFFFF || options != kKrStringOptionCompareExact)
    return FindAndReplaceCodepoints(string, from, to, options);
  if (!KrStringResolveIndirect(string)) return false;
  KrStringCell *cell = KrStringCellOf(string);
  if (KrStringCellIsNative(cell)) {
    char native_from, native_to;
    if (!KrUnicodeCharToNative(static_cast<char16_t>(from), native_from)) return true;
    if (!KrUnicodeCharToNative(static_cast<char16_t>(to), native_to))
      return FindAndReplaceCodepoints(string, from, to, options);
    ReplaceByte(cell, static_cast<unsigned char>(native_from), static_cast<unsigned char>(native_to), false);
  } else {
    for (uint32_t i = 0; i < cell->length; ++i)
      if (cell->units[i] == from) cell->units[i] = static_cast<char16_t>(to);
  }
  MarkEdited(cell);
  return true;
}
