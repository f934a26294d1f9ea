// Opening a payload archive: finding and checking its end record, walking the
// central directory into the entry table, refusing names that could not be
// written inside a folder, and indexing the names for the caseless lookup
// that every member operation starts with.
#include <algorithm>
#include <cstring>

#include "engine/installer/payload-private.h"
#include "foundation/memory.h"

namespace {

// Flags that make a member unreadable without a password or the sizes that
// follow its data.
constexpr uint32_t kEncryptionFlags = 0x0001 | 0x0040 | 0x2000;
constexpr uint32_t kDataDescriptorFlag = 0x0008;
// The name (and comment) are UTF-8; without it they are 8-bit text.
constexpr uint32_t kUtf8NameFlag = 0x0800;
constexpr uint32_t kZip64Marker16 = 0xFFFF;
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;

bool HasZip64Markers(const uint32_t *fields) {
  return fields[kEndDiskEntries] == kZip64Marker16 || fields[kEndTotalEntries] == kZip64Marker16 ||
         fields[kEndDirectorySize] == kZip64Marker32 || fields[kEndDirectoryOffset] == kZip64Marker32;
}

// A ZIP64 archive keeps its true directory in a ZIP64 end record, which the
// locator just before the plain end record names. Bytes that only look like
// a locator (the tail of the last entry's comment, say) name no such record.
bool HasZip64Locator(const uint8_t *data, uint32_t offset) {
  if (offset < kKrPayloadZip64LocatorSize) return false;
  const uint32_t locator = offset - kKrPayloadZip64LocatorSize;
  if (KrPayloadReadU32(data + locator) != kKrPayloadZip64LocatorSignature) return false;
  uint64_t record = KrPayloadReadU32(data + locator + 8) | uint64_t{KrPayloadReadU32(data + locator + 12)} << 32;
  return record < locator && locator - record >= 4 &&
         KrPayloadReadU32(data + record) == kKrPayloadZip64EndSignature;
}

bool EndRecordIsPlausible(uint32_t offset, const uint32_t *fields, uint32_t size) {
  if (fields[kEndDirectoryOffset] >= offset) return false;
  if (fields[kEndDirectorySize] >= size) return false;
  if (fields[kEndDiskEntries] > fields[kEndTotalEntries]) return false;
  // Every entry has at least its fixed part.
  return uint64_t{kKrPayloadCentralSize} * fields[kEndDiskEntries] <= fields[kEndDirectorySize];
}

// Searches backwards for the last acceptable end record. The signature may
// also occur inside a comment, so only the record that passes the checks
// says whether the archive is ZIP64; one backed by a real locator counts as
// passing, as its plain fields hold only markers.
bool FindEndRecord(const uint8_t *data, uint32_t size, uint32_t &r_offset, uint32_t *r_fields) {
  if (size < kKrPayloadEndSize) return KrPayloadFail(kKrPayloadErrorNoEndRecord);
  for (uint32_t offset = size - kKrPayloadEndSize + 1; offset-- > 0;) {
    if (KrPayloadReadU32(data + offset) != kKrPayloadEndSignature) continue;
    KrPayloadUnpack(data + offset, kKrPayloadEndLayout, r_fields);
    if (uint64_t{offset} + kKrPayloadEndSize + r_fields[kEndCommentLength] > size) continue;
    if (HasZip64Locator(data, offset)) return KrPayloadFail(kKrPayloadErrorZip64);
    if (!EndRecordIsPlausible(offset, r_fields, size)) continue;
    if (HasZip64Markers(r_fields)) return KrPayloadFail(kKrPayloadErrorZip64);
    r_offset = offset;
    return true;
  }
  return KrPayloadFail(kKrPayloadErrorNoEndRecord);
}

// Where a member lies, from its local header to the end of its data.
struct MemberSpan {
  uint64_t start;
  uint64_t end;
};

// The member's local header must name it as its directory entry does: a
// reader going by the local headers would otherwise write the bytes this
// one checked under a name it never saw. A header that is not there is left
// for the extraction to report, and its span taken as the fixed part.
bool ReadLocalSpan(const KrPayloadArchive &archive, const uint8_t *name, uint32_t name_length,
                   const KrPayloadEntry &entry, MemberSpan &r_span) {
  const uint64_t offset = entry.local_header_offset;
  uint64_t header = kKrPayloadLocalSize;
  if (offset + kKrPayloadLocalSize <= archive.size &&
      KrPayloadReadU32(archive.data + offset) == kKrPayloadLocalSignature) {
    uint32_t fields[kLocalFieldCount];
    KrPayloadUnpack(archive.data + offset, kKrPayloadLocalLayout, fields);
    if (fields[kLocalNameLength] != name_length || offset + kKrPayloadLocalSize + name_length > archive.size ||
        std::memcmp(archive.data + offset + kKrPayloadLocalSize, name, name_length) != 0)
      return KrPayloadFail(kKrPayloadErrorLocalName);
    header += fields[kLocalNameLength] + fields[kLocalExtraLength];
  }
  r_span = {offset, offset + header + entry.compressed_size};
  return true;
}

// Members that share bytes are how a payload of kilobytes writes terabytes:
// every entry inflates the same deflate stream at its full ratio. No writer
// puts two members in one place.
bool MembersAreApart(MemberSpan *spans, uint32_t count) {
  std::sort(spans, spans + count, [](const MemberSpan &a, const MemberSpan &b) { return a.start < b.start; });
  for (uint32_t i = 1; i < count; ++i)
    if (spans[i].start < spans[i - 1].end) return KrPayloadFail(kKrPayloadErrorOverlap);
  return true;
}

bool ReadEntry(KrPayloadArchive &archive, uint64_t &x_offset, uint32_t end_offset, uint32_t directory_offset,
               MemberSpan &r_span) {
  const uint8_t *data = archive.data;
  if (x_offset + kKrPayloadCentralSize > end_offset) return KrPayloadFail(kKrPayloadErrorEntryTruncated);
  if (KrPayloadReadU32(data + x_offset) != kKrPayloadCentralSignature)
    return KrPayloadFail(kKrPayloadErrorEntrySignature);
  uint32_t fields[kCentralFieldCount];
  KrPayloadUnpack(data + x_offset, kKrPayloadCentralLayout, fields);
  uint64_t next = x_offset + kKrPayloadCentralSize + fields[kCentralNameLength] + fields[kCentralExtraLength] +
                  fields[kCentralCommentLength];
  if (next > end_offset) return KrPayloadFail(kKrPayloadErrorEntryOverrun);
  if (fields[kCentralCompressedSize] == kZip64Marker32 || fields[kCentralUncompressedSize] == kZip64Marker32 ||
      fields[kCentralLocalOffset] == kZip64Marker32)
    return KrPayloadFail(kKrPayloadErrorZip64);
  if (fields[kCentralLocalOffset] > directory_offset || fields[kCentralCompressedSize] > directory_offset)
    return KrPayloadFail(kKrPayloadErrorEntryOutOfRange);
  if ((fields[kCentralFlags] & kEncryptionFlags) != 0) return KrPayloadFail(kKrPayloadErrorEncrypted);
  if ((fields[kCentralFlags] & kDataDescriptorFlag) != 0) return KrPayloadFail(kKrPayloadErrorDataDescriptor);

  KrPayloadEntry &entry = archive.entries[archive.count];
  const uint8_t *name = data + x_offset + kKrPayloadCentralSize;
  bool made = (fields[kCentralFlags] & kUtf8NameFlag) != 0
                  ? KrStringCreateWithBytes(name, fields[kCentralNameLength], kKrStringEncodingUTF8, false, entry.name)
                  : KrStringCreateWithNativeChars(reinterpret_cast<const char *>(name), fields[kCentralNameLength],
                                                  entry.name);
  if (!made) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  entry.method = fields[kCentralMethod];
  entry.crc32 = fields[kCentralCrc32];
  entry.compressed_size = fields[kCentralCompressedSize];
  entry.uncompressed_size = fields[kCentralUncompressedSize];
  entry.local_header_offset = fields[kCentralLocalOffset];
  archive.count += 1;
  x_offset = next;
  // A script that writes each listed member below its folder would follow
  // a climbing name out of it.
  return KrPayloadMemberNameIsSafe(entry.name) &&
         ReadLocalSpan(archive, name, fields[kCentralNameLength], entry, r_span);
}

bool SlotPrecedes(const KrPayloadIndexSlot &a, const KrPayloadIndexSlot &b) {
  return a.hash != b.hash ? a.hash < b.hash : a.entry < b.entry;
}

// Two members whose names differ only in case would land on one file.
bool BuildIndex(KrPayloadArchive &archive) {
  if (!KrMemoryNewArray(archive.count, archive.index)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  for (uint32_t i = 0; i < archive.count; ++i)
    archive.index[i] = {KrStringHash(archive.entries[i].name, kKrStringOptionCompareCaseless), i};
  std::sort(archive.index, archive.index + archive.count, SlotPrecedes);
  for (uint32_t i = 0; i < archive.count; ++i)
    for (uint32_t j = i + 1; j < archive.count && archive.index[j].hash == archive.index[i].hash; ++j)
      if (KrStringIsEqualTo(archive.entries[archive.index[i].entry].name, archive.entries[archive.index[j].entry].name,
                            kKrStringOptionCompareCaseless))
        return KrPayloadFail(kKrPayloadErrorDuplicateName);
  return true;
}

struct MemberSpans {
  MemberSpan *items = nullptr;
  ~MemberSpans() { KrMemoryDeleteArray(items); }
};

bool ReadDirectory(KrPayloadArchive &archive) {
  if (archive.size == 0) return KrPayloadFail(kKrPayloadErrorEmpty);
  uint32_t end_offset;
  uint32_t end[kEndFieldCount];
  if (!FindEndRecord(archive.data, archive.size, end_offset, end)) return false;
  if (!KrMemoryNewArray(end[kEndTotalEntries], archive.entries)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  MemberSpans spans;
  if (!KrMemoryNewArray(end[kEndTotalEntries], spans.items)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  uint64_t offset = end[kEndDirectoryOffset];
  for (uint32_t i = 0; i < end[kEndDiskEntries]; ++i)
    if (!ReadEntry(archive, offset, end_offset, end[kEndDirectoryOffset], spans.items[i])) return false;
  return MembersAreApart(spans.items, archive.count) && BuildIndex(archive);
}

}  // namespace

bool KrPayloadArchiveOpen(const void *data, uint32_t size, KrPayloadArchive *&r_archive) {
  KrPayloadArchive *archive;
  if (!KrMemoryNew(archive)) return KrPayloadFail(kKrPayloadErrorOutOfMemory);
  archive->data = static_cast<const uint8_t *>(data);
  archive->size = size;
  if (!ReadDirectory(*archive)) {
    KrPayloadArchiveClose(archive);
    return false;
  }
  r_archive = archive;
  return true;
}

void KrPayloadArchiveClose(KrPayloadArchive *archive) {
  if (archive == nullptr) return;
  for (uint32_t i = 0; i < archive->count; ++i) KrValueRelease(archive->entries[i].name);
  KrMemoryDeleteArray(archive->entries);
  KrMemoryDeleteArray(archive->index);
  KrMemoryDelete(archive);
}

bool KrPayloadArchiveLookup(KrPayloadArchive *archive, __KrString *name, const KrPayloadEntry *&r_entry) {
  KrPayloadIndexSlot key = {KrStringHash(name, kKrStringOptionCompareCaseless), 0};
  const KrPayloadIndexSlot *begin = archive->index;
  const KrPayloadIndexSlot *end = begin + archive->count;
  for (const KrPayloadIndexSlot *slot = std::lower_bound(begin, end, key, SlotPrecedes);
       slot != end && slot->hash == key.hash; ++slot) {
    const KrPayloadEntry &entry = archive->entries[slot->entry];
    if (KrStringIsEqualTo(entry.name, name, kKrStringOptionCompareCaseless)) {
      r_entry = &entry;
      return true;
    }
  }
  return KrPayloadFail(kKrPayloadErrorNoSuchMember);
}

bool KrPayloadArchiveForEachName(KrPayloadArchive *archive, KrPayloadNameCallback callback, void *context) {
  for (uint32_t i = 0; i < archive->count; ++i)
    if (!callback(context, archive->entries[i].name)) return false;
  return true;
}

bool KrPayloadArchiveDescribe(KrPayloadArchive *archive, __KrString *name, KrPayloadMemberInfo &r_info) {
  const KrPayloadEntry *entry;
  if (!KrPayloadArchiveLookup(archive, name, entry)) return false;
  r_info = {entry->crc32, entry->compressed_size, entry->uncompressed_size};
  return true;
}
