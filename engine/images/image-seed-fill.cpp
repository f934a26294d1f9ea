// A span fill. Each pending span is a run of one row already marked in the
// mask, with the row it was found from on one side (its direction); taking
// a span looks for unmarked runs of the value in the rows on both sides
// under its columns, marks each whole run and adds it as a span. Marking a
// run as it is found means no run is added twice, so the table of pending
// spans stays small (4096 spans hold any ordinary picture) and grows when
// a picture needs more.
#include "engine/images/image-seed-fill.h"

#include <new>
#include <vector>

namespace {

struct Span {
  int32_t y;
  int32_t left;
  int32_t right;
  int32_t direction;
};

constexpr size_t kInitialSpans = 4096;

class SeedFill {
 public:
  SeedFill(const KrImageBitmap *bitmap, uint32_t value, uint8_t *mask, uint32_t stride)
      : m_bitmap(bitmap), m_value(value), m_mask(mask), m_stride(stride) {}

  bool run(int32_t x, int32_t y) {
    if (!fillable(x, y)) return true;
    try {
      m_spans.reserve(kInitialSpans);
      addRunAt(x, y, 1);
      while (!m_spans.empty()) {
        const Span span = m_spans.back();
        m_spans.pop_back();
        searchRow(span.y + span.direction, span.left, span.right, span.direction);
        searchRow(span.y - span.direction, span.left, span.right, -span.direction);
      }
    } catch (const std::bad_alloc &) {
      return false;
    }
    return true;
  }

 private:
  bool fillable(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || uint32_t(x) >= m_bitmap->width || uint32_t(y) >= m_bitmap->height) return false;
    return KrImageBitmapRow(m_bitmap, uint32_t(y))[x] == m_value && m_mask[size_t(y) * m_stride + uint32_t(x)] == 0;
  }

  // The whole run through (x, y), marked, becomes a pending span; gives its
  // right end.
  int32_t addRunAt(int32_t x, int32_t y, int32_t direction) {
    int32_t left = x, right = x;
    while (fillable(left - 1, y)) --left;
    while (fillable(right + 1, y)) ++right;
    uint8_t *row = m_mask + size_t(y) * m_stride;
    for (int32_t column = left; column <= right; ++column) row[column] = 255;
    m_spans.push_back({y, left, right, direction});
    return right;
  }

  void searchRow(int32_t y, int32_t left, int32_t right, int32_t direction) {
    if (y < 0 || uint32_t(y) >= m_bitmap->height) return;
    for (int32_t x = left; x <= right; ++x) {
      if (fillable(x, y)) x = addRunAt(x, y, direction);
    }
  }

  const KrImageBitmap *m_bitmap;
  uint32_t m_value;
  uint8_t *m_mask;
  uint32_t m_stride;
  std::vector<Span> m_spans;
};

}  // namespace

bool KrBitmapSeedFill(const KrImageBitmap *bitmap, uint32_t value, uint8_t *mask, uint32_t mask_stride, int32_t x,
                      int32_t y) {
  SeedFill fill(bitmap, value, mask, mask_stride);
  return fill.run(x, y);
}
