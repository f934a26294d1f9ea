// The graphic's record in stack files and object pickles. After the control's
// record come the angle and line size, then what the style holds (the corner
// radius, the markers, the arrow size and points, the arc angles, the sides),
// the dashes and the label. The miter limit, the gradients and the margins
// travel in the attribute-extension block.
#include "engine/objects/graphic.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "foundation/string.h"

#include <bit>

namespace {

// Older files: below this the antialiased bit is not stored; up to this the
// arrow size is always 3; below it the dashes follow the points whatever
// the flag says.
constexpr uint32_t kVersionAntialiased = 2700;
constexpr uint32_t kVersionFixedArrows = 1400;

constexpr uint16_t kOldArrowSize = 3;
constexpr float kDefaultMiterLimit = 10.0f;

// The parts of the attribute-extension block.
enum : uint32_t {
  kPartMiterLimit = 1,
  kPartFillGradient = 2,
  kPartStrokeGradient = 4,
  kPartMargins = 8,
};

KrIOStatus WritePoints(const std::vector<KrPoint> &points, KrOffset offset, KrStream *stream) {
  KR_TRY(KrIOWriteUInt16(uint16_t(points.size()), stream));
  for (KrPoint p : points) {
    // Break points are kept as they are, never moved.
    const bool brk = KrPointIsBreak(p);
    KR_TRY(KrIOWriteInt16(brk ? p.x : int16_t(p.x + offset.dx), stream));
    KR_TRY(KrIOWriteInt16(brk ? p.y : int16_t(p.y + offset.dy), stream));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus ReadPoint(KrPoint &r_point, KrStream *stream) {
  KR_TRY(KrIOReadInt16(r_point.x, stream));
  return KrIOReadInt16(r_point.y, stream);
}

// A counted list read element by element, so that a count the data does not
// hold ends the read at its end rather than allocating for it.
template <typename T>
KrIOStatus ReadList(std::vector<T> &r_list, KrStream *stream, KrIOStatus (*read)(T &, KrStream *)) {
  uint16_t count;
  KR_TRY(KrIOReadUInt16(count, stream));
  r_list.clear();
  for (uint32_t i = 0; i < count; ++i) {
    T element;
    KR_TRY(read(element, stream));
    r_list.push_back(element);
  }
  return kKrIOStatusSuccess;
}
KrIOStatus ReadPoints(std::vector<KrPoint> &r_points, KrStream *stream) { return ReadList(r_points, stream, ReadPoint); }
KrIOStatus ReadDashes(std::vector<uint8_t> &r_dashes, KrStream *stream) {
  return ReadList(r_dashes, stream, KrIOReadUInt8);
}

bool HoldsPoints(KrGraphicStyle style) {
  return style == kKrGraphicStylePolygon || style == kKrGraphicStyleCurve || style == kKrGraphicStyleLine;
}

}  // namespace

KrIOStatus KrGraphic::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  const bool has_label = m_label != nullptr && !KrStringIsEmpty(m_label);
  setFlag(has_label, kKrGraphicFlagHasLabel);
  setWantsUnicodeFont(has_label && !KrStringIsNative(m_label));
  const bool extended = force_extended || m_fill_gradient != nullptr || m_stroke_gradient != nullptr ||
                        m_miter_limit != kDefaultMiterLimit || !hasDefaultMargins();
  const bool antialiased = getFlag(kKrGraphicFlagAntialiased);
  if (version < kVersionAntialiased) setFlag(false, kKrGraphicFlagAntialiased);
  const KrIOStatus base = KrControl::save(stream, part, extended, version);
  setFlag(antialiased, kKrGraphicFlagAntialiased);
  KR_TRY(base);

  const KrGraphicStyle style = getStyle();
  KR_TRY(KrIOWriteUInt16(m_angle, stream));
  KR_TRY(KrIOWriteUInt16(m_line_size, stream));
  if (style == kKrGraphicStyleRoundRect) KR_TRY(KrIOWriteUInt16(m_round_radius, stream));
  if (style == kKrGraphicStylePolygon) {
    KR_TRY(KrIOWriteUInt16(m_marker_line_size, stream));
    // Marker points are relative to each point: no save offset.
    KR_TRY(WritePoints(m_marker_points, {0, 0}, stream));
  }
  if (HoldsPoints(style)) {
    KR_TRY(KrIOWriteUInt16(m_arrow_size, stream));
    KR_TRY(WritePoints(m_points, KrSaveOffset, stream));
  }
  if (style == kKrGraphicStyleOval) {
    KR_TRY(KrIOWriteUInt16(m_start_angle, stream));
    KR_TRY(KrIOWriteUInt16(m_arc_angle, stream));
  }
  if (style == kKrGraphicStyleRegular) KR_TRY(KrIOWriteUInt16(m_poly_sides, stream));
  if (getFlag(kKrGraphicFlagHasDashes)) {
    KR_TRY(KrIOWriteUInt16(uint16_t(m_dashes.size()), stream));
    if (!m_dashes.empty()) KR_TRY(KrIOWriteBytes(m_dashes.data(), 1, uint32_t(m_dashes.size()), stream));
  }
  if (has_label) {
    if (version >= kKrFileVersionUnicode) return KrIOWriteString(m_label, stream, true, 2);
    return KrIOWriteLegacyStringEncoded(m_label, stream, wantsUnicodeFont(), 2);
  }
  return kKrIOStatusSuccess;
}

// The gradients' parts come between the miter limit and the margins, in flag
// order.
KrIOStatus KrGraphic::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  uint32_t flags = 0, length = 0;
  if (m_miter_limit != kDefaultMiterLimit) {
    flags |= kPartMiterLimit;
    length += 4;
  }
  addGradientParts(flags, length);
  if (!hasDefaultMargins()) {
    flags |= kPartMargins;
    length += 8;
  }
  KR_TRY(stream.writeTag(flags, length));
  if ((flags & kPartMiterLimit) != 0) KR_TRY(stream.writeUInt32(std::bit_cast<uint32_t>(m_miter_limit)));
  KR_TRY(saveGradientParts(stream));
  if ((flags & kPartMargins) != 0) {
    for (int16_t margin : {m_left_margin, m_top_margin, m_right_margin, m_bottom_margin})
      KR_TRY(stream.writeUInt16(uint16_t(margin)));
  }
  return KrControl::saveExtendedData(stream, part, version);
}

KrIOStatus KrGraphic::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  if (version < kVersionAntialiased) setFlag(false, kKrGraphicFlagAntialiased);
  if ((getFontFlags() & kKrObjectFontReadUnicode) != 0) setWantsUnicodeFont(true);

  const KrGraphicStyle style = getStyle();
  KR_TRY(KrIOReadUInt16(m_angle, stream));
  KR_TRY(KrIOReadUInt16(m_line_size, stream));
  if (style == kKrGraphicStyleRoundRect) KR_TRY(KrIOReadUInt16(m_round_radius, stream));
  if (style == kKrGraphicStylePolygon) {
    KR_TRY(KrIOReadUInt16(m_marker_line_size, stream));
    KR_TRY(ReadPoints(m_marker_points, stream));
  }
  bool dashes_read = false;
  if (HoldsPoints(style)) {
    KR_TRY(KrIOReadUInt16(m_arrow_size, stream));
    if (version <= kVersionFixedArrows) m_arrow_size = kOldArrowSize;
    KR_TRY(ReadPoints(m_points, stream));
    if (version < kVersionFixedArrows) {
      KR_TRY(ReadDashes(m_dashes, stream));
      dashes_read = true;
    }
  }
  if (style == kKrGraphicStyleOval) {
    KR_TRY(KrIOReadUInt16(m_start_angle, stream));
    KR_TRY(KrIOReadUInt16(m_arc_angle, stream));
  }
  if (style == kKrGraphicStyleRegular) KR_TRY(KrIOReadUInt16(m_poly_sides, stream));
  if (!dashes_read && getFlag(kKrGraphicFlagHasDashes)) KR_TRY(ReadDashes(m_dashes, stream));
  // A list of zero lengths is no dashes.
  setDashList(std::move(m_dashes));
  if (getFlag(kKrGraphicFlagHasLabel)) {
    __KrString *label = nullptr;
    KR_TRY(version >= kKrFileVersionUnicode ? KrIOReadString(label, stream, true, 2)
                                            : KrIOReadLegacyStringEncoded(label, stream, wantsUnicodeFont(), 2));
    setLabel(label);
    KrValueRelease(label);
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrGraphic::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining > 0) {
    uint32_t flags, length, header_size;
    KR_TRY(stream.readTag(flags, length, header_size));
    if (uint64_t(header_size) + length > remaining) return kKrIOStatusError;
    stream.mark();
    if ((flags & kPartMiterLimit) != 0) {
      uint32_t bits;
      KR_TRY(stream.readUInt32(bits));
      m_miter_limit = std::bit_cast<float>(bits);
    }
    KR_TRY(loadGradientParts(stream, flags));
    if ((flags & kPartMargins) != 0) {
      int16_t left, top, right, bottom;
      KR_TRY(stream.readInt16(left));
      KR_TRY(stream.readInt16(top));
      KR_TRY(stream.readInt16(right));
      KR_TRY(stream.readInt16(bottom));
      m_left_margin = left;
      m_top_margin = top;
      m_right_margin = right;
      m_bottom_margin = bottom;
    }
    if (length != 0) KR_TRY(stream.skipToEndOfBlock(length));
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}
