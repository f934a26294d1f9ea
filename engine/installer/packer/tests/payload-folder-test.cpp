// The payload written from a folder, read back by python3's zipfile, unzip
// and the installer's own payload reader; and the names it must refuse.
#include <gtest/gtest.h>

#include <random>

#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/tests/packer-test-support.h"

namespace {

// Packs folders by calling KrPackWritePayload directly, then checks either the archive or the
// message. A test fills m_folder and calls pack(), which writes payload.zip into a second folder,
// so the archive does not become part of what is being packed. After a success the tests read that
// file back by its path; after a refusal they search the message. The warnings are shared state
// that pack() empties on each call, so they belong to the latest packing.
class PayloadFolderTest : public KrFoundationTest {
 protected:
  // Packs the folder into folder/../payload.zip; false with the message.
  bool pack(const std::string &payload, std::string &r_message) {
    // Opened for reading as well as writing, and cut to nothing first, so a test may pack several
    // times into the same name.
    std::FILE *file = std::fopen((m_scratch / "payload.zip").c_str(), "w+b");
    uint64_t size = 0;
    warnings.clear();
    const bool packed = KrPackWritePayload(payload, file, "payload.zip", size, warnings, r_message);
    // Closed before the size is compared, as bytes still in the stream's buffer would be missing
    // from the file on disk.
    std::fclose(file);
    if (packed) {
      EXPECT_EQ(size, KrTestReadFile(m_scratch / "payload.zip").size());
    }
    return packed;
  }

  KrTestFolder m_folder;
  KrTestFolder m_scratch;
  KrPackWarnings warnings;
};

// The fixed seed gives the same bytes on every run, and two calls with one count return equal
// strings. Such bytes do not compress, which is what the caller needs.
std::string RandomBytes(size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char &byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

TEST_F(PayloadFolderTest, EveryFileBecomesAMemberThatThreeReadersAgreeOn) {
  // Each entry brings its own difficulty: text that repeats, bytes that do not compress, a deep
  // path, a file of no bytes and names beyond ASCII. The two large ones, 70000 and 108890 bytes,
  // are both longer than 64 KiB. The table is not in name order, though the archive must be.
  const KrTestFiles files = {
      {"readme.txt", "read me, read me, read me, read me, read me\n"},
      {"bin/random.dat", RandomBytes(70000)},
      {"bin/deep/er/counting.txt", [] {
         std::string text;
         for (int i = 0; i < 20000; ++i) text += std::to_string(i) + "\n";
         return text;
       }()},
      {"empty", ""},
      {"caf\xC3\xA9/na\xC3\xAFve.txt", "UTF-8 names"},
  };
  KrTestWriteFiles(m_folder.path(), files);
  // Must leave no trace: the script below compares the members with the files alone, so an entry
  // for a folder would make the lists differ.
  std::filesystem::create_directories(m_folder / "an/empty/folder");
  std::string message;
  ASSERT_TRUE(pack(m_folder.path(), message)) << message;
  const std::string zip = m_scratch / "payload.zip";

  std::string output;
  // unzip exits with 1 for a mere warning, so 0 means that it had nothing to remark on.
  EXPECT_EQ(KrTestRunCapturing("unzip -t '" + zip + "'", m_scratch / "unzip.txt", output), 0) << output;
  // zipfile checks every CRC, then each member against its file; random
  // bytes are stored, since deflating them would only make them larger.
  const std::string check =
      "import os, sys, zipfile\n"
      "folder, zip = sys.argv[1], sys.argv[2]\n"
      "archive = zipfile.ZipFile(zip)\n"
      "assert archive.testzip() is None\n"
      "names = archive.namelist()\n"
      "assert names == sorted(names), names\n"
      "found = sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)\n"
      "assert names == found, (names, found)\n"
      "for name in names:\n"
      "    assert archive.read(name) == open(os.path.join(folder, name), 'rb').read(), name\n"
      "methods = {i.filename: i.compress_type for i in archive.infolist()}\n"
      "assert methods['bin/random.dat'] == zipfile.ZIP_STORED\n"
      "assert methods['bin/deep/er/counting.txt'] == zipfile.ZIP_DEFLATED\n";
  // Python sorts text by code point, which gives the same order as the bytes of UTF-8, so the
  // check also holds for the accented names.
  KrTestWriteFile(m_scratch / "check.py", KrTestBytesOf(check));
  EXPECT_EQ(KrTestRunCapturing("python3 '" + m_scratch / "check.py" + "' '" + m_folder.path() + "' '" + zip + "'",
                               m_scratch / "python.txt", output),
            0)
      << output;

  KrTestArchive archive;
  ASSERT_TRUE(archive.open(zip));
  // The archive is read a third time, now by the installer's reader, with the table and not the
  // folder as the measure.
  for (const auto &[name, bytes] : files) {
    __KrString *member = KrTestUtf8Name(name);
    // New for every member, so that the chunks gathered for one file do not run into those of the
    // next. For the empty file the extraction must succeed and gather nothing.
    KrTestChunks chunks;
    EXPECT_TRUE(KrPayloadArchiveExtract(archive.get(), member, KrTestChunks::Collect, &chunks)) << name;
    EXPECT_EQ(chunks.bytes, KrTestBytesOf(bytes)) << name;
    // The checks above are EXPECTs and do not leave the loop, so the name is released even after a
    // mismatch.
    KrValueRelease(member);
  }
}

TEST_F(PayloadFolderTest, AFolderWithoutFilesIsRefused) {
  // Folders alone carry nothing: the installer could not open the archive.
  std::filesystem::create_directories(m_folder / "an/empty/folder");
  std::string message;
  EXPECT_FALSE(pack(m_folder.path(), message));
  EXPECT_NE(message.find("holds no file"), std::string::npos) << message;
}

TEST_F(PayloadFolderTest, NamesTheInstallerWouldNotWriteAreRefused) {
  // Linux accepts all of these as file names. The list shows that the rules reach a folder in the
  // middle of a path (sub./file), a device name below a folder (sub/NUL), one with a suffix
  // (con.txt) and one in small letters (sub/conout$), besides single characters and bytes that are
  // not UTF-8.
  const char *const kNames[] = {"a:b.txt", "con.txt", "sub/NUL", "trailing.", "trailing ", "back\\slash",
                                "control\x01", "not-utf8-\xFF.txt", "sub./file", "what?.txt", "any*", "<in",
                                "out>", "pipe|", "say \"x\"", "CONIN$", "sub/conout$", "CONOUT$.txt"};
  for (const char *name : kNames) {
    // A folder for each name, with one good file beside it, so that the refusal can come from that
    // name and from nothing else.
    KrTestFolder folder;
    KrTestWriteFiles(folder.path(), {{"fine.txt", "fine"}, {name, "refused"}});
    std::string message;
    EXPECT_FALSE(pack(folder.path(), message)) << name;
    EXPECT_NE(message.find("cannot hold the name"), std::string::npos) << message;
  }
}

// Each refused name is named, and both files of a pair that the installer
// would take for one.
TEST_F(PayloadFolderTest, EveryRefusedNameIsNamed) {
  // Five faults among good names: two pairs of files differing in case, one of them in an accented
  // letter (C3 89 against C3 A9), a file against a folder, a wildcard and a device.
  KrTestWriteFiles(m_folder.path(), {{"fine.txt", "fine"},
                                     {"Index.html", "upper"},
                                     {"index.html", "lower"},
                                     {"sub/CAF\xC3\x89", "upper"},
                                     {"sub/caf\xC3\xA9", "lower"},
                                     {"readme", "a file"},
                                     {"README/part.txt", "a folder of the same name"},
                                     {"what?.txt", "a wildcard"},
                                     {"deep/CONOUT$", "a device"}});
  std::string message;
  ASSERT_FALSE(pack(m_folder.path(), message));
  // For the file readme the other half of the pair is the folder README itself and not the file
  // inside it.
  const std::string kNamed[] = {
      m_folder / "Index.html and " + m_folder / "index.html: the payload cannot hold both",
      m_folder / "sub/CAF\xC3\x89 and " + m_folder / "sub/caf\xC3\xA9: the payload cannot hold both",
      m_folder / "readme and " + m_folder / "README: the payload cannot hold both",
      m_folder / "what?.txt: the payload cannot hold the name \"what?.txt\"",
      m_folder / "deep/CONOUT$: the payload cannot hold the name \"deep/CONOUT$\"",
  };
  for (const std::string &named : kNamed) EXPECT_NE(message.find(named), std::string::npos) << named << "\n" << message;
  // The message has no newline after its last line, so five faults give four newlines.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 4) << message;
  EXPECT_EQ(message.find("fine.txt"), std::string::npos) << message;
}

// Folders whose names differ only in case are one folder on Windows, which
// holds the files of both.
TEST_F(PayloadFolderTest, FoldersDifferingOnlyInCaseShareTheirFiles) {
  KrTestWriteFiles(m_folder.path(), {{"Doc/a.txt", "a"}, {"doc/b.txt", "b"}});
  std::string message;
  ASSERT_TRUE(pack(m_folder.path(), message)) << message;
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(m_scratch / "payload.zip"));
  // Two members, one from each spelling of the folder. Files called a.txt in both would have been
  // a clash.
  EXPECT_EQ(archive.get()->count, 2u);
}

// Windows counts a path in UTF-16 units, so a name of 200 of them packs
// quietly whatever its UTF-8 length, and one more unit draws a warning
// naming the file; a warning does not stop the packing.
TEST_F(PayloadFolderTest, NamesThatMayPassThePathLimitDrawAWarning) {
  // The accented letter is one UTF-16 unit but two bytes. 120 of them, a slash and 79 or 80
  // letters make 200 and 201 units, while the UTF-8 lengths are 320 and 321 bytes. The folder's
  // name takes 240 bytes, within the 255 that common Linux file systems allow for one name.
  std::string accented;
  for (int i = 0; i < 120; ++i) accented += "\xC3\xA9";
  const std::string quiet = accented + "/" + std::string(79, 'q');
  const std::string loud = accented + "/" + std::string(80, 'l');
  KrTestWriteFiles(m_folder.path(), {{quiet, "200 units"}, {loud, "201 units"}});
  std::string message;
  ASSERT_TRUE(pack(m_folder.path(), message)) << message;
  // Exactly one warning, so the name of 200 units drew none.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind(m_folder / loud + ": ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("201 characters"), std::string::npos) << warnings[0];
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(m_scratch / "payload.zip"));
  EXPECT_EQ(archive.get()->count, 2u);
}

TEST_F(PayloadFolderTest, WhatIsNoFileOrNoFolderIsRefused) {
  std::string message;
  EXPECT_FALSE(pack(m_folder / "missing", message));
  EXPECT_NE(message.find("is not a folder"), std::string::npos) << message;
  std::filesystem::create_symlink("nowhere", m_folder / "dangling");
  EXPECT_FALSE(pack(m_folder.path(), message));
  EXPECT_NE(message.find("cannot read " + m_folder / "dangling"), std::string::npos) << message;
  // Taken away before the next step, which would otherwise be refused for the dangling link again.
  std::filesystem::remove(m_folder / "dangling");
  std::filesystem::create_directories(m_folder / "real");
  // The link's target is read relative to the folder that holds the link, so it leads to the
  // folder made above. No file is left in m_folder now, which is why the message is checked: it
  // must speak of the link and not of an empty folder.
  std::filesystem::create_directory_symlink("real", m_folder / "linked");
  EXPECT_FALSE(pack(m_folder.path(), message));
  EXPECT_NE(message.find("link to a folder"), std::string::npos) << message;
}

}  // namespace
