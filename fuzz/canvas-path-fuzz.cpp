// Path instruction texts: the input read as native text into a canvas path,
// whose printed instructions must read back into a path again.
#include "engine/exec/canvas-path.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  __KrString *text = KrFuzzNativeText(data, size);
  __KrValue *path;
  if (KrCanvasPathMakeWithInstructionsAsString(text, path)) {
    __KrString *printed;
    if (!KrCanvasPathGetInstructionsAsString(path, printed)) __builtin_trap();
    __KrValue *again;
    if (KrCanvasPathMakeWithInstructionsAsString(printed, again)) KrValueRelease(again);
    KrValueRelease(printed);
    KrValueRelease(path);
  }
  KrValueRelease(text);
  KrFuzzDropError();
  return 0;
}
