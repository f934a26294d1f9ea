// base64, gzip members, the ISO 8859-1 and Mac Roman byte tables and URL
// coding through the strings domain, against what python3's base64, gzip,
// codecs and urllib.parse make of the same input.
#include "engine/exec/strings.h"
#include "engine/exec/tests/strings-fixture.h"
#include "foundation/string.h"

namespace {

class StringsCodingTest : public KrStringsTest {};

KrTestBytes Sample() {
  KrTestBytes sample;
  for (unsigned char byte = 0; byte < 60; ++byte) sample.push_back(byte);
  for (const char *c = "The quick brown fox"; *c != 0; ++c) sample.push_back(static_cast<unsigned char>(*c));
  return sample;
}

// base64.b64encode(sample), wrapped at 72; base64.encodebytes(sample), 76.
constexpr char kSample72[] =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1\n"
    "Njc4OTo7VGhlIHF1aWNrIGJyb3duIGZveA==";
constexpr char kSample76[] =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\n"
    "OTo7VGhlIHF1aWNrIGJyb3duIGZveA==\n";

TEST_F(StringsCodingTest, Base64AgreesWithPython) {
  KrAutoValue<__KrData> sample(data(Sample()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringsEvalBase64Encode(context, sample.get(), text.out()));
  EXPECT_EQ(KrTestText(text.get()), kSample72);
  KrAutoValue<__KrData> decoded;
  ASSERT_TRUE(KrStringsEvalBase64Decode(context, KrAutoValue<__KrString>(KrTestString(kSample76)).get(),
                                        decoded.out()));
  EXPECT_EQ(bytes(decoded.get()), Sample());
}

// gzip.compress(b"hello, hello, hello\n", mtime=0)
const KrTestBytes kPythonMember = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48,
                                   0xcd, 0xc9, 0xc9, 0xd7, 0x51, 0xc8, 0x40, 0xa2, 0xb8, 0x00, 0xe7, 0x42,
                                   0x6e, 0x52, 0x14, 0x00, 0x00, 0x00};

TEST_F(StringsCodingTest, DecompressReadsPythonsMemberAndCompressRoundTrips) {
  KrAutoValue<__KrData> inflated;
  ASSERT_TRUE(KrStringsEvalDecompress(context, KrAutoValue<__KrData>(data(kPythonMember)).get(), inflated.out()));
  const std::string hello = "hello, hello, hello\n";
  EXPECT_EQ(bytes(inflated.get()), KrTestBytes(hello.begin(), hello.end()));

  KrAutoValue<__KrData> sample(data(Sample()));
  KrAutoValue<__KrData> member, back;
  ASSERT_TRUE(KrStringsEvalCompress(context, sample.get(), member.out()));
  const KrTestBytes made = bytes(member.get());
  ASSERT_GE(made.size(), 18u);
  EXPECT_EQ(KrTestBytes(made.begin(), made.begin() + 3), (KrTestBytes{0x1f, 0x8b, 0x08}));
  ASSERT_TRUE(KrStringsEvalDecompress(context, member.get(), back.out()));
  EXPECT_EQ(bytes(back.get()), Sample());
}

// 141 for what does not begin like a member, whatever follows; 142 for a
// member that does not inflate or whose trailer does not match.
TEST_F(StringsCodingTest, DecompressTellsForeignDataFromBrokenMembers) {
  KrTestBytes nine(kPythonMember.begin(), kPythonMember.begin() + 9);
  KrTestBytes no_magic = kPythonMember;
  no_magic[1] = 0x8c;
  KrTestBytes stored = kPythonMember;
  stored[2] = 0x00;
  KrTestBytes reserved_flag = kPythonMember;
  reserved_flag[3] = 0x20;
  KrTestBytes truncated(kPythonMember.begin(), kPythonMember.end() - 3);
  KrTestBytes bad_crc = kPythonMember;
  bad_crc[kPythonMember.size() - 8] ^= 1;
  KrTestBytes header_only(kPythonMember.begin(), kPythonMember.begin() + 10);
  struct Case {
    KrTestBytes input;
    uint32_t error;
  };
  const Case kCases[] = {
      {{}, 141},           {nine, 141},      {no_magic, 141},       {stored, 141}, {reserved_flag, 141},
      {truncated, 142},    {bad_crc, 142},   {header_only, 142},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrData> output;
    EXPECT_FALSE(KrStringsEvalDecompress(context, KrAutoValue<__KrData>(data(test.input)).get(), output.out()));
    EXPECT_EQ(failure(), test.error) << test.input.size();
  }
}

// Each Latin-1 character 0xA0 to 0xFF with its byte in python3's mac_roman
// codec (0 where the codec has none).
const unsigned char kMacRomanOfLatin1[96] = {
    0xca, 0xc1, 0xa2, 0xa3, 0,    0xb4, 0,    0xa4, 0xac, 0xa9, 0xbb, 0xc7, 0xc2, 0,    0xa8, 0xf8,
    0xa1, 0xb1, 0,    0,    0xab, 0xb5, 0xa6, 0xe1, 0xfc, 0,    0xbc, 0xc8, 0,    0,    0,    0xc0,
    0xcb, 0xe7, 0xe5, 0xcc, 0x80, 0x81, 0xae, 0x82, 0xe9, 0x83, 0xe6, 0xe8, 0xed, 0xea, 0xeb, 0xec,
    0,    0x84, 0xf1, 0xee, 0xef, 0xcd, 0x85, 0,    0xaf, 0xf4, 0xf2, 0xf3, 0x86, 0,    0,    0xa7,
    0x88, 0x87, 0x89, 0x8b, 0x8a, 0x8c, 0xbe, 0x8d, 0x8f, 0x8e, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
    0,    0x96, 0x98, 0x97, 0x99, 0x9b, 0x9a, 0xd6, 0xbf, 0x9d, 0x9c, 0x9e, 0x9f, 0,    0,    0xd8,
};

TEST_F(StringsCodingTest, ByteTablesAgreeWithTheMacRomanCodec) {
  KrTestBytes all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<unsigned char>(byte));
  KrAutoValue<__KrData> input(data(all));
  KrAutoValue<__KrData> mac, iso;
  ASSERT_TRUE(KrStringsEvalIsoToMac(context, input.get(), mac.out()));
  ASSERT_TRUE(KrStringsEvalMacToIso(context, mac.get(), iso.out()));
  const KrTestBytes to_mac = bytes(mac.get());
  const KrTestBytes round = bytes(iso.get());
  ASSERT_EQ(to_mac.size(), 256u);
  for (int byte = 0x20; byte < 0x80; ++byte) EXPECT_EQ(to_mac[byte], byte);
  for (int byte = 0xA0; byte < 0x100; ++byte) {
    const unsigned char codec = kMacRomanOfLatin1[byte - 0xA0];
    if (codec != 0) { EXPECT_EQ(to_mac[byte], codec) << byte; }
    if (codec != 0) { EXPECT_EQ(round[byte], byte) << byte; }
  }
  // Not inverse for every byte: ISO 0x8A goes to 0x01, which comes back as 0x8A,
  // while ISO 0x01 goes to 0x01 as well.
  EXPECT_EQ(to_mac[0x8A], 0x01);
  EXPECT_EQ(to_mac[0x01], 0x01);
  EXPECT_EQ(round[0x01], 0x8A);
  KrAutoValue<__KrData> empty;
  ASSERT_TRUE(KrStringsEvalMacToIso(context, kKrEmptyData, empty.out()));
  EXPECT_EQ(KrDataGetLength(empty.get()), 0u);
}

TEST_F(StringsCodingTest, UrlEncodingTakesTheNativeBytes) {
  struct Case {
    std::u16string text;
    const char *encoded;
  };
  // urllib.parse.quote_plus(text.encode("cp1252"), safe="*"), and the line
  // feed that this coding writes as a CR LF pair.
  const Case kCases[] = {
      {u"a b&c=d/\u00e9*_-.!\u20ac", "a+b%26c%3Dd%2F%E9*_-.%21%80"},
      {u"x\ny", "x%0D%0Ay"},
      {u"", ""},
      {u"\u05d0~", "%3F%7E"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> encoded;
    ASSERT_TRUE(KrStringsEvalUrlEncode(context, KrAutoValue<__KrString>(units(test.text)).get(), encoded.out()));
    EXPECT_EQ(KrTestText(encoded.get()), test.encoded);
  }
}

// A "%" with fewer than two characters after it stands for itself, so the
// decoder never reads past the end.
TEST_F(StringsCodingTest, UrlDecodingGivesNativeText) {
  struct Case {
    const char *encoded;
    std::u16string text;
  };
  const Case kCases[] = {
      {"caf%E9+%80%21", u"caf\u00e9 \u20ac!"},  // urllib.parse.unquote_plus(..., encoding="cp1252")
      {"%0D%0A", u"\n"},
      {"a\r\nb\rc%0d", u"a\nb\nc"},
      {"%4a%4B%zz", std::u16string(u"JK\0", 3)},
      {"50%", u"50%"},
      {"5%4", u"5%4"},
      {"%", u"%"},
      {"%%41", u"\x04" u"1"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> decoded;
    ASSERT_TRUE(KrStringsEvalUrlDecode(context, KrAutoValue<__KrString>(KrTestString(test.encoded)).get(),
                                       decoded.out()));
    EXPECT_EQ(units(decoded.get()), test.text) << test.encoded;
  }
}

}  // namespace
