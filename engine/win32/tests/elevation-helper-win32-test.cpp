// The elevated start against the real helper. This program plays every part:
// started with the helper's command line it is the helper, with "child" the
// process the helper starts, with no arguments the tests (the engine side),
// and with anything else it reports that it is not the helper.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/program.h"
#include "engine/win32/elevation-helper.h"

namespace {

constexpr int kChildExitCode = 3;
constexpr int kNotHelperExitCode = 7;
constexpr int kQuitHelperExitCode = 9;
constexpr DWORD kPatience = 20000;

LPCWSTR W(const std::u16string &units) { return reinterpret_cast<LPCWSTR>(units.c_str()); }

// An environment variable in UTF-8; empty when it is not set.
std::string Variable(LPCWSTR name) {
  WCHAR value[256];
  DWORD size = GetEnvironmentVariableW(name, value, 256);
  char text[768];
  int length = size != 0 && size < 256
                   ? WideCharToMultiByte(CP_UTF8, 0, value, static_cast<int>(size), text, sizeof text, nullptr, nullptr)
                   : 0;
  return std::string(text, static_cast<size_t>(length));
}

void WriteStandard(DWORD which, const std::string &text) {
  DWORD written;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The started process: echoes its input, writes to both output streams and
// shows the environment it was given.
int ChildMain() {
  std::string input;
  char buffer[256];
  DWORD read;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read != 0)
    input.append(buffer, read);
  WriteStandard(STD_OUTPUT_HANDLE, "out: " + input + "\n");
  WriteStandard(STD_ERROR_HANDLE, "err: to standard error\n");
  WriteStandard(STD_OUTPUT_HANDLE, "mark: " + Variable(L"KR_ELEVATION_MARK") + "\n");
  return kChildExitCode;
}

// A helper that takes the first two steps as the helper does, then hands the
// engine two handle values that the test chose (KR_PROBE_HANDLES, two
// hexadecimal numbers): handles of the engine that are not pipes.
int ForgePipes(const char *command_line) {
  uint32_t engine_thread;
  if (!KrElevationParseThreadId(command_line, engine_thread)) return 1;
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  if (!PostThreadMessageW(engine_thread, kKrElevationMessage, GetCurrentThreadId(), 0)) return 1;
  if (GetMessageW(&message, nullptr, 0, 0) <= 0 || message.message != 0) return 1;
  unsigned long long output = 0, input = 0;
  if (std::sscanf(Variable(L"KR_PROBE_HANDLES").c_str(), "%llx %llx", &output, &input) != 2) return 1;
  PostThreadMessageW(engine_thread, kKrElevationMessage, static_cast<WPARAM>(output), static_cast<LPARAM>(input));
  return 0;
}

// The helper copy changes its own environment so that the tests can tell
// whose environment the child got.
int HelperMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  SetEnvironmentVariableA("KR_ELEVATION_MARK", "helper");
  const std::string probe = Variable(L"KR_PROBE_HELPER");
  if (probe == "quit") return kQuitHelperExitCode;
  if (probe == "forge-pipes") return ForgePipes(command_line);
  return KrElevationHelperMain(instance, previous, command_line, show);
}

// Under Winelib the program's image is NAME.exe.so; the NAME.exe beside it is
// a launcher for the Unix shell.
std::u16string ProgramPath() {
  char16_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<LPWSTR>(path), MAX_PATH);
  return std::u16string(path, length) + u".so";
}

std::u16string Quoted(const std::u16string &text) { return u"\"" + text + u"\""; }

std::u16string Units(const std::string &text) { return std::u16string(text.begin(), text.end()); }

// The process's own access-control list in text form.
std::string OwnAccessList() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return "unreadable";
  LPSTR text = nullptr;
  std::string list = ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                                          DACL_SECURITY_INFORMATION, &text, nullptr)
                         ? std::string(text)
                         : std::string("unconvertible");
  LocalFree(text);
  LocalFree(descriptor);
  return list;
}

// Whether a step message of the exchange is still queued for this thread.
bool StepMessageQueued() {
  MSG message;
  return PeekMessageW(&message, reinterpret_cast<HWND>(-1), kKrElevationMessage, kKrElevationMessage,
                      PM_REMOVE) != FALSE;
}

std::string ReadToEnd(HANDLE pipe) {
  std::string text;
  char buffer[256];
  DWORD read;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read != 0) text.append(buffer, read);
  return text;
}

DWORD ExitCodeAfterEnd(HANDLE process) {
  if (WaitForSingleObject(process, kPatience) != WAIT_OBJECT_0) {
    TerminateProcess(process, 99);
    return STILL_ACTIVE;
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process, &code);
  return code;
}

void CloseStarted(KrElevatedProcess &process) {
  CloseHandle(process.input_write);
  CloseHandle(process.output_read);
  CloseHandle(process.process);
}

class ElevatedStartTest : public testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableW(L"KR_ELEVATION_MARK", L"engine \u00e9t\u00e9");
    m_access_list = OwnAccessList();
  }
  void TearDown() override {
    SetEnvironmentVariableA("KR_ELEVATION_MARK", nullptr);
    SetEnvironmentVariableA("KR_PROBE_HELPER", nullptr);
    EXPECT_EQ(OwnAccessList(), m_access_list);
    EXPECT_FALSE(StepMessageQueued());
  }

  bool start(const std::u16string &command_line, KrElevatedProcess &r_process, bool &r_denied) {
    return KrElevatedStart(ProgramPath().c_str(), command_line.c_str(), nullptr, r_process, r_denied);
  }

 private:
  std::string m_access_list;
};

TEST_F(ElevatedStartTest, RunsTheChildWithThePipesAndTheEnginesEnvironment) {
  KrElevatedProcess process = {};
  bool denied = true;
  ASSERT_TRUE(start(Quoted(ProgramPath()) + u" child", process, denied)) << "system error " << GetLastError();
  EXPECT_FALSE(denied);
  EXPECT_EQ(GetProcessId(process.process), process.process_id);

  DWORD written;
  ASSERT_TRUE(WriteFile(process.input_write, "ping", 4, &written, nullptr));
  CloseHandle(process.input_write);
  process.input_write = nullptr;
  EXPECT_EQ(ReadToEnd(process.output_read), "out: ping\nerr: to standard error\nmark: engine \xc3\xa9t\xc3\xa9\n");
  EXPECT_EQ(ExitCodeAfterEnd(process.process), static_cast<DWORD>(kChildExitCode));
  CloseStarted(process);
}

// What "cmd /c echo hello" started elevated answers; closes it.
void ExpectHello(KrElevatedProcess &process) {
  CloseHandle(process.input_write);
  process.input_write = nullptr;
  EXPECT_EQ(ReadToEnd(process.output_read), "hello\r\n");
  EXPECT_EQ(ExitCodeAfterEnd(process.process), 0u);
  CloseStarted(process);
}

TEST_F(ElevatedStartTest, RunsACommandOfTheInterpreter) {
  KrElevatedProcess process = {};
  bool denied = true;
  ASSERT_TRUE(start(u"cmd /c echo hello", process, denied));
  ExpectHello(process);
}

// A step that names a thread of another process (here the engine's own) is
// not the helper's: it is dropped and the helper's own steps go on.
TEST_F(ElevatedStartTest, DropsAFirstStepFromAnotherProcess) {
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kKrElevationMessage, GetCurrentThreadId(), 0));
  KrElevatedProcess process = {};
  bool denied = true;
  ASSERT_TRUE(start(u"cmd /c echo hello", process, denied)) << "system error " << GetLastError();
  ExpectHello(process);
}

// Handed two handles that are not pipes, the engine writes its command line
// and environment into neither and fails once the helper has ended.
TEST_F(ElevatedStartTest, RefusesHandlesThatAreNotPipes) {
  char folder[MAX_PATH], first[MAX_PATH], second[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "kre", 0, first), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "kre", 0, second), 0u);
  HANDLE files[2];
  for (int i = 0; i < 2; ++i) {
    files[i] = CreateFileA(i == 0 ? first : second, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(files[i], INVALID_HANDLE_VALUE);
  }
  char handles[64];
  std::snprintf(handles, sizeof handles, "%llx %llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(files[0])),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(files[1])));
  SetEnvironmentVariableA("KR_PROBE_HANDLES", handles);
  SetEnvironmentVariableA("KR_PROBE_HELPER", "forge-pipes");
  KrElevatedProcess process = {};
  bool denied = true;
  EXPECT_FALSE(start(u"cmd /c echo hello", process, denied));
  EXPECT_FALSE(denied);
  SetEnvironmentVariableA("KR_PROBE_HANDLES", nullptr);
  for (HANDLE file : files) {
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);
  }
  DeleteFileA(first);
  DeleteFileA(second);
}

TEST_F(ElevatedStartTest, FailsWhenTheHelperEndsAtOnce) {
  SetEnvironmentVariableA("KR_PROBE_HELPER", "quit");
  KrElevatedProcess process = {};
  bool denied = true;
  EXPECT_FALSE(start(Quoted(ProgramPath()) + u" child", process, denied));
  EXPECT_FALSE(denied);
}

TEST_F(ElevatedStartTest, FailsWhenTheHelperCannotStartTheChild) {
  KrElevatedProcess process = {};
  bool denied = true;
  EXPECT_FALSE(start(u"C:\\no\\such\\program.exe", process, denied));
  EXPECT_FALSE(denied);
}

TEST_F(ElevatedStartTest, FailsWithoutTheEngineProgram) {
  KrElevatedProcess process = {};
  bool denied = true;
  EXPECT_FALSE(KrElevatedStart(u"C:\\windows\\no-such-engine.exe", u"cmd /c echo hello", nullptr, process, denied));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(denied);
}

TEST_F(ElevatedStartTest, RefusesAMissingCommandLine) {
  KrElevatedProcess process = {};
  bool denied = true;
  EXPECT_FALSE(KrElevatedStart(ProgramPath().c_str(), nullptr, nullptr, process, denied));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(denied);
}

// The helper started by hand, without the shell, with the given text after
// the helper prefix.
HANDLE StartHelper(const std::string &digits) {
  std::u16string line = Quoted(ProgramPath()) + u" " + Units(kKrElevationHelperPrefix + digits);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(W(ProgramPath()), const_cast<LPWSTR>(W(line)), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started))
    return nullptr;
  CloseHandle(started.hThread);
  return started.hProcess;
}

std::string Hexadecimal(const char *format, DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

// Waits for the helper's first step and answers its thread id, or 0 when the
// helper ended first.
DWORD WaitForHelperThread(HANDLE helper) {
  MSG message;
  for (;;) {
    if (PeekMessageW(&message, reinterpret_cast<HWND>(-1), kKrElevationMessage, kKrElevationMessage, PM_REMOVE))
      return static_cast<DWORD>(message.wParam);
    DWORD woken = MsgWaitForMultipleObjects(1, &helper, FALSE, kPatience, QS_POSTMESSAGE);
    if (woken != WAIT_OBJECT_0 + 1) return 0;
  }
}

struct Answer {
  const char *name;
  UINT message;
  WPARAM wparam;
};

const Answer kRefusingAnswers[] = {
    {"GiveUp", 0, 1},
    {"OtherMessage", WM_USER, 0},
    {"UnknownWord", 0, 2},
};

class HelperAnswerTest : public testing::TestWithParam<Answer> {};

TEST_P(HelperAnswerTest, EndsWithoutHandingOverPipes) {
  MSG stale;
  PeekMessageW(&stale, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  HANDLE helper = StartHelper(Hexadecimal("%08x", GetCurrentThreadId()));
  ASSERT_NE(helper, nullptr);
  DWORD helper_thread = WaitForHelperThread(helper);
  ASSERT_NE(helper_thread, 0u);
  EXPECT_TRUE(PostThreadMessageW(helper_thread, GetParam().message, GetParam().wparam, 0));
  EXPECT_EQ(ExitCodeAfterEnd(helper), 0u);
  EXPECT_FALSE(StepMessageQueued());
  CloseHandle(helper);
}

INSTANTIATE_TEST_SUITE_P(Answers, HelperAnswerTest, testing::ValuesIn(kRefusingAnswers),
                         [](const testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

// This thread as the engine, by hand: starts the helper, says go on and
// takes the pipe ends of step 3, in this process since the helper runs as
// the same user.
struct HandStartedHelper {
  HANDLE helper = nullptr, output = nullptr, input = nullptr;

  bool start() {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    helper = StartHelper(Hexadecimal("%08x", GetCurrentThreadId()));
    DWORD helper_thread = helper != nullptr ? WaitForHelperThread(helper) : 0;
    if (helper_thread == 0 || !PostThreadMessageW(helper_thread, 0, 0, 0)) return false;
    if (!TakeStep(message)) return false;
    output = reinterpret_cast<HANDLE>(message.wParam);
    input = reinterpret_cast<HANDLE>(message.lParam);
    return true;
  }
  bool TakeStep(MSG &r_message) {
    for (;;) {
      if (PeekMessageW(&r_message, reinterpret_cast<HWND>(-1), kKrElevationMessage, kKrElevationMessage, PM_REMOVE))
        return true;
      if (MsgWaitForMultipleObjects(1, &helper, FALSE, kPatience, QS_POSTMESSAGE) != WAIT_OBJECT_0 + 1) return false;
    }
  }
  bool send(const std::string &bytes) {
    DWORD written = 0;
    bool sent = WriteFile(input, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                written == bytes.size();
    CloseHandle(input);
    input = nullptr;
    return sent;
  }
  ~HandStartedHelper() {
    if (input != nullptr) CloseHandle(input);
    if (output != nullptr) CloseHandle(output);
    if (helper != nullptr) CloseHandle(helper);
  }
};

// A part of the record: its u32 length and its bytes.
std::string Part(uint32_t size, const std::u16string &units) {
  std::string bytes(reinterpret_cast<const char *>(&size), 4);
  return bytes + std::string(reinterpret_cast<const char *>(units.data()), units.size() * 2);
}

std::string Part(const std::u16string &units) { return Part(static_cast<uint32_t>(units.size() * 2), units); }

// This process's environment block, as the engine sends it: wine starts no
// child without what its own start-up put there.
std::u16string OwnEnvironment() {
  WCHAR *block = GetEnvironmentStringsW();
  const WCHAR *end = block;
  while (*end != 0) end += lstrlenW(end) + 1;
  std::u16string units(reinterpret_cast<const char16_t *>(block), static_cast<size_t>(end - block + 1));
  FreeEnvironmentStringsW(block);
  return units;
}

TEST(HelperRecordTest, AWellFormedRecordStartsTheChild) {
  HandStartedHelper exchange;
  ASSERT_TRUE(exchange.start());
  ASSERT_TRUE(exchange.send(Part(std::u16string(u"cmd /c echo hello\0", 18)) + Part(OwnEnvironment())));
  MSG message;
  ASSERT_TRUE(exchange.TakeStep(message));
  HANDLE child = reinterpret_cast<HANDLE>(message.lParam);
  EXPECT_EQ(GetProcessId(child), message.wParam);
  EXPECT_EQ(ReadToEnd(exchange.output), "hello\r\n");
  EXPECT_EQ(ExitCodeAfterEnd(child), 0u);
  CloseHandle(child);
  EXPECT_EQ(ExitCodeAfterEnd(exchange.helper), 0u);
}

struct BadRecord {
  const char *name;
  std::string bytes;
};

void PrintTo(const BadRecord &record, std::ostream *out) { *out << record.name; }

// Each would start its child but for what is wrong with it.
std::vector<BadRecord> BadRecords() {
  const std::u16string command(u"cmd /c echo hello\0", 18), environment = OwnEnvironment();
  return {
      {"OversizedCommandLine", Part(0xFFFFFFFF, command)},
      {"CommandLineOverTheSystemsLimit", Part(std::u16string(32767, u'a') + u'\0') + Part(environment)},
      {"CommandLineWithoutItsZero", Part(command.substr(0, 17)) + Part(environment)},
      {"ZeroInsideTheCommandLine", Part(std::u16string(u"cmd\0/c echo hello\0", 19)) + Part(environment)},
      {"OddCommandLine", Part(37, command + u'\0') + Part(environment)},
      {"EnvironmentWithoutItsClosingZero", Part(command) + Part(environment.substr(0, environment.size() - 1))},
      {"RecordCutShort", Part(command) + Part(static_cast<uint32_t>(environment.size() * 2 + 2), environment)},
  };
}

class HelperBadRecordTest : public testing::TestWithParam<BadRecord> {};

// The helper starts nothing and ends; no child holds the output pipe.
TEST_P(HelperBadRecordTest, EndsWithoutStartingAChild) {
  HandStartedHelper exchange;
  ASSERT_TRUE(exchange.start());
  exchange.send(GetParam().bytes);
  EXPECT_EQ(ExitCodeAfterEnd(exchange.helper), 0u);
  EXPECT_FALSE(StepMessageQueued());
  EXPECT_EQ(ReadToEnd(exchange.output), "");
}

INSTANTIATE_TEST_SUITE_P(Records, HelperBadRecordTest, testing::ValuesIn(BadRecords()),
                         [](const testing::TestParamInfo<BadRecord> &info) { return std::string(info.param.name); });

// An engine thread that starts the helper, takes its first step and ends.
DWORD WINAPI EngineThreadThatEnds(void *parameter) {
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  HANDLE helper = StartHelper(Hexadecimal("%08x", GetCurrentThreadId()));
  *static_cast<HANDLE *>(parameter) = helper;
  return helper != nullptr && WaitForHelperThread(helper) != 0 ? 1 : 0;
}

TEST(HelperTest, EndsWhenTheEngineThreadEnds) {
  HANDLE helper = nullptr;
  HANDLE engine = CreateThread(nullptr, 0, EngineThreadThatEnds, &helper, 0, nullptr);
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(WaitForSingleObject(engine, kPatience), WAIT_OBJECT_0);
  DWORD answered = 0;
  GetExitCodeThread(engine, &answered);
  CloseHandle(engine);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(answered, 1u);
  EXPECT_EQ(ExitCodeAfterEnd(helper), 0u);
  CloseHandle(helper);
}

// Tails of eight characters that a lenient number parser would read as this
// thread's id; the helper must take none of them and end without a word.
const char *const kBadTails[] = {"%07xg", "+%07x", " %07x", "0x%06x", "%07x."};

class HelperDigitsTest : public testing::TestWithParam<const char *> {};

TEST_P(HelperDigitsTest, EndsAtOnceOnAnythingButHexadecimalDigits) {
  MSG stale;
  PeekMessageW(&stale, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  const std::string tail = Hexadecimal(GetParam(), GetCurrentThreadId());
  ASSERT_EQ(tail.size(), 8u);
  HANDLE helper = StartHelper(tail);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(ExitCodeAfterEnd(helper), 0u);
  EXPECT_FALSE(StepMessageQueued());
  CloseHandle(helper);
}

std::string TailName(const testing::TestParamInfo<const char *> &info) {
  static const char *const kNames[] = {"LetterAfter", "SignBefore", "BlankBefore", "HexadecimalPrefix", "DotAfter"};
  static_assert(std::size(kNames) == std::size(kBadTails));
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Tails, HelperDigitsTest, testing::ValuesIn(kBadTails), TailName);

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  if (KrProgramIsElevationHelperCommandLine(command_line)) return HelperMain(instance, previous, command_line, show);
  if (std::strcmp(command_line, "child") == 0) return ChildMain();
  if (command_line[0] != 0) {
    std::printf("not the helper: %s\n", command_line);
    return kNotHelperExitCode;
  }
  int argc = 1;
  char name[] = "elevation-helper-win32-test";
  char *argv[] = {name, nullptr};
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
