// The command-line splitter: the input's bytes as UTF-16 units (pairs,
// little-endian) split into the program name and its arguments.
#include <vector>

#include "foundation/proper-list.h"
#include "foundation/system.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<char16_t> units(size / 2);
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  __KrString *name;
  __KrProperList *arguments;
  if (KrSCommandLineSplit(units.data(), static_cast<uint32_t>(units.size()), name, arguments)) {
    // Every argument takes at least one unit of the line.
    if (KrProperListGetLength(arguments) > units.size()) __builtin_trap();
    KrValueRelease(name);
    KrValueRelease(arguments);
  }
  KrFuzzDropError();
  return 0;
}
