// Whole text files for scripts, against a system whose files live in memory:
// the byte-order marks and encodings read, the line endings made line feeds,
// the native CR LF bytes saved, and the result texts left behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/secure-mode.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/system-fake.h"
#include "engine/runtime/tests/system-result-fixture.h"
#include "foundation/tests/string-units.h"

namespace {

std::map<std::string, std::string> s_files;

// A written file: its bytes are kept under its native path when it closes.
class SavedStream : public KrMemoryStream {
 public:
  explicit SavedStream(std::string path) : KrMemoryStream(nullptr, 0), m_path(std::move(path)) {}
  void close() override {
    s_files[m_path].assign(reinterpret_cast<const char *>(data_), length_);
    KrMemoryStream::close();
  }

 private:
  std::string m_path;
};

// A write that fails, for the write error.
class FullStream : public KrMemoryStream {
 public:
  FullStream() : KrMemoryStream(nullptr, 0) {}
  bool write(const void *, uint32_t) override { return false; }
};

class MemoryFileSystem : public KrFakeNativeSystem {
 public:
  int opens = 0;
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool map) override {
    opens++;
    std::string name = KrStringGetCString(path);
    if (name == "C:\\cwd\\full") return new FullStream;
    if (mode == kKrSystemFileWrite) return new SavedStream(name);
    auto file = s_files.find(name);
    if (file == s_files.end()) return nullptr;
    return KrMemoryStreamCreateWithData(file->second.data(), static_cast<uint32_t>(file->second.size()));
  }
};

class TextFileTest : public KrSystemResultTest<MemoryFileSystem> {
 protected:
  void SetUp() override {
    KrSystemResultTest::SetUp();
    s_files.clear();
  }
  void TearDown() override {
    KrSecurityRestrictions = 0;
    KrSystemResultTest::TearDown();
  }
};

struct LoadCase {
  std::string bytes;
  std::u16string text;
};

TEST_F(TextFileTest, LoadsEachMarkedEncodingWithLineFeeds) {
  const LoadCase kCases[] = {
      {"a\r\nb\rc\nd\xe9", u"a\nb\nc\nd\u00e9"},
      {"\xef\xbb\xbf" "a\r\n\xc3\xa9\xe2\x82\xac", u"a\n\u00e9\u20ac"},
      {std::string("\xff\xfe" "a\0\r\0\n\0\xac\x20", 10), u"a\n\u20ac"},
      {std::string("\xfe\xff\0a\0\r\0\n\x20\xac", 10), u"a\n\u20ac"},
      {std::string("\xff\xfe\0\0" "a\0\0\0\r\0\0\0", 12), u"a\n"},
      {std::string("\0\0\xfe\xff\0\0\0a\0\0\0\r", 12), u"a\n"},
      {"", u""},
      // A mark alone is an empty text.
      {"\xef\xbb\xbf", u""},
  };
  for (const LoadCase &c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    s_files["C:\\cwd\\t.txt"] = c.bytes;
    __KrString *path = KrTestString("t.txt"), *text = nullptr;
    ASSERT_TRUE(KrFileLoadText(path, text));
    EXPECT_EQ(KrTestUnitsOf(text), c.text);
    KrValueRelease(text);
    KrValueRelease(path);
  }
  EXPECT_EQ(Results(), std::vector<std::string>(std::size(kCases), "<clear>"));
}

TEST_F(TextFileTest, SavesNativeBytesWithCrLfAndNoMark) {
  __KrString *path = KrTestString("out.txt"), *text = nullptr;
  const std::u16string units = u"a\nb\r\nc\r\u00e9\u20ac";
  ASSERT_TRUE(KrStringCreateWithChars(units.data(), static_cast<uint32_t>(units.size()), text));
  ASSERT_TRUE(KrFileSaveText(path, text));
  EXPECT_EQ(s_files["C:\\cwd\\out.txt"], "a\r\nb\r\nc\r\n\xe9\x80");
  // A save leaves the result as it was.
  EXPECT_TRUE(Results().empty());
  KrValueRelease(text);
  KrValueRelease(path);
}

// Text saved and loaded again is the text that was saved, also when its
// native bytes would begin like a byte-order mark: such a text is saved as
// UTF-8 after the UTF-8 mark, any other stays native.
TEST_F(TextFileTest, SavedTextLoadsBackAsItWas) {
  const struct {
    std::u16string text;
    bool marked;
  } kCases[] = {
      {u"\u00fe\u00ff" u"ab", true},
      {u"\u00ff\u00fe", true},
      {u"\u00ff\u00fe\n\u00e9", true},
      {u"\u00ef\u00bb\u00bf" u"x\u20ac", true},
      {std::u16string(u"\0\0\u00fe\u00ff", 4), true},
      {u"\u00fe", false},
      {u"a\u00fe\u00ff", false},
      {u"", false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    __KrString *path = KrTestString("back.txt"), *text = nullptr, *loaded = nullptr;
    ASSERT_TRUE(KrStringCreateWithChars(c.text.data(), static_cast<uint32_t>(c.text.size()), text));
    ASSERT_TRUE(KrFileSaveText(path, text));
    EXPECT_EQ(s_files["C:\\cwd\\back.txt"].rfind("\xef\xbb\xbf", 0) == 0, c.marked);
    ASSERT_TRUE(KrFileLoadText(path, loaded));
    EXPECT_EQ(KrTestUnitsOf(loaded), c.text);
    KrValueRelease(loaded);
    KrValueRelease(text);
    KrValueRelease(path);
  }
}

TEST_F(TextFileTest, FailuresLeaveTheirResultTexts) {
  __KrString *missing = KrTestString("missing"), *full = KrTestString("full"), *text = nullptr;
  EXPECT_FALSE(KrFileLoadText(missing, text));
  EXPECT_FALSE(KrFileSaveText(full, missing));
  const std::vector<std::string> expected = {"can't open file", "error writing file"};
  EXPECT_EQ(Results(), expected);
  KrValueRelease(missing);
  KrValueRelease(full);
}

TEST_F(TextFileTest, SecureModeRefusesTheDiskWithoutOpening) {
  s_files["C:\\cwd\\t.txt"] = "x";
  KrSecurityRestrictions = kKrSecurityDisk;
  __KrString *path = KrTestString("t.txt"), *text = nullptr;
  EXPECT_FALSE(KrFileLoadText(path, text));
  EXPECT_FALSE(KrFileSaveText(path, path));
  EXPECT_EQ(m_system.opens, 0);
  EXPECT_EQ(Results(), std::vector<std::string>(2, "can't open file"));
  KrValueRelease(path);
}

}  // namespace
