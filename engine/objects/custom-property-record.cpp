// The custom property sets' parts of the object record, in their least form
// until the sets are stored: an object holds no sets, so nothing is written,
// and what a file holds is read and dropped.
#include "engine/objects/array-stream.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/object.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"

namespace {

// Reads into a throw-away array.
template <typename Read>
KrIOStatus ReadAndDrop(Read read) {
  __KrArray *array;
  if (!KrArrayCreateMutable(array)) return kKrIOStatusError;
  KrIOStatus status = read(array);
  KrValueRelease(array);
  return status;
}

}  // namespace

KrIOStatus KrObject::saveDefaultCustomProperties(KrStream *stream) {
  return KrArrayWriteStringsToStream(kKrEmptyArray, stream);
}

KrIOStatus KrObject::loadDefaultCustomProperties(KrStream *stream) {
  return ReadAndDrop([&](__KrArray *array) { return KrArrayReadStringsFromStream(array, stream); });
}

bool KrObject::hasNestedCustomProperties() { return false; }

uint32_t KrObject::measureNestedCustomProperties() { return 0; }

KrIOStatus KrObject::saveNestedCustomProperties(KrObjectOutputStream &stream) { return stream.writeUInt32(0); }

KrIOStatus KrObject::loadNestedCustomProperties(KrObjectInputStream &stream) {
  for (;;) {
    uint32_t index;
    KrIOStatus status = stream.readUInt32(index);
    if (status != kKrIOStatusSuccess || index == 0) return status;
    status = ReadAndDrop([&](__KrArray *array) { return KrArrayReadFromObjectStream(array, stream); });
    if (status != kKrIOStatusSuccess) return status;
  }
}

KrIOStatus KrObject::saveCustomPropertySets(KrStream *stream, uint32_t version) { return kKrIOStatusSuccess; }

// The records run until a byte that is not their tag.
KrIOStatus KrObject::loadCustomPropertySets(KrStream *stream, uint32_t version) {
  constexpr uint8_t kSetRecordTag = 24;
  bool unicode = version >= kKrFileVersionUnicode;
  while (!KrStreamIsAtEnd(stream)) {
    uint8_t tag;
    KrIOStatus status = KrIOReadUInt8(tag, stream);
    if (status != kKrIOStatusSuccess) return status;
    if (tag != kSetRecordTag) return KrStreamPutBack(tag, stream);
    __KrString *name;
    status = KrIOReadString(name, stream, unicode, 2);
    if (status != kKrIOStatusSuccess) return status;
    KrValueRelease(name);
    if (unicode) {
      __KrValue *value;
      status = KrIOReadValue(value, stream);
      if (status != kKrIOStatusSuccess) return status;
      bool is_array = KrValueIsArray(value);
      KrValueRelease(value);
      if (!is_array) return kKrIOStatusError;
    } else {
      status = ReadAndDrop([&](__KrArray *array) { return KrArrayReadStringsFromStream(array, stream); });
      if (status != kKrIOStatusSuccess) return status;
    }
  }
  return kKrIOStatusSuccess;
}
