// Reading dates: the input's first byte picks the form the text (UTF-8) is
// read in (0 to 15, English or system by bit 4, bit 5 a second form of
// short time), and a date that is read is written back in every form.
#include "engine/exec/dates.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  {
    KrExecContext context(nullptr, nullptr, nullptr);
    const uint32_t form = (input.choice & 15) + ((input.choice & 16) != 0 ? 2000 : 1000);
    const uint32_t second = (input.choice & 32) != 0 ? 8 : 0;
    KrDateTime universal;
    if (KrDatesParse(context, text, form, second, universal)) {
      for (uint32_t to = 5; to <= 15; ++to) {
        __KrString *written = nullptr;
        if (KrDatesFormat(context, universal, to, 0, written)) KrValueRelease(written);
      }
    }
  }
  KrValueRelease(text);
  KrFuzzScriptDone();
  return 0;
}
