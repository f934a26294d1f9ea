// A script's extraction of a large deflated member into it through the
// installer's command (the internal statement, the archive mapped from its
// file, the chunks appended to the variable) beside the reader reading the
// same member whole into a block of its size, which is the least the command
// can do. Reports the baseline's time and the ratio of the two.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bench-support.h"
#include "bench/bench-zip.h"
#include "engine/installer/installer-commands.h"
#include "engine/installer/payload-archive.h"
#include "engine/installer/payload-commands.h"
#include "engine/plain/plain-engine.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/tests/script-objects-stand-in.h"
#include "engine/script/variable.h"
#include "foundation/memory.h"

namespace {

const KrBenchFoundation s_started;
const bool s_lists = KrErrorListsCreate();
// The plain engine's wiring with the installer's payload commands.
const bool s_wired = (KrPlainEngineInstall(), KrInstallerCommandsInstall(KrInstallerNoImageSection), true);
const bool s_result = KrVariableCreate(Krresult);

constexpr uint32_t kMemberSize = 64u << 20;

// Lines of a log-like text, which deflate packs about as well as program files.
KrBenchBytes MakeContent() {
  KrBenchBytes bytes;
  bytes.reserve(kMemberSize);
  for (uint32_t line = 0; bytes.size() < kMemberSize; ++line) {
    const std::string text = "entry " + std::to_string(line * 2654435761u % 1000003) + " extracted to folder " +
                             std::to_string(line % 97) + "\n";
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.resize(kMemberSize);
  return bytes;
}

// The archive in a file of its own, removed at the end of the run.
struct ArchiveFile {
  std::string path;
  KrPayloadArchive *archive = nullptr;
  KrBenchBytes bytes;
  __KrString *name = nullptr;

  ArchiveFile() {
    const KrBenchBytes content = MakeContent();
    KrBenchZip zip;
    zip.addDeflated("member.bin", content, KrBenchZip::RawDeflate(content));
    bytes = zip.finish();
    char pattern[] = "/tmp/kr-payload-commands-XXXXXX";
    const int descriptor = mkstemp(pattern);
    KrBenchCheck(descriptor >= 0 && write(descriptor, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
    close(descriptor);
    path = pattern;
    KrBenchCheck(KrPayloadArchiveOpen(bytes.data(), uint32_t(bytes.size()), archive));
    KrBenchCheck(KrStringCreateWithCString("member.bin", name));
  }
  ~ArchiveFile() {
    KrValueRelease(name);
    KrPayloadArchiveClose(archive);
    unlink(path.c_str());
  }
};

void BM_ExtractIntoIt(benchmark::State &state) {
  static ArchiveFile file;
  static KrTestObjects objects;
  KrTheScriptObjectServices = &objects;
  const std::string script = "on extractIt\n  _internal payload open \"" + file.path +
                             "\"\n  _internal payload extract \"member.bin\"\n"
                             "  if the result is not empty then throw the result\n"
                             "  _internal payload close\nend extractIt\n";
  KrScriptHandlerList list;
  __KrString *text;
  __KrName *name;
  KrScriptHandler *handler;
  KrBenchCheck(KrStringCreateWithCString(script.c_str(), text));
  const bool compiled = list.parseString(reinterpret_cast<KrObject *>(&list), text);
  KrValueRelease(text);
  KrBenchCheck(KrNameCreateWithNativeChars("extractIt", 9, name));
  if (!compiled || !list.findHandler(kKrScriptHandlerKindMessage, name, handler)) {
    KrValueRelease(name);
    return state.SkipWithError("the script does not compile");
  }
  KrValueRelease(name);
  bool failed = false;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrExecContext context(reinterpret_cast<KrObject *>(&list), &list, handler);
        failed = handler->exec(context, nullptr) != kKrExecStatusNormal || failed;
      },
      [&] {
        uint8_t *member = nullptr;
        uint32_t length = 0;
        benchmark::DoNotOptimize(KrPayloadArchiveReadMember(file.archive, file.name, member, length));
        KrMemoryDeallocate(member);
      });
  if (failed) state.SkipWithError("the extraction failed");
  state.SetBytesProcessed(state.iterations() * int64_t{kMemberSize});
  KrTheScriptObjectServices = nullptr;
}
BENCHMARK(BM_ExtractIntoIt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
