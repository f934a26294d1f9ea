// Registry type names, paths cut into root, key and value name, and stored
// bytes turned into what scripts see.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/system-registry.h"
#include "foundation/data.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Runs the registry helpers on fixed tables, with no registry and no system object behind them.
// Type names are turned into codes and codes back into names, a path is split into a
// KrRegistryPath, and raw bytes with a type code become a string or a data value. The tests share
// no state of their own, so their order does not matter.
class SystemRegistryTest : public KrFoundationTest {};

TEST_F(SystemRegistryTest, TypeNamesAndCodes) {
  // Mixed case such as "SZ" shows that matching ignores case. An empty name and the unknown
  // "float" both fall back to code 1, as the null name does below.
  const std::pair<const char *, uint32_t> names[] = {
      {"none", 0}, {"SZ", 1}, {"expandsz", 2}, {"binary", 3}, {"DWordLittleEndian", 4}, {"dwordbigendian", 5},
      {"link", 6}, {"multisz", 7}, {"resourcelist", 8}, {"qwordlittleendian", 11}, {"", 1}, {"float", 1}};
  for (const auto &[name, code] : names) {
    KrAutoValue<__KrString> text(KrTestString(name));
    EXPECT_EQ(KrRegistryTypeFromName(text.get()), code) << name;
  }
  EXPECT_EQ(KrRegistryTypeFromName(nullptr), 1u);
  EXPECT_STREQ(KrRegistryTypeName(1), "string");
  EXPECT_STREQ(KrRegistryTypeName(4), "dword");
  EXPECT_STREQ(KrRegistryTypeName(11), "qword");
  // A code without a name gives null, so a caller must check before using the text.
  EXPECT_EQ(KrRegistryTypeName(9), nullptr);
}

TEST_F(SystemRegistryTest, PathsAreCutAtTheirFirstAndLastBackslashes) {
  struct Case {
    const char *path, *root, *key, *value;
    bool has_key;
  };
  // With one backslash the first and last cut coincide, so the key is empty though has_key is
  // true. Without a backslash the whole path is the root and has_key is false.
  const Case cases[] = {
      {"HKEY_CURRENT_USER\\Software\\Test\\name", "HKEY_CURRENT_USER", "Software\\Test", "name", true},
      {"HKEY_CURRENT_USER\\Software\\", "HKEY_CURRENT_USER", "Software", "", true},
      {"HKEY_CURRENT_USER\\name", "HKEY_CURRENT_USER", "", "name", true},
      {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER", "", "", false},
      {"\\\\", "", "", "", true},
  };
  for (const Case &row : cases) {
    KrAutoValue<__KrString> path(KrTestString(row.path));
    KrRegistryPath parts;
    ASSERT_TRUE(KrRegistryPathSplit(path.get(), parts)) << row.path;
    EXPECT_EQ(KrTestText(parts.root), row.root) << row.path;
    EXPECT_EQ(KrTestText(parts.key), row.key) << row.path;
    EXPECT_EQ(KrTestText(parts.value_name), row.value) << row.path;
    EXPECT_EQ(parts.has_key, row.has_key) << row.path;
  }
}

TEST_F(SystemRegistryTest, StoredBytesBecomeTextOrData) {
  struct Case {
    uint32_t type;
    std::string bytes;
    std::u16string text;
  };
  using namespace std::string_literals;
  // Type 7 loses just one closing null: five units a, 0, b, 0, 0 become four. Type 6 keeps its
  // null. The s suffix keeps the embedded nulls in the byte count.
  const Case cases[] = {
      {1, "h\0i\0\0\0"s, u"hi"},
      {2, "%\0x\0%\0\0\0\0\0"s, u"%x%"},
      {7, "a\0\0\0b\0\0\0\0\0"s, u"a\0b\0"s},
      {7, "a\0"s, u"a"},
      {6, "a\0\0\0"s, u"a\0"s},
      // An odd byte is no unit.
      {1, "a\0b"s, u"a"},
  };
  for (const Case &row : cases) {
    KrAutoValue<> value;
    ASSERT_TRUE(KrRegistryValueFromBytes(row.type, row.bytes.data(), uint32_t(row.bytes.size()), value.out()));
    ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeString);
    auto *text = reinterpret_cast<__KrString *>(value.get());
    std::u16string units;
    // Units are gathered by index, because a C string comparison would stop at the null inside a
    // type 7 text.
    for (uint32_t i = 0; i < KrStringGetLength(text); ++i) units += KrStringGetCharAtIndex(text, i);
    EXPECT_EQ(units, row.text) << row.type;
  }
  KrAutoValue<> value;
  ASSERT_TRUE(KrRegistryValueFromBytes(4, "\x02\x01\x00\x00", 4, value.out()));
  ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeData);
  EXPECT_EQ(KrDataGetLength(reinterpret_cast<__KrData *>(value.get())), 4u);
  // Type 0 gives an empty string even when bytes are stored.
  ASSERT_TRUE(KrRegistryValueFromBytes(0, "xy", 2, value.out()));
  EXPECT_EQ(KrStringGetLength(reinterpret_cast<__KrString *>(value.get())), 0u);
}

}  // namespace
