// Script-only stack text: the input's first byte picks the way in. Bits 0
// and 1 pick the encoding the parser decodes (UTF-8, UTF-16LE, UTF-16BE or
// native); with bit 2 the bytes go through the root's reader instead, which
// takes the encoding from a byte-order mark, and bit 3 then asks it for one
// byte more than the input holds.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/stack.h"
#include "engine/runtime/stream.h"
#include "engine/script/error-list.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

const KrStringEncoding kEncodings[] = {kKrStringEncodingUTF8, kKrStringEncodingUTF16LE, kKrStringEncodingUTF16BE,
                                       kKrStringEncodingNative};

struct Started {
  KrDispatch *root;
  Started() {
    if (!KrDeletionPoolsInitialize() || !KrErrorListsCreate()) __builtin_trap();
    root = new KrDispatch;
  }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size >= UINT32_MAX) return 0;
  const uint32_t length = static_cast<uint32_t>(input.size);
  KrStack *stack = nullptr;
  if ((input.choice & 4) == 0) {
    stack = KrScriptOnlyStackParse(input.data, length, kEncodings[input.choice & 3]);
  } else {
    KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data, length);
    if (stream == nullptr) __builtin_trap();
    const uint32_t count = length + ((input.choice & 8) != 0 ? 1 : 0);
    const KrIOStatus status = s_objects.root->readScriptOnlyStack(kKrEmptyString, stream, count, nullptr, stack);
    if (status != kKrIOStatusSuccess && (status != kKrIOStatusError || stack != nullptr)) __builtin_trap();
    if (count > length && status != kKrIOStatusError) __builtin_trap();
    KrStreamClose(stream);
  }
  // The header is no script: reading it leaves no parse error.
  if (KrParseErrors->getCount() != 0) __builtin_trap();
  if (stack != nullptr && stack->getCurrentCard() == nullptr) __builtin_trap();
  delete stack;
  KrParentScriptFinalize();
  KrFuzzDropError();
  return 0;
}
