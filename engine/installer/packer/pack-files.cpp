// Reading inputs whole and writing outputs through temporaries, so that the
// packer either writes every output whole or leaves none.
#include "engine/installer/packer/pack-files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

bool KrPackReadFile(const std::string &path, std::vector<uint8_t> &r_bytes, std::string &r_message) {
  // Not blocking, so that a named pipe is refused rather than waited on.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    r_message = "cannot read " + path + ": " + Reason();
    return false;
  }
  struct stat status;
  std::FILE *file = nullptr;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || (file = fdopen(descriptor, "rb")) == nullptr) {
    r_message = "cannot read " + path + ": not a file";
    ::close(descriptor);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  const std::string reason = Reason();
  std::fclose(file);
  if (failed) {
    r_message = "cannot read " + path + ": " + reason;
    return false;
  }
  r_bytes.swap(bytes);
  return true;
}

KrPackTemporary::KrPackTemporary(std::string final_path) : m_final_path(std::move(final_path)) {}

KrPackTemporary::~KrPackTemporary() {
  if (m_file != nullptr) std::fclose(m_file);
  if (!m_path.empty() && !m_committed) unlink(m_path.c_str());
  if (!m_replaced_path.empty()) unlink(m_replaced_path.c_str());
}

bool KrPackTemporary::open(std::string &r_message) {
  std::string pattern = m_final_path + ".XXXXXX";
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    r_message = "cannot write " + m_final_path + ": " + Reason();
    return false;
  }
  m_path = pattern;
  m_file = fdopen(descriptor, "w+b");
  if (m_file == nullptr) {
    r_message = "cannot write " + m_final_path + ": " + Reason();
    ::close(descriptor);
    return false;
  }
  return true;
}

bool KrPackTemporary::close(unsigned mode, std::string &r_message) {
  const bool flushed = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0 && fchmod(fileno(m_file), mode) == 0;
  const std::string reason = Reason();
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (flushed && closed) return true;
  r_message = "cannot write " + m_final_path + ": " + (flushed ? Reason() : reason);
  return false;
}

bool KrPackTemporary::commit(std::string &r_message) {
  struct stat status;
  if (lstat(m_final_path.c_str(), &status) == 0) {
    // A folder in the way is refused, not moved aside: it is no output of
    // an earlier packing.
    if (S_ISDIR(status.st_mode)) errno = EISDIR;
    // The file there moves aside, to a name of its own beside it.
    std::string aside = m_final_path + ".XXXXXX";
    const int descriptor = S_ISDIR(status.st_mode) ? -1 : mkstemp(aside.data());
    if (descriptor < 0) {
      r_message = "cannot write " + m_final_path + ": " + Reason();
      return false;
    }
    ::close(descriptor);
    if (std::rename(m_final_path.c_str(), aside.c_str()) != 0) {
      r_message = "cannot write " + m_final_path + ": " + Reason();
      unlink(aside.c_str());
      return false;
    }
    m_replaced_path = aside;
  }
  if (std::rename(m_path.c_str(), m_final_path.c_str()) != 0) {
    r_message = "cannot write " + m_final_path + ": " + Reason();
    revert();
    return false;
  }
  m_committed = true;
  return true;
}

void KrPackTemporary::revert() {
  if (m_committed) {
    unlink(m_final_path.c_str());
    m_committed = false;
    m_path.clear();
  }
  // A file that cannot be put back stays under its name aside rather than
  // being lost.
  if (!m_replaced_path.empty()) std::rename(m_replaced_path.c_str(), m_final_path.c_str());
  m_replaced_path.clear();
}

bool KrPackCommitAll(const std::vector<std::unique_ptr<KrPackTemporary>> &outputs, std::string &r_message) {
  for (size_t index = 0; index < outputs.size(); ++index) {
    if (outputs[index]->commit(r_message)) continue;
    while (index > 0) outputs[--index]->revert();
    return false;
  }
  return true;
}
