// The matchers of filtering: each tests chunks of a source text (lines or
// items, by range) or entries of a source array (keys or elements) against a
// regular expression, a wildcard pattern or a where-expression, under the
// comparison options of the context it was made for. A matcher is made on
// the caller's stack over borrowed sources, prepared once, asked for each
// chunk or entry, and destroyed after use.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/exec/regex.h"
#include "engine/script/exec-context.h"

class KrExpression;

class KrTextMatcher {
 public:
  virtual ~KrTextMatcher();
  KrTextMatcher(const KrTextMatcher &) = delete;
  KrTextMatcher &operator=(const KrTextMatcher &) = delete;

  // Readies the matcher; false when it cannot match, the reason then a new
  // string in r_error.
  virtual bool prepare(KrExecContext &context, __KrString *&r_error) = 0;
  // Whether the key (match_key set) or the element under the key in the
  // source array matches.
  virtual bool matchElement(KrExecContext &context, __KrName *key, bool match_key) = 0;
  // Whether the range of code units of the source text matches.
  virtual bool matchRange(KrExecContext &context, KrRange range) = 0;

 protected:
  // The pattern is retained; the sources are borrowed and either may be
  // null when the matcher is asked only about the other.
  KrTextMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array, KrStringOptions options);

  // The key's text, or the element under it converted to a string; false
  // when there is no element or it does not convert (the status stays
  // normal).
  bool copyEntryText(KrExecContext &context, __KrName *key, bool match_key, __KrString *&r_text);

  __KrString *m_pattern;
  __KrString *m_source_text;
  __KrArray *m_source_array;
  KrStringOptions m_options;
};

// A regular expression, compiled caselessly under options 2 and 3. Under the
// form-insensitive options (1 and 3) the pattern and every tested text are
// put into NFC first.
class KrRegexMatcher final : public KrTextMatcher {
 public:
  KrRegexMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array, KrStringOptions options);
  bool prepare(KrExecContext &context, __KrString *&r_error) override;
  bool matchElement(KrExecContext &context, __KrName *key, bool match_key) override;
  bool matchRange(KrExecContext &context, KrRange range) override;

 private:
  bool formInsensitive() const { return (m_options & kKrStringOptionCompareNonliteral) != 0; }
  // Whether the whole of the text matches, put into NFC first.
  bool matchNormalized(__KrString *text);

  std::unique_ptr<KrRegex> m_regex;
};

// A wildcard pattern ("*", "?", "[...]"). Native pattern over native text is
// matched byte for byte (KrWildcardMatchNative), without Unicode work.
class KrWildcardMatcher final : public KrTextMatcher {
 public:
  KrWildcardMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array, KrStringOptions options);
  bool prepare(KrExecContext &context, __KrString *&r_error) override;
  bool matchElement(KrExecContext &context, __KrName *key, bool match_key) override;
  bool matchRange(KrExecContext &context, KrRange range) override;

 private:
  bool m_native;
};

// A where-expression, evaluated as a boolean with the chunk, key or element
// in the "each" variable and no error recorded; a failed evaluation is no
// match. The expression is borrowed.
class KrWhereMatcher final : public KrTextMatcher {
 public:
  KrWhereMatcher(KrExpression *where, __KrString *source_text, __KrArray *source_array, KrStringOptions options);
  bool prepare(KrExecContext &context, __KrString *&r_error) override;
  bool matchElement(KrExecContext &context, __KrName *key, bool match_key) override;
  bool matchRange(KrExecContext &context, KrRange range) override;

 private:
  bool evaluate(KrExecContext &context, __KrValue *each);

  KrExpression *m_where;
};

// The byte-for-byte wildcard match of native text: "*" any run (a run of
// stars is one), "?" any byte, "[...]" one byte of a set with inclusive
// ranges "a-z", negated by a leading "!", a leading "]" a member, its members
// compared exactly; any other byte itself, caselessly through the C
// library's lower-casing when case_sensitive is false. An unclosed set
// matches nothing.
bool KrWildcardMatchNative(const char *text, uint32_t text_count, const char *pattern, uint32_t pattern_count,
                           bool case_sensitive);
