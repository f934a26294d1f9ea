// The binary array encoding: which header each version writes, the legacy
// body in the stack-file element form byte for byte, round trips through
// both forms, data from before there were headers, and what does not decode.
#include "engine/exec/arrays-private.h"
#include "engine/exec/arrays.h"
#include "engine/exec/tests/strings-fixture.h"
#include "foundation/array.h"
#include "foundation/name.h"

#include <map>

namespace {

class ArraysEncodeTest : public KrStringsTest {
 protected:
  // {"k": "v", "n": 2.5, "inner": {"x": "y"}}
  __KrArray *sample() {
    __KrArray *inner = nullptr, *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(inner) && KrArrayCreateMutable(array));
    KrAutoValue<__KrNumber> number;
    EXPECT_TRUE(KrNumberCreateWithReal(2.5, number.out()));
    EXPECT_TRUE(KrArrayStoreValue(inner, true, name("x"), text("y")));
    EXPECT_TRUE(KrArrayStoreValue(array, true, name("k"), text("v")));
    EXPECT_TRUE(KrArrayStoreValue(array, true, name("n"), *number));
    EXPECT_TRUE(KrArrayStoreValue(array, true, name("inner"), inner));
    KrValueRelease(inner);
    m_held.emplace_back(array);
    return array;
  }
  __KrName *name(const char *chars) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(chars, uint32_t(strlen(chars)), made));
    m_held.emplace_back(made);
    return made;
  }
  __KrString *text(const char *chars) {
    __KrString *made = nullptr;
    EXPECT_TRUE(KrStringCreateWithNativeChars(chars, uint32_t(strlen(chars)), made));
    m_held.emplace_back(made);
    return made;
  }
  // The array's entries as "key=value;" in key order, nested arrays in braces.
  std::string show(__KrValue *value) {
    if (KrValueGetTypeCode(value) != kKrValueTypeCodeArray) {
      KrAutoValue<__KrString> string;
      EXPECT_TRUE(context.convertToString(value, string.out()));
      return KrTestText(*string);
    }
    std::map<std::string, std::string> entries;
    uintptr_t iterator = 0;
    __KrName *key;
    __KrValue *element;
    while (KrArrayIterate(static_cast<__KrArray *>(value), iterator, key, element))
      entries[KrTestText(KrNameGetString(key))] = show(element);
    std::string shown = "{";
    for (const auto &[key_text, element_text] : entries) shown += key_text + "=" + element_text + ";";
    return shown + "}";
  }
  KrTestBytes encode(__KrArray *array, const char *version) {
    KrAutoValue<__KrData> data;
    EXPECT_TRUE(KrArraysEvalArrayEncode(context, array, version != nullptr ? text(version) : nullptr, data.out()))
        << (version != nullptr ? version : "no version");
    return data ? bytes(*data) : KrTestBytes();
  }
  // The decoded array shown, or "fails".
  std::string decode(const KrTestBytes &encoded) {
    KrAutoValue<__KrData> input(data(encoded));
    KrAutoValue<__KrArray> array;
    if (!KrArraysEvalArrayDecode(context, *input, array.out())) {
      EXPECT_EQ(failure(), 0u);
      return "fails";
    }
    return show(*array);
  }

  std::vector<KrArraysHeld<__KrValue>> m_held;
};

TEST_F(ArraysEncodeTest, VersionsChooseTheHeader) {
  struct Case {
    const char *version;
    uint8_t header;
  };
  const Case kCases[] = {{nullptr, 6}, {"7.0", 6}, {"8.1", 6}, {"6.0", 5}, {"2.4", 5}, {"6.9.9", 5}};
  __KrArray *array = sample();
  for (const Case &test : kCases) {
    const KrTestBytes encoded = encode(array, test.version);
    ASSERT_FALSE(encoded.empty());
    EXPECT_EQ(encoded[0], test.header) << (test.version != nullptr ? test.version : "none");
    EXPECT_EQ(decode(encoded), "{inner={x=y;};k=v;n=2.5;}") << (test.version != nullptr ? test.version : "none");
  }
}

TEST_F(ArraysEncodeTest, VersionsOutsideTheStackFileVersionsAreRefused) {
  for (const char *version : {"9.0", "2.3", "8.2", "seven", "7"}) {
    KrAutoValue<__KrData> data;
    EXPECT_FALSE(KrArraysEvalArrayEncode(context, sample(), text(version), data.out())) << version;
    EXPECT_EQ(failure(), 632u) << version;
  }
}

// Header 5 is followed by the element form of stack files: a count, then
// each element's type, size, key and text, and a zero type at the end.
TEST_F(ArraysEncodeTest, TheLegacyBodyIsTheStackFileElementForm) {
  __KrArray *array = nullptr;
  ASSERT_TRUE(KrArrayCreateMutable(array));
  m_held.emplace_back(array);
  ASSERT_TRUE(KrArrayStoreValue(array, true, name("ab"), text("xyz")));
  EXPECT_EQ(encode(array, "6.0"), hex("05" "00000001" "02" "0000000e" "616200" "00000003" "78797a" "00"));
}

TEST_F(ArraysEncodeTest, DataBeforeHeadersAndDamagedData) {
  const KrTestBytes legacy = encode(sample(), "6.0");
  // Without its header the legacy body still reads: its first byte is no header.
  EXPECT_EQ(decode(KrTestBytes(legacy.begin() + 1, legacy.end())), "{inner={x=y;};k=v;n=2.5;}");
  struct Case {
    const char *hex;
    const char *shown;
  };
  const Case kCases[] = {
      {"02", "{}"},
      {"", "fails"},
      // A typed value that is no array.
      {"0602", "fails"},
      // A count far past the data.
      {"06" "0d" "7fffffff", "fails"},
      // A legacy text longer than what follows it.
      {"05" "00000001" "02" "0000000e" "616200" "7fffffff" "78", "fails"},
      // A legacy body that ends before its terminator.
      {"05" "00000001" "02" "0000000e" "616200" "00000003" "78797a", "fails"},
  };
  for (const Case &test : kCases) EXPECT_EQ(decode(hex(test.hex)), test.shown) << test.hex;
}

}  // namespace

// What decodes encodes again: a key that reads as an index but is not one
// ("+1") keeps the array from being written as a sequence.
TEST_F(ArraysEncodeTest, WhatDecodesEncodesAgain) {
  const KrTestBytes legacy = {0x05, 0x00, 0xb5, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0xf0,
                              0x2b, 0x31, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
  KrAutoValue<__KrData> input(data(legacy));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArraysEvalArrayDecode(context, *input, array.out()));
  EXPECT_EQ(show(*array), "{+1={};}");
  const KrTestBytes again = encode(*array, nullptr);
  EXPECT_EQ(decode(again), "{+1={};}");
}
