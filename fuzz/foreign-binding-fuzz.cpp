// Foreign binding strings as module files carry them: any text either parses
// into a binding whose parts are all there or is refused with an error.
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"
#include "script/foreign-binding.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Even sizes read as UTF-16 too, so that non-native text reaches the parser.
  __KrString *text;
  bool made =
      size % 2 == 0 && size > 0
          ? KrStringCreateWithChars(reinterpret_cast<const char16_t *>(data), static_cast<uint32_t>(size / 2), text)
          : KrStringCreateWithNativeChars(reinterpret_cast<const char *>(data), static_cast<uint32_t>(size), text);
  if (!made) __builtin_trap();
  KrScriptForeignBinding binding;
  if (KrScriptParseForeignBinding(text, binding)) {
    if (!binding.library || !binding.function) __builtin_trap();
    if (binding.language == KrScriptLanguageC && KrStringGetLength(*binding.function) == 0) __builtin_trap();
  } else if (!KrErrorIsPending()) {
    __builtin_trap();
  }
  int32_t index;
  (void)KrScriptForeignBindingIsShimIndex(text, index);
  KrValueRelease(text);
  KrFuzzDropError();
  return 0;
}
