// Text a script holds, tested for a whole stack and, when it holds one, read
// as "stack tVar" reads it: its native bytes through the stack reader, the
// binary form first, then script-only text. A stack that reads is taken
// down again; the home stack a clashing name hands back stays.
#include "engine/exec/interface-object-refs.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "foundation/string.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  KrDispatch *root;
  KrStack *home;
  Started() {
    if (!KrDeletionPoolsInitialize() || !KrErrorListsCreate()) __builtin_trap();
    KrNamesInitialize();
    KrSwapByteOrder = 1;
    KrStacksInstallScriptOnlyFiles();
    root = new KrDispatch;
    KrTheDispatcher = root;
    home = new KrStack;
    if (!home->setNameFromCString("Home")) __builtin_trap();
    home->setParent(root);
    root->addStack(home);
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrAutoValue<__KrString> text(KrFuzzNativeText(data, size));
  if (KrInterfaceIsStackFileText(text.get())) {
    KrStack *stack = KrInterfaceMakeStackFromText(text.get());
    if (stack != nullptr && stack != s_objects.home) s_objects.root->destroyStack(stack, true);
  }
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
