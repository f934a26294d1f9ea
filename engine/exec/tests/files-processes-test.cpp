// The open-process table's statements over a system whose children are
// scripted: what a child prints is a memory stream, what it is sent is kept,
// and the test says when it ends. Reaping, the result texts, reads that wait
// for a running child, closing a child's input, the signals of kill, the
// URL that launch url sends, and the shell function's errors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/exec/tests/files-processes-fixture.h"
#include "engine/runtime/stream.h"
#include "engine/script/exec-errors.h"

namespace {

// Its wait returns at once whatever time was asked for, so a long wait shows up as a count of
// calls rather than as delay. Setting abort makes the next wait report that the user stopped it.
class CountingScreen : public KrScreen {
 public:
  bool wait(double seconds, bool, bool) override {
    waits += 1;
    return abort;
  }
  int waits = 0;
  bool abort = false;
};

// A child's standard input: what it was sent, kept when the pipe closes.
class InputStream : public KrMemoryStream {
 public:
  explicit InputStream(std::string *sink) : KrMemoryStream(nullptr, 0), m_sink(sink) {}
  // The bytes are taken before the base class closes, while data_ and length_ still describe an
  // open stream. Since assign replaces the sink, it holds what the last closed pipe was sent, and
  // stays unchanged while a pipe is open.
  void close() override {
    m_sink->assign(reinterpret_cast<const char *>(data_), length_);
    KrMemoryStream::close();
  }

 private:
  // Not owned: it points at the system's sent, which must outlive the stream.
  std::string *m_sink;
};

std::string TextOf(__KrString *string) { return KrTestText(string); }

// Stands in for the platform by editing the global open-process table directly. A process_id of 0
// marks a child as ended; the entry itself stays until the code under test removes it.
class ProcessSystem : public KrSystemInterface {
 public:
  bool startProcess(__KrString *name, __KrString *document, uint32_t mode, bool elevated) override {
    // Recorded before the refusal below, so started counts refused attempts too. A name and
    // document become "notepad.exe|a b.txt".
    started.push_back(TextOf(name) + (document != nullptr ? "|" + TextOf(document) : "") +
                      (elevated ? " elevated" : ""));
    if (refuse) {
      KrSystemSetResult("not opened");
      return false;
    }
    KrOpenProcess entry = {};
    EXPECT_TRUE(KrNameCreate(name, entry.name));
    entry.mode = mode;
    // The open statement's encoding is not passed to this call, so a binary open has to change the
    // entry after it has been appended. The opening test checks both outcomes: 1 after an open
    // with encoding 0, the binary encoding otherwise.
    entry.encoding = 1;
    if (KrProcessModeReads(mode)) {
      KrMemoryStream *stream = KrMemoryStreamCreate();
      stream->write(output.data(), uint32_t(output.size()));
      // Writing leaves the position at the end; without the rewind the first read would find
      // nothing. The output is taken here, so a test sets it before it opens the child.
      stream->seek(0, kKrStreamFromStart);
      entry.read_stream = stream;
    }
    if (KrProcessModeWrites(mode)) entry.write_stream = new InputStream(&sent);
    // Ids count up from 100 and are not reused within a test, so a recorded kill points to one
    // child.
    entry.process_id = next_id++;
    EXPECT_TRUE(KrOpenProcessesAppend(entry));
    return true;
  }
  // Ended children are reaped once their output has been read.
  void checkProcesses() override {
    // The ended flag is shared by the whole table: once set, the next check ends every child whose
    // output is drained, not just the latest one.
    for (uint16_t i = 0; i < KrOpenProcessCount; ++i)
      if (ended && KrOpenProcessOutputDrained(KrOpenProcesses[i])) KrOpenProcesses[i].process_id = 0;
  }
  // Closes the pipes and clears the mode but leaves the entry in its slot. Closing the write
  // stream is what fills sent.
  void closeProcess(uint16_t index) override {
    closes += 1;
    KrOpenProcess &entry = KrOpenProcesses[index];
    if (entry.read_stream != nullptr) entry.read_stream->close();
    if (entry.write_stream != nullptr) entry.write_stream->close();
    entry.read_stream = entry.write_stream = nullptr;
    entry.mode = kKrProcessModeNeither;
  }
  void killProcess(int32_t process_id, int32_t signal) override {
    kills.emplace_back(process_id, signal);
    // With dies off the signal is recorded but the child keeps its id, as one that survives it
    // would.
    if (!dies) return;
    for (uint16_t i = 0; i < KrOpenProcessCount; ++i)
      if (KrOpenProcesses[i].process_id == uint32_t(process_id)) KrOpenProcesses[i].process_id = 0;
  }
  uint32_t getProcessId() override { return 4242; }
  void launchUrl(__KrString *url) override { launched.push_back(TextOf(url)); }
  bool shell(__KrString *command, __KrData *&r_output, int32_t &r_exit_code) override {
    // Fails without recording an error, which leaves the report to the caller; the "stopped"
    // branch below records its own.
    if (TextOf(command) == "missing") return false;
    // As the Windows system does when the user stops the command.
    if (TextOf(command) == "stopped") {
      KrExecErrors->addWithValue(kKrExecErrorProcessWaitAborted, 0, 0, command);
      return false;
    }
    r_exit_code = shell_exit;
    return KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("a\r\nb\r\n"), 6, r_output);
  }

  std::vector<std::string> started, launched;
  std::vector<std::pair<int32_t, int32_t>> kills;
  std::string output, sent;
  uint32_t next_id = 100;
  int closes = 0;
  int32_t shell_exit = 0;
  // By default a child keeps running, dies when killed and is not refused.
  bool ended = false, dies = true, refuse = false;
};

class FilesProcessesTest : public KrProcessesTest {
 protected:
  void SetUp() override { KrProcessesTest::SetUp(&system_, &screen_); }

  void open(const char *process, uint32_t mode, uint32_t encoding = 0) {
    KrFilesExecOpenProcess(context, name(process), mode, encoding);
  }
  void write(const char *process, const std::string &text) {
    KrFilesExecWriteToProcess(context, name(process), string(text), kKrFileUnitChar);
  }

  // Both are handed to the engine as raw pointers in SetUp. TearDown closes the table and unhooks
  // them before these members are destroyed.
  ProcessSystem system_;
  CountingScreen screen_;
};

TEST_F(FilesProcessesTest, OpeningKeepsOneEntryANameAndNeedsTheProcessCategory) {
  open("p", kKrFileOpenRead);
  EXPECT_EQ(result(), "");
  ASSERT_EQ(KrOpenProcessCount, 1u);
  EXPECT_EQ(KrOpenProcesses[0].encoding, 1u) << "detection is not asked of a pipe";
  // The duplicate is turned away before the system is asked, so started still holds one entry.
  open("p", kKrFileOpenRead);
  EXPECT_EQ(result(), "process is already open");
  EXPECT_EQ(system_.started.size(), 1u);
  // Names match exactly.
  open("P", kKrFileOpenRead, kKrFileEncodingBinary);
  EXPECT_EQ(KrOpenProcessCount, 2u);
  EXPECT_EQ(KrOpenProcesses[1].encoding, kKrFileEncodingBinary);
  EXPECT_EQ(listed(), "p\nP");
  KrAutoValue<__KrString> ids;
  ASSERT_TRUE(KrFilesEvalOpenProcessIds(context, ids.out()));
  EXPECT_EQ(KrTestText(ids.get()), "100\n101");

  system_.refuse = true;
  open("q", kKrFileOpenRead);
  EXPECT_EQ(result(), "not opened");
  EXPECT_EQ(KrOpenProcessCount, 2u);

  KrSecurityRestrictions = kKrSecurityProcess;
  // Refusal is switched off so that the failures below can come only from the restriction.
  system_.refuse = false;
  open("r", kKrFileOpenRead);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureProcess));
  KrFilesExecKillProcess(context, name("p"), nullptr);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureProcess));
  KrFilesExecLaunchApp(context, string("notepad.exe"), nullptr);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureProcess));
  // The three are p, P and the refused q; the second p, r and notepad.exe never reached the
  // system.
  EXPECT_EQ(system_.started.size(), 3u);
  EXPECT_TRUE(system_.kills.empty());
}

TEST_F(FilesProcessesTest, AReadWaitsForARunningChildAndEndsOnceItHasEndedAndBeenRead) {
  system_.output = "one\r\ntwo\r\n";
  open("p", kKrFileOpenRead);
  // Running: the pipe is drained and the read waits out its time in quarter
  // seconds.
  EXPECT_EQ(readUntil("p", nullptr, 60), "one\ntwo\n");
  // A time-out does not discard what was read: it still holds both lines, with CRLF turned into
  // LF.
  EXPECT_EQ(result(), "timed out");
  EXPECT_GT(screen_.waits, 2);

  // An ended child with unread output keeps its entry until it is read.
  system_.output = "last";
  open("q", kKrFileOpenRead);
  // This ends p as well. Its output is already drained, so it goes at the next check, while q
  // still has "last" to give.
  system_.ended = true;
  bool there = false;
  ASSERT_TRUE(KrFilesEvalThereIsAProcess(context, name("q"), there));
  EXPECT_TRUE(there);
  EXPECT_EQ(readUntil("q", "end"), "last");
  EXPECT_EQ(result(), "eof");
  ASSERT_TRUE(KrFilesEvalThereIsNotAProcess(context, name("q"), there));
  // Here the variable holds the answer to the negated question, so true means q is gone.
  EXPECT_TRUE(there);
  EXPECT_EQ(listed(), "");

  readUntil("q", "end");
  EXPECT_EQ(result(), "process is not open for read");
  // Lets w count as running, so that the refusal comes from its write-only mode.
  system_.ended = false;
  open("w", kKrFileOpenWrite);
  readUntil("w", "end");
  EXPECT_EQ(result(), "process is not open for read");
}

TEST_F(FilesProcessesTest, TheEndOfTransmissionCharacterClosesTheChildsInput) {
  system_.output = "reply";
  open("p", kKrFileOpenUpdate);
  write("p", "a\nb");
  EXPECT_EQ(result(), "");
  // The literal is split because d is a hex digit: joined, the escape would read on and become
  // \x04d.
  write("p", std::string("c\x04" "dropped"));
  EXPECT_EQ(result(), "");
  // That sent is filled at all shows the pipe was closed. The c before the control character went
  // through and the text after it did not.
  EXPECT_EQ(system_.sent, "a\r\nbc");
  // Losing its input turns an update entry into a read one, so the child's reply can still be
  // read.
  EXPECT_EQ(KrOpenProcesses[0].mode, uint32_t(kKrFileOpenRead));
  write("p", "more");
  EXPECT_EQ(result(), "process is not open for write");
  EXPECT_EQ(readUntil("p", "y"), "reply");

  // A text read keeps the character as its sentinel; a binary one takes
  // what the pipe holds.
  system_.output = "xy";
  open("b", kKrFileOpenRead, kKrFileEncodingBinary);
  EXPECT_EQ(readUntil("b", "\x04"), "xy");
  // The child has not ended here; eof comes from the binary read having taken all the pipe held.
  EXPECT_EQ(result(), "eof");

  open("r", kKrFileOpenRead);
  write("r", "x");
  EXPECT_EQ(result(), "process is not open for write");
  write("none", "x");
  EXPECT_EQ(result(), "process is not open for write");
  KrFilesExecCloseProcess(context, name("none"));
  EXPECT_EQ(result(), "process is not open");
}

TEST_F(FilesProcessesTest, KillEndsTheTablesChildrenAndPassesOtherSignalsAsTheyAre) {
  // One row is the signal as the script gives it, the number the system must receive, and whether
  // the child then dies and leaves the table.
  struct Case {
    const char *signal;
    int32_t sent;
    bool closes;
  };
  // No signal means 15, and a leading minus is dropped, so "-15" also sends 15.
  const Case cases[] = {{nullptr, 15, true}, {"9", 9, true}, {"-15", 15, true},
                        {"XFSZ", 1, false},  {"2", 2, false}, {"hup", 15, true}};
  for (const Case &row : cases) {
    system_.kills.clear();
    system_.closes = 0;
    system_.dies = row.closes;
    open("p", kKrFileOpenRead);
    // A new child is appended, so its entry is the last one.
    const uint32_t id = KrOpenProcesses[KrOpenProcessCount - 1].process_id;
    KrFilesExecKillProcess(context, name("p"), row.signal != nullptr ? string(row.signal) : nullptr);
    ASSERT_EQ(system_.kills.size(), 1u) << row.signal;
    EXPECT_EQ(system_.kills[0], std::make_pair(int32_t(id), row.sent)) << row.signal;
    EXPECT_EQ(system_.closes, row.closes ? 1 : 0) << row.signal;
    EXPECT_EQ(KrOpenProcessCount, row.closes ? 0u : 1u) << row.signal;
    // The rows whose child survives leave p in the table, and the next open of p would answer that
    // it is already open.
    KrOpenProcessesCloseAll();
  }

  // A child that outlives every look is still running: it keeps its entry,
  // and the system's handle of it, until it ends and is reaped.
  system_.dies = false;
  screen_.waits = 0;
  open("p", kKrFileOpenRead);
  KrFilesExecKillProcess(context, name("p"), nullptr);
  EXPECT_EQ(result(), "process didn't die");
  // The kill checks for the child's death between waits and gives up after 19 of them.
  EXPECT_EQ(screen_.waits, 19);
  EXPECT_EQ(listed(), "p");
  // Listing checks the children first, so the entry goes without another kill.
  system_.ended = true;
  EXPECT_EQ(listed(), "");
  system_.ended = false;

  open("p", kKrFileOpenRead);
  // With dies still off the kill has to wait, and its first wait reports the abort.
  screen_.abort = true;
  KrFilesExecKillProcess(context, name("p"), nullptr);
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorProcessWaitAborted));
  screen_.abort = false;

  // Ids outside the table go to the system, never the engine's own or 0.
  system_.kills.clear();
  KrFilesExecKillProcess(context, name("12345"), nullptr);
  KrFilesExecKillProcess(context, name("4242"), nullptr);
  KrFilesExecKillProcess(context, name("0"), nullptr);
  KrFilesExecKillProcess(context, name("notepad"), nullptr);
  // Just 12345 gets through: 4242 is what getProcessId answers, 0 is refused, and notepad is
  // neither in the table nor a number.
  ASSERT_EQ(system_.kills.size(), 1u);
  EXPECT_EQ(system_.kills[0], std::make_pair(12345, 15));
}

TEST_F(FilesProcessesTest, LaunchingListsTheProgramAndEncodesUrls) {
  KrFilesExecLaunchApp(context, string("notepad.exe"), string("a b.txt"));
  EXPECT_EQ(system_.started.back(), "notepad.exe|a b.txt");
  // A launched program has no pipes, yet it takes an entry under its name, which is why launching
  // it again is refused.
  EXPECT_EQ(KrOpenProcesses[0].mode, uint32_t(kKrFileOpenNeither));
  EXPECT_EQ(listed(), "notepad.exe");
  KrFilesExecLaunchApp(context, string("notepad.exe"), nullptr);
  EXPECT_EQ(result(), "process is already open");

  // A byte outside the allowed set becomes a percent sign and two upper-case hex digits, so \xE9
  // gives %E9, while ? = & and $ stay. A file URL goes through unchanged, its space included, and
  // its scheme matches in any case.
  const std::pair<std::string, std::string> urls[] = {
      {"http://x.org/a b\xE9?q=1&r=$", "http://x.org/a%20b%E9?q=1&r=$"},
      {"http://x.org/<\"{}|\\^~`>", "http://x.org/%3C%22%7B%7D%7C%5C%5E%7E%60%3E"},
      {"FILE:///c:/a b", "FILE:///c:/a b"},
  };
  for (const auto &[url, sent] : urls) {
    KrFilesExecLaunchUrl(context, string(url));
    EXPECT_EQ(system_.launched.back(), sent);
  }
}

TEST_F(FilesProcessesTest, TheShellAnswersOutputAndLeavesAFailingExitCode) {
  KrAutoValue<__KrString> output;
  system_.shell_exit = 3;
  ASSERT_TRUE(KrFilesEvalShell(context, string("dir"), output.out()));
  EXPECT_EQ(KrTestText(output.get()), "a\nb\n");
  EXPECT_EQ(result(), "3");
  system_.shell_exit = 0;
  ASSERT_TRUE(KrFilesEvalShell(context, string("dir"), output.out()));
  // A zero exit code also clears the 3 left by the command before.
  EXPECT_EQ(result(), "");

  EXPECT_FALSE(KrFilesEvalShell(context, string("missing"), output.out()));
  // The system recorded nothing, so this one error, naming the command, is the caller's.
  EXPECT_EQ(takeErrors(), "539,0,0,missing");
  // What the system recorded stands alone.
  EXPECT_FALSE(KrFilesEvalShell(context, string("stopped"), output.out()));
  EXPECT_EQ(takeErrors(), "538,0,0,stopped");
  KrSecurityRestrictions = kKrSecurityProcess;
  EXPECT_FALSE(KrFilesEvalShell(context, string("dir"), output.out()));
  EXPECT_EQ(takeErrors(), "541,0,0,dir");

  KrAutoValue<__KrString> command;
  KrFilesSetShellCommand(context, string("sh"));
  KrFilesGetShellCommand(context, command.out());
  EXPECT_EQ(KrTestText(command.get()), "sh");
  // TearDown does not reset the shell command, so "sh" must not be left for later tests.
  KrFilesSetShellCommand(context, kKrEmptyString);
  uint32_t id = 0;
  // The process restriction is still in force here, and asking for the engine's own id works under
  // it.
  ASSERT_TRUE(KrFilesEvalProcessId(context, id));
  EXPECT_EQ(id, 4242u);
}

}  // namespace
