// A foreign call of a two-integer C function through the virtual machine's
// argument block and libffi, and through a call shim, each beside the same
// work written directly: the two numbers read as integers, the function
// called and its result made a foreign value. The ratio is the price of the
// general path over the direct one; the types are resolved once, as binding
// a handler resolves them.
#include <benchmark/benchmark.h>

#include "bench/bench-support.h"
#include "foundation/foreign.h"
#include "foundation/number.h"
#include "foundation/typeinfo.h"
#include "script/foreign-call.h"

extern "C" __attribute__((noinline)) int32_t KrBenchForeignAdd(int32_t left, int32_t right) { return left + right; }

namespace {

const KrBenchFoundation s_started;

void AddShim(void *result, void **arguments) {
  *static_cast<int32_t *>(result) =
      KrBenchForeignAdd(*static_cast<int32_t *>(arguments[0]), *static_cast<int32_t *>(arguments[1]));
}

class NoErrors final : public KrScriptForeignCallErrors {
 public:
  bool wrongNumberOfArguments() override { return false; }
  bool argumentValueType(uint32_t, __KrTypeInfo *, __KrValue *) override { return false; }
};

struct Call {
  KrAutoValue<__KrTypeInfo> signature;
  KrAutoValue<__KrNumber> left, right;
  KrScriptForeignCallable callable;

  explicit Call(bool shim) {
    const KrHandlerTypeFieldInfo parameters[] = {{KrForeignSInt32TypeInfo(), kKrHandlerTypeFieldModeIn},
                                                 {KrForeignSInt32TypeInfo(), kKrHandlerTypeFieldModeIn}};
    KrBenchCheck(KrForeignHandlerTypeInfoCreate(parameters, 2, KrForeignSInt32TypeInfo(), signature.out()));
    KrBenchCheck(KrNumberCreateWithInteger(2, left.out()) && KrNumberCreateWithInteger(3, right.out()));
    if (shim)
      callable = {kKrScriptForeignShim, reinterpret_cast<void *>(&AddShim), nullptr};
    else
      KrBenchCheck(KrScriptForeignBindC(reinterpret_cast<void *>(&KrBenchForeignAdd), *signature, callable));
    // As binding a handler does, the types are resolved once.
    KrBenchCheck(KrScriptForeignPrepare(*signature, callable));
  }
  ~Call() { KrScriptForeignUnprepare(callable); }
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;

  void viaVirtualMachine() {
    __KrValue *registers[] = {*left, *right};
    __KrValue *result = nullptr;
    NoErrors errors;
    KrBenchCheck(KrScriptForeignCall(callable, *signature, registers, 2, &result, errors));
    KrValueRelease(result);
  }

  void direct() {
    int32_t sum = KrBenchForeignAdd(KrNumberFetchAsInteger(*left), KrNumberFetchAsInteger(*right));
    benchmark::DoNotOptimize(sum);
    __KrForeignValue *result;
    KrBenchCheck(KrForeignValueCreate(KrForeignSInt32TypeInfo(), &sum, result));
    KrValueRelease(result);
  }
};

void BM_ForeignCallThroughLibffi(benchmark::State &state) {
  Call call(false);
  KrBenchBesideBaseline(
      state, [&] { call.viaVirtualMachine(); }, [&] { call.direct(); });
}
BENCHMARK(BM_ForeignCallThroughLibffi);

void BM_ForeignCallThroughShim(benchmark::State &state) {
  Call call(true);
  KrBenchBesideBaseline(
      state, [&] { call.viaVirtualMachine(); }, [&] { call.direct(); });
}
BENCHMARK(BM_ForeignCallThroughShim);

}  // namespace

BENCHMARK_MAIN();
