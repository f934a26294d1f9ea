// format over any text: the input's first byte picks how many of a fixed set
// of values (numbers, words, an empty text, a non-native text) follow the
// format, which is the rest of the input (UTF-8).
#include <cstring>

#include "engine/exec/strings-format.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

const char *const kValues[] = {"42", "-7", "3.25", "abc", "", "1e300", "\xE4\xB8\xAD\xC3\xA9", "65535"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  const uint32_t count = input.choice % 9;
  __KrValue *values[8] = {};
  uint32_t made = 0;
  for (__KrString *value; made < count; ++made) {
    if (!KrStringCreateWithBytes(kValues[made], uint32_t(strlen(kValues[made])), kKrStringEncodingUTF8, false, value))
      break;
    values[made] = value;
  }
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    __KrString *formatted = nullptr;
    KrStringsEvalFormat(context, text, values, made, formatted);
    if (formatted != nullptr) KrValueRelease(formatted);
  }
  for (uint32_t index = 0; index < made; ++index) KrValueRelease(values[index]);
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
