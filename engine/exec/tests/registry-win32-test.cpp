// The registry functions over the Windows system object, checked against the
// registry's own command-line tool: values that reg.exe stored read back by
// type, values written here read back by reg.exe, emptied values removed,
// subkeys listed and keys deleted, and the error texts of bad paths.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "engine/exec/registry.h"
#include "engine/runtime/system.h"
#include "engine/exec/tests/system-win32-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/script-services.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/runtime-services.h"
#include "foundation/proper-list.h"

namespace {

const std::string kKey = "Software\\KrRegistryTest" + std::to_string(GetCurrentProcessId());
// The same key with its root spelled out, as the script functions take it. It is built from kKey
// and so has to stay below it, because globals of one file are initialized in the order they are
// written.
const std::string kPath = "HKEY_CURRENT_USER\\" + kKey;

// Widens each char to one UTF-16 unit without decoding anything, which is right for ASCII text
// such as the key names here. Names beyond ASCII have to be written as u"" literals.
std::u16string Units(const std::string &text) { return std::u16string(text.begin(), text.end()); }

// The registry tests share one key per process, which the tests fill through reg() or set() and
// TearDown deletes. Script functions report in two ways: their return value tells whether the call
// itself went through, while a bad path mostly returns true and leaves its text in the result. So
// query() and set() expect true, and the tests then look at result().
class RegistryWin32Test : public KrWin32SystemTest {
 protected:
  void SetUp() override {
    // The base class goes first here and last in TearDown, so what this class sets up lives inside
    // the base's own set-up.
    KrWin32SystemTest::SetUp();
    KrScriptInstallRuntimeServices();
    KrHideConsoleWindows = 1;
  }
  void TearDown() override {
    // Takes the key with everything below it, whatever the test left there. The return value is
    // ignored because some tests make no key under this path, and then there is nothing to delete.
    // Keys made under HKEY_LOCAL_MACHINE are not covered, so a test that adds them removes them
    // itself.
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(Units(kKey).c_str()));
    KrHideConsoleWindows = 0;
    // The restrictions are a global, and the test of secure mode ends with registry reading still
    // forbidden. Without this reset the queries of the next test would be refused.
    KrSecurityRestrictions = 0;
    KrTheScriptServices = kKrNoScriptServices;
    KrWin32SystemTest::TearDown();
  }

  // Makes a string for use directly inside an argument list. The fixture keeps it in held_, so the
  // caller releases nothing and the pointer stays good for the rest of the test. The length is
  // passed along, so zeros inside the text are kept.
  __KrString *text(const std::string &chars) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(chars.data(), uint32_t(chars.size()), made));
    held_.emplace_back(made);
    return made;
  }
  static std::string result() { return resultOr("<none>"); }
  // reg.exe's output for a command line, and whether it succeeded. Beside
  // the other wine tests of a run, cmd.exe now and then fails to find reg.exe
  // ("Can't recognize", exit code 9009) where it found it a moment before:
  // that run says nothing of the registry and is made again.
  bool reg(const std::string &arguments, std::string *r_output = nullptr) {
    constexpr int32_t kCommandNotFound = 9009;
    KrAutoValue<__KrData> output;
    // Starting at the code that asks for another try lets the loop condition admit the first run.
    // After that any other exit code, failure codes included, ends the loop at once.
    int32_t code = kCommandNotFound;
    for (int attempt = 0; attempt < 3 && code == kCommandNotFound; ++attempt) {
      // The pause comes before the second and third tries, so a run that keeps missing reg.exe
      // costs 400 ms at most and then returns false with code 9009 in last_reg_.
      if (attempt > 0) Sleep(200);
      // The holder is emptied before each try, since out() is about to receive a new value.
      output.reset();
      // Cleared so that the error number put into last_reg_ below belongs to this run and not to
      // an earlier call.
      KrTheSystem->setErrno(0);
      // A shell that cannot run the command is not tried again: the reason goes into last_reg_,
      // and r_output is left as the caller had it.
      if (!KrTheSystem->shell(text("reg " + arguments), output.out(), code)) {
        KrAutoValue<__KrString> errors;
        last_reg_ = "the shell failed, error " + std::to_string(KrTheSystem->getErrno());
        if (KrExecErrors != nullptr && KrExecErrors->copyAsString(errors.out()))
          last_reg_ += ": " + KrTestText(errors.get());
        return false;
      }
    }
    // Built from pointer and length, because the data carries no terminator of its own.
    const std::string printed(reinterpret_cast<const char *>(KrDataGetBytePtr(output.get())),
                              KrDataGetLength(output.get()));
    // The output is handed over for failing commands too, so a caller can read what was printed
    // whatever the exit code.
    if (r_output != nullptr) *r_output = printed;
    last_reg_ = "exit code " + std::to_string(code) + ", printed \"" + printed + "\"";
    return code == 0;
  }
  // A value read back: its bytes (text as native characters) and type name.
  std::string query(const std::string &path, std::string *r_type = nullptr) {
    // Reads through the script function and flattens the answer to bytes, so that one comparison
    // serves every type. A failed read also comes back as "", which is why callers check result()
    // as well.
    KrAutoValue<> value;
    KrAutoValue<__KrString> type;
    // True is expected even for paths that cannot be read, since those are reported through the
    // result and not as a script error.
    EXPECT_TRUE(KrFilesEvalQueryRegistryWithType(context, text(path), value.out(), type.out())) << path;
    if (r_type != nullptr) *r_type = KrTestText(type.get());
    // The value arrives either as data or as a string. Data is copied with its length, so the
    // zeros of a double word survive.
    if (KrValueGetTypeCode(value.get()) == kKrValueTypeCodeData) {
      auto *data = reinterpret_cast<__KrData *>(value.get());
      return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    }
    // Each UTF-16 unit is cut down to one char, the reverse of Units(), so this too holds for
    // plain characters only. The zeros between the strings of a multisz are units like any other
    // and are kept.
    std::u16string units = KrStringsTest::units(reinterpret_cast<__KrString *>(value.get()));
    return std::string(units.begin(), units.end());
  }
  // Returns the done flag, which tells whether the registry was changed; the function's own return
  // value is expected to be true even for a path it refuses. A null type is passed on as null and
  // leaves the choice of type to the function.
  bool set(const std::string &path, __KrValue *value, const char *type) {
    bool done = false;
    EXPECT_TRUE(KrFilesEvalSetRegistryWithType(context, text(path), value, type != nullptr ? text(type) : nullptr,
                                               done));
    return done;
  }

  // Owns the strings made by text() until the fixture is destroyed. A deque does not move its
  // elements when it grows at the end, so the holders stay where they were made.
  std::deque<KrAutoValue<__KrString>> held_;
  // What the last reg.exe run answered, for a failure's message.
  std::string last_reg_;
};

TEST_F(RegistryWin32Test, ValuesStoredByRegReadBackByType) {
  const std::string key = "HKCU\\" + kKey + "\\sub";
  ASSERT_TRUE(reg("add " + key + " /v s /t REG_SZ /d hello /f"));
  ASSERT_TRUE(reg("add " + key + " /v n /t REG_DWORD /d 258 /f"));
  ASSERT_TRUE(reg("add " + key + " /v b /t REG_BINARY /d 00ff10 /f"));
  ASSERT_TRUE(reg("add " + key + " /ve /d fallback /f"));
  HKEY handle;
  // Opened directly for the values below, whose exact bytes matter: the terminators are counted by
  // hand. The key must exist by now, as RegOpenKeyExW does not create it; the reg add calls above
  // did.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(Units(kKey + "\\sub").c_str()), 0,
                          KEY_WRITE, &handle),
            ERROR_SUCCESS);
  // The literal adds its own final zero, so six units are stored: a, 0, b, c, 0, 0. The last one
  // closes the list and is dropped on reading, which leaves the five characters "a\0bc\0" expected
  // below.
  const char16_t multi[] = u"a\0bc\0";
  RegSetValueExW(handle, L"m", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>(multi), sizeof multi);
  const char16_t expand[] = u"%TEMP%x";
  // A link's text is kept as stored, without a terminator.
  const char16_t link[] = u"\\Registry\\x";
  // Subtracting 2 bytes leaves out the literal's closing zero unit: 22 bytes are stored for the 11
  // characters.
  RegSetValueExW(handle, L"l", 0, REG_LINK, reinterpret_cast<const BYTE *>(link), sizeof link - 2);
  // Here the terminator is stored, and the read has to drop it. The expected text also shows that
  // %TEMP% comes back as written, not expanded.
  RegSetValueExW(handle, L"e", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(expand), sizeof expand);
  RegCloseKey(handle);

  // The leaf is appended to kPath. What follows the last backslash is the value's name, and what
  // precedes it is the key.
  struct Case {
    std::string leaf, value, type;
  };
  // Lengths are given wherever the bytes contain zeros, as a plain literal would end at the first.
  // 258 is 0x102, stored low byte first as 02 01 00 00. A path ending in a backslash has an empty
  // value name and so reads the key's default value, the one /ve stored.
  const Case cases[] = {
      {"\\sub\\s", "hello", "string"},
      {"\\sub\\n", std::string("\x02\x01\x00\x00", 4), "dword"},
      {"\\sub\\b", std::string("\x00\xff\x10", 3), "binary"},
      {"\\sub\\m", std::string("a\0bc\0", 5), "multisz"},
      {"\\sub\\e", "%TEMP%x", "expandsz"},
      {"\\sub\\", "fallback", "string"},
      {"\\sub\\l", "\\Registry\\x", "link"},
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

  // The texts tell apart how far the path could be followed. A key that exists without the value
  // gives "can't find key", a key or root that does not exist gives "bad key", and a root with
  // nothing after it gives "no key".
  const std::pair<std::string, std::string> failures[] = {
      {kPath + "\\sub\\missing", "can't find key"},
      {kPath + "\\nothing\\here", "bad key"},
      {"HKEY_CURRENT_USER", "no key"},
      {"HKEY_NOWHERE\\Software\\x", "bad key"},
  };
  for (const auto &[path, error] : failures) {
    EXPECT_EQ(query(path, &type), "") << path;
    EXPECT_EQ(result(), error) << path;
  }
}

TEST_F(RegistryWin32Test, ValuesWrittenHereReadBackByRegAndEmptyValuesGo) {
  // The key "made" does not exist yet, so writing a value has to create it. Without a type name
  // the text is stored as REG_SZ.
  EXPECT_TRUE(set(kPath + "\\made\\greeting", text("hi there"), nullptr));
  EXPECT_EQ(result(), "");
  std::string output;
  ASSERT_TRUE(reg("query HKCU\\" + kKey + "\\made /v greeting", &output));
  EXPECT_NE(output.find("REG_SZ"), std::string::npos) << output;
  EXPECT_NE(output.find("hi there"), std::string::npos) << output;

  KrAutoValue<__KrData> bytes;
  // Four bytes, low byte first, make the number 42, which reg.exe prints as 0x2a. Data is stored
  // as given, and the type name in capitals is accepted.
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("\x2a\x00\x00\x00"), 4, bytes.out()));
  EXPECT_TRUE(set(kPath + "\\made\\count", bytes.get(), "DWORD"));
  ASSERT_TRUE(reg("query HKCU\\" + kKey + "\\made /v count", &output));
  EXPECT_NE(output.find("REG_DWORD"), std::string::npos) << output;
  EXPECT_NE(output.find("0x2a"), std::string::npos) << output;

  // Writing an empty value means removing it, also when a type is named. The query below then
  // fails because the value is gone.
  EXPECT_TRUE(set(kPath + "\\made\\greeting", text(""), "string"));
  EXPECT_FALSE(reg("query HKCU\\" + kKey + "\\made /v greeting"));

  EXPECT_FALSE(set("HKEY_NOWHERE\\a\\b", text("x"), nullptr));
  EXPECT_EQ(result(), "bad key");
  // A root followed by a single name leaves no key between them. Writing refuses that with a text
  // of its own, while reading such a path is handled differently, as a later test shows.
  EXPECT_FALSE(set("HKEY_CURRENT_USER\\b", text("x"), nullptr));
  EXPECT_EQ(result(), "bad key specified");

  // Forbidding writing must leave reading alone: the set fails as a script error with a code, not
  // as a text in the result, and the query after it still succeeds.
  KrSecurityRestrictions = kKrSecurityRegistryWrite;
  bool done = true;
  EXPECT_FALSE(KrFilesEvalSetRegistry(context, text(kPath + "\\made\\x"), text("x"), done));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureRegistry));
  KrAutoValue<> value;
  EXPECT_TRUE(KrFilesEvalQueryRegistry(context, text(kPath + "\\made\\count"), value.out()));
  // The assignment replaces the write restriction instead of adding to it, so the refusal that
  // follows comes from the read restriction alone. The value asked for was written earlier in this
  // test and was readable a moment ago.
  KrSecurityRestrictions = kKrSecurityRegistryRead;
  EXPECT_FALSE(KrFilesEvalQueryRegistry(context, text(kPath + "\\made\\count"), value.out()));
  EXPECT_EQ(failure(), uint32_t(kKrExecErrorSecureRegistry));
}

TEST_F(RegistryWin32Test, SubkeysAreListedAndKeysDeletedWithWhatTheyHold) {
  // Adding "one\deep" creates "one" on the way. That gives the listing a nested key it must not
  // show, and the deletion below a key that is not empty.
  ASSERT_TRUE(reg("add HKCU\\" + kKey + "\\one\\deep /v x /d 1 /f"));
  ASSERT_TRUE(reg("add HKCU\\" + kKey + "\\two /f"));
  KrAutoValue<__KrString> list;
  // The path may end in a backslash and still names the key itself.
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text(kPath + "\\"), list.out()));
  std::string names = KrTestText(list.get());
  // Both orders are accepted because the test does not rely on the order in which subkeys are
  // enumerated. The names are joined by newlines with none at the end.
  EXPECT_TRUE(names == "one\ntwo" || names == "two\none") << names;
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text(kPath + "\\nothing"), list.out()));
  EXPECT_EQ(result(), "bad key");

  bool done = false;
  // "one" still holds a subkey with a value, so the deletion has to take the whole tree. The
  // sibling "two" must stay.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text(kPath + "\\one"), done));
  EXPECT_TRUE(done);
  EXPECT_FALSE(reg("query HKCU\\" + kKey + "\\one"));
  EXPECT_TRUE(reg("query HKCU\\" + kKey + "\\two"));
  // The second deletion finds nothing. The call still returns true, and the failure shows in done
  // and in the result.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text(kPath + "\\one"), done));
  EXPECT_FALSE(done);
  EXPECT_EQ(result(), "could not delete key");
  // A root is never emptied.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text("HKEY_CURRENT_USER\\"), done));
  EXPECT_FALSE(done);
  EXPECT_EQ(result(), "no key");
  // Finding "two" again proves that the refused deletion of the root removed nothing on its way.
  EXPECT_TRUE(reg("query HKCU\\" + kKey + "\\two"));
}

// Every type reg.exe writes, read back as scripts see it; root names match
// in any case.
TEST_F(RegistryWin32Test, EveryTypeRegWritesReadsBackWithItsName) {
  const std::string key = "HKCU\\" + kKey + "\\types";
  struct Case {
    std::string arguments, name, value, type;
  };
  // The quad word reads back low byte first, so 0x01...08 starts with 08. reg.exe splits
  // multi-string data at a typed \0, which gives "one" and "two", each ended by a zero: 3 + 1 + 3
  // + 1 = 8 characters. REG_NONE reads as empty although bytes were stored.
  const Case cases[] = {
      {"/v q /t REG_QWORD /d 0x0102030405060708", "q", std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8), "qword"},
      {"/v e /t REG_EXPAND_SZ /d C:\\x", "e", "C:\\x", "expandsz"},
      {"/v m /t REG_MULTI_SZ /d one\\0two", "m", std::string("one\0two\0", 8), "multisz"},
      {"/v n /t REG_NONE /d ab", "n", "", "none"},
      {"/v s /t REG_SZ /d \"two words\"", "s", "two words", "string"},
      // A value without bytes has neither value nor type.
      {"/v empty /t REG_BINARY", "empty", "", ""},
  };
  for (const Case &row : cases) {
    ASSERT_TRUE(reg("add " + key + " " + row.arguments + " /f")) << row.arguments << ": " << last_reg_;
    std::string type;
    // The root is spelled in mixed case on purpose.
    EXPECT_EQ(query("hkey_current_USER\\" + kKey + "\\types\\" + row.name, &type), row.value) << row.name;
    EXPECT_EQ(type, row.type) << row.name;
    EXPECT_EQ(result(), "") << row.name;
  }
  // A value name that is a key directly under the root reads as an empty
  // value of no type.
  std::string type;
  EXPECT_EQ(query("HKEY_CURRENT_USER\\Software", &type), "");
  EXPECT_EQ(type, "none");
  // A missing value keeps the registry's own code for scripts.
  KrTheSystem->setErrno(0);
  EXPECT_EQ(query(kPath + "\\types\\missing", &type), "");
  EXPECT_EQ(result(), "can't find key");
  // The number was set to zero just before the query, so the code found here can only have come
  // from it.
  EXPECT_EQ(KrTheSystem->getErrno(), ERROR_FILE_NOT_FOUND);
}

// Numbers go to the word types as their bytes, in the order each type
// keeps; text types carry their zeros; a value of the wrong kind for the
// type is refused without a message.
TEST_F(RegistryWin32Test, ValuesWrittenByTypeAreWhatRegShows) {
  struct Case {
    const char *name, *type;
    std::string value, reg_type, reg_shows;
  };
  // An empty reg_shows is found in any output, so those rows check the type name alone; the bytes
  // of "be" and "q" are read back further down. 305419896 is 0x12345678. The type "float" is not
  // one the registry has, and its value is stored as REG_SZ.
  const Case cases[] = {
      {"d", "dword", "305419896", "REG_DWORD", "0x12345678"},
      {"be", "DWORDBIGENDIAN", "1", "REG_DWORD_BIG_ENDIAN", ""},
      {"q", "qword", "4294967297", "REG_QWORD", ""},
      {"e", "expandsz", "%TEMP%\\y", "REG_EXPAND_SZ", "%TEMP%\\y"},
      // As a list reads back: its strings each ended by a zero.
      {"m", "multisz", std::string("a\0b\0", 4), "REG_MULTI_SZ", "a\\0b"},
      {"n", "none", "x", "REG_NONE", ""},
      {"u", "float", "1.5", "REG_SZ", "1.5"},
  };
  for (const Case &row : cases) {
    KrAutoValue<__KrString> value;
    // The length is passed on so that the list "a\0b\0" keeps its inner and final zeros.
    ASSERT_TRUE(KrStringCreateWithNativeChars(row.value.data(), uint32_t(row.value.size()), value.out()));
    EXPECT_TRUE(set(kPath + "\\written\\" + row.name, value.get(), row.type)) << row.name;
    EXPECT_EQ(result(), "") << row.name;
    std::string output;
    ASSERT_TRUE(reg("query HKCU\\" + kKey + "\\written /v " + row.name, &output)) << row.name;
    EXPECT_NE(output.find(row.reg_type), std::string::npos) << output;
    EXPECT_NE(output.find(row.reg_shows), std::string::npos) << output;
  }
  std::string type;
  // The number 1 in big-endian order has its low byte last. Beside it, 4294967297 is 2^32 + 1, so
  // the quad word holds a 1 at the start of each half.
  EXPECT_EQ(query(kPath + "\\written\\be", &type), std::string("\x00\x00\x00\x01", 4));
  EXPECT_EQ(type, "dwordbigendian");
  EXPECT_EQ(query(kPath + "\\written\\q", &type), std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8));
  EXPECT_EQ(type, "qword");
  EXPECT_EQ(query(kPath + "\\written\\m", &type), std::string("a\0b\0", 4));

  // Straight to the system object: a text for a double word, data for a
  // string.
  KrAutoValue<__KrString> error;
  KrAutoValue<__KrData> bytes;
  ASSERT_TRUE(KrDataCreateWithBytes(reinterpret_cast<const unsigned char *>("ab"), 2, bytes.out()));
  // Through set() a text of digits was accepted for a double word, since it was turned into bytes
  // before it reached the system object. Called directly, that object takes data for number types
  // and text for string types, and refuses the reverse.
  EXPECT_FALSE(KrSystemSetRegistry(text(kPath + "\\written\\bad"), text("12"), text("dword"), error.out()));
  EXPECT_FALSE(KrSystemSetRegistry(text(kPath + "\\written\\bad"), bytes.get(), text("string"), error.out()));
  // Neither refused call may leave a value behind, not even an empty one.
  EXPECT_FALSE(reg("query HKCU\\" + kKey + "\\written /v bad"));

  // Emptying a value that is not there says so.
  EXPECT_FALSE(set(kPath + "\\written\\never", text(""), "dword"));
  EXPECT_EQ(result(), "can't delete value");
}

// The 32-bit view is read through HKEY_LOCAL_MACHINE_32 only; a write to it
// lands in the default view.
TEST_F(RegistryWin32Test, TheThirtyTwoBitViewIsForReadingOnly) {
  const std::string key = "Software\\" + kKey.substr(kKey.find('\\') + 1);
  // The same path gets a different value in each view, with /reg:64 and /reg:32 choosing the view.
  // Whichever text a query returns then tells which view it read. On Windows, writing under
  // HKEY_LOCAL_MACHINE\Software needs administrator rights.
  ASSERT_TRUE(reg("add HKLM\\" + key + " /v v /d sixty-four /reg:64 /f"));
  ASSERT_TRUE(reg("add HKLM\\" + key + " /v v /d thirty-two /reg:32 /f"));
  EXPECT_EQ(query("HKEY_LOCAL_MACHINE_32\\" + key + "\\v"), "thirty-two");
  EXPECT_EQ(query("HKEY_LOCAL_MACHINE_64\\" + key + "\\v"), "sixty-four");
  EXPECT_EQ(query("HKEY_LOCAL_MACHINE\\" + key + "\\v"), "sixty-four");
  // Written through the 32-bit root, the value is then found through the 64-bit root and missing
  // through the 32-bit one.
  EXPECT_TRUE(set("HKEY_LOCAL_MACHINE_32\\" + key + "\\w", text("default"), nullptr));
  EXPECT_EQ(query("HKEY_LOCAL_MACHINE_64\\" + key + "\\w"), "default");
  EXPECT_EQ(query("HKEY_LOCAL_MACHINE_32\\" + key + "\\w"), "");
  bool done = false;
  // Deletion goes to the default view as well: the 64-bit copy disappears and the 32-bit copy
  // named in the path stays.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text("HKEY_LOCAL_MACHINE_32\\" + key), done));
  EXPECT_TRUE(done);
  EXPECT_FALSE(reg("query HKLM\\" + key + " /reg:64"));
  EXPECT_TRUE(reg("query HKLM\\" + key + " /reg:32"));
  // With the default view's copy gone there is nothing left for this root to delete, even though
  // the 32-bit copy still exists.
  ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text("HKEY_LOCAL_MACHINE\\" + key), done));
  EXPECT_FALSE(done);
  // Removes the remaining copy through reg.exe, as the script function does not reach it and
  // TearDown clears the current user's hive only.
  EXPECT_TRUE(reg("delete HKLM\\" + key + " /reg:32 /f"));
}

TEST_F(RegistryWin32Test, DeleteAndListNameTheirErrors) {
  const std::pair<std::string, std::string> deletes[] = {
      {"HKEY_CURRENT_USER", "no key"},
      {"HKEY_NOWHERE\\Software\\x", "bad key"},
      {"hkey_current_user\\" + kKey + "\\never", "could not delete key"},
  };
  // Starts as true, so the first refused deletion has to clear it for the check to pass.
  bool done = true;
  for (const auto &[path, error] : deletes) {
    ASSERT_TRUE(KrFilesEvalDeleteRegistry(context, text(path), done)) << path;
    EXPECT_FALSE(done) << path;
    EXPECT_EQ(result(), error) << path;
  }
  KrAutoValue<__KrString> list;
  // An unknown root gives an empty list and a text in the result, while the call itself returns
  // true.
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text("HKEY_NOWHERE\\Software"), list.out()));
  EXPECT_EQ(KrTestText(list.get()), "");
  EXPECT_EQ(result(), "bad key");
  // A name beyond the system's code page lists as it is stored.
  ASSERT_TRUE(reg("add HKCU\\" + kKey + "\\list\\plain /f"));
  HKEY made;
  // Created through the wide call, because reg() builds its command line from native characters,
  // which could not carry this name. RegCreateKeyExW also makes missing keys on the path.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>((Units(kKey) + u"\\list\\\u0416\u4e2d").c_str()),
                            0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(made);
  ASSERT_TRUE(KrFilesEvalListRegistry(context, text("HKEY_CURRENT_USER\\" + kKey + "\\list"), list.out()));
  // Compared as UTF-16 units, since turning the list into native characters could lose the very
  // name under test.
  std::u16string names = KrStringsTest::units(list.get());
  EXPECT_TRUE(names == u"plain\n\u0416\u4e2d" || names == u"\u0416\u4e2d\nplain") << KrTestText(list.get());
}

// Start-up takes the user's proxy server only while the setting is on.
TEST_F(RegistryWin32Test, StartUpReadsTheProxyOnlyWhenItIsOn) {
  // The path contains a space, so the quotes are part of the text and reach reg.exe with every
  // command.
  const std::string settings = "\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\"";
  std::string saved;
  // This is the user's real setting and lies outside the test's own key, so TearDown does not
  // bring it back. Both its presence and its printed value are kept for the end of the test.
  const bool had_enable = reg("query " + settings + " /v ProxyEnable", &saved);
  struct Case {
    const char *enable;
    const char *expected;
  };
  // The setting counts as on both as the number 1 and as the text "1"; the number 0 leaves the
  // proxy empty although a server is stored.
  const Case cases[] = {{"/t REG_DWORD /d 0", ""}, {"/t REG_DWORD /d 1", "proxy.example:8080"},
                        {"/t REG_SZ /d 1", "proxy.example:8080"}};
  ASSERT_TRUE(reg("add " + settings + " /v ProxyServer /d proxy.example:8080 /f"));
  for (const Case &row : cases) {
    ASSERT_TRUE(reg("add " + settings + " /v ProxyEnable " + row.enable + " /f"));
    // The global owns its string, so the old one is released before it is replaced. Starting each
    // row from the empty string ensures that a server seen afterwards was read by this
    // initialize() and not left by the row before.
    if (KrHttpProxy != nullptr) KrValueRelease(KrHttpProxy);
    KrHttpProxy = KrValueRetain(kKrEmptyString);
    ASSERT_TRUE(KrTheSystem->initialize());
    EXPECT_EQ(KrTestText(KrHttpProxy), row.expected) << row.enable;
  }
  reg("delete " + settings + " /v ProxyServer /f");
  // Puts the setting back as it was. reg.exe prints a double word in hexadecimal, so an enabled
  // setting shows as 0x1. If there was none before, the one added here is deleted.
  if (had_enable)
    reg("add " + settings + " /v ProxyEnable /t REG_DWORD /d " +
        (saved.find("0x1") != std::string::npos ? "1" : "0") + " /f");
  else
    reg("delete " + settings + " /v ProxyEnable /f");
  // The last row left the example server in the global; later tests should start without a proxy.
  KrValueRelease(KrHttpProxy);
  KrHttpProxy = KrValueRetain(kKrEmptyString);
}

// The name servers the system lists are those the host's resolver file
// names, which wine reads.
TEST_F(RegistryWin32Test, NameServersAreTheResolversOfTheHost) {
  std::vector<std::string> expected;
  // Where the file cannot be opened, expected stays empty and the lists are not compared; the
  // check of the address form at the end still applies.
  if (FILE *file = std::fopen("/etc/resolv.conf", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
      char address[64];
      // The leading blank in the format skips any white space, and %63s leaves room for the
      // terminator in the 64 bytes. Addresses with a colon are IPv6 and are left out of the
      // expected list. Comment lines do not match the word and are passed over.
      if (std::sscanf(line, " nameserver %63s", address) == 1 && std::strchr(address, ':') == nullptr)
        expected.push_back(address);
    }
    std::fclose(file);
  }
  KrAutoValue<__KrProperList> servers;
  ASSERT_TRUE(KrSystemGetDnsServers(servers.out()));
  std::vector<std::string> listed;
  for (uint32_t index = 0; index < KrProperListGetLength(servers.get()); ++index)
    listed.push_back(KrTestText(reinterpret_cast<__KrString *>(KrProperListFetchElementAtIndex(servers.get(), index))));
  if (!expected.empty()) {
    // The order counts as well as the content: servers must be listed as the file names them.
    EXPECT_EQ(listed, expected);
  }
  // Each entry must be a bare IPv4 address, without a port or a host name.
  for (const std::string &server : listed) EXPECT_EQ(server.find_first_not_of("0123456789."), std::string::npos) << server;
}

}  // namespace
