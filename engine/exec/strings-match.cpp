// matchText, matchChunk and replaceText over the compiled-pattern cache.
// Each compiles its pattern case-sensitively, whatever the context's
// comparison options say.
#include "engine/exec/strings-match.h"

#include <memory>

#include "engine/exec/regex.h"
#include "engine/exec/strings-private.h"
#include "engine/script/exec-errors.h"
#include "foundation/string-index.h"
#include "foundation/string.h"

namespace {

// The group a slot of matchText (or a pair of matchChunk's slots) gets:
// groups 1 to 49, then the whole match, then round again.
uint32_t GroupOfSlot(uint32_t slot) { return (slot + 1) % KrRegex::kRangeCount; }

// The group's range when there was a match and the group took part.
bool GroupRange(const KrRegex &regex, bool matched, uint32_t group, KrRange &r_range) {
  const KrRegexRange &range = regex.getRange(group);
  if (!matched || range.start < 0) return false;
  const uint32_t start = static_cast<uint32_t>(range.start);
  const uint32_t end = static_cast<uint32_t>(range.end);
  r_range = KrRange{start, end > start ? end - start : 0};
  return true;
}

void ReleaseSlots(__KrString **x_slots, uint32_t count) {
  for (uint32_t slot = 0; slot < count; ++slot) {
    KrValueRelease(x_slots[slot]);
    x_slots[slot] = nullptr;
  }
}

// Fills each slot through fill (slot, out string); on a failure the slots
// filled so far are released.
template <typename Fill>
bool FillSlots(KrExecContext &context, __KrString **r_slots, uint32_t slot_count, Fill fill) {
  for (uint32_t slot = 0; slot < slot_count; ++slot) {
    r_slots[slot] = nullptr;
    if (!fill(slot, r_slots[slot])) {
      ReleaseSlots(r_slots, slot);
      return context.dropErrorAndFail();
    }
  }
  return true;
}

bool Empty(__KrString *&r_string) {
  r_string = KrValueRetain(kKrEmptyString);
  return true;
}

// The pattern compiled case-sensitively and matched against the whole text;
// null after recording the error when it does not compile.
std::unique_ptr<KrRegex> MatchWhole(KrExecContext &context, __KrString *text, __KrString *pattern, bool &r_matched) {
  std::unique_ptr<KrRegex> regex(KrRegexCompileCached(pattern, true));
  if (regex == nullptr) {
    KrStringsThrow(context, kKrExecErrorMatchPattern);
    return nullptr;
  }
  r_matched = regex->execute(text, KrRange{0, KrStringGetLength(text)});
  return regex;
}

}  // namespace

bool KrStringsEvalMatchText(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString **r_slots,
                            uint32_t slot_count, bool &r_matched) {
  bool matched = false;
  std::unique_ptr<KrRegex> regex = MatchWhole(context, text, pattern, matched);
  if (regex == nullptr) return false;
  const bool filled = FillSlots(context, r_slots, slot_count, [&](uint32_t slot, __KrString *&r_string) {
    KrRange range;
    if (!GroupRange(*regex, matched, GroupOfSlot(slot), range)) return Empty(r_string);
    return KrStringCopySubstring(text, range, r_string);
  });
  if (filled) r_matched = matched;
  return filled;
}

bool KrStringsEvalMatchChunk(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString **r_slots,
                             uint32_t slot_count, bool &r_matched) {
  bool matched = false;
  std::unique_ptr<KrRegex> regex = MatchWhole(context, text, pattern, matched);
  if (regex == nullptr) return false;
  const bool filled = FillSlots(context, r_slots, slot_count, [&](uint32_t slot, __KrString *&r_string) {
    KrRange units;
    KrRange chars;
    // The last slot of an odd count has no partner and stays empty.
    if (slot == slot_count - 1 && slot % 2 == 0) return Empty(r_string);
    if (!GroupRange(*regex, matched, GroupOfSlot(slot / 2), units)) return Empty(r_string);
    if (!KrStringUnmapGraphemeIndices(text, units, chars)) return false;
    const uint32_t position = slot % 2 == 0 ? chars.offset + 1 : chars.offset + chars.length;
    return KrStringFormat(r_string, "%d", static_cast<int>(position));
  });
  if (filled) r_matched = matched;
  return filled;
}

bool KrStringsEvalReplaceText(KrExecContext &context, __KrString *text, __KrString *pattern, __KrString *replacement,
                              __KrString *&r_result) {
  std::unique_ptr<KrRegex> regex(KrRegexCompileCached(pattern, true));
  if (regex == nullptr) return KrStringsThrow(context, kKrExecErrorReplaceTextPattern);
  // Each search runs over the rest of the text: native text is widened once
  // so that no search copies it again.
  KrAutoValue<__KrString> subject;
  KrAutoValue<__KrString> output;
  if (!KrStringUnicodeCopy(text, subject.out()) || !KrStringCreateMutable(0, output.out()))
    return context.dropErrorAndFail();
  const bool anchored = KrStringGetLength(pattern) != 0 && KrStringGetCharAtIndex(pattern, 0) == u'^';
  const uint32_t length = KrStringGetLength(text);
  uint32_t position = 0;
  while (position < length) {
    if (!regex->execute(subject.get(), KrRange{position, length - position})) break;
    const KrRegexRange &match = regex->getRange(0);
    // An empty match would never move on.
    if (match.end <= match.start) break;
    if (!KrStringAppendSubstring(output.get(), text, KrRange{position, static_cast<uint32_t>(match.start)}) ||
        !KrStringAppend(output.get(), replacement))
      return context.dropErrorAndFail();
    position += static_cast<uint32_t>(match.end);
    if (anchored) break;
  }
  if (!KrStringAppendSubstring(output.get(), text, KrRange{position, length - position}) ||
      !KrStringCopy(output.get(), r_result))
    return context.dropErrorAndFail();
  return true;
}
