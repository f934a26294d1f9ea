// The containment tests: text in text on whole grapheme clusters, a value
// among the chunks of a text, bytes in data, and texts that are all ASCII.
#include <memory>

#include "engine/exec/strings-search.h"
#include "foundation/string-index.h"
#include "foundation/text-chunk.h"

namespace {

using ClusterTest = bool (*)(__KrString *, __KrString *, KrStringOptions, bool &);

// The test's return value says whether it could run and its out parameter holds the answer, so
// negate flips only a real answer. A test that fails leaves r_result unwritten, for the negated
// form as well.
bool Test(KrExecContext &context, ClusterTest test, __KrString *text, __KrString *part, bool negate,
          bool &r_result) {
  // Left unset because it is read only after the test has returned true.
  bool result;
  if (!test(text, part, context.getStringOptions(), result)) return context.dropErrorAndFail();
  r_result = result != negate;
  return true;
}

// The chunk type picks the kind of chunk the iterator walks. The iterator belongs to this call and
// is freed on return.
bool IsAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
                        bool negate, bool &r_result) {
  std::unique_ptr<KrTextChunkIterator> iterator(context.createTextChunkIterator(text, chunk_type));
  if (iterator == nullptr) return context.dropErrorAndFail();
  // An empty value is among no chunks, and the iterator is not asked about it. With negate the
  // answer is then true: false != true.
  r_result = (!KrStringIsEmpty(value) && iterator->isAmongTheChunks(value)) != negate;
  return true;
}

// An empty needle counts as absent, even from empty data, so the negated form answers true for it.
bool IsAmongTheBytesOf(__KrData *needle, __KrData *data) {
  return KrDataGetLength(needle) != 0 && KrDataContains(data, needle);
}

// The native form holds ASCII exactly just when every unit is below 128, so
// the units are tested without making it. A value that is no text is an
// answer here, not a failure.
bool IsAsciiString(KrExecContext &context, __KrValue *value) {
  // An array is answered before any conversion is tried.
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeArray) return false;
  KrAutoValue<__KrString> text;
  // The failed conversion's error and status are both cleared, so that the script carries on with
  // the answer false.
  if (!context.convertToString(value, text.out())) {
    KrErrorReset();
    context.setStatus(kKrExecStatusNormal);
    return false;
  }
  const uint32_t length = KrStringGetLength(text.get());
  for (uint32_t index = 0; index < length; ++index)
    if (KrStringGetCharAtIndex(text.get(), index) >= 0x80) return false;
  // Empty text is not ASCII here, although the loop finds nothing against it.
  return length != 0;
}

}  // namespace

bool KrStringsEvalContains(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result) {
  return Test(context, KrStringContainsClusters, text, part, false, r_result);
}

bool KrStringsEvalDoesNotContain(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result) {
  return Test(context, KrStringContainsClusters, text, part, true, r_result);
}

bool KrStringsEvalBeginsWith(KrExecContext &context, __KrString *text, __KrString *prefix, bool &r_result) {
  return Test(context, KrStringBeginsWithClusters, text, prefix, false, r_result);
}

bool KrStringsEvalEndsWith(KrExecContext &context, __KrString *text, __KrString *suffix, bool &r_result) {
  return Test(context, KrStringEndsWithClusters, text, suffix, false, r_result);
}

bool KrStringsEvalIsAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
                                     bool &r_result) {
  return IsAmongTheChunksOf(context, chunk_type, value, text, false, r_result);
}

bool KrStringsEvalIsNotAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value,
                                        __KrString *text, bool &r_result) {
  return IsAmongTheChunksOf(context, chunk_type, value, text, true, r_result);
}

bool KrStringsEvalIsAmongTheBytesOf(KrExecContext &, __KrData *needle, __KrData *data, bool &r_result) {
  r_result = IsAmongTheBytesOf(needle, data);
  return true;
}

// The operands cannot make this fail: it returns true in every case, and the answer is in r_result
// alone.
bool KrStringsEvalIsNotAmongTheBytesOf(KrExecContext &, __KrData *needle, __KrData *data, bool &r_result) {
  r_result = !IsAmongTheBytesOf(needle, data);
  return true;
}

bool KrStringsEvalIsAsciiString(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = IsAsciiString(context, value);
  return true;
}

// Whatever the helper answers false for is true here: an array, a value with no text form and
// empty text, as well as text with a unit of 0x80 or above.
bool KrStringsEvalIsNotAsciiString(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = !IsAsciiString(context, value);
  return true;
}
