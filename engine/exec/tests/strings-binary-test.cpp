// binaryEncode and binaryDecode: every letter against python3's struct, int
// and bytes formatting and codecs (strings-binary-cases.py), then the
// decoder's partial fields, the counts no data can hold, and the errors.
#include <cstdlib>
#include <sstream>

#include "engine/exec/strings-binary.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/script/exec-errors.h"
#include "foundation/number.h"
#include "foundation/tests/script-lines.h"

namespace {

std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

class StringsBinaryTest : public KrStringsTest {
 protected:
  void TearDown() override {
    for (__KrValue *slot : m_slots) KrValueRelease(slot);
    KrStringsTest::TearDown();
  }

  // A value written as the cases file writes it.
  static __KrValue *value(const std::string &written) {
    if (written.rfind("n:", 0) == 0) {
      __KrNumber *number = nullptr;
      EXPECT_TRUE(KrNumberCreateWithReal(std::strtod(written.c_str() + 2, nullptr), number));
      return number;
    }
    const KrTestBytes utf8 = hex(written.c_str() + 2);
    __KrString *string = nullptr;
    EXPECT_TRUE(KrStringCreateWithBytes(utf8.data(), uint32_t(utf8.size()), kKrStringEncodingUTF8, false, string));
    return string;
  }
  // A slot as the cases file writes it: "-" empty, "n:" a number, "s:" text.
  static std::string written(__KrValue *slot) {
    if (slot == nullptr) return "-";
    if (KrValueGetTypeCode(slot) == kKrValueTypeCodeNumber) {
      std::ostringstream text;
      text.precision(17);
      text << KrNumberFetchAsReal(static_cast<__KrNumber *>(slot));
      return "n:" + text.str();
    }
    if (KrValueGetTypeCode(slot) != kKrValueTypeCodeString) return "?";
    char *bytes = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(KrStringConvertToUTF8(static_cast<__KrString *>(slot), bytes, count));
    const std::string text = "s:" + hexOf(KrTestBytes(bytes, bytes + count));
    KrMemoryDeallocate(bytes);
    return text;
  }
  static std::string hexOf(const KrTestBytes &bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
      static const char kDigits[] = "0123456789abcdef";
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0xF];
    }
    return text;
  }

  // The bytes in hex, or "error N" (0 for none of the operation's own).
  std::string encode(const char *format, const std::vector<std::string> &values) {
    KrAutoValue<__KrString> text(KrTestString(format));
    std::vector<__KrValue *> made;
    for (const std::string &item : values) made.push_back(value(item));
    __KrData *data = nullptr;
    const bool done = KrStringsEvalBinaryEncode(context, *text, made.data(), uint32_t(made.size()), data);
    for (__KrValue *item : made) KrValueRelease(item);
    if (!done) return "error " + std::to_string(failure());
    const std::string packed = hexOf(bytes(data));
    KrValueRelease(data);
    return packed;
  }
  // The slots as written, then the count; or "error N".
  std::string decode(const char *format, const char *data_hex, uint32_t slot_count, bool with_data = true) {
    KrAutoValue<__KrString> text(KrTestString(format));
    KrAutoValue<__KrData> input(with_data ? data(hex(data_hex)) : nullptr);
    for (__KrValue *slot : m_slots) KrValueRelease(slot);
    m_slots.assign(slot_count, nullptr);
    uint32_t count = 0;
    if (!KrStringsExecBinaryDecode(context, *text, *input, m_slots.data(), slot_count, count))
      return "error " + std::to_string(failure());
    std::string result;
    for (__KrValue *slot : m_slots) result += written(slot) + "\x1f";
    return result + std::to_string(count);
  }

  std::vector<__KrValue *> m_slots;
};

TEST_F(StringsBinaryTest, AgreesWithPythonStructAndCodecs) {
  const size_t lines = KrTestScriptLines(KR_TEST_DIR, "strings-binary-cases.py", [&](const std::string &line) {
    const std::vector<std::string> fields = Split(line, '\t');
    ASSERT_EQ(fields.size(), 5u) << line;
    const std::vector<std::string> values = Split(fields[1], '\x1f');
    EXPECT_EQ(encode(fields[0].c_str(), values), fields[2]) << fields[0] << " " << fields[1];
    // Numbers come back as the shortest text that reads as the same double.
    std::string expected;
    for (const std::string &slot : Split(fields[3], '\x1f')) {
      if (slot.rfind("n:", 0) == 0) {
        std::ostringstream text;
        text.precision(17);
        text << std::strtod(slot.c_str() + 2, nullptr);
        expected += "n:" + text.str() + "\x1f";
      } else {
        expected += slot + "\x1f";
      }
    }
    EXPECT_EQ(decode(fields[0].c_str(), fields[2].c_str(), uint32_t(values.size())), expected + fields[4])
        << fields[0] << " " << fields[2];
  });
  EXPECT_GT(lines, 200u);
}

// Fields whose bytes are not all there, and counts larger than any data.
TEST_F(StringsBinaryTest, DecodesOnlyWhatTheDataHolds) {
  struct Case {
    const char *format;
    const char *data;
    uint32_t slots;
    const char *result;
  };
  const Case kCases[] = {
      // A text field too long is left unset and decoding goes on.
      {"a5C", "616263", 2, "-\x1fn:97\x1f" "1"},
      {"H9C", "abcd", 2, "-\x1fn:171\x1f" "1"},
      {"b17", "ffff", 1, "-\x1f" "0"},
      {"u{utf16}4", "6100", 1, "-\x1f" "0"},
      // A number field ends decoding where the data ends.
      {"n2a*", "000100", 3, "n:1\x1f-\x1f-\x1f" "1"},
      {"iC", "010203", 2, "-\x1f-\x1f" "0"},
      // x skips, to the end when it asks for more.
      {"x2n", "ffff0102", 2, "-\x1fn:258\x1f" "2"},
      {"x9n", "ffff0102", 2, "-\x1f-\x1f" "1"},
      {"x*C", "ff", 2, "-\x1f-\x1f" "1"},
      // x without a variable left records nothing.
      {"Cx", "0102", 1, "n:1\x1f" "1"},
      // Counts past what 31 bits hold saturate, and no data can fill them.
      {"a2147483647C", "41", 2, "-\x1fn:65\x1f" "1"},
      {"b99999999999999999999C", "41", 2, "-\x1fn:65\x1f" "1"},
      {"A*", "6162200020", 1, "s:6162\x1f" "1"},
      // Without data nothing is decoded.
      {"C", "", 1, "-\x1f" "0"},
  };
  for (const Case &test : kCases) EXPECT_EQ(decode(test.format, test.data, test.slots), test.result) << test.format;
}

TEST_F(StringsBinaryTest, EdgesOfEncoding) {
  struct Case {
    const char *format;
    std::vector<std::string> values;
    const char *result;
  };
  const Case kCases[] = {
      // A count of 0 passes over its value, for any letter but the at sign.
      {"q0n", {"n:1", "n:258"}, "0102"},
      {"a0", {}, ""},
      // Values left over are ignored; x* is as long as its value's text.
      {"C", {"n:1", "n:2"}, "01"},
      {"x*C", {"s:616263", "n:7"}, "00000007"},
      // A repeated number takes a value a repeat; text fields one each.
      {"N2a3", {"n:-1", "n:1", "s:7879"}, "ffffffff00000001787900"},
      // Hex digits in either case; b and B of a text shorter than the count.
      {"H*", {"s:414263"}, "abc0"},
      {"B16", {"s:31"}, "8000"},
      // Encoded text with a name in braces reduced as textEncode's are.
      {"U{UTF-16LE}4", {"s:61"}, "61002000"},
  };
  for (const Case &test : kCases) EXPECT_EQ(encode(test.format, test.values), test.result) << test.format;
}

TEST_F(StringsBinaryTest, Errors) {
  struct EncodeCase {
    const char *format;
    std::vector<std::string> values;
    uint32_t error;
  };
  const EncodeCase kEncodeCases[] = {
      {"q", {"n:1"}, kKrExecErrorBinaryEncodeValue},
      {"@0", {"n:1"}, kKrExecErrorBinaryEncodeValue},
      {"b4", {"s:31306131"}, kKrExecErrorBinaryEncodeValue},
      {"h2", {"s:6667"}, kKrExecErrorBinaryEncodeValue},
      {"n", {"s:616263"}, kKrExecErrorBinaryEncodeValue},
      {"n2", {"n:1"}, kKrExecErrorBinaryEncodeNoValue},
      {"a", {}, kKrExecErrorBinaryEncodeNoValue},
      {"q", {}, kKrExecErrorBinaryEncodeNoValue},
      // Bad braces leave the error to the caller.
      {"u{klingon}", {"s:61"}, 0},
      {"u{utf8", {"s:61"}, 0},
  };
  for (const EncodeCase &test : kEncodeCases)
    EXPECT_EQ(encode(test.format, test.values), "error " + std::to_string(test.error)) << test.format;
  // Only the characters the count takes must be bits.
  EXPECT_EQ(encode("b2", {"s:313078"}), "01");

  struct DecodeCase {
    const char *format;
    uint32_t slots;
    uint32_t error;
  };
  const DecodeCase kDecodeCases[] = {
      {"a", 0, kKrExecErrorBinaryDecodeNoVariable},
      {"Cq", 2, kKrExecErrorBinaryDecodeLetter},
      {"@0", 1, kKrExecErrorBinaryDecodeLetter},
      {"n2", 1, kKrExecErrorBinaryDecodeData},
      {"a{utf8", 1, 0},
  };
  for (const DecodeCase &test : kDecodeCases)
    EXPECT_EQ(decode(test.format, "01020304", test.slots), "error " + std::to_string(test.error)) << test.format;
  EXPECT_EQ(decode("C", "", 1, false), "error " + std::to_string(kKrExecErrorBinaryDecodeData));
}

}  // namespace
