// Chunk extents: narrowing a text mark to the chunks of one type that a
// number, a range or an ordinal word names, counting chunks, copying the
// marked run out, and the context's chunk iterators. Offsets are absolute
// in the marked value; chunk numbers are one-based here and zero-based
// (skip and count) in the core.
#pragma once

#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/text-chunk.h"

class KrTextMark;

// The ids of the chunk, ordinal and object words (KrChunkId); 32-bit in nodes.
using KrChunkType = uint32_t;

// Bytes have no foundation chunk kind of their own; they mark data.
constexpr KrTextChunkType kKrTextChunkTypeByte = KrTextChunkType(10);

// The iterator kind of a text chunk type (line 0 ... byte 10); any other
// type gives line.
KrTextChunkType KrChunkKindForType(KrChunkType type);

// Narrows the mark to chunks first to last of the type (negative numbers
// count from the end of the mark's run, out-of-range ones are clamped).
// Force adds the line or item delimiters that are missing before the run
// (for a put), whole takes one delimiter around the run in (for a delete)
// unless further says a smaller chunk follows. Answers 0 with force, else
// the new finish; a failure leaves the status at error.
uint32_t KrStringsMarkTextChunkByRange(KrExecContext &context, KrChunkType type, int32_t first, int32_t last,
                                       bool force, bool whole, bool further, KrTextMark &x_mark);
// The same for an ordinal word (first to tenth, last, middle, any); any
// other id is error 810 and leaves the mark as it was.
uint32_t KrStringsMarkTextChunkByOrdinal(KrExecContext &context, KrChunkType type, uint32_t ordinal, bool force,
                                         bool whole, bool further, KrTextMark &x_mark);

// One pair of entry points per text chunk type, as the chunk expression
// reaches them.
using KrStringsRangeMarker = uint32_t (*)(KrExecContext &context, int32_t first, int32_t last, bool force, bool whole,
                                          bool further, KrTextMark &x_mark);
using KrStringsOrdinalMarker = uint32_t (*)(KrExecContext &context, uint32_t ordinal, bool force, bool whole,
                                            bool further, KrTextMark &x_mark);
template <KrChunkType kType>
uint32_t KrStringsMarkChunksByRange(KrExecContext &context, int32_t first, int32_t last, bool force, bool whole,
                                    bool further, KrTextMark &x_mark) {
  return KrStringsMarkTextChunkByRange(context, kType, first, last, force, whole, further, x_mark);
}
template <KrChunkType kType>
uint32_t KrStringsMarkChunksByOrdinal(KrExecContext &context, uint32_t ordinal, bool force, bool whole, bool further,
                                      KrTextMark &x_mark) {
  return KrStringsMarkTextChunkByOrdinal(context, kType, ordinal, force, whole, further, x_mark);
}
constexpr KrStringsRangeMarker KrStringsMarkLinesByRange = KrStringsMarkChunksByRange<kKrChunkLine>;
constexpr KrStringsRangeMarker KrStringsMarkParagraphsByRange = KrStringsMarkChunksByRange<kKrChunkParagraph>;
constexpr KrStringsRangeMarker KrStringsMarkSentencesByRange = KrStringsMarkChunksByRange<kKrChunkSentence>;
constexpr KrStringsRangeMarker KrStringsMarkItemsByRange = KrStringsMarkChunksByRange<kKrChunkItem>;
constexpr KrStringsRangeMarker KrStringsMarkWordsByRange = KrStringsMarkChunksByRange<kKrChunkWord>;
constexpr KrStringsRangeMarker KrStringsMarkTrueWordsByRange = KrStringsMarkChunksByRange<kKrChunkTrueWord>;
constexpr KrStringsRangeMarker KrStringsMarkTokensByRange = KrStringsMarkChunksByRange<kKrChunkToken>;
constexpr KrStringsRangeMarker KrStringsMarkCharsByRange = KrStringsMarkChunksByRange<kKrChunkChar>;
constexpr KrStringsRangeMarker KrStringsMarkCodepointsByRange = KrStringsMarkChunksByRange<kKrChunkCodepoint>;
constexpr KrStringsRangeMarker KrStringsMarkCodeunitsByRange = KrStringsMarkChunksByRange<kKrChunkCodeunit>;
constexpr KrStringsOrdinalMarker KrStringsMarkLinesByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkLine>;
constexpr KrStringsOrdinalMarker KrStringsMarkParagraphsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkParagraph>;
constexpr KrStringsOrdinalMarker KrStringsMarkSentencesByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkSentence>;
constexpr KrStringsOrdinalMarker KrStringsMarkItemsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkItem>;
constexpr KrStringsOrdinalMarker KrStringsMarkWordsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkWord>;
constexpr KrStringsOrdinalMarker KrStringsMarkTrueWordsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkTrueWord>;
constexpr KrStringsOrdinalMarker KrStringsMarkTokensByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkToken>;
constexpr KrStringsOrdinalMarker KrStringsMarkCharsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkChar>;
constexpr KrStringsOrdinalMarker KrStringsMarkCodepointsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkCodepoint>;
constexpr KrStringsOrdinalMarker KrStringsMarkCodeunitsByOrdinal = KrStringsMarkChunksByOrdinal<kKrChunkCodeunit>;

// Lines and items by non-negative numbers, without counting: a reversed
// range (or chunk 0) is the empty run where chunk first begins, so that a
// put into line 3 to 1 goes before line 3. Flags and answer as above.
uint32_t KrStringsMarkDelimitedByNumber(KrExecContext &context, KrChunkType type, uint32_t first, uint32_t last,
                                        bool force, bool whole, bool further, KrTextMark &x_mark);

// Bytes: a text value is converted to data first and stays data in the
// mark. The range form answers whether the numbers resolved.
bool KrStringsMarkBytesByRange(KrExecContext &context, int32_t first, int32_t last, KrTextMark &x_mark);
void KrStringsMarkBytesByOrdinal(KrExecContext &context, uint32_t ordinal, KrTextMark &x_mark);

// The marked run as a new string or data value (empty when the mark has no
// value); a failure sets the status to error.
bool KrStringsCopyMarkedText(KrExecContext &context, const KrTextMark &mark, __KrString *&r_text);
bool KrStringsCopyMarkedData(KrExecContext &context, const KrTextMark &mark, __KrData *&r_data);

// Chunks of the type in the whole text or in a range of it; false, with the
// status at error, when the chunks cannot be walked.
bool KrStringsCountChunks(KrExecContext &context, KrChunkType type, __KrString *text, uint32_t &r_count);
bool KrStringsCountChunksInRange(KrExecContext &context, KrChunkType type, __KrString *text, KrRange range,
                                 uint32_t &r_count);
// The count callback of KrChunkResolveRange; its data is the request.
struct KrStringsChunkCountRequest {
  KrExecContext *context;
  __KrString *text;
  KrChunkType type;
};
uint32_t KrStringsChunkCountCallback(void *request, const KrRange *range);

// The zero-based chunk and count an ordinal names in the window of the
// value (a string, or data whose bytes are the chunks). Error 810, with a
// line on the standard error stream, for an id that is no ordinal.
void KrStringsResolveOrdinal(KrExecContext &context, KrChunkType type, uint32_t ordinal, __KrValue *value,
                             KrRange window, uint32_t &r_index, uint32_t &r_count);

// The core: the run of count chunks after skip in the window of the text.
// r_missing is the number of line or item delimiters short of reaching the
// first chunk. False, with the status at error, when the text cannot be
// walked.
bool KrStringsMarkTextChunk(KrExecContext &context, __KrString *text, KrRange window, KrChunkType type, uint32_t skip,
                            uint32_t count, bool whole, bool further, uint32_t &r_start, uint32_t &r_finish,
                            uint32_t &r_missing);
// Adds the missing line or item delimiters at the mark's finish; start,
// finish and the fill length move past them.
bool KrStringsPadMark(KrExecContext &context, KrChunkType type, uint32_t missing, KrTextMark &x_mark);
