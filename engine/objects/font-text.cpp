// Text measured and drawn through a font. The graphics library caches
// widths by the exact text, so a string is cut into chunks of about 64
// units at spaces, slashes or character boundaries: recurring words then
// hit the cache. A chunk never splits a surrogate pair or parts a base
// from its combining marks; right to left, chunks come from the end.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/objects/font-platform.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

constexpr uint32_t kChunkUnits = kKrFontChunkUnits, kInlineUnits = 512;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Marks are looked up only in the basic plane, from U+0300 on.
bool IsCombiningMark(char16_t unit) { return unit >= 0x300 && KrUnicodeIsCombiningMark(unit); }

// The length of the next chunk of units[0, count), left to right.
uint32_t CutForward(const char16_t *units, uint32_t count) {
  uint32_t i = IsHighSurrogate(units[0]) ? 2 : 1;
  // Units fewer than a chunk's are one chunk unless a space cuts them: most
  // texts, a word at a time as layout measures them, need no more look.
  if (count < kChunkUnits) {
    for (; i < count; i += IsHighSurrogate(units[i]) ? 2 : 1)
      if (units[i] == u' ') return i;
    return count;
  }
  bool candidate = false, slash = false;
  uint32_t cut = 0;
  while (i < count && !(i >= kChunkUnits && candidate)) {
    const char16_t unit = units[i];
    if (unit == u' ') return i;
    if (unit == u'/') {
      cut = i;
      candidate = slash = true;
    } else if (!slash && !IsCombiningMark(unit)) {
      cut = i;
      candidate = true;
    }
    i += IsHighSurrogate(unit) ? 2 : 1;
  }
  if (!candidate || count < kChunkUnits) return count;
  return cut;
}

// The length of the last chunk of units[0, count), taken from its end.
uint32_t CutBackward(const char16_t *units, uint32_t count) {
  uint32_t i = 0;
  bool candidate = false, slash = false;
  uint32_t cut = 0;
  while (i < count && !(i >= kChunkUnits && candidate)) {
    const uint32_t end = count - i;
    const char16_t unit = units[end - 1];
    const uint32_t width = IsLowSurrogate(unit) && end >= 2 && IsHighSurrogate(units[end - 2]) ? 2 : 1;
    if (unit == u' ') return i + 1;
    if (unit == u'/') {
      cut = i + width;
      candidate = slash = true;
    } else if (!slash && (width == 2 || !IsCombiningMark(unit))) {
      cut = i + width;
      candidate = true;
    }
    i += width;
  }
  if (!candidate || count < kChunkUnits) return count;
  return cut;
}

// The range's units, copied out once for every chunk to read; a range of
// a few hundred units, as layout measures a block at a time, stays off the
// heap.
class RangeUnits {
 public:
  RangeUnits(__KrString *string, KrRange range) {
    const uint32_t length = string != nullptr ? KrStringGetLength(string) : 0;
    if (range.offset >= length) return;
    m_count = std::min(range.length, length - range.offset);
    if (m_count > kInlineUnits) {
      m_heap.resize(m_count);
      m_units = m_heap.data();
    }
    KrStringGetChars(string, {range.offset, m_count}, m_units);
  }
  RangeUnits(const RangeUnits &) = delete;
  RangeUnits &operator=(const RangeUnits &) = delete;
  const char16_t *get() const { return m_units; }
  uint32_t count() const { return m_count; }

 private:
  char16_t m_inline[kInlineUnits];
  std::u16string m_heap;
  char16_t *m_units = m_inline;
  uint32_t m_count = 0;
};

// Hands each chunk of the units on, in reading order or from the end.
template <typename Visit>
void ForEachChunk(const char16_t *units, uint32_t count, bool right_to_left, Visit visit) {
  uint32_t start = 0;
  while (count > 0) {
    if (right_to_left) {
      const uint32_t length = CutBackward(units + start, count);
      if (!visit(units + start + count - length, length)) return;
      count -= length;
    } else {
      const uint32_t length = CutForward(units + start, count);
      if (!visit(units + start, length)) return;
      start += length;
      count -= length;
    }
  }
}

float MeasureUnits(const KrGFont &descriptor, const char16_t *units, uint32_t count, KrGAffineTransform transform) {
  return KrGContextMeasurePlatformText(nullptr, units, count * 2, descriptor, transform);
}

}  // namespace

void KrFontForEachTextChunk(KrFont *font, __KrString *string, KrRange range, KrFontTextChunkCallback callback,
                            void *data, bool right_to_left) {
  RangeUnits units(string, range);
  ForEachChunk(units.get(), units.count(), right_to_left,
               [&](const char16_t *chunk, uint32_t length) { return callback(font, chunk, length, data); });
}

KrFontUnitMeasurer::KrFontUnitMeasurer(KrFont *font, KrGAffineTransform transform)
    : m_text(KrFontPlatformDescriptor(font), transform),
      m_has_font(KrFontGetPlatformFont(font) != nullptr) {}

float KrFontUnitMeasurer::measure(const char16_t *units, uint32_t count, float *x_run) const {
  if (!m_has_font || count == 0) return 0;
  float width = 0;
  ForEachChunk(units, count, false, [&](const char16_t *chunk, uint32_t length) {
    const float chunk_width = m_text.measure(chunk, length);
    width += chunk_width;
    if (x_run != nullptr) *x_run += chunk_width;
    return true;
  });
  return width;
}

float KrFontMeasureUnits(KrFont *font, const char16_t *units, uint32_t count, KrGAffineTransform transform,
                         float *x_run) {
  return KrFontUnitMeasurer(font, transform).measure(units, count, x_run);
}

float KrFontMeasureTextRange(KrFont *font, __KrString *string, KrRange range, KrGAffineTransform transform) {
  if (KrFontGetPlatformFont(font) == nullptr || range.length == 0) return 0;
  RangeUnits units(string, range);
  return KrFontMeasureUnits(font, units.get(), units.count(), transform);
}

float KrFontMeasureTextFloat(KrFont *font, __KrString *string, KrGAffineTransform transform) {
  return KrFontMeasureTextRange(font, string, {0, string != nullptr ? KrStringGetLength(string) : 0}, transform);
}

int32_t KrFontMeasureTextRangeInt(KrFont *font, __KrString *string, KrRange range, KrGAffineTransform transform) {
  return int32_t(std::floor(KrFontMeasureTextRange(font, string, range, transform)));
}

int32_t KrFontMeasureText(KrFont *font, __KrString *string, KrGAffineTransform transform) {
  return int32_t(std::floor(KrFontMeasureTextFloat(font, string, transform)));
}

bool KrFontMeasureTextRangeImageBounds(KrFont *font, __KrString *string, KrRange range,
                                       KrGAffineTransform transform, KrGRectangle &r_bounds) {
  r_bounds = {};
  if (KrFontGetPlatformFont(font) == nullptr || range.length == 0) return true;
  const KrGFont descriptor = KrFontPlatformDescriptor(font);
  RangeUnits units(string, range);
  ForEachChunk(units.get(), units.count(), false, [&](const char16_t *chunk, uint32_t length) {
    KrGRectangle bounds;
    if (KrGContextMeasurePlatformTextImageBounds(nullptr, chunk, length * 2, descriptor, transform, bounds)) {
      bounds.x += r_bounds.width;
      r_bounds = KrGRectangleUnion(r_bounds, bounds);
    }
    return true;
  });
  return true;
}

bool KrFontMeasureTextImageBounds(KrFont *font, __KrString *string, KrGAffineTransform transform,
                                  KrGRectangle &r_bounds) {
  return KrFontMeasureTextRangeImageBounds(font, string, {0, string != nullptr ? KrStringGetLength(string) : 0},
                                           transform, r_bounds);
}

void KrFontDrawTextRange(KrGContext *context, float x, float y, __KrString *string, KrRange range, KrFont *font,
                         bool right_to_left, bool chunked) {
  if (KrFontGetPlatformFont(font) == nullptr || range.length == 0) return;
  const KrGFont descriptor = KrFontPlatformDescriptor(font);
  RangeUnits units(string, range);
  if (!chunked) {
    KrGContextDrawPlatformText(context, units.get(), units.count() * 2, {x, y}, descriptor, right_to_left);
    return;
  }
  const KrGAffineTransform device = KrGContextGetDeviceTransform(context);
  ForEachChunk(units.get(), units.count(), right_to_left, [&](const char16_t *chunk, uint32_t length) {
    KrGContextDrawPlatformText(context, chunk, length * 2, {x, y}, descriptor, right_to_left);
    x += MeasureUnits(descriptor, chunk, length, device);
    return true;
  });
}

void KrFontDrawText(KrGContext *context, float x, float y, __KrString *string, KrFont *font, bool right_to_left,
                    bool chunked) {
  KrFontDrawTextRange(context, x, y, string, {0, string != nullptr ? KrStringGetLength(string) : 0}, font,
                      right_to_left, chunked);
}
