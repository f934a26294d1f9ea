// The stack file reader over a memory stream: the container, the stack
// record with its cards, controls and substacks, and the end byte. A stack
// that reads is written again in the newest version and taken down; a file
// refused must leave no stack behind.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/font-table.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

KrIOStatus SaveRecords(void *context, KrStream *stream, uint32_t version) {
  return static_cast<KrStack *>(context)->save(stream, 0, false, version);
}

struct Started {
  KrDispatch *root;
  Started() {
    if (!KrDeletionPoolsInitialize()) __builtin_trap();
    KrNamesInitialize();
    KrSwapByteOrder = 1;
    root = new KrDispatch;
    KrTheDispatcher = root;
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(data, static_cast<uint32_t>(size));
  if (stream == nullptr) __builtin_trap();
  KrStack *stack = nullptr;
  const char *message = nullptr;
  const KrIOStatus status = s_objects.root->readStackFile(kKrEmptyString, stream, nullptr, stack, message);
  if (status != kKrIOStatusSuccess && (stack != nullptr || message == nullptr)) __builtin_trap();
  if (stack != nullptr) {
    KrMemoryStream *output = KrMemoryStreamCreate();
    if (output == nullptr) __builtin_trap();
    KrStackFileWrite(output, kKrFileVersionNewest, SaveRecords, stack);
    KrStreamClose(output);
    s_objects.root->destroyStack(stack, true);
  }
  KrStreamClose(stream);
  KrStackFileFontTableClear();
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
