// The binary array encoding of arrayencode and arraydecode: a header byte,
// then the array as one typed value (header 6) or in the legacy element
// form of stack files before 7.0 (header 5); header 2 alone is the empty
// array. Data is read through the stream readers, which check every length
// they meet against what the data still holds.
#include <cstdlib>

#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"
#include "engine/objects/array-stream.h"
#include "engine/objects/interface-value-types.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"

namespace {

enum : uint8_t { kHeaderEmpty = 2, kHeaderLegacy = 5, kHeaderValue = 6 };

// Versions before 7.0 read only the legacy form.
constexpr uint32_t kFirstValueVersion = 7000;

KrIOStatus WriteBody(__KrArray *array, bool legacy, KrStream *stream) {
  KrIOStatus status = KrIOWriteUInt8(legacy ? kHeaderLegacy : kHeaderValue, stream);
  if (status != kKrIOStatusSuccess) return status;
  if (!legacy) return KrIOWriteValue(array, stream);
  KrObjectOutputStream output(stream);
  status = KrArrayWriteToObjectStream(array, false, output);
  return status == kKrIOStatusSuccess ? output.flush(true) : status;
}

KrIOStatus ReadBody(KrStream *stream, uint32_t length, __KrArray *&r_array) {
  uint8_t header;
  KrIOStatus status = KrIOReadUInt8(header, stream);
  if (status != kKrIOStatusSuccess) return status;
  if (header == kHeaderEmpty) {
    r_array = KrValueRetain(kKrEmptyArray);
    return kKrIOStatusSuccess;
  }
  if (header >= kHeaderValue) {
    KrAutoValue<> value;
    status = KrIOReadValue(value.out(), stream);
    if (status != kKrIOStatusSuccess) return status;
    // The callers take the result for an array: any other value is damage.
    if (KrValueGetTypeCode(*value) != kKrValueTypeCodeArray) return kKrIOStatusError;
    r_array = static_cast<__KrArray *>(value.take());
    return kKrIOStatusSuccess;
  }
  // Header 5 is the legacy form's own; data from before there were headers
  // begins with that form, so any other byte belongs to it.
  if (header != kHeaderLegacy) {
    if (!stream->putBack(header)) return kKrIOStatusError;
    length += 1;
  }
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return kKrIOStatusError;
  KrObjectInputStream input(stream, length - 1, false);
  status = KrArrayReadFromObjectStream(*array, input);
  if (status != kKrIOStatusSuccess) return status;
  return KrArrayCopyAndRelease(array.take(), r_array) ? kKrIOStatusSuccess : kKrIOStatusError;
}

}  // namespace

bool KrArraysEvalArrayEncode(KrExecContext &context, __KrArray *array, __KrString *version, __KrData *&r_data) {
  uint32_t number = kFirstValueVersion;
  if (version != nullptr && !KrInterfaceStackFileVersionParse(context, version, &number)) return false;
  KrStream *stream = KrMemoryStreamCreate();
  if (stream == nullptr) return context.dropErrorAndFail();
  void *bytes;
  uint32_t length;
  if (WriteBody(array, number < kFirstValueVersion, stream) != kKrIOStatusSuccess) {
    KrStreamClose(stream);
    return context.dropErrorAndFail();
  }
  if (KrMemoryStreamTakeBuffer32(stream, bytes, length) != kKrIOStatusSuccess) return context.dropErrorAndFail();
  const bool made = KrDataCreateWithBytes(bytes, length, r_data);
  std::free(bytes);
  if (!made) return context.dropErrorAndFail();
  return true;
}

bool KrArraysEvalArrayDecode(KrExecContext &context, __KrData *data, __KrArray *&r_array) {
  const uint32_t length = KrDataGetLength(data);
  if (length == 0) return context.dropErrorAndFail();
  KrStream *stream = KrMemoryStreamCreateWithData(KrDataGetBytePtr(data), length);
  if (stream == nullptr) return context.dropErrorAndFail();
  const KrIOStatus status = ReadBody(stream, length, r_array);
  KrStreamClose(stream);
  if (status != kKrIOStatusSuccess) return context.dropErrorAndFail();
  return true;
}
