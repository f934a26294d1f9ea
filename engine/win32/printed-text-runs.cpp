// The glyph runs of printed text as they are built and handed out: pieces
// join a run in visual order whatever their direction, and positions come
// out at the size asked for.
#include <cstring>

#include "engine/win32/printed-text.h"
#include "foundation/memory.h"

namespace {

// Assigns the new block only on success, so on failure x_items keeps its old pointer and the run
// still has it to free.
template <typename T>
bool Grow(T *&x_items, uint32_t count) {
  void *block;
  if (!KrMemoryReallocate(x_items, size_t{count} * sizeof(T), block)) return false;
  x_items = static_cast<T *>(block);
  return true;
}

}  // namespace

// Characters and clusters are appended in logical order, while glyphs stay in visual order: an odd
// level puts the new piece's glyphs, reversed, in front of the old ones. Every check and
// allocation comes before the first write, so a failed call leaves the run's counts and contents
// as they were.
bool KrPrintGlyphRunAppend(KrPrintGlyphRun &x_run, const char16_t *characters, uint32_t count,
                           const uint16_t *clusters, const uint16_t *glyphs, const int32_t *advances,
                           const KrPrintGlyphOffset *offsets, uint32_t glyph_count) {
  // Characters without glyphs would have no glyph for their clusters to point at, and glyph_count
  // - 1 below would wrap.
  if (glyph_count == 0 && count != 0) return false;
  uint32_t old_glyphs = x_run.glyph_count, old_characters = x_run.character_count;
  uint64_t total_glyphs = uint64_t{old_glyphs} + glyph_count, total_characters = uint64_t{old_characters} + count;
  // Clusters are 16-bit glyph indices.
  if (total_glyphs > UINT16_MAX || total_characters > UINT32_MAX / 2) return false;
  if (total_glyphs > x_run.glyph_capacity) {
    if (!Grow(x_run.glyphs, uint32_t(total_glyphs)) || !Grow(x_run.advances, uint32_t(total_glyphs)) ||
        !Grow(x_run.offsets, uint32_t(total_glyphs)))
      return false;
    // Raised only once all three arrays have grown, so the capacity never exceeds the smallest of
    // them.
    x_run.glyph_capacity = uint32_t(total_glyphs);
  }
  if (total_characters > x_run.character_capacity) {
    if (!Grow(x_run.characters, uint32_t(total_characters)) || !Grow(x_run.clusters, uint32_t(total_characters)))
      return false;
    x_run.character_capacity = uint32_t(total_characters);
  }

  if (count != 0) std::memcpy(x_run.characters + old_characters, characters, count * sizeof(char16_t));
  bool reverse = (x_run.level & 1) != 0;
  uint32_t at = old_glyphs;
  // With 2 old glyphs and 3 new ones, old clusters 1, 0 become 4, 3, and new clusters 0, 1, 2
  // become 2, 1, 0.
  if (reverse) {
    std::memmove(x_run.glyphs + glyph_count, x_run.glyphs, old_glyphs * sizeof(uint16_t));
    std::memmove(x_run.advances + glyph_count, x_run.advances, old_glyphs * sizeof(int32_t));
    std::memmove(x_run.offsets + glyph_count, x_run.offsets, old_glyphs * sizeof(KrPrintGlyphOffset));
    for (uint32_t i = 0; i < old_characters; ++i) x_run.clusters[i] = uint16_t(x_run.clusters[i] + glyph_count);
    at = 0;
  }
  for (uint32_t i = 0; i < glyph_count; ++i) {
    uint32_t from = reverse ? glyph_count - i - 1 : i;
    x_run.glyphs[at + i] = glyphs[from];
    x_run.advances[at + i] = advances[from];
    x_run.offsets[at + i] = offsets[from];
  }
  for (uint32_t i = 0; i < count; ++i) {
    // An index past the piece's glyphs is held to its last glyph.
    uint32_t cluster = clusters[i] < glyph_count ? clusters[i] : glyph_count - 1;
    if (reverse) cluster = glyph_count - cluster - 1;
    x_run.clusters[old_characters + i] = uint16_t(cluster + at);
  }
  x_run.glyph_count = uint32_t(total_glyphs);
  x_run.character_count = uint32_t(total_characters);
  return true;
}

void KrPrintGlyphRunFree(KrPrintGlyphRun &x_run) {
  KrMemoryDeallocate(x_run.characters);
  KrMemoryDeallocate(x_run.clusters);
  KrMemoryDeallocate(x_run.glyphs);
  KrMemoryDeallocate(x_run.advances);
  KrMemoryDeallocate(x_run.offsets);
  x_run = {};
}

// Returns the callback's answer, or false when the glyph array can't be allocated. That array is
// freed on return, so the callback must copy whatever it keeps.
bool KrPrintGlyphRunDeliver(const KrPrintGlyphRun &run, uint16_t size, void *font, KrPrintRunCallback callback,
                            void *data) {
  KrPrintGlyph *glyphs;
  // One spare element keeps the request above zero for an empty run.
  if (!KrMemoryNewArray(run.glyph_count + 1, glyphs)) return false;
  double scale = size / 256.0;
  // The pen adds up in unscaled units, so rounding doesn't build up along the run. At size 12, an
  // advance of 128 moves the next glyph by 6.
  int64_t x = 0;
  for (uint32_t i = 0; i < run.glyph_count; ++i) {
    glyphs[i].id = run.glyphs[i];
    glyphs[i].x = double(x + run.offsets[i].du) * scale;
    glyphs[i].y = run.offsets[i].dv * scale;
    x += run.advances[i];
  }
  KrPrintRun delivered = {run.characters, run.clusters, run.character_count, glyphs, run.glyph_count, font};
  bool more = callback(data, delivered);
  KrMemoryDeleteArray(glyphs);
  return more;
}
