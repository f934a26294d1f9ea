// The callbacks text: one callback a line, "time,message parameter". The
// times go to the platform player as markers; reaching one queues each
// callback of that time to the player.
#include <cmath>
#include <new>
#include <vector>

#include "engine/objects/player.h"
#include "engine/runtime/number-format.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Turns the player's callbacks text into a table of time, message and parameter, then hands the
// times to the platform player as markers. The text is cut at commas, line ends and white space by
// offset, with helpers that turn a bad piece into an empty string or a zero time. The old table is
// freed before the new one is built, and nothing happens without a platform player.
bool IsSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The text between two offsets.
__KrString *Part(__KrString *text, uint32_t from, uint32_t to) {
  __KrString *part = nullptr;
  // An empty range or a failed copy still gives a retained string, so the caller owns one
  // reference either way.
  if (to <= from || !KrStringCopySubstring(text, {from, to - from}, part)) {
    KrErrorReset();
    return KrValueRetain(kKrEmptyString);
  }
  return part;
}

// A time that is no number is 0; one outside 64 bits is cut to them.
uint64_t ParseTime(__KrString *text) {
  double value = 0;
  // Written as not greater than 0 so that NaN is caught too, along with negatives.
  if (!KrStringToDouble(text, value) || !(value > 0)) return 0;
  // The constant rounds to 2 to the 64th as a double; casting such a value would be undefined.
  if (value >= 18446744073709551615.0) return UINT64_MAX;
  return uint64_t(std::trunc(value));
}

}  // namespace

void KrPlayer::parseCallbacks() {
  if (m_platform == nullptr) return;
  freeCallbacks();
  __KrString *text = m_callbacks != nullptr ? m_callbacks : kKrEmptyString;
  const uint32_t length = KrStringGetLength(text);
  std::vector<KrPlayerCallback> table;
  bool complete = true;
  for (uint32_t i = 0; i < length;) {
    uint32_t comma;
    if (!KrStringFirstIndexOfChar(text, ',', i, kKrStringOptionCompareExact, comma)) {
      // Trailing text with no comma, even a blank line, ends the parse; the lines before it still
      // reach the table.
      complete = false;
      break;
    }
    uint32_t line_end;
    if (!KrStringFirstIndexOfChar(text, '\n', comma + 1, kKrStringOptionCompareExact, line_end)) line_end = length;
    KrAutoValue<__KrString> time_text(Part(text, i, comma));
    uint32_t word = comma + 1;
    while (word < length && IsSpace(KrStringGetCharAtIndex(text, word))) word += 1;
    uint32_t word_end = word;
    while (word_end < line_end && !IsSpace(KrStringGetCharAtIndex(text, word_end))) word_end += 1;
    KrAutoValue<__KrString> message_text(Part(text, word, word_end));
    // With nothing after the message the time's own text is the parameter: "1000,done" gives done
    // the parameter "1000".
    KrAutoValue<__KrString> parameter(word_end < line_end ? Part(text, word_end, line_end)
                                                          : KrValueRetain(time_text.get()));
    __KrName *message = nullptr;
    if (!KrNameCreate(message_text.get(), message)) {
      KrErrorReset();
      break;
    }
    table.push_back({message, parameter.take(), ParseTime(time_text.get())});
    i = line_end + 1;
  }
  m_callback_table = table;
  // After an incomplete parse the table is in place but no markers are sent.
  if (!complete || KrStringIsEmpty(m_file_name)) return;
  std::vector<uint64_t> times;
  for (const KrPlayerCallback &callback : table) times.push_back(callback.time);
  setPlatform(kKrPlatformPlayerPropertyMarkers, kKrPlatformPlayerValueKindMarkers,
              KrPlatformPlayerMarkers{times.data(), uint32_t(times.size())});
}

