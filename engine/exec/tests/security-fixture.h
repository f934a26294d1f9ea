// What the security tests share: a context with a result and an it, a
// scratch folder, the library's command-line tool run over files there, and
// the native bytes of texts in both directions.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/exec/tests/it-result-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/variable.h"
#include "foundation/memory.h"
#include "foundation/string.h"

// Gives each test a fresh folder under /tmp and plain std::string views of engine values. SetUp
// runs the base fixture and then makes folder_, which path, writeFile, readFile and run all work
// in; TearDown undoes the two in reverse order. native turns bytes into an engine string and
// bytesOf turns a value back, so it and result can be compared with ordinary text.
class KrSecurityTest : public KrItResultTest {
 protected:
  void SetUp() override {
    KrItResultTest::SetUp();
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/kr-security-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    KrItResultTest::TearDown();
  }

  std::string path(const std::string &leaf) const { return folder_ + "/" + leaf; }
  void writeFile(const std::string &leaf, const std::string &bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are flushed before a
    // command reads the file.
    std::ofstream(path(leaf), std::ios::binary) << bytes;
  }
  std::string readFile(const std::string &leaf) const {
    std::ifstream in(path(leaf), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The standard output of a shell command run in the scratch folder; the
  // command must succeed.
  std::string run(const std::string &command) const {
    FILE *pipe = popen(("cd " + folder_ + " && " + command).c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
  }
  static std::string hexOf(const std::string &bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // Unsigned, so that a byte above 127 cannot give a negative index: 0xa3 picks digits 10 and 3,
    // "a3".
    for (unsigned char byte : bytes) {
      text += kDigits[byte >> 4];
      text += kDigits[byte & 15];
    }
    return text;
  }

  // The caller owns the string returned, for example through a KrAutoValue.
  static __KrString *native(const std::string &bytes) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(bytes.data(), static_cast<uint32_t>(bytes.size()), made));
    return made;
  }
  static std::string bytesOf(__KrValue *value) {
    if (value == nullptr) return "";
    if (KrValueGetTypeCode(value) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(value);
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    char *chars = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(KrStringConvertToNative(static_cast<__KrString *>(value), chars, count));
    // Copied by count, so zero bytes survive, and before the converted buffer is freed.
    std::string bytes(chars, count);
    KrMemoryDeallocate(chars);
    return bytes;
  }
  // A value that is not a reference reads as "", the same as an empty string.
  static std::string bytesOf(const KrExecValue &value) {
    return KrExecValueIsReference(value) ? bytesOf(static_cast<__KrValue *>(value.valueref)) : "";
  }
  std::string it() const { return bytesOf(scope_.variable->getExecValue()); }
  static std::string result() { return bytesOf(Krresult->getExecValue()); }

  std::string folder_;
};

// The system's generator, as the engine's own source gives it.
inline bool KrSecurityTestRandomData(uint32_t count, __KrData *&r_data) {
  std::string bytes(count, '\0');
  // A short read counts as failure and leaves r_data untouched; a count of zero skips the
  // generator.
  if (count != 0 && getrandom(bytes.data(), count, 0) != static_cast<ssize_t>(count)) return false;
  return KrDataCreateWithBytes(bytes.data(), count, r_data);
}
