// The packer's compile step over project folders of text: the scripts of
// script-only stacks and the start-up script with their errors at the lines
// of the file, in every text encoding a stack may have; and a packing that
// stops there writes nothing.
#include <gtest/gtest.h>

#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/project-scripts.h"
#include "engine/installer/packer/tests/packer-test-support.h"

namespace {

constexpr char kGoodMain[] = "script \"Main\"\non startUp\n  put \"started\" into x\nend startUp\n";

TEST(ProjectScriptsTest, TextScriptsCompileWithTheirErrorsAtTheLinesOfTheFile) {
  struct Case {
    const char *what;
    KrTestFiles files;
    const char *errors;  // with FOLDER for the folder; empty when all compile
    const char *also = "";  // a line further down
  };
  const Case kCases[] = {
      {"scripts that compile",
       {{"main.kr", kGoodMain}, {"lib.kr", "script \"Lib\"\n"}, {"startup.txt", "put 1 into x\nif x = 1 then get 2\n"}},
       ""},
      {"the installer's own commands",
       {{"main.kr", "script \"Main\"\non startUp\n  _internal payload open\n  _internal canDeleteKey \"HKLM\\x\"\n"
                    "end startUp\n"}},
       ""},
      {"if with nothing before then",
       {{"main.kr", "script \"Main\"\non startUp\n  if then quit\nend startUp\n"}},
       "FOLDER/main.kr:3:3: parse error 184 at \"then\"\nFOLDER/main.kr:3:3: parse error 166 at \"then\"\n"
       "FOLDER/main.kr:3:3: parse error 165 at \"then\""},
      {"a missing end if",
       {{"main.kr", "script \"Main\"\non startUp\n  if x then\n    put 1\nend startUp\n"}},
       "FOLDER/main.kr:5:1: parse error 190\nFOLDER/main.kr:5:1: parse error 166\nFOLDER/main.kr:5:1: parse error 165"},
      {"a misspelt preposition in a library, with its header over two lines of CR LF",
       {{"main.kr", kGoodMain}, {"lib.kr", "script \"Lib\"\r\n\r\non b\r\n  put \"x\" intoo v\r\nend b\r\n"}},
       "FOLDER/lib.kr:4:7: parse error 302 at \"intoo\"\nFOLDER/lib.kr:4:7: parse error 166 at \"intoo\"\n"
       "FOLDER/lib.kr:4:7: parse error 165 at \"intoo\""},
      {"a UTF-8 mark before the header",
       {{"main.kr", "\xEF\xBB\xBFscript \"Main\"\non startUp\n  if then quit\nend startUp\n"}},
       "FOLDER/main.kr:3:3: parse error 184 at \"then\"\nFOLDER/main.kr:3:3: parse error 166 at \"then\"\n"
       "FOLDER/main.kr:3:3: parse error 165 at \"then\""},
      {"UTF-16 text",
       {{"main.kr", std::string("\xFF\xFEs\0c\0r\0i\0p\0t\0 \0\"\0M\0\"\0\n\0o\0n\0 \0x\0\n\0i\0f\0\n\0e\0n\0d\0 \0x\0\n\0",
                                52)}},
       "FOLDER/main.kr:3:1: parse error 114\nFOLDER/main.kr:3:1: parse error 184\nFOLDER/main.kr:3:1: parse error 166\n"
       "FOLDER/main.kr:3:1: parse error 165"},
      {"the start-up script, counted from its own first line",
       {{"main.kr", kGoodMain}, {"startup.txt", "put 1 into x\nput foo(\n"}},
       "FOLDER/startup.txt:2:5: parse error 114"},
      {"a header that names no stack",
       {{"main.kr", "script Main\non startUp\nend startUp\n"}},
       "FOLDER/main.kr:1:1: the first line is no script-only stack header"},
      {"every file that fails, in the order of their names",
       {{"main.kr", "script \"Main\"\non startUp\n  if then quit\nend startUp\n"},
        {"a.kr", "script \"A\"\non a\n  put (\nend a\n"}},
       "FOLDER/a.kr:3:3: parse error 114", "/main.kr:3:3: parse error 184 at \"then\"\n"},
  };
  for (const Case &item : kCases) {
    KrTestFolder folder;
    KrTestWriteFiles(folder.path(), item.files);
    std::string message;
    const bool compiled = KrPackCompileScripts(folder.path(), message);
    std::string expected = item.errors;
    for (size_t at; (at = expected.find("FOLDER")) != std::string::npos;) expected.replace(at, 6, folder.path());
    EXPECT_EQ(compiled, expected.empty()) << item.what << ": " << message;
    if (expected.empty()) continue;
    // The first error of a file is its real one; the lines after it say
    // which handler and script it was in.
    EXPECT_EQ(message.substr(0, expected.size()), expected) << item.what << ":\n" << message;
    EXPECT_NE(message.find(item.also), std::string::npos) << item.what << ":\n" << message;
  }
}

// A packing whose scripts do not compile stops before any output exists.
TEST(ProjectScriptsTest, APackingThatDoesNotCompileWritesNothing) {
  KrTestFolder project, payload, out, scratch;
  KrTestWriteFiles(project.path(), {{"main.kr", "script \"Main\"\non startUp\n  if then quit\nend startUp\n"}});
  KrTestWriteFiles(payload.path(), {{"a.txt", "a member\n"}});
  KrTestWriteFile(scratch / "winelib.exe.so", KrTestBytesOf(std::string("\x7F" "ELF a Winelib program", 22)));
  KrPackRequest request{project.path(), payload.path(), out / "setup", KrPackTarget::kWinelib,
                        scratch / "winelib.exe.so"};
  KrPackWarnings warnings;
  std::string message;
  EXPECT_FALSE(KrPack(request, warnings, message));
  EXPECT_NE(message.find(project / "main.kr" + ":3:3: parse error 184"), std::string::npos) << message;
  EXPECT_TRUE(KrTestListFolder(out.path()).empty());
}

}  // namespace
