// The packer's file handling: files read whole, and output written to a
// temporary file beside its final name that only a commit renames into
// place.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The whole file; false with a message naming it when it cannot be read.
bool KrPackReadFile(const std::string &path, std::vector<uint8_t> &r_bytes, std::string &r_message);

// A temporary file in the folder of `final_path`, removed when this goes
// unless `commit` renamed it to that path.
class KrPackTemporary {
 public:
  explicit KrPackTemporary(std::string final_path);
  KrPackTemporary(const KrPackTemporary &) = delete;
  KrPackTemporary &operator=(const KrPackTemporary &) = delete;
  ~KrPackTemporary();

  // Makes the file, open for reading and writing; false with the reason.
  bool open(std::string &r_message);
  std::FILE *file() const { return m_file; }
  const std::string &finalPath() const { return m_final_path; }
  // Flushes and closes the file and gives it the permission bits.
  bool close(unsigned mode, std::string &r_message);
  // Renames the closed file to its final path.
  bool commit(std::string &r_message);

 private:
  std::string m_final_path;
  std::string m_path;
  std::FILE *m_file = nullptr;
  bool m_committed = false;
};
