// Instance files against real processes. This program is the tests and,
// started with "announce", a running copy: it announces itself in the
// folder it is given with a window of its own, sets the event it inherited
// and runs until that window is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/win32/relaunch.h"
#include "foundation/string.h"

namespace {

// Milliseconds. It bounds the waits for a copy to start or to end and the tick difference a fresh
// record may show. A copy's own timer runs three times as long, 60000 ms, so it does not fire
// while a test is still within one wait.
constexpr DWORD kPatience = 20000;
constexpr char kStackName[] = "Relaunch Probe";
// MD5 of "Relaunch Probe", by python3's hashlib.
constexpr uint8_t kStackDigest[16] = {0x7a, 0x15, 0xa0, 0x1f, 0xf3, 0x1f, 0x97, 0x7f,
                                      0x89, 0x7b, 0x50, 0x5e, 0x61, 0x93, 0x61, 0x87};

// WM_CLOSE falls through to the default procedure, which destroys the window. The WM_DESTROY that
// follows posts WM_QUIT, the message loop in AnnounceMain ends, and the process exits with 0, the
// code endNormally hands back.
LRESULT CALLBACK CopyWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

// The window is never shown, as WS_POPUP comes without WS_VISIBLE. It is there to give a record a
// handle that belongs to the process that made it.
HWND MakeWindow() {
  WNDCLASSA type = {};
  type.lpfnWndProc = CopyWindowProcedure;
  type.hInstance = GetModuleHandleA(nullptr);
  type.lpszClassName = "KrRelaunchTestWindow";
  RegisterClassA(&type);
  return CreateWindowExA(0, type.lpszClassName, "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, type.hInstance, nullptr);
}

// The caller owns the string and has to release it. Failure aborts, since a running copy uses this
// too and has no test to fail.
__KrString *Name(const char *text) {
  __KrString *name = nullptr;
  if (!KrStringCreateWithCString(text, name)) std::abort();
  return name;
}

// The window is filled in after the record is made, and even when making it failed, so only the
// returned value tells whether the rest can be used.
bool RecordFor(const char *stack, HWND window, KrInstanceRecord &r_record) {
  __KrString *name = Name(stack);
  const bool made = KrInstanceRecordMake(name, r_record);
  KrValueRelease(name);
  r_record.window = reinterpret_cast<uintptr_t>(window);
  return made;
}

// A running copy: announce FOLDER STACK EVENT-HANDLE.
int AnnounceMain(const char *folder, const char *stack, const char *event_text) {
  // An inherited handle has the same value in the child as in the parent, so its number can travel
  // as hexadecimal text.
  HANDLE ready = reinterpret_cast<HANDLE>(std::strtoull(event_text, nullptr, 16));
  HWND window = MakeWindow();
  KrInstanceRecord record;
  // Leaving with 5 before the event is set ends the process, and RunningCopy, which waits on both,
  // then reports the copy as not started.
  if (window == nullptr || !RecordFor(stack, window, record) || !KrInstanceRegister(folder, record)) return 5;
  // Set only after registering: the parent searches the folder as soon as it wakes and must find
  // the file there.
  SetEvent(ready);
  // Ends by itself should the test that started it not close it.
  SetTimer(window, 1, kPatience * 3, nullptr);
  MSG message;
  // GetMessage gives 0 for WM_QUIT and -1 for an error, so both end the loop. The null window
  // filter is needed because WM_QUIT belongs to the thread and not to a window.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) break;
    DispatchMessageA(&message);
  }
  return 0;
}

std::string ProgramPath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

// A temporary folder of the test's own, emptied as it goes.
class Folder {
 public:
  // The base must end in a backslash, since the leaf is joined straight onto it; GetTempPathA
  // returns one that does. The process id keeps two runs of the program at once out of each
  // other's folders.
  explicit Folder(const char *leaf, std::string base = TemporaryFolder()) {
    m_path = base + "kr-relaunch-" + std::to_string(GetCurrentProcessId()) + "-" + leaf;
    CreateDirectoryA(m_path.c_str(), nullptr);
  }
  static std::string TemporaryFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    return base;
  }
  // Only files are deleted, and RemoveDirectoryA takes only an empty folder, so a test that makes
  // subfolders removes them first. A Folder is declared before the RunningCopy that uses it, so
  // the copy is destroyed first and no longer holds its file open here.
  ~Folder() {
    for (const std::string &name : files()) {
      SetFileAttributesA((m_path + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA((m_path + "\\" + name).c_str());
    }
    RemoveDirectoryA(m_path.c_str());
  }
  const char *path() const { return m_path.c_str(); }
  std::string file(const std::string &name) const { return m_path + "\\" + name; }
  // Hidden files are listed too, which the instance files need. Folders, "." and ".." among them,
  // are left out, and a folder that can't be searched gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((m_path + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
  }

 private:
  std::string m_path;
};

// A running copy started from the program at that path.
struct RunningCopy {
  // Stays zero when CreateProcessA fails, which is how the destructor knows there is nothing to
  // end or close.
  PROCESS_INFORMATION process = {};
  bool started = false;

  RunningCopy(const std::string &program, const char *folder, const char *stack) {
    // The TRUE makes the event handle inheritable. The child gets it only because CreateProcessA
    // is also told to inherit handles.
    SECURITY_ATTRIBUTES inherited = {sizeof(inherited), nullptr, TRUE};
    HANDLE ready = CreateEventA(&inherited, TRUE, FALSE, nullptr);
    char event_text[32];
    std::snprintf(event_text, sizeof(event_text), "%llx", static_cast<unsigned long long>(
                                                              reinterpret_cast<uintptr_t>(ready)));
    // Five arguments, as WinMain expects: program, "announce", folder, stack and event. The quotes
    // keep a stack name with a space, such as "Relaunch Probe", in one piece.
    std::string line = "\"" + program + "\" announce \"" + folder + "\" \"" + stack + "\" " + event_text;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // Under Winelib the program's image is NAME.exe.so, and the NAME.exe
    // beside it a launcher for the Unix shell.
    const std::string image = program + ".so";
    // The image to run is named apart from the command line, so the copy's first argument is still
    // the path without ".so".
    started = CreateProcessA(image.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process) != 0;
    if (started) {
      HANDLE waits[] = {ready, process.hProcess};
      // The wait ends with the event at index 0 or the process at index 1. A copy that exits early
      // gives WAIT_OBJECT_0 + 1 and is reported at once as not started, without the full 20
      // seconds.
      started = WaitForMultipleObjects(2, waits, FALSE, kPatience) == WAIT_OBJECT_0;
    }
    // This closes only the parent's handle; the child has its own.
    CloseHandle(ready);
  }
  // After kill or endNormally the process is already gone and TerminateProcess just fails. The
  // wait matters for a copy still running: its file is released only once the process has ended,
  // and the folder is emptied next.
  ~RunningCopy() {
    if (process.hProcess == nullptr) return;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, kPatience);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  // The copy's window is closed, and it ends as a program ends.
  DWORD endNormally(HWND window) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    // Returned when the wait runs out, so a copy that never ends can't pass for one that exited
    // with 0.
    DWORD code = 99;
    if (WaitForSingleObject(process.hProcess, kPatience) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
  void kill() {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only starts the ending. Without the wait the next search could still meet
    // the file held open.
    WaitForSingleObject(process.hProcess, kPatience);
  }
};

// The identity of a program file as the system answers it.
void IdentityOf(const std::string &path, uint32_t r_identity[4]) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION information = {};
  if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information)) ADD_FAILURE() << path;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // Volume serial number and file index belong to the file and not to its path, so every hard link
  // to it gives the same three words. If the file can't be read, the failure is recorded and the
  // words are zero.
  r_identity[0] = information.dwVolumeSerialNumber;
  r_identity[1] = information.nFileIndexHigh;
  r_identity[2] = information.nFileIndexLow;
  r_identity[3] = 0;
}

// The record a running copy started by RunningCopy makes: its image is the
// library, where this process, started by the shell, names the launcher.
KrInstanceRecord CopysRecord(const char *stack) {
  // Only the identity and the stack's digest of this record serve the searches. Its process id is
  // the test's own and its window is 0, unlike those of the copy being looked for.
  KrInstanceRecord record;
  EXPECT_TRUE(RecordFor(stack, nullptr, record));
  IdentityOf(ProgramPath() + ".so", record.identity);
  return record;
}

// Owns the array KrInstanceFind stores through the two fields, and frees it also when a failed
// ASSERT leaves the test early. With nothing found it passes null and 0.
struct Found {
  KrInstanceRecord *records = nullptr;
  uint32_t count = 0;
  ~Found() { KrInstanceRecordsFree(records, count); }
};

// The name spells the record's first 32 bytes as eight words, then the process id. Words print by
// value, so on this little-endian platform the bytes 7a 15 a0 1f appear as 1fa0157a. The result is
// 2 + 64 + 1 + 8 + 4 = 79 characters, which fits the buffer with its terminator.
std::string InstanceFileName(const KrInstanceRecord &record) {
  uint32_t w[8];
  std::memcpy(w, &record, sizeof(w));
  char name[96];
  std::snprintf(name, sizeof(name), "._%08x%08x%08x%08x%08x%08x%08x%08x_%08x.pid", w[0], w[1], w[2], w[3], w[4], w[5],
                w[6], w[7], record.process_id);
  return name;
}

TEST(InstanceRecordTest, NamesTheExecutableByItsFileAndTheStackByItsDigest) {
  KrInstanceRecord record;
  const DWORD before = GetTickCount();
  ASSERT_TRUE(RecordFor(kStackName, nullptr, record));
  uint32_t identity[4];
  IdentityOf(ProgramPath(), identity);
  EXPECT_EQ(std::memcmp(record.identity, identity, sizeof(identity)), 0);
  EXPECT_EQ(std::memcmp(record.stack_digest, kStackDigest, 16), 0);
  EXPECT_EQ(record.process_id, GetCurrentProcessId());
  EXPECT_GE(record.tick_count - before, 0u);
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
  // 0x20, or 32 ms.
  EXPECT_LE(record.tick_count - before, kPatience);
  // A record just made has no process handle; one that KrInstanceFind returns does.
  EXPECT_EQ(record.process, 0u);

  KrInstanceRecord other;
  ASSERT_TRUE(RecordFor("Another Stack", nullptr, other));
  EXPECT_EQ(std::memcmp(record.identity, other.identity, 16), 0);
  EXPECT_NE(std::memcmp(record.stack_digest, other.stack_digest, 16), 0);
  EXPECT_FALSE(KrInstanceRecordMake(nullptr, other));
}

TEST(InstanceFolderTest, MakesMissingParentsAndKeepsTheCurrentFolder) {
  Folder base("folders");
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  const std::string deep = base.file("a\\b\\c");
  ASSERT_TRUE(KrInstanceFolderCreate(deep.c_str()));
  EXPECT_NE(GetFileAttributesA(deep.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(KrInstanceFolderCreate(deep.c_str())) << "an existing folder is no failure";
  char after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(after, current);

  // A file where a folder should be stops the walk.
  const std::string blocked = base.file("file");
  HANDLE file = CreateFileA(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  EXPECT_FALSE(KrInstanceFolderCreate((blocked + "\\below").c_str()));
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(after, current);
  EXPECT_FALSE(KrInstanceFolderCreate(""));
  // Deepest first, since a folder must be empty to be removed and the destructor of base deletes
  // only files.
  for (const char *leaf : {"a\\b\\c", "a\\b", "a"}) RemoveDirectoryA(base.file(leaf).c_str());
}

// A running copy is found by the same program with the same stack only,
// through a hidden file it holds open.
TEST(InstanceFindTest, FindsTheRunningCopyOfTheSameProgramAndStack) {
  Folder folder("find");
  const KrInstanceRecord wanted = CopysRecord(kStackName);
  RunningCopy copy(ProgramPath(), folder.path(), kStackName);
  ASSERT_TRUE(copy.started);
  const std::vector<std::string> files = folder.files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(GetFileAttributesA(folder.file(files[0]).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_FALSE(DeleteFileA(folder.file(files[0]).c_str())) << "the owner holds it open";

  {
    Found found;
    ASSERT_TRUE(KrInstanceFind(folder.path(), wanted, found.records, found.count));
    ASSERT_EQ(found.count, 1u);
    const KrInstanceRecord &running = found.records[0];
    EXPECT_EQ(running.process_id, copy.process.dwProcessId);
    EXPECT_EQ(files[0], InstanceFileName(running));
    // Only the first 32 bytes can be equal. What follows, such as process id and window, is the
    // copy's in one record and this process's in the other.
    EXPECT_EQ(std::memcmp(&running, &wanted, 32), 0);
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(running.window));
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    EXPECT_EQ(owner, copy.process.dwProcessId);
    ASSERT_NE(running.process, 0u);
    // A process handle is signalled once its process ends, so a zero wait that times out shows a
    // usable handle to a copy still running.
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(running.process)), 0),
              DWORD(WAIT_TIMEOUT));
  }
  const KrInstanceRecord other = CopysRecord("Another Stack");
  {
    Found found;
    // Finding no match is a success with a count of 0, even while another stack's copy is live in
    // the same folder.
    ASSERT_TRUE(KrInstanceFind(folder.path(), other, found.records, found.count));
    EXPECT_EQ(found.count, 0u);
  }
}

// A copy that has ended, killed or closed as a program ends, holds its file
// no longer: the next search deletes it and finds nothing.
TEST(InstanceFindTest, TheFileOfACopyThatEndedIsDeletedAndDoesNotCount) {
  const KrInstanceRecord wanted = CopysRecord(kStackName);
  for (const bool killed : {true, false}) {
    Folder folder(killed ? "killed" : "ended");
    RunningCopy copy(ProgramPath(), folder.path(), kStackName);
    ASSERT_TRUE(copy.started);
    if (killed) {
      copy.kill();
    } else {
      // The search is the test's only source for the copy's window handle, which endNormally
      // needs.
      Found running;
      ASSERT_TRUE(KrInstanceFind(folder.path(), wanted, running.records, running.count));
      ASSERT_EQ(running.count, 1u);
      EXPECT_EQ(copy.endNormally(reinterpret_cast<HWND>(static_cast<uintptr_t>(running.records[0].window))), 0u);
    }
    // Whether the file outlasts its process is left open here; after the search below there must
    // be none in either case.
    ASSERT_LE(folder.files().size(), 1u);
    Found found;
    ASSERT_TRUE(KrInstanceFind(folder.path(), wanted, found.records, found.count));
    EXPECT_EQ(found.count, 0u) << (killed ? "killed" : "ended");
    EXPECT_TRUE(folder.files().empty()) << (killed ? "killed" : "ended");
  }
}

// The same file under another path names the same program.
TEST(InstanceFindTest, ALinkToTheSameExecutableMatches) {
  Folder folder("linked");
  const std::string program = ProgramPath();
  // Beside the program: a link stays on its volume.
  Folder elsewhere("elsewhere", program.substr(0, program.find_last_of('\\') + 1));
  // For a program at C:\t\p.exe the base above is "C:\t\", with the backslash Folder needs, and
  // the link's name is "p.exe".
  const std::string linked = elsewhere.file(program.substr(program.find_last_of('\\') + 1));
  ASSERT_TRUE(CreateHardLinkA(linked.c_str(), program.c_str(), nullptr));
  ASSERT_TRUE(CreateHardLinkA((linked + ".so").c_str(), (program + ".so").c_str(), nullptr));
  // Made from the program's own path, while the copy below runs from the link, so they match only
  // if the path plays no part.
  const KrInstanceRecord wanted = CopysRecord(kStackName);
  {
    RunningCopy copy(linked, folder.path(), kStackName);
    ASSERT_TRUE(copy.started);
    Found found;
    ASSERT_TRUE(KrInstanceFind(folder.path(), wanted, found.records, found.count));
    ASSERT_EQ(found.count, 1u);
    EXPECT_EQ(found.records[0].process_id, copy.process.dwProcessId);
  }
}

// A file held open as a live owner holds it but that does not hold what
// its name promises is passed over; the sound record in its place is found.
TEST(InstanceFindTest, MalformedRecordsAreRefused) {
  Folder folder("malformed");
  // The window must belong to this process, whose id the record carries, or the last case would
  // not count as sound.
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  KrInstanceRecord sound;
  ASSERT_TRUE(RecordFor(kStackName, window, sound));
  using Change = void (*)(KrInstanceRecord &record);
  // The change alters what the file contains, and name_process_id only what it is called, so each
  // case breaks one agreement between the two.
  struct Case {
    const char *what;
    uint32_t size;
    Change change;
    uint32_t name_process_id;  // 0 for the record's own
  };
  const Case kCases[] = {
      {"short", 55, nullptr, 0},
      {"long", 57, nullptr, 0},
      {"empty", 0, nullptr, 0},
      {"another program inside", 56, [](KrInstanceRecord &record) { record.identity[3] = 1; }, 0},
      {"another stack inside", 56, [](KrInstanceRecord &record) { record.stack_digest[0] ^= 1; }, 0},
      {"another process than the name's", 56, nullptr, 4},
      {"a window of another process", 56,
       [](KrInstanceRecord &record) { record.window = reinterpret_cast<uintptr_t>(GetDesktopWindow()); }, 0},
      {"no window", 56, [](KrInstanceRecord &record) { record.window = 0; }, 0},
      {"no such window", 56, [](KrInstanceRecord &record) { record.window = 0x7ffff0; }, 0},
      {"the sound record", 56, nullptr, 0},
  };
  for (const Case &c : kCases) {
    KrInstanceRecord record = sound;
    if (c.change != nullptr) c.change(record);
    KrInstanceRecord named = sound;
    if (c.name_process_id != 0) named.process_id = c.name_process_id;
    // The filler shows up only in the long case: 56 bytes of record, then one 0xAB. The short case
    // loses the record's last byte instead.
    std::vector<uint8_t> bytes(c.size, 0xAB);
    std::memcpy(bytes.data(), &record, std::min<size_t>(c.size, sizeof(record)));
    const std::string path = folder.file(InstanceFileName(named));
    // Sharing only for reading lets the search open the file but not delete it, just as with a
    // live owner's.
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.what;
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    {
      Found found;
      ASSERT_TRUE(KrInstanceFind(folder.path(), sound, found.records, found.count)) << c.what;
      // The label decides the expectation, so the text here and in the table must change together.
      const bool is_sound = std::strcmp(c.what, "the sound record") == 0;
      EXPECT_EQ(found.count, is_sound ? 1u : 0u) << c.what;
      if (found.count == 1) {
        EXPECT_EQ(found.records[0].process_id, GetCurrentProcessId());
      }
    }
    EXPECT_EQ(folder.files().size(), 1u) << c.what << ": a file held open stays";
    // Closed first, as this handle doesn't share deletion either. A file left behind would be
    // counted in the next case whenever the names differ.
    CloseHandle(file);
    DeleteFileA(path.c_str());
  }
  DestroyWindow(window);
}

TEST(InstanceFindTest, AMissingFolderFails) {
  Folder folder("missing");
  KrInstanceRecord wanted;
  ASSERT_TRUE(RecordFor(kStackName, nullptr, wanted));
  Found found;
  // Unlike an empty folder, which gives success and a count of 0, a missing one is a failure.
  // Registering doesn't create it either; that is the work of KrInstanceFolderCreate.
  EXPECT_FALSE(KrInstanceFind(folder.file("nowhere").c_str(), wanted, found.records, found.count));
  EXPECT_EQ(found.count, 0u);
  EXPECT_FALSE(KrInstanceRegister(folder.file("nowhere").c_str(), wanted));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int index = 0; index < argc; ++index) {
    char text[MAX_PATH * 2];
    WideCharToMultiByte(CP_UTF8, 0, wide[index], -1, text, sizeof(text), nullptr, nullptr);
    arguments.push_back(text);
  }
  LocalFree(wide);
  // Checked before GoogleTest starts, so a copy never runs the tests and so never starts copies of
  // its own.
  if (arguments.size() == 5 && arguments[1] == "announce")
    return AnnounceMain(arguments[2].c_str(), arguments[3].c_str(), arguments[4].c_str());
  // GoogleTest sees only this made-up name, so flags on the real command line don't reach it.
  int count = 1;
  char name[] = "relaunch-win32-test";
  char *argv[] = {name, nullptr};
  testing::InitGoogleTest(&count, argv);
  return RUN_ALL_TESTS();
}
