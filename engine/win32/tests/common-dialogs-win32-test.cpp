// The system's file, folder and colour choosers, the shell's and the classic
// ones, driven as a user would from a second thread: it waits for the
// dialog by its title (or, for the old folder browser, its prompt), picks a
// file type, selects the files listed or types a name into the dialog's
// edit box and presses OK, or cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/headless-screen.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/win32/common-dialogs-shared-win32.h"
#include "engine/win32/common-dialogs-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/value.h"

#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

namespace {

std::u16string Units(__KrString *text) {
  std::u16string units;
  for (uint32_t index = 0; text != nullptr && index < KrStringGetLength(text); ++index)
    units.push_back(KrStringGetCharAtIndex(text, index));
  return units;
}

std::string Narrow(const std::u16string &units) {
  std::string text;
  for (char16_t unit : units) text.push_back(unit == 0 ? '|' : char(unit));
  return text;
}

std::string Narrow(__KrString *text) { return text == nullptr ? "(null)" : Narrow(Units(text)); }

// What the second thread does to the dialog it finds.
struct Driver {
  Driver(std::u16string title, std::u16string typed, int type_choice = -1, bool cancel = false)
      : title(std::move(title)), typed(std::move(typed)), type_choice(type_choice), cancel(cancel) {}
  std::u16string title;  // the dialog's title, or the text of one of its children
  std::u16string typed;  // typed into the edit box when not empty
  int type_choice = -1;  // the file type chosen first, when not -1
  bool cancel = false;
  bool select_all = false;  // selects every file the dialog lists
  DWORD settle = 200;       // milliseconds the dialog is given to fill itself
  std::vector<std::u16string> type_labels;  // the type box's items as shown
  bool found = false;
};

// The type box of the file dialogs, the shell's and the classic ones.
constexpr int kTypeBoxId = 0x470;

BOOL CALLBACK FindChild(HWND window, LPARAM context) {
  auto *found = reinterpret_cast<std::vector<HWND> *>(context);
  found->push_back(window);
  return TRUE;
}

std::u16string ClassOf(HWND window) {
  char16_t name[64] = {};
  GetClassNameW(window, reinterpret_cast<LPWSTR>(name), 64);
  return name;
}

std::u16string TextOf(HWND window) {
  char16_t text[256] = {};
  GetWindowTextW(window, reinterpret_cast<LPWSTR>(text), 256);
  return text;
}

// A visible window of this process that has the title, or a child with it.
struct Search {
  const std::u16string &title;
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM context) {
  auto &search = *reinterpret_cast<Search *>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  std::vector<HWND> windows = {window};
  EnumChildWindows(window, FindChild, LPARAM(&windows));
  for (HWND each : windows)
    if (TextOf(each) == search.title) {
      search.found = window;
      return FALSE;
    }
  return TRUE;
}

BOOL CALLBACK CancelDialog(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && ClassOf(window) == u"#32770")
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// A dialog the driver could not work is cancelled, so that the call under
// test returns and the test fails rather than waits for ever.
void CancelEveryDialog() { EnumWindows(CancelDialog, 0); }

DWORD WINAPI Drive(void *context) {
  auto &driver = *static_cast<Driver *>(context);
  Search search = {driver.title};
  // A busy machine can take many seconds to show the first shell dialog.
  for (int tries = 0; tries < 1200 && search.found == nullptr; ++tries) {
    EnumWindows(FindDialog, LPARAM(&search));
    if (search.found == nullptr) Sleep(50);
  }
  HWND dialog = search.found;
  if (dialog == nullptr) {
    CancelEveryDialog();
    return 1;
  }
  driver.found = true;
  Sleep(driver.settle);
  std::vector<HWND> children;
  EnumChildWindows(dialog, FindChild, LPARAM(&children));
  for (HWND child : children) {
    if (ClassOf(child) != u"ComboBox" || GetDlgCtrlID(child) != kTypeBoxId) continue;
    const LRESULT count = SendMessageW(child, CB_GETCOUNT, 0, 0);
    if (count < 1 || !driver.type_labels.empty()) continue;
    for (LRESULT item = 0; item < count; ++item) {
      char16_t label[256] = {};
      if (SendMessageW(child, CB_GETLBTEXTLEN, item, 0) < 255)
        SendMessageW(child, CB_GETLBTEXT, item, LPARAM(label));
      driver.type_labels.push_back(label);
    }
    if (driver.type_choice >= 0) {
      SendMessageW(child, CB_SETCURSEL, driver.type_choice, 0);
      // The classic dialog takes the type at CBN_SELENDOK, the shell's at CBN_SELCHANGE.
      for (WORD code : {CBN_SELENDOK, CBN_SELCHANGE})
        SendMessageW(GetParent(child), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), code), LPARAM(child));
    }
  }
  if (driver.select_all)
    for (HWND child : children)
      if (ClassOf(child) == u"SysListView32" && IsWindowVisible(child)) {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SendMessageW(child, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&item));
        Sleep(200);
        break;
      }
  if (!driver.typed.empty())
    for (HWND child : children)
      if (ClassOf(child) == u"Edit" && IsWindowVisible(child)) {
        SendMessageW(child, WM_SETTEXT, 0, LPARAM(driver.typed.c_str()));
        break;
      }
  PostMessageW(dialog, WM_COMMAND, driver.cancel ? IDCANCEL : IDOK, 0);
  for (int tries = 0; tries < 400 && IsWindow(dialog); ++tries) Sleep(50);
  if (IsWindow(dialog)) CancelEveryDialog();
  return 0;
}

// Runs the call while the driver works the dialog.
template <typename Call>
void WithDriver(Driver &driver, Call call) {
  HANDLE thread = CreateThread(nullptr, 0, Drive, &driver, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  call();
  WaitForSingleObject(thread, 90000);
  CloseHandle(thread);
  EXPECT_TRUE(driver.found) << "no dialog titled " << Narrow(driver.title);
}

class CommonDialogsTest : public KrFoundationTest {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    KrTheSystem = KrSystemInterfaceCreate();
    ASSERT_TRUE(KrTheSystem->initialize());
    KrTheScreen = KrHeadlessScreenGet();
    KrTheModeHooks = kKrDefaultModeHooks;
  }
  void SetUp() override {
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    native_folder = std::u16string(temp) + u"kr-dialogs-" + char16_t(u'0' + ::testing::UnitTest::GetInstance()->random_seed() % 10);
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(native_folder.c_str()), nullptr);
    native_file = native_folder + u"\\notes.txt";
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(native_file.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override {
    KrFoundationTest::TearDown();
    for (const std::u16string &file : made_files) DeleteFileW(reinterpret_cast<LPCWSTR>(file.c_str()));
    for (auto folder = made_folders.rbegin(); folder != made_folders.rend(); ++folder)
      RemoveDirectoryW(reinterpret_cast<LPCWSTR>(folder->c_str()));
    DeleteFileW(reinterpret_cast<LPCWSTR>(native_file.c_str()));
    RemoveDirectoryW(reinterpret_cast<LPCWSTR>(native_folder.c_str()));
  }
  // A file or folder in the test's folder, removed after the test.
  std::u16string MakeFile(const std::u16string &name) {
    const std::u16string path = native_folder + u"\\" + name;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                              nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    made_files.push_back(path);
    return path;
  }
  std::u16string MakeFolder(const std::u16string &name) {
    const std::u16string path = native_folder + u"\\" + name;
    EXPECT_TRUE(CreateDirectoryW(reinterpret_cast<LPCWSTR>(path.c_str()), nullptr));
    made_folders.push_back(path);
    return path;
  }
  static std::string EnginePath(std::u16string native) {
    for (char16_t &unit : native)
      if (unit == u'\\') unit = u'/';
    return Narrow(native);
  }
  std::u16string native_folder, native_file;
  std::vector<std::u16string> made_files, made_folders;
};

// The two routes to a file dialog: the shell's objects on the system wine
// reports, and the classic dialogs of a system before Windows 6.0.
struct Route {
  const char *name;
  bool classic;
};
const Route kRoutes[] = {{"shell", false}, {"classic", true}};

// Takes the route for its lifetime.
class OnRoute {
 public:
  explicit OnRoute(const Route &route) : m_trace(__FILE__, __LINE__, route.name), m_saved(KrWindowsVersion) {
    EXPECT_GE(KrWindowsVersion, 0x600u) << "wine reports a system before the shell's dialogs";
    if (route.classic) KrWindowsVersion = 0x501;
  }
  ~OnRoute() { KrWindowsVersion = m_saved; }

 private:
  ::testing::ScopedTrace m_trace;
  uint32_t m_saved;
};

// Runs the call with the driver and answers the result and the second
// output as text, "(null)" for none; releases both.
template <typename Call>
std::pair<std::string, std::string> Outcome(Driver &driver, Call call) {
  __KrString *result = nullptr, *second = nullptr;
  WithDriver(driver, [&] { call(result, second); });
  std::pair<std::string, std::string> outcome = {Narrow(result), Narrow(second)};
  if (result != nullptr) KrValueRelease(result);
  if (second != nullptr) KrValueRelease(second);
  return outcome;
}

TEST(CommonDialogFilters, TypesTextAndTypeList) {
  struct Case {
    const char *types;
    const char *filter;  // zeros shown as bars; the string's own terminator ends the list
  };
  const Case texts[] = {
      {"", "All Files (*.*)|*.*|"},
      {"*.txt", "*.txt|*.txt|"},
      {"Text,*.txt", "Text|*.txt|"},
      {"Text,*.txt\nPictures,*.png;*.jpg", "Text|*.txt|Pictures|*.png;*.jpg|"},
  };
  for (const Case &each : texts) {
    KrAutoValue<__KrString> types(KrTestString(each.types));
    std::u16string filter;
    ASSERT_TRUE(KrWin32FilterFromTypesText(types.get(), filter));
    EXPECT_EQ(Narrow(filter), each.filter) << each.types;
  }
  std::u16string filter;
  ASSERT_TRUE(KrWin32FilterFromTypesText(nullptr, filter));
  EXPECT_EQ(filter.size(), 20u);

  ASSERT_TRUE(KrWin32FilterFromTypeList(nullptr, 0, filter));
  EXPECT_EQ(Narrow(filter), "All Files|*.*||");
  EXPECT_EQ(filter.size(), 15u);
  KrAutoValue<__KrString> text(KrTestString("Text|txt")), empty(KrTestString("")), pictures(KrTestString("Pictures|png,jpg")),
      any(KrTestString("Anything")), bare(KrTestString("Bare|"));
  __KrString *const list[] = {text.get(), empty.get(), pictures.get(), any.get(), bare.get()};
  ASSERT_TRUE(KrWin32FilterFromTypeList(list, 5, filter));
  EXPECT_EQ(Narrow(filter), "Text|*.txt|Pictures|*.png;*.jpg|Anything|*.*|Bare|*.*|");
}

TEST_F(CommonDialogsTest, AnswerFileReturnsTheTypedFileInEngineForm) {
  for (const Route &route : kRoutes) {
    OnRoute on(route);
    Driver driver(u"Pick a file", native_file);
    KrAutoValue<__KrString> prompt(KrTestString("Pick a file")), types(KrTestString("Text,*.txt"));
    __KrString *result = nullptr, *second = nullptr;
    int32_t status = -1;
    WithDriver(driver,
               [&] { status = KrWin32AnswerFile(nullptr, prompt.get(), types.get(), nullptr, 0, result, second); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Narrow(result), EnginePath(native_file));
    EXPECT_EQ(second, nullptr);
    ASSERT_FALSE(driver.type_labels.empty());
    EXPECT_EQ(Narrow(driver.type_labels[0]).rfind("Text", 0), 0u);
    if (result != nullptr) KrValueRelease(result);
  }
}

TEST_F(CommonDialogsTest, CancelGivesNoResultAndCancel) {
  for (const Route &route : kRoutes)
    for (bool save : {false, true}) {
      OnRoute on(route);
      Driver driver(u"Never mind", u"", -1, true);
      KrAutoValue<__KrString> prompt(KrTestString("Never mind"));
      __KrString *result = nullptr, *second = nullptr;
      int32_t status = 0;
      WithDriver(driver, [&] {
        status = save ? KrWin32AskFile(nullptr, prompt.get(), nullptr, nullptr, 0, result, second)
                      : KrWin32AnswerFile(nullptr, prompt.get(), nullptr, nullptr, 0, result, second);
      });
      EXPECT_NE(status, 0) << save;
      EXPECT_EQ(result, nullptr) << save;
      EXPECT_EQ(Narrow(second), "Cancel") << save;
      if (second != nullptr) KrValueRelease(second);
    }
}

TEST_F(CommonDialogsTest, AskFileStartsAtTheInitialPathAndReportsTheChosenType) {
  // The initial path in engine form, with a backslash the engine turns
  // around: its folder exists, its name does not yet. The type chosen is
  // the one of all files, to which no dialog adds an extension.
  const std::string initial = EnginePath(native_folder) + "\\draft.png";
  for (const Route &route : kRoutes) {
    OnRoute on(route);
    Driver driver(u"Save as", u"", 1);
    KrAutoValue<__KrString> prompt(KrTestString("Save as")), start(KrTestString(initial.c_str())),
        text(KrTestString("Text|txt")), any(KrTestString("Anything"));
    __KrString *const types[] = {text.get(), any.get()};
    __KrString *result = nullptr, *second = nullptr;
    int32_t status = -1;
    WithDriver(driver, [&] {
      status = KrWin32AskFileWithTypes(nullptr, prompt.get(), types, 2, start.get(), 0, result, second);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Narrow(result), EnginePath(native_folder) + "/draft.png");
    EXPECT_EQ(Narrow(second), "Anything");
    EXPECT_EQ(driver.type_labels.size(), 2u);
    if (result != nullptr) KrValueRelease(result);
    if (second != nullptr) KrValueRelease(second);
  }
}

TEST_F(CommonDialogsTest, AnswerFilesGivesEverySelectedFileOnALineOfItsOwn) {
  const std::u16string other = MakeFile(u"other.txt");
  for (const Route &route : kRoutes) {
    OnRoute on(route);
    Driver driver(u"Pick some files", u"");
    driver.select_all = true;
    KrAutoValue<__KrString> prompt(KrTestString("Pick some files")), start(KrTestString(EnginePath(native_file).c_str()));
    const auto [result, second] = Outcome(driver, [&](__KrString *&r_result, __KrString *&r_second) {
      KrWin32AnswerFile(nullptr, prompt.get(), nullptr, start.get(), kKrWin32DialogSeveral, r_result, r_second);
    });
    // The lines in the order the dialog gives them.
    const std::string one = EnginePath(native_file), two = EnginePath(other);
    EXPECT_TRUE(result == one + "\n" + two || result == two + "\n" + one) << result;
    EXPECT_EQ(second, "(null)");
  }
}

TEST_F(CommonDialogsTest, AMissingDefaultFolderOpensInTheCurrentFolder) {
  // The name typed alone is found in the folder the dialog opened in.
  char16_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, reinterpret_cast<LPWSTR>(current));
  ASSERT_TRUE(SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(native_folder.c_str())));
  const std::string missing = EnginePath(native_folder) + "/missing/notes.txt";
  for (const Route &route : kRoutes) {
    OnRoute on(route);
    Driver driver(u"Pick a file", u"notes.txt");
    KrAutoValue<__KrString> prompt(KrTestString("Pick a file")), start(KrTestString(missing.c_str()));
    const auto [result, second] = Outcome(driver, [&](__KrString *&r_result, __KrString *&r_second) {
      KrWin32AnswerFile(nullptr, prompt.get(), nullptr, start.get(), 0, r_result, r_second);
    });
    EXPECT_EQ(result, EnginePath(native_file));
  }
  SetCurrentDirectoryW(reinterpret_cast<LPCWSTR>(current));
}

TEST_F(CommonDialogsTest, TypesTextsWithoutAllTheirMasks) {
  // A text of separators gives no types at all; a description left without
  // its mask is still offered, and neither keeps a typed path from the dialog.
  struct Case {
    const char *types;
    size_t labels;
  };
  const Case cases[] = {{",", 0}, {"Text,*.txt,Pictures", 2}};
  for (const Route &route : kRoutes)
    for (const Case &each : cases) {
      OnRoute on(route);
      SCOPED_TRACE(each.types);
      Driver driver(u"Pick a file", native_file);
      KrAutoValue<__KrString> prompt(KrTestString("Pick a file")), types(KrTestString(each.types));
      const auto [result, second] = Outcome(driver, [&](__KrString *&r_result, __KrString *&r_second) {
        KrWin32AnswerFile(nullptr, prompt.get(), types.get(), nullptr, 0, r_result, r_second);
      });
      EXPECT_EQ(result, EnginePath(native_file));
      EXPECT_EQ(second, "(null)");
      EXPECT_EQ(driver.type_labels.size(), each.labels);
    }
}

TEST_F(CommonDialogsTest, ClassicDialogPathsFromTheFolderAndTheSpecification) {
  // What the classic dialog's hook read, made into the result: a name goes
  // under the folder, a whole path stands alone, and several chosen files
  // come quoted. The file buffer plays no part, so a choice longer than it
  // holds is whole.
  const std::u16string long_name(300, u'n');
  struct Case {
    std::u16string folder, spec;
    std::string paths;
  };
  const Case cases[] = {
      {u"C:\\work", u"notes.txt", "C:/work/notes.txt"},
      {u"C:\\", u"notes.txt", "C:/notes.txt"},
      {u"C:\\work", u"D:\\other\\notes.txt", "D:/other/notes.txt"},
      {u"C:\\work", u"\\\\server\\share\\notes.txt", "//server/share/notes.txt"},
      {u"", u"notes.txt", "notes.txt"},
      {u"C:\\work", u"\"notes.txt\" \"other.txt\"", "C:/work/notes.txt\nC:/work/other.txt"},
      {u"C:\\work", long_name, "C:/work/" + Narrow(long_name)},
  };
  for (const Case &each : cases) {
    std::u16string paths;
    ASSERT_TRUE(KrWin32ClassicDialogPaths(each.folder, each.spec, paths));
    EXPECT_EQ(Narrow(paths), each.paths) << Narrow(each.spec);
  }
}

TEST_F(CommonDialogsTest, ShellFolderDialogReturnsTheChosenFolder) {
  const std::u16string inner = MakeFolder(u"inner");
  KrAutoValue<__KrString> prompt(KrTestString("Pick a folder")), start(KrTestString(EnginePath(native_folder).c_str()));
  // Wine's folder picker closes on OK only with a name in its edit box.
  Driver driver(u"Pick a folder", u"inner");
  const auto [result, second] = Outcome(driver, [&](__KrString *&r_result, __KrString *&r_second) {
    KrWin32AnswerFolder(nullptr, prompt.get(), start.get(), 0, r_result, r_second);
  });
  EXPECT_EQ(result, EnginePath(inner));
  EXPECT_EQ(second, "(null)");

  Driver cancel(u"Pick a folder", u"", -1, true);
  const auto [nothing, cancelled] = Outcome(cancel, [&](__KrString *&r_result, __KrString *&r_second) {
    KrWin32AnswerFolder(nullptr, prompt.get(), start.get(), 0, r_result, r_second);
  });
  EXPECT_EQ(nothing, "(null)");
  EXPECT_EQ(cancelled, "Cancel");
}

TEST_F(CommonDialogsTest, OldFolderBrowserStartsAtTheFolderLastChosen) {
  // The browser shows the prompt inside it; OK takes the folder selected.
  const std::u16string inner = MakeFolder(u"inner");
  OnRoute on(kRoutes[1]);
  KrAutoValue<__KrString> prompt(KrTestString("Pick a folder")), start(KrTestString(EnginePath(inner).c_str()));
  for (__KrString *initial : {start.get(), static_cast<__KrString *>(nullptr)}) {
    Driver driver(u"Pick a folder", u"");
    // Wine's browser selects a deep folder only once its tree has filled.
    driver.settle = 1500;
    const auto [result, second] = Outcome(driver, [&](__KrString *&r_result, __KrString *&r_second) {
      KrWin32AnswerFolder(nullptr, prompt.get(), initial, 0, r_result, r_second);
    });
    EXPECT_EQ(result, EnginePath(inner)) << (initial != nullptr ? "given" : "last chosen");
    EXPECT_EQ(second, "(null)");
  }
  Driver cancel(u"Pick a folder", u"", -1, true);
  const auto [nothing, cancelled] = Outcome(cancel, [&](__KrString *&r_result, __KrString *&r_second) {
    KrWin32AnswerFolder(nullptr, prompt.get(), nullptr, 0, r_result, r_second);
  });
  EXPECT_EQ(nothing, "(null)");
  EXPECT_EQ(cancelled, "Cancel");
}

TEST_F(CommonDialogsTest, ColorChooserKeepsTheColourAndTheCustomColours) {
  KrColor custom[kKrWin32CustomColorCount] = {};
  custom[0] = {0xFF00, 0x8000, 0x0100};
  custom[15] = {0x1234, 0xABCD, 0xFFFF};
  KrWin32SetCustomColors(custom);
  const KrColor initial = {0x40FF, 0x8000, 0xC012};
  bool chosen = false;
  KrColor color = {};
  Driver accept(u"Color", u"");
  WithDriver(accept, [&] { EXPECT_TRUE(KrWin32AnswerColor(initial, chosen, color)); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(color.red, 0x40 * 257);
  EXPECT_EQ(color.green, 0x80 * 257);
  EXPECT_EQ(color.blue, 0xC0 * 257);

  Driver cancel(u"Color", u"", -1, true);
  WithDriver(cancel, [&] { EXPECT_TRUE(KrWin32AnswerColor(initial, chosen, color)); });
  EXPECT_FALSE(chosen);

  KrColor kept[kKrWin32CustomColorCount];
  uint32_t count = 0;
  KrWin32GetCustomColors(kept, count);
  EXPECT_EQ(count, kKrWin32CustomColorCount);
  EXPECT_EQ(kept[0].red, 0xFF);
  EXPECT_EQ(kept[0].green, 0x80);
  EXPECT_EQ(kept[0].blue, 0x01);
  EXPECT_EQ(kept[15].green, 0xAB);
  EXPECT_EQ(kept[7].red + kept[7].green + kept[7].blue, 0);
}

}  // namespace
