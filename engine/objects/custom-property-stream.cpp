// The stored forms of an object's custom property sets: the set records
// after a class's record, the unnamed set inside older object records, and
// the typed copies of nested arrays that older files carry in the base
// object's extended sub-block.
#include "engine/objects/array-stream.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/object.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/name.h"

namespace {

constexpr uint8_t kSetRecordTag = 24;
constexpr uint32_t kUnicodeVersion = 7000;
// A set index of a damaged file must not make sets without end: no writer
// gives one object anywhere near this many.
constexpr uint32_t kMaximumSetIndex = 65535;

KrIOStatus WriteSetRecord(const KrCustomPropertySet *set, KrStream *stream, uint32_t version) {
  KrIOStatus status = KrIOWriteUInt8(kSetRecordTag, stream);
  if (version < kUnicodeVersion) {
    if (status == kKrIOStatusSuccess) status = KrIOWriteName(set->getName(), stream, false, 2);
    if (status == kKrIOStatusSuccess) status = set->writeLegacy(stream);
    return status;
  }
  if (status == kKrIOStatusSuccess) status = KrIOWriteName(set->getName(), stream, true, 2);
  if (status == kKrIOStatusSuccess)
    status = KrIOWriteValue(set->getArray() != nullptr ? set->getArray() : kKrEmptyArray, stream);
  return status;
}

}  // namespace

KrIOStatus KrObject::saveCustomPropertySets(KrStream *stream, uint32_t version) {
  for (const KrCustomPropertySet *set = m_property_sets; set != nullptr; set = set->getNext()) {
    if (version < kUnicodeVersion && set->isUnnamed()) continue;
    KrIOStatus status = WriteSetRecord(set, stream, version);
    if (status != kKrIOStatusSuccess) return status;
  }
  return kKrIOStatusSuccess;
}

// From 7000 the records come in list order, so the first is the current
// set; before, they name the sets after the unnamed one in order, filling
// the placeholders the extended block made.
KrIOStatus KrObject::loadCustomPropertySets(KrStream *stream, uint32_t version) {
  KrCustomPropertySet *previous = nullptr;
  for (;;) {
    uint8_t tag;
    KrIOStatus status = KrIOReadUInt8(tag, stream);
    if (status == kKrIOStatusEndOfData) break;
    if (status != kKrIOStatusSuccess) return status;
    if (tag != kSetRecordTag) {
      // A step back rather than a put-back: streams that cannot keep a byte
      // (a capsule's sections) can still move back by one.
      if (KrStreamSeekBy(stream, -1) != kKrIOStatusSuccess) return kKrIOStatusError;
      break;
    }
    KrAutoValue<__KrName> name;
    status = KrIOReadName(name.out(), stream, version >= kUnicodeVersion, 2);
    if (status != kKrIOStatusSuccess) return status;
    if (version >= kUnicodeVersion) {
      KrAutoValue<__KrValue> value;
      status = KrIOReadValue(value.out(), stream);
      if (status != kKrIOStatusSuccess) return status;
      if (!KrValueIsArray(*value)) return kKrIOStatusError;
      KrCustomPropertySet *set;
      if (!KrCustomPropertySetCreate(*name, set)) return kKrIOStatusError;
      if (previous == nullptr) {
        set->setNext(m_property_sets);
        m_property_sets = set;
      } else {
        set->setNext(previous->getNext());
        previous->setNext(set);
      }
      previous = set;
      if (!set->setArray(static_cast<__KrArray *>(*value))) return kKrIOStatusError;
      continue;
    }
    if (m_property_sets == nullptr && !KrCustomPropertySetCreate(kKrEmptyName, m_property_sets))
      return kKrIOStatusError;
    if (previous == nullptr) previous = m_property_sets;
    KrCustomPropertySet *set = previous->getNext();
    if (set != nullptr) {
      set->setName(*name);
    } else {
      if (!KrCustomPropertySetCreate(*name, set)) return kKrIOStatusError;
      previous->setNext(set);
    }
    previous = set;
    status = set->readLegacy(stream);
    if (status != kKrIOStatusSuccess) return status;
  }
  // Every object with sets has the unnamed one, whatever the file held.
  KrCustomPropertySet *unnamed;
  if (m_property_sets != nullptr && !findCustomPropertySet(kKrEmptyName, false, unnamed)) {
    KrCustomPropertySet *last = m_property_sets;
    while (last->getNext() != nullptr) last = last->getNext();
    if (!KrCustomPropertySetCreate(kKrEmptyName, unnamed)) return kKrIOStatusError;
    last->setNext(unnamed);
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::saveDefaultCustomProperties(KrStream *stream) {
  KrCustomPropertySet *unnamed;
  if (!findCustomPropertySet(kKrEmptyName, false, unnamed)) return KrArrayWriteStringsToStream(kKrEmptyArray, stream);
  return unnamed->writeLegacy(stream);
}

KrIOStatus KrObject::loadDefaultCustomProperties(KrStream *stream) {
  KrCustomPropertySet *unnamed;
  if (!ensureCustomPropertySet(kKrEmptyName, false, unnamed)) return kKrIOStatusError;
  return unnamed->readLegacy(stream);
}

bool KrObject::hasNestedCustomProperties() const {
  for (const KrCustomPropertySet *set = m_property_sets; set != nullptr; set = set->getNext())
    if (set->hasNestedArrays()) return true;
  return false;
}

uint32_t KrObject::measureNestedCustomProperties() const {
  uint32_t size = 4;
  for (const KrCustomPropertySet *set = m_property_sets; set != nullptr; set = set->getNext())
    if (set->hasNestedArrays()) size += 4 + set->measureTyped();
  return size;
}

// The unnamed set is 1, the named sets 2, 3, ... in list order: the order
// of their set records.
KrIOStatus KrObject::saveNestedCustomProperties(KrObjectOutputStream &stream) {
  uint32_t named = 1;
  for (const KrCustomPropertySet *set = m_property_sets; set != nullptr; set = set->getNext()) {
    const uint32_t index = set->isUnnamed() ? 1 : ++named;
    if (!set->hasNestedArrays()) continue;
    KrIOStatus status = stream.writeUInt32(index);
    if (status == kKrIOStatusSuccess) status = set->writeTyped(stream);
    if (status != kKrIOStatusSuccess) return status;
  }
  return stream.writeUInt32(0);
}

KrIOStatus KrObject::loadNestedCustomProperties(KrObjectInputStream &stream) {
  for (;;) {
    uint32_t index;
    KrIOStatus status = stream.readUInt32(index);
    if (status != kKrIOStatusSuccess) return status;
    if (index == 0) return kKrIOStatusSuccess;
    if (index > kMaximumSetIndex) return kKrIOStatusError;
    if (m_property_sets == nullptr && !KrCustomPropertySetCreate(kKrEmptyName, m_property_sets))
      return kKrIOStatusError;
    KrCustomPropertySet *set = m_property_sets;
    for (uint32_t step = 1; step < index; ++step) {
      if (set->getNext() == nullptr) {
        KrCustomPropertySet *placeholder;
        if (!KrCustomPropertySetCreate(kKrEmptyName, placeholder)) return kKrIOStatusError;
        set->setNext(placeholder);
      }
      set = set->getNext();
    }
    status = set->readTyped(stream);
    if (status != kKrIOStatusSuccess) return status;
  }
}
