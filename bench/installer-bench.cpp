// The whole headless install of a generated payload of about 200 MB (6000
// small files and four large ones, text and random bytes, in one folder):
// the example installer project packed by kr-pack for the Winelib build and
// run under wine into a fresh folder, beside `unzip -q` of the same payload
// ZIP into a fresh folder, each as a whole process. Wine's own start-up is
// no part of the install, so the same installer packed with the least
// payload, one empty file (the payload reader takes no archive without
// members), is timed in the same rounds and its time taken off. Each is the
// minimum over the rounds; `ratio` is the install's time over unzip's and
// `unzip_over_install` its inverse.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "bench/bench-process.h"

namespace {

namespace fs = std::filesystem;

#ifdef KR_BENCH_INSTALLER

std::string Quoted(const fs::path &path) { return "'" + path.string() + "'"; }

struct Workspace {
  fs::path folder;
  bool ready = false;
  size_t members = 0;

  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "kr-install-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    const fs::path payload = folder / "full-payload";
    const fs::path empty = folder / "empty-payload";
    fs::create_directory(payload);
    fs::create_directory(empty);
    std::ofstream(empty / "empty.txt", std::ios::binary);
    std::mt19937 random(29);
    auto write = [&](const std::string &name, const std::vector<uint8_t> &bytes) {
      std::ofstream(payload / name, std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++members;
    };
    // The installer makes no folders, so the payload is one flat folder.
    for (int i = 0; i < 6000; ++i)
      write("file" + std::to_string(i) + ".txt", KrBenchMakeContent(random, random() % 16384, i % 4 != 0));
    for (int i = 0; i < 3; ++i) write("text" + std::to_string(i) + ".dat", KrBenchMakeContent(random, 40u << 20, true));
    write("random.bin", KrBenchMakeContent(random, 32u << 20, false));

    // A wine prefix of the benchmark's own, with one virtual X server for
    // all its runs; both go at the end.
    setenv("WINEPREFIX", (folder / "wineprefix").c_str(), 1);
    setenv("KR_WINE", KR_BENCH_WINE, 1);
    setenv("KR_WINESERVER", KR_BENCH_WINESERVER, 1);
    ready = std::system("'" KR_BENCH_WINE_RUN "' --setup --shared-display >/dev/null") == 0 &&
            Pack(payload, "full") && Pack(empty, "empty");
  }
  ~Workspace() {
    if (std::system("'" KR_BENCH_WINE_RUN "' --cleanup") != 0)
      std::fputs("installer-bench: wine's server or the X server did not stop\n", stderr);
    fs::remove_all(folder);
  }

  bool Pack(const fs::path &payload, const std::string &name) const {
    fs::create_directory(folder / name);
    return std::system(("'" KR_BENCH_PACK "' '" KR_BENCH_PROJECT "' " + Quoted(payload) + " " +
                        Quoted(folder / name / "installer") + " --winelib '" KR_BENCH_INSTALLER "'")
                           .c_str()) == 0;
  }

  // The seconds the install packed as `name` takes into a fresh folder,
  // negative when it fails or leaves other than `expected` files there.
  double Install(const std::string &name, size_t expected) const {
    const fs::path into = folder / ("into-" + name);
    fs::create_directory(into);
    const double seconds = KrBenchTimeCommand("'" KR_BENCH_WINE_RUN "' " + Quoted(folder / name / "installer.exe.so") +
                                              " -ui " + Quoted(into) + " >/dev/null");
    const auto count = static_cast<size_t>(std::distance(fs::directory_iterator(into), fs::directory_iterator()));
    fs::remove_all(into);
    return count == expected ? seconds : -1;
  }

  double Unzip() const {
    const fs::path into = folder / "into-unzip";
    const double seconds =
        KrBenchTimeCommand("unzip -q " + Quoted(folder / "full" / "installer.exe.payload") + " -d " + Quoted(into));
    fs::remove_all(into);
    return seconds;
  }
};

void BM_InstallPayloadProcess(benchmark::State &state) {
  static const Workspace workspace;
  if (!workspace.ready) return state.SkipWithError("the installers could not be packed or wine set up");
  constexpr double kNever = std::numeric_limits<double>::infinity();
  double full = kNever, empty = kNever, unzip = kNever;
  for (auto _ : state) {
    const double empty_seconds = workspace.Install("empty", 1);
    const double full_seconds = workspace.Install("full", workspace.members);
    const double unzip_seconds = workspace.Unzip();
    if (empty_seconds < 0) return state.SkipWithError("the install of the one empty file failed");
    if (full_seconds < 0) return state.SkipWithError("the install of the payload failed");
    if (unzip_seconds < 0) return state.SkipWithError("unzip failed");
    state.SetIterationTime(std::max(full_seconds - empty_seconds, 0.0));
    full = std::min(full, full_seconds);
    empty = std::min(empty, empty_seconds);
    unzip = std::min(unzip, unzip_seconds);
  }
  const double install = std::max(full - empty, 1e-9);
  state.counters["install_ns"] = install * 1e9;
  state.counters["empty_install_ns"] = empty * 1e9;
  state.counters["baseline_ns"] = unzip * 1e9;
  state.counters["ratio"] = install / unzip;
  state.counters["unzip_over_install"] = unzip / install;
  std::printf("installer-bench: install %.3f s (%.3f s less %.3f s with one empty file), unzip %.3f s: "
              "the install takes %.2f of unzip's time, unzip %.2f times the install's\n",
              install, full, empty, unzip, install / unzip, unzip / install);
}

#else

void BM_InstallPayloadProcess(benchmark::State &state) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without the Winelib installer and the packer");
}

#endif

BENCHMARK(BM_InstallPayloadProcess)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
