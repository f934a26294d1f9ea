// Charsets: the name and number tables, the charset of a unit, and the two
// conversion paths (the engine's UTF-8 codecs and the system interface).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/charset.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/system.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Latin-1 between charset 0 and UTF-16, answering as the platform does: the
// size needed when there is no target, else what fits.
class LatinSystem : public KrSystemInterface {
 public:
  std::vector<std::pair<uint32_t, uint32_t>> calls;

  uint32_t convertCharset(const void *source, uint32_t source_size, void *target, uint32_t target_size,
                          uint32_t from_charset, uint32_t to_charset) override {
    calls.emplace_back(from_charset, to_charset);
    const auto *bytes = static_cast<const unsigned char *>(source);
    auto *out = static_cast<unsigned char *>(target);
    if (to_charset == kKrCharsetUnicode) {
      if (target == nullptr) return source_size * 2;
      uint32_t count = std::min(source_size, target_size / 2);
      for (uint32_t i = 0; i < count; ++i) {
        out[2 * i] = bytes[i];
        out[2 * i + 1] = 0;
      }
      return count * 2;
    }
    if (target == nullptr) return source_size / 2;
    uint32_t count = std::min(source_size / 2, target_size);
    for (uint32_t i = 0; i < count; ++i) out[i] = bytes[2 * i + 1] == 0 ? bytes[2 * i] : '?';
    return count;
  }
};

class CharsetTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrNamesInitialize();
    saved_ = KrTheSystem.get();
    KrTheSystem = &system_;
  }
  void TearDown() override {
    KrTheSystem = saved_;
    KrNamesFinalize();
    KrFoundationTest::TearDown();
  }
  LatinSystem system_;

 private:
  KrSystemInterface *saved_ = nullptr;
};

struct NameCase {
  const char *name;
  uint8_t code;
};

const NameCase kNameCases[] = {
    {"RUSSIAN", 7}, {"russian", 7}, {"ansi", 0},   {"English", 0}, {"simplechinese", 13}, {"W", 17},
    {"UTF8", 18},   {"unicode", 17}, {"*", 0},     {"klingon", 0}, {"", 0},               {"lithuanian", 16},
};

TEST_F(CharsetTest, NamesAreLookedUpCaselessly) {
  for (const NameCase &c : kNameCases) {
    KrAutoValue<__KrString> text(KrTestString(c.name));
    EXPECT_EQ(KrCharsetFromString(text.get()), c.code) << c.name;
    KrAutoValue<__KrName> name;
    ASSERT_TRUE(KrNameCreate(text.get(), name.out()));
    EXPECT_EQ(KrCharsetFromName(name.get()), c.code) << c.name;
  }
}

TEST_F(CharsetTest, ACodeIsNamedByItsFirstRow) {
  const NameCase cases[] = {{"ansi", 0}, {"unicode", 17}, {"utf8", 18}, {"roman", 1}, {"", 19}, {"", 255}};
  for (const NameCase &c : cases)
    EXPECT_TRUE(KrStringIsEqualToCString(KrNameGetString(KrCharsetToName(c.code)), c.name, kKrStringOptionCompareExact))
        << int(c.code);
}

TEST_F(CharsetTest, WindowsCharsetNumbers) {
  const std::pair<uint32_t, uint8_t> from[] = {{180, 5}, {999, 0}, {1, 0}, {128, 2}, {204, 7}, {134, 13}};
  for (auto [windows, code] : from) EXPECT_EQ(KrCharsetFromWindowsCharset(windows), code) << windows;
  const std::pair<uint8_t, uint32_t> to[] = {{0, 0}, {5, 178}, {6, 177}, {18, 0}, {13, 134}};
  for (auto [code, windows] : to) EXPECT_EQ(KrCharsetToWindowsCharset(code), windows) << int(code);
}

TEST_F(CharsetTest, CharsetOfAUnit) {
  const std::pair<char16_t, uint8_t> cases[] = {{0x0041, 0},  {0x00FF, 0},  {0x0100, 12}, {0x024F, 12}, {0x0416, 7},
                                                {0x0627, 5},  {0x03A9, 12}, {0x05D0, 6},  {0x0E01, 14}, {0x1F00, 12},
                                                {0xAC00, 4},  {0xD7A3, 4},  {0x4E00, 2},  {0xD7A4, 2},  {0x0250, 2}};
  for (auto [unit, code] : cases) EXPECT_EQ(KrCharsetForChar(unit), code) << std::hex << int(unit);
}

// Converts the bytes in one direction through the data form.
Bytes Convert(const Bytes &bytes, uint8_t code, bool to_unicode) {
  KrAutoValue<__KrData> data, converted;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()));
  EXPECT_TRUE(to_unicode ? KrDataToUnicode(data.get(), code, converted.out())
                         : KrDataFromUnicode(data.get(), code, converted.out()));
  const unsigned char *out = KrDataGetBytePtr(converted.get());
  return Bytes(out, out + KrDataGetLength(converted.get()));
}

// UTF-8 never reaches the system interface; code 17 stands for UTF-16.
TEST_F(CharsetTest, Utf8UsesTheEnginesCodecs) {
  const Bytes utf8 = {0xF0, 0x9F, 0x98, 0x80, 'a'};
  const Bytes units = {0x3D, 0xD8, 0x00, 0xDE, 'a', 0};
  EXPECT_EQ(Convert(utf8, kKrCharsetUtf8, true), units);
  EXPECT_EQ(Convert(units, kKrCharsetUtf8, false), utf8);
  EXPECT_TRUE(system_.calls.empty());
}

TEST_F(CharsetTest, OtherCharsetsGoThroughTheSystem) {
  EXPECT_EQ(Convert({'h', 0xE9}, 7, true), (Bytes{'h', 0, 0xE9, 0}));
  EXPECT_EQ(Convert({'h', 0, 0x3A, 0x04}, 7, false), (Bytes{'h', '?'}));
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{7, 17}, {7, 17}, {17, 7}, {17, 7}};
  EXPECT_EQ(system_.calls, expected);
}

// The system's conversion answers 0 for what it cannot convert.
TEST_F(CharsetTest, ACharsetTheSystemCannotConvertFails) {
  class Refusing : public KrSystemInterface {
  } refusing;
  KrTheSystem = &refusing;
  KrAutoValue<__KrData> data, converted;
  ASSERT_TRUE(KrDataCreateWithBytes("ab", 2, data.out()));
  EXPECT_FALSE(KrDataToUnicode(data.get(), 12, converted.out()));
  EXPECT_FALSE(KrDataFromUnicode(data.get(), 12, converted.out()));
  KrTheSystem = &system_;
}

TEST_F(CharsetTest, EmptyInputGivesEmptyData) {
  for (uint8_t code : {uint8_t{0}, kKrCharsetUtf8}) {
    EXPECT_TRUE(Convert({}, code, true).empty());
    EXPECT_TRUE(Convert({}, code, false).empty());
  }
  EXPECT_TRUE(system_.calls.empty());
}

TEST_F(CharsetTest, BufferConversionsMeasureWithAZeroSize) {
  const char utf8[] = "\xC3\xA9t\xC3\xA9";
  int32_t written = -1;
  KrCharsetBytesToUnicode(utf8, 5, nullptr, 0, written, kKrCharsetUtf8);
  EXPECT_EQ(written, 6);
  char16_t units[3] = {};
  KrCharsetBytesToUnicode(utf8, 5, units, sizeof units, written, kKrCharsetUtf8);
  EXPECT_EQ(written, 6);
  EXPECT_EQ(std::u16string(units, 3), u"\u00E9t\u00E9");
  char back[8] = {};
  KrCharsetUnicodeToBytes(units, sizeof units, nullptr, 0, written, kKrCharsetUtf8);
  EXPECT_EQ(written, 5);
  KrCharsetUnicodeToBytes(units, sizeof units, back, sizeof back, written, kKrCharsetUtf8);
  EXPECT_EQ(std::string(back, written), std::string(utf8, 5));
  KrCharsetBytesToUnicode("ab", 2, units, 2, written, 0);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(units[0], u'a');
}

}  // namespace
