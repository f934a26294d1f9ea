// The script compiler: the input's text (UTF-8) compiled as an object's whole
// script into a handler list, every handler, declaration and control
// structure parsed. The first byte picks the settings: bit 0 explicit
// variables; bit 1 compiles the text twice with preserved variables.
#include "engine/runtime/engine-globals.h"
#include "engine/script/handler-list.h"
#include "fuzz/script-fuzz-support.h"

namespace {

const KrFuzzScript s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  __KrString *text = KrFuzzScriptText(input.data, input.size);
  if (text == nullptr) return 0;
  KrExplicitVariables = (input.choice & 1) != 0;
  KrPreserveVariables = (input.choice & 2) != 0;
  {
    KrScriptHandlerList list;
    const int compiles = KrPreserveVariables ? 2 : 1;
    for (int i = 0; i < compiles; ++i) {
      (void)list.parseString(nullptr, text);
      KrFuzzDropError();
    }
    (void)list.countStatements();
  }
  KrExplicitVariables = KrPreserveVariables = 0;
  KrValueRelease(text);
  KrVariableDestroyGlobals();
  KrFuzzScriptDone();
  return 0;
}
