// The payload's ZIP writer. A member is deflated straight from its file into
// the archive while its CRC-32 is taken; when the deflated form comes out no
// smaller, the file is read again and stored instead over the same place.
// The local header is written first with the sizes unknown and filled in
// once the data is out, since the reader takes no data descriptors.
#include "engine/installer/packer/zip-writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint16_t kVersionStored = 10;
constexpr uint16_t kVersionDeflated = 20;
constexpr size_t kChunk = 65536;
constexpr uint32_t kMaxEntries = 0xFFFF;
// The image carries the archive after a 32-bit length word that counts
// itself, and the reader's offsets are 32-bit.
constexpr uint64_t kMaxArchive = 0xFFFFFFFFull - 4;

void Put16(uint8_t *&x_at, uint16_t value) {
  *x_at++ = static_cast<uint8_t>(value);
  *x_at++ = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t *&x_at, uint32_t value) {
  Put16(x_at, static_cast<uint16_t>(value));
  Put16(x_at, static_cast<uint16_t>(value >> 16));
}

// The modification time in the MS-DOS form, local time as the archivers
// write it; times before 1980 cannot be held and become its first day.
void DosTime(const std::string &path, uint16_t &r_time, uint16_t &r_date) {
  struct stat status;
  std::tm local = {};
  const time_t when = stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
  if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
    r_time = 0;
    r_date = 1 << 5 | 1;
    return;
  }
  r_time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  r_date = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

std::string Reason() { return std::strerror(errno); }

}  // namespace

// The fields a local header and a central entry share, in the same order:
// version needed, flags, method, time, date, CRC-32, sizes, name length and
// the (empty) extra field's.
void KrZipWriter::PutSharedFields(uint8_t *&x_at, const Entry &entry) {
  Put16(x_at, entry.method == kMethodStored ? kVersionStored : kVersionDeflated);
  Put16(x_at, entry.flags);
  Put16(x_at, entry.method);
  Put16(x_at, entry.time);
  Put16(x_at, entry.date);
  Put32(x_at, entry.crc);
  Put32(x_at, entry.compressed);
  Put32(x_at, entry.uncompressed);
  Put16(x_at, static_cast<uint16_t>(entry.name.size()));
  Put16(x_at, 0);
}

KrZipWriter::KrZipWriter(std::FILE *file, std::string label) : m_file(file), m_label(std::move(label)) {}

bool KrZipWriter::writeFailed(std::string &r_message) {
  r_message = "cannot write " + m_label + ": " + Reason();
  return false;
}

bool KrZipWriter::write(const void *bytes, size_t length, std::string &r_message) {
  if (length != 0 && std::fwrite(bytes, 1, length, m_file) != length) return writeFailed(r_message);
  m_offset += length;
  return true;
}

bool KrZipWriter::seekTo(uint64_t offset, std::string &r_message) {
  if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return writeFailed(r_message);
  m_offset = offset;
  return true;
}

bool KrZipWriter::fitsInArchive(uint64_t length, std::string &r_message) {
  if (m_offset + length <= kMaxArchive) return true;
  r_message = "the payload would reach 4 GiB, more than a payload can hold";
  return false;
}

bool KrZipWriter::deflateMember(std::FILE *input, const std::string &path, Entry &x_entry, std::string &r_message) {
  z_stream stream = {};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    r_message = "the compressor could not be set up";
    return false;
  }
  std::vector<uint8_t> in(kChunk), out(kChunk);
  uint64_t read_total = 0, written_total = 0;
  uLong crc = crc32(0, nullptr, 0);
  bool ok = true;
  int flush = Z_NO_FLUSH;
  while (ok && flush != Z_FINISH) {
    const size_t got = std::fread(in.data(), 1, kChunk, input);
    if (std::ferror(input)) {
      r_message = "cannot read " + path + ": " + Reason();
      ok = false;
      break;
    }
    read_total += got;
    if (read_total >= 0xFFFFFFFFull) {
      r_message = path + " is 4 GiB or more, more than a payload member can hold";
      ok = false;
      break;
    }
    crc = crc32(crc, in.data(), static_cast<uInt>(got));
    flush = std::feof(input) ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(kChunk);
      deflate(&stream, flush);
      const size_t made = kChunk - stream.avail_out;
      written_total += made;
      ok = fitsInArchive(made, r_message) && write(out.data(), made, r_message);
    } while (ok && stream.avail_out == 0);
  }
  deflateEnd(&stream);
  if (!ok) return false;
  x_entry.crc = static_cast<uint32_t>(crc);
  x_entry.uncompressed = static_cast<uint32_t>(read_total);
  x_entry.compressed = static_cast<uint32_t>(written_total);
  return true;
}

bool KrZipWriter::storeMember(std::FILE *input, const std::string &path, Entry &x_entry, std::string &r_message) {
  std::vector<uint8_t> in(kChunk);
  uint64_t total = 0;
  std::rewind(input);
  for (;;) {
    const size_t got = std::fread(in.data(), 1, kChunk, input);
    if (std::ferror(input)) {
      r_message = "cannot read " + path + ": " + Reason();
      return false;
    }
    if (got == 0) break;
    total += got;
    if (!write(in.data(), got, r_message)) return false;
  }
  // The file changed between the two reads: its CRC no longer holds.
  if (total != x_entry.uncompressed) {
    r_message = path + " changed while it was packed";
    return false;
  }
  x_entry.method = kMethodStored;
  x_entry.compressed = x_entry.uncompressed;
  return true;
}

bool KrZipWriter::addFile(const std::string &name, const std::string &path, std::string &r_message) {
  if (m_entries.size() >= kMaxEntries) {
    r_message = "a payload holds at most 65535 files";
    return false;
  }
  if (name.empty() || name.size() > 0xFFFF) {
    r_message = "the payload cannot hold the name " + name;
    return false;
  }
  std::FILE *input = std::fopen(path.c_str(), "rb");
  if (input == nullptr) {
    r_message = "cannot read " + path + ": " + Reason();
    return false;
  }
  Entry entry = {};
  entry.name = name;
  entry.method = kMethodDeflated;
  for (unsigned char c : name)
    if (c >= 0x80) entry.flags = kFlagUtf8;
  DosTime(path, entry.time, entry.date);
  entry.offset = static_cast<uint32_t>(m_offset);
  const uint64_t data_start = m_offset + kLocalHeaderSize + name.size();
  uint8_t header[kLocalHeaderSize];
  bool ok = fitsInArchive(kLocalHeaderSize + name.size(), r_message) && write(header, sizeof header, r_message) &&
            write(name.data(), name.size(), r_message) && deflateMember(input, path, entry, r_message);
  if (ok && entry.compressed >= entry.uncompressed)
    ok = seekTo(data_start, r_message) && storeMember(input, path, entry, r_message);
  std::fclose(input);
  if (!ok) return false;
  const uint64_t data_end = m_offset;
  uint8_t *at = header;
  Put32(at, kLocalSignature);
  PutSharedFields(at, entry);
  if (!seekTo(entry.offset, r_message) || !write(header, sizeof header, r_message) || !seekTo(data_end, r_message))
    return false;
  m_entries.push_back(std::move(entry));
  return true;
}

bool KrZipWriter::finish(std::string &r_message) {
  const uint64_t directory_start = m_offset;
  for (const Entry &entry : m_entries) {
    uint8_t header[46];
    uint8_t *at = header;
    Put32(at, kCentralSignature);
    Put16(at, kVersionDeflated);
    PutSharedFields(at, entry);
    Put16(at, 0);  // comment
    Put16(at, 0);  // disk
    Put16(at, 0);  // internal attributes
    Put32(at, 0);  // external attributes
    Put32(at, entry.offset);
    if (!fitsInArchive(sizeof header + entry.name.size() + 22, r_message) || !write(header, sizeof header, r_message) ||
        !write(entry.name.data(), entry.name.size(), r_message))
      return false;
  }
  uint8_t end[22];
  uint8_t *at = end;
  Put32(at, kEndSignature);
  Put16(at, 0);
  Put16(at, 0);
  Put16(at, static_cast<uint16_t>(m_entries.size()));
  Put16(at, static_cast<uint16_t>(m_entries.size()));
  Put32(at, static_cast<uint32_t>(m_offset - directory_start));
  Put32(at, static_cast<uint32_t>(directory_start));
  Put16(at, 0);
  if (!write(end, sizeof end, r_message)) return false;
  // A member stored after its deflated form came out larger leaves the
  // file longer than the archive.
  if (std::fflush(m_file) != 0 || ftruncate(fileno(m_file), static_cast<off_t>(m_offset)) != 0)
    return writeFailed(r_message);
  return true;
}
