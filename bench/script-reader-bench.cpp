// The script reader over a generated script of 20,000 lines (words, numbers,
// quoted strings, operators, comments and continuations), read token by token
// to its end, beside a plain scan of the same UTF-16 units that counts the
// runs of non-blank units.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench-support.h"
#include "engine/script/error-list.h"
#include "engine/script/script-point.h"

namespace {

const KrBenchFoundation s_started;

// Counts the pieces MakeScript joins, the opening and closing lines included. The continuation
// form holds two line breaks, so the text has somewhat more physical lines than this.
constexpr int kLines = 20000;

std::u16string MakeScript() {
  static const char16_t *const kLineForms[] = {
      u"  put \"Installing \" & tFileName && the number of items of tList into field \"status\"\n",
      u"  add 1 to tCount -- one more file done\n",
      u"  if tTotal > 0 and (tDone / tTotal) * 100 >= 12.5 then set the thumbPosition of sb 1 to 0x1F\n",
      u"  repeat for each line tLine in tLines // walk the members\n",
      u"  get extractMember(tArchive, tLine, \\\n      tTarget, 1e+5)\n",
      u"  end repeat; put empty into tLine # done with it\n",
      u"  /* keep the old path */ put specialFolderPath(\"program files\") & slash into tRoot\n",
  };
  std::u16string script = u"on installFiles tArchive, tTarget\n";
  for (int line = 2; line < kLines; ++line) script += kLineForms[line % std::size(kLineForms)];
  script += u"end installFiles\n";
  return script;
}

struct Script {
  std::u16string units = MakeScript();
  __KrData *data = nullptr;

  Script() {
    // The reader's data includes a terminating zero unit. It is popped again below so that the
    // plain scan and the byte count cover the text alone.
    units.push_back(0);
    if (!KrDataCreateWithBytes(units.data(), uint32_t(units.size() * sizeof(char16_t)), data) || !KrErrorListsCreate())
      std::abort();
    units.pop_back();
  }
  ~Script() {
    KrErrorListsDelete();
    KrValueRelease(data);
  }
};

void BM_ReadScript(benchmark::State &state) {
  // Built on the first call and kept for later ones, so generating the text is not repeated. It is
  // destroyed before s_started, which was constructed earlier.
  static const Script script;
  int64_t tokens = 0;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrScriptPoint reader;
        if (!reader.initForScript(script.data, nullptr, nullptr)) std::abort();
        KrCharClass char_class;
        // Reset on each run, so the counter reports one pass, not a sum over iterations.
        tokens = 0;
        while (reader.nextAcrossLines(char_class) == kKrParseStatusNormal) tokens += 1;
        benchmark::DoNotOptimize(tokens);
      },
      [&] {
        int64_t runs = 0;
        bool in_run = false;
        for (char16_t unit : script.units) {
          const bool blank = unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
          // Adds one only where a blank, or the start, is followed by a non-blank: "  add 1" gives
          // 2.
          runs += !blank && !in_run;
          in_run = !blank;
        }
        benchmark::DoNotOptimize(runs);
      });
  state.counters["tokens"] = double(tokens);
  state.SetBytesProcessed(state.iterations() * int64_t(script.units.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ReadScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
