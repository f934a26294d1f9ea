// The reading cores of open files over the input's bytes as a file's
// contents: counted reads of every unit and encoding, reads until a
// sentinel, of lines, items and words, repeated until the data ends. Each
// read that does not end the data must take at least one byte, so the reads
// stop within the input's length.
#include <iterator>

#include "engine/exec/files.h"
#include "engine/script/exec-context.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

constexpr uint32_t kEncodings[] = {
    kKrFileEncodingNative,  kKrFileEncodingUtf8,    kKrFileEncodingUtf16,   kKrFileEncodingUtf16LE,
    kKrFileEncodingUtf16BE, kKrFileEncodingUtf32,   kKrFileEncodingUtf32LE, kKrFileEncodingUtf32BE,
    kKrFileEncodingBinary,
};

constexpr uint32_t kUnits[] = {
    kKrFileUnitByte,  kKrFileUnitChar,  kKrFileUnitCodepoint, kKrFileUnitCodeunit, kKrFileUnitInt1,
    kKrFileUnitInt2,  kKrFileUnitInt4,  kKrFileUnitInt8,      kKrFileUnitItem,     kKrFileUnitLine,
    kKrFileUnitReal4, kKrFileUnitReal8, kKrFileUnitWord,      kKrFileUnitUint1,    kKrFileUnitUint2,
    kKrFileUnitUint4, kKrFileUnitUint8,
};

const char *const kSentinels[] = {"\n", "end", "\xE9", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first byte picks the encoding and the kind of read, the second the
  // unit and count or the sentinel; the rest is the file.
  const KrFuzzInput input(data, size);
  if (input.size < 1 || input.size > (1u << 16)) return 0;
  const uint32_t encoding = kEncodings[input.choice % std::size(kEncodings)];
  const bool until = (input.choice / std::size(kEncodings)) % 2 == 1;
  const uint8_t detail = input.data[0];
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data + 1, static_cast<uint32_t>(input.size - 1));
  if (stream == nullptr) return 0;
  KrExecContext context(nullptr, nullptr, nullptr);
  __KrString *sentinel = nullptr;
  if (until && !KrStringCreateWithCString(kSentinels[detail % std::size(kSentinels)], sentinel)) {
    KrStreamClose(stream);
    return 0;
  }
  for (size_t reads = 0;; ++reads) {
    if (reads > input.size) __builtin_trap();
    const uint64_t before = KrStreamGetPosition(stream);
    __KrValue *value = nullptr;
    KrFilesReadStatus status =
        until ? KrFilesReadUntil(context, stream, kKrFilesNoProcess, sentinel, 0, 0, encoding, value)
              : KrFilesReadFor(context, stream, kKrFilesNoProcess, 1 + detail / std::size(kUnits) % 8,
                               kUnits[detail % std::size(kUnits)], 0, 0, encoding, value);
    KrValueRelease(value);
    if (status != kKrFilesReadOk) break;
    if (KrStreamGetPosition(stream) <= before) __builtin_trap();
  }
  KrValueRelease(sentinel);
  KrStreamClose(stream);
  KrFuzzDropError();
  return 0;
}
