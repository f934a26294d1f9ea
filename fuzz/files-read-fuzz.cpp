// The reading cores of open files over the input's bytes as a file's
// contents: counted reads of every unit and encoding, reads until a
// sentinel, of lines, items and words, repeated until the data ends. Each
// read that does not end the data must take at least one byte, so the reads
// stop within the input's length. A text gives one answer however it is
// read: in lines or at once, from a source that gives it whole or a few
// bytes at a time.
#include <iterator>
#include <string>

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

// Bytes given at most a few a read, as a pipe gives what has come so far.
class PieceStream : public KrMemoryStream {
 public:
  PieceStream(const uint8_t *bytes, uint32_t length, uint32_t piece)
      : KrMemoryStream(const_cast<uint8_t *>(bytes), length), piece_(piece) {}
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override {
    return KrMemoryStream::read(buffer, count < piece_ ? count : piece_, r_count);
  }

 private:
  uint32_t piece_;
};

// The text of reads until the sentinel from the start to the end of the
// data, each with its line ends made line feeds as the script sees it.
std::u16string ReadText(KrExecContext &context, KrStream *stream, __KrString *sentinel, uint32_t encoding) {
  std::u16string text;
  for (KrFilesReadStatus status = kKrFilesReadOk; status == kKrFilesReadOk;) {
    __KrValue *value = nullptr;
    status = KrFilesReadUntil(context, stream, kKrFilesNoProcess, sentinel, 0, 0, encoding, value);
    __KrString *normal;
    if (value == nullptr) break;
    if (!KrStringNormalizeLineEndings(reinterpret_cast<__KrString *>(value), kKrStringLineEndingLF,
                                      kKrStringSeparatorParagraph | kKrStringSeparatorLine, normal, nullptr))
      __builtin_trap();
    for (uint32_t i = 0; i < KrStringGetLength(normal); ++i) text += KrStringGetCharAtIndex(normal, i);
    KrValueRelease(normal);
    KrValueRelease(value);
  }
  return text;
}

void CheckOneAnswer(KrExecContext &context, const uint8_t *bytes, uint32_t length, uint32_t encoding,
                    uint32_t piece) {
  __KrString *line_feed, *nothing;
  if (!KrStringCreateWithCString("\n", line_feed)) __builtin_trap();
  if (!KrStringCreateWithCString("", nothing)) __builtin_trap();
  std::u16string answers[4];
  for (int way = 0; way < 4; ++way) {
    KrStream *stream = new PieceStream(bytes, length, way < 2 ? length + 1 : piece);
    answers[way] = ReadText(context, stream, way % 2 == 0 ? line_feed : nothing, encoding);
    KrStreamClose(stream);
  }
  for (const std::u16string &answer : answers)
    if (answer != answers[1]) __builtin_trap();
  KrValueRelease(nothing);
  KrValueRelease(line_feed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The first byte picks the encoding and the kind of read, the second the
  // unit and count or the sentinel; the rest is the file.
  const KrFuzzInput input(data, size);
  if (input.size < 1 || input.size > (1u << 16)) return 0;
  const uint32_t encoding = kEncodings[input.choice % std::size(kEncodings)];
  const bool until = (input.choice / std::size(kEncodings)) % 2 == 1;
  const uint8_t detail = input.data[0];
  const uint32_t length = static_cast<uint32_t>(input.size - 1);
  KrMemoryStream *stream = KrMemoryStreamCreateWithData(input.data + 1, length);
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
  if (encoding != kKrFileEncodingBinary) CheckOneAnswer(context, input.data + 1, length, encoding, 1 + detail % 7);
  KrFuzzDropError();
  return 0;
}
