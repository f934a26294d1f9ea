// Object names written with a type word (button "OK") and the engine's
// forwarders to the data filters.
#include "engine/runtime/interface.h"
#include "engine/runtime/url.h"
#include "foundation/data-filter.h"

namespace {

// Tests whether a script's wording for an object fits the object's own name, either bare or as a
// type word with the name in quotes. KrObjectNameMatches looks the word up by chunk type through
// KrChunkTypeWord, whose table is scanned in order and yields an empty word for a code it lacks.
// The encoding functions at the end hand their arguments straight to the foundation and return its
// result.
struct ChunkTypeWord {
  uint32_t chunk_type;
  const char *word;
};

// The words follow the object type codes: 52 is a scrollbar, 53 a player.
constexpr ChunkTypeWord KrChunkTypeWords[] = {
    {41, "stack"},   {43, "audioclip"}, {44, "videoclip"}, {45, "background"},   {46, "card"},
    {48, "group"},   {50, "button"},    {52, "scrollbar"}, {53, "player"},       {54, "image"},
    {55, "graphic"}, {56, "EPS"},       {57, "magnifier"}, {58, "colorPalette"}, {59, "widget"},
    {60, "field"},
};

constexpr KrStringOptions kNameOptions = kKrStringOptionCompareCaselessNonliteral;

}  // namespace

const char *KrChunkTypeWord(uint32_t chunk_type) {
  for (const ChunkTypeWord &row : KrChunkTypeWords)
    if (row.chunk_type == chunk_type) return row.word;
  return "";
}

bool KrObjectNameMatches(__KrString *wanted, uint32_t chunk_type, __KrName *object_name) {
  __KrString *name = object_name != nullptr ? KrNameGetString(object_name) : nullptr;
  // An unnamed object matches nothing, not even an empty wanted text.
  if (name == nullptr || KrStringIsEmpty(name) || KrStringIsEmpty(wanted)) return false;
  if (KrStringIsEqualTo(wanted, name, kKrStringOptionCompareCaseless)) return true;
  uint32_t open, close;
  if (!KrStringFirstIndexOfChar(wanted, '"', 0, kKrStringOptionCompareExact, open) ||
      !KrStringFirstIndexOfChar(wanted, '"', open + 1, kKrStringOptionCompareExact, close))
    return false;
  // For button "OK" the quotes are at 7 and 10, so the range compared starts at 8 and is 2 long.
  // Text after the closing quote is ignored.
  if (!KrStringSubstringIsEqualTo(wanted, {open + 1, close - open - 1}, name, kNameOptions)) return false;
  const char *word = KrChunkTypeWord(chunk_type);
  // A chunk type without a word accepts the quoted name whatever precedes it.
  if (*word == 0) return true;
  KrAutoValue<__KrString> prefix;
  uint32_t matched = 0;
  // The word must open the text and end by the quote; what lies between is not checked, so button
  // of "OK" matches too.
  return KrStringCreateWithCString(word, prefix.out()) && KrStringBeginsWith(wanted, *prefix, kNameOptions, &matched) &&
         matched <= open;
}

bool KrEngineBase64Encode(__KrData *data, __KrString *&r_string) { return KrFiltersBase64Encode(data, r_string); }

bool KrEngineBase64Decode(__KrString *string, __KrData *&r_data) { return KrFiltersBase64Decode(string, r_data); }

bool KrEngineUrlEncode(__KrString *string, bool utf8, __KrString *&r_string) {
  return KrStringUrlEncode(string, utf8, r_string);
}
