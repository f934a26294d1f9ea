// Open files over real files in a temporary folder: the table, opening and
// its failures, encoding detection against python3's codecs, counted and
// sentinel reads in every encoding, binary numbers against python3's
// struct, writes, seeks, and the waits of a device that has nothing to give.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "engine/exec/files.h"
#include "engine/exec/files-folders.h"
#include "engine/exec/tests/it-result-fixture.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/program.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/runtime/tests/disk-system-fake.h"
#include "engine/runtime/tests/posix-files.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "engine/script/var-ref.h"
#include "engine/script/variable.h"

namespace {

// Counts its waits and, when told to, answers that the user aborted.
class CountingScreen : public KrScreen {
 public:
  // No real time passes here: the seconds are only added up, so a read with a time-out ends at
  // once and the tests can check the number of waits. Answering true makes the waiting read give
  // up as aborted.
  bool wait(double seconds, bool, bool) override {
    waited += seconds;
    waits += 1;
    return abort;
  }
  double waited = 0;
  int waits = 0;
  bool abort = false;
};

// A device that is open and has nothing to give yet; as the platform's
// streams do, it reports the end of its data.
class SilentStream : public KrMemoryStream {
 public:
  // The base gets no bytes at all, which is enough because read below never asks it for data.
  SilentStream() : KrMemoryStream(nullptr, 0) {}
  // Success with a count of zero is what separates "nothing yet" from a failed read. A reader that
  // took it for an error would never reach the waits that the time-out test counts.
  bool read(void *, uint32_t, uint32_t &r_count) override {
    r_count = 0;
    end_ = true;
    return true;
  }
};

// Bytes given at most a few a read, as a pipe gives what has come so far.
class PieceStream : public KrMemoryStream {
 public:
  // The cast only drops const for the base constructor; this class adds no way of writing to the
  // bytes.
  PieceStream(const std::string &bytes, uint32_t piece)
      : KrMemoryStream(const_cast<char *>(bytes.data()), bytes.size()), piece_(piece) {}
  // The request is cut down to the piece size, never raised: with pieces of 3 a request for 10 is
  // passed on as 3, and one for 2 stays 2. The caller must therefore go by r_count and ask again
  // for the rest.
  bool read(void *buffer, uint32_t count, uint32_t &r_count) override {
    return KrMemoryStream::read(buffer, count < piece_ ? count : piece_, r_count);
  }

 private:
  uint32_t piece_;
};

// Real files; the path "silent:" opens the silent device, and "ab:" one
// that has given "ab" so far.
class FilesSystem : public KrPosixSystem {
 public:
  // The two device names are compared exactly and before the disk is tried, and every opening
  // gives a new stream. They contain a colon because name() in the fixture leaves such names
  // without the folder in front.
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    if (KrTestText(path) == "silent:") return new SilentStream;
    if (KrTestText(path) == "ab:") return KrMemoryStreamCreateWithData("ab", 2);
    return KrPosixSystem::openFileOrDevice(path, mode, map);
  }
  // The descriptor is ignored, so one flag decides for all standard streams whether they count as
  // a terminal.
  bool isInteractive(int32_t) override { return interactive; }
  bool interactive = false;
};

// The conversion hands over a buffer that is released here once copied. The copy goes by count, so
// a zero character inside the string is kept.
std::string Utf8(__KrString *string) {
  char *bytes = nullptr;
  uint32_t count = 0;
  EXPECT_TRUE(KrStringConvertToUTF8(string, bytes, count));
  std::string text(bytes, count);
  KrMemoryDeallocate(bytes);
  return text;
}

// What python3 prints for a program, its output as bytes.
std::string Python(const std::string &program) {
  // The program is put between single quotes for the shell, so it must not contain one itself; the
  // programs here use double quotes throughout. Within single quotes the shell leaves backslashes
  // alone, and python3 gets its escapes unchanged.
  std::string command = "python3 -c '" + program + "'";
  FILE *pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // Output is appended by count and not as a C string, because UTF-16, UTF-32 and packed numbers
  // contain zero bytes.
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) != 0) output.append(buffer, got);
  // A non-zero exit, as when python3 is not installed or the program has a mistake, fails the test
  // and shows the program instead of comparing against cut-off output.
  EXPECT_EQ(pclose(pipe), 0) << program;
  return output;
}

// Runs the file commands through the context of its base. A command leaves its outcome in up to
// three places, which the tests check separately: the value read in it(), the message in result(),
// and the script error in failure().
class FilesTest : public KrItResultTest {
 protected:
  void SetUp() override {
    KrItResultTest::SetUp();
    KrTheSystem = &system_;
    KrTheScreen = &screen_;
    // mkdtemp writes the unique letters over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/kr-files-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    // Open entries outlive a test that doesn't close them, so they are closed first, while the
    // system and the folder they were opened with still exist. The globals are then turned away
    // from members that end with the fixture.
    KrOpenFilesCloseAll();
    KrTheScreen = nullptr;
    KrTheSystem = KrSystemNone();
    KrSecurityRestrictions = 0;
    std::filesystem::remove_all(folder_);
    KrItResultTest::TearDown();
  }

  std::string path(const char *leaf) const { return folder_ + "/" + leaf; }
  // A name for a file of the folder; the test keeps it until it ends.
  __KrName *name(const std::string &leaf) {
    std::string text = leaf.find(':') != std::string::npos ? leaf : path(leaf.c_str());
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text.data(), uint32_t(text.size()), made));
    names_.emplace_back(made);
    return made;
  }
  // The string is held in strings_, so a test can pass the returned pointer straight to a command
  // without releasing it.
  __KrString *string(const std::string &utf8) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithBytes(utf8.data(), uint32_t(utf8.size()), kKrStringEncodingUTF8, false, made));
    strings_.emplace_back(made);
    return made;
  }
  // For openings that must succeed. A test that expects a refusal calls KrFilesExecOpenFile
  // itself, since any message fails the check here.
  void open(const char *leaf, uint32_t mode, uint32_t encoding) {
    KrFilesExecOpenFile(context, name(leaf), mode, encoding);
    EXPECT_EQ(result(), "") << leaf;
  }

  // A value that is no reference, or a null one, gives the empty text. Any type other than data or
  // string gives "?", so that it can't pass for an empty read.
  static std::string textOf(const KrExecValue &value) {
    if (!KrExecValueIsReference(value) || value.valueref == nullptr) return "";
    __KrValue *held = static_cast<__KrValue *>(value.valueref);
    if (KrValueGetTypeCode(held) == kKrValueTypeCodeData) {
      __KrData *data = static_cast<__KrData *>(held);
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    if (KrValueGetTypeCode(held) == kKrValueTypeCodeString) return Utf8(static_cast<__KrString *>(held));
    return "?";
  }
  // What it holds: a data value's bytes, a string's UTF-8.
  std::string it() const { return textOf(scope_.variable->getExecValue()); }
  // Needed because textOf gives the same text for the data "one" and the string "one"; only the
  // type code tells which of them a read has left.
  bool itIsData() const {
    const KrExecValue &value = scope_.variable->getExecValue();
    return KrExecValueIsReference(value) && value.valueref != nullptr &&
           KrValueGetTypeCode(static_cast<__KrValue *>(value.valueref)) == kKrValueTypeCodeData;
  }
  static std::string result() { return textOf(Krresult->getExecValue()); }

  // A read of count units at the entry's position; answers it and leaves
  // the result for the caller.
  std::string readFor(const char *leaf, uint32_t count, uint32_t unit) {
    // The last two arguments are the time-out and its unit; without a time-out the unit is passed
    // as 0.
    KrFilesExecReadFromFileOrDriverFor(context, name(leaf), count, unit, kKrFilesNoTimeout, 0);
    return it();
  }
  std::string readUntil(const char *leaf, const std::string &sentinel) {
    KrFilesExecReadFromFileOrDriverUntil(context, name(leaf), string(sentinel), kKrFilesNoTimeout, 0);
    return it();
  }

  // SetUp installs the addresses of these two in the globals, so a test changes the behaviour of
  // the system or the screen by setting their fields.
  FilesSystem system_;
  CountingScreen screen_;
  std::string folder_;
  std::deque<KrAutoValue<__KrName>> names_;
  std::deque<KrAutoValue<__KrString>> strings_;
};

TEST_F(FilesTest, TheTableKeepsOneEntryANameAndMatchesNamesExactly) {
  KrTestWriteFile(path("A.txt"), "first");
  open("A.txt", kKrFileOpenRead, kKrFileEncodingBinary);
  EXPECT_EQ(readFor("A.txt", 2, kKrFileUnitByte), "fi");
  // A second open closes the first stream: reading starts again.
  open("A.txt", kKrFileOpenRead, kKrFileEncodingBinary);
  // Opening the same name again replaces its entry and doesn't add a second. The next read gives
  // "fi" once more, where a stream that had gone on would give "rs".
  EXPECT_EQ(KrOpenFileCount, 1u);
  EXPECT_EQ(readFor("A.txt", 2, kKrFileUnitByte), "fi");
  EXPECT_EQ(result(), "");

  uint16_t index;
  // The table compares names letter by letter whatever the disk does, so "a.txt" doesn't find the
  // entry of "A.txt", and closing it leaves that entry open.
  EXPECT_FALSE(KrOpenFileFind(name("a.txt"), index));
  KrFilesExecCloseFile(context, name("a.txt"));
  EXPECT_EQ(result(), "file is not open");
  KrFilesExecCloseFile(context, name("A.txt"));
  EXPECT_EQ(result(), "");
  EXPECT_EQ(KrOpenFileCount, 0u);
  KrFilesExecCloseDriver(context, name("A.txt"));
  EXPECT_EQ(result(), "file is not open");
}

TEST_F(FilesTest, TheOpenFilesAreListedInOrderOfOpening) {
  KrTestWriteFile(path("b"), "");
  KrTestWriteFile(path("a"), "");
  // "b" is opened before "a" so that a list sorted by name would fail the check.
  open("b", kKrFileOpenRead, kKrFileEncodingBinary);
  open("a", kKrFileOpenRead, kKrFileEncodingBinary);
  KrAutoValue<__KrString> names;
  ASSERT_TRUE(KrFilesEvalOpenFiles(context, names.out()));
  EXPECT_EQ(Utf8(names.get()), path("b") + "\n" + path("a"));
  KrFilesExecCloseFile(context, name("b"));
  ASSERT_TRUE(KrFilesEvalOpenFiles(context, names.out()));
  EXPECT_EQ(Utf8(names.get()), path("a"));
  KrFilesExecCloseFile(context, name("a"));
  // With nothing open the function still succeeds and gives an empty string.
  ASSERT_TRUE(KrFilesEvalOpenFiles(context, names.out()));
  EXPECT_EQ(Utf8(names.get()), "");
}

TEST_F(FilesTest, AFileThatCannotBeOpenedIsNamedInTheResult) {
  KrTestWriteFile(path("plain"), "x");
  struct Case {
    const char *leaf;
    uint32_t mode;
  };
  // Root may write anywhere, but no file lies under a regular file.
  const Case kCases[] = {
      {"missing", kKrFileOpenRead},          {"plain/below", kKrFileOpenWrite},
      {"plain/below", kKrFileOpenUpdate},    {"plain/below", kKrFileOpenAppend},
      {"plain", kKrFileOpenNeither},
  };
  // The mode alone can be the reason for a refusal: "plain" exists and can be read, yet opening it
  // for neither direction fails. No refused opening may leave an entry, which the count after the
  // loop confirms.
  for (const Case &c : kCases) {
    KrFilesExecOpenFile(context, name(c.leaf), c.mode, kKrFileEncodingDetect);
    EXPECT_EQ(result(), "can't open that file") << c.leaf << " " << c.mode;
  }
  EXPECT_EQ(KrOpenFileCount, 0u);

  // The services are global and TearDown doesn't put them back, so the test keeps a copy and
  // restores it at its end. The restriction itself is cleared by TearDown.
  const KrScriptServices services = KrTheScriptServices;
  KrScriptInstallRuntimeServices();
  KrSecurityRestrictions = kKrSecurityDisk;
  // The file exists and the mode is valid, so only the disk restriction can stop this. It is
  // reported as a script error, not as a message in the result.
  KrFilesExecOpenFile(context, name("plain"), kKrFileOpenRead, kKrFileEncodingBinary);
  EXPECT_EQ(failure(), kKrExecErrorSecureDisk);
  EXPECT_EQ(KrOpenFileCount, 0u);
  KrTheScriptServices = services;
}

TEST_F(FilesTest, DetectsTheEncodingOfAByteOrderMarkAndReadsAfterIt) {
  struct Case {
    const char *codec;
    uint32_t encoding;
  };
  // python3 writes the mark of utf-16 and utf-32 in the machine's order.
  const Case kCases[] = {
      {"utf-8-sig", kKrFileEncodingUtf8},   {"utf-16", kKrFileEncodingUtf16LE},
      {"utf-16-be", kKrFileEncodingUtf16BE}, {"utf-32", kKrFileEncodingUtf32LE},
      {"utf-32-be", kKrFileEncodingUtf32BE}, {"cp1252", kKrFileEncodingNative},
  };
  for (const Case &c : kCases) {
    const std::string codec = c.codec;
    // The big-endian codecs of python3 write no mark, so U+FEFF is encoded in front by hand. The
    // utf-8-sig, utf-16 and utf-32 codecs write their own, and cp1252 has none, which is why its
    // file must come out as native.
    const bool marked_by_hand = codec == "utf-16-be" || codec == "utf-32-be";
    // The accented letter is given as an escape that python3 resolves, which keeps the command
    // line plain ASCII.
    const std::string program = std::string("import sys; t=\"h\\u00e9llo\\nz\"; sys.stdout.buffer.write(") +
                                (marked_by_hand ? "\"\\ufeff\".encode(\"" + codec + "\")+" : "") +
                                "t.encode(\"" + codec + "\"))";
    KrTestWriteFile(path(c.codec), Python(program));
    open(c.codec, kKrFileOpenRead, kKrFileEncodingDetect);
    uint16_t index;
    ASSERT_TRUE(KrOpenFileFind(name(c.codec), index));
    EXPECT_EQ(KrOpenFiles[index].encoding, c.encoding) << c.codec;
    // Had the mark not been skipped, it would count as the first character. The two characters
    // take a different number of bytes in each encoding: 3 in UTF-8, 4 in UTF-16, 8 in UTF-32 and
    // 2 in cp1252.
    EXPECT_EQ(readFor(c.codec, 2, kKrFileUnitChar), "h\u00e9") << c.codec;
    // The sentinel doesn't occur in the text, so the read runs to the end, gives what it found
    // there and reports "eof".
    EXPECT_EQ(readUntil(c.codec, "\x04"), "llo\nz") << c.codec;
    EXPECT_EQ(result(), "eof") << c.codec;
  }
  // FF FE 00 00 is UTF-32, not UTF-16 followed by a zero character.
  KrTestWriteFile(path("short"), std::string("\xFF\xFE\x00\x00", 4));
  // The first two bytes alone already match the UTF-16 mark, so the longer mark has to be ruled
  // out first. Update mode must detect just as read mode does.
  open("short", kKrFileOpenUpdate, kKrFileEncodingDetect);
  uint16_t index;
  ASSERT_TRUE(KrOpenFileFind(name("short"), index));
  EXPECT_EQ(KrOpenFiles[index].encoding, kKrFileEncodingUtf32LE);
}

TEST_F(FilesTest, ACharIsAWholeClusterAndTheNextOneIsLeftForTheNextRead) {
  // CC 81 is the combining accent U+0301, so the three characters asked for first take five bytes:
  // a, b, and e with its accent. The literal is split because "c" and "d" are hex digits and would
  // be drawn into the escape.
  KrTestWriteFile(path("accent"), "abe\xCC\x81" "cd");
  open("accent", kKrFileOpenRead, kKrFileEncodingUtf8);
  EXPECT_EQ(readFor("accent", 3, kKrFileUnitChar), "abe\xCC\x81");
  EXPECT_EQ(result(), "");
  // That the accented e is complete only shows once "c" has been looked at. This read proves that
  // "c" was given back and not lost.
  EXPECT_EQ(readFor("accent", 1, kKrFileUnitChar), "c");
  // Asking for more than is left isn't an error: the read gives the one codepoint there is and
  // reports "eof".
  EXPECT_EQ(readFor("accent", 5, kKrFileUnitCodepoint), "d");
  EXPECT_EQ(result(), "eof");
  // A unit with no width in a text encoding is refused.
  EXPECT_EQ(readFor("accent", 1, kKrFileUnitInt4), "");
  EXPECT_EQ(result(), "error reading file");
}

TEST_F(FilesTest, BrokenUtf8BecomesReplacementCharactersWithoutLosingWhatFollows) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A broken sequence gives one replacement character, not one for each byte: the three bytes of
  // the surrogate become a single U+FFFD, and so do the two of the overlong form, after which "z"
  // is read normally. The "A" stands in its own literal because it is a hex digit.
  const Case kCases[] = {
      {"\xC3\xA9", "\u00e9"},
      {"\x80\xBFx", "x"},                       // stray continuation bytes are skipped
      {"\xC3" "A", "\uFFFD" "A"},               // a lead byte before a letter
      {"\xE2\x82", "\uFFFD"},                   // the data ends inside a sequence
      {"\xC0\x80z", "\uFFFDz"},                 // an overlong form
      {"\xED\xA0\x80", "\uFFFD"},               // a surrogate
      {"\xF0\x9F\x98\x80", "\U0001F600"},
  };
  for (const Case &c : kCases) {
    KrTestWriteFile(path("broken"), c.bytes);
    open("broken", kKrFileOpenRead, kKrFileEncodingUtf8);
    EXPECT_EQ(readUntil("broken", "\x01"), c.text);
    // Opening again goes back to the first byte, so the counted read sees the same input as the
    // sentinel read and must give the same text. Ten codepoints are more than any case holds.
    open("broken", kKrFileOpenRead, kKrFileEncodingUtf8);
    EXPECT_EQ(readFor("broken", 10, kKrFileUnitCodepoint), c.text);
  }
}

TEST_F(FilesTest, BinaryNumbersAreReadInTheMachinesOrder) {
  struct Case {
    std::string bytes;
    uint32_t unit;
    uint32_t count;
    const char *numbers;
    const char *message;
  };
  // The lowest byte comes first: 00 01 as a two-byte number is 256, not 1. The first row asks for
  // two numbers but has bytes for one, so the second comes out as 0 and the result is "eof". Rows
  // with zero bytes give their length, since a plain literal would be cut at the first zero.
  const Case kCases[] = {
      {std::string("\x01\x00\x00\x00", 4), kKrFileUnitInt4, 2, "1,0", "eof"},
      {"\xFF\xFF\xFF\xFF", kKrFileUnitUint4, 1, "4294967295", ""},
      {"\xFF\xFF\xFF\xFF", kKrFileUnitInt4, 1, "-1", ""},
      {std::string("\x00\x01", 2), kKrFileUnitInt2, 1, "256", ""},
      {"\xFE\xFF", kKrFileUnitUint2, 1, "65534", ""},
      {"\xFF\x7F", kKrFileUnitInt1, 2, "-1,127", ""},
      {"\xFF", kKrFileUnitUint1, 1, "255", ""},
      {std::string("\xFB\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), kKrFileUnitInt8, 1, "-5", ""},
      {std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8), kKrFileUnitUint8, 1, "4294967296", ""},
      {std::string("\x00\x00\xC0\x3F", 4), kKrFileUnitReal4, 1, "1.500000", ""},
  };
  for (const Case &c : kCases) {
    KrTestWriteFile(path("numbers"), c.bytes);
    open("numbers", kKrFileOpenRead, kKrFileEncodingBinary);
    EXPECT_EQ(readFor("numbers", c.count, c.unit), c.numbers) << c.unit;
    EXPECT_EQ(result(), c.message) << c.unit;
  }
  KrTestWriteFile(path("double"), Python("import struct,sys; sys.stdout.buffer.write(struct.pack(\"<d\", -2.25))"));
  open("double", kKrFileOpenRead, kKrFileEncodingNative);
  EXPECT_EQ(readFor("double", 1, kKrFileUnitReal8), "-2.250000");
  // Words and lines have no width.
  EXPECT_EQ(readFor("double", 1, kKrFileUnitParagraph), "");
  EXPECT_EQ(result(), "error reading file");
}

TEST_F(FilesTest, NumbersAreWrittenBigEndianAndAnItemThatIsNoNumberStopsTheWrite) {
  struct Case {
    const char *text;
    uint32_t unit;
    const char *python;
  };
  // Numbers too large for their unit keep their low bits: 300 as one byte is 300 - 256 = 44, and
  // -1 is 255. Fractions are cut towards zero, so -3.9 becomes -3. Only integers are written high
  // byte first; reals are written low byte first. An integer written here therefore doesn't read
  // back the same: 1 as Int2 is written 00 01, which a read takes as 256.
  const Case kCases[] = {
      {"1", kKrFileUnitInt2, "struct.pack(\">h\", 1)"},
      {"5", kKrFileUnitInt8, "struct.pack(\">q\", 5)"},
      {"-5", kKrFileUnitInt8, "struct.pack(\">q\", -5)"},
      {"8589934592", kKrFileUnitUint8, "struct.pack(\">Q\", 8589934592)"},
      {"1,2,300,-1", kKrFileUnitInt1, "bytes([1, 2, 44, 255])"},
      {"70000,-3.9", kKrFileUnitInt4, "struct.pack(\">ii\", 70000, -3)"},
      {"4294967295", kKrFileUnitUint4, "struct.pack(\">I\", 4294967295)"},
      {"1.5,2", kKrFileUnitReal4, "struct.pack(\"<ff\", 1.5, 2)"},
      {"-2.25", kKrFileUnitReal8, "struct.pack(\"<d\", -2.25)"},
      {"", kKrFileUnitInt4, "b\"\""},
  };
  for (const Case &c : kCases) {
    // Opening for write must drop what the case before left behind. The last row shows it: it
    // writes nothing and expects an empty file after a row that wrote eight bytes.
    open("out", kKrFileOpenWrite, kKrFileEncodingBinary);
    KrFilesExecWriteToFileOrDriver(context, name("out"), string(c.text), c.unit);
    EXPECT_EQ(result(), "") << c.text;
    // The entry is closed before the file is compared, so that all that was written has reached
    // the disk.
    KrFilesExecCloseFile(context, name("out"));
    EXPECT_EQ(KrTestReadFile(path("out")),
              Python(std::string("import struct,sys; sys.stdout.buffer.write(") + c.python + ")"))
        << c.text;
  }
  open("out", kKrFileOpenWrite, kKrFileEncodingBinary);
  // Items are written one by one: the 1 is in the file before "x" is found to be no number, and
  // the 3 is never reached. The failure is given both as a script error and in the result.
  KrFilesExecWriteToFileOrDriver(context, name("out"), string("1,x,3"), kKrFileUnitInt1);
  EXPECT_EQ(failure(), kKrExecErrorFileWriteNumber);
  EXPECT_EQ(result(), "error writing file");
  // A text unit is refused in a binary entry and adds nothing, which is why the file still holds
  // the single byte 01 at the end.
  KrFilesExecWriteToFileOrDriver(context, name("out"), string("1"), kKrFileUnitCodepoint);
  EXPECT_EQ(result(), "error writing file");
  KrFilesExecCloseFile(context, name("out"));
  EXPECT_EQ(KrTestReadFile(path("out")), "\x01");
}

TEST_F(FilesTest, TextIsWrittenWithCrLfAndLinesReadBackWithLineFeeds) {
  open("lines", kKrFileOpenWrite, kKrFileEncodingNative);
  // The text has a line feed, a lone carriage return and a pair of both. Each must become exactly
  // one CR LF, so the pair that is already there isn't doubled.
  KrFilesExecWriteToFileOrDriver(context, name("lines"), string("a\nb\rc\r\nd, e  f\n"), kKrFileUnitChar);
  EXPECT_EQ(result(), "");
  KrFilesExecCloseFile(context, name("lines"));
  EXPECT_EQ(KrTestReadFile(path("lines")), "a\r\nb\r\nc\r\nd, e  f\r\n");

  open("lines", kKrFileOpenRead, kKrFileEncodingNative);
  EXPECT_EQ(readFor("lines", 1, kKrFileUnitLine), "a\n");
  EXPECT_EQ(readFor("lines", 2, kKrFileUnitLine), "b\nc\n");
  // An item or a line is returned together with the delimiter that ended it, so here the comma
  // belongs to the text read and the next read starts after it.
  EXPECT_EQ(readFor("lines", 1, kKrFileUnitItem), "d,");
  EXPECT_EQ(readFor("lines", 2, kKrFileUnitWord), " e  f\n");
  EXPECT_EQ(readUntil("lines", "x"), "\n");
  EXPECT_EQ(result(), "eof");

  // A lone carriage return ends a line too, and what follows it is the next
  // line's, in one-byte and in two-byte encodings.
  KrTestWriteFile(path("cr"), "a\rb\r");
  open("cr", kKrFileOpenRead, kKrFileEncodingUtf8);
  EXPECT_EQ(readFor("cr", 1, kKrFileUnitLine), "a\n");
  // The data ends right after the carriage return, where a line feed could still have followed.
  // The line is complete all the same, so the result stays empty.
  EXPECT_EQ(readFor("cr", 1, kKrFileUnitLine), "b\n");
  EXPECT_EQ(result(), "");
  KrTestWriteFile(path("cr16"), Python("import sys; sys.stdout.buffer.write(\"a\\rb\".encode(\"utf-16-be\"))"));
  open("cr16", kKrFileOpenRead, kKrFileEncodingUtf16BE);
  EXPECT_EQ(readFor("cr16", 1, kKrFileUnitLine), "a\n");
  // The last line has no line end: its text is returned without one, and "eof" tells the script
  // that it was cut short by the end of the data.
  EXPECT_EQ(readFor("cr16", 1, kKrFileUnitLine), "b");
  EXPECT_EQ(result(), "eof");

  // UTF-16 lines, as a text editor saves them: each line end is two units.
  KrTestWriteFile(path("wide"),
                  Python("import sys; sys.stdout.buffer.write(\"\\ufeffone\\r\\ntwo\\r\\n\".encode(\"utf-16-le\"))"));
  open("wide", kKrFileOpenRead, kKrFileEncodingDetect);
  EXPECT_EQ(readFor("wide", 1, kKrFileUnitLine), "one\n");
  EXPECT_EQ(readFor("wide", 1, kKrFileUnitLine), "two\n");
  EXPECT_EQ(result(), "");

  // Written in the entry's encoding, without a mark.
  open("utf16", kKrFileOpenWrite, kKrFileEncodingUtf16BE);
  KrFilesExecWriteToFileOrDriver(context, name("utf16"), string("h\u00e9\n"), kKrFileUnitLine);
  KrFilesExecCloseFile(context, name("utf16"));
  EXPECT_EQ(KrTestReadFile(path("utf16")),
            Python("import sys; sys.stdout.buffer.write(\"h\\u00e9\\r\\n\".encode(\"utf-16-be\"))"));
}

// The same bytes give the same text however they are read: in lines, at
// once or by a count, from a source that gives them whole or a few bytes at
// a time. A carriage return and a line feed make one line end also when the
// bytes between them are ones UTF-8 skips, when the line feed is the lone
// last byte of a UTF-16 text, and when they come in different pieces.
TEST_F(FilesTest, TextReadInLinesAtOnceOrInPiecesIsTheSame) {
  struct Case {
    uint32_t encoding;
    std::string bytes;
    std::string text;
  };
  // In the first row 80 and FF stand between the carriage return and the line feed and must not
  // part them. The second has five bytes, so its line feed is half a UTF-16 unit. The fourth is CR
  // LF followed by a lone CR, which makes two line ends. In the last, LF followed by CR is also
  // two, because only the order CR LF counts as one.
  const Case kCases[] = {
      {kKrFileEncodingUtf8, "a\r\x80\nb\r\xFF\n", "a\nb\n"},
      {kKrFileEncodingUtf16LE, std::string("a\0\r\0\n", 5), "a\n"},
      {kKrFileEncodingUtf16LE, std::string("a\0\r\0\n\0b\0", 8), "a\nb"},
      {kKrFileEncodingUtf16BE, std::string("\0a\0\r\0\n\0\r", 8), "a\n\n"},
      {kKrFileEncodingUtf32LE, std::string("\r\0\0\0\n\0\0\0x\0\0\0", 12), "\nx"},
      {kKrFileEncodingNative, "one\r\ntwo\rthree\n\r", "one\ntwo\nthree\n\n"},
  };
  // kLines reads up to each line feed, kAtOnce passes the empty sentinel and so reads to the end,
  // and kCount asks for 100 characters, more than any case has.
  enum Way { kLines, kAtOnce, kCount };
  // Reads until the data ends, each read's text as the script sees it.
  auto read = [&](const Case &c, uint32_t piece, Way way) {
    KrStream *stream = new PieceStream(c.bytes, piece);
    std::string text;
    // The status is looked at only after the text has been added, so what the final read returns
    // along with the end of the data is kept.
    for (KrFilesReadStatus status = kKrFilesReadOk; status == kKrFilesReadOk;) {
      __KrValue *value = nullptr;
      if (way == kCount)
        status = KrFilesReadFor(context, stream, kKrFilesNoProcess, 100, kKrFileUnitChar, 0, 0, c.encoding, value);
      else
        status = KrFilesReadUntil(context, stream, kKrFilesNoProcess, string(way == kLines ? "\n" : ""), 0, 0,
                                  c.encoding, value);
      // The value goes through it as for a script, and it() then reads the text back from there.
      // The loop's own reference is released after that, and value starts as null on each round.
      KrFilesSetReadResult(context, value, status, true);
      KrValueRelease(value);
      text += it();
    }
    KrStreamClose(stream);
    return text;
  };
  for (const Case &c : kCases) {
    // Pieces of 1 split every UTF-16 and UTF-32 unit, 2 splits the UTF-32 ones, 3 cuts at changing
    // places within units, and 64 gives each case whole.
    for (uint32_t piece : {1u, 2u, 3u, 64u}) {
      for (Way way : {kLines, kAtOnce, kCount}) {
        // The case is named by its index, taken from its address in the array, because the bytes
        // themselves wouldn't print legibly.
        EXPECT_EQ(read(c, piece, way), c.text) << "case " << (&c - kCases) << ", pieces of " << piece << ", way " << way;
      }
    }
  }
}

TEST_F(FilesTest, SentinelReadsOfBinaryFilesStopAtTheirCountOrTheEnd) {
  KrTestWriteFile(path("bin"), "one\ntwo three\nend");
  open("bin", kKrFileOpenRead, kKrFileEncodingBinary);
  EXPECT_EQ(readFor("bin", 3, kKrFileUnitByte), "one");
  EXPECT_TRUE(itIsData());
  // The three bytes read before stopped just in front of the line feed, so the rest of this line
  // is the line feed alone.
  EXPECT_EQ(readFor("bin", 1, kKrFileUnitLine), "\n");
  EXPECT_EQ(readFor("bin", 1, kKrFileUnitWord), "two ");
  // A sentinel read stops after the first match and includes it: of "three" it takes "thre" and
  // leaves the second "e".
  EXPECT_EQ(readUntil("bin", "e"), "thre");
  // A null sentinel isn't the same as an empty one: it reads up to and including the first "end".
  // Finding it leaves the result empty, although the file has no bytes after it.
  KrFilesExecReadFromFileOrDriverUntil(context, name("bin"), nullptr, kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "e\nend");
  EXPECT_EQ(result(), "");
  EXPECT_EQ(readUntil("bin", "missing"), "");
  EXPECT_EQ(result(), "eof");
  // Position 4 is the "t" of "two", after "one" and its line feed. The empty sentinel never
  // matches, so the read takes all that follows and reports "eof".
  KrFilesExecReadFromFileOrDriverAtUntil(context, name("bin"), 4, string(""), kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "two three\nend");
  EXPECT_EQ(result(), "eof");
  KrFilesExecReadFromFileOrDriverAtEndFor(context, name("bin"), -3, 10, kKrFileUnitByte, kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "end");
}

TEST_F(FilesTest, EachDirectionNeedsAnEntryOpenedForIt) {
  KrTestWriteFile(path("r"), "data");
  open("r", kKrFileOpenRead, kKrFileEncodingNative);
  KrFilesExecWriteToFileOrDriver(context, name("r"), string("x"), kKrFileUnitChar);
  EXPECT_EQ(result(), "file is not open for write");
  // The file doesn't exist yet; opening it for append creates it, and the entry can then be
  // written but not read.
  open("a", kKrFileOpenAppend, kKrFileEncodingNative);
  readFor("a", 1, kKrFileUnitChar);
  EXPECT_EQ(result(), "file is not open for read");
  // A name that was never opened gives the same message as one opened for the other direction
  // only.
  readFor("nothing", 1, kKrFileUnitChar);
  EXPECT_EQ(result(), "file is not open for read");
  KrFilesExecWriteToFileOrDriverAtEnd(context, name("nothing"), string("x"), kKrFileUnitChar);
  EXPECT_EQ(result(), "file is not open for write");
  // A negative position isn't counted from the end here, as it is by the seek and the write at a
  // position: -1 fails although the file has four bytes. Reads from the end have their own AtEnd
  // command.
  KrFilesExecReadFromFileOrDriverAtFor(context, name("r"), -1, 1, kKrFileUnitChar, kKrFilesNoTimeout, 0);
  EXPECT_EQ(result(), "error seeking in file");

  KrFilesExecSeekToInFile(context, 1, name("nothing"));
  EXPECT_EQ(failure(), kKrExecErrorFileSeekNotOpen);
  // Counted back from the end, -9 lies before the start of the four-byte file. Unlike the reads
  // and writes above, seeks are checked here through the script error.
  KrFilesExecSeekToInFile(context, -9, name("r"));
  EXPECT_EQ(failure(), kKrExecErrorFileSeek);
}

TEST_F(FilesTest, AnUpdateStreamReadsAndWritesAtOnePosition) {
  KrTestWriteFile(path("u"), "0123456789");
  open("u", kKrFileOpenUpdate, kKrFileEncodingNative);
  EXPECT_EQ(readFor("u", 2, kKrFileUnitChar), "01");
  // The read left the position at 2, so "ab" replaces "23" and the next read starts at 4. Neither
  // direction keeps a position of its own.
  KrFilesExecWriteToFileOrDriver(context, name("u"), string("ab"), kKrFileUnitChar);
  EXPECT_EQ(readFor("u", 2, kKrFileUnitChar), "45");
  KrFilesExecSeekToInFile(context, -1, name("u"));
  EXPECT_EQ(readFor("u", 5, kKrFileUnitChar), "9");
  // The read before took the last byte and left the position at 10, so -3 leads to 7.
  KrFilesExecSeekRelativeInFile(context, -3, name("u"));
  EXPECT_EQ(readFor("u", 1, kKrFileUnitChar), "7");
  // Z replaces the first byte, and "!" makes the file eleven bytes long. Only then is -2 counted,
  // from the new end, which is position 9, so Y replaces the "9" and not the "8".
  KrFilesExecWriteToFileOrDriverAt(context, name("u"), string("Z"), kKrFileUnitChar, 0);
  KrFilesExecWriteToFileOrDriverAtEnd(context, name("u"), string("!"), kKrFileUnitChar);
  KrFilesExecWriteToFileOrDriverAt(context, name("u"), string("Y"), kKrFileUnitChar, -2);
  KrFilesExecSeekToEofInFile(context, name("u"));
  EXPECT_EQ(readFor("u", 1, kKrFileUnitChar), "");
  EXPECT_EQ(result(), "eof");
  EXPECT_EQ(takeErrors(), "");
  KrFilesExecCloseFile(context, name("u"));
  EXPECT_EQ(KrTestReadFile(path("u")), "Z1ab45678Y!");

  open("app", kKrFileOpenAppend, kKrFileEncodingNative);
  KrFilesExecWriteToFileOrDriver(context, name("app"), string("x"), kKrFileUnitChar);
  // The entry is still open when it is opened again. The second opening has to close the first
  // stream and keep the file's contents, or "x" would be missing or come after "y".
  open("app", kKrFileOpenAppend, kKrFileEncodingNative);
  KrFilesExecWriteToFileOrDriver(context, name("app"), string("y"), kKrFileUnitChar);
  KrFilesExecCloseFile(context, name("app"));
  EXPECT_EQ(KrTestReadFile(path("app")), "xy");
}

TEST_F(FilesTest, ADeviceThatGivesNothingWaitsInQuarterSecondsUntilTheTimeOut) {
  KrFilesExecOpenDriver(context, name("silent:"), kKrFileOpenRead, kKrFileEncodingDetect);
  ASSERT_EQ(result(), "");
  struct Case {
    double timeout;
    uint32_t time_unit;
    int waits;
  };
  // Each row gives a time-out, its unit and the number of waits it must lead to. A time-out of 1
  // with unit 192 takes four waits, and 0.5 with the same unit, further down, takes two. A
  // time-out of 0 tries the device and gives up without waiting.
  const Case kCases[] = {{1, 192, 4}, {500, 129, 2}, {30, 237, 2}, {0, 0, 0}};
  for (const Case &c : kCases) {
    screen_.waits = 0;
    KrFilesExecReadFromFileOrDriverFor(context, name("silent:"), 1, kKrFileUnitChar, c.timeout, c.time_unit);
    EXPECT_EQ(result(), "timed out");
    EXPECT_EQ(screen_.waits, c.waits) << c.timeout;
    screen_.waits = 0;
    KrFilesExecReadFromFileOrDriverUntil(context, name("silent:"), string("x"), c.timeout, c.time_unit);
    EXPECT_EQ(result(), "timed out");
    // The binary sentinel read stops when no time is left at all, the text
    // one when the time has run out; native entries read as text.
    EXPECT_EQ(screen_.waits, c.waits) << c.timeout;
  }
  // What a device has given is read, and then the read waits for more.
  KrFilesExecOpenDriver(context, name("ab:"), kKrFileOpenRead, kKrFileEncodingUtf8);
  // The device has exactly the two characters asked for, so the read is complete and doesn't wait
  // for more.
  EXPECT_EQ(readFor("ab:", 2, kKrFileUnitChar), "ab");
  EXPECT_EQ(result(), "");
  screen_.waits = 0;
  KrFilesExecReadFromFileOrDriverFor(context, name("ab:"), 1, kKrFileUnitChar, 0.5, 192);
  EXPECT_EQ(result(), "timed out");
  EXPECT_EQ(screen_.waits, 2);

  // The first wait now answers that the user aborted, so the read ends long before its time-out,
  // with a script error as well as the message.
  screen_.abort = true;
  KrFilesExecReadFromFileOrDriverFor(context, name("silent:"), 4, kKrFileUnitByte, 10, 192);
  EXPECT_EQ(failure(), kKrExecErrorFileReadAborted);
  EXPECT_EQ(result(), "error reading file");
}

TEST_F(FilesTest, TheStandardStreams) {
  KrMemoryStream *out = KrMemoryStreamCreate();
  KrStandardOutputStream = out;
  KrFilesExecWriteToStdout(context, string("a\nb"), kKrFileUnitChar);
  EXPECT_EQ(result(), "");
  // With a number unit the same text is taken as a list of numbers: 65 and 66 go out as the bytes
  // "AB". The text write before it kept its bare line feed, unlike text written to an opened file.
  KrFilesExecWriteToStdout(context, string("65,66"), kKrFileUnitUint1);
  // A standard stream may be null; writing to it then fails with a message.
  KrStandardErrorStream = nullptr;
  KrFilesExecWriteToStderr(context, string("x"), kKrFileUnitChar);
  EXPECT_EQ(result(), "error writing file");
  void *bytes;
  uint64_t length;
  KrStream *stream = out;
  ASSERT_EQ(KrMemoryStreamTakeBuffer(stream, bytes, length), kKrIOStatusSuccess);
  EXPECT_EQ(std::string(static_cast<char *>(bytes), length), "a\nbAB");
  // Taking the buffer made it the caller's, to be released with free.
  free(bytes);
  KrStandardOutputStream = nullptr;

  const char kInput[] = "first line\r\nrest end more";
  // The size is reduced by one so that the literal's closing zero isn't part of the input.
  KrMemoryStream *in = KrMemoryStreamCreateWithData(kInput, sizeof kInput - 1);
  KrStandardInputStream = in;
  const uint8_t saved_ui = KrNoUserInterface;
  KrNoUserInterface = 1;
  system_.interactive = true;
  KrFilesExecReadFromStdinFor(context, 1, kKrFileUnitLine, kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "first line\n");
  // The null sentinel stops at "end" here too, which leaves " more" unread in the stream.
  KrFilesExecReadFromStdinUntil(context, nullptr, kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "rest end");
  EXPECT_EQ(result(), "");
  // With a user interface on a terminal there is nothing to read.
  KrNoUserInterface = 0;
  // There is still " more" to read, so the empty text and the "eof" come from the terminal check
  // and not from the stream.
  KrFilesExecReadFromStdinFor(context, 1, kKrFileUnitChar, kKrFilesNoTimeout, 0);
  EXPECT_EQ(it(), "");
  EXPECT_EQ(result(), "eof");
  KrNoUserInterface = saved_ui;
  // The global is cleared before the stream is closed, so that nothing can reach a closed stream
  // through it.
  KrStandardInputStream = nullptr;
  KrStreamClose(in);
}

}  // namespace
