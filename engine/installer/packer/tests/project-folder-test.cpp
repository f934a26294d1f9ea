// Which file of a project folder becomes which capsule section.
#include <gtest/gtest.h>

#include "engine/installer/capsule.h"
#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/tests/packer-test-support.h"
#include "engine/objects/stack-file.h"

namespace {

// Writes small project folders to disk, has KrPackReadProject turn each into capsule sections, and
// checks the kind, bytes and order of what comes back. The constants pair a binary with a
// script-only kind, for the main stack and for the others, so the kind found shows how the bytes
// were classified. The sample stacks are built during static initialization, before SetUp runs.
constexpr uint32_t kMain = kKrCapsuleSectionStack, kMainText = kKrCapsuleSectionScriptOnlyStack;
constexpr uint32_t kAux = kKrCapsuleSectionAuxiliaryStack, kAuxText = kKrCapsuleSectionAuxiliaryScriptOnlyStack;
constexpr uint32_t kStartup = kKrCapsuleSectionStartupScript;

// A stack file's header as the engine's writer makes it for the version,
// then some bytes.
std::string StackFile(uint32_t version) {
  // The buffer has the legacy header's size; length says how much of it belongs to this version's
  // header, and only that part is copied.
  uint8_t header[kKrStackFileLegacyHeaderSize];
  uint32_t length;
  KrStackFileGetHeader(version, header, length);
  return std::string(reinterpret_cast<const char *>(header), length) + std::string("\x01\x02 records", 10);
}

const std::string kBinary = StackFile(8100);
const std::string kOldest = StackFile(2400);
// The length is spelled out because the text holds NULs and would otherwise end at the first: 2
// mark bytes plus 10 characters of 2 bytes make 22.
const std::string kUtf16 = std::string("\xFF\xFEs\0c\0r\0i\0p\0t\0 \0\"\0M\0\"\0", 22);

// Stack headers are read as the packer program reads them.
class ProjectFolderTest : public testing::Test {
 protected:
  void SetUp() override { KrPackInstall(); }
};

TEST_F(ProjectFolderTest, StacksAreToldApartByTheirBytesAndComeInOrder) {
  struct Case {
    const char *what;
    KrTestFiles files;
    std::vector<std::pair<uint32_t, std::string>> sections;
  };
  // The first case lists its files in neither name order nor section order, so the order found is
  // the packer's own. Its start-up section has six bytes for the five of "put 1", since that text
  // is expected with a closing NUL.
  const Case kCases[] = {
      {"main.kr first, the others by name, the start-up script last",
       {{"startup.txt", "put 1"}, {"b.kr", kBinary}, {"main.kr", "script \"Main\"\n"}, {"a.kr", "SCRIPT \"A\""}},
       {{kMainText, "script \"Main\"\n"}, {kAuxText, "SCRIPT \"A\""}, {kAux, kBinary}, {kStartup, std::string("put 1\0", 6)}}},
      {"a binary main stack", {{"main.kr", kBinary}}, {{kMain, kBinary}}},
      {"a stack file of the oldest format", {{"main.kr", kOldest}, {"old.kr", kOldest}},
       {{kMain, kOldest}, {kAux, kOldest}}},
      {"the only stack is the main one", {{"setup.kr", "script \"Setup\""}}, {{kMainText, "script \"Setup\""}}},
      {"byte-order marks", {{"main.kr", "\xEF\xBB\xBF  script \"M\""}, {"u16.kr", kUtf16}},
       {{kMainText, "\xEF\xBB\xBF  script \"M\""}, {kAuxText, kUtf16}}},
  };
  for (const Case &item : kCases) {
    KrTestFolder folder;
    KrTestWriteFiles(folder.path(), item.files);
    std::vector<KrCapsuleSectionBody> sections;
    std::string message;
    ASSERT_TRUE(KrPackReadProject(folder.path(), sections, message)) << item.what << ": " << message;
    std::vector<std::pair<uint32_t, std::string>> found;
    for (const KrCapsuleSectionBody &section : sections)
      found.emplace_back(section.kind, std::string(section.body.begin(), section.body.end()));
    EXPECT_EQ(found, item.sections) << item.what;
  }
}

// The name main.kr alone does not make a stack. The last text is the oldest-format sample accepted
// above with eight bytes from offset 12 replaced, its length unchanged.
TEST_F(ProjectFolderTest, TextsThatAreNoStackAreRefused) {
  for (const std::string &text : {std::string(), std::string("scripts \"x\""), std::string("put 1"),
                                 std::string("QIVO81"), std::string("\xFF\xFE\x01\x02"),
                                 StackFile(2400).replace(12, 8, "Other 2.")}) {
    KrTestFolder folder;
    KrTestWriteFiles(folder.path(), {{"main.kr", text}});
    std::vector<KrCapsuleSectionBody> sections;
    std::string message;
    EXPECT_FALSE(KrPackReadProject(folder.path(), sections, message)) << text.substr(0, 40);
    EXPECT_NE(message.find("neither a stack file nor a script-only stack"), std::string::npos) << message;
  }
}

}  // namespace
