// arraydecode over any bytes: the typed value form, the legacy stack-file
// form and the headerless data before both. What decodes must encode again
// in the typed form and decode back to as many keys.
#include "engine/exec/arrays.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "fuzz/fuzz-support.h"

namespace {

struct Started {
  KrFuzzFoundation foundation;
  Started() { KrNamesInitialize(); }
};
const Started s_started;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrAutoValue<__KrData> data;
  Check(KrDataCreateWithBytes(bytes, static_cast<uint32_t>(size), data.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrArray> array, again;
  KrAutoValue<__KrData> encoded;
  if (KrArraysEvalArrayDecode(context, data.get(), array.out())) {
    Check(KrArraysEvalArrayEncode(context, array.get(), nullptr, encoded.out()));
    Check(KrArraysEvalArrayDecode(context, encoded.get(), again.out()));
    Check(KrArrayGetCount(again.get()) == KrArrayGetCount(array.get()));
  }
  KrFuzzDropError();
  return 0;
}
