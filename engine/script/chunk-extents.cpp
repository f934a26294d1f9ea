// Chunk extents: chunk numbers and ordinal words turned into a skip and a
// count over a mark's window, the core run over them, and the filling of
// missing lines and items for puts; bytes of data; copying a marked run;
// counting chunks; and the context's chunk iterators.
#include <algorithm>
#include <cstdio>

#include "engine/runtime/number-format.h"
#include "engine/script/chunk-extents-private.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-errors.h"

namespace {

// Fails a mark the type cannot narrow: the chunk that asked records the
// error number.
bool Fail(KrExecContext &context) {
  context.setStatus(kKrExecStatusError);
  return false;
}

// A text type narrows a text; a mark over a whole object or over data has
// none to narrow, which fails.
bool HasText(KrExecContext &context, const KrTextMark &mark) {
  return (mark.value != nullptr && !mark.isData()) || Fail(context);
}

// The core's run over the mark's window, stored in the mark. The core
// proper puts no chunks at the window's start; `run` may instead place them
// where chunk skip + 1 begins.
using CoreRun = bool (*)(KrExecContext &context, __KrString *text, KrRange window, KrChunkType type, uint32_t skip,
                         uint32_t count, bool whole, bool further, uint32_t &r_start, uint32_t &r_finish,
                         uint32_t &r_missing);

uint32_t MarkRun(KrExecContext &context, KrChunkType type, uint32_t skip, uint32_t count, bool force, bool whole,
                 bool further, KrTextMark &x_mark, CoreRun run = KrStringsMarkTextChunk) {
  uint32_t start;
  uint32_t finish;
  uint32_t missing;
  if (!run(context, x_mark.getText(), x_mark.getRange(), type, skip, count, whole, further, start, finish, missing))
    return 0;
  x_mark.start = start;
  x_mark.finish = finish;
  if (!force) return finish;
  if (!KrStringsPadMark(context, type, missing, x_mark)) context.setStatus(kKrExecStatusError);
  return 0;
}

// Bytes narrow data: a text value is converted first and stays data.
bool TakeBytes(KrExecContext &context, KrTextMark &x_mark, KrRange &r_window) {
  if (x_mark.value == nullptr) return Fail(context);
  r_window = x_mark.getRange();
  if (x_mark.isData()) return true;
  __KrData *data;
  if (!context.convertToData(x_mark.value, data)) return Fail(context);
  KrValueRelease(x_mark.value);
  x_mark.value = data;
  return true;
}

// The run of count bytes after skip, inside the window.
void MarkBytes(KrRange window, uint32_t skip, uint32_t count, KrTextMark &x_mark) {
  const uint32_t from = std::min(window.offset, KrDataGetLength(x_mark.getData()));
  const uint64_t end = from + uint64_t{KrChunkCountBytes(x_mark.getData(), &window)};
  const uint64_t start = std::min<uint64_t>(uint64_t{window.offset} + skip, end);
  x_mark.start = uint32_t(start);
  x_mark.finish = uint32_t(std::min<uint64_t>(start + count, end));
}

bool IsOrdinal(uint32_t ordinal) {
  return (ordinal >= kKrChunkSelectorFirst && ordinal <= kKrChunkSelectorLast) || ordinal == kKrChunkSelectorMiddle ||
         ordinal == kKrChunkSelectorAny;
}

}  // namespace

uint32_t KrStringsMarkTextChunkByRange(KrExecContext &context, KrChunkType type, int32_t first, int32_t last,
                                       bool force, bool whole, bool further, KrTextMark &x_mark) {
  if (!HasText(context, x_mark)) return 0;
  const KrRange window = x_mark.getRange();
  uint32_t skip;
  uint32_t count;
  // Only strict resolution can fail.
  if (type == kKrChunkCodeunit) {
    (void)KrChunkResolveCodeunitRange(false, false, false, first, last, x_mark.getText(), &window, skip, count);
  } else {
    KrStringsChunkCountRequest request = {&context, x_mark.getText(), type};
    (void)KrChunkResolveRange(false, false, false, first, last, KrStringsChunkCountCallback, &request, &window, skip,
                              count);
  }
  return MarkRun(context, type, skip, count, force, whole, further, x_mark);
}

uint32_t KrStringsMarkTextChunkByOrdinal(KrExecContext &context, KrChunkType type, uint32_t ordinal, bool force,
                                         bool whole, bool further, KrTextMark &x_mark) {
  if (!HasText(context, x_mark)) return 0;
  uint32_t skip;
  uint32_t count;
  KrStringsResolveOrdinal(context, type, ordinal, x_mark.value, x_mark.getRange(), skip, count);
  if (context.hasError()) return 0;
  return MarkRun(context, type, skip, count, force, whole, further, x_mark);
}

uint32_t KrStringsMarkDelimitedByNumber(KrExecContext &context, KrChunkType type, uint32_t first, uint32_t last,
                                        bool force, bool whole, bool further, KrTextMark &x_mark) {
  if (!HasText(context, x_mark)) return 0;
  const uint32_t skip = first > 0 ? first - 1 : 0;
  const uint32_t count = last > skip ? last - skip : 0;
  return MarkRun(context, type, skip, count, force, whole, further, x_mark, KrStringsMarkTextRun);
}

void KrStringsResolveOrdinal(KrExecContext &context, KrChunkType type, uint32_t ordinal, __KrValue *value,
                             KrRange window, uint32_t &r_index, uint32_t &r_count) {
  r_index = 0;
  r_count = 0;
  if (ordinal >= kKrChunkSelectorFirst && ordinal <= kKrChunkSelectorTenth) {
    r_index = ordinal - kKrChunkSelectorFirst;
    r_count = 1;
    return;
  }
  if (!IsOrdinal(ordinal)) {
    std::fputs("KrChunk: ERROR bad extents\n", stderr);
    context.throwError(kKrExecErrorChunkOrdinal);
    return;
  }
  uint32_t n;
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeData) {
    n = KrChunkCountBytes(value, &window);
  } else if (!KrStringsCountChunksInRange(context, type, static_cast<__KrString *>(value), window, n)) {
    return;
  }
  if (n == 0) return;
  r_count = 1;
  if (ordinal == kKrChunkSelectorLast) {
    r_index = n - 1;
  } else if (ordinal == kKrChunkSelectorMiddle) {
    r_index = n / 2;
  } else {
    r_index = KrRandomInteger(int32_t(n > INT32_MAX ? INT32_MAX : n));
  }
}

bool KrStringsPadMark(KrExecContext &context, KrChunkType type, uint32_t missing, KrTextMark &x_mark) {
  if (missing == 0 || (type != kKrChunkLine && type != kKrChunkItem)) return true;
  __KrString *delimiter = type == kKrChunkLine ? context.getLineDelimiter() : context.getItemDelimiter();
  const uint32_t length = KrStringGetLength(delimiter);
  if (length == 0) return true;
  if (uint64_t{missing} * length > UINT32_MAX - KrStringGetLength(x_mark.getText())) return KrErrorThrowOutOfMemory();
  // The mark's text may be shared (a variable's value): the delimiters go
  // into a copy.
  const uint32_t added = missing * length;
  KrAutoValue<__KrString> fill;
  if (!KrStringCreateMutable(added, fill.out())) return false;
  for (uint32_t i = 0; i < missing; ++i) {
    if (!KrStringAppend(fill.get(), delimiter)) return false;
  }
  KrAutoValue<__KrString> padded;
  if (!KrStringMutableCopy(x_mark.getText(), padded.out()) || !KrStringInsert(padded.get(), x_mark.finish, fill.get()))
    return false;
  KrValueRelease(x_mark.value);
  x_mark.value = padded.take();
  x_mark.start += added;
  x_mark.finish += added;
  x_mark.fill += added;
  return true;
}

bool KrStringsMarkBytesByRange(KrExecContext &context, int32_t first, int32_t last, KrTextMark &x_mark) {
  KrRange window;
  if (!TakeBytes(context, x_mark, window)) return false;
  uint32_t skip;
  uint32_t count;
  const bool resolved =
      KrChunkResolveByteRange(false, false, false, first, last, x_mark.getData(), &window, skip, count);
  MarkBytes(window, skip, count, x_mark);
  return resolved;
}

void KrStringsMarkBytesByOrdinal(KrExecContext &context, uint32_t ordinal, KrTextMark &x_mark) {
  KrRange window;
  if (!TakeBytes(context, x_mark, window)) return;
  uint32_t skip;
  uint32_t count;
  KrStringsResolveOrdinal(context, kKrChunkByte, ordinal, x_mark.value, window, skip, count);
  if (!context.hasError()) MarkBytes(window, skip, count, x_mark);
}

bool KrStringsCopyMarkedText(KrExecContext &context, const KrTextMark &mark, __KrString *&r_text) {
  if (mark.value == nullptr) {
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  if (mark.isData() || !KrStringCopySubstring(mark.getText(), mark.getRange(), r_text)) return Fail(context);
  return true;
}

bool KrStringsCopyMarkedData(KrExecContext &context, const KrTextMark &mark, __KrData *&r_data) {
  if (mark.value == nullptr) {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  if (!mark.isData() || !KrDataCopyRange(mark.getData(), mark.getRange(), r_data)) return Fail(context);
  return true;
}

bool KrStringsCountChunks(KrExecContext &context, KrChunkType type, __KrString *text, uint32_t &r_count) {
  return KrStringsCountChunksInRange(context, type, text, {0, KrStringGetLength(text)}, r_count);
}

bool KrStringsCountChunksInRange(KrExecContext &context, KrChunkType type, __KrString *text, KrRange range,
                                 uint32_t &r_count) {
  r_count = 0;
  const uint32_t length = KrStringGetLength(text);
  if (range.length == 0 || range.offset > length) return true;
  // Code units, and chars or code points of text where each is one unit,
  // are counted by arithmetic.
  if (KrTextChunkIteratorSelect(text, KrChunkKindForType(type)) == kKrTextChunkTypeCodeunit) {
    r_count = range.length < length - range.offset ? range.length : length - range.offset;
    return true;
  }
  KrTextChunkIterator *iterator = context.createTextChunkIteratorInRange(text, range, type);
  if (iterator == nullptr) return Fail(context);
  r_count = iterator->countChunks();
  delete iterator;
  return true;
}

uint32_t KrStringsChunkCountCallback(void *request, const KrRange *range) {
  const KrStringsChunkCountRequest &chunks = *static_cast<const KrStringsChunkCountRequest *>(request);
  uint32_t count;
  const bool counted =
      range != nullptr ? KrStringsCountChunksInRange(*chunks.context, chunks.type, chunks.text, *range, count)
                       : KrStringsCountChunks(*chunks.context, chunks.type, chunks.text, count);
  return counted ? count : 0;
}

KrTextChunkIterator *KrExecContext::createTextChunkIterator(__KrString *text, uint32_t chunk_type) {
  if (chunk_type == kKrChunkToken) return KrTokenChunkIterator::create(text, nullptr);
  return KrTextChunkIteratorCreate(text, nullptr, KrChunkKindForType(chunk_type), getLineDelimiter(),
                                   getItemDelimiter(), m_string_options);
}

KrTextChunkIterator *KrExecContext::createTextChunkIteratorInRange(__KrString *text, KrRange range,
                                                                   uint32_t chunk_type) {
  if (chunk_type == kKrChunkToken) return KrTokenChunkIterator::create(text, &range);
  return KrTextChunkIteratorCreate(text, &range, KrChunkKindForType(chunk_type), getLineDelimiter(),
                                   getItemDelimiter(), m_string_options);
}

bool KrExecContext::stepTextChunkIterator(KrTextChunkIterator &x_iterator) {
  x_iterator.setOptions(m_string_options);
  const KrTextChunkType kind = x_iterator.getKind();
  if (kind == kKrTextChunkTypeLine || kind == kKrTextChunkTypeItem) {
    auto &delimited = static_cast<KrDelimitedChunkIterator &>(x_iterator);
    __KrString *delimiter = kind == kKrTextChunkTypeLine ? getLineDelimiter() : getItemDelimiter();
    if (delimited.getDelimiter() != delimiter) delimited.setDelimiter(delimiter);
  }
  return x_iterator.next();
}
