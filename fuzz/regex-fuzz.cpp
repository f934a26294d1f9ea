// Patterns and subjects from outside: compiling through the cache, matching
// with ranges, and matchText, matchChunk, replaceText and the filters over
// them. The first byte picks the case flag, whether the bytes are UTF-16
// units or native characters, and the operation; a zero byte (or zero unit)
// ends the pattern and the rest is the subject. Every range handed back must
// lie within what was searched.
#include <cstring>
#include <memory>

#include "engine/exec/regex.h"
#include "engine/exec/strings-match.h"
#include "engine/exec/text-matcher.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

struct Started {
  KrFuzzFoundation foundation;
  Started() {
    KrNamesInitialize();
    if (!KrErrorListsCreate()) std::abort();
  }
};
const Started s_started;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The bytes as one string: native characters, or UTF-16 units in host order
// (an odd last byte dropped).
__KrString *MakeString(const uint8_t *bytes, size_t size, bool units) {
  __KrString *string = nullptr;
  bool made;
  if (!units) {
    made = KrStringCreateWithNativeChars(reinterpret_cast<const char *>(bytes), uint32_t(size), string);
  } else {
    std::unique_ptr<char16_t[]> chars(new char16_t[size / 2 + 1]);
    std::memcpy(chars.get(), bytes, size & ~size_t{1});
    made = KrStringCreateWithChars(chars.get(), uint32_t(size / 2), string);
  }
  if (!made) __builtin_trap();
  return string;
}

// The end of the pattern: the first zero byte, or zero unit.
size_t PatternEnd(const uint8_t *bytes, size_t size, bool units) {
  const size_t step = units ? 2 : 1;
  for (size_t at = 0; at + step <= size; at += step)
    if (bytes[at] == 0 && (!units || bytes[at + 1] == 0)) return at;
  return size;
}

void Execute(__KrString *pattern, __KrString *subject, bool case_sensitive) {
  std::unique_ptr<KrRegex> regex(KrRegexCompileCached(pattern, case_sensitive));
  if (regex == nullptr) return;
  const uint32_t length = KrStringGetLength(subject);
  for (KrRange range : {KrRange{0, length}, KrRange{length / 3, length}}) {
    if (!regex->execute(subject, range)) continue;
    const int32_t searched = int32_t(range.offset < length ? length - range.offset : 0);
    for (uint32_t index = 0; index < KrRegex::kRangeCount; ++index) {
      const KrRegexRange &found = regex->getRange(index);
      if (found.start == -1) {
        Check(found.end == -1);
        continue;
      }
      Check(found.start >= 0 && found.end >= 0 && found.start <= searched && found.end <= searched);
    }
  }
}

void MatchSlots(KrExecContext &context, __KrString *pattern, __KrString *subject, bool chunk) {
  __KrString *slots[5] = {};
  bool matched = false;
  const bool done = chunk ? KrStringsEvalMatchChunk(context, subject, pattern, slots, 5, matched)
                          : KrStringsEvalMatchText(context, subject, pattern, slots, 5, matched);
  for (__KrString *slot : slots) {
    Check(done == (slot != nullptr));
    KrValueRelease(slot);
  }
}

void Replace(KrExecContext &context, __KrString *pattern, __KrString *subject) {
  KrAutoValue<__KrString> result;
  (void)KrStringsEvalReplaceText(context, subject, pattern, kKrCommaString, result.out());
}

void Filter(KrExecContext &context, __KrString *pattern, __KrString *subject, bool regex, bool not_matching) {
  KrAutoValue<__KrString> result;
  if (regex)
    (void)KrStringsEvalFilterRegex(context, subject, pattern, not_matching, true, result.out());
  else
    (void)KrStringsEvalFilterWildcard(context, subject, pattern, not_matching, true, result.out());
  Check(!result || KrStringGetLength(result.get()) <= KrStringGetLength(subject));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  if (size > UINT32_MAX / 2) return 0;
  const KrFuzzInput input(bytes, size);
  const bool case_sensitive = (input.choice & 1) == 0;
  const bool units = (input.choice & 2) != 0;
  const size_t end = PatternEnd(input.data, input.size, units);
  const size_t rest = end + (units ? 2 : 1);
  KrAutoValue<__KrString> pattern(MakeString(input.data, end, units));
  KrAutoValue<__KrString> subject(
      rest <= input.size ? MakeString(input.data + rest, input.size - rest, units) : KrValueRetain(kKrEmptyString));
  KrExecContext context(nullptr, nullptr, nullptr);
  context.setCaseSensitive(case_sensitive);
  switch ((input.choice >> 2) % 6) {
    case 0: Execute(pattern.get(), subject.get(), case_sensitive); break;
    case 1: MatchSlots(context, pattern.get(), subject.get(), false); break;
    case 2: MatchSlots(context, pattern.get(), subject.get(), true); break;
    case 3: Replace(context, pattern.get(), subject.get()); break;
    case 4: Filter(context, pattern.get(), subject.get(), true, (input.choice & 0x80) != 0); break;
    default: Filter(context, pattern.get(), subject.get(), false, (input.choice & 0x80) != 0); break;
  }
  KrExecErrors->clear();
  KrFuzzDropError();
  return 0;
}
