// The kr-pack program as its users run it: good folders make every output
// whole, and each kind of bad input gets its message, a nonzero exit and no
// output at all, not even a temporary, with an earlier output left as it
// was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/installer/packer/tests/packer-test-support.h"

namespace {

// Runs the kr-pack program through the shell and judges it by its exit code, its captured output
// and the files it leaves. Each test starts from a PackSetting, which fills a project folder and a
// payload folder from the two tables here, puts one program of either kind into a scratch folder
// and leaves the out folder empty. A test joins folders() with an output path, a mode and a
// program, and hands the line to pack(). The permission tests build the command themselves
// instead, since it may need a prefix that changes the user.
const KrTestFiles kProject = {
    {"main.kr", "script \"Main\"\non startUp\n  put \"started\"\nend startUp\n"},
    {"library.kr", "script \"Library\"\n"},
    {"startup.txt", "put 1 into x\n"},
};
// One file at the top and one in a subfolder. Later tests lean on these exact names: A.TXT is made
// to clash with a.txt, and Folder/B.txt with folder/b.txt, so renaming a member here changes what
// those tests prove.
const KrTestFiles kPayload = {{"a.txt", "first member\n"}, {"folder/b.txt", "second member\n"}};

// The folders of one packing, a Winelib stand-in and a Windows program.
struct PackSetting {
  PackSetting() {
    KrTestWriteFiles(project.path(), kProject);
    KrTestWriteFiles(payload.path(), kPayload);
    // The count of 22 covers the byte 7F, the letters ELF and the 18 characters after them. The
    // literal is in two pieces because a hex escape takes every hex digit that follows it, so an E
    // straight after 7F would be read as part of the number.
    KrTestWriteFile(scratch / "winelib.exe.so", KrTestBytesOf(std::string("\x7F" "ELF a Winelib program", 22)));
    // Static, so the compiler runs once per test process and later settings reuse the program. The
    // folder stands before the flag because building the flag's value writes into it. A failed
    // build is not tried again: the flag stays false and the expectation below reports it in each
    // setting.
    static KrTestFolder programs;
    static const bool built = KrTestBuildMingwProgram(programs, "program.exe", "int main(void) { return 0; }\n");
    EXPECT_TRUE(built);
    // A copy per setting lets a test open its scratch folder to another user while the shared
    // folder stays as it is.
    std::filesystem::copy_file(programs / "program.exe", scratch / "program.exe");
  }

  // The captured output goes to scratch and not to out, because the tests list the whole out
  // folder and would otherwise find the log among the outputs.
  int pack(const std::string &arguments, std::string &r_output) {
    return KrTestRunCapturing(std::string(KR_PACK) + " " + arguments, scratch / "output.txt", r_output);
  }
  // Ends in a space so that the output path can follow directly. The single quotes keep a path one
  // word for the shell.
  std::string folders() const { return "'" + project.path() + "' '" + payload.path() + "' "; }

  // Members are made before the constructor's body runs, so the folders exist when it starts to
  // fill them.
  KrTestFolder project, payload, out, scratch;
};

TEST(KrPackTest, WinelibOutputsAreTheProgramBesideItsSideFiles) {
  PackSetting t;
  std::string output;
  // The slash binds tighter than the plus, so each path is joined first and the quotes then go
  // round the whole of it. The name is given bare here: setup becomes setup.exe.so, setup.exe.dat
  // and setup.exe.payload.
  ASSERT_EQ(t.pack(t.folders() + "'" + t.out / "setup" + "' --winelib '" + t.scratch / "winelib.exe.so" + "'", output), 0)
      << output;
  // KrTestListFolder sorts by name, so the expected names must be in that order too. Comparing the
  // whole list also catches a temporary left behind.
  EXPECT_EQ(KrTestListFolder(t.out.path()),
            (std::vector<std::string>{"setup.exe.dat", "setup.exe.payload", "setup.exe.so"}));
  EXPECT_EQ(KrTestReadFile(t.out / "setup.exe.so"), KrTestReadFile(t.scratch / "winelib.exe.so"));
  EXPECT_TRUE(KrTestIsExecutable(t.out / "setup.exe.so"));
  // Beside a Winelib program the payload is a bare zip that unzip can open as it is. Inside an
  // image it has a length word in front, which the next test has to cut off.
  EXPECT_TRUE(KrTestRun("unzip -tq '" + t.out / "setup.exe.payload" + "' > /dev/null"));
  // The capsule inflates to its sections: prologue, main stack (script
  // only), the auxiliary stack, the start-up script, digest and end.
  const std::string kinds =
      "import struct, sys, zlib\n"
      "plain = zlib.decompressobj(-15).decompress(open(sys.argv[1], 'rb').read())\n"
      "at, kinds = 0, []\n"
      "while at < len(plain):\n"
      "    word, = struct.unpack('>I', plain[at:at + 4]); length = word & 0xFFFFFF\n"
      "    kinds.append(word >> 24); at += 4 + length + (-length % 4)\n"
      "assert kinds == [1, 4, 8, 10, 2, 0], kinds\n";
  // The -15 asks zlib for raw deflate data without a header. Each section starts with a big-endian
  // word, the kind in its top 8 bits and the length in the low 24, and the data is padded to a
  // multiple of four: a length of 5 moves on by 4 + 5 + 3 = 12 bytes. A failed assert gives python
  // a nonzero exit.
  KrTestWriteFile(t.scratch / "kinds.py", KrTestBytesOf(kinds));
  EXPECT_TRUE(KrTestRun("python3 '" + t.scratch / "kinds.py" + "' '" + t.out / "setup.exe.dat" + "'"));

  // The program's name may be given with its suffixes; the same files come.
  for (const char *name : {"again.exe", "again.exe.so"}) {
    ASSERT_EQ(t.pack(t.folders() + "'" + t.out / name + "' --winelib '" + t.scratch / "winelib.exe.so" + "'", output), 0)
        << output;
    // Equal bytes also show that the capsule depends neither on the output's name nor on the run
    // that made it.
    EXPECT_EQ(KrTestReadFile(t.out / "again.exe.dat"), KrTestReadFile(t.out / "setup.exe.dat")) << name;
  }
  // Three files from setup and three from again: both spellings of again lead to the same names,
  // so the second round replaced the files of the first.
  EXPECT_EQ(KrTestListFolder(t.out.path()).size(), 6u);
}

TEST(KrPackTest, ImageOutputCarriesBothSections) {
  PackSetting t;
  std::string output;
  ASSERT_EQ(t.pack(t.folders() + "'" + t.out / "setup.exe" + "' --image '" + t.scratch / "program.exe" + "'", output), 0)
      << output;
  EXPECT_EQ(KrTestListFolder(t.out.path()), std::vector<std::string>{"setup.exe"});
  // The copy is thrown away, but it has to be named, because objcopy without an output file
  // rewrites its input. The step is an ASSERT since the rest reads the dumped file.
  ASSERT_TRUE(KrTestRun("x86_64-w64-mingw32-objcopy --dump-section .payload='" + t.scratch / "payload" + "' '" +
                        t.out / "setup.exe" + "' '" + t.scratch / "copy.exe" + "'"));
  KrTestBytes payload = KrTestReadFile(t.scratch / "payload");
  // Guards the begin() + 4 below, which would run past the end of a shorter dump.
  ASSERT_GT(payload.size(), 4u);
  // The first four bytes are the carrier's length word; the zip starts right after them.
  KrTestWriteFile(t.scratch / "payload.zip", KrTestBytes(payload.begin() + 4, payload.end()));
  EXPECT_TRUE(KrTestRun("unzip -tq '" + t.scratch / "payload.zip" + "' > /dev/null"));
}

// Each case spoils the project or the payload and leaves the program good, so both modes must
// refuse it with the same message.
TEST(KrPackTest, BadInputSaysWhyAndWritesNothing) {
  struct Case {
    const char *what;
    std::function<void(PackSetting &)> spoil;
    const char *message;
  };
  const Case kCases[] = {
      {"no main stack among several",
       [](PackSetting &t) {
         // The script inside still calls itself Main. Two stacks remain and neither file is
         // main.kr, so the refusal shows that the header inside does not make a stack the main
         // one.
         std::filesystem::rename(t.project / "main.kr", t.project / "other.kr");
       },
       "no main stack"},
      {"no stack at all",
       [](PackSetting &t) {
         // startup.txt stays, so the project folder is not empty; it just has no stack.
         std::filesystem::remove(t.project / "main.kr");
         std::filesystem::remove(t.project / "library.kr");
       },
       "no main stack"},
      {"a stack that is none", [](PackSetting &t) { KrTestWriteFile(t.project / "main.kr", KrTestBytesOf("hello")); },
       "neither a stack file nor a script-only stack"},
      {"an unreadable stack",
       [](PackSetting &t) {
         std::filesystem::remove(t.project / "library.kr");
         // A link to a name that does not exist cannot be opened even by root, whereas a file
         // without permissions could be. The real library.kr goes first, as a link cannot be made
         // over an existing name.
         std::filesystem::create_symlink("nowhere", t.project / "library.kr");
       },
       "cannot read"},
      {"a stranger in the project",
       [](PackSetting &t) { KrTestWriteFile(t.project / "notes.doc", KrTestBytesOf("x")); }, "notes.doc is neither"},
      {"a zero byte in the start-up script",
       [](PackSetting &t) { KrTestWriteFile(t.project / "startup.txt", KrTestBytes{'p', 0, 'q'}); }, "zero byte"},
      {"a script that does not compile",
       [](PackSetting &t) {
         // The third line is two spaces and then the if, so 3:3 is where the if starts, counting
         // from one, while the quoted word is the then that follows it.
         KrTestWriteFile(t.project / "library.kr", KrTestBytesOf("script \"Library\"\non a\n  if then quit\nend a\n"));
       },
       "library.kr:3:3: parse error 184 at \"then\"\n"},
      {"a name the payload cannot hold",
       [](PackSetting &t) { KrTestWriteFile(t.payload / "aux.txt", KrTestBytesOf("device")); }, "cannot hold the name"},
      {"names that differ only in case",
       [](PackSetting &t) { KrTestWriteFile(t.payload / "A.TXT", KrTestBytesOf("twin")); }, "cannot hold both"},
      {"a wildcard in a name",
       [](PackSetting &t) { KrTestWriteFile(t.payload / "folder/which?", KrTestBytesOf("x")); },
       "cannot hold the name"},
      {"a missing payload folder", [](PackSetting &t) { std::filesystem::remove_all(t.payload.path()); },
       "is not a folder"},
      {"a payload folder without files",
       [](PackSetting &t) {
         std::filesystem::remove_all(t.payload.path());
         // Making the subfolder brings the payload folder back as well, so the path is a folder
         // again and the refusal must come from its lack of files.
         std::filesystem::create_directories(t.payload / "empty");
       },
       "holds no file"},
  };
  for (const Case &item : kCases) {
    for (const char *target : {"--winelib", "--image"}) {
      // A new setting for each round, because the damage done by one case would otherwise still be
      // there in the next.
      PackSetting fresh;
      item.spoil(fresh);
      // An output of an earlier packing stays as it was.
      KrTestWriteFile(fresh.out / "setup.exe", KrTestBytesOf("earlier"));
      // The target is made a std::string first, as comparing two char pointers would compare
      // addresses and not text.
      const std::string program = std::string(target) == "--image" ? "program.exe" : "winelib.exe.so";
      std::string output;
      // Bad input exits with 1. A wrong command line exits with 2, which the last test checks.
      EXPECT_EQ(fresh.pack(fresh.folders() + "'" + fresh.out / "setup.exe" + "' " + target + " '" +
                               fresh.scratch / program + "'",
                           output),
                1)
          << item.what << " " << target;
      EXPECT_NE(output.find(item.message), std::string::npos) << item.what << ": " << output;
      // Searching backwards from position 0 can match at the very start and nowhere else, so this
      // is a starts-with test.
      EXPECT_EQ(output.rfind("kr-pack: ", 0), 0u) << output;
      // With --winelib, setup.exe is not among the output names, so there the listing shows that
      // none of the three files appeared. With --image it is the output itself, and the bytes
      // checked next show that it was not replaced.
      EXPECT_EQ(KrTestListFolder(fresh.out.path()), std::vector<std::string>{"setup.exe"}) << item.what;
      EXPECT_EQ(KrTestReadFile(fresh.out / "setup.exe"), KrTestBytesOf("earlier")) << item.what;
    }
  }
}

// Each thing wrong is a line of its own, and a warning leaves the packing
// whole.
TEST(KrPackTest, EveryRefusedFileHasALineAndWarningsDoNotFail) {
  PackSetting t;
  // Folder and folder are two folders on a case-sensitive file system, and the clash is reported
  // for the files in them. nul.txt is refused in spite of its suffix.
  KrTestWriteFiles(t.payload.path(), {{"Folder/B.txt", "twin"}, {"nul.txt", "device"}});
  const std::string setup = "'" + t.out / "setup" + "' --winelib '" + t.scratch / "winelib.exe.so" + "'";
  std::string output;
  EXPECT_EQ(t.pack(t.folders() + setup, output), 1);
  // The whole output is compared, so the order counts as well as the wording: the refused name
  // comes first, then the pair, with the capital F before the small one.
  EXPECT_EQ(output, "kr-pack: " + t.payload / "nul.txt" +
                        ": the payload cannot hold the name \"nul.txt\" (the installer would refuse to write it)\n"
                        "kr-pack: " + t.payload / "Folder/B.txt" + " and " + t.payload / "folder/b.txt" +
                        ": the payload cannot hold both, as their names differ only in case (the installer takes "
                        "them for one)\n");
  EXPECT_TRUE(KrTestListFolder(t.out.path()).empty());

  // With both offenders gone the payload is good again, and the same command line can be used for
  // the run that should succeed.
  std::filesystem::remove_all(t.payload / "Folder");
  std::filesystem::remove(t.payload / "nul.txt");
  // 150 characters, a slash and 60 more make the 211 that the warning has to state.
  const std::string long_name = std::string(150, 'f') + "/" + std::string(60, 'n');
  KrTestWriteFiles(t.payload.path(), {{long_name, "deep"}});
  EXPECT_EQ(t.pack(t.folders() + setup, output), 0) << output;
  EXPECT_EQ(output.rfind("kr-pack: warning: " + t.payload / long_name + ": the member name is 211 characters long", 0),
            0u)
      << output;
  EXPECT_EQ(KrTestListFolder(t.out.path()),
            (std::vector<std::string>{"setup.exe.dat", "setup.exe.payload", "setup.exe.so"}));
}

// A subfolder that cannot be read is the one named. The packing runs as
// nobody when the test runs as root, whom no permission stops.
TEST(KrPackTest, AnUnreadableSubfolderIsNamed) {
  PackSetting t;
  KrTestWriteFiles(t.payload.path(), {{"folder/locked/x", "hidden"}});
  // The other user must be able to list and enter each folder on the way. If one of them were
  // closed, the packing would stop there and name that folder instead of the locked one.
  for (const std::string &folder : {t.project.path(), t.payload.path(), t.payload / "folder", t.scratch.path()})
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // Open to writing by others, so that the out folder gives the packing no second reason to fail.
  ASSERT_EQ(chmod(t.out.path().c_str(), 0777), 0);
  // Comes after x was written into the folder, since mode 0 shuts out an ordinary owner too.
  ASSERT_EQ(chmod((t.payload / "folder/locked").c_str(), 0), 0);
  // The supplementary groups are dropped as well, because root's groups would otherwise stay with
  // the process and could still grant access.
  const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::string output;
  // The redirection stands outside the command's parentheses, so the shell opens output.txt as the
  // test's own user, and scratch need not be writable for the other one.
  EXPECT_EQ(KrTestRunCapturing(as_user + KR_PACK + " " + t.folders() + "'" + t.out / "setup" + "' --winelib '" +
                                   t.scratch / "winelib.exe.so" + "'",
                               t.scratch / "output.txt", output),
            1);
  EXPECT_EQ(output.rfind("kr-pack: cannot read the folder " + t.payload / "folder/locked" + ": ", 0), 0u) << output;
  // An ordinary user could neither list nor empty the folder at mode 0, so its permissions come
  // back before the setting goes away.
  chmod((t.payload / "folder/locked").c_str(), 0755);
  EXPECT_TRUE(KrTestListFolder(t.out.path()).empty());
}

// A packing that fails after its outputs were begun, or while it puts them
// into place, leaves every output of an earlier packing as it was and no
// temporary behind; one that succeeds replaces all three, read-only ones
// too. It runs as nobody when the test runs as root, whom no permission
// stops.
TEST(KrPackTest, AFailingPackingLeavesTheEarlierOutputsAsTheyWere) {
  struct Case {
    const char *what;
    std::function<void(PackSetting &)> spoil;
    const char *message;  // none when the packing succeeds
  };
  const Case kCases[] = {
      {"a folder where an output goes",
       [](PackSetting &t) {
         // A rename cannot put a file over a folder, so this one place is barred while the other
         // two are free. The earlier file has to go first, or the folder of that name could not be
         // made.
         std::filesystem::remove(t.out / "setup.exe.payload");
         KrTestWriteFiles(t.out.path(), {{"setup.exe.payload/kept", "mine"}});
       },
       "setup.exe.payload"},
      {"a payload file that cannot be read",
       [](PackSetting &t) { ASSERT_EQ(chmod((t.payload / "folder/b.txt").c_str(), 0), 0); }, "cannot read"},
      {"an output folder that cannot be written",
       [](PackSetting &t) { ASSERT_EQ(chmod(t.out.path().c_str(), 0555), 0); }, "cannot write"},
      {"read-only earlier outputs",
       [](PackSetting &t) {
         // Replacing a file by rename needs write permission on its folder and not on the file, so
         // mode 0444 need not stop a packing; writing into the old file would.
         for (const char *name : {"setup.exe.so", "setup.exe.dat", "setup.exe.payload"})
           ASSERT_EQ(chmod((t.out / name).c_str(), 0444), 0);
       },
       nullptr},
  };
  const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.what);
    PackSetting t;
    for (const std::string &folder : {t.project.path(), t.payload.path(), t.payload / "folder", t.scratch.path()})
      ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(t.out.path().c_str(), 0777), 0);
    const KrTestFiles earlier = {
        {"setup.exe.so", "earlier program"}, {"setup.exe.dat", "earlier project"}, {"setup.exe.payload", "earlier"}};
    KrTestWriteFiles(t.out.path(), earlier);
    // Runs after the modes and the earlier outputs are set, because some cases change just those:
    // 0555 has to be the last mode that out gets. A failed ASSERT in here leaves the lambda and
    // not the test.
    item.spoil(t);
    // Listed after the spoiling, so that a folder put in by a case counts as part of what was
    // there before.
    const std::vector<std::string> before = KrTestListFolder(t.out.path());
    std::string output;
    const int code = KrTestRunCapturing(as_user + KR_PACK + " " + t.folders() + "'" + t.out / "setup" +
                                            "' --winelib '" + t.scratch / "winelib.exe.so" + "'",
                                        t.scratch / "output.txt", output);
    // Both modes are put back before the checks, whichever case ran, so that the files can be read
    // and removed again. Where a case changed neither, this does no harm.
    chmod(t.out.path().c_str(), 0777);
    chmod((t.payload / "folder/b.txt").c_str(), 0644);
    // Holds for the successful case too: replacing the three files leaves the same three names.
    EXPECT_EQ(KrTestListFolder(t.out.path()), before) << output;
    if (item.message == nullptr) {
      EXPECT_EQ(code, 0) << output;
      EXPECT_EQ(KrTestReadFile(t.out / "setup.exe.so"), KrTestReadFile(t.scratch / "winelib.exe.so"));
      EXPECT_TRUE(KrTestRun("unzip -tq '" + t.out / "setup.exe.payload" + "' > /dev/null"));
      // Leaves before the search below, which must not be given a null message.
      continue;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output.rfind("kr-pack: ", 0), 0u) << output;
    EXPECT_NE(output.find(item.message), std::string::npos) << output;
    // Skips a name that is now a folder; the listing above has already shown that no name went
    // missing.
    for (const auto &[name, text] : earlier) {
      if (std::filesystem::is_regular_file(t.out / name)) {
        EXPECT_EQ(KrTestReadFile(t.out / name), KrTestBytesOf(text)) << name;
      }
    }
    // Applies to the first case, where the user's own file inside the folder must survive too.
    if (std::filesystem::is_directory(t.out / "setup.exe.payload")) {
      EXPECT_EQ(KrTestListFolder(t.out / "setup.exe.payload"), std::vector<std::string>{"kept"});
    }
  }
}

TEST(KrPackTest, ProgramsOfTheWrongKindAndWrongCommandLinesAreRefused) {
  // One setting serves all the cases, since a refused run must leave nothing that the next could
  // trip over.
  PackSetting t;
  struct Case {
    std::string arguments;
    int exit;
    const char *message;
  };
  // The names without a file come in two forms: a path ending in a slash, and .exe, which has
  // nothing left once its suffix is taken off.
  const Case kCases[] = {
      {t.folders() + "'" + t.out / "x" + "' --winelib '" + t.scratch / "program.exe" + "'", 1, "not a Winelib program"},
      {t.folders() + "'" + t.out / "x" + "' --image '" + t.scratch / "winelib.exe.so" + "'", 1, "not a program image"},
      {t.folders() + "'" + t.out / "x" + "' --image '" + t.scratch / "missing.exe" + "'", 1, "cannot read"},
      {t.folders() + "'" + t.out / "x" + "' --other '" + t.scratch / "program.exe" + "'", 2, "usage: kr-pack"},
      {t.folders(), 2, "usage: kr-pack"},
      {t.folders() + "'" + t.payload / "sub/x" + "' --winelib '" + t.scratch / "winelib.exe.so" + "'", 1,
       "inside the payload folder"},
      {t.folders() + "'" + t.payload / "x.exe" + "' --image '" + t.scratch / "program.exe" + "'", 1,
       "inside the payload folder"},
      {t.folders() + "'" + t.out.path() + "/' --winelib '" + t.scratch / "winelib.exe.so" + "'", 1, "names no file"},
      {t.folders() + "'" + t.out / ".exe" + "' --winelib '" + t.scratch / "winelib.exe.so" + "'", 1, "names no file"},
      {t.folders() + "'" + t.out.path() + "/' --image '" + t.scratch / "program.exe" + "'", 1, "names no file"},
  };
  for (const Case &item : kCases) {
    std::string output;
    EXPECT_EQ(t.pack(item.arguments, output), item.exit) << item.arguments;
    EXPECT_NE(output.find(item.message), std::string::npos) << output;
    // Checked after every run, so a leftover is blamed on the command line that made it.
    EXPECT_TRUE(KrTestListFolder(t.out.path()).empty()) << item.arguments;
  }
  // Two cases aimed their output into the payload folder. The list shows that neither x.exe nor
  // the folder sub was made there.
  EXPECT_EQ(KrTestListFolder(t.payload.path()), (std::vector<std::string>{"a.txt", "folder"}));
}

}  // namespace
