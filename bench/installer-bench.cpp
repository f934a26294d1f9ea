// The whole headless install under wine of a generated payload of about
// 200 MB (6000 small files and four large ones, text and random bytes), laid
// out two ways: all in one folder, and spread over a nested tree of folders
// of at most 100 files each, as a real program's install is. The installer
// is the example project (it makes the folders and copies every member),
// packed by kr-pack for the Winelib build and run into a fresh folder.
// Beside it, as whole processes over the same ZIP into a fresh folder:
// zip-extract, the least a Win32 program under wine does (one create per
// file), and `unzip -q`. Wine's own start-up is no part of an install, so
// the installer and zip-extract are also run on the least payload, one empty
// file (the payload reader takes no archive without members), and that time
// is taken off theirs. All of them take turns in each round and each time is
// the minimum over the rounds: `ratio` is the install's time over
// zip-extract's, `ratio_to_unzip` over unzip's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "bench/bench-process.h"

namespace {

namespace fs = std::filesystem;

#ifdef KR_BENCH_INSTALLER

std::string Quoted(const fs::path &path) { return "'" + path.string() + "'"; }

// What a folder holds, all the way down.
struct Tree {
  size_t files = 0;
  size_t folders = 0;
  bool operator==(const Tree &other) const { return files == other.files && folders == other.folders; }
};

Tree Count(const fs::path &folder) {
  Tree tree;
  for (const auto &entry : fs::recursive_directory_iterator(folder)) {
    tree.files += entry.is_regular_file();
    tree.folders += entry.is_directory();
  }
  return tree;
}

struct Workspace {
  fs::path folder;
  bool ready = false;
  Tree flat, nested;

  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "kr-install-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    const fs::path empty = folder / "empty-payload";
    fs::create_directory(empty);
    std::ofstream(empty / "empty.txt", std::ios::binary);
    MakePayloads(folder / "flat-payload", folder / "nested-payload");

    // A wine prefix of the benchmark's own, with one virtual X server for
    // all its runs; both go at the end.
    setenv("WINEPREFIX", (folder / "wineprefix").c_str(), 1);
    setenv("KR_WINE", KR_BENCH_WINE, 1);
    setenv("KR_WINESERVER", KR_BENCH_WINESERVER, 1);
    ready = std::system("'" KR_BENCH_WINE_RUN "' --setup --shared-display >/dev/null") == 0 &&
            Pack(folder / "flat-payload", "flat") && Pack(folder / "nested-payload", "nested") && Pack(empty, "empty");
  }
  ~Workspace() {
    if (std::system("'" KR_BENCH_WINE_RUN "' --cleanup") != 0)
      std::fputs("installer-bench: wine's server or the X server did not stop\n", stderr);
    fs::remove_all(folder);
  }

  // The same files into both: one folder, and a tree whose folders take
  // from 1 to 100 files each and hang below earlier ones, at most four deep.
  void MakePayloads(const fs::path &flat_folder, const fs::path &nested_folder) {
    std::mt19937 random(29);
    std::vector<fs::path> folders = {nested_folder};
    std::vector<int> depths = {0};
    size_t room = 1 + random() % 100;
    fs::create_directories(flat_folder);
    fs::create_directories(nested_folder);
    auto write = [&](const std::string &name, const std::vector<uint8_t> &bytes) {
      if (room == 0) {
        size_t parent = random() % folders.size();
        while (depths[parent] >= 4) parent = random() % folders.size();
        folders.push_back(folders[parent] / ("part" + std::to_string(folders.size())));
        depths.push_back(depths[parent] + 1);
        fs::create_directory(folders.back());
        ++nested.folders;
        room = 1 + random() % 100;
      }
      --room;
      for (const fs::path &path : {flat_folder / name, folders.back() / name})
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++flat.files;
      ++nested.files;
    };
    for (int i = 0; i < 6000; ++i)
      write("file" + std::to_string(i) + ".txt", KrBenchMakeContent(random, random() % 16384, i % 4 != 0));
    for (int i = 0; i < 3; ++i) write("text" + std::to_string(i) + ".dat", KrBenchMakeContent(random, 40u << 20, true));
    write("random.bin", KrBenchMakeContent(random, 32u << 20, false));
  }

  bool Pack(const fs::path &payload, const std::string &name) const {
    fs::create_directory(folder / name);
    return std::system(("'" KR_BENCH_PACK "' '" KR_BENCH_PROJECT "' " + Quoted(payload) + " " +
                        Quoted(folder / name / "installer") + " --winelib '" KR_BENCH_INSTALLER "'")
                           .c_str()) == 0;
  }

  // The seconds the command takes to fill a fresh folder from the payload
  // packed as `name`, negative when it fails or leaves other than `expected`
  // there (a staging folder left behind, say).
  double Fill(const std::string &command, const std::string &name, const Tree &expected) const {
    const fs::path into = folder / ("into-" + name);
    fs::create_directory(into);
    const double seconds = KrBenchTimeCommand(command + " " + Quoted(into) + " >/dev/null");
    const Tree filled = Count(into);
    fs::remove_all(into);
    return filled == expected ? seconds : -1;
  }

  fs::path Zip(const std::string &name) const { return folder / name / "installer.exe.payload"; }

  double Install(const std::string &name, const Tree &expected) const {
    return Fill("'" KR_BENCH_WINE_RUN "' " + Quoted(folder / name / "installer.exe.so") + " -ui", name, expected);
  }

  double Bare(const std::string &name, const Tree &expected) const {
    return Fill("'" KR_BENCH_WINE_RUN "' '" KR_BENCH_BARE_EXTRACT "' " + Quoted(Zip(name)), name, expected);
  }

  double Unzip(const std::string &name, const Tree &expected) const {
    return Fill("unzip -q " + Quoted(Zip(name)) + " -d", name, expected);
  }
};

void BM_InstallPayloadProcess(benchmark::State &state, bool nested) {
  static const Workspace workspace;
  if (!workspace.ready) return state.SkipWithError("the installers could not be packed or wine set up");
  const std::string name = nested ? "nested" : "flat";
  const Tree &tree = nested ? workspace.nested : workspace.flat;
  const Tree one_file = {1, 0};
  constexpr double kNever = std::numeric_limits<double>::infinity();
  double install = kNever, empty_install = kNever, bare = kNever, empty_bare = kNever, unzip = kNever;
  for (auto _ : state) {
    const double runs[] = {workspace.Install("empty", one_file), workspace.Install(name, tree),
                           workspace.Bare("empty", one_file), workspace.Bare(name, tree), workspace.Unzip(name, tree)};
    const char *const kWhat[] = {"the install of the one empty file", "the install of the payload",
                                 "zip-extract of the one empty file", "zip-extract of the payload", "unzip"};
    for (size_t i = 0; i < std::size(runs); ++i)
      if (runs[i] < 0) return state.SkipWithError((std::string(kWhat[i]) + " failed").c_str());
    state.SetIterationTime(std::max(runs[1] - runs[0], 0.0));
    empty_install = std::min(empty_install, runs[0]);
    install = std::min(install, runs[1]);
    empty_bare = std::min(empty_bare, runs[2]);
    bare = std::min(bare, runs[3]);
    unzip = std::min(unzip, runs[4]);
  }
  const double installing = std::max(install - empty_install, 1e-9);
  const double extracting = std::max(bare - empty_bare, 1e-9);
  state.counters["install_ns"] = installing * 1e9;
  state.counters["empty_install_ns"] = empty_install * 1e9;
  state.counters["bare_ns"] = extracting * 1e9;
  state.counters["empty_bare_ns"] = empty_bare * 1e9;
  state.counters["unzip_ns"] = unzip * 1e9;
  state.counters["ratio"] = installing / extracting;
  state.counters["ratio_to_unzip"] = installing / unzip;
  std::printf(
      "installer-bench %s (%zu files in %zu folder%s): install %.3f s (%.3f s less %.3f s with one empty "
      "file), zip-extract %.3f s (%.3f s less %.3f s), unzip %.3f s: the install takes %.2f times "
      "zip-extract's time and %.2f times unzip's\n",
      name.c_str(), tree.files, tree.folders + 1, tree.folders == 0 ? "" : "s", installing, install, empty_install,
      extracting, bare, empty_bare, unzip, installing / extracting, installing / unzip);
}

#else

void BM_InstallPayloadProcess(benchmark::State &state, bool) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without the Winelib installer, zip-extract and the packer");
}

#endif

BENCHMARK_CAPTURE(BM_InstallPayloadProcess, flat, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstallPayloadProcess, nested, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
