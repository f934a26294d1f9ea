// The matchers' shared part, the regular-expression matcher and the
// where-expression matcher.
#include "engine/exec/text-matcher.h"

#include "engine/exec/regex-private.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/unicode.h"

namespace {

// Whether the range of the text is in NFC already; native text always is.
bool RangeIsNormalized(__KrString *text, KrRange range) {
  // Besides being quicker, this answers before a char16_t pointer is asked for.
  if (KrStringIsNative(text)) return true;
  const KrRange clamped = KrRegexClampRange(range, KrStringGetLength(text));
  const char16_t *units = KrStringGetCharPtr(text);
  // Text whose units cannot be reached counts as not normalized, which sends the callers on to
  // make a normalized copy.
  return units != nullptr && KrUnicodeIsNormalizedNFC(units + clamped.offset, clamped.length);
}

// The text in NFC: the text itself when it is so already, which keeps a
// pattern's identity for the compiled-pattern cache. False, with nothing
// pending, when the normal form cannot be made.
bool CopyNormalized(__KrString *text, __KrString *&r_text) {
  // Either way of succeeding gives the caller a reference of its own to release, whether r_text is
  // the same string or a new one.
  if (RangeIsNormalized(text, KrRange{0, KrStringGetLength(text)})) {
    r_text = KrValueRetain(text);
    return true;
  }
  if (KrStringNormalizedCopyNFC(text, r_text)) return true;
  KrErrorReset();
  return false;
}

KrRange WholeOf(__KrString *text) { return KrRange{0, KrStringGetLength(text)}; }

}  // namespace

// A null pattern is accepted because the where-expression matcher has none. The sources are not
// retained, so they must outlive the matcher.
KrTextMatcher::KrTextMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array,
                             KrStringOptions options)
    : m_pattern(pattern != nullptr ? KrValueRetain(pattern) : nullptr),
      m_source_text(source_text),
      m_source_array(source_array),
      m_options(options) {}

KrTextMatcher::~KrTextMatcher() { KrValueRelease(m_pattern); }

bool KrTextMatcher::copyEntryText(KrExecContext &context, __KrName *key, bool match_key, __KrString *&r_text) {
  if (match_key) {
    r_text = KrValueRetain(KrNameGetString(key));
    return true;
  }
  __KrValue *element = nullptr;
  // A matcher made without an array finds no element and so matches none.
  if (m_source_array == nullptr || !KrArrayFetchValue(m_source_array, true, key, element)) return false;
  if (context.convertToString(element, r_text)) return true;
  KrErrorReset();
  // The failed conversion is dropped here, so that one entry that is not text counts as no match
  // and does not leave the context in an error state.
  context.setStatus(kKrExecStatusNormal);
  return false;
}

KrRegexMatcher::KrRegexMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array,
                               KrStringOptions options)
    : KrTextMatcher(pattern, source_text, source_array, options) {
  __KrString *normalized;
  // When the normal form cannot be made, the pattern is kept as it was given.
  if (formInsensitive() && CopyNormalized(m_pattern, normalized)) {
    // The normalized string may be the very same object as the pattern. It carries a reference of
    // its own by now, so releasing the old one cannot free it.
    KrValueRelease(m_pattern);
    m_pattern = normalized;
  }
}

bool KrRegexMatcher::prepare(KrExecContext &, __KrString *&r_error) {
  // The pattern must have its final form by now, as the constructor leaves it, because it is what
  // gets compiled and looked up.
  m_regex.reset(KrRegexCompileCached(m_pattern, (m_options & kKrStringOptionCompareCaseless) == 0));
  if (m_regex != nullptr) return true;
  if (!KrRegexCopyLastError(r_error)) {
    KrErrorReset();
    // An empty string stands in when the reason cannot be copied, so the caller still gets a
    // string it can release.
    r_error = KrValueRetain(kKrEmptyString);
  }
  return false;
}

bool KrRegexMatcher::matchNormalized(__KrString *text) {
  KrAutoValue<__KrString> normalized;
  if (!CopyNormalized(text, normalized.out())) return false;
  // The range is taken from the normalized string, whose length can differ: "e" followed by a
  // combining acute is two units before and one after.
  return m_regex->execute(normalized.get(), WholeOf(normalized.get()));
}

bool KrRegexMatcher::matchRange(KrExecContext &, KrRange range) {
  // Without a successful prepare there is nothing to run, and each chunk is answered as no match.
  if (m_regex == nullptr) return false;
  // A chunk in NFC already is matched where it lies.
  if (!formInsensitive() || RangeIsNormalized(m_source_text, range)) return m_regex->execute(m_source_text, range);
  KrAutoValue<__KrString> chunk;
  // The chunk is cut out before it is normalized, because the range counts units of the source
  // text and would not fit a normalized copy of the whole.
  if (!KrStringCopySubstring(m_source_text, range, chunk.out())) {
    KrErrorReset();
    return false;
  }
  return matchNormalized(chunk.get());
}

bool KrRegexMatcher::matchElement(KrExecContext &context, __KrName *key, bool match_key) {
  KrAutoValue<__KrString> text;
  if (m_regex == nullptr || !copyEntryText(context, key, match_key, text.out())) return false;
  return matchNormalized(text.get());
}

KrWhereMatcher::KrWhereMatcher(KrExpression *where, __KrString *source_text, __KrArray *source_array,
                               KrStringOptions options)
    : KrTextMatcher(nullptr, source_text, source_array, options), m_where(where) {}

bool KrWhereMatcher::prepare(KrExecContext &, __KrString *&) { return true; }

bool KrWhereMatcher::evaluate(KrExecContext &context, __KrValue *each) {
  // Held until the function returns, so it covers both setting the variable and the evaluation.
  KrErrorLockHold quiet;
  if (KrEachVariable != nullptr && !KrEachVariable->setValue(each)) KrErrorReset();
  bool flag = false;
  if (context.evalExprAsBool(m_where, 0, flag)) return flag;
  KrErrorReset();
  // Without this the failed status would stay in the context and reach whatever runs after the
  // filter's test.
  context.setStatus(kKrExecStatusNormal);
  return false;
}

bool KrWhereMatcher::matchRange(KrExecContext &context, KrRange range) {
  KrAutoValue<__KrString> chunk;
  if (!KrStringCopySubstring(m_source_text, range, chunk.out())) {
    KrErrorReset();
    return false;
  }
  // The chunk is released only after the evaluation, so "each" has a live string throughout.
  return evaluate(context, chunk.get());
}

bool KrWhereMatcher::matchElement(KrExecContext &context, __KrName *key, bool match_key) {
  if (match_key) return evaluate(context, KrNameGetString(key));
  __KrValue *element = nullptr;
  if (m_source_array == nullptr || !KrArrayFetchValue(m_source_array, true, key, element)) return false;
  // The element is handed over as it is, not through copyEntryText, so the expression sees a
  // number or an array as such and not as its text.
  return evaluate(context, element);
}
