// Open files: the table of the files and devices that scripts opened by
// name, the operations behind open, close, read, write and seek on files,
// drivers and the standard streams, and the reading and writing cores that
// the process domain runs over its pipes.
//
// Failures of the operations themselves go into the result as messages and
// the statement goes on; only a restricted disk, seeking, a number that will
// not convert and a wait the user aborts raise execution errors. What a read
// delivers goes into it.
#pragma once

#include <cstdint>

#include "engine/runtime/stream.h"
#include "foundation/name.h"
#include "foundation/string.h"

class KrExecContext;

// The ids of the open-mode words. Readable in read and update, writable in
// append, write and update.
enum KrFileOpenMode : uint32_t {
  kKrFileOpenAppend = 0,
  kKrFileOpenNeither = 1,
  kKrFileOpenRead = 3,
  kKrFileOpenWrite = 4,
  kKrFileOpenUpdate = 5,
};

// The encodings of an open stream: the byte-order-mark codes 1 to 8 of
// KrFileEncoding, and these two. Detection is asked for at open and never
// stored in an entry.
constexpr uint32_t kKrFileEncodingDetect = 0;
constexpr uint32_t kKrFileEncodingBinary = 9;

// The ids of the unit words of read and write.
enum KrFileUnit : uint32_t {
  kKrFileUnitByte = 1,
  kKrFileUnitChar = 2,
  kKrFileUnitCodepoint = 3,
  kKrFileUnitCodeunit = 4,
  kKrFileUnitInt1 = 5,
  kKrFileUnitInt2 = 6,
  kKrFileUnitInt4 = 7,
  kKrFileUnitInt8 = 8,
  kKrFileUnitItem = 9,
  kKrFileUnitLine = 10,
  kKrFileUnitParagraph = 11,
  kKrFileUnitReal4 = 12,
  kKrFileUnitReal8 = 13,
  kKrFileUnitToken = 14,
  kKrFileUnitSentence = 15,
  kKrFileUnitWord = 16,
  kKrFileUnitTrueword = 17,
  kKrFileUnitUint1 = 18,
  kKrFileUnitUint2 = 19,
  kKrFileUnitUint4 = 20,
  kKrFileUnitUint8 = 21,
  kKrFileUnitElement = 22,
  kKrFileUnitKey = 23,
};

// How a read ended.
enum KrFilesReadStatus : int32_t {
  kKrFilesReadOk = 0,
  kKrFilesReadError = 2,
  kKrFilesReadEnd = 3,
  kKrFilesReadTimedOut = 4,
};

// With no time clause a read waits this many seconds at most.
constexpr double kKrFilesNoTimeout = 4294967295.0;

// One open stream. The name is the key exactly as the script wrote it. In
// update mode the read and write streams are one and the same object.
struct KrOpenFile {
  __KrName *name;
  uint32_t mode;
  uint32_t encoding;
  KrStream *read_stream;
  KrStream *write_stream;
  // Opened as a driver: a device whose reads wait for data.
  uint8_t driver;
};

// The table, in order of opening.
extern KrOpenFile *KrOpenFiles;
extern uint16_t KrOpenFileCount;

// Names match exactly: a file opened as A.txt is not found as a.txt. The
// search runs from the most recent entry.
bool KrOpenFileFind(__KrName *name, uint16_t &r_index);
// Closes the entry's stream and removes it; false when the name is not open.
bool KrOpenFileClose(__KrName *name);
// Closes every entry, as the engine ends.
void KrOpenFilesCloseAll();

// Opening and closing. Opening a name that is open closes it first.
void KrFilesExecOpenFile(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding);
void KrFilesExecOpenDriver(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding);
void KrFilesExecCloseFile(KrExecContext &context, __KrName *name);
void KrFilesExecCloseDriver(KrExecContext &context, __KrName *name);

// Reads of an open file or driver: at its position, at an offset from the
// start, or at one from the end (0 or negative). Time units are those of
// the time clause: milliseconds, ticks, and seconds for any other.
void KrFilesExecReadFromFileOrDriverFor(KrExecContext &context, __KrName *name, uint32_t count, uint32_t unit,
                                        double timeout, uint32_t time_unit);
void KrFilesExecReadFromFileOrDriverAtFor(KrExecContext &context, __KrName *name, int64_t offset, uint32_t count,
                                          uint32_t unit, double timeout, uint32_t time_unit);
void KrFilesExecReadFromFileOrDriverAtEndFor(KrExecContext &context, __KrName *name, int64_t offset, uint32_t count,
                                             uint32_t unit, double timeout, uint32_t time_unit);
// A null sentinel reads until "end".
void KrFilesExecReadFromFileOrDriverUntil(KrExecContext &context, __KrName *name, __KrString *sentinel,
                                          double timeout, uint32_t time_unit);
void KrFilesExecReadFromFileOrDriverAtUntil(KrExecContext &context, __KrName *name, int64_t offset,
                                            __KrString *sentinel, double timeout, uint32_t time_unit);
void KrFilesExecReadFromFileOrDriverAtEndUntil(KrExecContext &context, __KrName *name, int64_t offset,
                                               __KrString *sentinel, double timeout, uint32_t time_unit);
void KrFilesExecReadFromStdinFor(KrExecContext &context, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t time_unit);
void KrFilesExecReadFromStdinUntil(KrExecContext &context, __KrString *sentinel, double timeout, uint32_t time_unit);

// Writes: at the position, at an offset (negative: from the end), at the end.
void KrFilesExecWriteToFileOrDriver(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit);
void KrFilesExecWriteToFileOrDriverAt(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit,
                                      int64_t offset);
void KrFilesExecWriteToFileOrDriverAtEnd(KrExecContext &context, __KrName *name, __KrString *text, uint32_t unit);
void KrFilesExecWriteToStdout(KrExecContext &context, __KrString *text, uint32_t unit);
void KrFilesExecWriteToStderr(KrExecContext &context, __KrString *text, uint32_t unit);

// Seeks of an open file's read stream (its write stream when it has none).
void KrFilesExecSeekToEofInFile(KrExecContext &context, __KrName *name);
void KrFilesExecSeekToInFile(KrExecContext &context, int64_t offset, __KrName *name);
void KrFilesExecSeekRelativeInFile(KrExecContext &context, int64_t offset, __KrName *name);

// The cores shared with the process domain. A core serves a file or
// standard input (process kKrFilesNoProcess), a device (kKrFilesDevice) or
// the process at an index of the open-process table; its answer is a data
// value for binary streams, else a string, and may be null when nothing was
// read. A device never ends: its stream reports the end of its data when
// nothing has arrived yet, and the read waits for more until its time-out.
constexpr int32_t kKrFilesNoProcess = -1;
constexpr int32_t kKrFilesDevice = -2;
// Whether the process at an index has ended, so that a read of its pipe
// stops waiting; the process domain sets it. Unset, processes count as
// ended.
extern bool (*KrFilesProcessHasEnded)(int32_t process);

KrFilesReadStatus KrFilesReadFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                 uint32_t unit, double timeout, uint32_t time_unit, uint32_t encoding,
                                 __KrValue *&r_value);
KrFilesReadStatus KrFilesReadUntil(KrExecContext &context, KrStream *stream, int32_t process, __KrString *sentinel,
                                   double timeout, uint32_t time_unit, uint32_t encoding, __KrValue *&r_value);
// The inner cores take the time left in seconds and lower it as they wait.
KrFilesReadStatus KrFilesReadBinaryFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t unit,
                                       uint32_t count, double &x_timeout, uint32_t encoding, __KrValue *&r_value);
KrFilesReadStatus KrFilesReadEncodedFor(KrExecContext &context, KrStream *stream, int32_t process, uint32_t unit,
                                        uint32_t count, double &x_timeout, uint32_t encoding, __KrValue *&r_value);
KrFilesReadStatus KrFilesReadTextUntil(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                       __KrString *sentinel, bool word_mode, double &x_timeout, uint32_t encoding,
                                       __KrValue *&r_value);
KrFilesReadStatus KrFilesReadBinaryUntil(KrExecContext &context, KrStream *stream, int32_t process, uint32_t count,
                                         __KrString *sentinel, bool word_mode, double &x_timeout,
                                         __KrValue *&r_value);
// After a read that gave less than it asked for: end of data, time-out, or
// (after a wait of a quarter second) ok to read again. An aborted wait
// raises its execution error and answers error.
KrFilesReadStatus KrFilesReadWaitOrStop(KrExecContext &context, int32_t process, double &x_timeout,
                                        KrFilesReadStatus status, bool any_event);
// The message for the status into the result, and the value (line endings
// made line feeds for text) into it.
void KrFilesSetReadResult(KrExecContext &context, __KrValue *value, KrFilesReadStatus status, bool text);
// Writes the text as the unit in the encoding; false when it cannot.
bool KrFilesWriteUnits(KrExecContext &context, KrStream *stream, __KrString *text, uint32_t unit,
                       uint32_t encoding);
