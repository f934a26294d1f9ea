// The charset vocabulary: names, codes and Windows character-set numbers.
#include "engine/runtime/charset.h"

#include "engine/runtime/predefined-names.h"

namespace {

// Each row holds the address of a predefined name variable rather than its value, so a search sees
// whatever the variable holds at that moment and skips a row whose name is still null.
struct NamedCharset {
  __KrName *const *name;
  uint8_t code;
};

// Searched in this order; the first row of a code is its name.
const NamedCharset KrCharsetNames[] = {
    {&KrNameAnsi, 0},        {&KrNameArabic, 5},     {&KrNameBulgarian, 9},   {&KrNameChinese, 3},
    {&KrNameEnglish, 0},     {&KrNameGreek, 12},     {&KrNameHebrew, 6},      {&KrNameJapanese, 2},
    {&KrNameKorean, 4},      {&KrNameLithuanian, 16}, {&KrNamePolish, 11},    {&KrNameRoman, 1},
    {&KrNameRussian, 7},     {&KrNameSimpleChinese, 13}, {&KrNameThai, 14},   {&KrNameTurkish, 8},
    {&KrNameUkrainian, 10},  {&KrNameUnicode, 17},   {&KrNameUtf8, 18},       {&KrNameVietnamese, 15},
    {&KrNameW, 17},          {&KrNameAsterisk, 0},
};

// Pairs may repeat a code or leave one out. A search by number or by code takes the first match,
// so the order of a code's rows decides which number it maps back to.
struct WindowsCharset {
  uint8_t code;
  uint32_t windows;
};

const WindowsCharset KrCharsetWindowsCharsets[] = {
    {0, 0},   {0, 1},   {2, 128}, {3, 136},  {5, 178},  {5, 179},  {5, 180},
    {6, 177}, {6, 181}, {12, 161}, {4, 129}, {14, 222}, {7, 204}, {13, 134},
};

// Ranges of UTF-16 units and their charsets, tested in order.
struct UnitRange {
  char16_t first;
  char16_t last;
  uint8_t code;
};

// Both bounds are inclusive. The ranges do not overlap, so their order does not change the answer.
const UnitRange kUnitRanges[] = {
    {0x0000, 0x00FF, 0},  {0x0100, 0x024F, 12}, {0x0600, 0x06FF, 5},  {0x0400, 0x04FF, 7},
    {0x0370, 0x03FF, 12}, {0x0590, 0x05FF, 6},  {0x0E00, 0x0E7F, 14}, {0x1F00, 0x1FFF, 12},
    {0xAC00, 0xD7A3, 4},
};
// The code of the KrNameJapanese row, given to units outside the ranges above: 0x3042 lies in none
// of them and gets 2.
constexpr uint8_t kOtherCharset = 2;

}  // namespace

uint8_t KrCharsetFromName(__KrName *name) {
  // KrCharsetFromString hands its lookup result straight on, so a null from there ends here as
  // code 0.
  if (name == nullptr) return 0;
  for (const NamedCharset &row : KrCharsetNames)
    if (*row.name != nullptr && KrNameIsEqualToCaseless(name, *row.name)) return row.code;
  return 0;
}

uint8_t KrCharsetFromString(__KrString *string) {
  // A text that no name has yet cannot be one of the table's names.
  return KrCharsetFromName(KrNameLookupCaseless(string));
}

// Aliases do not survive a round trip: KrNameW gives 17, and 17 gives KrNameUnicode, whose row
// comes first.
__KrName *KrCharsetToName(uint8_t code) {
  for (const NamedCharset &row : KrCharsetNames)
    if (row.code == code && *row.name != nullptr) return *row.name;
  return kKrEmptyName;
}

uint8_t KrCharsetFromWindowsCharset(uint32_t windows_charset) {
  for (const WindowsCharset &pair : KrCharsetWindowsCharsets)
    if (pair.windows == windows_charset) return pair.code;
  return 0;
}

// Several numbers can share a code, and only the first comes back: 178, 179 and 180 all give 5,
// while 5 gives 178. A code with no row, such as 1, gives 0.
uint32_t KrCharsetToWindowsCharset(uint8_t code) {
  for (const WindowsCharset &pair : KrCharsetWindowsCharsets)
    if (pair.code == code) return pair.windows;
  return 0;
}

uint8_t KrCharsetForChar(char16_t unit) {
  for (const UnitRange &range : kUnitRanges)
    if (unit >= range.first && unit <= range.last) return range.code;
  return kOtherCharset;
}
