// The paragraph record reader over a memory stream: the input's first byte
// picks the file version (low three bits), whether the record has
// attributes (bit 3) and whether old text is in the Mac character set (bit
// 4). A paragraph that reads must have blocks covering its text exactly, and
// is written again in its version.
#include "engine/objects/io.h"
#include "engine/objects/paragraph.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"
#include "fuzz/paragraph-cover.h"

namespace {

const KrFuzzFoundation s_started;

const uint32_t kVersions[] = {1300, 2000, 2400, 2700, 5500, 7000, 8000, 8100};

struct Started {
  Started() { KrSwapByteOrder = 1; }
} s_objects;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const KrFuzzInput input(data, size);
  if (input.size > UINT32_MAX) return 0;
  const uint32_t version = kVersions[input.choice & 7];
  const bool has_attributes = (input.choice & 8) != 0;
  KrReadingMacCharset = (input.choice & 16) != 0 ? 1 : 0;
  KrMemoryStream *stream = KrFuzzInputStream(input);
  KrParagraph *paragraph = new KrParagraph;
  const KrIOStatus status = paragraph->load(stream, version, has_attributes);
  if (status != kKrIOStatusSuccess && status != kKrIOStatusError && status != kKrIOStatusEndOfData)
    __builtin_trap();
  if (status == kKrIOStatusSuccess) {
    KrFuzzCheckCover(*paragraph);
    KrFuzzWriteAgain([&](KrMemoryStream *output) { paragraph->save(output, version); });
  }
  delete paragraph;
  KrStreamClose(stream);
  KrReadingMacCharset = 0;
  KrFuzzDropError();
  return 0;
}
