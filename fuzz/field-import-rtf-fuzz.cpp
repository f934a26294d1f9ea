// The RTF reader building field paragraphs: the input's first byte says
// whether the system decodes code pages (as Latin-1, one unit per byte) or
// refuses them, and the rest is the text. Every paragraph made must have
// blocks covering its text exactly.
#include <algorithm>

#include "engine/objects/card-data.h"
#include "engine/objects/field-import-rtf.h"
#include "engine/objects/paragraph.h"
#include "fuzz/fuzz-support.h"
#include "fuzz/paragraph-cover.h"

namespace {

const KrFuzzFoundation s_started;

class Latin1System final : public KrSystemInterface {
 public:
  bool refuse = false;
  bool multibyteToUnicode(uint32_t, const void *bytes, uint32_t count, void *target, uint32_t capacity,
                          uint32_t &r_size) override {
    r_size = 0;
    if (refuse) return false;
    const uint32_t units = std::min(count, capacity / 2);
    for (uint32_t i = 0; i < units; i++)
      static_cast<char16_t *>(target)[i] = static_cast<const uint8_t *>(bytes)[i];
    r_size = units * 2;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  static Latin1System system;
  KrTheSystem = &system;
  system.refuse = (input.choice & 1) != 0;
  KrParagraph *ring = new KrParagraph;
  (void)KrRTFTextImport(reinterpret_cast<const char *>(input.data), uint32_t(input.size), KrFieldRtfImportSink,
                        ring);
  KrParagraph *paragraph = ring;
  do {
    paragraph->mergeBlocks();
    KrFuzzCheckCover(*paragraph);
    paragraph = paragraph->next();
  } while (paragraph != ring);
  KrParagraphRingDelete(ring);
  KrFuzzDropError();
  return 0;
}
