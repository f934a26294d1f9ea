// The gzip filter: one or more members decompressed; what comes out must
// compress and decompress back to itself.
#include "foundation/data-filter.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  __KrData *input;
  if (!KrDataCreateWithBytes(data, static_cast<uint32_t>(size), input)) __builtin_trap();
  (void)KrFiltersIsCompressed(input);
  __KrData *output;
  if (KrFiltersDecompress(input, output)) {
    __KrData *again, *back;
    if (!KrFiltersCompress(output, again) || !KrFiltersDecompress(again, back)) __builtin_trap();
    if (!KrDataIsEqualTo(output, back)) __builtin_trap();
    KrValueRelease(back);
    KrValueRelease(again);
    KrValueRelease(output);
  }
  KrValueRelease(input);
  KrFuzzDropError();
  return 0;
}
