// Writing the payload: a ZIP archive of one disk with 32-bit sizes, each
// member deflated, or stored when deflating would not make it smaller, its
// CRC-32 and sizes in both its local header and the central directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class KrZipWriter {
 public:
  // Writes at the start of an open file the caller keeps and closes;
  // `label` names it in messages.
  KrZipWriter(std::FILE *file, std::string label);

  // Adds the file at `path` as the member `name`: its bytes as UTF-8, with
  // "/" between folders (flagged as UTF-8 when any is not ASCII).
  bool addFile(const std::string &name, const std::string &path, std::string &r_message);
  // Writes the central directory and its end record and cuts the file
  // there; the archive is then whole.
  bool finish(std::string &r_message);

  // The archive's length so far.
  uint64_t size() const { return m_offset; }

 private:
  struct Entry {
    std::string name;
    uint16_t method;
    uint16_t flags;
    uint16_t time;
    uint16_t date;
    uint32_t crc;
    uint32_t compressed;
    uint32_t uncompressed;
    uint32_t offset;
  };

  static void PutSharedFields(uint8_t *&x_at, const Entry &entry);
  bool write(const void *bytes, size_t length, std::string &r_message);
  bool seekTo(uint64_t offset, std::string &r_message);
  bool writeFailed(std::string &r_message);
  bool deflateMember(std::FILE *input, const std::string &path, Entry &x_entry, std::string &r_message);
  bool storeMember(std::FILE *input, const std::string &path, Entry &x_entry, std::string &r_message);
  bool fitsInArchive(uint64_t length, std::string &r_message);

  std::FILE *m_file;
  std::string m_label;
  uint64_t m_offset = 0;
  std::vector<Entry> m_entries;
};
