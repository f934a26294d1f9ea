// The write statements on open files, drivers and the standard streams, and
// the writing core they share with the process domain: text in the stream's
// encoding, or lists of numbers as fixed-width binary values.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/exec/files-private.h"
#include "engine/runtime/file-encoding.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/record.h"

namespace {

// The unit is only tested here and never reaches WriteText, so each of these four writes the whole
// text unchanged. Word or line neither splits nor counts anything.
bool IsTextUnit(uint32_t unit) {
  return unit == kKrFileUnitChar || unit == kKrFileUnitItem || unit == kKrFileUnitLine || unit == kKrFileUnitWord;
}

// WriteNumber gives any unit it does not name a width of 8 bytes, so this test must come before it
// to keep units such as token or key out.
bool IsNumberUnit(uint32_t unit) {
  switch (unit) {
    case kKrFileUnitInt1:
    case kKrFileUnitInt2:
    case kKrFileUnitInt4:
    case kKrFileUnitInt8:
    case kKrFileUnitUint1:
    case kKrFileUnitUint2:
    case kKrFileUnitUint4:
    case kKrFileUnitUint8:
    case kKrFileUnitReal4:
    case kKrFileUnitReal8:
      return true;
    default:
      return false;
  }
}

// Toward zero, saturating where a 64-bit integer ends; not-a-number is 0.
int64_t Truncate(double number) {
  // Not-a-number fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(number)) return 0;
  // The literal rounds up to 2^63 as a double, one more than INT64_MAX, so the test must be >= to
  // keep 2^63 itself from the cast.
  if (number >= 9223372036854775807.0) return INT64_MAX;
  if (number <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(number);
}

bool WriteBytes(KrStream *stream, const void *bytes, uint32_t count) {
  return KrStreamWriteItems(bytes, 1, count, stream) == kKrIOStatusSuccess;
}

// Binary streams share the native conversion, so a text unit written to a binary file gives native
// characters. Both branches own the buffer they convert into and free it whether or not the write
// succeeded.
bool WriteText(KrStream *stream, __KrString *text, uint32_t encoding) {
  if (encoding == kKrFileEncodingNative || encoding == kKrFileEncodingBinary) {
    char *chars;
    uint32_t count;
    if (!KrStringConvertToNative(text, chars, count)) return false;
    bool written = WriteBytes(stream, chars, count);
    KrMemoryDeallocate(chars);
    return written;
  }
  // Opening stores the encoding it is given without checking its range, so other values are
  // refused here, before the mapping to a string encoding.
  if (encoding < kKrFileEncodingUtf8 || encoding > kKrFileEncodingUtf32BE) return false;
  __KrData *data;
  if (!KrStringEncode(text, KrFileEncodingToStringEncoding(encoding), false, data)) return false;
  bool written = WriteBytes(stream, KrDataGetBytePtr(data), KrDataGetLength(data));
  KrValueRelease(data);
  return written;
}

// Integers are big-endian, whatever byte order the stack files use;
// floating-point numbers keep the machine's order.
bool WriteNumber(KrStream *stream, uint32_t unit, double number) {
  uint8_t bytes[8];
  uint32_t width;
  switch (unit) {
    case kKrFileUnitReal4: {
      const float single = float(number);
      std::memcpy(bytes, &single, sizeof single);
      width = sizeof single;
      break;
    }
    case kKrFileUnitReal8:
      std::memcpy(bytes, &number, sizeof number);
      width = sizeof number;
      break;
    default: {
      width = unit == kKrFileUnitInt1 || unit == kKrFileUnitUint1   ? 1
              : unit == kKrFileUnitInt2 || unit == kKrFileUnitUint2 ? 2
              : unit == kKrFileUnitInt4 || unit == kKrFileUnitUint4 ? 4
                                                                    : 8;
      // The conversion to unsigned wraps modulo 2^64, so signed and unsigned units of one width
      // give the same bytes. Only the low bytes are kept: -1 as a two-byte unit is FF FF, and 300
      // as a one-byte unit is 2C, or 44.
      const uint64_t value = uint64_t(Truncate(number));
      // The highest kept byte goes first: 258 in two bytes shifts by 8 to give 01, then by 0 to
      // give 02.
      for (uint32_t i = 0; i < width; ++i) bytes[i] = uint8_t(value >> (8 * (width - 1 - i)));
      break;
    }
  }
  return WriteBytes(stream, bytes, width);
}

// Each item between commas, in turn, as a number of the unit.
bool WriteNumbers(KrExecContext &context, KrStream *stream, __KrString *text, uint32_t unit) {
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  for (;;) {
    uint32_t comma;
    if (!KrStringFirstIndexOfChar(text, ',', start, kKrStringOptionCompareExact, comma)) comma = length;
    __KrString *item;
    if (!KrStringCopySubstring(text, {start, comma - start}, item)) return false;
    double number;
    bool converted = KrTypeConvertStringToReal(item, number, context.getConvertOctals());
    KrValueRelease(item);
    if (!converted) {
      // Numbers are written as they are converted, so those before the bad item are already in the
      // stream.
      context.throwError(kKrExecErrorFileWriteNumber);
      return false;
    }
    if (!WriteNumber(stream, unit, number)) return false;
    if (comma >= length) return true;
    start = comma + 1;
  }
}

void KrFilesWriteToFile(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit,
                        KrFilesPosition position, int64_t offset) {
  uint16_t index;
  if (!KrOpenFileFind(name, index) || KrOpenFiles[index].write_stream == nullptr) {
    context.setTheResultToCString("file is not open for write");
    return;
  }
  // This refers into the table itself, whose entries move when names are opened or closed, so it
  // holds only while neither happens.
  const KrOpenFile &entry = KrOpenFiles[index];
  // A write at the current position does no seek and keeps this success. With an offset, -4 starts
  // four bytes before the end, while 0 is the start of the file.
  KrIOStatus seeked = kKrIOStatusSuccess;
  if (position == kKrFilesAtEnd)
    seeked = KrStreamSeekFromEnd(entry.write_stream, 0);
  else if (position == kKrFilesAtOffset)
    seeked = offset < 0 ? KrStreamSeekFromEnd(entry.write_stream, offset) : KrStreamSeekTo(entry.write_stream, offset);
  if (seeked != kKrIOStatusSuccess) {
    context.setTheResultToCString("error seeking in file");
    return;
  }
  bool written;
  if (entry.encoding == kKrFileEncodingBinary) {
    written = KrFilesWriteUnits(context, entry.write_stream, text, unit, kKrFileEncodingBinary);
  } else {
    // Text goes out with CR LF line endings, whatever it held.
    __KrString *lines;
    // The normalized copy exists only on success, so it is released only inside the branch below.
    // Binary entries skip this step and keep their line endings.
    written = KrStringNormalizeLineEndings(text, kKrStringLineEndingCRLF, 0, lines, nullptr);
    if (written) {
      written = KrFilesWriteUnits(context, entry.write_stream, lines, unit, entry.encoding);
      KrValueRelease(lines);
    }
  }
  if (written)
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("error writing file");
}

// Unlike a write to a text file, this leaves line endings as they are and does not seek.
void WriteToStandardStream(KrExecContext &context, KrStream *stream, __KrString *text, uint32_t unit) {
  if (KrFilesWriteUnits(context, stream, text, unit, kKrFileEncodingNative))
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("error writing file");
}

}  // namespace

// Writes wherever the stream stands and leaves the result to the caller. The order of the tests
// matters: empty text succeeds for every unit that is not a text unit, even an unsupported one,
// and never reaches WriteNumbers, which would try to convert an empty item.
bool KrFilesWriteUnits(KrExecContext &context, KrStream *stream, __KrString *text, uint32_t unit,
                       uint32_t encoding) {
  if (IsTextUnit(unit)) return WriteText(stream, text, encoding);
  if (KrStringIsEmpty(text)) return true;
  if (!IsNumberUnit(unit)) return false;
  return WriteNumbers(context, stream, text, unit);
}

void KrFilesExecWriteToFileOrDriver(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit) {
  KrFilesWriteToFile(context, name, text, unit, kKrFilesAtPosition, 0);
}

void KrFilesExecWriteToFileOrDriverAt(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit,
                                      int64_t offset) {
  KrFilesWriteToFile(context, name, text, unit, kKrFilesAtOffset, offset);
}

// The offset passed is a filler, since a write at the end always seeks to 0 from the end.
void KrFilesExecWriteToFileOrDriverAtEnd(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit) {
  KrFilesWriteToFile(context, name, text, unit, kKrFilesAtEnd, 0);
}

void KrFilesExecWriteToStdout(KrExecContext &context, __KrString *text, uint32_t unit) {
  WriteToStandardStream(context, KrStandardOutputStream, text, unit);
}

void KrFilesExecWriteToStderr(KrExecContext &context, __KrString *text, uint32_t unit) {
  WriteToStandardStream(context, KrStandardErrorStream, text, unit);
}
