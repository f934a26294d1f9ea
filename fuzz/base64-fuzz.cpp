// The base64 filter: the input decoded as text, and encoded as bytes and
// decoded back to itself.
#include "foundation/data-filter.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  __KrString *text = KrFuzzNativeText(data, size);
  __KrData *decoded;
  if (KrFiltersBase64Decode(text, decoded)) KrValueRelease(decoded);
  KrValueRelease(text);

  __KrData *bytes;
  if (!KrDataCreateWithBytes(data, static_cast<uint32_t>(size), bytes)) __builtin_trap();
  __KrString *encoded;
  __KrData *back;
  if (!KrFiltersBase64Encode(bytes, encoded) || !KrFiltersBase64Decode(encoded, back)) __builtin_trap();
  if (!KrDataIsEqualTo(bytes, back)) __builtin_trap();
  KrValueRelease(back);
  KrValueRelease(encoded);
  KrValueRelease(bytes);
  KrFuzzDropError();
  return 0;
}
