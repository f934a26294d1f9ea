// The script reader: the input as UTF-16 units (pairs, little-endian) read
// token by token to the end of the text, each token made into a name and
// looked up as a constant; every tenth token steps back once.
#include <vector>

#include "engine/script/script-point.h"
#include "foundation/data.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The text ends at its first zero unit; one more makes sure it ends.
  std::vector<char16_t> units(size / 2 + 1);
  for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
  __KrData *text;
  if (!KrDataCreateWithBytes(units.data(), static_cast<uint32_t>(units.size() * 2), text)) __builtin_trap();
  {
    KrScriptPoint reader;
    if (!reader.initForScript(text, nullptr, nullptr)) __builtin_trap();
    KrCharClass char_class;
    // Each token takes at least one unit, a step back aside.
    uint64_t tokens = 0;
    while (reader.nextAcrossLines(char_class) == kKrParseStatusNormal) {
      if (++tokens > 2 * units.size() + 2) __builtin_trap();
      (void)reader.getToken();
      uint32_t index;
      (void)reader.findConstant(index);
      if (tokens % 10 == 0 && reader.backup() == kKrParseStatusNormal) (void)reader.next(char_class);
    }
  }
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
