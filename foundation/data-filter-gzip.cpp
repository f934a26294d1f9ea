// One gzip member made with zlib's raw deflate, and the bytes of gzip members.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "foundation/data-filter.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

constexpr unsigned char kHeader[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03};
constexpr uint32_t kHeaderSize = 10;
constexpr uint32_t kTrailerSize = 8;
constexpr unsigned char kFlagHeaderCrc = 2;
constexpr unsigned char kFlagExtra = 4;
constexpr unsigned char kFlagName = 8;
constexpr unsigned char kFlagComment = 16;
constexpr unsigned char kFlagsReserved = 0xE0;
// Deflate cannot expand its input by more than this ratio, so a trailer's
// length above it is not worth allocating for up front.
constexpr uint64_t kLargestRatio = 1032;

uint32_t ReadLittle32(const unsigned char *bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittle32(unsigned char *bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// zlib's codes as the foundation's answer: exhausted memory is pending.
bool ZlibFailure(int code) {
  if (code == Z_MEM_ERROR) return KrErrorThrowOutOfMemory();
  return false;
}

// The growing output of a decompression; what it holds is freed unless taken.
struct Output {
  unsigned char *bytes = nullptr;
  uint64_t length = 0;
  uint64_t capacity = 0;
  ~Output() { KrMemoryDeallocate(bytes); }

  bool Reserve(uint64_t wanted) {
    if (wanted <= capacity) return true;
    if (wanted > UINT32_MAX) return KrErrorThrowOutOfMemory();
    uint64_t grown = std::min<uint64_t>(std::max<uint64_t>(wanted, 2 * capacity), UINT32_MAX);
    void *block;
    if (!KrMemoryReallocate(bytes, grown, block)) return false;
    bytes = static_cast<unsigned char *>(block);
    capacity = grown;
    return true;
  }
};

struct Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
};

// Steps over a NUL-terminated header field; false when it runs off the end.
bool SkipText(const unsigned char *bytes, uint32_t length, uint32_t &x_offset) {
  const void *end = memchr(bytes + x_offset, 0, length - x_offset);
  if (end == nullptr) return false;
  x_offset = static_cast<uint32_t>(static_cast<const unsigned char *>(end) - bytes) + 1;
  return true;
}

// The offset of the deflate stream of the member at x_offset.
bool SkipHeader(const unsigned char *bytes, uint32_t length, uint32_t &x_offset) {
  if (length - x_offset < kHeaderSize || memcmp(bytes + x_offset, kHeader, 3) != 0) return false;
  unsigned char flags = bytes[x_offset + 3];
  if ((flags & kFlagsReserved) != 0) return false;
  uint32_t offset = x_offset + kHeaderSize;
  if ((flags & kFlagExtra) != 0) {
    if (length - offset < 2) return false;
    uint32_t extra = bytes[offset] | bytes[offset + 1] << 8;
    if (length - offset - 2 < extra) return false;
    offset += 2 + extra;
  }
  if ((flags & kFlagName) != 0 && !SkipText(bytes, length, offset)) return false;
  if ((flags & kFlagComment) != 0 && !SkipText(bytes, length, offset)) return false;
  if ((flags & kFlagHeaderCrc) != 0) {
    if (length - offset < 2) return false;
    offset += 2;
  }
  x_offset = offset;
  return true;
}

// Inflates the member at x_offset onto the output and checks its trailer;
// x_offset ends after the trailer.
bool InflateMember(Inflater &inflater, const unsigned char *bytes, uint32_t length, uint32_t &x_offset,
                   Output &output) {
  uint32_t offset = x_offset;
  if (!SkipHeader(bytes, length, offset) || length - offset < kTrailerSize) return false;
  z_stream &stream = inflater.stream;
  stream.next_in = const_cast<unsigned char *>(bytes + offset);
  stream.avail_in = length - offset;
  uint64_t first = output.length;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    if (output.length == output.capacity && !output.Reserve(output.capacity + 1)) return false;
    stream.next_out = output.bytes + output.length;
    stream.avail_out = static_cast<uInt>(output.capacity - output.length);
    code = inflate(&stream, Z_NO_FLUSH);
    output.length = stream.next_out - output.bytes;
    // Room left over while zlib still wants more means the input ran out.
    if (code == Z_BUF_ERROR && stream.avail_out != 0) return false;
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) return ZlibFailure(code);
  }
  uint32_t end = length - stream.avail_in;
  if (length - end < kTrailerSize) return false;
  uint64_t produced = output.length - first;
  uLong crc = crc32(0, nullptr, 0);
  for (uint64_t done = 0; done < produced;) {
    uInt part = static_cast<uInt>(std::min<uint64_t>(produced - done, UINT32_MAX));
    crc = crc32(crc, output.bytes + first + done, part);
    done += part;
  }
  if (ReadLittle32(bytes + end) != crc || ReadLittle32(bytes + end + 4) != static_cast<uint32_t>(produced))
    return false;
  x_offset = end + kTrailerSize;
  return true;
}

}  // namespace

bool KrFiltersCompress(__KrData *data, __KrData *&r_data) {
  uint32_t count = KrDataGetLength(data);
  uint64_t room = uint64_t{count} + 30;
  uint64_t capacity = room + room / 999;
  if (capacity > UINT32_MAX) return KrErrorThrowOutOfMemory();
  void *block;
  if (!KrMemoryAllocate(capacity, block)) return false;
  unsigned char *bytes = static_cast<unsigned char *>(block);
  memcpy(bytes, kHeader, kHeaderSize);

  z_stream stream{};
  int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) {
    KrMemoryDeallocate(bytes);
    return ZlibFailure(code);
  }
  stream.next_in = KrDataGetBytePtr(data);
  stream.avail_in = count;
  stream.next_out = bytes + kHeaderSize;
  stream.avail_out = static_cast<uInt>(capacity - kHeaderSize - kTrailerSize);
  code = deflate(&stream, Z_FINISH);
  int end = deflateEnd(&stream);
  if (code != Z_STREAM_END || end != Z_OK) {
    KrMemoryDeallocate(bytes);
    return ZlibFailure(code == Z_STREAM_END ? end : code);
  }
  uint32_t size = kHeaderSize + static_cast<uint32_t>(stream.total_out);
  WriteLittle32(bytes + size, crc32(crc32(0, nullptr, 0), KrDataGetBytePtr(data), count));
  WriteLittle32(bytes + size + 4, count);
  if (KrDataCreateWithBytesAndRelease(bytes, size + kTrailerSize, r_data)) return true;
  KrMemoryDeallocate(bytes);
  return false;
}

bool KrFiltersIsCompressed(__KrData *data) {
  const unsigned char *bytes = KrDataGetBytePtr(data);
  return KrDataGetLength(data) > 9 && memcmp(bytes, kHeader, 3) == 0 && bytes[3] < 32;
}

bool KrFiltersDecompress(__KrData *data, __KrData *&r_data) {
  const unsigned char *bytes = KrDataGetBytePtr(data);
  uint32_t length = KrDataGetLength(data);
  if (length < kHeaderSize + kTrailerSize) return false;
  // The last trailer's length is exact for a single member; a corrupt one
  // can only cost a bounded first allocation.
  Output output;
  uint64_t hint = std::min<uint64_t>(ReadLittle32(bytes + length - 4), kLargestRatio * length);
  if (!output.Reserve(std::max<uint64_t>(hint, 64))) return false;

  Inflater inflater;
  int code = inflateInit2(&inflater.stream, -15);
  if (code != Z_OK) return ZlibFailure(code);
  inflater.open = true;
  uint32_t offset = 0;
  while (offset < length) {
    if (offset != 0 && inflateReset(&inflater.stream) != Z_OK) return false;
    if (!InflateMember(inflater, bytes, length, offset, output)) return false;
  }
  if (!KrDataCreateWithBytesAndRelease(output.bytes, static_cast<uint32_t>(output.length), r_data)) return false;
  output.bytes = nullptr;
  return true;
}
