// The containment tests: text in text on whole grapheme clusters, a value
// among the chunks of a text, bytes in data, and texts that are all ASCII.
#include <memory>

#include "engine/exec/strings-search.h"
#include "foundation/string-index.h"
#include "foundation/text-chunk.h"

namespace {

using ClusterTest = bool (*)(__KrString *, __KrString *, KrStringOptions, bool &);

void Test(KrExecContext &context, ClusterTest test, __KrString *text, __KrString *part, bool &r_result) {
  bool result;
  if (!test(text, part, context.getStringOptions(), result)) {
    KrErrorReset();
    context.setStatus(kKrExecStatusError);
    return;
  }
  r_result = result;
}

}  // namespace

void KrStringsEvalContains(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result) {
  Test(context, KrStringContainsClusters, text, part, r_result);
}

void KrStringsEvalDoesNotContain(KrExecContext &context, __KrString *text, __KrString *part, bool &r_result) {
  bool contains = false;
  KrStringsEvalContains(context, text, part, contains);
  if (!context.hasError()) r_result = !contains;
}

void KrStringsEvalBeginsWith(KrExecContext &context, __KrString *text, __KrString *prefix, bool &r_result) {
  Test(context, KrStringBeginsWithClusters, text, prefix, r_result);
}

void KrStringsEvalEndsWith(KrExecContext &context, __KrString *text, __KrString *suffix, bool &r_result) {
  Test(context, KrStringEndsWithClusters, text, suffix, r_result);
}

void KrStringsEvalIsAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value, __KrString *text,
                                     bool &r_result) {
  std::unique_ptr<KrTextChunkIterator> iterator(context.createTextChunkIterator(text, chunk_type));
  if (iterator == nullptr) {
    KrErrorReset();
    context.setStatus(kKrExecStatusError);
    return;
  }
  r_result = !KrStringIsEmpty(value) && iterator->isAmongTheChunks(value);
}

void KrStringsEvalIsNotAmongTheChunksOf(KrExecContext &context, uint32_t chunk_type, __KrString *value,
                                        __KrString *text, bool &r_result) {
  bool among = false;
  KrStringsEvalIsAmongTheChunksOf(context, chunk_type, value, text, among);
  if (!context.hasError()) r_result = !among;
}

void KrStringsEvalIsAmongTheBytesOf(KrExecContext &, __KrData *needle, __KrData *data, bool &r_result) {
  r_result = KrDataGetLength(needle) != 0 && KrDataContains(data, needle);
}

void KrStringsEvalIsNotAmongTheBytesOf(KrExecContext &context, __KrData *needle, __KrData *data, bool &r_result) {
  bool among;
  KrStringsEvalIsAmongTheBytesOf(context, needle, data, among);
  r_result = !among;
}

// The native form holds ASCII exactly just when every unit is below 128, so
// the units are tested without making it. A value that is no text is an
// answer here, not a failure.
void KrStringsEvalIsAsciiString(KrExecContext &context, __KrValue *value, bool &r_result) {
  r_result = false;
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeArray) return;
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) {
    KrErrorReset();
    context.setStatus(kKrExecStatusNormal);
    return;
  }
  const uint32_t length = KrStringGetLength(text.get());
  if (length == 0) return;
  for (uint32_t index = 0; index < length; ++index)
    if (KrStringGetCharAtIndex(text.get(), index) >= 0x80) return;
  r_result = true;
}

void KrStringsEvalIsNotAsciiString(KrExecContext &context, __KrValue *value, bool &r_result) {
  bool ascii;
  KrStringsEvalIsAsciiString(context, value, ascii);
  r_result = !ascii;
}
