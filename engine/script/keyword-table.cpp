// The index of the keyword tables, their bisection search, the built-in
// constants and the property word "url".
#include "engine/script/keyword-table-private.h"

#include <cmath>
#include <iterator>

namespace {

// Looks words up without regard to case in sorted tables, by bisection. KrKeywordTableFind picks
// the rows and their count by table number from two parallel arrays, KrScriptConstantFind takes
// the constants, and both hand over to FindRow, which orders by CompareName. A word comes as a
// pointer and a length and needs no terminator. Case is folded for ASCII letters only, and the
// rows have to be sorted by their folded bytes, or words that are present are not found.
// KrPropertyExtraWordFind stands apart and matches token type and id.
constexpr unsigned char LowerCase(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// Where the name sorts against the count chars: below 0 when the name comes
// first, 0 when they are equal, above 0 when it comes after (as a longer name
// does after its prefix).
int CompareName(const char *name, const char *chars, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // Tested before the bytes are compared, so a short name is not read past its terminator: "end"
    // against "endoffile" stops at i = 3 with -1.
    if (name[i] == '\0') return -1;
    // Unsigned bytes put those above 127 after all ASCII, whether or not char is signed.
    const unsigned char a = LowerCase(name[i]), b = LowerCase(chars[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // The first count bytes matched and held no terminator, so name[count] is still within the name.
  // With a count of 0 every name that isn't empty sorts after the word.
  return name[count] != '\0' ? 1 : 0;
}

// Works for any row type with a name member. The index is written only when the word is found.
template <typename Row>
bool FindRow(const Row *rows, uint16_t row_count, const char *chars, uint32_t count, uint16_t &r_index) {
  // The range still to be searched runs from low up to but not including high, so a table without
  // rows fails at once.
  uint16_t low = 0, high = row_count;
  while (low < high) {
    // Always below high, so each pass shrinks the range. "PI" among the 49 constants: row 24
    // "left" sorts before it, row 37 "seven" after it, and row 31 is "pi".
    const uint16_t middle = uint16_t(low + (high - low) / 2);
    const int order = CompareName(rows[middle].name, chars, count);
    if (order == 0) {
      r_index = middle;
      return true;
    }
    if (order < 0) {
      low = uint16_t(middle + 1);
    } else {
      high = middle;
    }
  }
  return false;
}

}  // namespace

// The position is the table number that callers pass. The counts below have to keep the same
// order, or a search would run with another table's length.
const KrKeywordEntry *const KrKeywordTables[kKrKeywordTableCount] = {
    kKrSocketOptions,  kKrAppleEvent,      kKrDialogKinds,     kKrCommandWords,   kKrDateFormats,
    kKrEncryptWords,   kKrExitTargets,     kKrImportExportFormats, kKrExpressionWords, kKrFindForms,
    kKrDirections,     kKrGoDestinations,  kKrHandlerKinds,    kKrInsertionPoints, kKrLockTargets,
    kKrMarkForms,      kKrFileModes,       kKrMessageWords,    kKrOpenTargets,    kKrPlayWords,
    kKrRecordWords,    kKrRepeatForms,     kKrResetTargets,    kKrShowTargets,    kKrSortOptions,
    kKrSecureWords,    kKrStartTargets,    kKrOptionWords,     kKrKillTargets,    kKrToolNames,
    kKrUnits,          kKrTypeWords,       kKrVisualEffectWords, kKrServerWords,
};

// The sizes come from the bounds in the private header. A table of more than 65535 rows would not
// compile, as braces refuse a constant that doesn't fit.
const uint16_t KrKeywordTableCounts[kKrKeywordTableCount] = {
    std::size(kKrSocketOptions),  std::size(kKrAppleEvent),     std::size(kKrDialogKinds),
    std::size(kKrCommandWords),   std::size(kKrDateFormats),    std::size(kKrEncryptWords),
    std::size(kKrExitTargets),    std::size(kKrImportExportFormats), std::size(kKrExpressionWords),
    std::size(kKrFindForms),      std::size(kKrDirections),     std::size(kKrGoDestinations),
    std::size(kKrHandlerKinds),   std::size(kKrInsertionPoints), std::size(kKrLockTargets),
    std::size(kKrMarkForms),      std::size(kKrFileModes),      std::size(kKrMessageWords),
    std::size(kKrOpenTargets),    std::size(kKrPlayWords),      std::size(kKrRecordWords),
    std::size(kKrRepeatForms),    std::size(kKrResetTargets),   std::size(kKrShowTargets),
    std::size(kKrSortOptions),    std::size(kKrSecureWords),    std::size(kKrStartTargets),
    std::size(kKrOptionWords),    std::size(kKrKillTargets),    std::size(kKrToolNames),
    std::size(kKrUnits),          std::size(kKrTypeWords),      std::size(kKrVisualEffectWords),
    std::size(kKrServerWords),
};

// Sorted by name for the bisection, so a new row goes in its place by spelling: "cr", "crlf",
// "cross". That shifts the index of each row after it. After the kind come the real, the integer
// and the text value, of which a row fills at most one. "null" has a kind of its own because a
// terminated text could not tell a NUL character from an empty text.
const KrScriptConstant KrScriptConstants[kKrScriptConstantCount] = {
    {"arrow", kKrScriptConstantInteger, 0, 29, nullptr},
    {"backslash", kKrScriptConstantText, 0, 0, "\\"},
    {"busy", kKrScriptConstantInteger, 0, 6, nullptr},
    {"clock", kKrScriptConstantInteger, 0, 14, nullptr},
    {"colon", kKrScriptConstantText, 0, 0, ":"},
    {"comma", kKrScriptConstantText, 0, 0, ","},
    {"cr", kKrScriptConstantText, 0, 0, "\n"},
    {"crlf", kKrScriptConstantText, 0, 0, "\r\n"},
    {"cross", kKrScriptConstantInteger, 0, 7, nullptr},
    {"done", kKrScriptConstantText, 0, 0, "done"},
    {"down", kKrScriptConstantText, 0, 0, "down"},
    {"eight", kKrScriptConstantInteger, 0, 8, nullptr},
    {"empty", kKrScriptConstantEmpty, 0, 0, nullptr},
    {"end", kKrScriptConstantText, 0, 0, "\x04"},
    {"endoffile", kKrScriptConstantText, 0, 0, "\x04"},
    {"eof", kKrScriptConstantText, 0, 0, "\x04"},
    {"false", kKrScriptConstantFalse, 0, 0, nullptr},
    {"five", kKrScriptConstantInteger, 0, 5, nullptr},
    {"formfeed", kKrScriptConstantText, 0, 0, "\x0C"},
    {"four", kKrScriptConstantInteger, 0, 4, nullptr},
    {"hand", kKrScriptConstantInteger, 0, 28, nullptr},
    {"help", kKrScriptConstantInteger, 0, 15, nullptr},
    {"ibeam", kKrScriptConstantInteger, 0, 9, nullptr},
    {"infinity", kKrScriptConstantInfinity, HUGE_VAL, 0, nullptr},
    {"left", kKrScriptConstantText, 0, 0, "left"},
    {"lf", kKrScriptConstantText, 0, 0, "\n"},
    {"linefeed", kKrScriptConstantText, 0, 0, "\n"},
    {"nine", kKrScriptConstantInteger, 0, 9, nullptr},
    {"none", kKrScriptConstantInteger, 0, 0, nullptr},
    {"null", kKrScriptConstantNulCharacter, 0, 0, nullptr},
    {"one", kKrScriptConstantInteger, 0, 1, nullptr},
    {"pi", kKrScriptConstantReal, 3.141592653589793, 0, nullptr},
    {"plus", kKrScriptConstantInteger, 0, 13, nullptr},
    {"quote", kKrScriptConstantText, 0, 0, "\""},
    {"return", kKrScriptConstantText, 0, 0, "\n"},
    {"right", kKrScriptConstantText, 0, 0, "right"},
    {"scrollbarfactor", kKrScriptConstantInteger, 0, 65535, nullptr},
    {"seven", kKrScriptConstantInteger, 0, 7, nullptr},
    {"six", kKrScriptConstantInteger, 0, 6, nullptr},
    {"slash", kKrScriptConstantText, 0, 0, "/"},
    {"space", kKrScriptConstantText, 0, 0, " "},
    {"tab", kKrScriptConstantText, 0, 0, "\t"},
    {"ten", kKrScriptConstantInteger, 0, 10, nullptr},
    {"three", kKrScriptConstantInteger, 0, 3, nullptr},
    {"true", kKrScriptConstantTrue, 0, 0, nullptr},
    {"two", kKrScriptConstantInteger, 0, 2, nullptr},
    {"up", kKrScriptConstantText, 0, 0, "up"},
    {"watch", kKrScriptConstantInteger, 0, 14, nullptr},
    {"zero", kKrScriptConstantInteger, 0, 0, nullptr},
};

// Searched from the front by type and id, so the order of rows matters only if two share both.
const KrPropertyExtraWord kKrPropertyExtraWords[kKrPropertyExtraWordCount] = {
    {"url", kKrTokenTypeChunk, kKrChunkUrl, kKrPropertyUrl},
};

// Returns 0 when no row has both this type and this id, so 0 can't serve as the property of a row.
uint16_t KrPropertyExtraWordFind(KrTokenType type, uint16_t id) {
  for (const KrPropertyExtraWord &row : kKrPropertyExtraWords)
    if (row.type == type && row.id == id) return row.property;
  return 0;
}

// False for a table number out of range or an unknown word, with r_entry left as it was. The entry
// found is the static row itself, not a copy, so the caller must not free it.
bool KrKeywordTableFind(uint32_t table, const char *chars, uint32_t count, const KrKeywordEntry *&r_entry) {
  if (table >= kKrKeywordTableCount) return false;
  uint16_t index;
  if (!FindRow(KrKeywordTables[table], KrKeywordTableCounts[table], chars, count, index)) return false;
  r_entry = &KrKeywordTables[table][index];
  return true;
}

// Gives the position in KrScriptConstants, not the value; r_index is unchanged when the word is
// unknown.
bool KrScriptConstantFind(const char *chars, uint32_t count, uint32_t &r_index) {
  // FindRow writes 16 bits, so the result is widened afterwards.
  uint16_t index;
  if (!FindRow(KrScriptConstants, kKrScriptConstantCount, chars, count, index)) return false;
  r_index = index;
  return true;
}
