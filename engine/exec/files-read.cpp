// The read statements on open files, drivers and standard input: the read
// is positioned, handed to the shared cores, and what it gave goes into it
// with its message in the result.
#include "engine/exec/files-private.h"
#include "engine/objects/io.h"
#include "engine/runtime/file-encoding.h"
#include "engine/runtime/program.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "foundation/data.h"

namespace {

// A sentinel of the single end-of-transmission character reads the rest of
// the file at once.
bool IsEndOfTransmission(__KrString *sentinel) {
  return sentinel != nullptr && KrStringGetLength(sentinel) == 1 && KrStringGetCharAtIndex(sentinel, 0) == 4;
}

// The entry a read uses, positioned; null (with the result set) when there
// is none or it cannot be positioned. A read where the stream is settles it
// first, so that a read after a write on an update stream starts at the
// byte after what was written; a device, which has no position, needs no
// settling.
const KrOpenFile *PositionForRead(KrExecContext &context, __KrName *name, KrFilesPosition position, int64_t offset) {
  uint16_t index;
  if (!KrOpenFileFind(name, index) || KrOpenFiles[index].read_stream == nullptr) {
    context.setTheResultToCString("file is not open for read");
    return nullptr;
  }
  KrStream *stream = KrOpenFiles[index].read_stream;
  KrIOStatus status = kKrIOStatusSuccess;
  if (position == kKrFilesAtEnd)
    status = KrStreamSeekFromEnd(stream, offset);
  else if (position == kKrFilesAtOffset)
    status = KrStreamSeekTo(stream, offset);
  else
    KrStreamSync(stream);
  if (status != kKrIOStatusSuccess) {
    context.setTheResultToCString("error seeking in file");
    return nullptr;
  }
  return &KrOpenFiles[index];
}

int32_t Source(const KrOpenFile &entry) { return entry.driver ? kKrFilesDevice : kKrFilesNoProcess; }

void KrFilesReadFromFileFor(KrExecContext &context, __KrName *name, KrFilesPosition position, int64_t offset,
                            uint32_t count, uint32_t unit, double timeout, uint32_t time_unit) {
  const KrOpenFile *entry = PositionForRead(context, name, position, offset);
  if (entry == nullptr) return;
  KrAutoValue<> value;
  KrFilesReadStatus status = KrFilesReadFor(context, entry->read_stream, Source(*entry), count, unit, timeout,
                                            time_unit, entry->encoding, value.out());
  KrFilesSetReadResult(context, value.get(), status, entry->encoding != kKrFileEncodingBinary);
}

// Everything from the position to the end, as data or decoded as the
// entry's text.
KrFilesReadStatus ReadRemaining(const KrOpenFile &entry, __KrValue *&r_value) {
  r_value = nullptr;
  __KrData *data;
  if (KrIOReadRemainingData(entry.read_stream, data) != kKrIOStatusSuccess) return kKrFilesReadError;
  if (entry.encoding == kKrFileEncodingBinary) {
    r_value = data;
    return kKrFilesReadEnd;
  }
  __KrString *text;
  bool decoded = KrStringDecode(data, KrFileEncodingToStringEncoding(entry.encoding), false, text);
  KrValueRelease(data);
  if (!decoded) return kKrFilesReadError;
  r_value = text;
  return kKrFilesReadEnd;
}

void KrFilesReadFromFileUntil(KrExecContext &context, __KrName *name, KrFilesPosition position, int64_t offset,
                              __KrString *sentinel, double timeout, uint32_t time_unit) {
  const KrOpenFile *entry = PositionForRead(context, name, position, offset);
  if (entry == nullptr) return;
  KrAutoValue<> value;
  KrFilesReadStatus status =
      IsEndOfTransmission(sentinel)
          ? ReadRemaining(*entry, value.out())
          : KrFilesReadUntil(context, entry->read_stream, Source(*entry), sentinel, timeout, time_unit,
                             entry->encoding, value.out());
  KrFilesSetReadResult(context, value.get(), status, entry->encoding != kKrFileEncodingBinary);
}

// Standard input gives nothing while a user interface runs on a terminal.
bool StdinIsReadable(KrExecContext &context) {
  if (KrNoUserInterface || !KrSystemIsInteractive(0)) return true;
  context.setTheResultToCString("eof");
  context.setItToEmpty();
  return false;
}

}  // namespace

void KrFilesExecReadFromFileOrDriverFor(KrExecContext &context, __KrName *name, uint32_t count, uint32_t unit,
                                        double timeout, uint32_t time_unit) {
  KrFilesReadFromFileFor(context, name, kKrFilesAtPosition, 0, count, unit, timeout, time_unit);
}

void KrFilesExecReadFromFileOrDriverAtFor(KrExecContext &context, __KrName *name, int64_t offset, uint32_t count,
                                          uint32_t unit, double timeout, uint32_t time_unit) {
  KrFilesReadFromFileFor(context, name, kKrFilesAtOffset, offset, count, unit, timeout, time_unit);
}

void KrFilesExecReadFromFileOrDriverAtEndFor(KrExecContext &context, __KrName *name, int64_t offset, uint32_t count,
                                             uint32_t unit, double timeout, uint32_t time_unit) {
  KrFilesReadFromFileFor(context, name, kKrFilesAtEnd, offset, count, unit, timeout, time_unit);
}

void KrFilesExecReadFromFileOrDriverUntil(KrExecContext &context, __KrName *name, __KrString *sentinel,
                                          double timeout, uint32_t time_unit) {
  KrFilesReadFromFileUntil(context, name, kKrFilesAtPosition, 0, sentinel, timeout, time_unit);
}

void KrFilesExecReadFromFileOrDriverAtUntil(KrExecContext &context, __KrName *name, int64_t offset,
                                            __KrString *sentinel, double timeout, uint32_t time_unit) {
  KrFilesReadFromFileUntil(context, name, kKrFilesAtOffset, offset, sentinel, timeout, time_unit);
}

void KrFilesExecReadFromFileOrDriverAtEndUntil(KrExecContext &context, __KrName *name, int64_t offset,
                                               __KrString *sentinel, double timeout, uint32_t time_unit) {
  KrFilesReadFromFileUntil(context, name, kKrFilesAtEnd, offset, sentinel, timeout, time_unit);
}

void KrFilesExecReadFromStdinFor(KrExecContext &context, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t time_unit) {
  if (!StdinIsReadable(context)) return;
  KrAutoValue<> value;
  KrFilesReadStatus status = KrFilesReadFor(context, KrStandardInputStream, kKrFilesNoProcess, count, unit, timeout,
                                            time_unit, kKrFileEncodingNative, value.out());
  KrFilesSetReadResult(context, value.get(), status, true);
}

void KrFilesExecReadFromStdinUntil(KrExecContext &context, __KrString *sentinel, double timeout,
                                   uint32_t time_unit) {
  if (!StdinIsReadable(context)) return;
  KrAutoValue<> value;
  KrFilesReadStatus status = KrFilesReadUntil(context, KrStandardInputStream, kKrFilesNoProcess, sentinel, timeout,
                                              time_unit, kKrFileEncodingNative, value.out());
  KrFilesSetReadResult(context, value.get(), status, true);
}
