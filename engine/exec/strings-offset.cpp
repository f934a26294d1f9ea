// The offset functions: where a needle first occurs in a haystack after a
// number of skipped units, counted from 1 at the first unit after them, so
// that the answer plus the skip is the position in the whole haystack.
#include <algorithm>
#include <memory>

#include "engine/exec/strings-search.h"
#include "foundation/string-index.h"
#include "foundation/text-chunk.h"

namespace {

// With wholeMatches an occurrence counts only when it fills its chunk; the
// search then goes on after the delimiter that ends the chunk, numbering on
// from there.
bool FindWholeChunk(KrExecContext &context, __KrString *needle, __KrString *haystack, __KrString *delimiter,
                    uint32_t skip, uint32_t &r_chunk) {
  const uint32_t length = KrStringGetLength(haystack);
  // The range shrinks from the front after each chunk that the needle does not fill, while
  // first_chunk holds how many chunks lie before it. For the needle "b" in "ab,b" split at commas,
  // the first pass rejects chunk 0, range becomes {3, 1} and first_chunk 1, and the second pass
  // answers 1 + 0 = 1.
  KrRange range = {0, length};
  uint32_t first_chunk = 0;
  for (;;) {
    uint32_t index;
    KrRange found;
    KrRange before;
    KrRange after;
    if (!KrStringDelimitedOffset(haystack, range, needle, delimiter, skip, context.getStringOptions(), index, &found,
                                 &before, &after))
      return false;
    // A chunk starts where the searched range does or right after the delimiter before it, and
    // ends at the end of the haystack or at the delimiter after it. The needle must touch both
    // ends.
    const bool fills_start = found.offset == range.offset || found.offset == before.offset + before.length;
    const bool fills_end = found.offset + found.length == length || found.offset + found.length == after.offset;
    if (fills_start && fills_end) {
      r_chunk = first_chunk + index;
      return true;
    }
    // With no delimiter after the occurrence, its chunk was the last one and there is nothing left
    // to search.
    if (after.length == 0) return false;
    // index counts from the start of the old range, so the rejected chunk and those before it are
    // added before the range moves.
    first_chunk += index + 1;
    range.offset = after.offset + after.length;
    range.length = length - range.offset;
    // The skipped chunks are already behind the new range; keeping the count would skip further
    // ones.
    skip = 0;
  }
}

}  // namespace

bool KrStringsEvalOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                         uint32_t &r_offset) {
  uint32_t index;
  KrRange skipped;
  KrRange chars;
  if (KrStringIsEmpty(needle)) {
    r_offset = 0;
    return true;
  }
  // skip counts graphemes but the search works on string indices, so the skipped graphemes are
  // first mapped to the index where the search starts.
  if (!KrStringMapIndices(haystack, kKrCharChunkTypeGrapheme, KrRange{0, skip}, skipped)) return context.dropErrorAndFail();
  if (!KrStringFirstIndexOf(haystack, needle, skipped.length, context.getStringOptions(), index)) {
    r_offset = 0;
    return true;
  }
  if (!KrStringUnmapIndices(haystack, kKrCharChunkTypeGrapheme, KrRange{0, index}, chars)) return context.dropErrorAndFail();
  // chars.length counts all graphemes before the match, the skipped ones included. For "l" in
  // "hello" with skip 3, the match is at index 3 and the answer is 3 - 3 + 1 = 1.
  r_offset = chars.length - skip + 1;
  return true;
}

bool KrStringsEvalByteOffset(KrExecContext &, __KrData *needle, __KrData *haystack, uint32_t skip,
                             uint32_t &r_offset) {
  const uint32_t length = KrDataGetLength(haystack);
  uint32_t index;
  // The test of skip comes before the search because length - skip is unsigned and would wrap for
  // a larger skip.
  const bool found = KrDataGetLength(needle) != 0 && length >= KrDataGetLength(needle) && skip < length &&
                     KrDataFirstIndexOf(haystack, needle, KrRange{skip, length - skip}, index);
  r_offset = found ? index + 1 : 0;
  return true;
}

bool KrStringsEvalDelimitedOffset(KrExecContext &context, __KrString *needle, __KrString *haystack,
                                  __KrString *delimiter, uint32_t skip, uint32_t &r_offset) {
  uint32_t chunk = 0;
  const bool found =
      !KrStringIsEmpty(needle) &&
      (context.getWholeMatches()
           ? FindWholeChunk(context, needle, haystack, delimiter, skip, chunk)
           : KrStringDelimitedOffset(haystack, KrRange{0, KrStringGetLength(haystack)}, needle, delimiter, skip,
                                     context.getStringOptions(), chunk, nullptr, nullptr, nullptr));
  // chunk counts from 0 at the start of the haystack, skipped chunks included: "c" in "a,b,c" with
  // skip 1 is chunk 2, giving 2 - 1 + 1 = 2.
  r_offset = found ? chunk - skip + 1 : 0;
  return true;
}

bool KrStringsEvalLineOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                             uint32_t &r_offset) {
  return KrStringsEvalDelimitedOffset(context, needle, haystack, context.getLineDelimiter(), skip, r_offset);
}

bool KrStringsEvalItemOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                             uint32_t &r_offset) {
  return KrStringsEvalDelimitedOffset(context, needle, haystack, context.getItemDelimiter(), skip, r_offset);
}

bool KrStringsEvalChunkOffset(KrExecContext &context, __KrString *needle, __KrString *haystack, uint32_t skip,
                              uint32_t chunk_type, uint32_t &r_offset) {
  std::unique_ptr<KrTextChunkIterator> iterator(context.createTextChunkIterator(haystack, chunk_type));
  if (iterator == nullptr) return context.dropErrorAndFail();
  // The skip is capped at the largest int32_t, since a larger one would turn negative in the
  // conversion.
  r_offset = iterator->chunkOffset(needle, int32_t(std::min<uint32_t>(skip, 0x7FFFFFFF)), nullptr,
                                   context.getWholeMatches());
  return true;
}
