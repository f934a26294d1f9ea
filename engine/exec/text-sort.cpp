// Sorting the lines or items of a text: the text is split at the
// context's delimiter, each piece keyed once (by itself or by the "by"
// expression with "each" set to it, the piece itself standing in where the
// expression fails), the pairs sorted stably, and the pieces joined again
// with the delimiter.
#include <vector>

#include "engine/exec/text-sort.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/chunk.h"
#include "engine/script/exec-context.h"
#include "engine/script/sort.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

// The pairs own their keys; the items are borrowed from the split list.
class Pairs {
 public:
  explicit Pairs(uint32_t count) : m_pairs(count) {}
  Pairs(const Pairs &) = delete;
  Pairs &operator=(const Pairs &) = delete;
  ~Pairs() {
    for (uint32_t index = 0; index < m_count; ++index) KrValueRelease(m_pairs[index].key);
  }
  KrSortPair *get() { return m_pairs.data(); }
  uint32_t &count() { return m_count; }

 private:
  std::vector<KrSortPair> m_pairs;
  uint32_t m_count = 0;
};

bool EndsWith(__KrString *text, __KrString *delimiter) {
  const uint32_t length = KrStringGetLength(text);
  const uint32_t size = KrStringGetLength(delimiter);
  if (size > length) return false;
  KrAutoValue<__KrString> tail;
  if (!KrStringCopySubstring(text, KrRange{length - size, size}, tail.out())) return false;
  return KrStringIsEqualTo(tail.get(), delimiter, kKrStringOptionCompareExact);
}

// The key of a piece: of the "by" expression's value, or of the piece
// itself when there is no expression or it fails for this piece.
void AddKey(KrExecContext &context, Pairs &x_pairs, uint32_t sort_type, __KrValue *item, KrExpression *by) {
  KrAutoValue<> source;
  if (by != nullptr) {
    KrErrorLock += 1;
    if (KrEachVariable != nullptr && !KrEachVariable->setValue(item)) KrErrorReset();
    if (!context.evalExprAsValue(by, 0, source.out())) source.reset(KrValueRetain(item));
    KrErrorLock -= 1;
    context.setStatus(kKrExecStatusNormal);
  }
  context.computeSortKey(x_pairs.get(), x_pairs.count(), sort_type, by != nullptr ? source.get() : item, nullptr);
  x_pairs.get()[x_pairs.count() - 1].item = item;
}

bool Fail(KrExecContext &context) {
  KrErrorReset();
  context.throwError(kKrExecErrorSortFailed);
  return false;
}

}  // namespace

bool KrTextExecSortContainer(KrExecContext &context, __KrString *text, uint32_t chunk_type, bool ascending,
                             uint32_t sort_type, KrExpression *by, __KrString *&r_sorted) {
  if (KrStringIsEmpty(text)) {
    r_sorted = KrValueRetain(kKrEmptyString);
    return true;
  }
  __KrString *delimiter =
      chunk_type == kKrChunkItem ? context.getItemDelimiter() : context.getLineDelimiter();
  if (KrStringIsEmpty(delimiter)) return Fail(context);
  KrAutoValue<__KrProperList> pieces;
  if (!KrStringSplitByDelimiter(text, delimiter, kKrStringOptionCompareExact, pieces.out())) return Fail(context);
  // The split starts no piece after a delimiter at the very end: lines keep
  // that delimiter after the sorted ones, while the empty last item sorts
  // with the others.
  const bool trailing = EndsWith(text, delimiter);
  const bool empty_last_item = trailing && chunk_type == kKrChunkItem;
  const uint32_t count = KrProperListGetLength(pieces.get());
  Pairs pairs(count + 1);
  for (uint32_t index = 0; index < count + (empty_last_item ? 1 : 0); ++index) {
    __KrValue *item = index < count ? KrProperListFetchElementAtIndex(pieces.get(), index) : kKrEmptyString;
    AddKey(context, pairs, sort_type, item, by);
  }
  KrStringsSortItems(pairs.get(), pairs.count(), !ascending, sort_type, context.getStringOptions());

  KrAutoValue<__KrString> joined;
  if (!KrStringCreateMutable(0, joined.out())) return Fail(context);
  for (uint32_t index = 0; index < pairs.count(); ++index) {
    KrAutoValue<__KrString> piece;
    if ((index != 0 && !KrStringAppend(joined.get(), delimiter)) ||
        !context.convertToString(static_cast<__KrValue *>(pairs.get()[index].item), piece.out()) ||
        !KrStringAppend(joined.get(), piece.get()))
      return Fail(context);
  }
  if (trailing && !empty_last_item && !KrStringAppend(joined.get(), delimiter)) return Fail(context);
  r_sorted = joined.take();
  return true;
}

void KrTextExecSortField(KrExecContext &, KrField *, uint32_t, uint32_t, bool, uint32_t, KrExpression *) {}
