// The two walks every character property of a field chunk is made of: the
// read walk, which finds the one value of a run of blocks or tells that it
// is mixed, and the write walk, which cuts blocks at the run's edges and
// hands each block inside to the property's writer, redrawing only what
// the change needs.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/objects/field.h"
#include "engine/objects/interface-value-types.h"

class KrBlock;

// Visits the blocks a chunk [start, end) of the part's text covers, in
// order: in each paragraph from the block holding the (relative) start,
// empty blocks skipped while another follows, up to the one before the
// first block that begins at or after the end. An empty chunk visits the
// one block at its start. The visitor answers false to stop; false when
// memory ran out for the part's text.
bool KrFieldVisitChunkBlocks(KrField *field, uint32_t part, int32_t start, int32_t end,
                             bool (*visit)(void *state, KrBlock &block), void *state);

// The read walk: read answers false when it failed the context, else the
// block's value (none when unset). With a substitute, an unset block reads
// as it (the effective forms); a fallback is the answer when no block had
// a value. The first difference sets r_mixed and ends the walk. False when
// the context failed.
template <typename T, typename Read, typename Equal>
bool KrFieldGetBlockValue(KrExecContext &context, KrField *field, uint32_t part, int32_t start, int32_t end,
                          Read read, Equal equal, const std::optional<T> &substitute,
                          const std::optional<T> &fallback, bool &r_mixed, std::optional<T> &r_value) {
  struct Walk {
    KrExecContext &context;
    Read &read;
    Equal &equal;
    const std::optional<T> &substitute;
    bool first = true;
    bool mixed = false;
    bool failed = false;
    std::optional<T> candidate;
  } walk{context, read, equal, substitute, true, false, false, std::nullopt};
  const auto visit = [](void *state, KrBlock &block) {
    Walk &w = *static_cast<Walk *>(state);
    std::optional<T> value;
    if (!w.read(w.context, block, value)) {
      w.failed = true;
      return false;
    }
    if (!value.has_value()) value = w.substitute;
    if (w.first) {
      w.first = false;
      w.candidate = value;
      return true;
    }
    if (value.has_value() != w.candidate.has_value() || (value.has_value() && !w.equal(*value, *w.candidate))) {
      w.mixed = true;
      return false;
    }
    return true;
  };
  r_mixed = false;
  r_value.reset();
  if (!KrFieldVisitChunkBlocks(field, part, start, end, visit, &walk)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  if (walk.failed || context.hasError()) return false;
  r_mixed = walk.mixed;
  if (!r_mixed) r_value = walk.candidate.has_value() ? walk.candidate : fallback;
  return true;
}

// A property's writer: stores the value in the block. False when it failed
// the context (the walk stops there).
using KrBlockWriter = bool (*)(KrBlock &block, KrExecContext &context, const void *value);

// The write walk over the chunk [start, end) of the part's text, inside a
// chunk edit with the re-layout flag: blocks are split at the chunk's edges
// in each paragraph and the writer applied to each block inside; a
// paragraph is marked for layout (with layout_on_split only when a block
// was split). An empty chunk leaves an empty block carrying the value.
// False when the context failed (the blocks changed so far stay changed).
bool KrFieldSetBlockValue(KrExecContext &context, KrField *field, uint32_t part, int32_t start, int32_t end,
                          bool relayout_all, bool layout_on_split, KrBlockWriter writer, const void *value);
// The same over [start, end) of one paragraph, both clamped to its length,
// without a chunk edit or redraw (the stack importer's form).
bool KrParagraphSetBlockValue(KrExecContext &context, KrParagraph *paragraph, int32_t start, int32_t end,
                              KrBlockWriter writer, const void *value);

// The writers; each value is what the comment says, null where the
// property may be unset by an empty value.
bool KrBlockWriteTextFont(KrBlock &block, KrExecContext &context, const void *value);    // __KrString *
bool KrBlockWriteTextSize(KrBlock &block, KrExecContext &context, const void *value);    // uint32_t or null
bool KrBlockWriteTextShift(KrBlock &block, KrExecContext &context, const void *value);   // int32_t or null
bool KrBlockWriteTextStyle(KrBlock &block, KrExecContext &context, const void *value);   // uint16_t, 0 unsets
bool KrBlockWriteStyleKey(KrBlock &block, KrExecContext &context, const void *value);    // KrBlockStyleKey
bool KrBlockWriteForeColor(KrBlock &block, KrExecContext &context, const void *value);   // KrInterfaceNamedColor
bool KrBlockWriteBackColor(KrBlock &block, KrExecContext &context, const void *value);   // KrInterfaceNamedColor
bool KrBlockWriteLinkText(KrBlock &block, KrExecContext &context, const void *value);    // __KrString *
bool KrBlockWriteImageSource(KrBlock &block, KrExecContext &context, const void *value); // __KrString *
bool KrBlockWriteMetadata(KrBlock &block, KrExecContext &context, const void *value);    // __KrString *
bool KrBlockWriteVisited(KrBlock &block, KrExecContext &context, const void *value);     // bool
bool KrBlockWriteFlagged(KrBlock &block, KrExecContext &context, const void *value);     // bool

// One keyword of a text style turned on or off; a block without a style
// of its own starts from the field's effective one.
struct KrBlockStyleKey {
  uint32_t keyword;
  bool on;
  uint16_t field_style;
};
