// Files of the system layer: whole-file reads and writes, streams on files
// and on the standard streams, deletion, folders, folder entries, path types
// and the current folder. Paths cross this
// interface in portable form (forward slashes) and are made native inside.
// Shared with the Win32 side, so it uses fixed-width types only.
#pragma once

#include "foundation/stream.h"
#include "foundation/value.h"

enum KrSFileType : uint32_t {
  kKrSFileTypeRegular = 1,
  kKrSFileTypeDirectory = 2,
  kKrSFileTypeSymbolicLink = 32,
};

enum KrSFileOpenMode : uint32_t {
  kKrSFileOpenModeRead = 1,
  kKrSFileOpenModeWrite = 2,
  kKrSFileOpenModeAppend = 4,
  kKrSFileOpenModeCreateNew = 8,
};

// Error types, made by KrSInitialize. File errors carry "path", "description"
// and "error_code"; stream input/output errors "description" and "error_code".
extern __KrTypeInfo *kKrSFileIOErrorTypeInfo;
extern __KrTypeInfo *kKrSFileEndOfFileErrorTypeInfo;
extern __KrTypeInfo *kKrSFileInvalidPathErrorTypeInfo;
extern __KrTypeInfo *kKrSStreamIOErrorTypeInfo;
extern __KrTypeInfo *kKrSStreamEndOfFileErrorTypeInfo;

[[nodiscard]] bool KrSFileGetContents(__KrString *path, __KrData *&r_data);
// Writes a temporary file and moves it over the target, so that a failure
// leaves the target as it was.
[[nodiscard]] bool KrSFileSetContents(__KrString *path, __KrData *data);
// A stream on a file opened by the bits of KrSFileOpenMode; without the read
// or the write bit it fails with no error pending. Every write appends, and
// the file cannot be opened again until the stream is destroyed.
[[nodiscard]] bool KrSFileCreateStream(__KrString *path, uint32_t mode, __KrStream *&r_stream);
[[nodiscard]] bool KrSFileDelete(__KrString *path);
[[nodiscard]] bool KrSFileCreateDirectory(__KrString *path);
[[nodiscard]] bool KrSFileDeleteDirectory(__KrString *path);
[[nodiscard]] bool KrSFileGetDirectoryEntries(__KrString *path, __KrProperList *&r_entries);
[[nodiscard]] bool KrSFileGetType(__KrString *path, bool follow_links, KrSFileType &r_type);
[[nodiscard]] bool KrSFilePathIsAbsolute(__KrString *path);
[[nodiscard]] bool KrSFileGetCurrentDirectory(__KrString *&r_path);

// The C library's standard streams, unbuffered; asking twice gives the same
// value. Destroying such a stream leaves the C stream open.
[[nodiscard]] bool KrSStreamGetStandardOutput(__KrStream *&r_stream);
[[nodiscard]] bool KrSStreamGetStandardInput(__KrStream *&r_stream);
[[nodiscard]] bool KrSStreamGetStandardError(__KrStream *&r_stream);

// Path forms. A portable path is invalid when it is empty, holds a unit below
// 32 or a backslash, or names a reserved device (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with any extension, in any folder); the error names the path given.
[[nodiscard]] bool KrSFilePathToNative(__KrString *path, __KrString *&r_native);
[[nodiscard]] bool KrSFilePathFromNative(__KrString *native, __KrString *&r_path);
[[nodiscard]] bool KrSFilePathIsReservedName(__KrString *path);

// Raising file and stream errors. A null message keeps the type's own.
bool KrSFileRaiseSystemError(__KrString *path, __KrString *message, uint32_t code);
bool KrSFileRaiseErrnoError(__KrString *path, __KrString *message, int32_t error_number);
bool KrSStreamRaiseError(__KrString *message, int32_t error_number);
