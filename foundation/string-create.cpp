// Making strings from UTF-16 units, native characters, C texts, wide texts,
// OLE strings, other strings and caller-owned buffers. Text is stored
// natively whenever every unit has a native equivalent.
#include <cstring>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string-private.h"

namespace {

// Builds strings by allocating a zero-terminated block, filling it and passing it to
// KrStringCreateWithBuffer. The block belongs to the string only once that call succeeds, so each
// failure path frees it. UTF-16 input is tried as native text first and falls back to UTF-16
// storage at the first unit without a native equivalent. Empty input yields another reference to
// the shared empty string. Functions ending in AndRelease take over or free the caller's buffer on
// success and leave it with the caller on failure.
bool ReturnEmpty(__KrString *&r_string) {
  r_string = KrValueRetain(kKrEmptyString);
  return true;
}

// Takes 64 bits so that sums and size_t lengths are checked before they are cut to 32. A length
// within the limit never reaches the throw.
bool CheckLength(uint64_t length) { return length <= kKrStringMaximumLength || KrErrorThrowOutOfMemory(); }

uint32_t WideLength(const char16_t *wstring) {
  uint32_t length = 0;
  while (wstring[length] != 0) ++length;
  return length;
}

// Does not check the length itself; both callers have done so before they get here.
bool CreateUnicode(const char16_t *chars, uint32_t count, __KrString *&r_string) {
  void *units;
  if (!KrMemoryAllocate((static_cast<size_t>(count) + 1) * 2, units)) return false;
  std::memcpy(units, chars, static_cast<size_t>(count) * 2);
  static_cast<char16_t *>(units)[count] = 0;
  if (KrStringCreateWithBuffer(units, count, 0, kKrStringFlagIsUnicode, r_string)) return true;
  KrMemoryDeallocate(units);
  return false;
}

// Copies the units of a string, widened to UTF-16, to the destination.
void CopyWidened(const KrStringCell *cell, char16_t *r_units) {
  if (KrStringCellIsNative(cell))
    KrNativeCharsToUnicode(cell->native, cell->length, r_units);
  else
    std::memcpy(r_units, cell->units, static_cast<size_t>(cell->length) * 2);
}

// a + b, or a + separator + b: native when every part is, else UTF-16 with
// the native parts widened.
bool Concatenate(__KrString *&r_string, __KrString *a, const char16_t *separator, __KrString *b) {
  KrStringCell *first = KrStringContent(a);
  KrStringCell *second = KrStringContent(b);
  uint32_t middle = separator != nullptr ? 1 : 0;
  char native_separator = 0;
  // Without a separator the first test settles the matter and the null pointer is never read.
  bool separator_native = separator == nullptr || KrUnicodeCharToNative(*separator, native_separator);
  // Adding in 64 bits keeps the sum of two long strings from wrapping round to a small length that
  // would pass the check.
  uint64_t length = static_cast<uint64_t>(first->length) + middle + second->length;
  if (!CheckLength(length)) return false;
  uint32_t flags = 0;
  void *chars;
  if (KrStringCellIsNative(first) && KrStringCellIsNative(second) && separator_native) {
    if (!KrMemoryAllocate(length + 1, chars)) return false;
    char *native = static_cast<char *>(chars);
    std::memcpy(native, first->native, first->length);
    if (middle != 0) native[first->length] = native_separator;
    // For "ab", a comma and "cd" the length is 5, the comma goes to index 2 and the second part
    // starts at 2 + 1 = 3.
    std::memcpy(native + first->length + middle, second->native, second->length);
    native[length] = 0;
  } else {
    if (!KrMemoryAllocate((length + 1) * 2, chars)) return false;
    char16_t *units = static_cast<char16_t *>(chars);
    CopyWidened(first, units);
    if (middle != 0) units[first->length] = *separator;
    CopyWidened(second, units + first->length + middle);
    units[length] = 0;
    flags = kKrStringFlagIsUnicode;
    // The result is stored as UTF-16 because one part is, yet all its characters may have native
    // forms. Recording that here uses what is known of the parts.
    if (KrStringCanBeNative(a) && KrStringCanBeNative(b) && separator_native) flags |= kKrStringFlagCanBeNative;
  }
  if (KrStringCreateWithBuffer(chars, static_cast<uint32_t>(length), 0, flags, r_string)) return true;
  KrMemoryDeallocate(chars);
  return false;
}

}  // namespace

bool KrStringCreateWithChars(const char16_t *chars, uint32_t count, __KrString *&r_string) {
  // While the shared empty string does not exist yet, a count of 0 falls through and produces a
  // real string with a block that holds just the terminator.
  if (count == 0 && kKrEmptyString != nullptr) return ReturnEmpty(r_string);
  if (!CheckLength(count)) return false;
  void *block;
  if (!KrMemoryAllocate(static_cast<size_t>(count) + 1, block)) return false;
  char *native = static_cast<char *>(block);
  uint32_t i = 0;
  // Four ASCII units at a time, the common case.
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, chars + i, 8);
    // The mask tests bits 7 to 15 of each unit, so 0x0041 passes and 0x00E9 stops the loop. All
    // four lanes are alike, which makes the byte order of the host irrelevant. On a break i still
    // points at the start of the group, and the loop below takes those units one by one.
    if ((word & 0xFF80FF80FF80FF80u) != 0) break;
    for (uint32_t k = 0; k < 4; ++k) native[i + k] = static_cast<char>(chars[i + k]);
  }
  for (; i < count; ++i) {
    char16_t unit = chars[i];
    if (unit < 0x80) {
      native[i] = static_cast<char>(unit);
    } else if (!KrUnicodeCharToNative(unit, native[i])) {
      KrMemoryDeallocate(native);
      // Starts again from the source, as the units converted so far existed only in the block just
      // freed.
      return CreateUnicode(chars, count, r_string);
    }
  }
  native[count] = 0;
  if (KrStringCreateWithBuffer(native, count, 0, 0, r_string)) return true;
  KrMemoryDeallocate(native);
  return false;
}

bool KrStringCreateUnicodeWithChars(const char16_t *chars, uint32_t count, __KrString *&r_string) {
  if (count == 0 && kKrEmptyString != nullptr) return ReturnEmpty(r_string);
  return CheckLength(count) && CreateUnicode(chars, count, r_string);
}

bool KrStringCreateWithWString(const char16_t *wstring, __KrString *&r_string) {
  return KrStringCreateWithChars(wstring, wstring == nullptr ? 0 : WideLength(wstring), r_string);
}

bool KrStringCreateWithNativeChars(const char *chars, uint32_t count, __KrString *&r_string) {
  if ((chars == nullptr || count == 0) && kKrEmptyString != nullptr) return ReturnEmpty(r_string);
  if (!CheckLength(count)) return false;
  void *native;
  if (!KrMemoryAllocate(static_cast<size_t>(count) + 1, native)) return false;
  if (count != 0) std::memcpy(native, chars, count);
  static_cast<char *>(native)[count] = 0;
  if (KrStringCreateWithBuffer(native, count, 0, 0, r_string)) return true;
  KrMemoryDeallocate(native);
  return false;
}

bool KrStringCreateWithCString(const char *cstring, __KrString *&r_string) {
  if (cstring == nullptr) return KrStringCreateWithNativeChars(nullptr, 0, r_string);
  size_t length = std::strlen(cstring);
  // The length is checked as a size_t before the cast, which could otherwise cut a huge length to
  // a small one.
  return CheckLength(length) && KrStringCreateWithNativeChars(cstring, static_cast<uint32_t>(length), r_string);
}

bool KrStringCreateWithBSTR(const char16_t *bstr, __KrString *&r_string) {
  if (bstr == nullptr) return KrStringCreateWithChars(nullptr, 0, r_string);
  uint32_t byte_count;
  // The byte count sits in the four bytes before the text. Using it instead of a search for the
  // terminator keeps zeros inside the text: a count of 6 gives 3 units whatever they are.
  std::memcpy(&byte_count, reinterpret_cast<const unsigned char *>(bstr) - 4, 4);
  return KrStringCreateWithChars(bstr, byte_count / 2, r_string);
}

bool KrStringCreateWithPascalString(const unsigned char *pstring, __KrString *&r_string) {
  if (pstring != nullptr && pstring[0] != 0) return false;
  return KrStringCreateWithNativeChars(nullptr, 0, r_string);
}

bool KrStringCreateWithStringsAndSeparator(__KrString *&r_string, char16_t separator, __KrString *a, __KrString *b) {
  return Concatenate(r_string, a, &separator, b);
}

bool KrStringCreateWithStrings(__KrString *&r_string, __KrString *a, __KrString *b) {
  return Concatenate(r_string, a, nullptr, b);
}

bool KrStringCreateMutable(uint32_t initial_capacity, __KrString *&r_string) {
  __KrString *string;
  if (!KrStringCreateWithBuffer(nullptr, 0, 0, kKrStringFlagIsMutable, string)) return false;
  // The record starts without a buffer, so space for the terminator must be reserved before it is
  // written below.
  if (!KrStringReserve(string, initial_capacity)) {
    KrValueRelease(string);
    return false;
  }
  KrStringCellOf(string)->native[0] = 0;
  r_string = string;
  return true;
}

bool KrStringCreateWithCharsAndRelease(char16_t *chars, uint32_t count, __KrString *&r_string) {
  if (!KrStringCreateWithChars(chars, count, r_string)) return false;
  KrMemoryDeallocate(chars);
  return true;
}

bool KrStringCreateWithWStringAndRelease(char16_t *wstring, __KrString *&r_string) {
  if (!KrStringCreateWithWString(wstring, r_string)) return false;
  KrMemoryDeallocate(wstring);
  return true;
}

bool KrStringCreateWithCStringAndRelease(char *cstring, __KrString *&r_string) {
  if (!KrStringCreateWithCString(cstring, r_string)) return false;
  KrMemoryDeallocate(cstring);
  return true;
}

bool KrStringCreateWithNativeCharsAndRelease(char *chars, uint32_t count, __KrString *&r_string) {
  // Passing the count as the buffer size says that there is no room for a terminator, so any text
  // that is not empty gets its block enlarged.
  return KrStringCreateWithNativeCharBufferAndRelease(chars, count, count, r_string);
}

bool KrStringCreateWithNativeCharBufferAndRelease(char *buffer, uint32_t count, uint32_t buffer_size,
                                                  __KrString *&r_string) {
  if (count == 0) {
    if (!KrStringCreateWithNativeChars(nullptr, 0, r_string)) return false;
    KrMemoryDeallocate(buffer);
    return true;
  }
  if (!CheckLength(count)) return false;
  // The record comes first so that a failure leaves the caller's buffer as it was.
  __KrString *string;
  if (!KrStringCreateWithBuffer(nullptr, count, 0, 0, string)) return false;
  // A count of 10 in a buffer of 10 bytes grows to 11, while a buffer of 16 is kept as it is.
  if (buffer_size < count + 1) {
    void *resized;
    if (!KrMemoryReallocate(buffer, static_cast<size_t>(count) + 1, resized)) {
      KrValueRelease(string);
      return false;
    }
    buffer = static_cast<char *>(resized);
    buffer_size = count + 1;
  }
  buffer[count] = 0;
  KrStringCell *cell = KrStringCellOf(string);
  cell->native = buffer;
  // Capacity leaves out the terminator: a 16-byte buffer gives 15.
  cell->capacity = buffer_size - 1;
  r_string = string;
  return true;
}
