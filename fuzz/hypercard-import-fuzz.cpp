// HyperCard stack files as the importer reads them, in any of their forms:
// the input after its first byte is the file; with bit 0 of that byte a
// short input is padded with zeros to the 2048 bytes a file must hold, so
// that small inputs reach the block reader. Every input is read or refused
// without touching bytes outside it, and the pictures of a stack read decode.
#include <vector>

#include "engine/objects/hypercard-log.h"
#include "engine/objects/hypercard-read.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size >= UINT32_MAX - kKrHyperCardProbeSize) return 0;
  std::vector<uint8_t> bytes(input.data, input.data + input.size);
  if ((input.choice & 1) != 0 && bytes.size() < kKrHyperCardProbeSize) bytes.resize(kKrHyperCardProbeSize);
  KrHyperCardImportLogClear();
  {
    KrHyperCardFile file;
    if (KrHyperCardReadFile(bytes.data(), static_cast<uint32_t>(bytes.size()), file)) {
      KrHyperCardResetPatterns();
      for (const KrHyperCardPicture &picture : file.pictures) {
        KrHyperCardBitmap mask, image;
        if (!KrHyperCardDecodePicture(picture, mask, image)) continue;
        KrHyperCardBitmapFree(mask);
        KrHyperCardBitmapFree(image);
      }
    }
  }
  KrFuzzDropError();
  return 0;
}
