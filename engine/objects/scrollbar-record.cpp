// The scrollbar's record: after the control's record, the position, thumb
// size and increments scaled to 0-65535 (when the values were set), then the
// range as the script set it and the number format (when either was). The
// extended block holds an empty part of its own before the control's.
#include <algorithm>
#include <cmath>

#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/scrollbar.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/number-format.h"
#include "foundation/string.h"

namespace {

constexpr double kStoredRange = 65535.0;
// Files up to this version counted the focus border, and the value of a
// horizontal scale, into the rectangle.
constexpr uint32_t kVersionOldScrollbars = 2000;
constexpr int16_t kOldValueStrip = 4;

// The integer part as the 16 bits the record holds; beyond 32 bits the
// value is cut first, so that no conversion is out of range.
uint16_t Stored(double value) {
  const double cut = std::clamp(std::trunc(value), -2147483648.0, 2147483647.0);
  return uint16_t(int32_t(cut));
}

// A range text that is no number counts as 0.
double RangeValue(__KrString *text) {
  double value = 0;
  if (text == nullptr || !KrStringToDouble(text, value)) return 0;
  return value;
}

}  // namespace

KrIOStatus KrScrollbar::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KR_TRY(KrControl::save(stream, part, force_extended, version));
  if (getFlag(kKrScrollbarFlagValuesSet)) {
    const double range = m_end_value - m_start_value;
    const double k = range == 0 ? 0 : kStoredRange / range;
    // The thumb size is stored as a size whichever way the range runs, so
    // that a reversed range reads back the thumb it was written with.
    for (double value : {(m_position - m_start_value) * k, std::fabs(m_thumb_size * k), m_line_increment * k,
                         m_page_increment * k})
      KR_TRY(KrIOWriteUInt16(Stored(value), stream));
  }
  if (getFlag(kKrScrollbarFlagCustomRange)) {
    KR_TRY(KrIOWriteVersionedText(m_start_text, stream, version, wantsUnicodeFont()));
    KR_TRY(KrIOWriteVersionedText(m_end_text, stream, version, wantsUnicodeFont()));
    for (uint16_t setting : {m_format_width, m_format_trailing, m_format_forced})
      KR_TRY(KrIOWriteUInt16(setting, stream));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrScrollbar::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  KR_TRY(stream.writeTag(0, 0));
  return KrControl::saveExtendedData(stream, part, version);
}

KrIOStatus KrScrollbar::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  if (getFlag(kKrScrollbarFlagValuesSet)) {
    uint16_t stored[4];
    for (uint16_t &value : stored) KR_TRY(KrIOReadUInt16(value, stream));
    m_position = stored[0];
    m_thumb_size = stored[1];
    m_line_increment = stored[2];
    m_page_increment = stored[3];
  }
  if (getFlag(kKrScrollbarFlagCustomRange)) {
    KR_TRY(KrIOReadVersionedText(m_start_text, stream, version, wantsUnicodeFont()));
    KR_TRY(KrIOReadVersionedText(m_end_text, stream, version, wantsUnicodeFont()));
    KR_TRY(KrIOReadUInt16(m_format_width, stream));
    KR_TRY(KrIOReadUInt16(m_format_trailing, stream));
    KR_TRY(KrIOReadUInt16(m_format_forced, stream));
    m_start_value = RangeValue(m_start_text);
    m_end_value = RangeValue(m_end_text);
    const double k = (m_end_value - m_start_value) / kStoredRange;
    m_position = k * m_position + m_start_value;
    m_thumb_size = std::fabs(k * m_thumb_size);
    m_line_increment *= k;
    m_page_increment *= k;
  }
  if (version <= kVersionOldScrollbars) {
    KrRectangle rectangle = m_rectangle;
    if (getFlag(kKrObjectFlagTraversalOn)) rectangle = KrRectInset(rectangle, int16_t(KrFocusBorderWidth));
    if (rectangle.height < rectangle.width && getFlag(kKrScrollbarFlagShowValue))
      rectangle = KrRectInset(rectangle, kOldValueStrip);
    m_rectangle = rectangle;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrScrollbar::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining > 0) {
    uint32_t tag, length, header_size;
    KR_TRY(stream.readTag(tag, length, header_size));
    if (uint64_t(header_size) + length > remaining) return kKrIOStatusError;
    stream.mark();
    // Nothing of the scrollbar's own is kept in it yet.
    KR_TRY(stream.skipToEndOfBlock(length));
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}
