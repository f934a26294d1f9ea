// Borrowed character runs: comparison, search, splitting into lines and copies.
#include <cctype>
#include <cstring>

#include "engine/runtime/cstring.h"

namespace {

// Copies the two bytes because a view may start at an odd address, where a direct 16-bit read is
// not allowed. The unit is in host byte order.
uint16_t UnitAt(const char *at) {
  uint16_t unit;
  std::memcpy(&unit, at, 2);
  return unit;
}

}  // namespace

// A null text gives a view with null data and length 0.
KrCStringView::KrCStringView(const char *text) : data(text), length(KrCStringLength(text)) {}

void KrCStringViewSet(KrCStringView &r_view, const char *text) { r_view = KrCStringView(text); }

bool KrCStringView::isEqual(KrCStringView other) const {
  return length == other.length && (data == other.data || std::strncmp(data, other.data, length) == 0);
}

bool KrCStringView::isEqualCaseless(KrCStringView other) const {
  return length == other.length && (data == other.data || KrCStringCompareCaselessN(data, other.data, length) == 0);
}

bool KrCStringView::isNotEqualCaseless(KrCStringView other) const { return !isEqualCaseless(other); }

// This view is the pattern and the argument is the text searched: "lo" looked for in "hello" gives
// offset 3. An empty pattern is not found, and r_offset is written only on a match.
bool KrCStringView::find(KrCStringView searched, uint32_t &r_offset, bool exact) const {
  uint32_t n = length;
  uint32_t m = searched.length;
  if (n == 0 || m == 0 || m < n) return false;
  int first = std::tolower(static_cast<unsigned char>(data[0]));
  // The check above ensures m >= n, so the unsigned difference cannot wrap. The first character is
  // tested before the whole pattern to reject most offsets cheaply.
  for (uint32_t i = 0; i <= m - n; ++i) {
    const char *at = searched.data + i;
    bool match = exact ? at[0] == data[0] && std::memcmp(at, data, n) == 0
                       : std::tolower(static_cast<unsigned char>(at[0])) == first &&
                             KrCStringCompareCaselessN(at, data, n) == 0;
    if (match) {
      r_offset = i;
      return true;
    }
  }
  return false;
}

// Moves data to the character found and sets x_remaining to the bytes from there to the end, the
// character included. The length field is not updated, so the caller must rebuild the view. When
// nothing is found, neither data nor x_remaining changes.
bool KrCStringView::findChar(uint32_t &x_remaining, uint16_t character, bool wide) {
  const char *end = data + x_remaining;
  uint32_t step = wide ? 2 : 1;
  // A wide search steps by whole units, and an odd last byte is not examined.
  for (const char *at = data; at + step <= end; at += step) {
    uint16_t unit = wide ? UnitAt(at) : static_cast<unsigned char>(*at);
    if (unit == character) {
      data = at;
      x_remaining = static_cast<uint32_t>(end - at);
      return true;
    }
  }
  return false;
}

// "a=b=c" split at '=' gives "a" and "b=c"; without the character the head is the whole view and
// the tail an empty view at its end. r_head is assigned before the tail is worked out, so it must
// not be this view itself.
bool KrCStringView::splitAt(char character, KrCStringView &r_head, KrCStringView &r_tail) const {
  const void *found = length == 0 ? nullptr : std::memchr(data, character, length);
  if (found == nullptr) {
    r_head = *this;
    r_tail = KrCStringView(data + length, 0);
    return true;
  }
  uint32_t head = static_cast<uint32_t>(static_cast<const char *>(found) - data);
  r_head = KrCStringView(data, head);
  r_tail = KrCStringView(data + head + 1, length - head - 1);
  return true;
}

// Frees the array passed in, so x_lines must be null or come from KrRawArrayAllocate. The new
// lines point into this view's characters and last only as long as those do. "a\nb\n" gives two
// lines, "a" and "b", and an empty view with non-null data gives one empty line.
void KrCStringView::splitLines(KrCStringLine *&x_lines, uint16_t &r_count, bool wide) const {
  KrRawArrayFree(x_lines);
  x_lines = nullptr;
  r_count = 0;
  if (data == nullptr) return;
  uint32_t step = wide ? 2 : 1;
  // A wide text is cut to an even number of bytes, so that only whole units are read.
  uint32_t size = wide ? length & ~1u : length;
  // One line more than the line feeds that have something after them; the
  // count must fit the 16-bit result.
  uint32_t count = 1;
  // The bound leaves out the last unit, so a line feed at the very end does not count as the start
  // of another line.
  for (uint32_t i = 0; i + step < size; i += step) {
    uint16_t unit = wide ? UnitAt(data + i) : static_cast<unsigned char>(data[i]);
    if (unit == '\n' && ++count > UINT16_MAX) return;
  }
  KrCStringLine *lines = static_cast<KrCStringLine *>(KrRawArrayAllocate(count, sizeof(KrCStringLine)));
  if (lines == nullptr) return;
  lines[0] = {data, size};
  uint32_t written = 1;
  KrCStringView rest(data, size);
  while (rest.length != 0) {
    const char *start = rest.data;
    uint32_t remaining = rest.length;
    if (!rest.findChar(remaining, '\n', wide)) {
      lines[written - 1] = {start, rest.length};
      break;
    }
    lines[written - 1] = {start, static_cast<uint32_t>(rest.data - start)};
    // Continues after the line feed, using the remaining count from findChar. Stopping when
    // nothing is left, before written grows, keeps the lines filled equal to the count made above.
    rest = KrCStringView(rest.data + step, remaining - step);
    if (rest.length == 0) break;
    ++written;
  }
  x_lines = lines;
  r_count = static_cast<uint16_t>(count);
}

// Writes exactly length bytes and no terminator.
void KrCStringView::copyLowercase(char *r_buffer) const {
  for (uint32_t i = 0; i < length; ++i) {
    int byte = static_cast<unsigned char>(data[i]);
    r_buffer[i] = static_cast<char>(std::isupper(byte) ? std::tolower(byte) : byte);
  }
}

// The copy is terminated and is released with KrRawArrayFree, not KrCStringFree.
char *KrCStringView::clone() const { return KrCStringCloneN(data, length); }
