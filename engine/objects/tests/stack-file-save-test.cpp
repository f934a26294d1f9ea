// Saving a stack file over real files: the container's bytes, the backup
// that exists only while the file is written, and a failed save that leaves
// the previous file in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/objects/io.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/tests/stack-file-fixture.h"
#include "foundation/string.h"

namespace {

// What a test hands to WriteRecords through the void pointer of KrStackFileSave. It is an
// aggregate, so Writer{"PARTIAL", true} sets bytes and fail in field order and leaves message
// null.
struct Writer {
  std::string bytes;
  bool fail = false;
  const char *message = nullptr;
};

// Puts the bytes out before it reports the requested failure, so a failing save has already
// written part of the file when it must clean up.
KrIOStatus WriteRecords(void *context, KrStream *stream, uint32_t version) {
  Writer *writer = static_cast<Writer *>(context);
  if (KrIOWriteBytes(writer->bytes.data(), 1, uint32_t(writer->bytes.size()), stream) != kKrIOStatusSuccess)
    return kKrIOStatusError;
  if (writer->message != nullptr) KrStackFileSetResult(writer->message);
  return writer->fail ? kKrIOStatusError : kKrIOStatusSuccess;
}

class StackFileSaveTest : public KrStackFileTest {
 protected:
  KrHostFiles files;
  std::string folder;
  std::string path;

  void SetUp() override {
    KrStackFileTest::SetUp();
    KrTheSystem = &files;
    char pattern[] = "/tmp/stack-file-save-XXXXXX";
    // mkdtemp replaces the X's in pattern itself, which is why pattern is a writable array and
    // folder is copied from it afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/Main.kr";
  }
  void TearDown() override {
    // rmdir removes an empty folder only, so the file and a leftover backup go first; for a
    // missing file remove just fails.
    for (const std::string &name : {path, path + "~"}) std::remove(name.c_str());
    rmdir(folder.c_str());
    KrTheSystem = KrSystemNone();
    KrStackFileTest::TearDown();
  }
  KrIOStatus save(const std::string &target, uint32_t version, Writer &writer) {
    KrAutoValue<__KrString> name(KrTestString(target.c_str()));
    return KrStackFileSave(name.get(), version, WriteRecords, &writer);
  }
};

TEST_F(StackFileSaveTest, WritesTheContainerAndLeavesNoBackup) {
  KrTestWriteFile(path, "old stack");
  Writer writer{"RECORDS"};
  ASSERT_EQ(save(path, 8100, writer), kKrIOStatusSuccess);
  // The length is given because the literal holds zero bytes, at which the string would otherwise
  // end: 8 + 4 + 7 + 1 = 20.
  EXPECT_EQ(KrTestReadFile(path), std::string("QIVO8100\x00\x02\x00\x00RECORDS\x00", 20));
  EXPECT_FALSE(KrTestFileExists(path + "~"));
  EXPECT_EQ(result(), "");

  ASSERT_EQ(save(path, 2500, writer), kKrIOStatusSuccess);
  std::string legacy = KrTestReadFile(path);
  ASSERT_EQ(legacy.size(), 255u + 4 + 7 + 1);
  EXPECT_EQ(legacy.substr(0, 30), "#!/bin/sh\n# Krovalin 2.4 stack");
}

TEST_F(StackFileSaveTest, NewFilesFollowTheCreationMask) {
  // Read taken from a class takes its execute bit too.
  uint16_t old_mask = umask(044);
  Writer writer{"R"};
  EXPECT_EQ(save(path, 7000, writer), kKrIOStatusSuccess);
  // The mask belongs to the whole process, so it is put back before an assertion can leave the
  // test.
  umask(old_mask);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // 0777 without 044 is 0733; group and others, without read, lose execute too, which leaves 0722.
  EXPECT_EQ(info.st_mode & 0777, 0722u);
}

TEST_F(StackFileSaveTest, AFailedWriteLeavesTheOldFileInPlace) {
  KrTestWriteFile(path, "old stack");
  Writer writer{"PARTIAL", true};
  EXPECT_EQ(save(path, 8100, writer), kKrIOStatusError);
  EXPECT_EQ(result(), "Error writing stack (disk full?)");
  EXPECT_EQ(KrTestReadFile(path), "old stack");
  EXPECT_FALSE(KrTestFileExists(path + "~"));

  writer.message = "can't save this stack";
  EXPECT_EQ(save(path, 8100, writer), kKrIOStatusError);
  EXPECT_EQ(result(), "can't save this stack") << "a writer's own message stays";
  EXPECT_EQ(KrTestReadFile(path), "old stack");

  // With no earlier file to put back, the failed save has to remove the one it began.
  std::remove(path.c_str());
  EXPECT_EQ(save(path, 8100, writer), kKrIOStatusError);
  EXPECT_FALSE(KrTestFileExists(path)) << "no half-written file without an old one";
  EXPECT_FALSE(KrTestFileExists(path + "~"));
}

TEST_F(StackFileSaveTest, RefusesWhatItCannotWrite) {
  // This writer succeeds, so the errors below come from the save's own checks.
  Writer writer{"R"};
  EXPECT_EQ(save("", 8100, writer), kKrIOStatusError);
  EXPECT_EQ(result(), "stack does not have a filename");

  EXPECT_EQ(save(folder + "/missing/Main.kr", 8100, writer), kKrIOStatusError);
  EXPECT_EQ(result(), "can't open stack file");

  KrTestWriteFile(path, "old stack");
  KrTestWriteFile(path + "~", "stale backup");
  files.fail_backup = true;
  EXPECT_EQ(save(path, 8100, writer), kKrIOStatusError);
  EXPECT_EQ(result(), "can't open stack backup file");
  EXPECT_EQ(KrTestReadFile(path), "old stack");
  EXPECT_FALSE(KrTestFileExists(path + "~")) << "a stale backup goes first";

  // Root may write a file of mode 0444, so the refusal can be seen under another user only.
  if (geteuid() != 0) {
    chmod(path.c_str(), 0444);
    files.fail_backup = false;
    EXPECT_EQ(save(path, 8100, writer), kKrIOStatusError);
    EXPECT_EQ(result(), "can't open stack file, no permission");
  }
}

}  // namespace
