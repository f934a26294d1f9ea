// File access for tests that read and write real files through the engine:
// engine paths are the host's own, and a file is held in memory while open.
#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "foundation/string.h"

inline std::string KrTestReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void KrTestWriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes in memory; written back to the disk when it closes.
class KrDiskStream : public KrMemoryStream {
 public:
  KrDiskStream(std::string path, bool writing) : KrMemoryStream(nullptr, 0), m_path(std::move(path)) {
    if (writing) return;
    std::string bytes = KrTestReadFile(m_path);
    write(bytes.data(), uint32_t(bytes.size()));
    seek(0, kKrStreamFromStart);
    m_writing = false;
  }
  void close() override {
    if (m_writing) KrTestWriteFile(m_path, std::string(reinterpret_cast<const char *>(data_), length_));
    KrMemoryStream::close();
  }

 private:
  std::string m_path;
  bool m_writing = true;
};

// Engine paths are the host's own; files that exist open for reading, and
// any path in an existing folder for writing.
class KrDiskSystem : public KrSystemInterface {
 public:
  int opens = 0;
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return KrStringCopy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return KrStringCopy(native, r_path); }
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override {
    return !KrStringIsEmpty(path) && KrStringCopy(path, r_resolved);
  }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool) override {
    opens++;
    std::string name = KrStringGetCString(path);
    bool writing = mode == kKrSystemFileWrite;
    if (!writing && access(name.c_str(), R_OK) != 0) return nullptr;
    if (writing && !std::ofstream(name, std::ios::binary | std::ios::app)) return nullptr;
    return new KrDiskStream(name, writing);
  }
};
