// Replacing every occurrence of a pattern in a text, and splitting a text
// into an array of the pieces between its delimiters.
#include "engine/exec/strings-search.h"

namespace {

// The pieces of the string between matches of the delimiter, stored at keys
// 1, 2, ... The piece after the last match is always stored, empty or not.
bool Split(__KrString *string, __KrString *delimiter, __KrArray *&r_array) {
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return false;
  const uint32_t length = KrStringGetLength(string);
  const uint32_t step = KrStringGetLength(delimiter);
  uint32_t start = 0;
  int32_t key = 1;
  for (;;) {
    uint32_t found = length;
    const bool more = step != 0 && start < length &&
                      KrStringFirstIndexOf(string, delimiter, start, kKrStringOptionCompareExact, found);
    KrAutoValue<__KrString> piece;
    if (!KrStringCopySubstring(string, KrRange{start, (more ? found : length) - start}, piece.out()) ||
        !KrArrayStoreValueAtIndex(array.get(), key++, piece.get()))
      return false;
    if (!more) break;
    start = found + step;
  }
  return KrArrayCopy(array.get(), r_array);
}

}  // namespace

bool KrStringsExecReplace(KrExecContext &context, __KrString *pattern, __KrString *replacement, __KrString *x_text) {
  if (KrStringFindAndReplace(x_text, pattern, replacement, context.getStringOptions())) return true;
  return context.dropErrorAndFail();
}

bool KrStringsSplitByChar(__KrString *string, char16_t character, __KrArray *&r_array) {
  KrAutoValue<__KrString> delimiter;
  return KrStringCreateWithChars(&character, 1, delimiter.out()) && Split(string, delimiter.get(), r_array);
}

bool KrStringsSplitByString(__KrString *string, __KrString *delimiter, __KrArray *&r_array) {
  return Split(string, delimiter, r_array);
}
