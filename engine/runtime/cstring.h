// Helpers over NUL-terminated 8-bit texts, UTF-16 unit buffers and borrowed
// character runs, for code that meets the platform, file formats and libraries
// at the level of plain character arrays.
//
// New memory comes from one of three families, each released its own way:
// - the foundation allocator (answers false with the out-of-memory error
//   pending when exhausted): released with KrCStringFree or KrCStringArrayFree;
// - the C heap (KrMemoryClone): released with free;
// - plain array allocation (KrCStringDuplicate, KrCStringCloneN, the append
//   helpers, KrCStringView::clone, line tables): released with KrRawArrayFree;
//   exhaustion answers null or false and changes nothing.
// Texts passed in may be null where a comment says so; elsewhere a null text
// reads as "".
#pragma once

#include <cstdarg>
#include <cstdint>

#include "engine/runtime/containers.h"

struct __KrString;

// The engine's UTF-8 and UTF-16 codecs, sizes in bytes on both sides. A
// capacity of 0 only measures; otherwise conversion stops before the first
// character that does not fit. Malformed UTF-8 bytes are skipped one by one;
// unpaired surrogates are encoded as they stand.
uint32_t KrUtf8BytesToUtf16(const char *bytes, uint32_t byte_count, char16_t *r_units, uint32_t capacity);
uint32_t KrUtf16BytesToUtf8(const char16_t *units, uint32_t byte_count, char *r_bytes, uint32_t capacity);

// Allocating conversions (foundation family). UTF-16 results end with a 0
// unit, 8-bit results with a NUL. Code page 1252 stands for the native one;
// characters it lacks become '?', one per code point.
bool KrCStringUtf8ToUtf16(const char *text, char16_t *&r_units);
bool KrUtf16CStringToUtf8(const char16_t *units, char *&r_text);  // false, nothing pending, for null
bool KrUtf16ToUtf8Alloc(const char16_t *units, uint32_t count, char *&r_text);
bool KrCStringUtf8ToNative(const char *text, char *&r_text);
bool KrCStringNativeToUtf8(const char *text, char *&r_text);

// Copies and formatting (foundation family).
bool KrCStringClone(const char *text, char *&r_text);  // null gives null
bool KrCStringCloneSubstring(const char *chars, uint32_t count, char *&r_text);
bool KrCStringAppend(char *&x_text, const char *text);
bool KrCStringFormat(char *&r_text, const char *format, ...) __attribute__((format(printf, 2, 3)));
bool KrCStringFormatV(char *&r_text, const char *format, va_list args) __attribute__((format(printf, 2, 0)));
bool KrCStringAppendFormat(char *&x_text, const char *format, ...) __attribute__((format(printf, 2, 3)));
void KrCStringFree(void *text);

// Measures and comparisons.
uint32_t KrCStringLength(const char *text);
bool KrCStringIsEmpty(const char *text);
bool KrCStringIsEqual(const char *a, const char *b);
bool KrCStringIsEqualOrBothNull(const char *a, const char *b);
bool KrCStringIsEqualCaseless(const char *a, const char *b);
bool KrCStringIsEqualCaselessOrSame(const char *a, const char *b);
bool KrCStringIsEqualPrefix(const char *a, const char *b, uint32_t count);
bool KrCStringIsEqualPrefixOrBothNull(const char *a, const char *b, uint32_t count);
bool KrCStringIsEqualPrefixCaseless(const char *a, const char *b, uint32_t count);
bool KrCStringBeginsWith(const char *text, const char *part);
bool KrCStringEndsWith(const char *text, const char *part);
bool KrCStringBeginsWithCaseless(const char *text, const char *part);
bool KrCStringEndsWithCaseless(const char *text, const char *part);
// The difference of the first unequal pair of lowered bytes, 0 when equal.
int32_t KrCStringCompareCaseless(const char *a, const char *b);
// The same over exactly count characters; a NUL does not stop it.
int32_t KrCStringCompareCaselessN(const char *a, const char *b, uint32_t count);

// Searching; offsets are byte offsets, and a null text finds nothing.
bool KrCStringFirstIndexOf(const char *text, char character, uint32_t &r_offset);
bool KrCStringLastIndexOfChar(const char *text, char character, uint32_t &r_offset);
bool KrCStringFirstIndexOfString(const char *text, const char *part, uint32_t &r_offset);
bool KrCStringLastIndexOfString(const char *text, const char *part, uint32_t &r_offset);  // may overlap
bool KrCStringContains(const char *text, const char *part);
bool KrCStringIsDigits(const char *text);  // "" answers true, null false

// Splitting and joining (foundation family). A null text gives no parts;
// a failure releases every part made so far.
bool KrCStringSplit(const char *text, char separator, char **&r_parts, uint32_t &r_count);
// Parts between spaces; a part opening with '"' runs to the next '"' inclusive.
bool KrCStringSplitArguments(const char *text, char **&r_parts, uint32_t &r_count);
bool KrCStringJoin(const char *const *texts, uint32_t count, char separator, char *&r_text);
void KrCStringArrayFree(char **texts, uint32_t count);
// Overwrites the first separator with a NUL and answers the part before it; a
// null text continues after the last one (one saved position per process).
// With nothing to continue, sets the error number to 22 and answers null.
char *KrCStringTokenize(char *text, const char *separators);

// C heap and plain array copies.
void *KrMemoryClone(const void *bytes, uint32_t count);
char *KrCStringDuplicate(const char *text);  // null stays null
char *KrCStringCloneN(const char *chars, uint32_t count);
// Appends the part to an array-allocated text (null counts as empty), after a
// ',' or a line feed unless first is set; false leaves the text as it was.
bool KrCStringAppendItem(char *&x_text, const char *part, bool first);
bool KrCStringAppendLine(char *&x_text, const char *part, bool first);

struct KrCStringLine {
  const char *data;
  uint32_t length;  // in bytes
};

// A borrowed run of 8-bit characters; nothing terminates it.
struct KrCStringView {
  const char *data = nullptr;
  uint32_t length = 0;

  KrCStringView() = default;
  KrCStringView(const char *text);  // length by strlen, 0 for null
  KrCStringView(const char *chars, uint32_t count) : data(chars), length(count) {}

  bool isEqual(KrCStringView other) const;
  bool isEqualCaseless(KrCStringView other) const;
  bool isNotEqualCaseless(KrCStringView other) const;
  // The first offset in searched at which this view occurs.
  bool find(KrCStringView searched, uint32_t &r_offset, bool exact) const;
  // data is a cursor with x_remaining bytes from it; at a hit the cursor moves
  // onto it and x_remaining counts the bytes from there. Wide scans 16-bit units.
  bool findChar(uint32_t &x_remaining, uint16_t character, bool wide);
  bool splitAt(char character, KrCStringView &r_head, KrCStringView &r_tail) const;
  // Lines between line feeds, a final line feed ending the last line. The
  // table (array-allocated) replaces any table x_lines held; null data, an
  // exhausted allocator or more than 65,535 lines give no table and count 0.
  void splitLines(KrCStringLine *&x_lines, uint16_t &r_count, bool wide) const;
  void copyLowercase(char *r_buffer) const;
  char *clone() const;
  // A string of the view's native characters.
  bool copyAsString(__KrString *&r_string) const;
};

void KrCStringViewSet(KrCStringView &r_view, const char *text);
