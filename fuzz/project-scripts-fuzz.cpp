// The packer's compile step over one project file: bit 0 of the input's
// first byte makes the rest the start-up script, else a stack (a stack file
// or script text). Whatever the bytes, each line of the report names the
// file and a line and column of at least 1.
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/installer/packer/project-scripts.h"
#include "engine/objects/deletion-pool.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  KrPackScriptCompiler *compiler;
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    compiler = new KrPackScriptCompiler;
    if (!compiler->ready()) __builtin_trap();
  }
} s_compiler;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  KrPackBytes bytes(input.data, input.data + input.size);
  std::string report;
  if ((input.choice & 1) != 0)
    s_compiler.compiler->compileStartupScript("startup.txt", bytes, report);
  else
    s_compiler.compiler->compileStack("main.kr", bytes, report);
  std::istringstream lines(report);
  std::string line;
  std::getline(lines, line);
  if (!line.empty()) __builtin_trap();
  while (std::getline(lines, line)) {
    unsigned at = 0, column = 0;
    char name[16] = {};
    if (std::sscanf(line.c_str(), "%11[a-z.]:%u:%u:", name, &at, &column) != 3 || at == 0 || column == 0)
      __builtin_trap();
  }
  KrFuzzDropError();
  return 0;
}
