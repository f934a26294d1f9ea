// The open-file table and the statements that change it: open and close of
// files and drivers, and seek. An entry lives from its open until its close,
// a new open of the same name or the delete of its file; ending a handler
// closes nothing.
#include <new>

#include "engine/exec/files-private.h"
#include "engine/runtime/system.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/memory.h"

KrOpenFile *KrOpenFiles = nullptr;
uint16_t KrOpenFileCount = 0;

namespace {

uint16_t g_capacity = 0;

// The system's file modes by open mode; neither and unknown modes open
// nothing.
bool SystemMode(uint32_t mode, uint32_t &r_mode) {
  switch (mode) {
    case kKrFileOpenAppend:
      r_mode = kKrSystemFileAppend;
      return true;
    case kKrFileOpenRead:
      r_mode = kKrSystemFileRead;
      return true;
    case kKrFileOpenWrite:
      r_mode = kKrSystemFileWrite;
      return true;
    case kKrFileOpenUpdate:
      r_mode = kKrSystemFileUpdate;
      return true;
    default:
      return false;
  }
}

// A device path ("COM3:", "//./COM3") names no file in the default folder:
// it goes to the system as it stands, only made native.
KrStream *OpenDevice(__KrString *path, uint32_t mode) {
  __KrString *native;
  if (!KrSystemPathToNative(path, native)) return nullptr;
  KrStream *stream = KrTheSystem->openFileOrDevice(native, mode, false);
  KrValueRelease(native);
  return stream;
}

// The encoding that a file's byte-order mark announces, native without one
// or when the file cannot be read; r_mark is the mark's length.
uint32_t DetectEncoding(__KrString *path, uint32_t &r_mark) {
  r_mark = 0;
  KrStream *probe = KrFileOpen(path, kKrSystemFileRead, false, false, 0);
  if (probe == nullptr) return kKrFileEncodingNative;
  uint32_t encoding = KrStreamDetectFileEncoding(probe, r_mark);
  KrStreamClose(probe);
  return encoding;
}

bool Append(const KrOpenFile &entry) {
  if (KrOpenFileCount == UINT16_MAX) return false;
  if (KrOpenFileCount == g_capacity) {
    uint32_t capacity = g_capacity == 0 ? 8 : uint32_t(g_capacity) * 2;
    if (capacity > UINT16_MAX) capacity = UINT16_MAX;
    auto *grown = new (std::nothrow) KrOpenFile[capacity];
    if (grown == nullptr) return false;
    for (uint16_t i = 0; i < KrOpenFileCount; ++i) grown[i] = KrOpenFiles[i];
    delete[] KrOpenFiles;
    KrOpenFiles = grown;
    g_capacity = uint16_t(capacity);
  }
  KrOpenFiles[KrOpenFileCount++] = entry;
  return true;
}

void CloseEntryStreams(KrOpenFile &entry) {
  KrStreamClose(entry.read_stream != nullptr ? entry.read_stream : entry.write_stream);
  KrValueRelease(entry.name);
}

void KrFilesOpenFileOrDriver(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding,
                             bool driver) {
  if (!context.ensureDiskAccess()) return;
  KrOpenFileClose(name);
  __KrString *path = KrNameGetString(name);
  uint32_t mark = 0;
  if (encoding == kKrFileEncodingDetect) encoding = driver ? kKrFileEncodingNative : DetectEncoding(path, mark);
  uint32_t system_mode;
  KrStream *stream = nullptr;
  if (SystemMode(mode, system_mode))
    stream = driver ? OpenDevice(path, system_mode)
                    : KrFileOpen(path, system_mode, mode == kKrFileOpenRead, false, 0);
  if (stream == nullptr) {
    context.setTheResultToCString("can't open that file");
    return;
  }
  // A text read starts after the byte-order mark that gave its encoding.
  if (mark != 0 && (mode == kKrFileOpenRead || mode == kKrFileOpenUpdate)) KrStreamSeekTo(stream, mark);
  const bool reads = mode == kKrFileOpenRead || mode == kKrFileOpenUpdate;
  const bool writes = mode != kKrFileOpenRead;
  KrOpenFile entry = {name, mode, encoding, reads ? stream : nullptr, writes ? stream : nullptr, driver};
  KrValueRetain(name);
  if (!Append(entry)) {
    KrValueRelease(name);
    KrStreamClose(stream);
    context.setTheResultToCString("can't open that file");
    return;
  }
  context.setTheResultToEmpty();
}

void CloseFileOrDriver(KrExecContext &context, __KrName *name) {
  if (KrOpenFileClose(name))
    context.setTheResultToEmpty();
  else
    context.setTheResultToCString("file is not open");
}

// The stream a seek moves: the read stream, else the write stream.
KrStream *SeekStream(KrExecContext &context, __KrName *name) {
  uint16_t index;
  KrStream *stream = nullptr;
  if (KrOpenFileFind(name, index))
    stream = KrOpenFiles[index].read_stream != nullptr ? KrOpenFiles[index].read_stream
                                                       : KrOpenFiles[index].write_stream;
  if (stream == nullptr) context.throwError(kKrExecErrorFileSeekNotOpen);
  return stream;
}

void Seeked(KrExecContext &context, KrIOStatus status) {
  if (status != kKrIOStatusSuccess) context.throwError(kKrExecErrorFileSeek);
}

}  // namespace

bool KrOpenFileFind(__KrName *name, uint16_t &r_index) {
  for (uint16_t i = KrOpenFileCount; i > 0; --i) {
    if (KrOpenFiles[i - 1].name == name) {
      r_index = i - 1;
      return true;
    }
  }
  return false;
}

bool KrOpenFileClose(__KrName *name) {
  uint16_t index;
  if (!KrOpenFileFind(name, index)) return false;
  CloseEntryStreams(KrOpenFiles[index]);
  for (uint16_t i = index + 1; i < KrOpenFileCount; ++i) KrOpenFiles[i - 1] = KrOpenFiles[i];
  KrOpenFileCount -= 1;
  return true;
}

void KrOpenFilesCloseAll() {
  for (uint16_t i = 0; i < KrOpenFileCount; ++i) CloseEntryStreams(KrOpenFiles[i]);
  delete[] KrOpenFiles;
  KrOpenFiles = nullptr;
  KrOpenFileCount = 0;
  g_capacity = 0;
}

void KrFilesExecOpenFile(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding) {
  KrFilesOpenFileOrDriver(context, name, mode, encoding, false);
}

void KrFilesExecOpenDriver(KrExecContext &context, __KrName *name, uint32_t mode, uint32_t encoding) {
  KrFilesOpenFileOrDriver(context, name, mode, encoding, true);
}

void KrFilesExecCloseFile(KrExecContext &context, __KrName *name) { CloseFileOrDriver(context, name); }

void KrFilesExecCloseDriver(KrExecContext &context, __KrName *name) { CloseFileOrDriver(context, name); }

void KrFilesExecSeekToEofInFile(KrExecContext &context, __KrName *name) {
  KrStream *stream = SeekStream(context, name);
  if (stream != nullptr) Seeked(context, KrStreamSeekFromEnd(stream, 0));
}

void KrFilesExecSeekToInFile(KrExecContext &context, int64_t offset, __KrName *name) {
  KrStream *stream = SeekStream(context, name);
  if (stream != nullptr)
    Seeked(context, offset < 0 ? KrStreamSeekFromEnd(stream, offset) : KrStreamSeekTo(stream, offset));
}

void KrFilesExecSeekRelativeInFile(KrExecContext &context, int64_t offset, __KrName *name) {
  KrStream *stream = SeekStream(context, name);
  if (stream != nullptr) Seeked(context, KrStreamSeekBy(stream, offset));
}
