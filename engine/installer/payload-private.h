// What the payload reader's files share: the record layouts of the ZIP
// format and the lookup of a member by name.
#pragma once

#include "engine/installer/payload-archive.h"

constexpr uint32_t kKrPayloadEndSignature = 0x06054B50;
constexpr uint32_t kKrPayloadCentralSignature = 0x02014B50;
constexpr uint32_t kKrPayloadLocalSignature = 0x04034B50;
constexpr uint32_t kKrPayloadZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kKrPayloadZip64EndSignature = 0x06064B50;

constexpr uint32_t kKrPayloadEndSize = 22;
constexpr uint32_t kKrPayloadCentralSize = 46;
constexpr uint32_t kKrPayloadLocalSize = 30;
constexpr uint32_t kKrPayloadZip64LocatorSize = 20;

// Record layouts, one letter a field: I 32-bit, S 16-bit, little-endian.
constexpr const char *kKrPayloadEndLayout = "ISSSSIIS";
constexpr const char *kKrPayloadCentralLayout = "ISSSSSSIIISSSSSII";
constexpr const char *kKrPayloadLocalLayout = "ISSSSSIIISS";

// Field positions in the unpacked records.
enum KrPayloadEndField { kEndSignature, kEndDisk, kEndDirectoryDisk, kEndDiskEntries, kEndTotalEntries,
                         kEndDirectorySize, kEndDirectoryOffset, kEndCommentLength, kEndFieldCount };
enum KrPayloadCentralField { kCentralSignature, kCentralMadeBy, kCentralNeeded, kCentralFlags, kCentralMethod,
                             kCentralTime, kCentralDate, kCentralCrc32, kCentralCompressedSize,
                             kCentralUncompressedSize, kCentralNameLength, kCentralExtraLength,
                             kCentralCommentLength, kCentralDiskStart, kCentralInternal, kCentralExternal,
                             kCentralLocalOffset, kCentralFieldCount };
enum KrPayloadLocalField { kLocalSignature, kLocalNeeded, kLocalFlags, kLocalMethod, kLocalTime, kLocalDate,
                           kLocalCrc32, kLocalCompressedSize, kLocalUncompressedSize, kLocalNameLength,
                           kLocalExtraLength, kLocalFieldCount };

inline uint32_t KrPayloadReadU32(const uint8_t *bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Unpacks a fixed record; the caller has checked that it lies in the archive.
inline void KrPayloadUnpack(const uint8_t *bytes, const char *layout, uint32_t *r_fields) {
  for (; *layout != '\0'; ++layout, ++r_fields) {
    if ((*layout | 0x20) == 'i') {
      *r_fields = KrPayloadReadU32(bytes);
      bytes += 4;
    } else {
      *r_fields = bytes[0] | bytes[1] << 8;
      bytes += 2;
    }
  }
}

// Records the reason and answers false, for `return KrPayloadFail(code);`.
inline bool KrPayloadFail(uint32_t code) {
  KrPayloadArchiveSetError(code);
  return false;
}

// The entry of that name under caseless comparison, recording code 8 when
// there is none.
bool KrPayloadArchiveLookup(KrPayloadArchive *archive, __KrString *name, const KrPayloadEntry *&r_entry);
