// Saving a stack file without ever overwriting the old one in place: it
// becomes the backup ("path~") while the new file is written, and comes back
// when writing fails.
#include "engine/objects/io.h"
#include "engine/objects/object.h"
#include "engine/objects/stack-file.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/system.h"
#include "engine/script/variable.h"
#include "foundation/error.h"
#include "foundation/string.h"

namespace {

constexpr uint8_t kCharsetNative = 0;
constexpr uint8_t kFormatWritten = 2;

bool ResultIsEmpty() { return Krresult == nullptr || Krresult->isUnset() || Krresult->isEmpty(); }

// The mode of a new file under the creation mask: no execute bit where the
// mask takes the read bit of the same class.
uint16_t FileMode(uint16_t mask) {
  uint16_t mode = 0777 & ~mask;
  if (mask & 0400) mode &= ~0100;
  if (mask & 0040) mode &= ~0010;
  if (mask & 0004) mode &= ~0001;
  return mode;
}

// The file is created under the stack-file type in place of the engine's
// file type, which comes back once the open is over.
KrStream *OpenUnderStackFileType(__KrString *path) {
  __KrString *file_type = KrFileType;
  KrFileType = KrStackFileType != nullptr ? KrValueRetain(KrStackFileType) : nullptr;
  KrStream *stream = KrFileOpen(path, kKrSystemFileWrite, false, false, 0);
  if (KrFileType != nullptr) KrValueRelease(KrFileType);
  KrFileType = file_type;
  return stream;
}

}  // namespace

KrIOStatus KrStackFileWrite(KrStream *stream, uint32_t version, KrStackFileRecordWriter write_records, void *context) {
  uint8_t header[kKrStackFileLegacyHeaderSize];
  uint32_t length;
  KrStackFileGetHeader(version, header, length);
  if (KrIOWriteBytes(header, 1, length, stream) != kKrIOStatusSuccess ||
      KrIOWriteUInt8(kCharsetNative, stream) != kKrIOStatusSuccess ||
      KrIOWriteUInt8(kFormatWritten, stream) != kKrIOStatusSuccess ||
      KrIOWriteUInt16(0, stream) != kKrIOStatusSuccess) {
    KrStackFileSetResult("Error writing stack (disk full?)");
    return kKrIOStatusError;
  }
  KrStackFileSetResult(nullptr);
  KrSaveOffset = {0, 0};
  if (write_records(context, stream, version) != kKrIOStatusSuccess ||
      KrIOWriteUInt8(0, stream) != kKrIOStatusSuccess) {
    if (ResultIsEmpty()) KrStackFileSetResult("Error writing stack (disk full?)");
    return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

KrIOStatus KrStackFileSave(__KrString *path, uint32_t version, KrStackFileRecordWriter write_records, void *context) {
  if (KrStringIsEmpty(path)) {
    KrStackFileSetResult("stack does not have a filename");
    return kKrIOStatusError;
  }
  if (KrSystemIsReadOnly(path)) {
    KrStackFileSetResult("can't open stack file, no permission");
    return kKrIOStatusError;
  }
  __KrString *backup = nullptr;
  if (!KrStringFormat(backup, "%@~", path)) {
    KrErrorReset();
    KrStackFileSetResult("can't open stack backup file");
    return kKrIOStatusError;
  }
  (void)KrSystemDeleteFile(backup);
  bool backed_up = false;
  if (KrSystemPathExists(path, true)) {
    if (!KrSystemBackupFile(path, backup)) {
      KrValueRelease(backup);
      KrStackFileSetResult("can't open stack backup file");
      return kKrIOStatusError;
    }
    backed_up = true;
  }
  KrStream *stream = OpenUnderStackFileType(path);
  KrIOStatus status = kKrIOStatusError;
  if (stream == nullptr) {
    KrStackFileSetResult("can't open stack file");
  } else {
    status = KrStackFileWrite(stream, version, write_records, context);
    KrStreamClose(stream);
  }
  if (status != kKrIOStatusSuccess) {
    // The new file goes, and the old one comes back.
    (void)KrSystemDeleteFile(path);
    if (backed_up) (void)KrSystemUnbackupFile(backup, path);
    KrValueRelease(backup);
    return status;
  }
  (void)KrSystemChangePermissions(path, FileMode(KrSystemGetUmask()));
  (void)KrSystemDeleteFile(backup);
  KrValueRelease(backup);
  return kKrIOStatusSuccess;
}
