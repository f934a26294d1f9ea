// The system's file and colour choosers, driven as a user would from a
// second thread: it waits for the dialog by its title, picks a file type,
// types a name into the dialog's edit box and presses OK, or cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/headless-screen.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/system.h"
#include "engine/win32/common-dialogs-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/value.h"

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
  std::u16string title;
  std::u16string typed;  // typed into the edit box when not empty
  int type_choice = -1;  // the file type chosen first, when not -1
  bool cancel = false;
  std::vector<std::u16string> type_labels;  // the type box's items as shown
  bool found = false;
};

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

DWORD WINAPI Drive(void *context) {
  auto &driver = *static_cast<Driver *>(context);
  HWND dialog = nullptr;
  for (int tries = 0; tries < 300 && dialog == nullptr; ++tries) {
    dialog = FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(driver.title.c_str()));
    if (dialog == nullptr || !IsWindowVisible(dialog)) {
      dialog = nullptr;
      Sleep(50);
    }
  }
  if (dialog == nullptr) return 1;
  driver.found = true;
  Sleep(200);
  std::vector<HWND> children;
  EnumChildWindows(dialog, FindChild, LPARAM(&children));
  for (HWND child : children) {
    if (ClassOf(child) != u"ComboBox" || (GetWindowLongW(child, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) continue;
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
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), CBN_SELCHANGE), LPARAM(child));
    }
  }
  if (!driver.typed.empty())
    for (HWND child : children)
      if (ClassOf(child) == u"Edit" && IsWindowVisible(child)) {
        SendMessageW(child, WM_SETTEXT, 0, LPARAM(driver.typed.c_str()));
        break;
      }
  PostMessageW(dialog, WM_COMMAND, driver.cancel ? IDCANCEL : IDOK, 0);
  return 0;
}

// Runs the call while the driver works the dialog.
template <typename Call>
void WithDriver(Driver &driver, Call call) {
  HANDLE thread = CreateThread(nullptr, 0, Drive, &driver, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  call();
  WaitForSingleObject(thread, 20000);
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
    DeleteFileW(reinterpret_cast<LPCWSTR>(native_file.c_str()));
    RemoveDirectoryW(reinterpret_cast<LPCWSTR>(native_folder.c_str()));
  }
  static std::string EnginePath(std::u16string native) {
    for (char16_t &unit : native)
      if (unit == u'\\') unit = u'/';
    return Narrow(native);
  }
  std::u16string native_folder, native_file;
};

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
  Driver driver(u"Pick a file", native_file);
  KrAutoValue<__KrString> prompt(KrTestString("Pick a file")), types(KrTestString("Text,*.txt"));
  __KrString *result = nullptr, *second = nullptr;
  int32_t status = -1;
  WithDriver(driver, [&] { status = KrWin32AnswerFile(nullptr, prompt.get(), types.get(), nullptr, 0, result, second); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Narrow(result), EnginePath(native_file));
  EXPECT_EQ(second, nullptr);
  ASSERT_FALSE(driver.type_labels.empty());
  EXPECT_EQ(Narrow(driver.type_labels[0]).rfind("Text", 0), 0u);
  KrValueRelease(result);
}

TEST_F(CommonDialogsTest, CancelGivesNoResultAndCancel) {
  for (bool save : {false, true}) {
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
  Driver driver(u"Save as", u"", 1);
  KrAutoValue<__KrString> prompt(KrTestString("Save as")), start(KrTestString(initial.c_str())), text(KrTestString("Text|txt")),
      any(KrTestString("Anything"));
  __KrString *const types[] = {text.get(), any.get()};
  __KrString *result = nullptr, *second = nullptr;
  int32_t status = -1;
  WithDriver(driver, [&] {
    status = KrWin32AskFileWithTypes(nullptr, prompt.get(), types, 2, start.get(), 0, result, second);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Narrow(result), EnginePath(native_folder) + "/draft.png");
  EXPECT_EQ(Narrow(second), "Anything");
  ASSERT_EQ(driver.type_labels.size(), 2u);
  if (result != nullptr) KrValueRelease(result);
  if (second != nullptr) KrValueRelease(second);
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
