// Copies, formatting, comparison, search, splitting and joining of
// NUL-terminated 8-bit texts.
#include "engine/runtime/cstring.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// Lets the comparisons and searches below treat a null text as an empty one.
const char *TextOf(const char *text) { return text == nullptr ? "" : text; }

// The character goes through unsigned char because the ctype functions are undefined for negative
// values other than EOF.
int Lowered(char c) {
  int byte = static_cast<unsigned char>(c);
  return std::isupper(byte) ? std::tolower(byte) : byte;
}

// Appends the formatted text at offset `length` of x_text, growing it.
bool AppendFormatted(char *&x_text, uint32_t length, const char *format, va_list args) {
  // The arguments are walked twice, once to measure and once to write. A va_list cannot be reused
  // after vsnprintf has consumed it, so the measuring pass works on a copy.
  va_list measure;
  va_copy(measure, args);
  int added = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (added < 0) return KrErrorThrowGeneric(kKrEmptyString);
  void *block;
  // The block may move here, so no argument of the format may point into x_text. x_text is
  // replaced only once the text is written, and the extra byte holds the terminator.
  if (!KrMemoryReallocate(x_text, size_t{length} + added + 1, block)) return false;
  char *text = static_cast<char *>(block);
  std::vsnprintf(text + length, size_t(added) + 1, format, args);
  x_text = text;
  return true;
}

// Parts collected into a growing foundation array; released whole on failure.
struct PartList {
  char **parts = nullptr;
  uint32_t count = 0;

  // Copies the characters and appends the copy to the list. After a failure the list is already
  // empty, so the caller only has to return false.
  bool add(const char *chars, uint32_t length) {
    char *part;
    if (!KrCStringCloneSubstring(chars, length, part)) return fail();
    uint32_t capacity = count;
    if (!KrMemoryResizeArray(count + 1, parts, capacity)) {
      // The new part is not in the array yet, so fail() would not release it.
      KrCStringFree(part);
      return fail();
    }
    parts[count++] = part;
    return true;
  }

  bool fail() {
    KrCStringArrayFree(parts, count);
    parts = nullptr;
    count = 0;
    return false;
  }

  // Hands the array and its parts to the caller, who releases both with KrCStringArrayFree. An
  // empty list delivers a null array and a count of 0.
  bool deliver(char **&r_parts, uint32_t &r_count) {
    r_parts = parts;
    r_count = count;
    return true;
  }
};

// Works on raw arrays, so x_text must be null or come from KrRawArrayAllocate, and is released
// with KrRawArrayFree. Appending "b" to "a" with ',' asks for 1 + 1 + 2 = 4 bytes, filled by "a,b"
// and its terminator.
bool AppendAfter(char *&x_text, const char *part, bool first, char separator) {
  uint32_t length = KrCStringLength(x_text);
  uint32_t added = KrCStringLength(part);
  void *array = x_text;
  // The resize frees the old array before the part is copied, so part must not point into x_text.
  if (!KrResizeRawArray(array, x_text == nullptr ? 0 : length + 1, length + added + 2, 1)) return false;
  char *text = static_cast<char *>(array);
  // The separator overwrites the old terminator. The caller's flag decides, not the text: a null
  // x_text with first false begins with a separator.
  if (!first) text[length++] = separator;
  std::memcpy(text + length, TextOf(part), added + 1);
  x_text = text;
  return true;
}

// Where the next KrCStringTokenize call resumes, or null when no text is in progress. All callers
// share it, so only one text can be split at a time.
char *gTokenizePosition = nullptr;

}  // namespace

// A null text succeeds and gives null, so the result tells null and empty apart.
bool KrCStringClone(const char *text, char *&r_text) {
  if (text == nullptr) {
    r_text = nullptr;
    return true;
  }
  return KrCStringCloneSubstring(text, KrCStringLength(text), r_text);
}

// The characters need no terminator, and with a count of 0 they are not read at all, so chars may
// then be null.
bool KrCStringCloneSubstring(const char *chars, uint32_t count, char *&r_text) {
  void *block;
  if (!KrMemoryAllocate(size_t{count} + 1, block)) return false;
  char *text = static_cast<char *>(block);
  if (count != 0) std::memcpy(text, chars, count);
  text[count] = '\0';
  r_text = text;
  return true;
}

// A null x_text starts a new text, and a null part adds nothing. The part must not lie inside
// x_text, because the block may move before the part is copied.
bool KrCStringAppend(char *&x_text, const char *text) {
  uint32_t length = KrCStringLength(x_text);
  uint32_t added = KrCStringLength(text);
  void *block;
  if (!KrMemoryReallocate(x_text, size_t{length} + added + 1, block)) return false;
  char *joined = static_cast<char *>(block);
  std::memcpy(joined + length, TextOf(text), size_t{added} + 1);
  x_text = joined;
  return true;
}

bool KrCStringFormat(char *&r_text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool formatted = KrCStringFormatV(r_text, format, args);
  va_end(args);
  return formatted;
}

// Starts from a null text, so the reallocation serves as the first allocation. r_text changes only
// on success.
bool KrCStringFormatV(char *&r_text, const char *format, va_list args) {
  char *text = nullptr;
  if (!AppendFormatted(text, 0, format, args)) return false;
  r_text = text;
  return true;
}

bool KrCStringAppendFormat(char *&x_text, const char *format, ...) {
  va_list args;
  va_start(args, format);
  bool formatted = AppendFormatted(x_text, KrCStringLength(x_text), format, args);
  va_end(args);
  return formatted;
}

// Takes an untyped pointer because it also releases the UTF-16 arrays of the conversions. Texts
// from KrCStringCloneN or KrMemoryClone come from other allocators and do not belong here.
void KrCStringFree(void *text) { KrMemoryDeallocate(text); }

uint32_t KrCStringLength(const char *text) { return text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(text)); }

bool KrCStringIsEmpty(const char *text) { return text == nullptr || *text == '\0'; }

// Null and the empty text are equal here, while KrCStringIsEqualOrBothNull tells them apart.
bool KrCStringIsEqual(const char *a, const char *b) { return std::strcmp(TextOf(a), TextOf(b)) == 0; }

bool KrCStringIsEqualOrBothNull(const char *a, const char *b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return std::strcmp(a, b) == 0;
}

bool KrCStringIsEqualCaseless(const char *a, const char *b) { return strcasecmp(TextOf(a), TextOf(b)) == 0; }

// Null equals only null here, whereas KrCStringIsEqualCaseless also takes it as equal to "".
bool KrCStringIsEqualCaselessOrSame(const char *a, const char *b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return KrCStringCompareCaseless(a, b) == 0;
}

// Compares at most count characters and stops early where both texts end, so "ab" equals "ab" for
// a count of 5. A count of 0 is equal for all texts.
bool KrCStringIsEqualPrefix(const char *a, const char *b, uint32_t count) {
  return std::strncmp(TextOf(a), TextOf(b), count) == 0;
}

bool KrCStringIsEqualPrefixOrBothNull(const char *a, const char *b, uint32_t count) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strncmp(a, b, count) == 0;
}

bool KrCStringIsEqualPrefixCaseless(const char *a, const char *b, uint32_t count) {
  return strncasecmp(TextOf(a), TextOf(b), count) == 0;
}

// An empty or null part begins every text, null included.
bool KrCStringBeginsWith(const char *text, const char *part) {
  uint32_t length = KrCStringLength(part);
  return length <= KrCStringLength(text) && std::strncmp(TextOf(text), TextOf(part), length) == 0;
}

bool KrCStringEndsWith(const char *text, const char *part) {
  uint32_t length = KrCStringLength(part);
  uint32_t total = KrCStringLength(text);
  // The length test comes first because otherwise total - length would wrap. For "hello" and "lo"
  // the comparison starts at offset 5 - 2 = 3.
  return length <= total && std::strncmp(TextOf(text) + total - length, TextOf(part), length) == 0;
}

bool KrCStringBeginsWithCaseless(const char *text, const char *part) {
  uint32_t length = KrCStringLength(part);
  return length <= KrCStringLength(text) && strncasecmp(TextOf(text), TextOf(part), length) == 0;
}

bool KrCStringEndsWithCaseless(const char *text, const char *part) {
  uint32_t length = KrCStringLength(part);
  uint32_t total = KrCStringLength(text);
  return length <= total && strncasecmp(TextOf(text) + total - length, TextOf(part), length) == 0;
}

int32_t KrCStringCompareCaseless(const char *a, const char *b) {
  a = TextOf(a);
  b = TextOf(b);
  for (;; ++a, ++b) {
    int difference = Lowered(*a) - Lowered(*b);
    // Checking one text for its end is enough: with no difference, both characters are the
    // terminator.
    if (difference != 0 || *a == '\0') return difference;
  }
}

// Does not stop at a NUL, so both runs must hold count readable bytes. This suits views, which
// carry their length and need no terminator.
int32_t KrCStringCompareCaselessN(const char *a, const char *b, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    int difference = Lowered(a[i]) - Lowered(b[i]);
    if (difference != 0) return difference;
  }
  return 0;
}

bool KrCStringFirstIndexOf(const char *text, char character, uint32_t &r_offset) {
  if (text == nullptr) return false;
  // The range leaves out the terminator, so a search for '\0' finds nothing.
  const void *found = std::memchr(text, character, std::strlen(text));
  if (found == nullptr) return false;
  r_offset = static_cast<uint32_t>(static_cast<const char *>(found) - text);
  return true;
}

bool KrCStringLastIndexOfChar(const char *text, char character, uint32_t &r_offset) {
  // strrchr would match the terminator, so '\0' is refused to agree with the forward search.
  if (text == nullptr || character == '\0') return false;
  const char *found = std::strrchr(text, character);
  if (found == nullptr) return false;
  r_offset = static_cast<uint32_t>(found - text);
  return true;
}

// An empty or null part is found at offset 0.
bool KrCStringFirstIndexOfString(const char *text, const char *part, uint32_t &r_offset) {
  if (text == nullptr) return false;
  const char *found = std::strstr(text, TextOf(part));
  if (found == nullptr) return false;
  r_offset = static_cast<uint32_t>(found - text);
  return true;
}

// Repeats the forward search from one character past each match, so overlapping matches count:
// "aa" in "aaa" gives 1. An empty part matches at each position up to the terminator, which gives
// the length of the text.
bool KrCStringLastIndexOfString(const char *text, const char *part, uint32_t &r_offset) {
  if (text == nullptr) return false;
  const char *last = nullptr;
  for (const char *found = std::strstr(text, TextOf(part)); found != nullptr;
       found = *found == '\0' ? nullptr : std::strstr(found + 1, TextOf(part)))
    last = found;
  if (last == nullptr) return false;
  r_offset = static_cast<uint32_t>(last - text);
  return true;
}

bool KrCStringContains(const char *text, const char *part) {
  uint32_t offset;
  return KrCStringFirstIndexOfString(text, part, offset);
}

// An empty text has no character to fail the test and answers true; null answers false.
bool KrCStringIsDigits(const char *text) {
  if (text == nullptr) return false;
  for (; *text != '\0'; ++text)
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  return true;
}

// Empty parts are kept: "a,,b," gives "a", "", "b" and "". An empty text gives one empty part, and
// a null one gives none. The outputs are written only on success.
bool KrCStringSplit(const char *text, char separator, char **&r_parts, uint32_t &r_count) {
  PartList list;
  if (text != nullptr) {
    for (;;) {
      const char *end = std::strchr(text, separator);
      if (separator == '\0' || end == nullptr) end = text + std::strlen(text);
      if (!list.add(text, static_cast<uint32_t>(end - text))) return false;
      if (*end == '\0') break;
      text = end + 1;
    }
  }
  return list.deliver(r_parts, r_count);
}

// Splits at runs of spaces, so no empty parts arise. A quote counts only at the start of a part,
// and the quotes stay in it: "a b" in quotes followed by c gives the quoted text whole, then c.
bool KrCStringSplitArguments(const char *text, char **&r_parts, uint32_t &r_count) {
  PartList list;
  if (text != nullptr) {
    for (;;) {
      while (*text == ' ') ++text;
      if (*text == '\0') break;
      const char *end;
      if (*text == '"') {
        end = std::strchr(text + 1, '"');
        // The part ends just after the closing quote, even if no space follows, so what comes next
        // starts a new part. Without a closing quote it runs to the end of the text.
        end = end == nullptr ? text + std::strlen(text) : end + 1;
      } else {
        end = std::strchr(text, ' ');
        if (end == nullptr) end = text + std::strlen(text);
      }
      if (!list.add(text, static_cast<uint32_t>(end - text))) return false;
      text = end;
    }
  }
  return list.deliver(r_parts, r_count);
}

bool KrCStringJoin(const char *const *texts, uint32_t count, char separator, char *&r_text) {
  // Starts at 1 for the terminator and adds up in 64 bits, so a total too large for the 32-bit
  // allocation is noticed instead of wrapping.
  uint64_t size = 1;
  for (uint32_t i = 0; i < count; ++i) size += KrCStringLength(texts[i]) + (i == 0 ? 0 : 1);
  if (size > UINT32_MAX) return KrErrorThrowOutOfMemory();
  char *joined;
  // The loop below writes no terminator, so the last byte must arrive as zero from
  // KrMemoryNewArray. With a count of 0 that byte is the whole result.
  if (!KrMemoryNewArray(static_cast<uint32_t>(size), joined)) return false;
  char *at = joined;
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) *at++ = separator;
    uint32_t length = KrCStringLength(texts[i]);
    if (length != 0) std::memcpy(at, texts[i], length);
    at += length;
  }
  r_text = joined;
  return true;
}

// Releases the texts before the array that holds them. Both must come from the foundation
// allocator, as the split functions' results do.
void KrCStringArrayFree(char **texts, uint32_t count) {
  if (texts == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) KrCStringFree(texts[i]);
  KrMemoryDeleteArray(texts);
}

// Cuts the text in place by writing a NUL over each separator, so it must be writable and outlive
// the tokens. A null text continues the previous one. Separators are not merged: "a,,b" gives "a",
// "" and "b".
char *KrCStringTokenize(char *text, const char *separators) {
  if (text == nullptr) {
    if (gTokenizePosition == nullptr) {
      KrSystemSetErrno(22);
      return nullptr;
    }
    text = gTokenizePosition;
  }
  // Reached for an empty text or after a separator that ended the text, so "a," gives "a" and then
  // null, with no empty last token.
  if (*text == '\0') {
    gTokenizePosition = nullptr;
    return nullptr;
  }
  char *end = text + std::strcspn(text, TextOf(separators));
  // The last token has no separator to overwrite. Clearing the position makes the next continuing
  // call answer null and set the error number.
  if (*end == '\0') {
    gTokenizePosition = nullptr;
  } else {
    *end = '\0';
    gTokenizePosition = end + 1;
  }
  return text;
}

void *KrMemoryClone(const void *bytes, uint32_t count) {
  // Asks for at least one byte, because malloc(0) may answer null, which here has to mean failure.
  // The copy is released with free.
  void *copy = std::malloc(count == 0 ? 1 : count);
  if (copy != nullptr && count != 0) std::memcpy(copy, bytes, count);
  return copy;
}

// The copy is a raw array, released with KrRawArrayFree, whereas KrCStringClone gives one for
// KrCStringFree. Null is the answer both for a null text and when memory runs out.
char *KrCStringDuplicate(const char *text) {
  if (text == nullptr) return nullptr;
  return KrCStringCloneN(text, KrCStringLength(text));
}

char *KrCStringCloneN(const char *chars, uint32_t count) {
  // count + 1 would wrap to 0 here, leaving no room for the characters.
  if (count == UINT32_MAX) return nullptr;
  char *text = static_cast<char *>(KrRawArrayAllocate(count + 1, 1));
  if (text == nullptr) return nullptr;
  if (count != 0) std::memcpy(text, chars, count);
  text[count] = '\0';
  return text;
}

bool KrCStringAppendItem(char *&x_text, const char *part, bool first) { return AppendAfter(x_text, part, first, ','); }

bool KrCStringAppendLine(char *&x_text, const char *part, bool first) { return AppendAfter(x_text, part, first, '\n'); }
