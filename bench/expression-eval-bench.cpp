// Evaluating parsed expression trees beside plain C++ computing the same,
// the cost a script pays for every operator it runs, and beside python3 and
// Lua 5.4 evaluating the same expressions over local variables (so that
// neither folds them away), each timed in its own interpreter in the same
// run, its empty loop taken off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench-support.h"
#include "engine/plain/plain-engine.h"
#include "engine/script/error-list.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"

namespace {

const KrBenchFoundation s_started;
// The expressions' operators are the engine's, as the plain engine installs them.
const bool s_wired = (KrPlainEngineInstall(), true);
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

// The nanoseconds per evaluation that the program prints, or 0 when it
// cannot be run.
double RunTimer(const std::string &command) {
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  double nanoseconds = 0;
  if (std::fscanf(pipe, "%lf", &nanoseconds) != 1) nanoseconds = 0;
  return pclose(pipe) == 0 ? nanoseconds : 0;
}

// The script with its one "@" replaced by the expression.
std::string WithExpression(const char *script, const char *expression) {
  std::string text = script;
  text.replace(text.find('@'), 1, expression);
  return text;
}

// Each interpreter answers the best of five rounds of evaluations, less the
// same loop assigning a variable alone.
const char kPythonTimer[] = R"(import time
def run(two, three, four, ten, seven, n, timer=time.perf_counter):
    t = timer()
    for _ in range(n): x = @
    t1 = timer()
    for _ in range(n): x = two
    return (t1 - t) - (timer() - t1)
print(min(run(2.0, 3.0, 4.0, 10.0, 7.0, 1000000) for _ in range(5)) * 1e3)
)";

const char kLuaTimer[] = R"(local function run(two, three, four, ten, seven, n)
  local x
  local t = os.clock()
  for _ = 1, n do x = @ end
  local t1 = os.clock()
  for _ = 1, n do x = two end
  return (t1 - t) - (os.clock() - t1)
end
local best = math.huge
for _ = 1, 5 do best = math.min(best, run(2.0, 3.0, 4.0, 10.0, 7.0, 5000000)) end
print(best / 5000000 * 1e9)
)";

double PythonNanoseconds(const char *expression) {
  return RunTimer("python3 -c '" + WithExpression(kPythonTimer, expression) + "' 2>/dev/null");
}

double LuaNanoseconds(const char *expression) {
  return RunTimer("lua5.4 -e '" + WithExpression(kLuaTimer, expression) + "' 2>/dev/null");
}

struct Expression {
  const char *text;  // as the script writes it
  const char *python;
  const char *lua;
  double (*baseline)(double two, double three, double four, double ten, double seven);
};

void Evaluate(benchmark::State &state, const Expression &expression) {
  KrExpression *root = Parse(expression.text);
  if (root == nullptr) {
    state.SkipWithError("the expression does not parse");
    return;
  }
  KrExecContext context(nullptr, nullptr, nullptr);
  volatile double two = 2, three = 3, four = 4, ten = 10, seven = 7;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrExecValue value = {};
        root->eval(context, value);
        benchmark::DoNotOptimize(value.real);
        KrExecValueRelease(value);
      },
      [&] { benchmark::DoNotOptimize(expression.baseline(two, three, four, ten, seven)); });
  const double ours_ns = state.counters["ratio"] * state.counters["baseline_ns"];
  // The interpreters are timed once a benchmark has settled on its count.
  if (state.iterations() > 1000) {
    const double python_ns = PythonNanoseconds(expression.python);
    const double lua_ns = LuaNanoseconds(expression.lua);
    state.counters["python_ns"] = python_ns;
    state.counters["lua_ns"] = lua_ns;
    state.counters["ratio_python"] = python_ns > 0 ? ours_ns / python_ns : 0;
    state.counters["ratio_lua"] = lua_ns > 0 ? ours_ns / lua_ns : 0;
  }
  state.SetItemsProcessed(state.iterations());
  delete root;
}

const Expression kArithmetic = {
    "(2 + 3) * 4 - 10 / 2 + 7 mod 3",
    "(two + three) * four - ten / two + seven % three",
    "(two + three) * four - ten / two + seven % three",
    [](double two, double three, double four, double ten, double seven) {
      return (two + three) * four - ten / two + std::fmod(seven, three);
    },
};

// The containment test is made at run time on both sides: the baseline
// searches texts the compiler cannot see through.
const char *volatile s_text = "abc";
const char *volatile s_part = "b";

const Expression kLogic = {
    "2 * 3 + 1 < 10 and \"abc\" contains \"b\"",
    "two * three + 1 < ten and \"b\" in \"abc\"",
    "two * three + 1 < ten and string.find(\"abc\", \"b\", 1, true) ~= nil",
    [](double two, double three, double, double ten, double) {
      return double(two * three + 1 < ten && std::strstr(s_text, s_part) != nullptr);
    },
};

void BM_ArithmeticExpression(benchmark::State &state) { Evaluate(state, kArithmetic); }
BENCHMARK(BM_ArithmeticExpression);

void BM_ComparisonAndLogic(benchmark::State &state) { Evaluate(state, kLogic); }
BENCHMARK(BM_ComparisonAndLogic);

}  // namespace

BENCHMARK_MAIN();
