// The execution context's chunk arithmetic on marks: narrowing a marked run
// to chunks by number or ordinal, padding missing lines and items, taking in
// delimiters for deletes, counting chunks and copying the marked run.
#include "engine/runtime/number-format.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"

namespace {

// Narrows a mark, a start and a finish inside a text or data value, to the chunk a script names,
// by moving those two offsets. markComponent evaluates a component's bounds and hands them to
// markDelimited or markChunkRange, or to markChunkOrdinal when the number depends on how many
// chunks there are. Each narrowing works within the extent left by the one before, so components
// must be applied from the outermost inwards. Padding may also replace the mark's value by a
// mutable copy and lengthen it. Failures leave the context in the error state and answer false.
bool IsDelimitedType(KrTextChunkType type) {
  return type == kKrTextChunkTypeLine || type == kKrTextChunkTypeParagraph || type == kKrTextChunkTypeItem;
}

// What the count callback of a range resolution walks.
struct ChunkCount {
  KrExecContext *context;
  __KrString *text;
  KrTextChunkType type;
};

// Tokens are cut by an iterator that takes neither delimiters nor string options; the other types
// get the context's current ones. The caller deletes the iterator, and null means that none could
// be made.
KrTextChunkIterator *CreateIterator(KrExecContext &context, __KrString *text, const KrRange *range,
                                    KrTextChunkType type) {
  if (type == kKrTextChunkTypeToken) return KrTokenChunkIterator::create(text, range);
  return KrTextChunkIteratorCreate(text, range, type, context.getLineDelimiter(), context.getItemDelimiter(),
                                   context.getStringOptions());
}

// A failed iterator counts no chunks; marking it fails afterwards.
uint32_t CountChunksOfRange(void *request, const KrRange *range) {
  // The request arrives untyped and must be a ChunkCount. Code units are counted directly, with no
  // iterator to allocate.
  ChunkCount &count = *static_cast<ChunkCount *>(request);
  if (count.type == kKrTextChunkTypeCodeunit) return KrChunkCountCodeunits(count.text, range);
  KrTextChunkIterator *iterator = CreateIterator(*count.context, count.text, range, count.type);
  if (iterator == nullptr) return 0;
  const uint32_t chunks = iterator->countChunks();
  delete iterator;
  return chunks;
}

bool IsWhitespaceUnit(__KrString *text, uint32_t index) {
  return KrUnicodeIsWhitespace(KrStringGetCodepointAtIndex(text, index));
}

// The mark's text as a mutable string of its own, so that padding can grow it.
bool EnsureMutableText(KrTextMark &x_mark) {
  if (KrStringIsMutable(x_mark.getText())) return true;
  __KrString *copy;
  // The copy is made before the old value is released, so a failure leaves the mark as it was. The
  // mark's one reference then passes to the copy.
  if (!KrStringMutableCopy(x_mark.getText(), copy)) return false;
  KrValueRelease(x_mark.value);
  x_mark.value = copy;
  return true;
}

__KrString *ParagraphDelimiter() {
  static KrStaticString slot;
  return KrStaticStringGet(slot, "\n");
}

// Marking failures other than the selector's carry no error number of their
// own: the chunk that asked records one.
bool Fail(KrExecContext &context) {
  context.setStatus(kKrExecStatusError);
  return false;
}

}  // namespace

bool KrExecContext::markDelimited(KrTextChunkType type, __KrString *delimiter, int32_t first, int32_t last,
                                  KrTextMark &x_mark) {
  // A negative bound counts back from the end, which takes the total number of chunks;
  // markChunkRange supplies it through its callback. Other bounds are found by searching forward
  // only.
  if (first < 0 || last < 0) return markChunkRange(type, first, last, false, false, false, x_mark);
  if (last < first) {
    // Items 5 to 2 become 5 to 4, which skips 4 delimiters and spans 0 chunks.
    last = first - 1;
  } else if (first == 0) {
    first = 1;
  }
  // A reversed range is the empty run where chunk `first` begins.
  KrRange region;
  // Both bounds count from 1 and are inclusive: items 2 to 4 skip 1 delimiter and span 3 chunks.
  // Bounds 0 to 0 have become 1 to 0 by now, a span of 0.
  if (!KrStringForwardDelimitedRegion(x_mark.getText(), x_mark.getRange(), delimiter, uint32_t(first - 1),
                                      uint32_t(last - first + 1), m_string_options, region))
    return Fail(*this);
  x_mark.start = region.offset;
  x_mark.finish = region.offset + region.length;
  return true;
}

// Turns first and last into a zero-based start and a count, then places the mark in one of three
// ways: by plain offsets, by searching for a delimiter, or by stepping an iterator. pad adds
// missing lines and items; delimiter widens the mark for a delete unless more_chunks is set.
bool KrExecContext::markChunkRange(KrTextChunkType type, int32_t first, int32_t last, bool pad, bool delimiter,
                                   bool more_chunks, KrTextMark &x_mark) {
  // A mark over a whole object has no text to narrow.
  if (x_mark.value == nullptr) return Fail(*this);
  const KrRange range = x_mark.getRange();
  uint32_t start;
  uint32_t count;

  if (type == kKrTextChunkTypeByte) {
    if (!x_mark.isData()) return Fail(*this);
    // Only strict resolution fails.
    (void)KrChunkResolveByteRange(false, false, false, first, last, x_mark.getData(), &range, start, count);
  } else {
    if (x_mark.isData()) return Fail(*this);
    ChunkCount request = {this, x_mark.getText(), type};
    (void)KrChunkResolveRange(false, false, false, first, last, CountChunksOfRange, &request, &range, start, count);
  }

  if (type == kKrTextChunkTypeByte || type == kKrTextChunkTypeCodeunit) {
    // Units and bytes are their own offsets.
    x_mark.start = range.offset + (start < range.length ? start : range.length);
    // The finish still holds the old end here, so both ends stay within the old extent. For a mark
    // from 10 to 15, start 3 and count 9 give a start of 13, a room of 2 and a finish of 15; start
    // 8 gives an empty mark at 15.
    const uint32_t room = x_mark.finish - x_mark.start;
    x_mark.finish = x_mark.start + (count < room ? count : room);
    return true;
  }

  if (IsDelimitedType(type)) {
    __KrString *separator = type == kKrTextChunkTypeLine   ? m_line_delimiter
                            : type == kKrTextChunkTypeItem ? m_item_delimiter
                                                           : ParagraphDelimiter();
    // Chunk `start` begins after `start` delimiters; past the last one it
    // exists only when text follows. Only puts and deletes need to know.
    uint32_t present = pad || delimiter ? KrStringCount(x_mark.getText(), range, separator, m_string_options) : 0;
    // Item 5 of "a,b" has start 4 with 1 delimiter present, so 3 commas are added and the mark
    // falls on the empty item after them. An empty separator is passed over, since inserting it
    // adds no chunk.
    if (pad && type != kKrTextChunkTypeParagraph && start > present && !KrStringIsEmpty(separator)) {
      if (!EnsureMutableText(x_mark)) return Fail(*this);
      for (; present < start; ++present) {
        if (!KrStringInsert(x_mark.getText(), x_mark.finish, separator)) return Fail(*this);
        // The finish moves with each insertion, so the next one goes after it and the search below
        // sees the padding.
        x_mark.finish += KrStringGetLength(separator);
      }
    }
    KrRange region;
    if (!KrStringForwardDelimitedRegion(x_mark.getText(), x_mark.getRange(), separator, start, count, m_string_options,
                                        region))
      return Fail(*this);
    // The outer bounds are kept before the mark moves, because a delimiter taken in for a delete
    // must lie within them.
    const uint32_t end = x_mark.finish;
    const uint32_t begin = x_mark.start;
    // "a,b," holds 2 delimiters, so start 2 falls on its end with no text after it and counts as
    // missing.
    const bool exists = start < present || (start == present && region.offset < end);
    x_mark.start = region.offset;
    x_mark.finish = region.offset + region.length;
    // Deleting item 2 of "a,b,c" takes "b," and leaves "a,c". Item 3 has no delimiter after it, so
    // ",c" is taken and "a,b" is left.
    if (delimiter && !more_chunks && count > 0 && exists) {
      const uint32_t length = KrStringGetLength(separator);
      KrRange found;
      // The search covers all the text up to the old end, so a match counts only when it starts
      // right at the finish.
      if (x_mark.finish < end &&
          KrStringFind(x_mark.getText(), {x_mark.finish, end - x_mark.finish}, separator, m_string_options, found) &&
          found.offset == x_mark.finish) {
        x_mark.finish += found.length;
      } else if (x_mark.start >= begin + length && length > 0) {
        x_mark.start -= length;
      }
    }
    return true;
  }

  KrTextChunkIterator *iterator = CreateIterator(*this, x_mark.getText(), &range, type);
  if (iterator == nullptr) return Fail(*this);
  // A chunk past the last one leaves an empty mark at the end of the extent.
  uint32_t begin = range.offset + range.length;
  uint32_t end = begin;
  bool found = true;
  // The iterator begins before the first chunk, so next() runs start + 1 times: 3 times for a
  // start of 2.
  for (uint32_t i = 0; i <= start && found; ++i) found = iterator->next();
  if (found) {
    begin = iterator->getChunk().offset;
    end = count == 0 ? begin : begin + iterator->getChunk().length;
    // Running out of chunks early is no failure; the mark then ends with the last one found.
    for (uint32_t i = 1; i < count && iterator->next(); ++i) end = iterator->getChunk().offset + iterator->getChunk().length;
  }
  delete iterator;
  const uint32_t outer_end = x_mark.finish;
  const uint32_t outer_begin = x_mark.start;
  x_mark.start = begin;
  x_mark.finish = end;
  // Deleting word 2 of "one two three" takes "two " and leaves "one three"; deleting word 3 takes
  // " three" and leaves "one two".
  if (delimiter && !more_chunks && count > 0 && type != kKrTextChunkTypeChar && type != kKrTextChunkTypeCodepoint) {
    // Words and the like are separated by white space: the run after the
    // chunk, or the run before the last one.
    while (x_mark.finish < outer_end && IsWhitespaceUnit(x_mark.getText(), x_mark.finish)) ++x_mark.finish;
    if (x_mark.finish == end) {
      while (x_mark.start > outer_begin && IsWhitespaceUnit(x_mark.getText(), x_mark.start - 1)) --x_mark.start;
    }
  }
  return true;
}

bool KrExecContext::markChunkOrdinal(KrTextChunkType type, uint32_t selector, bool pad, bool delimiter,
                                     bool more_chunks, KrTextMark &x_mark) {
  int32_t number;
  if (selector >= kKrChunkSelectorFirst && selector <= kKrChunkSelectorTenth) {
    // Relies on the selectors from first to tenth being consecutive: first gives 1 and tenth gives
    // 10.
    number = int32_t(selector - kKrChunkSelectorFirst + 1);
  } else if (selector == kKrChunkSelectorLast) {
    number = -1;
  } else if (selector == kKrChunkSelectorMiddle || selector == kKrChunkSelectorAny) {
    if (x_mark.value == nullptr) return Fail(*this);
    const KrRange range = x_mark.getRange();
    uint32_t chunks;
    if (type == kKrTextChunkTypeByte) {
      chunks = range.length;
    } else {
      ChunkCount request = {this, x_mark.getText(), type};
      chunks = CountChunksOfRange(&request, &range);
    }
    // The middle of 5 chunks is number 3, and so is the middle of 4.
    number = selector == kKrChunkSelectorMiddle ? int32_t(chunks / 2 + 1) : int32_t(KrRandomInteger(int32_t(chunks)) + 1);
  } else {
    throwError(kKrExecErrorChunkOrdinal);
    return false;
  }
  return markChunkRange(type, number, number, pad, delimiter, more_chunks, x_mark);
}

// The bounds are evaluated before the mark is touched, so a failing expression leaves it
// unchanged. That failure has its error recorded, while a failed marking mostly sets the status
// alone.
bool KrExecContext::markComponent(const KrChunkComponent &component, KrTextMark &x_mark) {
  const KrTextChunkType type = KrChunkTypeToTextChunkType(component.type);
  int32_t first;
  int32_t last;
  switch (component.selector) {
    case kKrChunkSelectorByExpression:
      if (!evalExprAsInt(component.start, kKrExecErrorChunkIndex, first)) return false;
      last = first;
      break;
    case kKrChunkSelectorRange:
      if (!evalExprAsInt(component.start, kKrExecErrorChunkIndex, first) || !evalExprAsInt(component.end, kKrExecErrorChunkRangeEnd, last)) return false;
      break;
    case kKrChunkSelectorMiddle:
    case kKrChunkSelectorAny:
      return markChunkOrdinal(type, component.selector, false, false, false, x_mark);
    default:
      if (component.selector < kKrChunkSelectorFirst || component.selector > kKrChunkSelectorLast) {
        throwError(kKrExecErrorChunkOrdinal);
        return false;
      }
      first = last = component.selector == kKrChunkSelectorLast ? -1 : int32_t(component.selector - 10);
      break;
  }
  if (type == kKrTextChunkTypeLine) return markDelimited(type, m_line_delimiter, first, last, x_mark);
  if (type == kKrTextChunkTypeItem) return markDelimited(type, m_item_delimiter, first, last, x_mark);
  return markChunkRange(type, first, last, false, false, false, x_mark);
}

bool KrExecContext::countTextChunks(KrTextChunkType type, __KrString *text, uint32_t &r_count) {
  if (type == kKrTextChunkTypeCodeunit) {
    // Each code unit is a chunk, so the length is the answer.
    r_count = KrStringGetLength(text);
    return true;
  }
  KrTextChunkIterator *iterator = CreateIterator(*this, text, nullptr, type);
  if (iterator == nullptr) return Fail(*this);
  r_count = iterator->countChunks();
  delete iterator;
  return true;
}

bool KrExecContext::copyMarkedText(const KrTextMark &mark, __KrString *&r_text) {
  if (!KrStringCopySubstring(mark.getText(), mark.getRange(), r_text)) return Fail(*this);
  return true;
}

bool KrExecContext::copyMarkedData(const KrTextMark &mark, __KrData *&r_data) {
  // The mark must hold data; the caller has to know this, as it is not tested here.
  if (!KrDataCopyRange(mark.getData(), mark.getRange(), r_data)) return Fail(*this);
  return true;
}
