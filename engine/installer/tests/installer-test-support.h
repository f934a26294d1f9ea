// What the installer's tests share: a temporary folder, the fixture scripts
// run through python3, files read whole, and an archive opened from a file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/installer/file-map.h"
#include "engine/installer/payload-archive.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"

using KrTestBytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class KrTestFolder {
 public:
  KrTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-installer-XXXXXX").string();
    m_path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~KrTestFolder() {
    if (!m_path.empty()) std::filesystem::remove_all(m_path);
  }
  std::string operator/(const std::string &name) const { return m_path + "/" + name; }
  const std::string &path() const { return m_path; }

 private:
  std::string m_path;
};

inline bool KrTestRun(const std::string &command) { return std::system(command.c_str()) == 0; }

// Runs the python3 script at `script` (in the caller's KR_TEST_DIR) with its
// arguments.
inline bool KrTestRunScript(const std::string &script, const std::string &arguments) {
  return KrTestRun("python3 '" + script + "' " + arguments);
}

inline KrTestBytes KrTestReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return KrTestBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void KrTestWriteFile(const std::string &path, const KrTestBytes &bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A member name made from its raw bytes, as the reader makes entry names.
inline __KrString *KrTestNativeName(const std::string &bytes) {
  __KrString *name = nullptr;
  EXPECT_TRUE(KrStringCreateWithNativeChars(bytes.data(), static_cast<uint32_t>(bytes.size()), name));
  return name;
}

// A member name from its bytes as UTF-8, as the reader makes the names of
// entries flagged so.
inline __KrString *KrTestUtf8Name(const std::string &bytes) {
  __KrString *name = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), kKrStringEncodingUTF8, false,
                                      name));
  return name;
}

inline std::string KrTestUtf8(__KrString *string) {
  char *bytes = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(KrStringConvertToUTF8(string, bytes, length));
  std::string text(bytes != nullptr ? bytes : "", length);
  KrMemoryDeallocate(bytes);
  return text;
}

// A file mapped and opened as an archive, both undone at the end.
class KrTestArchive {
 public:
  KrTestArchive() = default;
  KrTestArchive(const KrTestArchive &) = delete;
  KrTestArchive &operator=(const KrTestArchive &) = delete;
  ~KrTestArchive() {
    KrPayloadArchiveClose(m_archive);
    KrFileUnmap(m_mapping);
  }

  // False with the reason recorded when the file maps but will not open.
  bool open(const std::string &path) {
    const uint8_t *data;
    uint32_t size;
    if (!KrFileMapReadOnly(path.c_str(), m_mapping, data, size)) {
      ADD_FAILURE() << "cannot map " << path;
      return false;
    }
    return KrPayloadArchiveOpen(data, size, m_archive);
  }
  KrPayloadArchive *get() const { return m_archive; }

 private:
  KrFileMapping *m_mapping = nullptr;
  KrPayloadArchive *m_archive = nullptr;
};

// Every chunk an extraction delivered, as the callback saw it.
struct KrTestChunks {
  KrTestBytes bytes;
  std::vector<uint32_t> lengths;
  std::vector<uint32_t> befores;
  std::vector<uint32_t> totals;

  static bool Collect(void *context, const uint8_t *bytes, uint32_t length, uint32_t before, uint32_t total) {
    KrTestChunks &chunks = *static_cast<KrTestChunks *>(context);
    chunks.bytes.insert(chunks.bytes.end(), bytes, bytes + length);
    chunks.lengths.push_back(length);
    chunks.befores.push_back(before);
    chunks.totals.push_back(total);
    return true;
  }
};

#ifdef KR_TEST_DIR
// The fixture script's archive of assorted members (stored, deflated, empty,
// folders, a UTF-8 name, a 200000-byte member), made once per program; for
// the tests that are told where the scripts are.
inline const std::string &KrTestMembersArchive() {
  static KrTestFolder folder;
  static const std::string path = [] {
    std::string made = folder / "members.zip";
    EXPECT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", "members '" + made + "'"));
    return made;
  }();
  return path;
}
#endif
