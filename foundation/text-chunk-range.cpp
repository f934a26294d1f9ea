// Resolution of one-based chunk numbers, negative ones counting from the
// end, into zero-based runs, with the counts of bytes, code units, chars and
// list elements that the ready-made resolvers use.
#include "foundation/data.h"
#include "foundation/proper-list.h"
#include "foundation/string-index.h"
#include "foundation/text-chunk.h"

namespace {

// Computes a start and a count from chunk numbers in 64-bit arithmetic, so that adding a count to
// an extreme 32-bit number cannot overflow. KrChunkResolveRange and KrChunkResolveIndex hold the
// rules, and the typed functions below them only supply a matching count callback and its context.
// Strict mode refuses numbers outside the chunks, leaving the results unwritten, while the other
// mode only raises negative results to zero. The start is relative to the range passed in, whose
// offset is not added.
constexpr int64_t kMostChunks = 2147483647;

// Asks the callback for the count the first time it is needed only.
class ChunkCount {
 public:
  ChunkCount(KrChunkCountCallback callback, void *context, const KrRange *range)
      : m_callback(callback), m_context(context), m_range(range) {}

  // Counting can mean walking the whole text, so the result is kept. Outside strict mode, positive
  // numbers never ask for it.
  int64_t get() {
    if (m_count < 0) {
      uint32_t count = m_callback(m_context, m_range);
      // Larger counts are cut to the greatest number an int32_t chunk number can name.
      m_count = count > kMostChunks ? kMostChunks : count;
    }
    return m_count;
  }

 private:
  KrChunkCountCallback m_callback;
  void *m_context;
  const KrRange *m_range;
  // Negative means not asked yet; a real count, even 0, is never negative.
  int64_t m_count = -1;
};

// The length of the value the range leaves, the range running at most to
// the value's end.
uint32_t ClippedLength(uint32_t length, const KrRange *range) {
  if (range == nullptr) return length;
  if (range->offset >= length) return 0;
  // Compares with the room left instead of adding offset and length, which could wrap. For length
  // 10, the range {8, 5} leaves 2.
  return range->length < length - range->offset ? range->length : length - range->offset;
}

}  // namespace

bool KrChunkResolveRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first, int32_t last,
                         KrChunkCountCallback count_chunks, void *context, const KrRange *range, uint32_t &r_start,
                         uint32_t &r_count) {
  ChunkCount n(count_chunks, context, range);
  // With 10 chunks, first 2 gives 1 and first -3 gives 7. First 0 gives -1, the place before the
  // start.
  int64_t start = first < 0 ? first + n.get() : first - int64_t{1};
  // The finish is the zero-based end, one past the last chunk, so a positive last needs no change:
  // 2 to 4 gives start 1, finish 4, count 3. With 10 chunks, last -1 gives 10.
  int64_t finish = last < 0 ? last + n.get() + 1 : last;
  // A start before the first chunk is moved to 0 below, so the count must run from 0 as well: 0 to
  // 3 gives start 0, count 3.
  int64_t count = start >= 0 ? finish - start : finish;
  if (strict) {
    // A reversed run is as empty as one that ends where it starts.
    if (start < -1 || (start == -1 && !allow_before_start) || count <= 0) return false;
    // With 10 chunks, 5 to 11 ends one past the last and passes only with allow_at_end; 5 to 12 is
    // refused in either case.
    if (start + count > n.get() + 1 || (start + count == n.get() + 1 && !allow_at_end)) return false;
  }
  r_start = start >= 0 ? static_cast<uint32_t>(start) : 0;
  // A reversed run such as 5 to 2 has count -2 and becomes empty. Nothing is cut at the far end:
  // outside strict mode, 20 to 25 of 10 chunks gives start 19, count 6.
  r_count = count >= 0 ? static_cast<uint32_t>(count) : 0;
  return true;
}

bool KrChunkResolveIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                         KrChunkCountCallback count_chunks, void *context, const KrRange *range, uint32_t &r_start,
                         uint32_t &r_count) {
  ChunkCount n(count_chunks, context, range);
  // With 10 chunks, index 3 gives 2, -1 gives 9 and 0 gives -1.
  int64_t at = index < 0 ? index + n.get() : index - int64_t{1};
  if (strict) {
    if (at < -1 || (at == -1 && !allow_before_start)) return false;
    // A position equal to the count is the place just after the last chunk: index 11 of 10 chunks
    // passes only with allow_at_end.
    if (at > n.get() || (at == n.get() && !allow_at_end)) return false;
  }
  r_start = at >= 0 ? static_cast<uint32_t>(at) : 0;
  // Before the start there is no chunk, so the count is 0. The place after the end still gets 1,
  // so the run can reach past the text.
  r_count = at >= 0 ? 1 : 0;
  return true;
}

// The context is cast without a check, so each callback must be paired with the type of value it
// expects.
uint32_t KrChunkCountBytes(void *data, const KrRange *range) {
  return ClippedLength(KrDataGetLength(static_cast<__KrData *>(data)), range);
}

uint32_t KrChunkCountCodeunits(void *string, const KrRange *range) {
  return ClippedLength(KrStringGetLength(static_cast<__KrString *>(string)), range);
}

uint32_t KrChunkCountChars(void *string, const KrRange *range) {
  __KrString *text = static_cast<__KrString *>(string);
  uint32_t length = KrStringGetLength(text);
  KrRange units = {0, length};
  // Both offset and length are clipped, so the mapping is never asked about units beyond the text.
  if (range != nullptr) units = {range->offset < length ? range->offset : length, ClippedLength(length, range)};
  KrRange chars;
  // A char may cover several code units, so the units are mapped to chars to count them. If the
  // mapping fails, the count is 0.
  return KrStringUnmapGraphemeIndices(text, units, chars) ? chars.length : 0;
}

uint32_t KrChunkCountElements(void *list, const KrRange *range) {
  return ClippedLength(KrProperListGetLength(static_cast<__KrProperList *>(list)), range);
}

bool KrChunkResolveByteRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first, int32_t last,
                             __KrData *data, const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveRange(strict, allow_before_start, allow_at_end, first, last, KrChunkCountBytes, data, range,
                             r_start, r_count);
}

bool KrChunkResolveByteIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index, __KrData *data,
                             const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveIndex(strict, allow_before_start, allow_at_end, index, KrChunkCountBytes, data, range, r_start,
                             r_count);
}

bool KrChunkResolveCodeunitRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                 int32_t last, __KrString *string, const KrRange *range, uint32_t &r_start,
                                 uint32_t &r_count) {
  return KrChunkResolveRange(strict, allow_before_start, allow_at_end, first, last, KrChunkCountCodeunits, string,
                             range, r_start, r_count);
}

bool KrChunkResolveCodeunitIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                 __KrString *string, const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveIndex(strict, allow_before_start, allow_at_end, index, KrChunkCountCodeunits, string, range,
                             r_start, r_count);
}

// Start and count are in chars, not code units, so they must be mapped before they can index the
// string's units.
bool KrChunkResolveCharRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first, int32_t last,
                             __KrString *string, const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveRange(strict, allow_before_start, allow_at_end, first, last, KrChunkCountChars, string, range,
                             r_start, r_count);
}

bool KrChunkResolveCharIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                             __KrString *string, const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveIndex(strict, allow_before_start, allow_at_end, index, KrChunkCountChars, string, range,
                             r_start, r_count);
}

bool KrChunkResolveElementRange(bool strict, bool allow_before_start, bool allow_at_end, int32_t first,
                                int32_t last, __KrProperList *list, const KrRange *range, uint32_t &r_start,
                                uint32_t &r_count) {
  return KrChunkResolveRange(strict, allow_before_start, allow_at_end, first, last, KrChunkCountElements, list, range,
                             r_start, r_count);
}

bool KrChunkResolveElementIndex(bool strict, bool allow_before_start, bool allow_at_end, int32_t index,
                                __KrProperList *list, const KrRange *range, uint32_t &r_start, uint32_t &r_count) {
  return KrChunkResolveIndex(strict, allow_before_start, allow_at_end, index, KrChunkCountElements, list, range,
                             r_start, r_count);
}
