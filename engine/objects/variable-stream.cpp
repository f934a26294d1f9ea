// The stored form of a variable's value: one tag byte and a body, as stacks
// keep the values of their variables. Texts and data use the legacy counted
// form with a 16-bit length, so longer ones cannot be kept and fail.
#include "engine/objects/variable-stream.h"

#include "engine/objects/array-stream.h"
#include "engine/objects/io.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/variable.h"

namespace {

// Data has no tag of its own: it goes out under the text tag and decodes as a string. These
// numbers stand in stored files, so changing one makes values already saved unreadable.
enum Tag : uint8_t {
  kTagEmpty = 2,
  kTagText = 3,
  kTagNumber = 4,
  kTagArray = 5,
};

// The counted form holds at most 65535 bytes, the terminating zero included.
constexpr uint32_t kLongestCounted = 65534;

// Closes the stream when the scope ends, unless its bytes were taken.
class StreamHolder {
 public:
  explicit StreamHolder(KrStream *stream) : m_stream(stream) {}
  StreamHolder(const StreamHolder &) = delete;
  StreamHolder &operator=(const StreamHolder &) = delete;
  ~StreamHolder() {
    if (m_stream != nullptr) KrStreamClose(m_stream);
  }
  // Gives the pointer by reference, so a callee that takes the stream over can null it and leave
  // the destructor nothing to close.
  KrStream *&get() { return m_stream; }

 private:
  KrStream *m_stream;
};

bool IsOk(KrIOStatus status) { return status == kKrIOStatusSuccess; }

// The length is tested before the tag is written. A text of 65534 passes, as its terminating zero
// makes 65535, the most a 16-bit length can say; one of 65535 would need 65536 and fails.
bool WriteText(__KrString *text, KrStream *stream) {
  return KrStringGetLength(text) <= kLongestCounted && IsOk(KrIOWriteUInt8(kTagText, stream)) &&
         IsOk(KrIOWriteLegacyStringEncoded(text, stream, false, 2));
}

// The slot's type decides where the value lies: types above kKrExecValueTypeNumber hold the number
// in the slot itself, the others hold a value reference. A failure may leave a tag without its
// body in the stream, so the caller must drop the stream.
bool WriteBody(const KrExecValue &slot, KrStream *stream) {
  if (slot.type > kKrExecValueTypeNumber) {
    // The kind of number is not kept: an integer 3 is stored as the double 3.0, just as a real 3.0
    // would be.
    double number;
    switch (slot.type) {
      case kKrExecValueTypeUnsigned: number = slot.uint; break;
      case kKrExecValueTypeInteger: number = slot.sint; break;
      case kKrExecValueTypeDouble: number = slot.real; break;
      case kKrExecValueTypeFloat: number = slot.single; break;
      default: return false;
    }
    return IsOk(KrIOWriteUInt8(kTagNumber, stream)) && IsOk(KrIOWriteFloat64(number, stream));
  }
  __KrValue *value = slot.valueref;
  if (value == nullptr) return IsOk(KrIOWriteUInt8(kTagEmpty, stream));
  switch (KrValueGetTypeCode(value)) {
    case kKrValueTypeCodeNull: return IsOk(KrIOWriteUInt8(kTagEmpty, stream));
    case kKrValueTypeCodeString: return WriteText(static_cast<__KrString *>(value), stream);
    // A name is stored as its string, so it decodes as a string too.
    case kKrValueTypeCodeName: return WriteText(KrNameGetString(static_cast<__KrName *>(value)), stream);
    case kKrValueTypeCodeData: {
      KrCStringView bytes = KrDataGetView(static_cast<__KrData *>(value));
      return bytes.length <= kLongestCounted && IsOk(KrIOWriteUInt8(kTagText, stream)) &&
             IsOk(KrIOWriteLegacyString(bytes, stream, 2, true));
    }
    case kKrValueTypeCodeNumber:
      return IsOk(KrIOWriteUInt8(kTagNumber, stream)) &&
             IsOk(KrIOWriteFloat64(KrNumberFetchAsReal(static_cast<__KrNumber *>(value)), stream));
    case kKrValueTypeCodeArray:
      return IsOk(KrIOWriteUInt8(kTagArray, stream)) &&
             IsOk(KrArrayWriteStringsToStream(static_cast<__KrArray *>(value), stream));
    default: return false;
  }
}

}  // namespace

// The outputs are handed to the take call only once the whole value is written, so an unsupported
// kind or an overlong text leaves them untouched.
bool KrVariableEncodeValue(KrVariable *variable, void *&r_bytes, uint32_t &r_length) {
  StreamHolder stream(KrMemoryStreamCreate());
  if (stream.get() == nullptr || !WriteBody(variable->getExecValue(), stream.get())) return false;
  return IsOk(KrMemoryStreamTakeBuffer32(stream.get(), r_bytes, r_length));
}

// The body is read completely before the variable is touched, so a truncated one fails with the
// old value still in place. With a length of 0 the tag itself cannot be read, which also fails.
bool KrVariableDecodeValue(KrVariable *variable, const void *bytes, uint32_t length) {
  StreamHolder stream(KrMemoryStreamCreateWithData(bytes, length));
  uint8_t tag;
  if (stream.get() == nullptr || !IsOk(KrIOReadUInt8(tag, stream.get()))) return false;
  switch (tag) {
    case kTagEmpty: variable->clear(); return true;
    case kTagText: {
      KrAutoValue<__KrString> text;
      return IsOk(KrIOReadLegacyStringEncoded(text.out(), stream.get(), false, 2)) && variable->setValue(*text);
    }
    case kTagNumber: {
      double number;
      if (!IsOk(KrIOReadFloat64(number, stream.get()))) return false;
      variable->setNumber(number);
      return true;
    }
    case kTagArray: {
      // The reader fills an existing array, so a mutable one is made first. It stays local until
      // the read succeeds, and a half-read array never reaches the variable.
      KrAutoValue<__KrArray> array;
      return KrArrayCreateMutable(array.out()) && IsOk(KrArrayReadStringsFromStream(*array, stream.get())) &&
             variable->setValue(*array);
    }
    default: return false;
  }
}
