// kr-pack: makes an installer from a project folder and a payload folder.
//
//   kr-pack PROJECT-FOLDER PAYLOAD-FOLDER OUTPUT --image PROGRAM.exe
//   kr-pack PROJECT-FOLDER PAYLOAD-FOLDER OUTPUT --winelib PROGRAM.exe.so
//
// Exits 0 once every output is whole (with a warning on standard error for
// what may still fail on Windows), 1 (saying why, and writing nothing) when
// the input is bad, 2 on a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/installer/packer/pack.h"
#include "foundation/foundation.h"

namespace {

constexpr char kUsage[] =
    "usage: kr-pack PROJECT-FOLDER PAYLOAD-FOLDER OUTPUT (--image PROGRAM.exe | --winelib PROGRAM.exe.so)\n"
    "\n"
    "Packs the project folder (main.kr, the main stack, or the folder's only .kr file; other .kr\n"
    "files as auxiliary stacks; startup.txt, the optional start-up script) and every file under\n"
    "the payload folder into an installer:\n"
    "  --image PROGRAM.exe       OUTPUT is a copy of the program image carrying them in its\n"
    "                            \".project\" and \".payload\" sections\n"
    "  --winelib PROGRAM.exe.so  OUTPUT.exe.so is a copy of the Winelib program, beside\n"
    "                            OUTPUT.exe.dat (the project) and OUTPUT.exe.payload (the payload)\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  KrPackInstall();
  if (argc != 6) return Usage();
  KrPackRequest request;
  request.project_folder = argv[1];
  request.payload_folder = argv[2];
  request.output = argv[3];
  request.program = argv[5];
  if (std::strcmp(argv[4], "--image") == 0) {
    request.target = KrPackTarget::kImage;
  } else if (std::strcmp(argv[4], "--winelib") == 0) {
    request.target = KrPackTarget::kWinelib;
  } else {
    return Usage();
  }
  if (!KrInitialize()) {
    std::fputs("kr-pack: the foundation could not be started\n", stderr);
    return 1;
  }
  std::string message;
  KrPackWarnings warnings;
  const bool packed = KrPack(request, warnings, message);
  KrFinalize();
  for (const std::string &warning : warnings) std::fprintf(stderr, "kr-pack: warning: %s\n", warning.c_str());
  if (!packed) {
    // Each line of the reason is a thing wrong of its own.
    for (size_t start = 0; start <= message.size();) {
      const size_t end = std::min(message.find('\n', start), message.size());
      std::fprintf(stderr, "kr-pack: %s\n", message.substr(start, end - start).c_str());
      start = end + 1;
    }
    return 1;
  }
  return 0;
}
