// The packer's file handling: files read whole, and output written to a
// temporary file beside its final name that only a commit renames into
// place.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The whole file; false with a message naming it when it cannot be read.
bool KrPackReadFile(const std::string &path, std::vector<uint8_t> &r_bytes, std::string &r_message);

// A temporary file in the folder of `final_path`, removed when this goes
// unless `commit` renamed it to that path. A file the commit replaced is
// kept aside until this goes, so that `revert` can put it back.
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
  // Renames the closed file to its final path; a folder there is refused.
  bool commit(std::string &r_message);
  // Undoes a commit: the file it replaced, or none, is at the final path again.
  void revert();

 private:
  std::string m_final_path;
  std::string m_path;
  // Where the file that was at the final path waits while the commit may
  // still be undone.
  std::string m_replaced_path;
  std::FILE *m_file = nullptr;
  bool m_committed = false;
};

// Commits every output, or, when one cannot be, reverts those committed
// before it, so that the outputs of an earlier packing stay together.
bool KrPackCommitAll(const std::vector<std::unique_ptr<KrPackTemporary>> &outputs, std::string &r_message);
