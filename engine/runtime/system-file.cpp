// Whole-file loads and saves for scripts, reporting the texts scripts see:
// "can't open file", "error reading file" and "error writing file".
#include "engine/runtime/file-encoding.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "foundation/data.h"
#include "foundation/memory.h"

namespace {

// Disk access refused by secure mode and a file that will not open report
// the same text.
KrStream *Open(__KrString *path, uint32_t mode) {
  KrStream *stream = KrSecurityAllowsDisk() ? KrFileOpen(path, mode, false, false, 0) : nullptr;
  if (stream == nullptr) KrSystemSetResult("can't open file");
  return stream;
}

// The whole file, in a block of the foundation's allocator; freed on failure.
bool ReadAll(KrStream *stream, void *&r_bytes, uint32_t &r_size) {
  uint64_t size = stream->getFileSize();
  void *bytes;
  if (size > UINT32_MAX || !KrMemoryAllocate(size != 0 ? size : 1, bytes)) return false;
  if (KrStreamReadExact(bytes, static_cast<uint32_t>(size), stream) != kKrIOStatusSuccess) {
    KrMemoryDeallocate(bytes);
    return false;
  }
  r_bytes = bytes;
  r_size = static_cast<uint32_t>(size);
  return true;
}

// Text in the encoding its byte-order mark announces (native without one),
// the mark left out, every line ending a line feed.
bool Decode(const uint8_t *bytes, uint32_t size, __KrString *&r_string) {
  uint32_t mark;
  KrStringEncoding encoding = KrFileEncodingToStringEncoding(KrFileEncodingDetect(bytes, size, mark));
  __KrString *text;
  if (!KrStringCreateWithBytes(bytes + mark, size - mark, encoding, false, text)) return false;
  bool ok = KrStringNormalizeLineEndings(text, kKrStringLineEndingLF,
                                         kKrStringSeparatorLine | kKrStringSeparatorParagraph, r_string, nullptr);
  KrValueRelease(text);
  return ok;
}

// A load that worked clears the result.
bool Loaded(bool ok) {
  KrSystemSetResult(ok ? nullptr : "error reading file");
  return ok;
}

// Writes the bytes when they could be made, and closes the stream.
bool Write(KrStream *stream, bool made, const void *bytes, uint32_t count) {
  bool ok = made && stream->write(bytes, count);
  stream->close();
  if (!ok) KrSystemSetResult("error writing file");
  return ok;
}

// The text with CR LF line endings as native bytes. Native bytes that begin
// like a byte-order mark (FE FF, FF FE, EF BB BF) would load in the mark's
// encoding, so such a text is written as UTF-8 after the UTF-8 mark
// instead, which loads back as it was.
bool EncodeText(__KrString *string, __KrData *&r_data) {
  static const uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
  KrAutoValue<__KrString> text;
  if (!KrStringNormalizeLineEndings(string, kKrStringLineEndingCRLF, 0, text.out(), nullptr)) return false;
  KrAutoValue<__KrData> native;
  if (!KrStringEncode(text.get(), kKrStringEncodingNative, false, native.out())) return false;
  uint32_t mark;
  if (KrFileEncodingDetect(KrDataGetBytePtr(native.get()), KrDataGetLength(native.get()), mark) ==
      kKrFileEncodingNative) {
    r_data = native.take();
    return true;
  }
  KrAutoValue<__KrData> utf8, marked;
  if (!KrStringEncode(text.get(), kKrStringEncodingUTF8, false, utf8.out()) ||
      !KrDataMutableCopy(utf8.get(), marked.out()) || !KrDataInsertBytes(marked.get(), 0, kUtf8Mark, 3))
    return false;
  r_data = marked.take();
  return true;
}

}  // namespace

bool KrFileLoadBinary(__KrString *path, __KrData *&r_data) {
  KrStream *stream = Open(path, kKrSystemFileRead);
  if (stream == nullptr) return false;
  void *bytes;
  uint32_t size;
  bool ok = ReadAll(stream, bytes, size);
  stream->close();
  if (ok && !KrDataCreateWithBytesAndRelease(bytes, size, r_data)) {
    KrMemoryDeallocate(bytes);
    ok = false;
  }
  return Loaded(ok);
}

bool KrFileLoadText(__KrString *path, __KrString *&r_string) {
  KrStream *stream = Open(path, kKrSystemFileRead);
  if (stream == nullptr) return false;
  void *bytes;
  uint32_t size;
  bool ok = ReadAll(stream, bytes, size);
  stream->close();
  if (ok) {
    ok = Decode(static_cast<const uint8_t *>(bytes), size, r_string);
    KrMemoryDeallocate(bytes);
  }
  return Loaded(ok);
}

bool KrFileSaveBinary(__KrString *path, __KrData *data) {
  KrStream *stream = Open(path, kKrSystemFileWrite);
  return stream != nullptr && Write(stream, true, KrDataGetBytePtr(data), KrDataGetLength(data));
}

// Native bytes with CR LF line endings, no byte-order mark (but see
// EncodeText).
bool KrFileSaveText(__KrString *path, __KrString *string) {
  KrStream *stream = Open(path, kKrSystemFileWrite);
  if (stream == nullptr) return false;
  KrAutoValue<__KrData> data;
  if (!EncodeText(string, data.out())) return Write(stream, false, nullptr, 0);
  return Write(stream, true, KrDataGetBytePtr(data.get()), KrDataGetLength(data.get()));
}
