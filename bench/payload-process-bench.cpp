// Extracting a whole generated archive of about 200 MB (thousands of small
// files in folders, a few large ones, text and random bytes) as a process:
// payload-unpack, which reads it through the payload reader, beside
// `unzip -q` of the same archive, each into a fresh folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench-process.h"
#include "bench/bench-zip.h"

namespace {

struct Workspace {
  std::filesystem::path folder;
  std::string archive;

  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-unpack-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    archive = (folder / "payload.zip").string();
    std::mt19937 random(29);
    KrBenchZip zip;
    // 6000 small files of up to 16 KiB in 60 folders, one in four random.
    for (int i = 0; i < 6000; ++i) {
      const std::string parent = "data/group" + std::to_string(i % 60) + "/";
      if (i < 60) zip.add(parent, {}, false);
      zip.add(parent + "file" + std::to_string(i) + ".txt",
              KrBenchMakeContent(random, random() % 16384, i % 4 != 0), true);
    }
    // Four large ones: three of text, one of random bytes stored as zip would.
    for (int i = 0; i < 3; ++i)
      zip.add("big/text" + std::to_string(i) + ".dat", KrBenchMakeContent(random, 40u << 20, true), true);
    zip.add("big/random.bin", KrBenchMakeContent(random, 32u << 20, false), false);
    const KrBenchBytes &bytes = zip.finish();
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  }
  ~Workspace() { std::filesystem::remove_all(folder); }
};

void BM_ExtractArchiveProcess(benchmark::State &state) {
  static const Workspace workspace;
  const std::string unpack = (std::filesystem::path(program_invocation_name).parent_path() / "payload-unpack").string();
  double ours = 0;
  double unzip = 0;
  int round = 0;
  for (auto _ : state) {
    const std::filesystem::path into_ours = workspace.folder / ("ours" + std::to_string(round));
    const std::filesystem::path into_unzip = workspace.folder / ("unzip" + std::to_string(round++));
    std::filesystem::create_directory(into_ours);
    const double ours_seconds =
        KrBenchTimeCommand("'" + unpack + "' '" + workspace.archive + "' '" + into_ours.string() + "'");
    const double unzip_seconds =
        KrBenchTimeCommand("unzip -q '" + workspace.archive + "' -d '" + into_unzip.string() + "'");
    if (ours_seconds < 0 || unzip_seconds < 0) return state.SkipWithError("an extraction failed");
    state.SetIterationTime(ours_seconds);
    ours += ours_seconds;
    unzip += unzip_seconds;
    std::filesystem::remove_all(into_ours);
    std::filesystem::remove_all(into_unzip);
  }
  state.counters["baseline_ns"] = unzip / round * 1e9;
  state.counters["ratio"] = unzip > 0 ? ours / unzip : 0;
  state.counters["unzip_over_ours"] = ours > 0 ? unzip / ours : 0;
}
BENCHMARK(BM_ExtractArchiveProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
