// Reading a program image from its file: a real program built by the
// MinGW-w64 compiler, with a section added by its objcopy, found where
// objdump says its data lies, and headers cut or bent in each way the
// reader must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "engine/installer/pe-file.h"
#include "engine/installer/tests/installer-test-support.h"

namespace {

constexpr char kProjectText[] = "project bytes added by objcopy";

uint32_t U32(const KrTestBytes &bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void Put32(KrTestBytes &bytes, size_t offset, uint32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }

// The file offset objdump gives for the section, or -1.
long ObjdumpFileOffset(const std::string &image, const std::string &name, const std::string &scratch) {
  if (!KrTestRun("x86_64-w64-mingw32-objdump -h '" + image + "' > '" + scratch + "'")) return -1;
  KrTestBytes text = KrTestReadFile(scratch);
  std::istringstream lines(std::string(text.begin(), text.end()));
  std::string index, found, size, vma, lma, offset;
  while (lines >> index >> found) {
    if (found == name && lines >> size >> vma >> lma >> offset) return std::stol(offset, nullptr, 16);
    lines.ignore(1 << 16, '\n');
  }
  return -1;
}

class PeFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_folder = new KrTestFolder;
    const KrTestFolder &folder = *s_folder;
    KrTestWriteFile(folder / "program.c", KrTestBytes(kSource, kSource + sizeof kSource - 1));
    KrTestWriteFile(folder / "project", KrTestBytes(kProjectText, kProjectText + sizeof kProjectText - 1));
    ASSERT_TRUE(KrTestRun("x86_64-w64-mingw32-gcc -O1 -o '" + folder / "program.exe" + "' '" + folder / "program.c" + "'"));
    // objcopy places a new section of a program at the address it is told,
    // here the end of the image, rounded to its section alignment.
    ASSERT_TRUE(KrTestRun("x86_64-w64-mingw32-objcopy --add-section .project='" + folder / "project" +
                          "' --set-section-flags .project=contents,alloc,load,readonly,data "
                          "--change-section-address .project=$(printf '0x%x' $(( 0x140000000 + $("
                          "x86_64-w64-mingw32-objdump -x '" + folder / "program.exe" +
                          "' | awk '/^SizeOfImage/ { print \"0x\" $2 }') ))) '" + folder / "program.exe" + "' '" +
                          folder / "carrier.exe" + "'"));
    s_image = new KrTestBytes(KrTestReadFile(folder / "carrier.exe"));
  }
  static void TearDownTestSuite() {
    delete s_image;
    delete s_folder;
  }

  static constexpr char kSource[] = "int main(void) { return 0; }\n";
  static inline KrTestFolder *s_folder = nullptr;
  static inline KrTestBytes *s_image = nullptr;
};

TEST_F(PeFileTest, FindsAnAddedSectionWhereObjdumpSaysItsDataLies) {
  uint32_t offset = 0, size = 0;
  ASSERT_TRUE(KrImageFindSectionInFile((*s_folder / "carrier.exe").c_str(), ".project", offset, size));
  EXPECT_EQ(long{offset}, ObjdumpFileOffset(*s_folder / "carrier.exe", ".project", *s_folder / "objdump.txt"));
  ASSERT_EQ(size, sizeof kProjectText - 1) << "the data is cut to the section's virtual size";
  EXPECT_EQ(std::memcmp(s_image->data() + offset, kProjectText, size), 0);
}

TEST_F(PeFileTest, NamesMatchWholeAndExactly) {
  KrPeLayout layout;
  const char *reason;
  ASSERT_TRUE(KrPeReadLayout(s_image->data(), s_image->size(), layout, reason));
  uint16_t index;
  EXPECT_TRUE(KrPeFindSection(s_image->data(), layout, ".text", index));
  EXPECT_TRUE(KrPeFindSection(s_image->data(), layout, ".project", index));
  EXPECT_EQ(index, layout.section_count - 1);
  for (const char *name : {".proj", ".project2", ".PROJECT", ".payload"})
    EXPECT_FALSE(KrPeFindSection(s_image->data(), layout, name, index)) << name;
  uint32_t offset, size;
  EXPECT_FALSE(KrImageFindSectionInFile((*s_folder / "carrier.exe").c_str(), ".payload", offset, size));
  EXPECT_FALSE(KrImageFindSectionInFile((*s_folder / "program.c").c_str(), ".project", offset, size));
  EXPECT_FALSE(KrImageFindSectionInFile((*s_folder / "missing.exe").c_str(), ".project", offset, size));
}

TEST_F(PeFileTest, ChecksumAgreesWithTheOneObjcopyWrote) {
  KrPeLayout layout;
  const char *reason;
  ASSERT_TRUE(KrPeReadLayout(s_image->data(), s_image->size(), layout, reason));
  const uint32_t stored = U32(*s_image, layout.checksum_offset);
  ASSERT_NE(stored, 0u);
  // In uneven pieces, to cross word boundaries between them.
  KrPeChecksum checksum(layout.checksum_offset);
  for (size_t at = 0; at < s_image->size(); at += 777)
    checksum.add(s_image->data() + at, std::min<size_t>(777, s_image->size() - at));
  EXPECT_EQ(checksum.value(), stored);
}

TEST_F(PeFileTest, RefusesHeadersThatAreNoImageOrRunPastTheFile) {
  KrPeLayout layout;
  const char *reason;
  ASSERT_TRUE(KrPeReadLayout(s_image->data(), s_image->size(), layout, reason));
  const uint32_t nt = U32(*s_image, 0x3C);
  const size_t table = layout.section_table_offset;
  struct Case {
    const char *what;
    std::function<void(KrTestBytes &)> bend;
  };
  const Case kCases[] = {
      {"no bytes", [](KrTestBytes &b) { b.clear(); }},
      {"cut inside the DOS header", [](KrTestBytes &b) { b.resize(40); }},
      {"no DOS signature", [](KrTestBytes &b) { b[0] = 'Z'; }},
      {"NT headers past the end", [&](KrTestBytes &b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size()) - 8); }},
      {"NT headers at the largest offset", [&](KrTestBytes &b) { Put32(b, 0x3C, 0xFFFFFFFF); }},
      {"no NT signature", [&](KrTestBytes &b) { b[nt + 1] = 'X'; }},
      {"an unknown optional header", [&](KrTestBytes &b) { b[nt + 24] = 0x07; }},
      {"an optional header too short", [&](KrTestBytes &b) { b[nt + 20] = 40, b[nt + 21] = 0; }},
      {"a file alignment of 0", [&](KrTestBytes &b) { Put32(b, nt + 24 + 36, 0); }},
      {"a file alignment of 600", [&](KrTestBytes &b) { Put32(b, nt + 24 + 36, 600); }},
      {"a file alignment of 2 GiB", [&](KrTestBytes &b) { Put32(b, nt + 24 + 36, 0x80000000), Put32(b, nt + 24 + 32, 0x80000000); }},
      {"a section alignment below the file's", [&](KrTestBytes &b) { Put32(b, nt + 24 + 32, 256); }},
      {"more sections than the file holds", [&](KrTestBytes &b) { b[nt + 6] = 0xFF, b[nt + 7] = 0xFF; }},
      {"a section's data past the end", [&](KrTestBytes &b) { Put32(b, table + 20, 0xFFFFFF00); }},
      {"cut inside the section table", [&](KrTestBytes &b) { b.resize(table + 20); }},
  };
  for (const Case &item : kCases) {
    KrTestBytes bent = *s_image;
    item.bend(bent);
    reason = nullptr;
    EXPECT_FALSE(KrPeReadLayout(bent.data(), bent.size(), layout, reason)) << item.what;
    EXPECT_NE(reason, nullptr) << item.what;
  }
}

}  // namespace
