// The reading cores behind every read of a file, a driver, standard input
// and a process's pipe: counts of fixed-width units and of characters,
// reads until a sentinel or a number of words, and the quarter-second waits
// of a read that has to wait for its data.
//
// Text reads decode one character per call of the stream, so that a read
// ends exactly after what it was asked for and the next read starts at the
// following byte; a character read ahead to see where a grapheme or a line
// ends is handed back to the stream.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/exec/engine-commands.h"
#include "engine/exec/files-private.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/string-index.h"
#include "foundation/unicode.h"

bool (*KrFilesProcessHasEnded)(int32_t process) = nullptr;

namespace {

constexpr double kWaitStep = 0.25;
// Binary sentinel reads grow their buffer by this much.
constexpr uint32_t kUntilStep = 512;
// Counted reads grow their buffer as the bytes arrive, so that a large
// count over a short source allocates about what the source held.
constexpr uint64_t kForStep = 65536;

constexpr char16_t kReplacement = 0xFFFD;

// The bytes one unit takes in a counted binary read; 0 for units read by
// delimiter or not read at all.
uint32_t UnitWidth(uint32_t unit) {
  switch (unit) {
    case kKrFileUnitByte:
    case kKrFileUnitChar:
    case kKrFileUnitCodepoint:
    case kKrFileUnitCodeunit:
    case kKrFileUnitInt1:
    case kKrFileUnitUint1:
      return 1;
    case kKrFileUnitInt2:
    case kKrFileUnitUint2:
      return 2;
    case kKrFileUnitInt4:
    case kKrFileUnitUint4:
    case kKrFileUnitReal4:
      return 4;
    case kKrFileUnitInt8:
    case kKrFileUnitUint8:
    case kKrFileUnitReal8:
      return 8;
    default:
      return 0;
  }
}

bool IsBinaryOrNative(uint32_t encoding) {
  return encoding == kKrFileEncodingNative || encoding == kKrFileEncodingBinary;
}

bool IsTextEncoding(uint32_t encoding) {
  return encoding >= kKrFileEncodingNative && encoding <= kKrFileEncodingUtf32BE;
}

// The bytes of one code unit of the encoding.
uint32_t EncodingUnitSize(uint32_t encoding) {
  if (encoding >= kKrFileEncodingUtf16 && encoding <= kKrFileEncodingUtf16BE) return 2;
  if (encoding >= kKrFileEncodingUtf32 && encoding <= kKrFileEncodingUtf32BE) return 4;
  return 1;
}

bool IsProcess(int32_t process) { return process >= 0; }

// Whether the source can give nothing more: a file, or a process that has
// gone; a device can always give more.
bool SourceEnded(int32_t process) {
  if (process == kKrFilesDevice) return false;
  return !IsProcess(process) || KrFilesProcessHasEnded == nullptr || KrFilesProcessHasEnded(process);
}

KrFilesReadStatus ReadStatusOf(KrIOStatus status) {
  switch (status) {
    case kKrIOStatusSuccess:
      return kKrFilesReadOk;
    case kKrIOStatusEndOfData:
      return kKrFilesReadEnd;
    default:
      return kKrFilesReadError;
  }
}

// The decision after a short read. A file, driver or standard input that
// failed reports the failure as it is; only a process's pipe, which fails
// once the process has gone, ends quietly. The binary sentinel read stops
// once no time is left at all, the others once the time has run out.
KrFilesReadStatus WaitOrStop(KrExecContext &context, int32_t process, double &x_timeout, KrFilesReadStatus status,
                             bool any_event, bool stop_at_zero) {
  if (IsProcess(process)) KrSystemCheckProcesses();
  if (status == kKrFilesReadError && !IsProcess(process)) return kKrFilesReadError;
  if ((status == kKrFilesReadError || status == kKrFilesReadEnd) && SourceEnded(process)) return kKrFilesReadEnd;
  x_timeout -= kWaitStep;
  if (x_timeout < 0 || (stop_at_zero && x_timeout <= 0)) return kKrFilesReadTimedOut;
  KrSoundPoll();
  if (KrTheScreen->wait(kWaitStep, false, any_event)) {
    context.throwError(kKrExecErrorFileReadAborted);
    return kKrFilesReadError;
  }
  return kKrFilesReadOk;
}

// Exactly count bytes, or fewer with the status that ended the read. Only a
// read that gives nothing waits: a source that gives its bytes in pieces is
// read on at once, so that where its pieces end changes nothing. With
// no_wait a source that has nothing yet answers at once with no bytes; once
// a byte has come the rest of the unit is waited for like any read.
KrFilesReadStatus ReadBytes(KrExecContext &context, KrStream *stream, int32_t process, bool no_wait,
                            double &x_timeout, uint8_t *bytes, uint32_t count, uint32_t &r_got) {
  r_got = 0;
  for (;;) {
    uint32_t got;
    KrFilesReadStatus status = ReadStatusOf(KrStreamReadSome(bytes + r_got, count - r_got, stream, got));
    r_got += got;
    if (r_got == count) return kKrFilesReadOk;
    if (got > 0) continue;
    if (no_wait && r_got == 0) return status;
    status = WaitOrStop(context, process, x_timeout, status, false, false);
    if (status != kKrFilesReadOk) return status;
  }
}

void AppendCodepoint(std::u16string &x_text, uint32_t codepoint) {
  if (codepoint >= 0x10000) {
    codepoint -= 0x10000;
    x_text += char16_t(0xD800 + (codepoint >> 10));
    x_text += char16_t(0xDC00 + (codepoint & 0x3FF));
  } else {
    x_text += char16_t(codepoint);
  }
}

// The code point of a complete sequence; a sequence the standard does not
// allow (overlong, a surrogate, past U+10FFFF, five or six bytes) gives
// U+FFFD.
uint32_t DecodeUtf8(const uint8_t *bytes, uint32_t count) {
  static const uint32_t kLeadMasks[] = {0x7F, 0x1F, 0x0F, 0x07};
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (count > 4) return kReplacement;
  uint32_t codepoint = bytes[0] & kLeadMasks[count - 1];
  for (uint32_t i = 1; i < count; ++i) codepoint = (codepoint << 6) | (bytes[i] & 0x3F);
  if (codepoint < kLeast[count - 1] || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
    return kReplacement;
  return codepoint;
}

uint32_t ContinuationCount(uint8_t lead) {
  if (lead < 0x80) return 0;
  if (lead <= 0xDF) return 1;
  if (lead <= 0xEF) return 2;
  if (lead <= 0xF7) return 3;
  if (lead <= 0xFB) return 4;
  return 5;
}

// Stray continuation bytes and the two bytes UTF-8 never uses begin no
// character: where one is read as a lead byte it is skipped.
bool IsSkippedUtf8Lead(uint8_t byte) { return (byte >= 0x80 && byte <= 0xBF) || byte >= 0xFE; }

KrFilesReadStatus ReadUtf8Character(KrExecContext &context, KrStream *stream, int32_t process, bool no_wait,
                                    double &x_timeout, std::u16string &x_text, uint32_t &r_bytes) {
  uint8_t bytes[6];
  uint32_t got;
  KrFilesReadStatus status;
  do {
    status = ReadBytes(context, stream, process, no_wait, x_timeout, bytes, 1, got);
    if (got == 0) return status;
    r_bytes += 1;
  } while (IsSkippedUtf8Lead(bytes[0]));
  uint32_t count = ContinuationCount(bytes[0]) + 1;
  // The rest of a sequence begun is waited for.
  for (uint32_t i = 1; i < count; ++i) {
    status = ReadBytes(context, stream, process, false, x_timeout, bytes + i, 1, got);
    // Only a continuation byte continues the sequence; anything else begins
    // the next character and is read again.
    if (got == 0 || bytes[i] < 0x80 || bytes[i] > 0xBF) {
      x_text += kReplacement;
      if (got == 0) return status;
      if (!KrFilesGiveBack(stream, bytes + i, 1)) r_bytes += 1;
      return kKrFilesReadOk;
    }
    r_bytes += 1;
  }
  AppendCodepoint(x_text, DecodeUtf8(bytes, count));
  return kKrFilesReadOk;
}

// One unit of UTF-16 or one code point of UTF-32, in host order (little
// endian) unless the encoding says big endian.
KrFilesReadStatus ReadWideCharacter(KrExecContext &context, KrStream *stream, int32_t process, uint32_t encoding,
                                    bool no_wait, double &x_timeout, std::u16string &x_text, uint32_t &r_bytes) {
  const uint32_t size = EncodingUnitSize(encoding);
  const bool big_endian = encoding == kKrFileEncodingUtf16BE || encoding == kKrFileEncodingUtf32BE;
  uint8_t bytes[4] = {};
  uint32_t got;
  KrFilesReadStatus status = ReadBytes(context, stream, process, no_wait, x_timeout, bytes, size, got);
  r_bytes += got;
  if (got == 0) return status;
  uint32_t value = 0;
  for (uint32_t i = 0; i < size; ++i) value |= uint32_t(bytes[big_endian ? size - 1 - i : i]) << (8 * i);
  if (size == 2) {
    // At the end of the data a lone byte counts as a unit of its own.
    x_text += char16_t(got == 1 ? bytes[0] : value);
  } else if (got < size || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    x_text += kReplacement;
  } else {
    AppendCodepoint(x_text, value);
  }
  return status;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool MakeString(const std::u16string &text, __KrString *&r_string) {
  return KrStringCreateWithChars(text.data(), uint32_t(text.size()), r_string);
}

// One code point, with the low half of a surrogate pair that UTF-16 gives
// apart.
KrFilesReadStatus ReadCodepoint(KrExecContext &context, KrStream *stream, int32_t process, uint32_t encoding,
                                bool no_wait, double &x_timeout, std::u16string &x_text, uint32_t &r_bytes) {
  size_t before = x_text.size();
  KrFilesReadStatus status =
      KrFilesReadCharacter(context, process, encoding, no_wait, x_timeout, stream, x_text, r_bytes);
  if (status == kKrFilesReadOk && x_text.size() == before + 1 && IsHighSurrogate(x_text.back()))
    status = KrFilesReadCharacter(context, process, encoding, no_wait, x_timeout, stream, x_text, r_bytes);
  return status;
}

// Whether a grapheme cluster boundary falls between the two texts.
bool IsBoundaryBetween(const std::u16string &first, const std::u16string &second) {
  __KrString *joined;
  if (!MakeString(first + second, joined)) return true;
  bool boundary = KrStringIsGraphemeClusterBoundary(joined, uint32_t(first.size()));
  KrValueRelease(joined);
  return boundary;
}

// One whole grapheme cluster: code points are read until one begins the
// next cluster, and that one is given back to the stream.
KrFilesReadStatus ReadGrapheme(KrExecContext &context, KrStream *stream, int32_t process, uint32_t encoding,
                               double &x_timeout, std::u16string &x_text) {
  std::u16string cluster;
  uint32_t bytes = 0;
  KrFilesReadStatus status = ReadCodepoint(context, stream, process, encoding, false, x_timeout, cluster, bytes);
  while (status == kKrFilesReadOk && !cluster.empty()) {
    std::u16string next;
    uint32_t next_bytes = 0;
    // What is there already is read without waiting: the cluster is whole
    // when nothing more has come.
    status = ReadCodepoint(context, stream, process, encoding, true, x_timeout, next, next_bytes);
    if (next.empty()) {
      // A source that can give more has only not given it yet.
      if (status == kKrFilesReadEnd && !SourceEnded(process)) status = kKrFilesReadOk;
      break;
    }
    if (IsBoundaryBetween(cluster, next)) {
      // A lone ASCII byte of UTF-8 is the one character whose byte is known
      // without reading it again.
      const uint8_t byte = uint8_t(next[0]);
      const bool known = next_bytes == 1 && next.size() == 1 && next[0] < 0x80;
      if (!KrFilesGiveBack(stream, known ? &byte : nullptr, next_bytes)) cluster += next;
      status = kKrFilesReadOk;
      break;
    }
    cluster += next;
  }
  x_text += cluster;
  return status;
}

// One unit of an encoded read: a whole grapheme cluster for char, one code
// point for codepoint.
KrFilesReadStatus KrFilesReadEncodedUnit(KrExecContext &context, KrStream *stream, int32_t process, uint32_t unit,
                                         uint32_t encoding, double &x_timeout, std::u16string &x_text) {
  if (unit == kKrFileUnitChar) return ReadGrapheme(context, stream, process, encoding, x_timeout, x_text);
  uint32_t bytes = 0;
  return ReadCodepoint(context, stream, process, encoding, false, x_timeout, x_text, bytes);
}

// The "%d"-style text of the unit'th number of the buffer, host order; bytes
// that never arrived read as 0.
void AppendNumber(std::string &x_text, uint32_t unit, const uint8_t *bytes) {
  char buffer[400];
  switch (unit) {
    case kKrFileUnitInt1:
      std::snprintf(buffer, sizeof buffer, "%d", int(int8_t(bytes[0])));
      break;
    case kKrFileUnitUint1:
      std::snprintf(buffer, sizeof buffer, "%u", unsigned(bytes[0]));
      break;
    case kKrFileUnitInt2: {
      int16_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%d", int(value));
      break;
    }
    case kKrFileUnitUint2: {
      uint16_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%u", unsigned(value));
      break;
    }
    case kKrFileUnitInt4: {
      int32_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%d", value);
      break;
    }
    case kKrFileUnitUint4: {
      uint32_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%u", value);
      break;
    }
    case kKrFileUnitInt8: {
      int64_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
      break;
    }
    case kKrFileUnitUint8: {
      uint64_t value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
      break;
    }
    case kKrFileUnitReal4: {
      float value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%f", double(value));
      break;
    }
    default: {
      double value;
      std::memcpy(&value, bytes, sizeof value);
      std::snprintf(buffer, sizeof buffer, "%f", value);
      break;
    }
  }
  x_text += buffer;
}

// Every one of the count numbers, those whose bytes never arrived as 0;
// false when the text would not fit in memory or in a string.
bool FormatNumbers(std::vector<uint8_t> &x_buffer, uint64_t filled, uint32_t unit, uint32_t count,
                   __KrString *&r_text) {
  const uint32_t width = UnitWidth(unit);
  const uint64_t arrived = (filled + width - 1) / width;
  x_buffer.resize(arrived * width);
  std::string numbers;
  try {
    for (uint64_t i = 0; i < arrived; ++i) {
      if (i != 0) numbers += ',';
      AppendNumber(numbers, unit, x_buffer.data() + i * width);
    }
    for (uint64_t i = arrived; i < count; ++i) numbers += i != 0 ? ",0" : "0";
  } catch (const std::bad_alloc &) {
    return false;
  }
  if (numbers.size() > UINT32_MAX) return false;
  return KrStringCreateWithNativeChars(numbers.data(), uint32_t(numbers.size()), r_text);
}

bool IsCharacterUnit(uint32_t unit) {
  return unit == kKrFileUnitByte || unit == kKrFileUnitChar || unit == kKrFileUnitCodepoint ||
         unit == kKrFileUnitCodeunit;
}

bool IsCWhiteSpace(uint8_t byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// The sentinel as the bytes a binary read compares, or as NFC units.
bool SentinelBytes(__KrString *sentinel, std::string &r_bytes) {
  if (sentinel == nullptr) return true;
  char *chars;
  uint32_t count;
  if (!KrStringConvertToNative(sentinel, chars, count)) return false;
  r_bytes.assign(chars, count);
  KrMemoryDeallocate(chars);
  return true;
}

bool SentinelUnits(__KrString *sentinel, std::u16string &r_units) {
  if (sentinel == nullptr) return true;
  __KrString *normal;
  if (!KrStringNormalizedCopyNFC(sentinel, normal)) return false;
  for (uint32_t i = 0; i < KrStringGetLength(normal); ++i) r_units += KrStringGetCharAtIndex(normal, i);
  KrValueRelease(normal);
  return true;
}

bool AppendNormalized(std::u16string &x_normal, const char16_t *units, uint32_t count) {
  if (count == 1 && units[0] < 0x80) {
    x_normal += units[0];
    return true;
  }
  __KrString *character, *normal;
  if (!KrStringCreateWithChars(units, count, character)) return false;
  bool ok = KrStringNormalizedCopyNFC(character, normal);
  KrValueRelease(character);
  if (!ok) return false;
  for (uint32_t i = 0; i < KrStringGetLength(normal); ++i) x_normal += KrStringGetCharAtIndex(normal, i);
  KrValueRelease(normal);
  return true;
}

bool EndsWith(const std::u16string &text, const std::u16string &tail) {
  return !tail.empty() && text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// After a carriage return that ended a line read: a line feed that follows
// at once belongs to the same line end. What follows is taken as the next
// read would decode it, so that a text read in lines has the line ends of
// the same text read at once: bytes UTF-8 skips are skipped here too, and
// a lone last byte of UTF-16 is a unit of its own.
void TakeLineFeedAfterReturn(KrExecContext &context, KrStream *stream, int32_t process, uint32_t encoding,
                             double &x_timeout, std::u16string &x_text, size_t index) {
  if (index + 1 < x_text.size()) {
    if (x_text[index + 1] == u'\n') x_text.erase(index + 1, 1);
    return;
  }
  const uint32_t size = EncodingUnitSize(encoding);
  const bool big_endian = encoding == kKrFileEncodingUtf16BE || encoding == kKrFileEncodingUtf32BE;
  uint8_t bytes[4];
  uint32_t got;
  do {
    ReadBytes(context, stream, process, true, x_timeout, bytes, size, got);
    if (got == 0) return;
  } while (encoding == kKrFileEncodingUtf8 && IsSkippedUtf8Lead(bytes[0]));
  uint8_t line_feed[4] = {};
  line_feed[big_endian ? size - 1 : 0] = '\n';
  const bool lone_unit = size == 2 && got == 1;
  if ((got == size && std::memcmp(bytes, line_feed, size) == 0) || (lone_unit && bytes[0] == '\n'))
    x_text[index] = u'\n';
  else
    KrFilesGiveBack(stream, bytes, got);
}

}  // namespace

bool KrFilesGiveBack(KrStream *stream, const uint8_t *bytes, uint32_t count) {
  if (count == 0) return true;
  if (count == 1 && bytes != nullptr) return KrStreamPutBack(bytes[0], stream) == kKrIOStatusSuccess;
  return KrStreamSeekBy(stream, -int64_t(count)) == kKrIOStatusSuccess;
}

KrFilesReadStatus KrFilesReadWaitOrStop(KrExecContext &context, int32_t process, double &x_timeout,
                                        KrFilesReadStatus status, bool any_event) {
  return WaitOrStop(context, process, x_timeout, status, any_event, false);
}

KrFilesReadStatus KrFilesReadCharacter(KrExecContext &context, int32_t process, uint32_t encoding, bool no_wait,
                                       double &x_timeout, KrStream *stream, std::u16string &x_text,
                                       uint32_t &r_bytes) {
  switch (encoding) {
    case kKrFileEncodingUtf8:
      return ReadUtf8Character(context, stream, process, no_wait, x_timeout, x_text, r_bytes);
    case kKrFileEncodingUtf16:
    case kKrFileEncodingUtf16LE:
    case kKrFileEncodingUtf16BE:
    case kKrFileEncodingUtf32:
    case kKrFileEncodingUtf32LE:
    case kKrFileEncodingUtf32BE:
      return ReadWideCharacter(context, stream, process, encoding, no_wait, x_timeout, x_text, r_bytes);
    default: {
      uint8_t byte;
      uint32_t got;
      KrFilesReadStatus status = ReadBytes(context, stream, process, no_wait, x_timeout, &byte, 1, got);
      r_bytes += got;
      if (got == 1) x_text += KrNativeCharToUnicode(char(byte));
      return status;
    }
  }
}

KrFilesReadStatus KrFilesReadBinaryFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t unit,
                                       uint32_t count, double &x_timeout, uint32_t encoding, __KrValue *&r_value) {
  r_value = nullptr;
  const uint32_t width = UnitWidth(unit);
  if (!IsBinaryOrNative(encoding) || width == 0) return kKrFilesReadError;
  const uint64_t total = uint64_t(count) * width;
  if (total > UINT32_MAX) return kKrFilesReadError;
  std::vector<uint8_t> buffer;
  uint64_t filled = 0;
  KrFilesReadStatus status = kKrFilesReadOk;
  while (filled < total) {
    uint64_t want = total - filled;
    if (want > kForStep && want > filled) want = filled > kForStep ? filled : kForStep;
    buffer.resize(filled + want);
    uint32_t got;
    status = ReadStatusOf(KrStreamReadSome(buffer.data() + filled, uint32_t(want), stream, got));
    filled += got;
    if (filled == total) {
      status = kKrFilesReadOk;
      break;
    }
    // Only a read that gives nothing waits, as in ReadBytes.
    if (got == 0) {
      status = WaitOrStop(context, process, x_timeout, status, false, false);
      if (status != kKrFilesReadOk) break;
    }
  }
  bool made;
  if (IsCharacterUnit(unit)) {
    if (encoding == kKrFileEncodingBinary) {
      __KrData *data;
      made = KrDataCreateWithBytes(buffer.data(), uint32_t(filled), data);
      if (made) r_value = data;
    } else {
      __KrString *text;
      made = KrStringCreateWithNativeChars(reinterpret_cast<const char *>(buffer.data()), uint32_t(filled), text);
      if (made) r_value = text;
    }
  } else {
    __KrString *text;
    made = FormatNumbers(buffer, filled, unit, count, text);
    if (made) r_value = text;
  }
  return made ? status : kKrFilesReadError;
}

KrFilesReadStatus KrFilesReadEncodedFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t unit,
                                        uint32_t count, double &x_timeout, uint32_t encoding, __KrValue *&r_value) {
  r_value = nullptr;
  if (unit != kKrFileUnitChar && unit != kKrFileUnitCodepoint) return kKrFilesReadError;
  std::u16string text;
  KrFilesReadStatus status = kKrFilesReadOk;
  for (uint32_t i = 0; i < count && status == kKrFilesReadOk; ++i)
    status = KrFilesReadEncodedUnit(context, stream, process, unit, encoding, x_timeout, text);
  __KrString *string;
  if (!MakeString(text, string)) return kKrFilesReadError;
  r_value = string;
  return status;
}

KrFilesReadStatus KrFilesReadTextUntil(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                       __KrString *sentinel, bool word_mode, double &x_timeout, uint32_t encoding,
                                       __KrValue *&r_value) {
  r_value = nullptr;
  if (!IsTextEncoding(encoding)) return kKrFilesReadError;
  std::u16string wanted;
  if (!SentinelUnits(sentinel, wanted)) return kKrFilesReadError;
  const bool line_feed_sentinel = wanted == u"\n";
  std::u16string text, normal;
  size_t examined = 0;
  bool in_space = true;
  KrFilesReadStatus status = kKrFilesReadOk;
  uint32_t bytes = 0;
  while (count > 0) {
    if (examined == text.size()) {
      status = KrFilesReadCharacter(context, process, encoding, false, x_timeout, stream, text, bytes);
      if (examined == text.size()) break;
    }
    uint32_t units = 1;
    uint32_t codepoint = text[examined];
    if (IsHighSurrogate(text[examined])) {
      if (examined + 1 == text.size() && status == kKrFilesReadOk)
        status = KrFilesReadCharacter(context, process, encoding, false, x_timeout, stream, text, bytes);
      if (examined + 1 < text.size() && IsLowSurrogate(text[examined + 1])) {
        units = 2;
        codepoint = KrStringSurrogatesToCodepoint(text[examined], text[examined + 1]);
      }
    }
    if (word_mode) {
      bool space = KrUnicodeIsWhitespace(codepoint);
      if (space && !in_space) count -= 1;
      in_space = space;
    } else {
      if (!AppendNormalized(normal, text.data() + examined, units)) return kKrFilesReadError;
      bool match = EndsWith(normal, wanted) || (codepoint == '\r' && !wanted.empty() && wanted[0] == u'\n');
      if (match) {
        count -= 1;
        if (codepoint == '\r' && line_feed_sentinel)
          TakeLineFeedAfterReturn(context, stream, process, encoding, x_timeout, text, examined);
      }
    }
    examined += units;
  }
  __KrString *string;
  if (!MakeString(text, string)) return kKrFilesReadError;
  r_value = string;
  return status;
}

KrFilesReadStatus KrFilesReadBinaryUntil(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                         __KrString *sentinel, bool word_mode, double &x_timeout,
                                         __KrValue *&r_value) {
  r_value = nullptr;
  std::string wanted;
  if (!SentinelBytes(sentinel, wanted)) return kKrFilesReadError;
  // Byte by byte when the read must stop at a sentinel or a word's end.
  const uint32_t request = !wanted.empty() || word_mode ? 1 : kUntilStep;
  std::vector<uint8_t> buffer;
  size_t filled = 0;
  bool in_space = true;
  KrFilesReadStatus status = kKrFilesReadOk;
  while (count > 0) {
    if (buffer.size() < filled + request) buffer.resize(buffer.size() + kUntilStep);
    uint32_t got;
    status = ReadStatusOf(KrStreamReadSome(buffer.data() + filled, request, stream, got));
    for (uint32_t i = 0; i < got && count > 0; ++i) {
      const uint8_t byte = buffer[filled++];
      if (word_mode) {
        bool space = IsCWhiteSpace(byte);
        if (space && !in_space) count -= 1;
        in_space = space;
      } else if (!wanted.empty() && filled >= wanted.size() &&
                 std::memcmp(buffer.data() + filled - wanted.size(), wanted.data(), wanted.size()) == 0) {
        count -= 1;
      }
    }
    if (count == 0 || got == request) continue;
    if (wanted.empty() && !word_mode) {
      if (status != kKrFilesReadError || IsProcess(process)) status = kKrFilesReadEnd;
      break;
    }
    status = WaitOrStop(context, process, x_timeout, status, true, true);
    if (status != kKrFilesReadOk) break;
  }
  __KrData *data;
  if (!KrDataCreateWithBytes(buffer.data(), uint32_t(filled), data)) return kKrFilesReadError;
  r_value = data;
  return status;
}

KrFilesReadStatus KrFilesReadFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                 uint32_t unit, double timeout, uint32_t time_unit, uint32_t encoding,
                                 __KrValue *&r_value) {
  double seconds = KrEngineDelayToSeconds(timeout, time_unit);
  if (unit == kKrFileUnitItem || unit == kKrFileUnitLine || unit == kKrFileUnitWord) {
    __KrString *sentinel = unit == kKrFileUnitItem ? kKrCommaString : unit == kKrFileUnitLine ? kKrLineEndString
                                                                                               : nullptr;
    const bool word_mode = unit == kKrFileUnitWord;
    if (encoding == kKrFileEncodingBinary)
      return KrFilesReadBinaryUntil(context, stream, process, count, sentinel, word_mode, seconds, r_value);
    return KrFilesReadTextUntil(context, stream, process, count, sentinel, word_mode, seconds, encoding, r_value);
  }
  if (IsBinaryOrNative(encoding))
    return KrFilesReadBinaryFor(context, stream, process, unit, count, seconds, encoding, r_value);
  return KrFilesReadEncodedFor(context, stream, process, unit, count, seconds, encoding, r_value);
}

KrFilesReadStatus KrFilesReadUntil(KrExecContext &context, KrStream *stream, int32_t process, __KrString *sentinel,
                                   double timeout, uint32_t time_unit, uint32_t encoding, __KrValue *&r_value) {
  r_value = nullptr;
  KrAutoValue<__KrString> end;
  if (sentinel == nullptr) {
    if (!KrStringCreateWithCString("end", end.out())) return kKrFilesReadError;
    sentinel = end.get();
  }
  double seconds = KrEngineDelayToSeconds(timeout, time_unit);
  if (encoding == kKrFileEncodingBinary)
    return KrFilesReadBinaryUntil(context, stream, process, 1, sentinel, false, seconds, r_value);
  return KrFilesReadTextUntil(context, stream, process, 1, sentinel, false, seconds, encoding, r_value);
}

void KrFilesSetReadResult(KrExecContext &context, __KrValue *value, KrFilesReadStatus status, bool text) {
  switch (status) {
    case kKrFilesReadError:
      context.setTheResultToCString("error reading file");
      break;
    case kKrFilesReadEnd:
      context.setTheResultToCString("eof");
      break;
    case kKrFilesReadTimedOut:
      context.setTheResultToCString("timed out");
      break;
    default:
      context.setTheResultToEmpty();
      break;
  }
  if (value == nullptr) {
    context.setItToEmpty();
    return;
  }
  if (!text) {
    context.setItToValue(value);
    return;
  }
  __KrString *normal;
  if (!KrStringNormalizeLineEndings(reinterpret_cast<__KrString *>(value), kKrStringLineEndingLF,
                                    kKrStringSeparatorParagraph | kKrStringSeparatorLine, normal, nullptr)) {
    context.setItToEmpty();
    context.setTheResultToCString("error normalizing line endings");
    return;
  }
  context.setItToValue(normal);
  KrValueRelease(normal);
}
