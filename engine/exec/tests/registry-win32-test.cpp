// The registry functions over the Windows system object, checked against the
// registry's own command-line tool: values that reg.exe stored read back by
// type, values written here read back by reg.exe, emptied values removed,
// subkeys listed and keys deleted, and the error texts of bad paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/exec/registry.h"
#include "engine/exec/tests/system-win32-fixture.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"

namespace {

const std::string kKey = "Software\\KrRegistryTest" + std::to_string(GetCurrentProcessId());
const std::string kPath = "HKEY_CURRENT_USER\\" + kKey;

std::u16string Units(const std::string &text) { return std::u16string(text.begin(), text.end()); }

class RegistryWin32Test : public KrWin32SystemTest {
 protected:
  void SetUp() override {
    KrWin32SystemTest::SetUp();
    KrScriptInstallRuntimeServices();
    KrHideConsoleWindows = 1;
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(Units(kKey).c_str()));
    KrHideConsoleWindows = 0;
    KrSecurityRestrictions = 0;
    KrTheScriptServices = kKrNoScriptServices;
    KrWin32SystemTest::TearDown();
  }

  __KrString *text(const std::string &chars) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(chars.data(), uint32_t(chars.size()), made));
    held_.emplace_back(made);
    return made;
  }
  static std::string result() { return resultOr("<none>"); }
  // reg.exe's output for a command line, and whether it succeeded.
  bool reg(const std::string &arguments, std::string *r_output = nullptr) {
    KrAutoValue<__KrData> output;
    int32_t code = -1;
    if (!KrTheSystem->shell(text("reg " + arguments), output.out(), code)) return false;
    if (r_output != nullptr)
      r_output->assign(reinterpret_cast<const char *>(KrDataGetBytePtr(output.get())), KrDataGetLength(output.get()));
    return code == 0;
  }
  // A value read back: its bytes (text as native characters) and type name.
  std::string query(const std::string &path, std::string *r_type = nullptr) {
    KrAutoValue<> value;
    KrAutoValue<__KrString> type;
    EXPECT_TRUE(KrFilesEvalQueryRegistryWithType(context, text(path), value.out(), type.out())) << path;
    if (r_type != nullptr) *r_type = KrTestText(type.get());
    if (KrValueGetTypeCode(value.get()) == kKrValueTypeCodeData) {
      auto *data = reinterpret_cast<__KrData *>(value.get());
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    std::u16string units = KrStringsTest::units(reinterpret_cast<__KrString *>(value.get()));
    return std::string(units.begin(), units.end());
  }
  bool set(const std::string &path, __KrValue *value, const char *type) {
    bool done = false;
    EXPECT_TRUE(KrFilesEvalSetRegistryWithType(context, text(path), value, type != nullptr ? text(type) : nullptr,
                                               done));
    return done;
  }

  std::deque<KrAutoValue<__KrString>> held_;
};

TEST_F(RegistryWin32Test, ValuesStoredByRegReadBackByType) {
  const std::string key = "HKCU\\" + kKey + "\\sub";
  ASSERT_TRUE(reg("add " + key + " /v s /t REG_SZ /d hello /f"));
  ASSERT_TRUE(reg("add " + key + " /v n /t REG_DWORD /d 258 /f"));
  ASSERT_TRUE(reg("add " + key + " /v b /t REG_BINARY /d 00ff10 /f"));
  ASSERT_TRUE(reg("add " + key + " /ve /d fallback /f"));
  HKEY handle;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(Units(kKey + "\\sub").c_str()), 0,
                          KEY_WRITE, &handle),
            ERROR_SUCCESS);
  const char16_t multi[] = u"a\0bc\0";
  RegSetValueExW(handle, L"m", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>(multi), sizeof multi);
  const char16_t expand[] = u"%TEMP%x";
  RegSetValueExW(handle, L"e", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(expand), sizeof expand);
  RegCloseKey(handle);

  struct Case {
    std::string leaf, value, type;
  };
  const Case cases[] = {
      {"\\sub\\s", "hello", "string"},
      {"\\sub\\n", std::string("\x02\x01\x00\x00", 4), "dword"},
      {"\\sub\\b", std::string("\x00\xff\x10", 3), "binary"},
      {"\\sub\\m", std::string("a\0bc\0", 5), "multisz"},
      {"\\sub\\e", "%TEMP%x", "expandsz"},
      {"\\sub\\", "fallback", "string"},
      // A value name that is a key answers empty, of no type.
      {"\\sub", "", "none"},
  };
  for (const Case &row : cases) {
    std::string type;
    EXPECT_EQ(query(kPath + row.leaf, &type), row.value) << row.leaf;
    EXPECT_EQ(type, row.type) << row.leaf;
    EXPECT_EQ(result(), "") << row.leaf;
  }
  std::string type;

  const std::pair<std::string, std::string> failures[] = {
      {kPath + "\\sub\\missing", "can't find key"},
      {kPath + "\\nothing\\here", "can't find key"},
      {"HKEY_CURRENT_USER", "no key"},
      {"HKEY_NOWHERE\\Software\\x", "bad key"},
  };
  for (const auto &[path, error] : failures) {
    EXPECT_EQ(query(path, &type), "") << path;
    EXPECT_EQ(result(), error) << path;
  }
}

TEST_F(RegistryWin32Test, ValuesWrittenHereReadBackByRegAndEmptyValuesGo) {
  EXPECT_TRUE(set(kPath + "\\made\\greeting", text("hi there"), nullptr));
  EXPECT_EQ(result(), "");
  std::string output;
  ASSERT_TRUE(reg("query HKCU\\" + kKey + "\\made /v greeting", &output));
  EXPECT_NE(output.find("REG_SZ"), std::string::npos) << output;
  EXPECT_NE(output.find("hi there"), std::string::npos) << output;

  KrAutoValue<__KrData> bytes;
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("\x2a\x00\x00\x00"), 4, bytes.out()));
  EXPECT_TRUE(set(kPath + "\\made\\count", bytes.get(), "DWORD"));
  ASSERT_TRUE(reg("query HKCU\\" + kKey + "\\made /v count", &output));
  EXPECT_NE(output.find("REG_DWORD"), std::string::npos) << output;
  EXPECT_NE(output.find("0x2a"), std::string::npos) << output;

  EXPECT_TRUE(set(kPath + "\\made\\greeting", text(""), "string"));
  EXPECT_FALSE(reg("query HKCU\\" + kKey + "\\made /v greeting"));

  EXPECT_FALSE(set("HKEY_NOWHERE\\a\\b", text("x"), nullptr));
  EXPECT_EQ(result(), "bad key");
  EXPECT_FALSE(set("HKEY_CURRENT_USER\\b", text("x"), nullptr));
  EXPECT_EQ(result(), "bad key specified");

  KrSecurityRestrictions = kKrSecurityRegistryWrite;
  bool done = true;
  EXPECT_FALSE(KrFilesEvalSetRegistry(context, text(kPath + "\\made\\x"), text("x"), done));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureRegistry));
  KrAutoValue<> value;
  EXPECT_TRUE(KrFilesEvalQueryRegistry(context, text(kPath + "\\made\\count"), value.out()));
  KrSecurityRestrictions = kKrSecurityRegistryRead;
  EXPECT_FALSE(KrFilesEvalQueryRegistry(context, text(kPath + "\\made\\count"), value.out()));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureRegistry));
}

TEST_F(RegistryWin32Test, SubkeysAreListedAndKeysDeletedWithWhatTheyHold) {
  ASSERT_TRUE(reg("add HKCU\\" + kKey + "\\one\\deep /v x /d 1 /f"));
  ASSERT_TRUE(reg("add HKCU\\" + kKey + "\\two /f"));
  KrAutoValue<__KrString> list;
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text(kPath + "\\"), list.out()));
  std::string names = KrTestText(list.get());
  EXPECT_TRUE(names == "one\ntwo" || names == "two\none") << names;
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text(kPath + "\\nothing"), list.out()));
  EXPECT_EQ(result(), "bad key");

  bool done = false;
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text(kPath + "\\one"), done));
  EXPECT_TRUE(done);
  EXPECT_FALSE(reg("query HKCU\\" + kKey + "\\one"));
  EXPECT_TRUE(reg("query HKCU\\" + kKey + "\\two"));
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text(kPath + "\\one"), done));
  EXPECT_FALSE(done);
  EXPECT_EQ(result(), "could not delete key");
  // A root is never emptied.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text("HKEY_CURRENT_USER\\"), done));
  EXPECT_FALSE(done);
  EXPECT_EQ(result(), "no key");
  EXPECT_TRUE(reg("query HKCU\\" + kKey + "\\two"));
}

}  // namespace
