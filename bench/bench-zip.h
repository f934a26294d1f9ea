// ZIP archives the payload benchmarks read, laid out in memory: members
// deflated by zlib (raw, level 6) or stored, a central directory and an end
// record, with the 32-bit sizes the payload reader supports.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

using KrBenchBytes = std::vector<uint8_t>;

class KrBenchZip {
 public:
  // Adds a member; a name ending in "/" is a folder and holds nothing.
  void add(const std::string &name, const KrBenchBytes &content, bool deflate) {
    if (deflate)
      addDeflated(name, content, RawDeflate(content));
    else
      addMember(name, content, content, 0);
  }
  // The same with the content's raw deflate stream made already.
  void addDeflated(const std::string &name, const KrBenchBytes &content, const KrBenchBytes &packed) {
    addMember(name, content, packed, 8);
  }

  // The directory and end record appended; the archive's bytes.
  const KrBenchBytes &finish() {
    const uint32_t directory = static_cast<uint32_t>(m_bytes.size());
    for (const Member &member : m_members) header(0x02014B50, member, true);
    const uint32_t directory_size = static_cast<uint32_t>(m_bytes.size()) - directory;
    const uint32_t count = static_cast<uint32_t>(m_members.size());
    Put(0x06054B50, 4);
    for (uint32_t field : {0u, 0u, count, count}) Put(field, 2);
    Put(directory_size, 4);
    Put(directory, 4);
    Put(0, 2);
    return m_bytes;
  }

  static KrBenchBytes RawDeflate(const KrBenchBytes &content) {
    z_stream stream = {};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    KrBenchBytes packed(deflateBound(&stream, content.size()));
    stream.next_in = const_cast<Bytef *>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
  }

 private:
  // 1 January 2024 in the DOS form, so that unzip sets a plain date.
  static constexpr uint32_t kDate = (2024 - 1980) << 9 | 1 << 5 | 1;

  struct Member {
    std::string name;
    uint32_t crc;
    uint32_t packed_size;
    uint32_t size;
    uint32_t offset;
    uint32_t method;
  };

  void addMember(const std::string &name, const KrBenchBytes &content, const KrBenchBytes &packed, uint32_t method) {
    Member member = {name, static_cast<uint32_t>(crc32(0, content.data(), static_cast<uInt>(content.size()))),
                     static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(content.size()),
                     static_cast<uint32_t>(m_bytes.size()), method};
    header(0x04034B50, member, false);
    m_bytes.insert(m_bytes.end(), packed.begin(), packed.end());
    m_members.push_back(member);
  }

  void Put(uint32_t value, int width) {
    for (int i = 0; i < width; ++i) m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }

  // A local header, or a central entry with its extra fields and offset.
  void header(uint32_t signature, const Member &member, bool central) {
    Put(signature, 4);
    if (central) Put(20, 2);
    for (uint32_t field : {20u, 0u, member.method, 0u, kDate}) Put(field, 2);
    for (uint32_t field : {member.crc, member.packed_size, member.size}) Put(field, 4);
    Put(static_cast<uint32_t>(member.name.size()), 2);
    Put(0, 2);
    if (central) {
      for (uint32_t field : {0u, 0u, 0u}) Put(field, 2);
      Put(member.name.back() == '/' ? 0x10u : 0u, 4);
      Put(member.offset, 4);
    }
    m_bytes.insert(m_bytes.end(), member.name.begin(), member.name.end());
  }

  KrBenchBytes m_bytes;
  std::vector<Member> m_members;
};
