// HyperCard stack files as the importer reads them, in any of their forms:
// the input after its first byte is the file; with bit 0 of that byte a
// short input is padded with zeros to the 2048 bytes a file must hold, so
// that small inputs reach the block reader. Every input is read or refused
// without touching bytes outside it, and the pictures of a stack read
// decode. With bit 1 the whole import runs instead, building its stack
// under a root with a home stack, which then goes again.
#include <vector>

#include "engine/exec/hypercard-import.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/hypercard-log.h"
#include "engine/objects/hypercard-read.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Started {
  KrDispatch *root;
  Started() {
    KrNamesInitialize();
    if (!KrDeletionPoolsInitialize() || !KrErrorListsCreate()) __builtin_trap();
    root = new KrDispatch;
    KrTheDispatcher = root;
    KrStack *home = new KrStack;
    home->setParent(root);
    root->addStack(home);
  }
} s_objects;

void Read(const std::vector<uint8_t> &bytes) {
  KrHyperCardFile file;
  if (!KrHyperCardReadFile(bytes.data(), static_cast<uint32_t>(bytes.size()), file)) return;
  KrHyperCardResetPatterns();
  for (const KrHyperCardPicture &picture : file.pictures) {
    KrHyperCardBitmap mask, image;
    if (!KrHyperCardDecodePicture(picture, mask, image)) continue;
    KrHyperCardBitmapFree(mask);
    KrHyperCardBitmapFree(image);
  }
}

void Import(const std::vector<uint8_t> &bytes) {
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (stream == nullptr) __builtin_trap();
  KrStack *stack = nullptr;
  const KrIOStatus status = KrHyperCardImportStack(kKrEmptyString, stream, stack);
  KrStreamClose(stream);
  if ((status == kKrIOStatusSuccess) != (stack != nullptr)) __builtin_trap();
  if (stack != nullptr) s_objects.root->destroyStack(stack, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size >= UINT32_MAX - kKrHyperCardProbeSize) return 0;
  std::vector<uint8_t> bytes(input.data, input.data + input.size);
  if ((input.choice & 1) != 0 && bytes.size() < kKrHyperCardProbeSize) bytes.resize(kKrHyperCardProbeSize);
  KrHyperCardImportLogClear();
  if ((input.choice & 2) != 0)
    Import(bytes);
  else
    Read(bytes);
  KrFuzzDropError();
  return 0;
}
