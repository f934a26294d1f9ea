// The wildcard matcher, and the byte-for-byte wildcard match it uses for
// native text. The match keeps one point to go back to, the last star: a
// failure after it retries with the star taking one more character, which
// answers as trying every split would, in time bounded by the product of
// the two lengths.
#include <cctype>

#include "engine/exec/regex-private.h"
#include "engine/exec/text-matcher.h"
#include "foundation/string.h"

namespace {

using Byte = unsigned char;

// Byte is unsigned because the C library's tolower takes only values an unsigned char can hold, or
// EOF; a plain char above 127 could reach it negative.
bool SameByte(Byte text, Byte pattern, bool case_sensitive) {
  return text == pattern || (!case_sensitive && std::tolower(text) == std::tolower(pattern));
}

enum class SetAnswer { kMember, kNotMember, kUnclosed };

// The set whose members start at x_pattern (just after its "["), moved past
// its "]".
SetAnswer MatchSet(Byte text, const Byte *&x_pattern, const Byte *pattern_end) {
  const Byte *at = x_pattern;
  // A "!" negates only as the very first member; in "[a!]" it is an ordinary byte.
  const bool negated = at < pattern_end && *at == '!';
  if (negated) ++at;
  // Kept so that a "]" in first place counts as a member, after a "!" too: "[]a]" holds "]" and
  // "a".
  const Byte *first = at;
  bool found = false;
  for (;;) {
    if (at == pattern_end) return SetAnswer::kUnclosed;
    const Byte member = *at;
    if (member == ']' && at != first) break;
    // A range needs three bytes, the last not "]", so in "[a-]" the "-" is a plain member. A range
    // that runs backwards, such as "z-a", holds nothing.
    if (pattern_end - at > 2 && at[1] == '-' && at[2] != ']') {
      found = found || (text >= member && text <= at[2]);
      at += 3;
    } else {
      found = found || text == member;
      at += 1;
    }
  }
  // Moved only for a closed set; on kUnclosed the caller's pointer stays where it was.
  x_pattern = at + 1;
  return found != negated ? SetAnswer::kMember : SetAnswer::kNotMember;
}

bool OnlyStars(const Byte *pattern, const Byte *pattern_end) {
  for (; pattern < pattern_end; ++pattern)
    if (*pattern != '*') return false;
  return true;
}

}  // namespace

bool KrWildcardMatchNative(const char *text_chars, uint32_t text_count, const char *pattern_chars,
                           uint32_t pattern_count, bool case_sensitive) {
  const Byte *text = reinterpret_cast<const Byte *>(text_chars);
  const Byte *text_end = text + text_count;
  const Byte *pattern = reinterpret_cast<const Byte *>(pattern_chars);
  const Byte *pattern_end = pattern + pattern_count;
  // Just after the last star, and the text it was last tried at.
  const Byte *star_pattern = nullptr;
  const Byte *star_text = nullptr;
  while (text < text_end) {
    bool matched = false;
    if (pattern < pattern_end) {
      const Byte c = *pattern;
      if (c == '*') {
        while (pattern < pattern_end && *pattern == '*') ++pattern;
        // A star at the end takes all the text that is left, so there is nothing more to compare.
        if (pattern == pattern_end) return true;
        star_pattern = pattern;
        star_text = text;
        continue;
      }
      if (c == '?') {
        pattern += 1;
        matched = true;
      } else if (c == '[') {
        const Byte *after = pattern + 1;
        const SetAnswer answer = MatchSet(*text, after, pattern_end);
        // Ends the whole match without going back to the star, since no other split would close
        // the set.
        if (answer == SetAnswer::kUnclosed) return false;
        if (answer == SetAnswer::kMember) {
          pattern = after;
          matched = true;
        }
      } else if (SameByte(*text, c, case_sensitive)) {
        pattern += 1;
        matched = true;
      }
    }
    if (matched) {
      text += 1;
      continue;
    }
    // Reached on a mismatch, or when the pattern is used up with text left over. For "aab" against
    // "*ab", the first try matches "a" and fails on the second "a"; the star then takes one byte
    // and the retry at "ab" succeeds.
    if (star_pattern == nullptr) return false;
    pattern = star_pattern;
    text = ++star_text;
  }
  // The text has run out, so the rest of the pattern must be able to match nothing. Empty text
  // therefore matches "" and "**" but not "?".
  return OnlyStars(pattern, pattern_end);
}

KrWildcardMatcher::KrWildcardMatcher(__KrString *pattern, __KrString *source_text, __KrArray *source_array,
                                     KrStringOptions options)
    : KrTextMatcher(pattern, source_text, source_array, options),
      m_native(source_text != nullptr && KrStringIsNative(pattern) && KrStringIsNative(source_text)) {}

bool KrWildcardMatcher::prepare(KrExecContext &, __KrString *&) { return true; }

bool KrWildcardMatcher::matchRange(KrExecContext &, KrRange range) {
  uint32_t text_length = 0;
  uint32_t pattern_length = 0;
  const char *text = m_native ? KrStringGetNativeCharPtrAndLength(m_source_text, text_length) : nullptr;
  const char *pattern = m_native ? KrStringGetNativeCharPtrAndLength(m_pattern, pattern_length) : nullptr;
  // Taken when either string is not native, as both pointers are then null, and also when a native
  // pointer cannot be had.
  if (text == nullptr || pattern == nullptr) return KrStringWildcardMatch(m_source_text, range, m_pattern, m_options);
  const KrRange clamped = KrRegexClampRange(range, text_length);
  return KrWildcardMatchNative(text + clamped.offset, clamped.length, pattern, pattern_length,
                               (m_options & kKrStringOptionCompareCaseless) == 0);
}

bool KrWildcardMatcher::matchElement(KrExecContext &context, __KrName *key, bool match_key) {
  KrAutoValue<__KrString> text;
  if (!copyEntryText(context, key, match_key, text.out())) return false;
  // m_native describes the source text, not the key or element tested here, so the general match
  // is used.
  return KrStringWildcardMatch(text.get(), KrRange{0, KrStringGetLength(text.get())}, m_pattern, m_options);
}
