// Evaluating parsed expression trees beside plain C++ computing the same,
// the cost a script pays for every operator it runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/bench-support.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"

namespace {

const KrBenchFoundation s_started;
const bool s_lists = KrErrorListsCreate();

// The tree of the text, kept for the whole run.
KrExpression *Parse(const char *text) {
  __KrString *string;
  KrScriptPoint reader;
  KrExpression *root = nullptr;
  if (!s_lists || !KrStringCreateWithCString(text, string)) return nullptr;
  const bool ok = reader.initWithText(string) && reader.parseExpression(false, false, root) == kKrParseStatusNormal;
  KrValueRelease(string);
  if (ok) return root;
  delete root;
  return nullptr;
}

void Evaluate(benchmark::State &state, const char *text, double (*baseline)(double, double)) {
  KrExpression *root = Parse(text);
  if (root == nullptr) {
    state.SkipWithError("the expression does not parse");
    return;
  }
  KrExecContext context(nullptr, nullptr, nullptr);
  volatile double two = 2;
  volatile double three = 3;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrExecValue value = {};
        root->eval(context, value);
        benchmark::DoNotOptimize(value.real);
        KrExecValueRelease(value);
      },
      [&] { benchmark::DoNotOptimize(baseline(two, three)); });
  state.SetItemsProcessed(state.iterations());
  delete root;
}

double Arithmetic(double two, double three) {
  return (two + three) * 4 - 10 / two + std::fmod(7, three);
}

double Logic(double two, double three) {
  return two * three + 1 < 10 && std::strstr("abc", "b") != nullptr;
}

void BM_ArithmeticExpression(benchmark::State &state) {
  Evaluate(state, "(2 + 3) * 4 - 10 / 2 + 7 mod 3", Arithmetic);
}
BENCHMARK(BM_ArithmeticExpression);

void BM_ComparisonAndLogic(benchmark::State &state) {
  Evaluate(state, "2 * 3 + 1 < 10 and \"abc\" contains \"b\"", Logic);
}
BENCHMARK(BM_ComparisonAndLogic);

}  // namespace

BENCHMARK_MAIN();
