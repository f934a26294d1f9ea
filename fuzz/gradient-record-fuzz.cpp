// A gradient's stored record and its ramp text: the input read as a record
// inside a block budget its first byte sets, then as ramp text; whatever is
// read must hold no more stops than a count byte allows, in offset order
// for ramps, and must format and write back.
#include "engine/objects/gradient.h"
#include "engine/objects/object-stream.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

void ReadRecord(const KrFuzzInput &input) {
  KrMemoryStream *stream = KrFuzzInputStream(input);
  KrGradient *gradient;
  if (!KrGradientCreate({0, 0, 100, 100}, gradient)) __builtin_trap();
  {
    KrObjectInputStream objects(stream, static_cast<uint32_t>(input.size) * (input.choice & 3) / 2, false);
    if (KrGradientRead(gradient, objects) == kKrIOStatusSuccess &&
        KrGradientGetStoredSize(gradient) > static_cast<uint32_t>(input.size))
      __builtin_trap();
  }
  KrStreamClose(stream);
  KrFuzzWriteAgain([&](KrMemoryStream *output) {
    KrObjectOutputStream objects(output);
    if (KrGradientWrite(gradient, objects) == kKrIOStatusSuccess && objects.flush(true) == kKrIOStatusSuccess &&
        KrStreamGetLength(output) != KrGradientGetStoredSize(gradient))
      __builtin_trap();
  });
  KrGradientDestroy(gradient);
}

void ReadRamp(const uint8_t *data, size_t size) {
  __KrString *text = KrFuzzNativeText(data, size);
  KrGradientStop *stops;
  uint32_t count;
  bool valid;
  if (KrGradientParseRamp(text, stops, count, valid)) {
    if (count > 255) __builtin_trap();
    for (uint32_t index = 0; index < count; ++index)
      if (stops[index].offset > 65535 || (index != 0 && stops[index].offset < stops[index - 1].offset))
        __builtin_trap();
    __KrString *formatted;
    if (KrGradientFormatRamp(stops, count, formatted)) KrValueRelease(formatted);
    KrMemoryDeleteArray(stops);
  }
  KrValueRelease(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  ReadRecord(input);
  ReadRamp(data, size);
  KrFuzzDropError();
  return 0;
}
