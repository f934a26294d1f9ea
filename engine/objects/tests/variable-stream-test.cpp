// The stored form of variables' values: the bytes of each tag checked against
// Python's struct packing, round trips of every kind that can be stored, and
// the failures that leave the variable as it was.
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/variable-stream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/tests/variable-test-text.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// Writes two lowercase digits a byte, high half first, so the byte 0x0A gives "0a" and an expected
// string reads in the order the bytes are stored.
std::string Hex(const void *bytes, uint32_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = static_cast<const uint8_t *>(bytes)[i];
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

class VariableEncodeTest : public KrFoundationTest {
 protected:
  // Stored forms are big-endian, as the engine sets up at start.
  void SetUp() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrSwapByteOrder = 1;
    ASSERT_TRUE(KrVariableCreate(variable));
  }
  void TearDown() override {
    KrVariableDestroy(variable);
    KrFoundationTest::TearDown();
  }
  // The encoder hands over a buffer that the caller must free, done here once its bytes are copied
  // to text. "failed" has letters that are no hex digits, so it can't be mistaken for an encoding.
  std::string Encoded() {
    void *bytes = nullptr;
    uint32_t length = 0;
    if (!KrVariableEncodeValue(variable, bytes, length)) return "failed";
    std::string hex = Hex(bytes, length);
    KrMemoryDeallocate(bytes);
    return hex;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrVariable *variable = nullptr;
};

// Expected bytes from python3: integers big-endian, reals in the machine's
// order, struct.pack('>BH3s', 3, 3, b'hi\0'), struct.pack('<Bd', 4, 2.5) and so on.
TEST_F(VariableEncodeTest, EachKindHasItsTagAndBody) {
  // A variable never set still encodes, as a tag byte alone with no body.
  EXPECT_EQ(Encoded(), "02");
  KrAutoValue<__KrString> text(KrTestString("hi"));
  ASSERT_TRUE(variable->setValue(*text));
  // Tag 03, a two-byte length of 0003, then 68 69 00: the length counts the closing zero as well
  // as the text.
  EXPECT_EQ(Encoded(), "030003686900");
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes("\x01\x02", 2, data.out()));
  ASSERT_TRUE(variable->setValue(*data));
  // Data shares the string's tag and also gains a closing zero, so its two bytes are stored with a
  // length of 3.
  EXPECT_EQ(Encoded(), "030003010200");
  variable->setNumber(2.5);
  EXPECT_EQ(Encoded(), "040000000000000440");
  KrAutoValue<__KrNumber> number;
  ASSERT_TRUE(KrNumberCreateWithInteger(-3, number.out()));
  ASSERT_TRUE(variable->setValue(*number));
  // An integer number object is stored as a real under tag 04, just like the plain number above.
  EXPECT_EQ(Encoded(), "0400000000000008c0");
  ASSERT_TRUE(variable->setValue(kKrTrue));
  // A boolean value has no stored form, so encoding reports failure.
  EXPECT_EQ(Encoded(), "failed");
}

TEST_F(VariableEncodeTest, ValuesSurviveTheRoundTrip) {
  KrAutoValue<__KrString> text(KrTestString("caf\xC3\xA9 au lait"));
  __KrName *key = nullptr;
  ASSERT_TRUE(KrNameCreateWithNativeChars("k", 1, key));
  KrAutoValue<__KrName> key_holder(key);
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  ASSERT_TRUE(KrArrayStoreValue(*array, false, key, *text));
  for (__KrValue *value : {static_cast<__KrValue *>(*text), static_cast<__KrValue *>(*array)}) {
    ASSERT_TRUE(variable->setValue(value));
    void *bytes = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(KrVariableEncodeValue(variable, bytes, length));
    KrVariable *decoded = nullptr;
    ASSERT_TRUE(KrVariableCreate(decoded));
    ASSERT_TRUE(KrVariableDecodeValue(decoded, bytes, length));
    // The buffer goes before the comparison, so the decoded value has to stand without it.
    KrMemoryDeallocate(bytes);
    EXPECT_TRUE(KrValueIsEqualTo(decoded->getValue(), value));
    KrVariableDestroy(decoded);
  }
  variable->setNumber(-0.125);
  void *bytes = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(KrVariableEncodeValue(variable, bytes, length));
  // Emptied first, so that the old number can't pass for a decoded one. -0.125 is exact in binary,
  // which lets the check below ask for equality.
  variable->clear();
  ASSERT_TRUE(KrVariableDecodeValue(variable, bytes, length));
  KrMemoryDeallocate(bytes);
  EXPECT_EQ(variable->getExecValue().type, kKrExecValueTypeDouble);
  EXPECT_EQ(variable->getExecValue().real, -0.125);
}

TEST_F(VariableEncodeTest, WhatCannotBeStoredOrReadChangesNothing) {
  // The length has 16 bits and counts the closing zero: 65535 characters need 65536 and fail,
  // while one fewer needs 65535 and just fits.
  std::string long_text(65535, 'x');
  KrAutoValue<__KrString> text(KrTestString(long_text.c_str()));
  ASSERT_TRUE(variable->setValue(*text));
  EXPECT_EQ(Encoded(), "failed");
  long_text.pop_back();
  text.reset(KrTestString(long_text.c_str()));
  ASSERT_TRUE(variable->setValue(*text));
  EXPECT_NE(Encoded(), "failed");

  KrAutoValue<__KrString> kept(KrTestString("kept"));
  ASSERT_TRUE(variable->setValue(*kept));
  // Tags 1 and 6 are refused, and the last input is a string that claims nine bytes with none
  // following.
  const uint8_t kBadInputs[][3] = {{1, 0, 0}, {6, 0, 0}, {3, 0, 9}};
  for (const auto &input : kBadInputs) {
    EXPECT_FALSE(KrVariableDecodeValue(variable, input, sizeof input));
    EXPECT_EQ(KrTestValueText(context, variable->getValue()), "kept");
  }
  // With a length of 0 not even the tag may be read, though the pointer is good.
  EXPECT_FALSE(KrVariableDecodeValue(variable, kBadInputs[0], 0));
  // A real needs eight bytes after its tag; here there are two.
  const uint8_t kShortNumber[] = {4, 0, 0};
  EXPECT_FALSE(KrVariableDecodeValue(variable, kShortNumber, sizeof kShortNumber));
  EXPECT_EQ(KrTestValueText(context, variable->getValue()), "kept");
  KrErrorReset();
}

}  // namespace
