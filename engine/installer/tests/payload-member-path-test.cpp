// Where members may be written: names that stay inside the chosen folder are
// joined to it, and every name that could climb or root itself is refused.
#include "engine/installer/tests/installer-test-support.h"

namespace {

class PayloadMemberPathTest : public KrFoundationTest {};

std::string NativeText(__KrString *string) {
  uint32_t length;
  const char *chars = KrStringGetNativeCharPtrAndLength(string, length);
  return std::string(chars, length);
}

TEST_F(PayloadMemberPathTest, SafeNamesJoinInsideTheFolder) {
  struct Case {
    const char *folder;
    const char *name;
    const char *path;
  };
  const Case kCases[] = {
      {"/target", "file.txt", "/target/file.txt"},
      {"/target/", "sub/file.txt", "/target/sub/file.txt"},
      {"C:/Program Files/App", "bin\\tool.exe", "C:/Program Files/App/bin/tool.exe"},
      {"C:\\App\\", "a\\b", "C:\\App/a/b"},
      {"/target", "folder/", "/target/folder/"},
      {"/target", "..data/x.y", "/target/..data/x.y"},
      {"/target", "caf\xe9 .txt", "/target/caf\xe9 .txt"},
      // Near the device names, but none of them.
      {"/target", "COM10/LPT0.txt", "/target/COM10/LPT0.txt"},
      {"/target", "console.txt", "/target/console.txt"},
      {"/target", "nul_/com/x.con", "/target/nul_/com/x.con"},
      {"/target", "conin/conout$x/$CONIN", "/target/conin/conout$x/$CONIN"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> folder(KrTestString(test.folder));
    KrAutoValue<__KrString> name(KrTestString(test.name));
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(KrPayloadMemberPathJoin(*folder, *name, path.out())) << test.name;
    EXPECT_EQ(NativeText(*path), test.path);
  }
}

TEST_F(PayloadMemberPathTest, NamesThatLeaveTheFolderAreRefused) {
  const char *const kNames[] = {
      "", "..", "../x", "a/../../x", "a/..", "a\\..\\..\\x", "...", ".. /x", "a/. ./b",
      "/etc/passwd", "\\Windows\\x", "\\\\server\\share\\x", "C:x", "C:\\x", "c:/x", "file.txt:stream",
      "a\x01" "b", "tab\tname",
      // Windows would drop the trailing dot or space, or open a device.
      ".", "./here", "x.", "dir./x", "x ", "a /b", "CON", "con.txt", "Nul", "aux.tar.gz", "sub/PRN/x", "COM1",
      "lpt9.log", "CON .txt", "folder/com5", "CONIN$", "sub/conout$", "CONOUT$.log",
      // Characters that no Windows file name holds.
      "what?.txt", "a*b", "say \"x\"", "<in", "out>", "pipe|", "sub/?/x",
  };
  KrAutoValue<__KrString> folder(KrTestString("/target"));
  for (const char *text : kNames) {
    KrAutoValue<__KrString> name(KrTestString(text));
    KrAutoValue<__KrString> path;
    KrPayloadArchiveSetError(kKrPayloadErrorNone);
    EXPECT_FALSE(KrPayloadMemberPathJoin(*folder, *name, path.out())) << text;
    EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorUnsafeName) << text;
    EXPECT_FALSE(path) << text;
  }
  // A NUL inside the name would hide what follows it from C text.
  KrAutoValue<__KrString> hidden(KrTestNativeName(std::string("a\0/../../x", 10)));
  KrAutoValue<__KrString> path;
  EXPECT_FALSE(KrPayloadMemberPathJoin(*folder, *hidden, path.out()));
  // Without a folder the name would be taken from the root.
  KrAutoValue<__KrString> name(KrTestString("file.txt"));
  EXPECT_FALSE(KrPayloadMemberPathJoin(kKrEmptyString, *name, path.out()));
}

// Every member of a real archive joins to a path under the folder, and a
// folder made of the joined paths holds nothing outside it.
TEST_F(PayloadMemberPathTest, ArchiveMembersStayInsideTheFolder) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(KrTestMembersArchive()));
  KrAutoValue<__KrString> folder(KrTestString("/target"));
  for (uint32_t i = 0; i < archive.get()->count; ++i) {
    KrAutoValue<__KrString> path;
    ASSERT_TRUE(KrPayloadMemberPathJoin(*folder, archive.get()->entries[i].name, path.out()));
    std::string text = NativeText(*path);
    EXPECT_EQ(text.rfind("/target/", 0), 0u) << text;
    std::filesystem::path normal = std::filesystem::path(text).lexically_normal();
    EXPECT_EQ(normal.string().rfind("/target/", 0), 0u) << text;
  }
}

}  // namespace
