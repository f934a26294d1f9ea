// The field's record in stack files and object pickles. After the object's
// record come the four margins and the first indent, then the tab stops
// when the field has any; the text direction, tab alignments and keyboard
// types travel in the extended block. Behind the custom property sets come
// the per-card texts (tag 11 each) and the own scrollbars (tag 15).
#include "engine/objects/control-record.h"
#include "engine/objects/field.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/scrollbar.h"
#include "engine/runtime/stream.h"

namespace {

constexpr uint8_t kScrollbarTag = 15;
// Files up to this version drew the focus border inside the rectangle and
// gave lists no traversal of their own.
constexpr uint32_t kVersionFocusInside = 2000;
constexpr int16_t kOldFocusBorder = 2;

// The parts of the field's extended block, in the order they follow.
enum : uint32_t {
  kPartTextDirection = 0x1,
  kPartTabAlignments = 0x2,
  kPartKeyboardType = 0x4,
  kPartReturnKeyType = 0x8,
};

}  // namespace

KrIOStatus KrField::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  setFlag(!m_tab_stops.empty(), kKrFieldFlagHasTabStops);
  const bool extended = force_extended || m_text_direction != -1 || !m_tab_aligns.empty() || m_keyboard_type != 0 ||
                        m_return_key_type != 0;
  KR_TRY(KrControl::save(stream, part, extended, version));
  KR_TRY(saveMargins(stream));
  KR_TRY(KrIOWriteInt16(m_first_indent, stream));
  if (!m_tab_stops.empty()) {
    KR_TRY(KrIOWriteInt16(int16_t(m_tab_stops.size()), stream));
    for (uint16_t stop : m_tab_stops) KR_TRY(KrIOWriteInt16(int16_t(stop), stream));
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrField::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  uint32_t parts = 0, length = 0;
  if (m_text_direction != -1) parts |= kPartTextDirection, length += 1;
  if (!m_tab_aligns.empty()) parts |= kPartTabAlignments, length += 2 + uint32_t(m_tab_aligns.size());
  if (m_keyboard_type != 0) parts |= kPartKeyboardType, length += 1;
  if (m_return_key_type != 0) parts |= kPartReturnKeyType, length += 1;
  KR_TRY(stream.writeTag(parts, length));
  if ((parts & kPartTextDirection) != 0) KR_TRY(stream.writeUInt8(uint8_t(m_text_direction)));
  if ((parts & kPartTabAlignments) != 0) {
    KR_TRY(stream.writeUInt16(uint16_t(m_tab_aligns.size())));
    for (uint32_t align : m_tab_aligns) KR_TRY(stream.writeUInt8(uint8_t(align)));
  }
  if ((parts & kPartKeyboardType) != 0) KR_TRY(stream.writeUInt8(m_keyboard_type));
  if ((parts & kPartReturnKeyType) != 0) KR_TRY(stream.writeUInt8(m_return_key_type));
  return KrControl::saveExtendedData(stream, part, version);
}

// An open field's shown paragraphs go out as its card's, from the top of
// the view; afterwards the view comes back where it was.
KrIOStatus KrField::saveTexts(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  const int32_t old_h_scroll = m_h_scroll, old_v_scroll = m_v_scroll;
  const bool had_texts = m_card_data != nullptr;
  if (had_texts && isOpen()) {
    resetSelectionState();
    storeShownParagraphs();
  }
  KrIOStatus status = kKrIOStatusSuccess;
  if (getFlag(kKrFieldFlagSharedText)) {
    if (KrCardData *shared = findCardData(m_card_data, 0, false))
      status = shared->save(stream, kKrCardDataFieldTag, 0, this, version);
  } else if (KrCardData *entry = m_card_data) {
    do {
      status = entry->save(stream, kKrCardDataFieldTag, part, this, version);
      entry = static_cast<KrCardData *>(entry->nextNode());
    } while (status == kKrIOStatusSuccess && entry != m_card_data);
  }
  for (KrScrollbar *scrollbar : {m_v_scrollbar, m_h_scrollbar}) {
    if (scrollbar != nullptr && status == kKrIOStatusSuccess)
      status = KrControlRecordSave(scrollbar, stream, part, force_extended, version);
  }
  if (isOpen()) {
    const bool allowed = getMessagesAllowed();
    setMessagesAllowed(false);
    if (!had_texts) resetSelectionState();
    recomputeLayout(false);
    hScroll(old_h_scroll - m_h_scroll, false);
    vScroll(old_v_scroll - m_v_scroll, false);
    setScrollbars();
    setMessagesAllowed(allowed);
  }
  return status;
}

KrIOStatus KrField::load(KrStream *stream, uint32_t version) {
  KR_TRY(KrControl::load(stream, version));
  KR_TRY(loadMargins(stream));
  int16_t indent;
  KR_TRY(KrIOReadInt16(indent, stream));
  m_first_indent = indent;
  if (getFlag(kKrFieldFlagHasTabStops)) {
    uint16_t count;
    KR_TRY(KrIOReadUInt16(count, stream));
    // Each stop is read before it is kept, so a count the input does not
    // hold allocates nothing beyond what was there.
    std::vector<uint16_t> stops;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t stop;
      KR_TRY(KrIOReadUInt16(stop, stream));
      stops.push_back(stop);
    }
    setTabStops(std::move(stops));
  }
  if (version <= kVersionFocusInside) {
    setRectangle(KrRectInset(getRectangle(), kOldFocusBorder));
    if (getFlag(kKrFieldFlagListBehavior)) setFlag(true, kKrObjectFlagTraversalOn);
  }
  if (getFlag(kKrFieldFlagVGrid)) setFlag(true, kKrFieldFlagDontWrap);
  return kKrIOStatusSuccess;
}

KrIOStatus KrField::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining > 0) {
    uint32_t parts, length, header_size;
    KR_TRY(stream.readTag(parts, length, header_size));
    if (uint64_t(header_size) + length > remaining) return kKrIOStatusError;
    stream.mark();
    uint32_t left = length;
    // A part that does not fit what the block says it holds is refused.
    auto take = [&left](uint32_t bytes) { return bytes <= left ? (left -= bytes, true) : false; };
    if ((parts & kPartTextDirection) != 0) {
      uint8_t direction;
      if (!take(1)) return kKrIOStatusError;
      KR_TRY(stream.readUInt8(&direction));
      m_text_direction = direction;
    }
    if ((parts & kPartTabAlignments) != 0) {
      uint16_t count;
      if (!take(2)) return kKrIOStatusError;
      KR_TRY(stream.readUInt16(count));
      if (!take(count)) return kKrIOStatusError;
      std::vector<uint32_t> aligns;
      aligns.reserve(count);
      for (uint16_t i = 0; i < count; ++i) {
        int8_t align;
        KR_TRY(stream.readInt8(align));
        aligns.push_back(uint32_t(int32_t(align)));
      }
      m_tab_aligns = std::move(aligns);
    }
    for (auto [part, slot] : {std::pair{kPartKeyboardType, true}, std::pair{kPartReturnKeyType, false}}) {
      if ((parts & part) == 0) continue;
      uint8_t type;
      if (!take(1)) return kKrIOStatusError;
      KR_TRY(stream.readUInt8(&type));
      if (slot)
        m_keyboard_type = type & 0xF;
      else
        m_return_key_type = type & 0xF;
    }
    KR_TRY(stream.skipToEndOfBlock(length));
    remaining -= header_size + length;
  }
  return KrControl::loadExtendedData(stream, version, remaining);
}

KrIOStatus KrField::loadTexts(KrStream *stream, uint32_t version) {
  for (;;) {
    uint8_t tag;
    uint32_t count;
    KR_TRY(KrStreamReadSome(&tag, 1, stream, count));
    // A pickle may end with the field.
    if (count == 0) return kKrIOStatusSuccess;
    if (tag == kKrCardDataFieldTag) {
      auto *entry = new (std::nothrow) KrCardData;
      if (entry == nullptr) return kKrIOStatusError;
      const KrIOStatus status = entry->load(stream, this, version);
      if (status != kKrIOStatusSuccess) {
        delete entry;
        return status;
      }
      entry->setOwnerId(getId());
      entry->appendTo(m_card_data);
      continue;
    }
    const bool vertical = getFlag(kKrControlFlagVScrollbar) && m_v_scrollbar == nullptr;
    const bool horizontal = getFlag(kKrControlFlagHScrollbar) && m_h_scrollbar == nullptr;
    if (tag != kScrollbarTag || !(vertical || horizontal)) return KrStreamSeekBy(stream, -1);
    auto *scrollbar = new (std::nothrow) KrScrollbar;
    if (scrollbar == nullptr) return kKrIOStatusError;
    scrollbar->setParent(this);
    const KrIOStatus status = KrControlRecordLoad(scrollbar, stream, version);
    if (status != kKrIOStatusSuccess) {
      delete scrollbar;
      return status;
    }
    scrollbar->setFlag(getFlag(kKrObjectFlagDisabled), kKrObjectFlagDisabled);
    adoptScrollbar(scrollbar, vertical);
    const KrRectangle rectangle = scrollbar->getRectangle();
    if (vertical)
      m_scrollbar_width = rectangle.width;
    else if (!getFlag(kKrControlFlagVScrollbar))
      m_scrollbar_width = rectangle.height;
  }
}
