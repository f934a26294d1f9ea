// The project's sections behind the capsule reader, over compressed capsule
// bytes: the prologue, the main and auxiliary stacks (stack files and
// script-only text), the digest and the end. Start-up script sections are
// refused here, since the statements an input holds may loop for ever. A
// refusal always leaves its reason in the result; every stack an input
// loaded is taken down after it.
#include "engine/installer/capsule.h"
#include "engine/installer/project.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "engine/script/runtime-services.h"
#include "engine/script/variable.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  Started() {
    KrScriptInstallRuntimeServices();
    if (!KrDeletionPoolsInitialize() || !KrErrorListsCreate() || !KrVariableCreate(Krresult)) __builtin_trap();
    KrNamesInitialize();
    KrSwapByteOrder = 1;
    KrTheDispatcher = new KrDispatch;
  }
} s_objects;

bool WithoutStartupScripts(void *state, const uint8_t digest_so_far[16], uint32_t kind, uint32_t length,
                           KrStream *stream) {
  if (kind == kKrCapsuleSectionStartupScript) return false;
  const bool accepted = KrProjectSectionHandler(state, digest_so_far, kind, length, stream);
  __KrValue *reason = Krresult->getValue();
  if (!accepted && (reason == nullptr || KrValueGetTypeCode(reason) != kKrValueTypeCodeString)) __builtin_trap();
  return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  Krresult->clear();
  KrProjectLoadState state;
  state.dispatcher = KrTheDispatcher;
  KrCapsule *capsule = nullptr;
  if (!KrCapsuleCreate(WithoutStartupScripts, &state, capsule)) __builtin_trap();
  if (KrCapsuleFillFromMemory(capsule, data, static_cast<uint32_t>(size), true)) (void)KrCapsuleProcess(capsule);
  KrCapsuleDestroy(capsule);
  while (KrStack *stack = KrTheDispatcher->getStacks()) KrTheDispatcher->destroyStack(stack, true);
  KrDefaultStack.clear();
  KrStaticDefaultStack.clear();
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
