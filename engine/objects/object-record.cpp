// The base object record: what every object writes first in a stack file and
// reads back first, before its class appends its own fields.
#include "engine/objects/object-stream.h"
#include "engine/objects/object.h"

KrIOStatus KrObject::save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) {
  return kKrIOStatusError;
}

KrIOStatus KrObject::saveExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::load(KrStream *stream, uint32_t version) { return kKrIOStatusError; }

KrIOStatus KrObject::loadExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  return kKrIOStatusSuccess;
}

KrIOStatus KrObject::saveWithExtendedData(KrObjectOutputStream &stream, uint32_t part, uint32_t version) {
  KrIOStatus status = stream.writeTag(0, 0);
  if (status != kKrIOStatusSuccess) return status;
  return KrObject::saveExtendedData(stream, part, version);
}

KrIOStatus KrObject::loadSkippingExtendedData(KrObjectInputStream &stream, uint32_t version, uint32_t remaining) {
  if (remaining == 0) return kKrIOStatusSuccess;
  uint32_t tag, length, header_size;
  KrIOStatus status = stream.readTag(tag, length, header_size);
  if (status != kKrIOStatusSuccess) return status;
  if (length > remaining - header_size || header_size > remaining) return kKrIOStatusError;
  status = stream.readBytes(nullptr, length);
  if (status != kKrIOStatusSuccess) return status;
  return KrObject::loadExtendedData(stream, version, remaining - header_size - length);
}
