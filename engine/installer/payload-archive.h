// The payload: a ZIP archive read in place from memory (the program image's
// ".payload" section or a mapped file). Its directory is read and checked
// once at open; members are described, looked up without regard to case and
// streamed out, stored or deflated, checked against their CRC-32.
#pragma once

#include "foundation/string.h"

// The reason of the last failure of an archive operation.
enum KrPayloadError : uint32_t {
  kKrPayloadErrorNone = 0,
  kKrPayloadErrorOutOfMemory = 1,
  kKrPayloadErrorEmpty = 2,
  kKrPayloadErrorNoEndRecord = 3,
  kKrPayloadErrorEntryTruncated = 4,
  kKrPayloadErrorEntrySignature = 5,
  kKrPayloadErrorEntryOverrun = 6,
  kKrPayloadErrorEntryOutOfRange = 7,
  kKrPayloadErrorNoSuchMember = 8,
  kKrPayloadErrorLocalSignature = 9,
  kKrPayloadErrorDataOverrun = 10,
  kKrPayloadErrorCrcMismatch = 11,
  kKrPayloadErrorInflate = 12,
  // Beyond the subset the payload uses, or plainly hostile.
  kKrPayloadErrorUnsupportedMethod = 13,
  kKrPayloadErrorEncrypted = 14,
  kKrPayloadErrorDataDescriptor = 15,
  kKrPayloadErrorZip64 = 16,
  kKrPayloadErrorDuplicateName = 17,
  kKrPayloadErrorSizeMismatch = 18,
  kKrPayloadErrorUnsafeName = 19,
  // The chunk callback answered false.
  kKrPayloadErrorStopped = 20,
  // Two members share bytes: one member's data written many times over (a
  // bomb), or read under two names.
  kKrPayloadErrorOverlap = 21,
  // A member's local header names another file than its directory entry.
  kKrPayloadErrorLocalName = 22,
};

struct KrPayloadEntry {
  __KrString *name;
  uint32_t method;
  uint32_t crc32;
  uint32_t compressed_size;
  uint32_t uncompressed_size;
  uint32_t local_header_offset;
};

// Entries sorted by the caseless hash of their names, for lookup.
struct KrPayloadIndexSlot {
  uint32_t hash;
  uint32_t entry;
};

struct KrPayloadArchive {
  const uint8_t *data;  // borrowed: must outlive the archive
  uint32_t size;
  uint32_t count;
  KrPayloadEntry *entries;  // in directory order
  KrPayloadIndexSlot *index;
};

struct KrPayloadMemberInfo {
  uint32_t crc32;
  uint32_t compressed_size;
  uint32_t uncompressed_size;
};

// Receives the member's bytes in order; false stops the extraction, which
// then fails with code 20.
using KrPayloadChunkCallback = bool (*)(void *context, const uint8_t *bytes, uint32_t length, uint32_t before,
                                        uint32_t total);
using KrPayloadNameCallback = bool (*)(void *context, __KrString *name);

// The archive inside the image section: a u32 little-endian length word that
// counts itself, then the archive. False when the section holds no payload
// (length below 17) or its word claims more bytes than the section has.
bool KrPayloadSectionGetArchive(const void *section, size_t section_size, const uint8_t *&r_data, uint32_t &r_size);

bool KrPayloadArchiveOpen(const void *data, uint32_t size, KrPayloadArchive *&r_archive);
void KrPayloadArchiveClose(KrPayloadArchive *archive);
bool KrPayloadArchiveForEachName(KrPayloadArchive *archive, KrPayloadNameCallback callback, void *context);
bool KrPayloadArchiveDescribe(KrPayloadArchive *archive, __KrString *name, KrPayloadMemberInfo &r_info);
bool KrPayloadArchiveExtract(KrPayloadArchive *archive, __KrString *name, KrPayloadChunkCallback callback,
                             void *context);
// The whole member in a block of its uncompressed size, freed by the caller
// with KrMemoryDeallocate.
bool KrPayloadArchiveReadMember(KrPayloadArchive *archive, __KrString *name, uint8_t *&r_bytes, uint32_t &r_length);

// Whether the member `name` can be written inside a folder and only there,
// slashes and backslashes both read as separators. Refuses (code 19) a name
// that is empty, rooted (a slash, a backslash or a drive), holds a character
// Windows allows in no file name (a colon, a control character, * ? " < > |),
// or has a component that Windows would not keep as written: one ending in a
// dot or a space (so "..", "..." and ".. " too) or a device name (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$, with or without an
// extension). An archive holding such a name does not open.
bool KrPayloadMemberNameIsSafe(__KrString *name);
// The path inside `folder` where the member `name` is to be written, with
// backslashes made forward slashes. Refuses (code 19) an empty folder and a
// name that KrPayloadMemberNameIsSafe refuses.
bool KrPayloadMemberPathJoin(__KrString *folder, __KrString *name, __KrString *&r_path);

// Every failing operation records its reason; success never clears it.
bool KrPayloadArchiveSetError(uint32_t code);
uint32_t KrPayloadArchiveGetError();
