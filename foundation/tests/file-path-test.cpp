// Portable paths against native ones, checked without Windows: separators,
// forbidden units, reserved device names and absolute paths.
#include "foundation/file.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/file-private.h"
#include "foundation/tests/system-fixture.h"

namespace {

// The path errors' types, which the system layer's start-up makes.
class FilePathTest : public KrFoundationTest {
 protected:
  // Runs once before the first test of the suite, not before each one, and is paired with the
  // finalizer below.
  static void SetUpTestSuite() { ASSERT_TRUE(KrSFileErrorsInitialize()); }
  static void TearDownTestSuite() { KrSFileErrorsFinalize(); }
};

struct ToNativeCase {
  const char *portable;
  const char16_t *native;  // null when the path has no native form
};

// A device name counts without regard to case and up to the first dot of the last component, so
// "con.txt" and "c:/lpt9.x.y" are refused. Longer names such as "com10" and "console" pass, as
// does ".con", where nothing stands before the dot. The server path and the path ending in a slash
// pass too.
const ToNativeCase kToNativeCases[] = {
    {"C:/a/b", u"C:\\a\\b"},
    {"relative/file.txt", u"relative\\file.txt"},
    {"//server/share/con", u"\\\\server\\share\\con"},
    {"C:/x/.con", u"C:\\x\\.con"},
    {"C:/x/com10", u"C:\\x\\com10"},
    {"C:/x/console", u"C:\\x\\console"},
    {"C:/\xC3\xA9t\xC3\xA9", u"C:\\\u00e9t\u00e9"},
    {"C:\\a", nullptr},
    {"a\tb", nullptr},
    {"", nullptr},
    {"C:/data/prn.log", nullptr},
    {"con.txt", nullptr},
    {"C:/x/Aux", nullptr},
    {"COM1", nullptr},
    {"c:/lpt9.x.y", nullptr},
    {"C:/x/nul/", u"C:\\x\\nul\\"},
};

TEST_F(FilePathTest, ConvertsPortablePathsToNative) {
  for (const ToNativeCase &c : kToNativeCases) {
    KrAutoValue<__KrString> portable(KrTestUtf8String(c.portable));
    KrAutoValue<__KrString> native;
    bool converted = KrSFilePathToNative(portable.get(), native.out());
    ASSERT_EQ(converted, c.native != nullptr) << c.portable;
    if (!converted) {
      KrAutoValue<__KrError> error(KrTestCatchError());
      ASSERT_TRUE(error);
      EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileInvalidPathErrorTypeInfo);
      EXPECT_EQ(KrTestErrorMessage(error.get()),
                std::string("No valid native path representation for path '") + c.portable + "'");
      continue;
    }
    // The length counts UTF-16 units, not bytes: an e with an acute accent is one unit here but
    // two bytes in the portable literal.
    std::u16string units(KrStringGetLength(native.get()), u'\0');
    KrStringGetChars(native.get(), KrRange{0, static_cast<uint32_t>(units.size())}, units.data());
    EXPECT_EQ(units, std::u16string(c.native)) << c.portable;
    KrAutoValue<__KrString> back;
    // Converting back must restore the portable text exactly, including a trailing slash.
    ASSERT_TRUE(KrSFilePathFromNative(native.get(), back.out()));
    EXPECT_EQ(KrTestUtf8(back.get()), c.portable);
  }
}

TEST_F(FilePathTest, ConvertsNativePathsToPortable) {
  const char16_t with_nul[] = u"C:\\a\0b";
  KrAutoValue<__KrString> native;
  KrAutoValue<__KrString> portable;
  // The count of 6 takes in the nul and the "b" after it. The conversion stops at the nul, so only
  // "C:/a" comes back.
  ASSERT_TRUE(KrStringCreateWithChars(with_nul, 6, native.out()));
  ASSERT_TRUE(KrSFilePathFromNative(native.get(), portable.out()));
  EXPECT_EQ(KrTestUtf8(portable.get()), "C:/a");

  // Empty is accepted in this direction, though an empty portable path has no native form.
  ASSERT_TRUE(KrSFilePathFromNative(kKrEmptyString, portable.out()));
  EXPECT_TRUE(KrStringIsEmpty(portable.get()));

  KrAutoValue<__KrString> device(KrTestString("C:\\x\\nul.txt"));
  EXPECT_FALSE(KrSFilePathFromNative(device.get(), portable.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  ASSERT_TRUE(error);
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrSFileInvalidPathErrorTypeInfo);
}

TEST_F(FilePathTest, TellsAbsolutePaths) {
  struct Case {
    const char *path;
    bool absolute;
  };
  // Absolute means a leading slash, or a letter, a colon and a slash. "C:x" lacks the slash and
  // "1:/x" the letter. "/con" and "C:\\x" are not valid portable paths, so the answer is false,
  // and no error may be left pending for them.
  const Case cases[] = {{"/x", true},    {"C:/x", true}, {"z:/", true},   {"c:", false}, {"C:x", false},
                        {"x/y", false},  {"1:/x", false}, {"", false},    {"C:\\x", false}, {"/con", false}};
  for (const Case &c : cases) {
    KrAutoValue<__KrString> path(KrTestUtf8String(c.path));
    EXPECT_EQ(KrSFilePathIsAbsolute(path.get()), c.absolute) << c.path;
    EXPECT_FALSE(KrErrorIsPending()) << c.path;
  }
}

}  // namespace
