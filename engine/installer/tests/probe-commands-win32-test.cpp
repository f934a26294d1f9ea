// The system probes over the real services of the test prefix: processes
// started for the test and the descriptions in their version resources, keys
// of the prefix's registry, files held open, and the balloon asked of the
// shell. The commands run as statements parsed from their operand text.
#include <windows.h>

#include <psapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/installer/probe-commands-win32.h"
#include "engine/installer/installer-commands.h"
#include "engine/script/tests/handler-fixture.h"
#include "engine/win32/tray-icon-win32.h"

namespace {

// The folder of the test's child programs as wine names it: the Unix root is
// drive Z.
std::string ChildPath(const char *kind) {
  std::string path = std::string("Z:") + KR_PROBE_CHILDREN + "/probe-child-" + kind + ".exe";
  for (char &c : path)
    if (c == '/') c = '\\';
  return path;
}

std::u16string Units(const std::string &text) { return std::u16string(text.begin(), text.end()); }
LPCWSTR W(const std::u16string &units) { return reinterpret_cast<LPCWSTR>(units.c_str()); }

std::string Native(LPCWSTR text) {
  std::string native;
  for (; *text != 0; ++text) native += char(*text);
  return native;
}

// A child program running for the length of a test.
class Child {
 public:
  explicit Child(const std::string &path) : m_path(path) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    std::u16string units = Units(path);
    m_started = CreateProcessW(W(units), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process);
  }
  ~Child() {
    if (!m_started) return;
    TerminateProcess(m_process.hProcess, 0);
    WaitForSingleObject(m_process.hProcess, 10000);
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
  }
  // Started, with its libraries loaded (the executable and more than ntdll);
  // a loaded machine may take some seconds.
  bool ready() {
    for (int tries = 0; m_started && tries < 600; ++tries) {
      HMODULE modules[4];
      DWORD needed = 0;
      if (K32EnumProcessModules(m_process.hProcess, modules, sizeof(modules), &needed) &&
          needed >= 3 * sizeof(HMODULE))
        return true;
      Sleep(50);
    }
    return false;
  }
  uint32_t id() const { return m_process.dwProcessId; }
  const std::string &path() const { return m_path; }

 private:
  std::string m_path;
  PROCESS_INFORMATION m_process = {};
  bool m_started = false;
};

class ProbesTest : public KrHandlerTest {
 protected:
  void SetUp() override {
    KrHandlerTest::SetUp();
    KrProbeServicesInstall();
  }
  void TearDown() override {
    KrTheProbeServices = KrInstallerNoProbeServices();
    KrHandlerTest::TearDown();
  }

  // The result after the command ran on the operand text ("untouched" when
  // it set none), or what failed.
  static std::string run(KrStatement *(*create)(), const std::string &operands) {
    std::unique_ptr<KrStatement> statement(create());
    KrAutoValue<__KrString> text(KrTestString(operands.c_str()));
    KrScriptPoint reader;
    EXPECT_TRUE(reader.initWithText(text.get()));
    if (statement->parse(reader) != kKrParseStatusNormal) return "parse failed";
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setTheResultToChars("untouched");
    if (statement->exec(context) != kKrExecStatusNormal) return "error: " + execErrors();
    return result();
  }
  static std::string quoted(const std::string &text) { return "\"" + text + "\""; }
};

std::string Description(const std::string &path, bool &r_found) {
  KrAutoValue<__KrString> file(KrTestString(path.c_str()));
  KrAutoValue<__KrString> description;
  r_found = KrFileGetDescription(file.get(), description.out());
  return KrTestText(description.get());
}

TEST_F(ProbesTest, ReadsOnlyTheUsEnglishDescription) {
  bool found = false;
  EXPECT_EQ(Description(ChildPath("us"), found), "Kr probe child");
  EXPECT_TRUE(found);
  EXPECT_EQ(Description(ChildPath("de"), found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(Description(ChildPath("missing"), found), "");
  EXPECT_FALSE(found);
}

// Counts how often a process walk met the child, and with what.
struct Sighting {
  uint32_t id;
  int seen = 0;
  std::string image;
  std::string description;
};

bool RecordSighting(void *context, uint32_t process_id, __KrString *image_path, __KrString *description) {
  auto &sighting = *static_cast<Sighting *>(context);
  if (process_id == sighting.id) {
    sighting.seen++;
    sighting.image = KrTestText(image_path);
    sighting.description = KrTestText(description);
  }
  return true;
}

TEST_F(ProbesTest, WalksRunningProcessesAndTheirModules) {
  Child child(ChildPath("us"));
  ASSERT_TRUE(child.ready());
  Sighting sighting;
  sighting.id = child.id();
  EXPECT_TRUE(KrProcessListUsingModule(RecordSighting, &sighting));
  EXPECT_EQ(sighting.seen, 1);
  EXPECT_TRUE(KrStringIsEqualToCString(KrAutoValue<__KrString>(KrTestString(sighting.image.c_str())).get(),
                                       child.path().c_str(), kKrStringOptionCompareCaseless))
      << sighting.image;
  EXPECT_EQ(sighting.description, "Kr probe child");

  // The module walk meets the child's executable and stops where told to.
  struct Modules {
    std::string first;
    int count = 0;
  } modules;
  auto first_only = [](void *context, __KrString *path) {
    auto &seen = *static_cast<Modules *>(context);
    if (seen.count++ == 0) seen.first = KrTestText(path);
    return false;
  };
  EXPECT_FALSE(KrProcessHasModule(child.id(), first_only, &modules));
  EXPECT_EQ(modules.count, 1);
  EXPECT_EQ(modules.first, sighting.image);
  // A walk that is never stopped answers true.
  auto all = [](void *context, __KrString *) {
    static_cast<Modules *>(context)->count++;
    return true;
  };
  modules.count = 0;
  EXPECT_TRUE(KrProcessHasModule(child.id(), all, &modules));
  EXPECT_GE(modules.count, 3);
}

TEST_F(ProbesTest, ListsTheProcessesThatHaveLoadedAModule) {
  Child us(ChildPath("us"));
  Child de(ChildPath("de"));
  ASSERT_TRUE(us.ready());
  ASSERT_TRUE(de.ready());
  // The child's own executable, named in any case.
  std::string lower = us.path();
  for (char &c : lower) c = char(tolower(c));
  const std::string us_line = run(KrListTasksWithModuleCommandCreate, quoted(lower));
  EXPECT_TRUE(KrStringIsEqualToCString(KrAutoValue<__KrString>(KrTestString(us_line.c_str())).get(),
                                       (us.path() + ",Kr probe child").c_str(), kKrStringOptionCompareCaseless))
      << us_line;
  // A program whose description is in another language only.
  const std::string de_line = run(KrListTasksWithModuleCommandCreate, quoted(de.path()));
  EXPECT_EQ(de_line.size(), de.path().size() + 1) << de_line;
  EXPECT_EQ(de_line.back(), ',');

  // A system library: one line for each process that has it, both children
  // and this program among them, with no line feed after the last.
  WCHAR kernel[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(GetModuleHandleW(W(u"kernel32.dll")), kernel, MAX_PATH), 0u);
  const std::string lines = run(KrListTasksWithModuleCommandCreate, quoted(Native(kernel)));
  WCHAR own[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
  std::string text = "\n" + lines + "\n";
  for (char &c : text) c = char(tolower(c));
  for (std::string line : {us.path() + ",kr probe child", de.path() + ",", Native(own) + ","}) {
    for (char &c : line) c = char(tolower(c));
    EXPECT_NE(text.find("\n" + line), std::string::npos) << line << " in\n" << lines;
  }
  EXPECT_NE(lines.back(), '\n');

  EXPECT_EQ(run(KrListTasksWithModuleCommandCreate, quoted("C:\\windows\\system32\\kr-never-loaded.dll")), "");
}

TEST_F(ProbesTest, TellsWhichRegistryKeysMayBeDeleted) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, W(u"Software\\KrProbeTest\\Child"), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  struct Case {
    const char *key;
    const char *result;
  };
  const Case kCases[] = {
      {"HKCU\\Software\\KrProbeTest\\Child", "true"},
      {"hkcu\\software\\krprobetest\\child", "true"},
      {"HKCR\\.txt", "true"},
      // A key that does not exist may be deleted.
      {"HKLM\\Software\\KrProbeTestMissing\\Nowhere", "true"},
      // Other roots and other spellings of these are not known.
      {"HKU\\.DEFAULT", "false"},
      {"HKEY_CURRENT_USER\\Software", "false"},
      {"HKCU", "false"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(run(KrCanDeleteKeyCommandCreate, quoted(c.key)), c.result);
  }
  // Asking deletes nothing.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, W(u"Software\\KrProbeTest\\Child"), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  RegDeleteKeyW(HKEY_CURRENT_USER, W(u"Software\\KrProbeTest\\Child"));
  RegDeleteKeyW(HKEY_CURRENT_USER, W(u"Software\\KrProbeTest"));
}

TEST_F(ProbesTest, TellsWhichFilesMayBeDeleted) {
  WCHAR folder[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  const std::string base = Native(folder) + "kr-probe-" + std::to_string(GetCurrentProcessId());
  const std::string file = base + ".txt";
  const std::u16string file_units = Units(file);
  HANDLE made = CreateFileW(W(file_units), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);

  EXPECT_EQ(run(KrCanDeleteFileCommandCreate, quoted(file)), "true");
  EXPECT_NE(GetFileAttributesW(W(file_units)), INVALID_FILE_ATTRIBUTES) << "asking deleted the file";
  EXPECT_EQ(run(KrCanDeleteFileCommandCreate, quoted(base + "-missing.txt")), "false");
  EXPECT_EQ(run(KrCanDeleteFileCommandCreate, quoted(Native(folder))), "false");
  // Held open elsewhere without delete sharing.
  HANDLE held = CreateFileW(W(file_units), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(run(KrCanDeleteFileCommandCreate, quoted(file)), "false");
  CloseHandle(held);
  EXPECT_EQ(run(KrCanDeleteFileCommandCreate, quoted(file)), "true");
  DeleteFileW(W(file_units));
}

TEST_F(ProbesTest, TheBalloonCutsItsTextsToTheirFields) {
  struct Case {
    size_t title_length;
    size_t text_length;
    size_t title_kept;
    size_t text_kept;
  };
  const Case kCases[] = {
      {5, 300, 5, 255},
      {70, 255, 63, 255},
      {63, 254, 63, 254},
  };
  HWND window = reinterpret_cast<HWND>(uintptr_t(0x1234));
  for (const Case &c : kCases) {
    std::string title, text;
    for (size_t i = 0; i < c.title_length; ++i) title += char('a' + i % 26);
    for (size_t i = 0; i < c.text_length; ++i) text += char('0' + i % 10);
    KrAutoValue<__KrString> title_string(KrTestString(title.c_str()));
    KrAutoValue<__KrString> text_string(KrTestString(text.c_str()));
    NOTIFYICONDATAW data = KrTrayBalloonData(window, title_string.get(), text_string.get());
    EXPECT_EQ(Native(data.szInfoTitle), title.substr(0, c.title_kept));
    EXPECT_EQ(Native(data.szInfo), text.substr(0, c.text_kept));
    EXPECT_EQ(data.hWnd, window);
    EXPECT_EQ(data.uID, 1u);
    EXPECT_EQ(data.uFlags, UINT(NIF_INFO));
    EXPECT_EQ(data.dwInfoFlags, DWORD(NIIF_INFO));
  }
  // None gives empty fields.
  NOTIFYICONDATAW data = KrTrayBalloonData(window, nullptr, nullptr);
  EXPECT_EQ(data.szInfoTitle[0], 0);
  EXPECT_EQ(data.szInfo[0], 0);
}

TEST_F(ProbesTest, TheBalloonGoesOnlyToTheScreensTrayIcon) {
  // With no icon shown the command does nothing and reports nothing.
  ASSERT_EQ(KrWin32TrayIconWindow(), nullptr);
  EXPECT_EQ(run(KrShowBalloonCommandCreate, "\"Setup\" \"Done\""), "untouched");

  HWND window = CreateWindowExW(0, W(u"STATIC"), W(u""), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  if (!KrWin32TrayIconShow(window, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), WM_APP, u"",
                           0)) {
    DestroyWindow(window);
    GTEST_SKIP() << "the shell has no notification area here";
  }
  EXPECT_EQ(KrWin32TrayIconWindow(), window);
  EXPECT_EQ(run(KrShowBalloonCommandCreate, "\"Setup\" \"Done\""), "untouched");
  KrWin32TrayIconRemove();
  EXPECT_EQ(KrWin32TrayIconWindow(), nullptr);
  DestroyWindow(window);
}

}  // namespace
