// Comparison of data values and searches for byte runs within them.
#include <algorithm>
#include <cstring>

#include "foundation/data.h"

namespace {

// Compares data values and finds byte runs inside them, reading each value through a borrowed
// pointer and length. The lengths settle how far memcmp may read, so they are checked or cut to
// the shorter one first. Both index searches go through SearchBounds, which clamps the caller's
// range and turns away an empty needle, and the containment test builds on the forward search. No
// reference is taken, so the caller must keep both values alive and unchanged during a call.
struct Bytes {
  const unsigned char *bytes;
  uint32_t length;
};

Bytes BytesOf(__KrData *data) { return Bytes{KrDataGetBytePtr(data), KrDataGetLength(data)}; }

// Reads needle.length bytes from `at`, so callers must first make sure that many remain.
bool Matches(const unsigned char *at, Bytes needle) { return std::memcmp(at, needle.bytes, needle.length) == 0; }

// The clamped range as [start, end), or false when the needle cannot fit in it.
bool SearchBounds(Bytes haystack, Bytes needle, KrRange range, uint32_t &r_start, uint32_t &r_end) {
  // Clamping the offset first keeps the subtraction below from wrapping. In 10 bytes, offset 8 and
  // length 5 give [8, 10), so a 3-byte needle is refused.
  r_start = std::min(range.offset, haystack.length);
  r_end = r_start + std::min(range.length, haystack.length - r_start);
  return needle.length != 0 && needle.length <= r_end - r_start;
}

}  // namespace

bool KrDataIsEqualTo(__KrData *data, __KrData *other) {
  Bytes a = BytesOf(data);
  Bytes b = BytesOf(other);
  // The zero test keeps memcmp from getting the null pointer that an empty value can hold.
  return a.length == b.length && (a.length == 0 || Matches(a.bytes, b));
}

int32_t KrDataCompareTo(__KrData *data, __KrData *other) {
  Bytes a = BytesOf(data);
  Bytes b = BytesOf(other);
  uint32_t common = std::min(a.length, b.length);
  if (common != 0) {
    int order = std::memcmp(a.bytes, b.bytes, common);
    if (order != 0) return order;
  }
  // Lengths past 2 GB would wrap the difference and flip its sign.
  int64_t difference = static_cast<int64_t>(a.length) - b.length;
  return static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}

bool KrDataContains(__KrData *data, __KrData *bytes) {
  uint32_t offset;
  // An empty run counts as contained, though the index search would report it as not found.
  return KrDataIsEmpty(bytes) || KrDataFirstIndexOf(data, bytes, KrRange{0, UINT32_MAX}, offset);
}

bool KrDataBeginsWith(__KrData *data, __KrData *bytes) {
  Bytes haystack = BytesOf(data);
  Bytes needle = BytesOf(bytes);
  return needle.length == 0 || (needle.length <= haystack.length && Matches(haystack.bytes, needle));
}

bool KrDataEndsWith(__KrData *data, __KrData *bytes) {
  Bytes haystack = BytesOf(data);
  Bytes needle = BytesOf(bytes);
  return needle.length == 0 ||
         (needle.length <= haystack.length && Matches(haystack.bytes + haystack.length - needle.length, needle));
}

bool KrDataFirstIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset) {
  Bytes haystack = BytesOf(data);
  Bytes needle = BytesOf(bytes);
  uint32_t start, end;
  if (!SearchBounds(haystack, needle, range, start, end)) return false;
  // Candidates are the places of the needle's first byte.
  const unsigned char *last = haystack.bytes + end - needle.length;
  for (const unsigned char *at = haystack.bytes + start; at <= last; ++at) {
    // The count takes in `last` itself, the final place where the whole needle still fits.
    at = static_cast<const unsigned char *>(std::memchr(at, needle.bytes[0], last - at + 1));
    if (at == nullptr) break;
    if (Matches(at, needle)) {
      r_offset = static_cast<uint32_t>(at - haystack.bytes) - start;
      return true;
    }
  }
  r_offset = 0;
  return false;
}

bool KrDataLastIndexOf(__KrData *data, __KrData *bytes, KrRange range, uint32_t &r_offset) {
  Bytes haystack = BytesOf(data);
  Bytes needle = BytesOf(bytes);
  uint32_t start, end;
  if (!SearchBounds(haystack, needle, range, start, end)) return false;
  // p is tested before it is lowered, so it starts one too high and still reaches start, even 0.
  // For [0, 10) and a 3-byte needle it runs from 7 down to 0.
  for (uint32_t p = end - needle.length + 1; p-- > start;) {
    if (Matches(haystack.bytes + p, needle)) {
      r_offset = p - start;
      return true;
    }
  }
  return false;
}
