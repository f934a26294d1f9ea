// The card record: the base object record, the card's custom property sets
// and one entry (tag 7 and the control's id) per control in layer order. The
// entries end at the first byte that is not 7, which is left for the reader
// of what follows. Cards have no extended data of their own.
#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"

namespace {

constexpr uint8_t kCardRecordTag = 4;
// Cards of files before 2700 are opaque and copy their pixels.
constexpr uint32_t kLegacyCardVersion = 2700;
constexpr uint8_t kInkSourceCopy = 3;

}  // namespace

KrIOStatus KrCard::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  KrIOStatus status = KrIOWriteUInt8(kCardRecordTag, stream);
  if (status != kKrIOStatusSuccess) return status;
  // Such files know cards only as opaque and copying their pixels: the card
  // is written so, as readers take it, and keeps the ink from then on.
  uint32_t flags = m_flags;
  if (version < kLegacyCardVersion) {
    m_flags |= kKrObjectFlagOpaque;
    m_ink = kInkSourceCopy;
  }
  status = KrObject::save(stream, part, force_extended, version);
  m_flags = flags;
  if (status != kKrIOStatusSuccess) return status;
  status = saveCustomPropertySets(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return kKrIOStatusSuccess;
  do {
    status = entry->save(stream);
    if (status != kKrIOStatusSuccess) return status;
    entry = entry->next();
  } while (entry != m_controls);
  return kKrIOStatusSuccess;
}

KrIOStatus KrCard::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  return saveWithExtendedData(stream, part, version);
}

KrIOStatus KrCard::load(KrStream *stream, uint32_t version) {
  KrIOStatus status = KrObject::load(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  if (version < kLegacyCardVersion) {
    m_flags |= kKrObjectFlagOpaque;
    m_ink = kInkSourceCopy;
  }
  m_rectangle.y = 0;
  status = loadCustomPropertySets(stream, version);
  if (status != kKrIOStatusSuccess) return status;
  for (;;) {
    uint8_t tag;
    status = KrIOReadUInt8(tag, stream);
    if (status != kKrIOStatusSuccess) return status;
    if (tag != KrCardControlRef::kRecordTag) return KrStreamSeekBy(stream, -1);
    KrCardControlRef *entry = new KrCardControlRef;
    status = entry->load(stream);
    if (status != kKrIOStatusSuccess) {
      delete entry;
      return status;
    }
    entry->setCard(this);
    entry->appendTo(m_controls);
  }
}

KrIOStatus KrCard::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  return loadSkippingExtendedData(stream, version, remaining);
}

KrIOStatus KrCard::saveControls(KrStream *stream, uint32_t part, uint32_t version) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return kKrIOStatusSuccess;
  do {
    if (KrControl *control = entry->getControl()) {
      KrIOStatus status = KrControlRecordSave(control, stream, part, false, version);
      if (status != kKrIOStatusSuccess) return status;
    }
    entry = entry->next();
  } while (entry != m_controls);
  return kKrIOStatusSuccess;
}

KrIOStatus KrCard::loadControls(KrStream *stream, uint32_t version) {
  KrCardControlRef *entry = m_controls;
  if (entry == nullptr) return kKrIOStatusSuccess;
  do {
    uint8_t tag;
    KrIOStatus status = KrIOReadUInt8(tag, stream);
    if (status != kKrIOStatusSuccess) return status;
    if (!KrControlRecordIsTag(tag)) return kKrIOStatusError;
    KrControl *control = KrControlRecordCreate(tag);
    if (control == nullptr) return kKrIOStatusError;
    control->setParent(this);
    status = KrControlRecordLoad(control, stream, version);
    if (status != kKrIOStatusSuccess) {
      delete control;
      return status;
    }
    entry->setControl(control);
    entry = entry->next();
  } while (entry != m_controls);
  return kKrIOStatusSuccess;
}
