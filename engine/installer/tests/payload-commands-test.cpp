// The payload commands run from a button's script through "_internal": the
// lookup of the words after it, open, list, describe, extract (into it and
// into files, with its progress messages) and patch, over archives made by
// zip and python3. Files go through a system object over the real disk
// whose renaming, as on Windows, does not replace a file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/installer/installer-commands.h"
#include "engine/installer/mode.h"
#include "engine/installer/payload-commands.h"
#include "engine/installer/tests/installer-test-support.h"
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/tests/posix-files.h"

namespace {

std::string Bytes(const KrTestBytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file's bytes held in memory while it is open; a file opened for writing
// is emptied at once and written back when the stream closes.
class FileStream : public KrMemoryStream {
 public:
  FileStream(std::string path, bool writing) : KrMemoryStream(nullptr, 0), m_path(std::move(path)), m_writing(writing) {
    if (writing) return;
    const KrTestBytes bytes = KrTestReadFile(m_path);
    if (!bytes.empty()) write(bytes.data(), uint32_t(bytes.size()));
    seek(0, kKrStreamFromStart);
  }
  void close() override {
    if (m_writing) KrTestWriteFile(m_path, KrTestBytes(data_, data_ + length_));
    KrMemoryStream::close();
  }

 private:
  std::string m_path;
  bool m_writing;
};

// A provisional file as Windows holds one, pending its deletion: nameless
// until kept, so that a process that dies leaves nothing at the path.
class ProvisionalFile : public KrPosixHandle {
 public:
  ProvisionalFile(int descriptor, std::string path) : KrPosixHandle(descriptor, false), m_path(std::move(path)) {}
  bool keep() override {
    const std::string self = "/proc/self/fd/" + std::to_string(reinterpret_cast<intptr_t>(getNative()));
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }

 private:
  std::string m_path;
};

class FileSystem : public KrFakeClock {
 public:
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return KrStringCopy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return KrStringCopy(native, r_path); }
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override {
    return !KrStringIsEmpty(path) && KrStringCopy(path, r_resolved);
  }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool) override {
    const std::string name = KrTestText(path);
    if (mode == kKrSystemFileProvisional) {
      struct stat status;
      if (lstat(name.c_str(), &status) == 0) return nullptr;
      const int descriptor = open(std::filesystem::path(name).parent_path().c_str(), O_TMPFILE | O_WRONLY, 0644);
      return descriptor < 0 ? nullptr : KrFileStreamCreate(new ProvisionalFile(descriptor, name));
    }
    const bool writing = mode == kKrSystemFileWrite;
    if (!writing && (!fileExists(path) || access(name.c_str(), R_OK) != 0)) return nullptr;
    if (writing) {
      FILE *file = std::fopen(name.c_str(), "wb");
      if (file == nullptr) return nullptr;
      std::fclose(file);
    }
    return new FileStream(name, writing);
  }
  KrStream *openFileMapped(__KrString *path, uint32_t mode) override { return openFileOrDevice(path, mode, true); }
  bool fileExists(__KrString *path) override {
    struct stat status;
    return stat(KrTestText(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }
  bool folderExists(__KrString *path) override {
    struct stat status;
    return stat(KrTestText(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  }
  // By the file's own mode, as Windows goes by its read-only attribute.
  bool isReadOnly(__KrString *path) override {
    struct stat status;
    return stat(KrTestText(path).c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
  }
  bool renameFileOrFolder(__KrString *old_path, __KrString *new_path) override {
    if (fileExists(new_path)) return false;
    return look(std::rename(KrTestText(old_path).c_str(), KrTestText(new_path).c_str()) == 0);
  }
  // As Windows replaces: not a folder, a read-only file or a file in use.
  bool replaceFile(__KrString *path, __KrString *target) override {
    if (folderExists(target) || isReadOnly(target) || in_use.count(KrTestText(target)) != 0) return false;
    return look(std::rename(KrTestText(path).c_str(), KrTestText(target).c_str()) == 0);
  }
  bool deleteFile(__KrString *path) override { return look(unlink(KrTestText(path).c_str()) == 0); }
  uint32_t getProcessId() override { return uint32_t(getpid()); }
  bool createFolder(__KrString *path) override { return mkdir(KrTestText(path).c_str(), 0755) == 0; }
  bool deleteFolder(__KrString *path) override { return rmdir(KrTestText(path).c_str()) == 0; }
  // Read-only files as Windows lists them, by their mode.
  bool listFolderEntries(__KrString *folder, KrSystemFolderEntryCallback callback, void *context) override {
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(KrTestText(folder), error)) {
      KrAutoValue<__KrString> name;
      if (!KrStringCreateWithCString(entry.path().filename().c_str(), name.out())) return false;
      KrSystemFolderEntry listed = {};
      listed.name = *name;
      listed.is_folder = entry.is_directory();
      const auto mode = entry.status().permissions();
      listed.permissions = (mode & std::filesystem::perms::owner_write) != std::filesystem::perms::none ? 0777 : 0555;
      callback(context, listed);
    }
    return !error;
  }

  // What the watched path held after each file moved or went: its bytes,
  // or "<none>".
  std::string watched;
  std::vector<std::string> seen;
  std::set<std::string> in_use;

 private:
  bool look(bool done) {
    if (!watched.empty())
      seen.push_back(std::filesystem::exists(watched) ? Bytes(KrTestReadFile(watched)) : std::string("<none>"));
    return done;
  }
};

// The image section that the stand-in finder hands out, when not empty.
KrTestBytes s_section;

const uint8_t *FindSection(const char *name, uint32_t &r_size) {
  if (std::string(name) != ".payload" || s_section.empty()) return nullptr;
  r_size = uint32_t(s_section.size());
  return s_section.data();
}

// "keep value" keeps the value's native bytes, whatever they are.
std::string s_kept;

// "vanish" ends the process on the spot, as killing it would.
bool ClaimKeep(__KrName *name) {
  const std::string text = KrTestText(KrNameGetString(name));
  return text == "keep" || text == "vanish" || ClaimProvided(name);
}

bool HandleKeep(KrExecContext &context, __KrName *name, KrParameter *arguments, KrExecStatus &r_status) {
  if (KrTestText(KrNameGetString(name)) == "vanish") _exit(0);
  if (KrTestText(KrNameGetString(name)) != "keep") return HandleProvided(context, name, arguments, r_status);
  KrAutoValue<> value;
  KrAutoValue<__KrString> text;
  char *chars = nullptr;
  uint32_t count = 0;
  EXPECT_TRUE(arguments->eval(context, value.out()) && context.convertToString(*value, text.out()) &&
              KrStringConvertToNative(*text, chars, count));
  s_kept.assign(chars, count);
  KrMemoryDeallocate(chars);
  r_status = kKrExecStatusNormal;
  return true;
}

// The names in a folder, sorted, joined by spaces.
std::string Listing(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string &name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

class PayloadCommandsTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrNodesInstall();
    KrInstallerCommandsInstall(FindSection);
    KrTheHandlerProviders = {ClaimKeep, HandleKeep};
    KrTheSystem = &files;
    s_section.clear();
    s_kept.clear();
  }
  void TearDown() override {
    KrPayloadStateClose();
    EXPECT_EQ(KrThePayloadState.archive, nullptr);
    KrTheFlavourInternalCommands = nullptr;
    KrThePayloadSectionFinder = nullptr;
    KrTheStatementFactory = {};
    KrValueRelease(KrEnginePath);
    KrEnginePath = nullptr;
    KrScriptedTreeTest::TearDown();
  }

  // Runs the lines as the button's mouseUp, with the script's other
  // handlers: the log, or the error trace.
  std::string click(const std::string &lines, const std::string &more = "") {
    setScript(button, ("on mouseUp\n" + lines + "\nend mouseUp\n" + more).c_str());
    s_log.clear();
    KrExecErrors->clear();
    if (send(button, "mouseUp", true) == kKrExecStatusError) return "error: " + KrTestErrorListText(KrExecErrors);
    return log();
  }
  // The parse errors of the line as a handler's only statement.
  std::string parseErrors(const std::string &line) {
    setScript(button, ("on mouseUp\n" + line + "\nend mouseUp\n").c_str());
    KrParseErrors->clear();
    button->parseScript(false, true);
    std::string errors = KrTestErrorListText(KrParseErrors);
    KrParseErrors->clear();
    return errors;
  }
  static std::string quoted(const std::string &text) { return "\"" + text + "\""; }
  // Opens the members archive and extracts the member to the path, with the
  // script's other handlers: the log, the result in brackets last, and then
  // what the lines after it log.
  std::string extractMember(const std::string &member, const std::string &path, const std::string &more = "",
                            const std::string &then = "") {
    return click("  _internal payload open " + quoted(KrTestMembersArchive()) + "\n  _internal payload extract " +
                     quoted(member) + " to " + quoted(path) + "\n  note \"[\" & the result & \"]\"\n" + then,
                 more);
  }

  // An archive made by zip from files of the given names and contents, in
  // that order.
  std::string zipArchive(const std::vector<std::pair<std::string, std::string>> &members,
                         const std::string &options = "") {
    std::string names;
    for (const auto &[name, bytes] : members) {
      KrTestWriteFile(sources / name, KrTestBytes(bytes.begin(), bytes.end()));
      names += " '" + name + "'";
    }
    const std::string archive = folder / "archive.zip";
    std::filesystem::remove(archive);
    EXPECT_TRUE(KrTestRun("cd '" + sources.path() + "' && zip -q -X " + options + " '" + archive + "'" + names));
    return archive;
  }

  FileSystem files;
  KrTestFolder folder;
  KrTestFolder sources;
};

TEST_F(PayloadCommandsTest, TheWordsAfterInternalMatchExactlyAndMustEndTheLine) {
  struct Case {
    const char *line;
    const char *error;  // a number the errors hold, empty when it parses
  };
  const Case kCases[] = {
      {"_internal payload list", ""},
      {"_internal payload close", ""},
      {"_internal payload open", ""},
      {"_internal payload open \"a.zip\"", ""},
      {"_internal payload extract \"a\" to \"b\"", ""},
      {"_internal payload patch \"p\" to \"b\" into \"o\"", ""},
      {"_internal payload patch \"p\" to \"b\" onto \"o\"", ""},
      // Words match exactly, unlike keywords.
      {"_internal Payload list", "494"},
      {"_internal payload List", "494"},
      {"_internal payload unknown", "494"},
      {"_internal", "494"},
      {"_internal 12", "494"},
      {"_internal payload", "494"},
      {"_internal payload list extra", "496"},
      {"_internal payload close 1", "496"},
      {"_internal payload open \"a\" \"b\"", "496"},
      {"_internal payload open )", "496"},
      {"_internal payload describe", "301"},
      {"_internal payload extract", "301"},
      {"_internal payload extract \"a\" to", "301"},
  };
  for (const Case &test : kCases) {
    const std::string errors = parseErrors(test.line);
    if (*test.error == '\0')
      EXPECT_EQ(errors, "") << test.line;
    else
      EXPECT_NE(("\n" + errors).find("\n" + std::string(test.error) + ","), std::string::npos)
          << test.line << "\n" << errors;
  }
  // A patch missing a part fails to parse with no number of its own.
  for (const char *line : {"_internal payload patch \"p\" to \"b\"", "_internal payload patch \"p\" \"b\" into \"o\"",
                           "_internal payload patch \"p\" to \"b\" into"}) {
    setScript(button, ("on mouseUp\n" + std::string(line) + "\nend mouseUp\n").c_str());
    EXPECT_FALSE(button->parseScript(false, true)) << line;
    EXPECT_EQ(parseErrors(line).find("494"), std::string::npos) << line;
  }
  // Without the installer's table nothing follows "_internal".
  KrTheFlavourInternalCommands = nullptr;
  EXPECT_EQ(parseErrors("_internal payload list").substr(0, 3), "494");
}

TEST_F(PayloadCommandsTest, OpenListDescribeAndClose) {
  const std::string archive = zipArchive({{"one.txt", "first member\n"}, {"two.bin", std::string(3000, 'x')},
                                          {"three.txt", "3"}});
  // Describe against what python3's zipfile reads in the directory.
  const std::string described = folder / "described";
  ASSERT_TRUE(KrTestRun("python3 -c \"import zipfile,sys; i=zipfile.ZipFile(sys.argv[1]).getinfo('two.bin'); "
                        "open(sys.argv[2],'w').write(',%d,%d,,%d,' % (i.CRC, i.file_size, i.compress_size))\" '" +
                        archive + "' '" + described + "'"));
  const std::string open = "  _internal payload open " + quoted(archive) + "\n  note \"[\" & the result & \"]\"\n";
  EXPECT_EQ(click(open + "  _internal payload list\n  keep it\n"
                         "  put \"left\" into it\n  _internal payload describe \"missing\"\n  note the result\n"
                         "  note it\n  _internal payload describe \"TWO.BIN\"\n  note \"[\" & the result & \"]\"\n"
                         "  note it"),
            "[] describe failed left [] " + Bytes(KrTestReadFile(described)));
  EXPECT_EQ(s_kept, "one.txt\x04two.bin\x04three.txt");
  // Open again, even of a file that is not there: nothing happens and the
  // result stays as it was.
  EXPECT_EQ(click("  _internal payload describe \"missing\"\n  _internal payload open " + quoted(archive) +
                  "\n  note the result\n  _internal payload open " + quoted(folder / "no-such.zip") +
                  "\n  note the result"),
            "describe failed describe failed");
  EXPECT_EQ(click("  _internal payload close\n  _internal payload close\n  note \"[\" & the result & \"]\"\n"
                  "  _internal payload list\n  note the result\n  _internal payload describe \"one.txt\"\n"
                  "  note the result"),
            "[] payload not open payload not open");
}

TEST_F(PayloadCommandsTest, OpenReportsEachWayOfFailing) {
  const std::string archive = zipArchive({{"a.txt", "a"}});
  const std::string not_zip = folder / "not.zip";
  KrTestWriteFile(not_zip, KrTestBytes(100, 'z'));
  struct Case {
    std::string line;
    const char *result;
  };
  const Case kCases[] = {
      {"_internal payload open " + quoted(folder / "missing.zip"), "could not load paylod from file"},
      {"_internal payload open " + quoted(folder.path()), "could not load paylod from file"},
      {"_internal payload open " + quoted(not_zip), "could not open payload"},
      // No path, no section and no side file.
      {"_internal payload open", "could not find payload"},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(click("  " + test.line + "\n  note the result\n  _internal payload list\n  note the result"),
              std::string(test.result) + " payload not open")
        << test.line;
  }
}

// The files under a folder, by their paths from it, sorted.
std::vector<std::string> Tree(const std::string &folder) {
  std::vector<std::string> paths;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
    paths.push_back(entry.path().lexically_relative(folder).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string Hex(const std::string &bytes) {
  std::string hex;
  for (unsigned char byte : bytes) hex += "0123456789abcdef"[byte >> 4] + std::string(1, "0123456789abcdef"[byte & 15]);
  return hex;
}

// An archive whose member names climb out of the folder it is installed
// into, or root themselves, does not open, so a script that writes each
// listed member below its target, as the example does, writes nothing
// anywhere. Ordinary names open, old ones with backslashes between folders
// too.
TEST_F(PayloadCommandsTest, ArchivesWithNamesThatLeaveTheTargetDoNotOpen) {
  struct Case {
    std::string name;
    bool by_hand;  // written byte for byte, not by zipfile
    bool opens;
  };
  const Case kCases[] = {
      {"../../x", false, false},
      {"..\\..\\x", false, false},
      {"sub/../../../x", false, false},
      {"sub\\..\\..\\x", false, false},
      {"sub/..\\..\\x", false, false},
      {folder / "rooted.txt", false, false},
      {"\\Windows\\x", false, false},
      {"C:x", false, false},
      {"C:\\Windows\\x", false, false},
      {"\\\\server\\share\\x", false, false},
      {"../../x", true, false},
      {"..\\x", true, false},
      {"..", true, false},
      {"../", true, false},
      {"d:/x", true, false},
      {std::string("a\0/../../x", 10), true, false},
      {"sub/CONOUT$", true, false},
      {"what?.txt", true, false},
      // A name of a folder entry, and folders between backslashes.
      {"sub/", false, true},
      {"old\\folder\\file.txt", false, true},
      {"old\\folder\\file.txt", true, true},
      {"..data/x.y", true, true},
  };
  const std::string root = folder / "root";
  const std::string target = root + "/program/target";
  const std::string install =
      "  _internal payload open " + quoted(folder / "climbing.zip") +
      "\n  put the result into tOpened\n  _internal payload list\n  put it into tMembers\n"
      "  set the itemDelimiter to EOF\n"
      "  repeat for each item tMember in tMembers\n"
      "    _internal payload extract tMember to " + quoted(target) + " & \"/\" & tMember\n"
      "  end repeat\n  _internal payload close\n  note \"[\" & tOpened & \"]\"\n  note the number of items of tMembers";
  for (const Case &test : kCases) {
    SCOPED_TRACE(Hex(test.name));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(target);
    std::filesystem::remove(folder / "climbing.zip");
    const std::string names = "'" + Hex("fine.txt") + "' '" + Hex(test.name) + "'";
    if (test.by_hand) {
      ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", "raw " + names + " '" + folder / "climbing.zip" + "'"));
    } else {
      ASSERT_TRUE(KrTestRun("python3 -c \"import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                            "    z.writestr('fine.txt', b'fine')\n"
                            "    z.writestr(zipfile.ZipInfo(bytes.fromhex(sys.argv[2]).decode()), b'x')\" '" +
                            folder / "climbing.zip" + "' " + Hex(test.name)));
    }
    KrPayloadArchiveSetError(kKrPayloadErrorNone);
    EXPECT_EQ(click(install), test.opens ? "[] 2" : "[could not open payload] 0");
    if (test.opens) continue;
    EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorUnsafeName);
    EXPECT_EQ(Tree(root), (std::vector<std::string>{"program", "program/target"}));
    EXPECT_EQ(Listing(folder.path()), "climbing.zip root");
  }
}

TEST_F(PayloadCommandsTest, OpenWithoutAPathReadsTheImageSectionThenTheSideFile) {
  const KrTestBytes zip = KrTestReadFile(zipArchive({{"in-section.txt", "s"}}));
  // A length word that counts itself, the archive, then padding.
  auto section = [&](uint32_t length) {
    KrTestBytes bytes(4 + zip.size() + 512, 0);
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(length >> (8 * i));
    std::copy(zip.begin(), zip.end(), bytes.begin() + 4);
    return bytes;
  };
  const std::string list = "  _internal payload open\n  note \"[\" & the result & \"]\"\n  _internal payload list\n"
                           "  note it & the result\n  _internal payload close";
  KrTestWriteFile(folder / "setup.exe.payload", KrTestReadFile(zipArchive({{"beside.txt", "b"}})));
  ASSERT_TRUE(KrStringCreateWithCString((folder / "setup.exe").c_str(), KrEnginePath));
  s_section = section(uint32_t(zip.size() + 4));
  EXPECT_EQ(click(list), "[] in-section.txt");
  // A section without a payload is not passed over for the side file.
  s_section = section(16);
  EXPECT_EQ(click(list), "[could not find payload] payload not open");

  // With no section, the program's path followed by ".payload".
  s_section.clear();
  EXPECT_EQ(click(list), "[] beside.txt");
  // A side file that is missing or damaged is named.
  const std::string side_file = folder / "setup.exe.payload";
  KrTestWriteFile(side_file, KrTestBytes(40, 'n'));
  EXPECT_EQ(click(list), "[could not open payload: " + side_file + "] payload not open");
  std::filesystem::remove(side_file);
  EXPECT_EQ(click(list), "[could not find payload: " + side_file + "] payload not open");
}

const char kProgress[] = "on payloadProgress pName, pDone, pTotal\n  note pName & \":\" & pDone & \":\" & pTotal\n"
                         "end payloadProgress\n";

TEST_F(PayloadCommandsTest, ExtractIntoItSendsProgressAfterEachChunk) {
  const std::string archive = KrTestMembersArchive();
  const std::string open = "  _internal payload open " + quoted(archive) + "\n";
  EXPECT_EQ(click(open + "  _internal payload extract \"stored.txt\"\n  keep it\n  note \"[\" & the result & \"]\"",
                  kProgress),
            "stored.txt:520:520 []");
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "stored bytes\n";
  EXPECT_EQ(s_kept, expected);

  // A deflated member arrives in chunks of at most 64 KiB, its name as the
  // script gave it.
  EXPECT_EQ(click(open + "  _internal payload extract \"CHUNKS.BIN\"\n  keep it", kProgress),
            "CHUNKS.BIN:65536:200000 CHUNKS.BIN:131072:200000 CHUNKS.BIN:196608:200000 CHUNKS.BIN:200000:200000");
  std::string pattern;
  for (int i = 0; i < 200000; ++i) pattern += char((i % 251 * 7 + 3) % 251);
  EXPECT_EQ(s_kept, pattern);

  EXPECT_EQ(click(open + "  put \"old\" into it\n  _internal payload extract \"missing\"\n  note the result\n"
                         "  note \"[\" & it & \"]\"",
                  kProgress),
            "extract failed []");
  EXPECT_EQ(click("  _internal payload close\n  _internal payload extract \"stored.txt\"\n  note the result"),
            "payload not open");
}

TEST_F(PayloadCommandsTest, ExtractToAPathReplacesTheFileOnlyWhenTheMemberChecksOut) {
  const std::string good = KrTestMembersArchive();
  const std::string bad = folder / "bad.zip";
  ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", "corrupt deflated-crc '" + good + "' '" + bad + "'"));
  KrTestFolder out;
  const std::string target = out / "deflated.txt";
  auto extract = [&](const std::string &archive, const std::string &path) {
    return click("  _internal payload open " + quoted(archive) + "\n  put \"old\" into it\n"
                 "  _internal payload extract \"deflated.txt\" to " + quoted(path) +
                 "\n  note \"[\" & the result & \"|\" & it & \"]\"\n  _internal payload close");
  };
  std::string text;
  for (int i = 0; i < 500; ++i) text += "deflated text, said again. ";

  // A corrupt member leaves no file where there was none, nor a temporary.
  EXPECT_EQ(extract(bad, target), "[extract failed|]");
  EXPECT_EQ(Listing(out.path()), "");
  EXPECT_EQ(extract(good, target), "[|]");
  EXPECT_EQ(Bytes(KrTestReadFile(target)), text);
  // Nor does it touch the file that is there.
  KrTestWriteFile(target, KrTestBytes(5, 'p'));
  EXPECT_EQ(extract(bad, target), "[extract failed|]");
  EXPECT_EQ(Bytes(KrTestReadFile(target)), "ppppp");
  EXPECT_EQ(Listing(out.path()), "deflated.txt");
  // A good one takes the place of the file there.
  EXPECT_EQ(extract(good, target), "[|]");
  EXPECT_EQ(Bytes(KrTestReadFile(target)), text);
  EXPECT_EQ(Listing(out.path()), "deflated.txt");

  // A folder that does not exist, or a folder in the file's place: no file,
  // and no progress either.
  for (const std::string &path : {out / "none/deflated.txt", out.path()}) {
    EXPECT_EQ(click("  _internal payload open " + quoted(good) + "\n  _internal payload extract \"deflated.txt\" to " +
                        quoted(path) + "\n  note the result",
                    kProgress),
              "could not open file")
        << path;
  }
  EXPECT_EQ(Listing(out.path()), "deflated.txt");
  // A read-only file stays.
  KrTestWriteFile(target, KrTestBytes(5, 'r'));
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  EXPECT_EQ(extract(good, target), "[could not open file|]");
  EXPECT_EQ(Bytes(KrTestReadFile(target)), "rrrrr");
}

// Files that replace others wait beside them; what waits for them goes when
// files go to another folder, when the payload closes, and at shutdown.
TEST_F(PayloadCommandsTest, AFolderHoldsJustItsFilesOnceFilesGoElsewhereThePayloadClosesOrTheEngineStops) {
  KrTestFolder out;
  std::filesystem::create_directory(out / "one");
  std::filesystem::create_directory(out / "two");
  for (const char *name : {"one/stored.txt", "one/deflated.txt", "two/chunks.bin", "two/stored.txt"})
    KrTestWriteFile(out / name, KrTestBytes(3, 'o'));
  auto extract = [&](const std::string &member, const std::string &path) {
    return "  _internal payload extract " + quoted(member) + " to " + quoted(out / path) +
           "\n  note \"[\" & the result & \"]\"\n";
  };
  const std::string open = "  _internal payload open " + quoted(KrTestMembersArchive()) + "\n";
  EXPECT_EQ(click(open + extract("stored.txt", "one/stored.txt") + extract("deflated.txt", "one/deflated.txt") +
                  extract("chunks.bin", "two/chunks.bin")),
            "[] [] []");
  EXPECT_EQ(Listing(out / "one"), "deflated.txt stored.txt");
  EXPECT_EQ(click("  _internal payload close"), "");
  EXPECT_EQ(Tree(out.path()), (std::vector<std::string>{"one", "one/deflated.txt", "one/stored.txt", "two",
                                                      "two/chunks.bin", "two/stored.txt"}));
  EXPECT_EQ(KrTestReadFile(out / "two/chunks.bin").size(), 200000u);

  // A script that never closes the payload leaves nothing behind either.
  EXPECT_EQ(click(open + extract("stored.txt", "two/stored.txt")), "[]");
  KrModeInstall();
  KrModeFinalize();
  KrTheModeHooks = kKrDefaultModeHooks;
  EXPECT_EQ(Listing(out / "two"), "chunks.bin stored.txt");
  EXPECT_EQ(KrTestReadFile(out / "two/stored.txt").size(), 520u);
}

TEST_F(PayloadCommandsTest, AKilledExtractionLeavesTheOldFileAndWhatItLeftGoesWithTheNextIntoItsFolder) {
  KrTestFolder out;
  KrTestWriteFile(out / "old.bin", KrTestBytes(3, 'o'));
  // Killed once the first of four chunks has been written: a new file, and
  // one that replaces another.
  for (const char *name : {"new.bin", "old.bin"}) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      extractMember("chunks.bin", out / name, "on payloadProgress\n  vanish\nend payloadProgress\n");
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  }
  // No half-written file at either path and the old file as it was, but
  // the bytes written to replace it are still there.
  EXPECT_FALSE(std::filesystem::exists(out / "new.bin"));
  EXPECT_EQ(Bytes(KrTestReadFile(out / "old.bin")), "ooo");
  EXPECT_NE(Tree(out.path()), std::vector<std::string>{"old.bin"});

  EXPECT_EQ(extractMember("stored.txt", out / "stored.txt", "", "  _internal payload close"), "[]");
  EXPECT_EQ(Tree(out.path()), (std::vector<std::string>{"old.bin", "stored.txt"}));
}

// At every step of replacing a file its path holds the old file or the new
// one, so that an install killed at any moment leaves one of them whole; a
// file that cannot be replaced in one step, being in use, is replaced all
// the same.
TEST_F(PayloadCommandsTest, AReplacedFileIsWholeAtItsPathAtEveryStep) {
  KrTestFolder out;
  const std::string target = out / "stored.txt";
  std::string stored;
  for (int i = 0; i < 40; ++i) stored += "stored bytes\n";
  for (const bool in_use : {false, true}) {
    KrTestWriteFile(target, KrTestBytes(3, 'o'));
    files.watched = target;
    files.seen.clear();
    if (in_use) files.in_use.insert(target);
    EXPECT_EQ(extractMember("stored.txt", target, "", "  _internal payload close"), "[]") << in_use;
    EXPECT_EQ(Bytes(KrTestReadFile(target)), stored) << in_use;
    EXPECT_EQ(Tree(out.path()), std::vector<std::string>{"stored.txt"}) << in_use;
    ASSERT_FALSE(files.seen.empty());
    EXPECT_EQ(files.seen.back(), stored);
    if (in_use) continue;
    for (const std::string &held : files.seen) {
      EXPECT_TRUE(held == "ooo" || held == stored) << held;
    }
  }
}

// A folder that comes in a file's place while the file is written is not
// replaced, nor does the file stay anywhere.
TEST_F(PayloadCommandsTest, AFolderThatComesInAFilesPlaceMeanwhileStays) {
  KrTestFolder out;
  KrTestWriteFile(out / "taken.bin", KrTestBytes(3, 'o'));
  const std::string taken = quoted(out / "taken.bin");
  const std::string handler = "on payloadProgress pName, pDone\n  if pDone is 65536 then\n    delete file " + taken +
                              "\n    create folder " + taken + "\n  end if\nend payloadProgress\n";
  EXPECT_EQ(extractMember("chunks.bin", out / "taken.bin", handler, "  _internal payload close"),
            "[could not open file]");
  EXPECT_TRUE(std::filesystem::is_directory(out / "taken.bin"));
  EXPECT_EQ(Tree(out.path()), std::vector<std::string>{"taken.bin"});
}

TEST_F(PayloadCommandsTest, AnExtractionFromAProgressHandlerMayGoToAnotherFolder) {
  KrTestFolder out;
  std::filesystem::create_directory(out / "one");
  std::filesystem::create_directory(out / "two");
  for (const char *name : {"one/chunks.bin", "two/stored.txt"}) KrTestWriteFile(out / name, KrTestBytes(3, 'o'));
  const std::string handler = "on payloadProgress pName, pDone\n  if pName is \"chunks.bin\" and pDone is 65536 then\n"
                              "    _internal payload extract \"stored.txt\" to " + quoted(out / "two/stored.txt") +
                              "\n    note \"inner [\" & the result & \"]\"\n  end if\nend payloadProgress\n";
  EXPECT_EQ(extractMember("chunks.bin", out / "one/chunks.bin", handler), "inner [] []");
  EXPECT_EQ(Listing(out / "one"), "chunks.bin");
  EXPECT_EQ(click("  _internal payload close"), "");
  EXPECT_EQ(Tree(out.path()), (std::vector<std::string>{"one", "one/chunks.bin", "two", "two/stored.txt"}));
  EXPECT_EQ(KrTestReadFile(out / "one/chunks.bin").size(), 200000u);
}

TEST_F(PayloadCommandsTest, AProgressHandlerThatClosesThePayloadClosesItOnceTheExtractionEnds) {
  KrTestFolder out;
  const std::string closing = "on payloadProgress pName, pDone\n  note pDone\n  _internal payload close\n"
                              "end payloadProgress\n";
  EXPECT_EQ(extractMember("chunks.bin", out / "chunks.bin", closing, "  _internal payload list\n  note the result"),
            "65536 131072 196608 200000 [] payload not open");
  EXPECT_EQ(KrTestReadFile(out / "chunks.bin").size(), 200000u);
  EXPECT_EQ(KrThePayloadState.archive, nullptr);
}

TEST_F(PayloadCommandsTest, PatchRebuildsAFileFromABaseMember) {
  KrTestFolder made;
  std::string base, changed;
  for (int i = 0; i < 3000; ++i) base += "line " + std::to_string(i) + "\n";
  changed = base;
  changed.replace(100, 10, "patched in");
  changed += "and a new tail\n";
  KrTestWriteFile(made / "base.txt", KrTestBytes(base.begin(), base.end()));
  KrTestWriteFile(made / "new.txt", KrTestBytes(changed.begin(), changed.end()));
  ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/make-patch.py", "'" + made / "base.txt" + "' '" + made / "new.txt" + "' '" +
                                                   made / "new.patch" + "'"));
  const std::string patch = Bytes(KrTestReadFile(made / "new.patch"));
  const std::string archive =
      zipArchive({{"base.txt", base}, {"new.patch", patch}, {"bad.patch", patch.substr(0, patch.size() / 2)}});
  KrTestFolder out;
  auto apply = [&](const std::string &patch_name, const std::string &base_name, const std::string &path) {
    return click("  _internal payload open " + quoted(archive) + "\n  _internal payload patch " + quoted(patch_name) +
                 " to " + quoted(base_name) + " into " + quoted(path) + "\n  note \"[\" & the result & \"]\"");
  };
  EXPECT_EQ(apply("new.patch", "base.txt", out / "rebuilt.txt"), "[]");
  EXPECT_EQ(Bytes(KrTestReadFile(out / "rebuilt.txt")), changed);
  // A missing member fails before the output is opened.
  EXPECT_EQ(apply("new.patch", "missing.txt", out / "none.txt"), "[patch failed]");
  EXPECT_FALSE(std::filesystem::exists(out / "none.txt"));
  // A patch that fails once it has begun leaves an empty output where there
  // was none, a file that was there as it was, and no temporary file.
  EXPECT_EQ(apply("bad.patch", "base.txt", out / "empty.txt"), "[patch failed]");
  EXPECT_EQ(KrTestReadFile(out / "empty.txt").size(), 0u);
  EXPECT_EQ(apply("bad.patch", "base.txt", out / "rebuilt.txt"), "[patch failed]");
  EXPECT_EQ(Bytes(KrTestReadFile(out / "rebuilt.txt")), changed);
  // A good patch replaces a file that is there.
  KrTestWriteFile(out / "old.txt", KrTestBytes{'o', 'l', 'd'});
  EXPECT_EQ(apply("new.patch", "base.txt", out / "old.txt"), "[]");
  EXPECT_EQ(Bytes(KrTestReadFile(out / "old.txt")), changed);
  // A folder is not replaced.
  std::filesystem::create_directory(out / "folder");
  EXPECT_EQ(apply("new.patch", "base.txt", out / "folder"), "[patch failed]");
  EXPECT_TRUE(std::filesystem::is_directory(out / "folder"));
  size_t entries = 0;
  for (const auto &entry : std::filesystem::directory_iterator(out.path())) entries += entry.exists();
  EXPECT_EQ(entries, 4u);
  EXPECT_EQ(click("  _internal payload close\n  _internal payload patch \"a\" to \"b\" into \"c\"\n  note the result"),
            "payload not open");
}

TEST_F(PayloadCommandsTest, OperandsThatDoNotEvaluateRaiseTheCommandsErrors) {
  struct Case {
    const char *line;
    const char *error;  // the command's own error number, empty for none
    const char *result;
  };
  const Case kCases[] = {
      {"_internal payload open 1/0", "", ""},
      {"_internal payload describe 1/0", "465", ""},
      {"_internal payload extract 1/0", "465", ""},
      {"_internal payload extract \"stored.txt\" to 1/0", "465", ""},
      // Patch goes on to say it failed.
      {"_internal payload patch 1/0 to \"b\" into \"c\"", "858", "patch failed"},
      {"_internal payload patch \"a\" to 1/0 into \"c\"", "859", "patch failed"},
      {"_internal payload patch \"a\" to \"b\" into 1/0", "827", "patch failed"},
  };
  for (const Case &test : kCases) {
    const bool opens = std::string(test.line).find(" open ") != std::string::npos;
    const std::string open = opens ? "" : "  _internal payload open " + quoted(KrTestMembersArchive()) + "\n";
    const std::string outcome = click(open + "  " + test.line + "\n  note \"not reached\"");
    ASSERT_EQ(outcome.substr(0, 7), "error: ") << test.line;
    const std::string trace = "\n" + outcome.substr(7);
    for (const std::string code : {"465", "858", "859", "827"})
      EXPECT_EQ(trace.find("\n" + code + ",") != std::string::npos, code == test.error) << test.line << trace;
    KrAutoValue<__KrString> result;
    KrExecContext context(nullptr, nullptr, nullptr);
    ASSERT_TRUE(context.convertToString(Krresult->getValue(), result.out()));
    EXPECT_EQ(KrTestText(*result), test.result) << test.line;
    KrPayloadStateClose();
  }
}

}  // namespace
