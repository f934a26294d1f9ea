// The buffered object streams over a memory stream: the input's first byte
// sets the text form and how much of the rest the budget allows, then each
// byte read picks the next field (tags, integers, floats, texts, names,
// colours, runs of bytes, block marks and skips, the typed array form) until
// one fails.
#include "engine/objects/array-stream.h"
#include "engine/objects/object-stream.h"
#include "engine/runtime/value-utilities.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

KrIOStatus ReadOne(uint8_t field, KrObjectInputStream &stream) {
  switch (field % 14) {
    case 0: {
      uint32_t tag, length, header;
      const KrIOStatus status = stream.readTag(tag, length, header);
      if (status == kKrIOStatusSuccess && header != 4 && header != 8) __builtin_trap();
      return status;
    }
    case 1: {
      uint64_t value;
      return stream.readUInt64(value);
    }
    case 2: {
      int16_t value;
      return stream.readInt16(value);
    }
    case 3: {
      double value;
      return stream.readFloat64(value);
    }
    case 4: {
      float value;
      return stream.readFloat32(value);
    }
    case 5: {
      __KrString *string;
      const KrIOStatus status = stream.readString(string);
      if (status == kKrIOStatusSuccess) KrValueRelease(string);
      return status;
    }
    case 6: {
      __KrName *name;
      const KrIOStatus status = stream.readName(name);
      if (status == kKrIOStatusSuccess) KrValueRelease(name);
      return status;
    }
    case 7: {
      char *text;
      const KrIOStatus status = stream.readCString(text);
      if (status == kKrIOStatusSuccess) KrMemoryDeallocate(text);
      return status;
    }
    case 8: {
      KrColor color;
      return stream.readColor(color);
    }
    case 9: {
      uint8_t bytes[40];
      return stream.readBytes((field & 0x80) != 0 ? nullptr : bytes, field % 41);
    }
    case 10:
      stream.mark();
      return kKrIOStatusSuccess;
    case 11: {
      uint16_t length;
      const KrIOStatus status = stream.readUInt16(length);
      return status == kKrIOStatusSuccess ? stream.skipToEndOfBlock(length) : status;
    }
    case 12: {
      __KrArray *array;
      if (!KrArrayCreateMutable(array)) return kKrIOStatusError;
      const KrIOStatus status = KrArrayReadFromObjectStream(array, stream);
      KrValueRelease(array);
      return status;
    }
    default:
      return (field & 0x80) != 0 ? stream.skipRest() : stream.readUInt8(nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  KrMemoryStream *stream = KrFuzzInputStream(input);
  // The budget is the whole rest, or less or more of it (up to about twice).
  const uint32_t budget = (input.choice & 2) != 0 ? static_cast<uint32_t>(input.size * (input.choice >> 2) / 32)
                                                   : static_cast<uint32_t>(input.size);
  {
    KrObjectInputStream objects(stream, budget, (input.choice & 1) != 0);
    uint8_t field;
    while (objects.readUInt8(&field) == kKrIOStatusSuccess && ReadOne(field, objects) == kKrIOStatusSuccess) {
    }
  }
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
