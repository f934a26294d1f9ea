// The player's record after the control's: the file name, the selection as
// two 32-bit times, the play rate as a fraction of 10 in 31 bits, and the
// callbacks text. A disposable player is no part of the file.
#include <cmath>

#include "engine/objects/io.h"
#include "engine/objects/player.h"

namespace {

// Rates are stored as rate / 10 × 2^31 - 1, cut toward zero, so that the
// stored range covers -10 to 10.
constexpr double kRateScale = 2147483647.0 / 10.0;

// A time past 32 bits keeps only what the field holds, as the file did.
uint32_t StoredTime(uint64_t time) { return uint32_t(time); }

// A rate read from a file scales back to within rounding of the number it
// was stored as; that number is kept, so a file saved again holds it.
int32_t StoredRate(double rate) {
  double scaled = rate * kRateScale;
  const double nearest = std::round(scaled);
  scaled = std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
  if (std::isnan(scaled)) return 0;
  if (scaled < -2147483648.0) return INT32_MIN;
  if (scaled > 2147483647.0) return INT32_MAX;
  return int32_t(scaled);
}

}  // namespace

KrIOStatus KrPlayer::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  if (m_disposable) return kKrIOStatusSuccess;
  KR_TRY(KrControl::save(stream, part, force_extended, version));
  KR_TRY(KrIOWriteVersionedText(m_file_name, stream, version, wantsUnicodeFont()));
  KR_TRY(KrIOWriteUInt32(StoredTime(m_start_time), stream));
  KR_TRY(KrIOWriteUInt32(StoredTime(m_end_time), stream));
  KR_TRY(KrIOWriteInt32(StoredRate(m_play_rate), stream));
  return KrIOWriteVersionedText(m_callbacks, stream, version, wantsUnicodeFont());
}

KrIOStatus KrPlayer::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  KR_TRY(KrIOReadVersionedText(m_file_name, stream, version, wantsUnicodeFont()));
  uint32_t start, end;
  int32_t rate;
  KR_TRY(KrIOReadUInt32(start, stream));
  KR_TRY(KrIOReadUInt32(end, stream));
  KR_TRY(KrIOReadInt32(rate, stream));
  m_start_time = start;
  m_end_time = end;
  m_play_rate = double(rate) * 10.0 / 2147483647.0;
  return KrIOReadVersionedText(m_callbacks, stream, version, wantsUnicodeFont());
}
