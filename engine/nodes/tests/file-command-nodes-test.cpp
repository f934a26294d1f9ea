// open, close, read, write and seek: every form parses into its node's
// fields, bad forms fail with their numbers, and scripts open, write, seek,
// read and close real files in a temporary folder, the bytes checked
// against python3 reading and writing the same files.
#include "engine/nodes/file-command-nodes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/exec/files.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/runtime/display.h"
#include "engine/runtime/program.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/script/tests/exec-test-text.h"

namespace {

// Real files, and the device "silent:", which has nothing to give yet.
class SilentDeviceSystem : public KrPosixSystem {
 public:
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    // The device opens as an empty stream whatever mode is asked for, so a read from it finds no
    // byte and has to wait. Other paths reach the real disk, which lets one fixture serve both the
    // timing and the byte tests.
    if (KrTestText(path) == "silent:") return KrMemoryStreamCreateWithData("", 0);
    return KrPosixSystem::openFileOrDevice(path, mode, map);
  }
};

// Adds up the time waited without waiting.
class WaitingScreen : public KrScreen {
 public:
  // Adds the asked time and returns at once, so a script that waits two seconds costs the test no
  // real time. The answer is false on each call.
  bool wait(double seconds, bool, bool) override {
    waited += seconds;
    return false;
  }
  // Nothing here sets this back to zero, so a test that measures more than one read clears it
  // before each.
  double waited = 0;
};

// Runs scripts against real files in a folder made anew for each test, and also parses single
// statements to look at their nodes. Files a script opens stay open after it ends, so a later
// script of the same test can go on reading them; TearDown closes what is left.
class FileCommandsTest : public KrNodesScriptTest, protected KrParsedStatement {
 protected:
  void SetUp() override {
    KrNodesScriptTest::SetUp();
    // The two globals point at members of this fixture, so TearDown has to replace them before the
    // members are destroyed.
    KrTheSystem = &system_;
    KrTheScreen = &screen_;
    // Text given to the hook becomes the result, and a null text empties it. Scripts that end well
    // therefore answer with nothing after the bar.
    KrSystemResultHook = [](__KrString *text) {
      EXPECT_TRUE(Krresult->setValue(text != nullptr ? text : kKrEmptyString));
    };
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
    // not a pointer to a literal. If it fails, the test body is skipped and folder_ stays empty,
    // which leaves remove_all nothing to delete.
    char folder[] = "/tmp/kr-file-commands-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    // Open files go first, while the system and screen they were opened under are still installed
    // and before their folder is removed.
    KrOpenFilesCloseAll();
    KrSystemResultHook = nullptr;
    KrTheScreen = nullptr;
    KrTheSystem = KrSystemNone();
    std::filesystem::remove_all(folder_);
    KrNodesScriptTest::TearDown();
  }

  // The lines with every "P" in a quoted text replaced by the file's path,
  // run; then "it|the result".
  std::string script(const std::string &lines) {
    // The placeholder is three characters long, quotes included, so a longer quoted text such as
    // "P/" is left as written. The search resumes at the replaced text, which starts with a quote
    // and a slash and so cannot match again.
    std::string text = lines;
    for (size_t at = text.find("\"P\""); at != std::string::npos; at = text.find("\"P\"", at))
      text.replace(at, 3, "\"" + path() + "\"");
    // A read of one byte gives "a|", and one at the end of the file "|eof". Since a later
    // statement such as close replaces the result, scripts that need an earlier one save it in r
    // and put it into it. A script that fails answers with a text starting "error: " instead.
    return run(text + "\nreturn it & \"|\" & the result");
  }
  std::string path() const { return folder_ + "/f.bin"; }
  // What python3 prints for a program.
  std::string python(const std::string &program) const {
    // The program stands between single quotes on the shell's command line, so it must use double
    // quotes for its own strings. What it prints keeps its final newline, which is why expected
    // hex texts end in one.
    const std::string printed = folder_ + "/printed";
    EXPECT_EQ(std::system(("python3 -c '" + program + "' >" + printed).c_str()), 0) << program;
    return KrTestReadFile(printed);
  }
  // The file's bytes as python3 reads them, in hex.
  std::string bytes() { return python("print(open(\"" + path() + "\", \"rb\").read().hex())"); }
  // The literal is any Python expression that yields bytes; mode "wb" replaces the whole file with
  // them.
  void pythonWrites(const std::string &literal) {
    python("open(\"" + path() + "\", \"wb\").write(" + literal + ")");
  }
  // The codes of the parse errors of a statement, without the handler's;
  // nothing is run.
  std::string parseCodes(const std::string &line) {
    // Errors of an earlier statement would otherwise be listed again with those of this one.
    KrParseErrors->clear();
    if (compile(("function f\n" + line + "\nend f").c_str())) return "";
    // Each row starts with its code, up to the first comma. Codes 165 and 166 belong to the
    // enclosing handler and are dropped; the others are joined by spaces in the order reported, as
    // in "392 449".
    std::istringstream listed(parseErrors());
    std::string row, codes;
    while (std::getline(listed, row)) {
      const std::string code = row.substr(0, row.find(','));
      if (code != "165" && code != "166") codes += (codes.empty() ? "" : " ") + code;
    }
    return codes;
  }

  SilentDeviceSystem system_;
  WaitingScreen screen_;
  std::string folder_;
};

// The adjective forms of files and folders are read through the files
// domain, as the functions are (this system stand-in lists no folder).
TEST_F(FileCommandsTest, TheDetailedFilesAreTheFilesDomainsListing) {
  // Three empty listings joined by two bars.
  EXPECT_EQ(run("  return the detailed files & \"|\" & the long folders & \"|\" & the files"), "||");
}

TEST_F(FileCommandsTest, OpenFormsParseIntoTheirFields) {
  struct Case {
    const char *statement;
    uint16_t kind, mode;
    bool text;
  };
  // Without "for", a file opens in mode 5, the same as for update, and as text. Text is also what
  // a mode word alone gives; "binary" is what turns it off. Read is mode 3, appending 0 and
  // neither 1.
  const Case kCases[] = {
      {"open file \"x\"", kKrStreamFile, 5, true},
      {"open file \"x\" for read", kKrStreamFile, 3, true},
      {"open file \"x\" for binary read", kKrStreamFile, 3, false},
      {"open file \"x\" for \"utf-8\" text read", kKrStreamFile, 3, true},
      {"open file \"x\" for text appending", kKrStreamFile, 0, true},
      {"open driver \"COM1:\" for binary update", kKrStreamDriver, 5, false},
      {"open elevated process \"p\" for neither", kKrStreamProcess, 1, true},
      {"open folder \"x\"", kKrStreamFolder, 5, true},
      {"open stdin \"x\"", kKrStreamStdin, 5, true},
      {"open socket to \"h:1\"", kKrStreamSocket, 5, true},
      {"open printing", kKrStreamPrinting, 5, true},
  };
  for (const Case &c : kCases) {
    const KrOpenCommand *node = parsed<KrOpenCommand>(c.statement);
    // Stops the test here, as the checks below go through the pointer.
    ASSERT_NE(node, nullptr) << c.statement;
    EXPECT_EQ(node->getKind(), c.kind) << c.statement;
    EXPECT_EQ(node->getMode(), c.mode) << c.statement;
    EXPECT_EQ(node->isText(), c.text) << c.statement;
    EXPECT_FALSE(node->isGo()) << c.statement;
  }
  EXPECT_TRUE(parsed<KrOpenCommand>("open file \"x\" for \"utf-8\" text read")->hasEncoding());
  EXPECT_TRUE(parsed<KrOpenCommand>("open elevated process \"p\"")->isElevated());
  EXPECT_TRUE(parsed<KrOpenCommand>("open datagram socket from \"a:2\" to \"h:1\"")->isDatagram());
  // A kind word the statement does not know as a stream makes it a go, which is what isGo tells
  // apart from the forms above.
  EXPECT_TRUE(parsed<KrOpenCommand>("open stack \"Main\"")->isGo());

  // The message comes before the verification clause, and the host belongs to the latter; all four
  // parts must survive in one node.
  const KrOpenCommand *hosted =
      parsed<KrOpenCommand>("open secure socket to \"h\" with message \"m\" with verification for host \"v\"");
  ASSERT_NE(hosted, nullptr);
  EXPECT_TRUE(hosted->isSecure() && hosted->hasMessage() && hosted->hasHost() && hosted->verifies());
  EXPECT_FALSE(parsed<KrOpenCommand>("open secure socket \"h\" without verification")->verifies());

  const KrOpenCommand *dialog = parsed<KrOpenCommand>("open printing with dialog as sheet");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->withDialog() && dialog->asSheet());
  EXPECT_NE(parsed<KrOpenCommand>("open printing to pdf \"/tmp/x.pdf\" with options \"\""), nullptr);
}

TEST_F(FileCommandsTest, CloseReadWriteAndSeekFormsParseIntoTheirFields) {
  struct KindCase {
    const char *statement;
    uint16_t kind;
  };
  // A card window and a stack share the object kind; which object is meant is settled when the
  // statement runs.
  for (const KindCase &c : {KindCase{"close file \"x\"", kKrStreamFile}, KindCase{"close printing", kKrStreamPrinting},
                            KindCase{"close card window", kKrStreamObject}, KindCase{"close this stack", kKrStreamObject},
                            KindCase{"close socket \"s\"", kKrStreamSocket}}) {
    const KrCloseCommand *node = parsed<KrCloseCommand>(c.statement);
    ASSERT_NE(node, nullptr) << c.statement;
    EXPECT_EQ(node->getKind(), c.kind) << c.statement;
  }

  struct ReadCase {
    const char *statement;
    uint16_t kind, form, unit, time_unit;
    bool count;
  };
  // A count after "for" gives form 2, "until" form 5 and "while" form 6. With a message alone, a
  // socket read takes form 5 without a count, but a process read takes form 7. The unit is 2
  // unless a chunk is named: 1 for bytes, 9 for items, 10 for lines. The time unit is 0 without an
  // "in" clause, and a bare number such as "in 5" has its own value, 237.
  const ReadCase kReads[] = {
      {"read from file \"f\" for 3 lines in 2 seconds", kKrStreamFile, 2, 10, 192, true},
      {"read from file \"f\" at -1 for 1 byte", kKrStreamFile, 2, 1, 0, true},
      {"read from file \"f\" for 10 in 5", kKrStreamFile, 2, 2, 237, true},
      {"read from stdin until \"x\" in 20 milliseconds", kKrStreamStdin, 5, 2, 129, true},
      {"read from socket \"s\" with message \"m\"", kKrStreamSocket, 5, 2, 0, false},
      {"read from process \"p\" with message \"m\"", kKrStreamProcess, 7, 2, 0, false},
      {"read from file \"f\" for no message", kKrStreamFile, 2, 2, 0, false},
      {"read from socket \"s\" for 2 items with message \"m\"", kKrStreamSocket, 2, 9, 0, true},
      {"read from file \"f\" while 1", kKrStreamFile, 6, 2, 0, true},
  };
  for (const ReadCase &c : kReads) {
    const KrReadCommand *node = parsed<KrReadCommand>(c.statement);
    ASSERT_NE(node, nullptr) << c.statement;
    EXPECT_EQ(node->getKind(), c.kind) << c.statement;
    EXPECT_EQ(node->getForm(), c.form) << c.statement;
    EXPECT_EQ(node->getUnit(), c.unit) << c.statement;
    EXPECT_EQ(node->getTimeUnit(), c.time_unit) << c.statement;
    EXPECT_EQ(node->hasCount(), c.count) << c.statement;
  }

  // "as bytes" changes the unit from the default 2 to 1.
  const KrWriteCommand *bytes = parsed<KrWriteCommand>("write \"x\" to file \"f\" at 2 as bytes");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->getUnit(), 1);
  EXPECT_EQ(parsed<KrWriteCommand>("write \"x\" to stdout")->getKind(), kKrStreamStdout);
  EXPECT_EQ(parsed<KrWriteCommand>("write \"x\" to socket \"s\" with message \"m\"")->getUnit(), 2);

  // The kind field holds the seek direction here: 11 for "to", 10 for both spellings of relative,
  // and 5 for "from".
  for (const KindCase &c : {KindCase{"seek to 0 in file \"f\"", 11}, KindCase{"seek rel 3 in file \"f\"", 10},
                            KindCase{"seek relative -3 in file \"f\"", 10}, KindCase{"seek from 2 in file \"f\"", 5}}) {
    const KrSeekCommand *node = parsed<KrSeekCommand>(c.statement);
    ASSERT_NE(node, nullptr) << c.statement;
    EXPECT_EQ(node->getDirection(), c.kind) << c.statement;
  }
}

TEST_F(FileCommandsTest, BadFormsFailAtParseWithTheirNumbers) {
  struct Case {
    const char *line;
    const char *codes;
  };
  const Case kCases[] = {
      {"open", "264"},
      {"open printing to", "483"},
      {"open printing to pdf", "484"},
      {"open printing to pdf \"p\" with", "485"},
      {"open printing to pdf \"p\" with dialog", "485"},
      {"open socket from", "577"},
      {"open file", "261"},
      {"open stdin", "261"},
      {"open file \"x\" for", "263"},
      {"open file \"x\" for \"utf-8\"", "260"},
      {"open file \"x\" for \"utf-8\" sideways", "260"},
      {"open file \"x\" for \"utf-8\" binary read", "547"},
      {"open file \"x\" for text", "263"},
      {"open file \"x\" for text binary", "260"},
      {"open socket \"s\" with", "259"},
      {"open secure socket \"s\" with message \"m\" with verification for", "551"},
      {"open secure socket \"s\" with message \"m\" with verification for host", "550"},
      {"close", "52"},
      {"close file", "51"},
      {"read file \"f\"", "311"},
      {"read from", "313"},
      {"read from nowhere", "309"},
      {"read from file", "308"},
      {"read from file \"f\" at", "305"},
      {"read from file \"f\"", "310"},
      {"read from file \"f\" sideways", "312"},
      {"read from file \"f\" for", "306"},
      {"read from socket \"s\" with message", "307"},
      {"read from file \"f\" for 1 in", "392 449"},
      {"write", "454"},
      {"write \"x\" file \"f\"", "457"},
      {"write \"x\" to", "458"},
      {"write \"x\" to nowhere", "456"},
      {"write \"x\" to file", "455"},
      {"write \"x\" to file \"f\" at", "453"},
      {"seek", "362"},
      {"seek sideways 1 in file \"f\"", "357"},
      {"seek to", "360"},
      {"seek to 1 file \"f\"", "361"},
      {"seek to 1 in", "363"},
      {"seek to 1 in process \"p\"", "359"},
      {"seek to 1 in file", "358"},
  };
  for (const Case &c : kCases) {
    const std::string codes = parseCodes(c.line);
    // Compares the end of the list, so codes reported ahead of the expected ones do not matter:
    // "100 264" would be cut at position 4 and match "264". A list shorter than expected is
    // compared whole.
    EXPECT_EQ(codes.substr(codes.size() >= std::strlen(c.codes) ? codes.size() - std::strlen(c.codes) : 0), c.codes)
        << c.line << ": " << codes;
  }
  // "open" before what is no kind is go's, and fails as the open statement.
  EXPECT_EQ(parseCodes("open button 1"), "262");
  // The failed go adds no code of its own, as this comparison is with the full list.
  EXPECT_EQ(parseCodes("open card 1 card 2"), "262");
  // The word alone after "with" is the message.
  EXPECT_EQ(parseCodes("open secure socket to \"h\" with verification"), "");
}

TEST_F(FileCommandsTest, WrittenBytesAreThoseThatPythonReads) {
  // Nothing is read, so it stays empty, and the last close leaves an empty result.
  EXPECT_EQ(script("open file \"P\" for write\n"
                   "write \"ab\" & return & \"c\" to file \"P\"\n"
                   "close file \"P\""),
            "|");
  // Text goes out with CR LF line endings.
  EXPECT_EQ(bytes(), "61620d0a63\n");
  // At 0 is the first byte, at a negative offset that many back from the
  // end, at eof the end.
  pythonWrites("b\"abcdef\"");
  // Starting from abcdef, the writes give Xbcdef, then XbcdeY, then XbcdeYZ. The position "here"
  // is neither a number nor eof, so W is not written and the result says so. That text is saved in
  // r because close empties the result.
  EXPECT_EQ(script("open file \"P\" for binary update\n"
                   "write \"X\" to file \"P\" at 0\n"
                   "write \"Y\" to file \"P\" at -1\n"
                   "write \"Z\" to file \"P\" at eof\n"
                   "write \"W\" to file \"P\" at \"here\"\n"
                   "put the result into r\n"
                   "close file \"P\"\n"
                   "put r into it"),
            "error seeking in file|");
  // Python prints the expected hex too, so both sides carry the same final newline.
  EXPECT_EQ(bytes(), python("print(b\"XbcdeYZ\".hex())"));
}

TEST_F(FileCommandsTest, ReadPositionsCountFromOneAndBackFromTheEnd) {
  // Six bytes, a to f.
  pythonWrites("bytes(range(0x61, 0x67))");
  struct Case {
    const char *at;
    const char *answer;
  };
  // Reads count from one, while writes and seeks take 0 as the first byte; here 0 is an error. A
  // fraction is cut off, so 3.9 reads the third byte, c. The word eof also works as a string in
  // capitals. A bad position is told in the result and does not stop the script.
  const Case kCases[] = {
      {"1", "a|"},
      {"3.9", "c|"},
      {"-1", "f|"},
      {"-2", "e|"},
      {"0", "|error seeking in file"},
      {"eof", "|eof"},
      {"\"EOF\"", "|eof"},
      {"\"x\"", "|error seeking in file"},
  };
  for (const Case &c : kCases)
    EXPECT_EQ(script(std::string("open file \"P\" for binary read\n"
                                 "read from file \"P\" at ") +
                     c.at + " for 1 byte"),
              c.answer)
        << c.at;
}

TEST_F(FileCommandsTest, SeeksMoveTheReadsOfAFile) {
  pythonWrites("b\"abcdef\"");
  // The first read takes a and leaves the position at 1; moving on by 2 gives 3, where the next
  // read finds d.
  EXPECT_EQ(script("open file \"P\" for binary read\n"
                   "seek to 0 in file \"P\"\n"
                   "read from file \"P\" for 1\n"
                   "put it into a\n"
                   "seek rel 2 in file \"P\"\n"
                   "read from file \"P\" for 1\n"
                   "put a & it into it"),
            "ad|");
  // The file is still open from the script above. Two back from the end leaves ef to read, fewer
  // than the nine asked for, hence eof.
  EXPECT_EQ(script("seek to -2 in file \"P\"\nread from file \"P\" for 9"), "ef|eof");
  EXPECT_EQ(script("seek to eof in file \"P\"\nread from file \"P\" for 1"), "|eof");
  // Unlike a read or write at a bad position, a bad seek raises an error that stops the script.
  // The same goes for a file that is not open.
  EXPECT_EQ(script("seek to \"x\" in file \"P\"").substr(0, 15), "error: 522,2,1\n");
  EXPECT_EQ(script("seek to 1 in file \"nothing open\"").substr(0, 10), "error: 523");
}

TEST_F(FileCommandsTest, EncodingsAndFormsTheKindCannotTake) {
  pythonWrites("\"\\u00e9t\\u00e9\\nx\".encode(\"utf-8\")");
  // The read includes the return it stops at. Each two-byte é of the file arrives as the single
  // byte e9.
  EXPECT_EQ(script("open file \"P\" for \"UTF-8\" text read\nread from file \"P\" until return\nclose file \"P\""),
            "\xe9t\xe9\n|");
  // Given as the encoding's name, "binary" turns decoding off: the two bytes read are the raw
  // UTF-8 halves of one é.
  EXPECT_EQ(script("open file \"P\" for \"binary\" read\nread from file \"P\" for 2\nclose file \"P\""), "\xc3\xa9|");
  // Without "for" a file is opened for update as text, its encoding found
  // from its byte-order mark; its CR LF line endings are read as line feeds.
  pythonWrites("\"h\\u00e9\\r\\nx\".encode(\"utf-16\")");
  // Python's utf-16 puts a byte-order mark first, which is not part of what is read. Four
  // characters remain of the ten asked for, so the result is eof.
  EXPECT_EQ(script("open file \"P\"\nread from file \"P\" for 10"), "h\xe9\nx|eof");
  struct Case {
    const char *lines;
    const char *error;
  };
  // These statements parse, and fail when run. An unknown encoding name has a different number
  // from a known one refused here. "no message" parses as a read without a count and fails like a
  // count that is no number.
  const Case kCases[] = {
      {"open file \"P\" for \"ascii\" read", "843"},
      {"open file \"P\" for \"klingon\" read", "842"},
      {"open file \"P\" for read\nread from file \"P\" with message \"m\"", "472"},
      {"open file \"P\" for read\nread from file \"P\" while 1", "472"},
      {"open file \"P\" for read\nread from file \"P\" for no message", "478"},
      {"open file \"P\" for read\nread from file \"P\" for \"many\"", "478"},
      {"open file \"P\" for read\nread from file \"P\" for 1 in \"soon\"", "473"},
  };
  for (const Case &c : kCases) {
    const std::string answer = script(c.lines);
    EXPECT_EQ(answer.substr(0, 10), std::string("error: ") + c.error) << c.lines << ": " << answer;
    // The script stopped before it could close the file, so it is closed here to let the next case
    // open it afresh.
    KrOpenFilesCloseAll();
  }
  // Folders and the standard streams are always open: nothing is done.
  EXPECT_EQ(script("open folder \"P\"\nclose folder \"P\"\nopen stdin \"x\"\nclose stdout \"x\""), "|");
  // Opening a folder or a standard stream adds no entry to the open files.
  EXPECT_EQ(KrOpenFileCount, 0u);
  // A file is looked for by the name as written.
  EXPECT_EQ(script("close file \"P/\""), "|file is not open");
}

TEST_F(FileCommandsTest, AReadOfADeviceWaitsAsLongAsItsTimeClauseSays) {
  struct Case {
    const char *clause;
    double seconds;
  };
  // A number without a unit counts ticks, sixty to the second, so 30 waits half a second.
  const Case kCases[] = {
      {"in 2 seconds", 2.0}, {"in 1 sec", 1.0}, {"in 500 milliseconds", 0.5}, {"in 30 ticks", 0.5}, {"in 30", 0.5},
  };
  for (const Case &c : kCases) {
    screen_.waited = 0;
    // The last line puts the saved result over whatever the read left in it, so the text stands
    // before the bar.
    EXPECT_EQ(script(std::string("open driver \"silent:\" for binary read\n"
                                 "read from driver \"silent:\" for 1 ") +
                     c.clause + "\nput the result into r\nclose driver \"silent:\"\nput r into it"),
              "timed out|")
        << c.clause;
    // The margin allows for the size of the waiting steps, yet still tells the units apart: 30
    // taken as seconds or as milliseconds would give 30 or 0.03, both far outside 0.24 to 0.76.
    EXPECT_NEAR(screen_.waited, c.seconds, 0.26) << c.clause;
  }
  screen_.waited = 0;
  // A read up to a sentinel obeys the same time limit. The driver is not closed here, so the
  // result can be returned directly.
  EXPECT_EQ(script("open driver \"silent:\" for binary read\nread from driver \"silent:\" until \"x\" in 1 second"),
            "|timed out");
  EXPECT_NEAR(screen_.waited, 1.0, 0.26);
}

}  // namespace
