// The stream primitives over a memory stream: the input's first byte sets the
// byte order and the Macintosh translation, then each byte read picks the
// next primitive (fixed-width fields, compact lengths, colours, lines, the
// legacy and versioned texts, names, typed values, the legacy array form)
// until one fails. The variable's stored form reads the whole input too.
#include "engine/objects/array-stream.h"
#include "engine/objects/io.h"
#include "engine/objects/variable-stream.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

// Passes the status straight through so that a case can read and clean up in one return
// expression. On any status but success the pointer is not touched, so a failed read may leave its
// null there.
KrIOStatus Release(KrIOStatus status, __KrValue *value) {
  if (status == kKrIOStatusSuccess) KrValueRelease(value);
  return status;
}

KrIOStatus FreeBytes(KrIOStatus status, void *bytes) {
  if (status == kKrIOStatusSuccess) KrMemoryDeallocate(bytes);
  return status;
}

// One byte holds both the choice and its parameters: bits 0-1 the length kind, bit 2 the Unicode
// flag or the alternate reader, bits 3-6 the case, and bit 7 a flag that only case 3 looks at. For
// example 0x9F gives length kind 4, Unicode on, case 3 and that flag set.
KrIOStatus ReadOne(uint8_t primitive, KrStream *stream) {
  // The kinds passed on are 0, 1, 2 and 4; a 3 in the low bits becomes 4.
  const uint32_t length_kind = (primitive & 3) == 3 ? 4 : (primitive & 3);
  const bool unicode = (primitive & 4) != 0;
  switch (primitive >> 3 & 15) {
    case 0: {
      uint32_t value;
      return (primitive & 4) != 0 ? KrIOReadCompactUInt32(value, stream) : KrIOReadUInt32(value, stream);
    }
    case 1: {
      double value;
      uint16_t half;
      return (primitive & 4) != 0 ? KrIOReadFloat64(value, stream) : KrIOReadUInt16(half, stream);
    }
    case 2: {
      KrColor color;
      return KrIOReadColor(color, stream);
    }
    case 3: {
      char *bytes = nullptr;
      uint32_t length;
      return FreeBytes(KrIOReadLegacyString(bytes, length, stream, length_kind, unicode, (primitive & 0x80) != 0),
                       bytes);
    }
    case 4: {
      char *text = nullptr;
      return unicode ? KrIOSkipCString(stream, length_kind) : FreeBytes(KrIOReadCString(text, stream, length_kind), text);
    }
    case 5: {
      __KrString *string = nullptr;
      return Release(KrIOReadLegacyStringUTF8(string, stream, length_kind), string);
    }
    case 6: {
      __KrString *string = nullptr;
      return Release(KrIOReadLegacyStringEncoded(string, stream, unicode, length_kind), string);
    }
    case 7: {
      __KrName *name = nullptr;
      return Release(KrIOReadLegacyName(name, stream, unicode, length_kind), name);
    }
    case 8: {
      __KrString *string = nullptr;
      return Release(KrIOReadString(string, stream, unicode, length_kind), string);
    }
    case 9: {
      __KrName *name = nullptr;
      return Release(KrIOReadName(name, stream, unicode, length_kind), name);
    }
    // Two of the sixteen selectors lead here, and the low bits play no part.
    case 10:
    case 11: {
      __KrValue *value = nullptr;
      return Release(KrIOReadValue(value, stream), value);
    }
    case 12: {
      char line[64];
      // The limit must stay within the 64 bytes of the buffer. Selector 12 fixes bits 3-6, so the
      // remainder is 32 to 39 and the limit 33 to 40.
      return KrIOReadLine(line, 1 + primitive % 64, stream);
    }
    case 13: {
      // The array is made here rather than by the reader, so it is released whether the read
      // succeeds or fails.
      __KrArray *array;
      if (!KrArrayCreateMutable(array)) return kKrIOStatusError;
      const KrIOStatus status = KrArrayReadStringsFromStream(array, stream);
      KrValueRelease(array);
      return status;
    }
    case 14: {
      __KrData *data = nullptr;
      return Release(KrIOReadRemainingData(stream, data), data);
    }
    default: {
      uint8_t byte;
      return KrIOReadUInt8(byte, stream);
    }
  }
}

void DecodeVariable(const KrFuzzInput &input) {
  KrVariable *variable;
  if (!KrVariableCreate(variable)) __builtin_trap();
  (void)KrVariableDecodeValue(variable, input.data, static_cast<uint32_t>(input.size));
  KrVariableDestroy(variable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  // Must come before the casts to 32 bits, here and in DecodeVariable, which would cut a longer
  // size short.
  if (input.size > UINT32_MAX) return 0;
  // Both globals outlive the call, so each input sets them afresh, before the first read.
  KrSwapByteOrder = (input.choice & 1) != 0;
  KrReadingMacCharset = (input.choice & 2) != 0;
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data,
                                                        static_cast<uint32_t>(input.size));
  if (stream == nullptr) __builtin_trap();
  uint8_t primitive;
  // Selectors and operands share the stream: 0x08 picks the 16-bit read, and the byte after its
  // operand is the next selector. Each turn uses up at least the selector, so the loop ends with
  // the stream at the latest.
  while (KrIOReadUInt8(primitive, stream) == kKrIOStatusSuccess && ReadOne(primitive, stream) == kKrIOStatusSuccess) {
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  DecodeVariable(input);
  KrFuzzDropError();
  return 0;
}
