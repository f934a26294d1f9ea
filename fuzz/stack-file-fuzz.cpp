// The stack file reader over a memory stream: the container, the stack
// record with its cards, controls and substacks, and the end byte. A stack
// that reads is written again in every version the writer knows, and each
// writing must read back to a stack that writes the same bytes again, so
// that a saved file settles; a file refused must leave no stack behind.
#include <string>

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

constexpr uint32_t kWrittenVersions[] = {8100, 8000, 7000, 5500, 2700, 2400};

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

// The stack read from the bytes, or null with a message when they are
// refused; a refusal that leaves a stack or no message is a fault.
KrStack *Read(const uint8_t *bytes, size_t size, KrIOStatus &r_status) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes, static_cast<uint32_t>(size));
  if (stream == nullptr) __builtin_trap();
  KrStack *stack = nullptr;
  const char *message = nullptr;
  r_status = s_objects.root->readStackFile(kKrEmptyString, stream, nullptr, stack, message);
  KrStreamClose(stream);
  KrStackFileFontTableClear();
  if (r_status != kKrIOStatusSuccess && (stack != nullptr || message == nullptr)) __builtin_trap();
  return stack;
}

// The file the stack writes at the version; false when the writer refuses.
bool Write(KrStack *stack, uint32_t version, std::string &r_file) {
  KrMemoryStream *output = KrMemoryStreamCreate();
  if (output == nullptr) __builtin_trap();
  const bool written = KrStackFileWrite(output, version, SaveRecords, stack) == kKrIOStatusSuccess;
  KrStackFileFontTableClear();
  void *buffer = nullptr;
  uint64_t length = 0;
  KrStream *taken = output;
  if (KrMemoryStreamTakeBuffer(taken, buffer, length) != kKrIOStatusSuccess) __builtin_trap();
  r_file.assign(static_cast<const char *>(buffer), length);
  free(buffer);
  return written;
}

// What the stack writes at the version reads back, and the stack read back
// writes the same bytes.
void CheckRoundTrip(KrStack *stack, uint32_t version) {
  std::string first;
  if (!Write(stack, version, first)) return;
  KrIOStatus status;
  KrStack *back = Read(reinterpret_cast<const uint8_t *>(first.data()), first.size(), status);
  if (back == nullptr) __builtin_trap();
  std::string second;
  if (!Write(back, version, second) || second != first) __builtin_trap();
  s_objects.root->destroyStack(back, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > UINT32_MAX) return 0;
  KrIOStatus status;
  KrStack *stack = Read(data, size, status);
  if (stack != nullptr) {
    for (uint32_t version : kWrittenVersions) CheckRoundTrip(stack, version);
    s_objects.root->destroyStack(stack, true);
  }
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
