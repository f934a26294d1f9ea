// Registry values as the registry hands them over: the first byte picks the
// stored type, the rest are the stored bytes. Text never holds more units
// than the bytes do and ends in at most one zero (none but for a list of
// strings, links aside); other types come back as the very bytes.
#include <cstring>

#include "engine/runtime/system-registry.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t type = input.choice % 13;
  __KrValue *value;
  if (!KrRegistryValueFromBytes(type, input.data, uint32_t(input.size), value)) {
    KrFuzzDropError();
    return 0;
  }
  if (type == kKrRegistryTypeNone) {
    if (KrStringGetLength(reinterpret_cast<__KrString *>(value)) != 0) __builtin_trap();
  } else if (KrRegistryTypeIsText(type)) {
    auto *text = reinterpret_cast<__KrString *>(value);
    const uint32_t length = KrStringGetLength(text);
    if (length > input.size / 2) __builtin_trap();
    if (type != kKrRegistryTypeLink && length > 0 && KrStringGetCharAtIndex(text, length - 1) == 0 &&
        (type != kKrRegistryTypeMultiString || (length > 1 && KrStringGetCharAtIndex(text, length - 2) == 0)))
      __builtin_trap();
  } else {
    auto *bytes = reinterpret_cast<__KrData *>(value);
    if (KrDataGetLength(bytes) != input.size ||
        (input.size != 0 && std::memcmp(KrDataGetBytePtr(bytes), input.data, input.size) != 0))
      __builtin_trap();
  }
  KrValueRelease(value);
  KrFuzzDropError();
  return 0;
}
