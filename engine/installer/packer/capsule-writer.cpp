// The capsule's sections and their compression. The digest section carries
// the MD5 of every byte before its own header, padding included, which is
// what the reader has hashed when it reaches it.
#include "engine/installer/packer/capsule-writer.h"

#include <zlib.h>

#include "engine/installer/capsule.h"
#include "foundation/digest.h"

namespace {

constexpr uint32_t kPrologueSize = 8;
constexpr uint32_t kShortKindLimit = 128;
constexpr uint32_t kShortLengthLimit = 1u << 24;

void AppendBigEndian(uint32_t word, KrPackBytes &x_bytes) {
  for (int shift = 24; shift >= 0; shift -= 8) x_bytes.push_back(static_cast<uint8_t>(word >> shift));
}

}  // namespace

void KrCapsuleAppendSection(uint32_t kind, const uint8_t *body, uint32_t length, KrPackBytes &x_bytes) {
  if (kind < kShortKindLimit && length < kShortLengthLimit) {
    AppendBigEndian(kind << 24 | length, x_bytes);
  } else {
    AppendBigEndian(0x80000000u | (kind & 0x7F) << 24 | (length & 0xFFFFFF), x_bytes);
    AppendBigEndian((kind >> 7) << 8 | length >> 24, x_bytes);
  }
  x_bytes.insert(x_bytes.end(), body, body + length);
  x_bytes.resize(x_bytes.size() + (-length & 3), 0);
}

KrPackBytes KrCapsuleLayOut(const std::vector<KrCapsuleSectionBody> &sections) {
  KrPackBytes bytes;
  const uint8_t prologue[kPrologueSize] = {};
  KrCapsuleAppendSection(kKrCapsuleSectionPrologue, prologue, kPrologueSize, bytes);
  for (const KrCapsuleSectionBody &section : sections)
    KrCapsuleAppendSection(section.kind, section.body.data(), static_cast<uint32_t>(section.body.size()), bytes);
  unsigned char digest[kKrMd5DigestSize];
  KrMd5Digest(bytes.data(), static_cast<int64_t>(bytes.size()), digest);
  KrCapsuleAppendSection(kKrCapsuleSectionDigest, digest, kKrMd5DigestSize, bytes);
  KrCapsuleAppendSection(kKrCapsuleSectionEnd, nullptr, 0, bytes);
  return bytes;
}

bool KrCapsuleCompress(const KrPackBytes &bytes, KrPackBytes &r_compressed, std::string &r_message) {
  if (bytes.size() > UINT32_MAX) {
    r_message = "the project is 4 GiB or more";
    return false;
  }
  z_stream stream = {};
  // Raw deflate: the reader inflates with window bits -15, so no zlib
  // header or trailer.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    r_message = "the compressor could not be set up";
    return false;
  }
  KrPackBytes compressed(deflateBound(&stream, bytes.size()) + 8);
  stream.next_in = const_cast<Bytef *>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<uInt>(compressed.size());
  const int status = deflate(&stream, Z_FINISH);
  const uint64_t length = stream.total_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    r_message = "the project could not be compressed";
    return false;
  }
  // The reader never hands its last 4 bytes to the inflater and reads
  // nothing but whole words: pad to a multiple of 4, then 4 more.
  const uint64_t padded = length + (-length & 3) + 4;
  if (padded > UINT32_MAX) {
    r_message = "the compressed project is 4 GiB or more";
    return false;
  }
  compressed.resize(length);
  compressed.resize(padded, 0);
  r_compressed.swap(compressed);
  return true;
}
