// String encodings: byte forms against python3's codecs, round trips through
// every encoding in both storages, lenient decoding of bad input, and the C,
// wide, OLE and console text forms.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

using namespace std::literals;
using Units = std::u16string;

// Most tests here walk a table of cases: Make or Decode builds a string, Encode or UnitsOf turns
// it back into plain data, and that is compared with a literal. KrAutoValue holds the strings and
// the tests free the raw buffers, so a new case mostly needs just a new row.
class StringEncodingTest : public KrFoundationTest {};

// Writes two lowercase digits per byte, high half first, so 0xe9 gives "e9". The count decides
// where it ends, so zero bytes inside the data show up as "00".
std::string Hex(const void *bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < count; ++i) {
    // The byte has to be unsigned: with a signed char, 0xe9 would be negative and the shift below
    // would give a negative index into kDigits.
    unsigned char byte = static_cast<const unsigned char *>(bytes)[i];
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// The inverse of Hex: "ce9a" gives 0xce, 0x9a. The input must be hex digits, since std::stoi
// throws on a pair it can't read.
std::vector<unsigned char> Bytes(std::string_view hex) {
  std::vector<unsigned char> bytes;
  // Testing i + 1 against the size keeps substr on whole pairs. An odd last digit is left out, and
  // an empty text gives no bytes.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

// Reads a string back as UTF-16 units whatever its storage, which lets one expected value serve
// both storages. The length counts units, not characters: "A" followed by U+1F600 gives three.
Units UnitsOf(__KrString *string) {
  Units units(KrStringGetLength(string), u'\0');
  KrStringGetChars(string, {0, static_cast<uint32_t>(units.size())}, units.data());
  return units;
}

// The string of some units, stored natively when they allow it or, with
// unicode, always as UTF-16.
__KrString *Make(std::u16string_view units, bool unicode = false) {
  // Starts as null because EXPECT_TRUE records a failure without leaving the function, so the
  // return below is reached even when the create fails. The caller owns the result; the tests put
  // it straight into a KrAutoValue.
  __KrString *string = nullptr;
  uint32_t count = static_cast<uint32_t>(units.size());
  EXPECT_TRUE(unicode ? KrStringCreateUnicodeWithChars(units.data(), count, string)
                      : KrStringCreateWithChars(units.data(), count, string));
  return string;
}

// Builds a string from hex input and expects that to succeed, so a table row that uses it also
// checks that its bytes aren't refused. The byte vector dies on return, so the string can't lean
// on it afterwards.
__KrString *Decode(std::string_view hex, KrStringEncoding encoding) {
  std::vector<unsigned char> bytes = Bytes(hex);
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), encoding, false, string));
  return string;
}

// The hex of a buffer handed back with its count, checking the zero after
// it; frees the buffer.
std::string TakeHex(char *bytes, uint32_t count) {
  // This reads one byte past the count, so it may only be used on buffers whose maker adds a
  // terminator. The hex stops at the count and leaves the terminator out.
  EXPECT_EQ(bytes[count], 0);
  std::string hex = Hex(bytes, count);
  KrMemoryDeallocate(bytes);
  return hex;
}

// The bytes of a string in an encoding as hex, or "failed".
std::string Encode(__KrString *string, KrStringEncoding encoding) {
  // Neither variable is set here, so they may be read only once the conversion has returned true.
  unsigned char *bytes;
  uint32_t count;
  // "failed" can't be confused with real output, which holds only the digits 0-9 and a-f. Tables
  // can therefore list an expected failure in the same column as expected bytes.
  if (!KrStringConvertToBytes(string, encoding, false, bytes, count)) return "failed";
  return TakeHex(reinterpret_cast<char *>(bytes), count);
}

// The byte forms are python3's: text.encode('utf-8'), 'utf-16-le',
// 'utf-16-be', 'utf-32-le', 'utf-32-be', 'cp1252' and
// 'ascii' with errors='replace'. Native is null where cp1252 cannot encode
// the text; its native form is then the ASCII one.
struct Text {
  const char *name;
  // A view keeps its length, so u"a\0b"sv has three units. Through a bare pointer the text would
  // seem to end at the first zero.
  std::u16string_view units;
  const char *utf8;
  const char *utf16le;
  const char *utf16be;
  const char *utf32le;
  const char *utf32be;
  const char *native;
  const char *ascii;
};

// Some literals are split, as in u"Gr\xfc\xdf" u"e", because a hex escape takes every hex digit
// after it and \xdfe would be read as one number. In the Emoji row U+1F600 is the pair d83d de00:
// 0x1F600 - 0x10000 is 0xF600, whose upper ten bits are 0x3d and lower ten 0x200.
const Text kTexts[] = {
    {"Ascii", u"Hello, world"sv, "48656c6c6f2c20776f726c64", "480065006c006c006f002c00200077006f0072006c006400",
     "00480065006c006c006f002c00200077006f0072006c0064",
     "48000000650000006c0000006c0000006f0000002c00000020000000770000006f000000720000006c00000064000000",
     "00000048000000650000006c0000006c0000006f0000002c00000020000000770000006f000000720000006c00000064",
     "48656c6c6f2c20776f726c64", "48656c6c6f2c20776f726c64"},
    {"Latin1", u"Gr\xfc\xdf" u"e, caf\xe9"sv, "4772c3bcc39f652c20636166c3a9",
     "47007200fc00df0065002c002000630061006600e900", "0047007200fc00df0065002c002000630061006600e9",
     "4700000072000000fc000000df000000650000002c00000020000000630000006100000066000000e9000000",
     "0000004700000072000000fc000000df000000650000002c00000020000000630000006100000066000000e9",
     "4772fcdf652c20636166e9", "47723f3f652c206361663f"},
    {"CodePage", u"5\u20ac \u2030 \u0152\u0178"sv, "35e282ac20e280b020c592c5b8", "3500ac2020003020200052017801",
     "003520ac00202030002001520178", "35000000ac2000002000000030200000200000005201000078010000",
     "00000035000020ac0000002000002030000000200000015200000178", "35802089208c9f", "353f203f203f3f"},
    {"Greek", u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"sv, "ce9aceb1cebbceb7cebcceadcf81ceb1",
     "9a03b103bb03b703bc03ad03c103b103", "039a03b103bb03b703bc03ad03c103b1",
     "9a030000b1030000bb030000b7030000bc030000ad030000c1030000b1030000",
     "0000039a000003b1000003bb000003b7000003bc000003ad000003c1000003b1", nullptr, "3f3f3f3f3f3f3f3f"},
    {"Cjk", u"\u6f22\u5b57\u304b\u306a"sv, "e6bca2e5ad97e3818be381aa", "226f575b4b306a30", "6f225b57304b306a",
     "226f0000575b00004b3000006a300000", "00006f2200005b570000304b0000306a", nullptr, "3f3f3f3f"},
    // The ASCII form here is not python's: each UTF-16 unit of a pair gets a '?'.
    {"Emoji", u"A\U0001f600\U0001d11e"sv, "41f09f9880f09d849e", "41003dd800de34d81edd", "0041d83dde00d834dd1e",
     "4100000000f601001ed10100", "000000410001f6000001d11e", nullptr, "413f3f3f3f"},
    {"EmbeddedNul", u"a\0b"sv, "610062", "610000006200", "006100000062", "610000000000000062000000",
     "000000610000000000000062", "610062", "610062"},
    {"ByteOrderMark", u"\ufeffA"sv, "efbbbf41", "fffe4100", "feff0041", "fffe000041000000", "0000feff00000041",
     nullptr, "3f41"},
};

// Which column of a text each encoding gives; host order is little-endian here.
struct Column {
  KrStringEncoding encoding;
  // A pointer to a member of Text, so text.*column.bytes picks the expected hex at run time and
  // one loop can cover the whole table.
  const char *Text::*bytes;
};

// The encodings without a named byte order share the little-endian columns, so these two rows hold
// only on a little-endian host. They also show that no byte order mark is added: "A" in
// kKrStringEncodingUTF16 is 4100, not fffe4100.
const Column kUnicodeColumns[] = {
    {kKrStringEncodingUTF8, &Text::utf8},       {kKrStringEncodingUTF16LE, &Text::utf16le},
    {kKrStringEncodingUTF16BE, &Text::utf16be}, {kKrStringEncodingUTF32LE, &Text::utf32le},
    {kKrStringEncodingUTF32BE, &Text::utf32be}, {kKrStringEncodingUTF16, &Text::utf16le},
    {kKrStringEncodingUTF32, &Text::utf32le},
};

// Meant for encoding only. Greek has no native column, so its native bytes are expected to be
// eight times 3f, and nothing could be decoded back from those.
const char *NativeForm(const Text &text) { return text.native != nullptr ? text.native : text.ascii; }

TEST_F(StringEncodingTest, EncodesAsPythonDoesFromEitherStorage) {
  for (const Text &text : kTexts) {
    // The storage must not show in the bytes. The euro sign is the single byte 0x80 in native
    // storage and the unit 0x20AC in UTF-16, yet both have to encode alike. The two passes differ
    // only for texts that can be stored natively.
    for (bool unicode : {false, true}) {
      KrAutoValue<__KrString> string(Make(text.units, unicode));
      SCOPED_TRACE(std::string(text.name) + (unicode ? " in UTF-16 storage" : ""));
      for (const Column &column : kUnicodeColumns)
        EXPECT_EQ(Encode(*string, column.encoding), text.*column.bytes) << "encoding " << column.encoding;
      EXPECT_EQ(Encode(*string, kKrStringEncodingNative), NativeForm(text));
      EXPECT_EQ(Encode(*string, kKrStringEncodingASCII), text.ascii);
    }
  }
}

TEST_F(StringEncodingTest, DecodesPythonsBytes) {
  for (const Text &text : kTexts) {
    SCOPED_TRACE(text.name);
    for (const Column &column : kUnicodeColumns) {
      KrAutoValue<__KrString> string(Decode(text.*column.bytes, column.encoding));
      EXPECT_EQ(UnitsOf(*string), text.units) << "encoding " << column.encoding;
    }
    // With no native column the native bytes would be question marks, which can't give the
    // original units back.
    if (text.native == nullptr) continue;
    KrAutoValue<__KrString> string(Decode(text.native, kKrStringEncodingNative));
    EXPECT_EQ(UnitsOf(*string), text.units);
    EXPECT_TRUE(KrStringIsNative(*string));
  }
}

TEST_F(StringEncodingTest, EveryLosslessEncodingRoundTrips) {
  for (const Text &text : kTexts) {
    SCOPED_TRACE(text.name);
    KrAutoValue<__KrString> string(Make(text.units));
    std::vector<KrStringEncoding> encodings;
    for (const Column &column : kUnicodeColumns) encodings.push_back(column.encoding);
    // Native joins the list only where it loses nothing. ASCII is left out altogether, because it
    // turns "é" into "?" and the comparison at the end would fail.
    if (text.native != nullptr) encodings.push_back(kKrStringEncodingNative);
    for (KrStringEncoding encoding : encodings) {
      unsigned char *bytes;
      uint32_t count;
      ASSERT_TRUE(KrStringConvertToBytes(*string, encoding, false, bytes, count));
      KrAutoValue<__KrString> back;
      // The create takes the buffer over, so there is no KrMemoryDeallocate here; adding one would
      // free the block twice.
      EXPECT_TRUE(KrStringCreateWithBytesAndRelease(bytes, count, encoding, false, back.out()));
      EXPECT_TRUE(KrStringIsEqualTo(*back, *string, kKrStringOptionCompareExact)) << "encoding " << encoding;
    }
  }
}

TEST_F(StringEncodingTest, DecodedTextIsStoredNativelyWhenItCanBe) {
  struct Case {
    const char *hex;
    KrStringEncoding encoding;
    bool native;
  };
  // What counts is whether the characters exist in the native code page, not how wide the input
  // was. U+20AC takes four bytes of UTF-32 but is one native byte, 0x80, so that row is native.
  // U+FEFF has no native byte, so the UTF-8 row that begins with it is not.
  const Case kCases[] = {
      {"4100c300", kKrStringEncodingUTF16LE, true},     {"0041", kKrStringEncodingUTF16BE, true},
      {"c3a9e282ac", kKrStringEncodingUTF8, true},      {"efbbbf41", kKrStringEncodingUTF8, false},
      {"ac20000041000000", kKrStringEncodingUTF32, true}, {"ff", kKrStringEncodingASCII, true},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Decode(c.hex, c.encoding));
    EXPECT_EQ(KrStringIsNative(*string), c.native) << c.hex;
  }
  // A leading byte order mark is decoded as an ordinary character and kept, so four bytes of input
  // give two units here, not one.
  KrAutoValue<__KrString> mark(Decode("efbbbf41", kKrStringEncodingUTF8));
  EXPECT_EQ(UnitsOf(*mark), u"\ufeffA");
}

// Bad input is decoded leniently as the encodings' rules say, never refused.
TEST_F(StringEncodingTest, DecodesBadInputLeniently) {
  struct Case {
    const char *hex;
    KrStringEncoding encoding;
    std::u16string_view units;
  };
  // Two rows traced: in 41e28242 the bytes e2 82 need a third byte from 80 to bf, but 42 follows,
  // so both are dropped and "AB" remains. 0010ffff is the highest code point: less 0x10000 it is
  // 0xFFFFF, both ten-bit halves are 0x3ff, and the pair is dbff dfff.
  const Case kCases[] = {
      // An odd trailing byte of UTF-16 is ignored.
      {"410042", kKrStringEncodingUTF16LE, u"A"sv},
      {"004100", kKrStringEncodingUTF16BE, u"A"sv},
      {"41", kKrStringEncodingUTF16, u""sv},
      // Lone surrogates in UTF-16 are kept.
      {"00d84100", kKrStringEncodingUTF16LE, u"\xd800" u"A"sv},
      {"dc00", kKrStringEncodingUTF16BE, u"\xdc00"sv},
      // One to three trailing bytes of UTF-32 are ignored.
      {"4100000042", kKrStringEncodingUTF32LE, u"A"sv},
      {"00000041000000", kKrStringEncodingUTF32BE, u"A"sv},
      // UTF-32 surrogate values and values above 0x10FFFF are dropped, as
      // b.decode('utf-32-le', 'ignore') drops them: two surrogate values make
      // no pair, and no value is cut to units of another character (0xA1BC00
      // would have made "/" and a lone low surrogate).
      {"00d80000", kKrStringEncodingUTF32LE, u""sv},
      {"0000d83d0000de0000000041", kKrStringEncodingUTF32BE, u"A"sv},
      {"00110000", kKrStringEncodingUTF32BE, u""sv},
      {"00a1bc00", kKrStringEncodingUTF32BE, u""sv},
      {"ffffffff41000000", kKrStringEncodingUTF32, u"A"sv},
      {"0010ffff", kKrStringEncodingUTF32BE, u"\xdbff\xdfff"sv},
      // A UTF-8 byte that starts no complete sequence is dropped.
      {"41ff42", kKrStringEncodingUTF8, u"AB"sv},
      {"41e28242", kKrStringEncodingUTF8, u"AB"sv},
      {"e282", kKrStringEncodingUTF8, u""sv},
      // ASCII bytes above 0x7F are taken as native characters.
      {"80", kKrStringEncodingASCII, u"\u20ac"sv},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Decode(c.hex, c.encoding));
    EXPECT_EQ(UnitsOf(*string), c.units) << c.hex << " in encoding " << c.encoding;
  }
}

TEST_F(StringEncodingTest, BytesNeedNoAlignment) {
  // "\u6f22A" in python3's 'utf-16-le' and 'utf-32-le', one byte into the buffer.
  const unsigned char kUtf16[] = {0xff, 0x22, 0x6f, 0x41, 0x00};
  // The leading 0xff is filler. The cases start one byte later and don't count it, and reading
  // from the array's start by mistake would make the first unit 0x22ff.
  const unsigned char kUtf32[] = {0xff, 0x22, 0x6f, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00};
  struct Case {
    const unsigned char *bytes;
    uint32_t count;
    KrStringEncoding encoding;
  };
  // When the array itself starts at an even address, these pointers are odd, and reading through a
  // char16_t or 32-bit pointer would be undefined. The decoder has to put the values together
  // without relying on alignment.
  const Case kCases[] = {
      {kUtf16 + 1, 4, kKrStringEncodingUTF16},
      {kUtf16 + 1, 4, kKrStringEncodingUTF16LE},
      {kUtf32 + 1, 8, kKrStringEncodingUTF32},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string;
    ASSERT_TRUE(KrStringCreateWithBytes(c.bytes, c.count, c.encoding, false, string.out()));
    EXPECT_EQ(UnitsOf(*string), u"\u6f22A") << "encoding " << c.encoding;
  }
}

TEST_F(StringEncodingTest, EmptyInputGivesTheEmptyString) {
  for (KrStringEncoding encoding : {kKrStringEncodingASCII, kKrStringEncodingUTF8, kKrStringEncodingUTF32BE}) {
    KrAutoValue<__KrString> string;
    // A null pointer is accepted as long as the count is zero.
    EXPECT_TRUE(KrStringCreateWithBytes(nullptr, 0, encoding, false, string.out()));
    // This compares pointers, not text: empty input has to give the shared empty string itself,
    // not a new string of length zero.
    EXPECT_EQ(*string, kKrEmptyString);
    void *bytes;
    ASSERT_TRUE(KrMemoryAllocate(4, bytes));
    // A real block with a count of zero. Ownership still passes to the call although no byte of it
    // is used, so the test doesn't free the block.
    EXPECT_TRUE(KrStringCreateWithBytesAndRelease(bytes, 0, encoding, false, string.out()));
    EXPECT_EQ(*string, kKrEmptyString);
  }
  KrAutoValue<__KrString> latin1;
  EXPECT_TRUE(KrStringCreateWithDataAsLatin1(kKrEmptyData, false, latin1.out()));
  EXPECT_EQ(*latin1, kKrEmptyString);
}

TEST_F(StringEncodingTest, SurrogatesEncodeAsTheRulesSay) {
  struct Case {
    std::u16string_view units;
    KrStringEncoding encoding;
    const char *hex;
  };
  // U+D800 in UTF-8 follows the usual three-byte pattern: the top four bits 1101 give ed, the next
  // six 100000 give a0, and the last six give 80. The two failing rows have a high surrogate
  // followed by "A" and by another high surrogate.
  const Case kCases[] = {
      // A high surrogate followed by anything but a low one fails UTF-32; as
      // the last unit it converts, and a lone low surrogate always does.
      {u"\xd83d" u"A"sv, kKrStringEncodingUTF32LE, "failed"},
      {u"\xd83d\xd83d" u"A"sv, kKrStringEncodingUTF32BE, "failed"},
      {u"A\xd83d"sv, kKrStringEncodingUTF32LE, "410000003dd80000"},
      {u"\xdc00" u"A"sv, kKrStringEncodingUTF32BE, "0000dc0000000041"},
      // UTF-8 of lone surrogates: python3's 'surrogatepass' bytes.
      {u"\xd800"sv, kKrStringEncodingUTF8, "eda080"},
      {u"A\xd83d"sv, kKrStringEncodingUTF8, "41eda0bd"},
      // UTF-16 carries them unchanged.
      {u"\xdc00\xd800"sv, kKrStringEncodingUTF16BE, "dc00d800"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Make(c.units));
    EXPECT_EQ(Encode(*string, c.encoding), c.hex) << "encoding " << c.encoding;
    // Checked for the failing rows as well: an unencodable string is reported by the return value
    // alone and leaves no error pending for a later call to trip over.
    EXPECT_FALSE(KrErrorIsPending());
  }
}

TEST_F(StringEncodingTest, EuroSignInEachEncoding) {
  struct Case {
    KrStringEncoding encoding;
    const char *hex;
  };
  // ASCII has no euro sign and gives "?", 3f. In UTF-8 the bits of 0x20AC split into 0010, 000010
  // and 101100, which become e2, 82 and ac.
  const Case kCases[] = {
      {kKrStringEncodingASCII, "3f"},   {kKrStringEncodingNative, "80"},   {kKrStringEncodingUTF16BE, "20ac"},
      {kKrStringEncodingUTF32, "ac200000"}, {kKrStringEncodingUTF8, "e282ac"},
  };
  // From native storage the byte 0x80 must be mapped to U+20AC before it is written. Widening it
  // directly would give 0080 in UTF-16BE.
  for (bool unicode : {false, true}) {
    KrAutoValue<__KrString> euro(Make(u"\u20ac"sv, unicode));
    for (const Case &c : kCases) EXPECT_EQ(Encode(*euro, c.encoding), c.hex) << "encoding " << c.encoding;
  }
}

TEST_F(StringEncodingTest, UnsupportedEncodingsFailWithNoErrorPending) {
  KrAutoValue<__KrString> string(KrTestString("abc"));
  unsigned char bytes[] = {0x41, 0x42};
  for (uint32_t code : {2u, 3u, 11u, 0xFFFFFFFFu}) {
    KrStringEncoding encoding = static_cast<KrStringEncoding>(code);
    __KrString *created = nullptr;
    EXPECT_FALSE(KrStringCreateWithBytes(bytes, 2, encoding, false, created));
    // The encoding is checked even when there is nothing to decode, so an empty input with an
    // unknown encoding fails and does not return the empty string.
    EXPECT_FALSE(KrStringCreateWithBytes(bytes, 0, encoding, false, created));
    // The buffer is an array on the stack, so this call relies on a failed create leaving the
    // bytes with the caller. If it freed them on failure, it would free memory that was never
    // allocated.
    EXPECT_FALSE(KrStringCreateWithBytesAndRelease(bytes, 2, encoding, false, created));
    EXPECT_FALSE(KrStringDecode(kKrEmptyData, encoding, false, created));
    unsigned char *out;
    uint32_t count;
    EXPECT_FALSE(KrStringConvertToBytes(*string, encoding, false, out, count));
    __KrData *data = nullptr;
    EXPECT_FALSE(KrStringEncode(*string, encoding, false, data));
    EXPECT_FALSE(KrErrorIsPending()) << "code " << code;
  }
}

TEST_F(StringEncodingTest, DataFormsTakeOverOnlyOnSuccess) {
  KrAutoValue<__KrString> text(Make(u"caf\xe9 \u6f22"sv));
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrStringEncode(*text, kKrStringEncodingUTF16BE, false, data.out()));
  // The stored data is the bare big-endian units, with "é" as 00e9 and no mark in front.
  EXPECT_EQ(Hex(KrDataGetBytePtr(*data), KrDataGetLength(*data)), "00630061006600e900206f22");

  KrAutoValue<__KrString> decoded;
  ASSERT_TRUE(KrStringDecode(*data, kKrStringEncodingUTF16BE, false, decoded.out()));
  EXPECT_TRUE(KrStringIsEqualTo(*decoded, *text, kKrStringOptionCompareExact));

  // The and-release forms consume the caller's reference on success only.
  KrValueRetain(*data);
  EXPECT_FALSE(KrStringDecodeAndRelease(*data, static_cast<KrStringEncoding>(3), false, decoded.out()));
  EXPECT_EQ(data->references, 2u);
  ASSERT_TRUE(KrStringDecodeAndRelease(*data, kKrStringEncodingUTF16BE, false, decoded.out()));
  EXPECT_EQ(data->references, 1u);

  // The same pattern for the encoding direction: the failed call must leave the count at 2, and
  // the successful one must bring it to 1.
  KrValueRetain(*text);
  KrAutoValue<__KrData> utf8;
  EXPECT_FALSE(KrStringEncodeAndRelease(*text, static_cast<KrStringEncoding>(2), false, utf8.out()));
  EXPECT_EQ(text->references, 2u);
  ASSERT_TRUE(KrStringEncodeAndRelease(*text, kKrStringEncodingUTF8, false, utf8.out()));
  EXPECT_EQ(text->references, 1u);
  // python3: 'café 漢'.encode('utf-8')
  EXPECT_EQ(Hex(KrDataGetBytePtr(*utf8), KrDataGetLength(*utf8)), "636166c3a920e6bca2");
}

TEST_F(StringEncodingTest, Latin1DataKeepsC1ControlsInUnicodeStorage) {
  const unsigned char kBytes[] = {0x41, 0x80, 0x9f, 0xe9, 0xff, 0x00};
  KrAutoValue<__KrData> data;
  ASSERT_TRUE(KrDataCreateWithBytes(kBytes, sizeof kBytes, data.out()));
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateWithDataAsLatin1(*data, false, string.out()));
  // Latin-1 gives each byte the code point of the same value, so 0x80 stays U+0080 where the
  // native code page would read a euro sign. The sv suffix keeps the final zero, making six units
  // to match the six bytes.
  EXPECT_EQ(UnitsOf(*string), u"A\x80\x9f\xe9\xff\0"sv);
  EXPECT_FALSE(KrStringIsNative(*string));

  KrAutoValue<__KrData> ascii;
  ASSERT_TRUE(KrDataCreateWithBytes("AB", 2, ascii.out()));
  ASSERT_TRUE(KrStringCreateWithDataAsLatin1(*ascii, false, string.out()));
  EXPECT_EQ(UnitsOf(*string), u"AB");
  // Even "AB", which native storage could hold, comes out as UTF-16: this function doesn't pick
  // the storage by content.
  EXPECT_FALSE(KrStringIsNative(*string));
}

TEST_F(StringEncodingTest, NativeBytesBecomeTheStorage) {
  void *block;
  ASSERT_TRUE(KrMemoryAllocate(3, block));
  // Exactly three bytes are filled, with no terminator. The zero that EXPECT_STREQ needs at the
  // end of this test must therefore come from the string.
  std::memcpy(block, "a\x80z", 3);
  KrAutoValue<__KrString> string;
  ASSERT_TRUE(KrStringCreateWithBytesAndRelease(block, 3, kKrStringEncodingNative, false, string.out()));
  EXPECT_TRUE(KrStringIsNative(*string));
  EXPECT_EQ(UnitsOf(*string), u"a\u20acz");
  uint32_t length;
  EXPECT_STREQ(KrStringGetNativeCharPtrAndLength(*string, length), "a\x80z");
}

TEST_F(StringEncodingTest, NativeFormsNormaliseOnlyWhenAsked) {
  struct Case {
    std::u16string_view units;
    const char *plain;
    const char *normalised;
  };
  // The normalised forms are python3's
  // unicodedata.normalize('NFC', text).encode('cp1252', errors='replace').
  const Case kCases[] = {
      {u"e\u0301"sv, "653f", "e9"},
      {u"A\u030a\u0308"sv, "413f3f", "c53f"},
      {u"\u039a\u0301x"sv, "3f3f78", "3f3f78"},
      {u"na\xefve"sv, "6e61ef7665", "6e61ef7665"},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Make(c.units));
    char *chars;
    uint32_t count;
    ASSERT_TRUE(KrStringConvertToNative(*string, chars, count));
    // TakeHex frees the buffer, so chars can be filled again by the next conversion without a
    // leak.
    EXPECT_EQ(TakeHex(chars, count), c.plain);
    ASSERT_TRUE(KrStringNormalizeAndConvertToNative(*string, chars, count));
    EXPECT_EQ(TakeHex(chars, count), c.normalised);
    char *text;
    ASSERT_TRUE(KrStringNormalizeAndConvertToCString(*string, text));
    // This form returns no count, so the length has to come from strlen. That works because no
    // case here contains a zero unit.
    EXPECT_EQ(Hex(text, std::strlen(text)), c.normalised);
    KrMemoryDeallocate(text);
  }
}

TEST_F(StringEncodingTest, CodePointsOfEitherStorage) {
  struct Case {
    std::u16string_view units;
    bool unicode;
    std::vector<uint32_t> codepoints;
  };
  // In the first row the unit U+0080 and the euro sign, whose native byte is also 0x80, must stay
  // apart. Surrogate pairs are joined, but dc00 followed by d800 is in the wrong order to be a
  // pair, so each unit becomes a value of its own.
  const Case kCases[] = {
      {u"a\x80\u20ac"sv, false, {0x61, 0x80, 0x20ac}},
      {u"\u20ac\u0178"sv, false, {0x20ac, 0x178}},
      {u"A\U0001f600\U0001d11e"sv, true, {0x41, 0x1f600, 0x1d11e}},
      {u"\xdc00\xd800"sv, true, {0xdc00, 0xd800}},
      {u""sv, true, {}},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Make(c.units, c.unicode));
    uint32_t *codepoints;
    uint32_t count;
    ASSERT_TRUE(KrStringConvertToUTF32(*string, codepoints, count));
    EXPECT_EQ(std::vector<uint32_t>(codepoints, codepoints + count), c.codepoints);
    // For the empty string this reads codepoints[0], so even then a real buffer with a terminator
    // must come back.
    EXPECT_EQ(codepoints[count], 0u);
    KrMemoryDeallocate(codepoints);
  }
}

TEST_F(StringEncodingTest, TerminatedFormsCopyEmbeddedZeros) {
  for (bool unicode : {false, true}) {
    KrAutoValue<__KrString> string(Make(u"a\0\xe9"sv, unicode));
    char *text;
    ASSERT_TRUE(KrStringConvertToCString(*string, text));
    // Four bytes are compared: three characters and the terminator. The explicit length and the s
    // suffix are both needed, because otherwise the comparison would end at the zero after "a".
    EXPECT_EQ(std::string(text, 4), "a\0\xe9\0"s);
    KrMemoryDeallocate(text);
    char16_t *wide;
    ASSERT_TRUE(KrStringConvertToWString(*string, wide));
    EXPECT_EQ(std::u16string(wide, 4), u"a\0\xe9\0"s);
    KrMemoryDeallocate(wide);
    char *utf8;
    ASSERT_TRUE(KrStringConvertToUTF8String(*string, utf8));
    // One byte more than above, since "é" takes two bytes in UTF-8: 61 00 c3 a9 00.
    EXPECT_EQ(std::string(utf8, 5), "a\0\xc3\xa9\0"s);
    KrMemoryDeallocate(utf8);
  }
}

TEST_F(StringEncodingTest, OleStringsStopAtAZeroUnit) {
  struct Case {
    std::u16string_view units;
    bool unicode;
    std::u16string_view kept;
  };
  const Case kCases[] = {
      {u"ab\0cd"sv, false, u"ab"sv},
      {u"\u6f22\0x"sv, true, u"\u6f22"sv},
      {u"caf\xe9"sv, false, u"caf\xe9"sv},
      {u""sv, false, u""sv},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Make(c.units, c.unicode));
    char16_t *bstr;
    ASSERT_TRUE(KrStringConvertToBSTR(*string, bstr));
    uint32_t byte_count;
    // A BSTR points at its first unit, and the length sits in the four bytes before it. Copying it
    // out avoids reading the units through a pointer of another type.
    std::memcpy(&byte_count, reinterpret_cast<unsigned char *>(bstr) - 4, 4);
    // The prefix counts bytes, not units, and leaves out the terminator: "ab" gives 4.
    EXPECT_EQ(byte_count, 2 * c.kept.size());
    EXPECT_EQ(bstr[c.kept.size()], 0);
    KrAutoValue<__KrString> back;
    ASSERT_TRUE(KrStringCreateWithBSTR(bstr, back.out()));
    EXPECT_EQ(UnitsOf(*back), c.kept);
    // The pointer is not the start of the allocation, because the length lies before it, so it
    // goes to the BSTR function and not to KrMemoryDeallocate.
    KrStringFreeBSTR(bstr);
  }
  // Freeing a null BSTR must do nothing, so callers needn't test for it.
  KrStringFreeBSTR(nullptr);
}

TEST_F(StringEncodingTest, ConsoleTextIsUtf8BeforeAZeroUnit) {
  struct Case {
    std::u16string_view units;
    const char *hex;
  };
  // python3: text.encode('utf-8') of the units before the zero.
  const Case kCases[] = {
      {u"caf\xe9"sv, "636166c3a9"},
      {u"\u039a\0tail"sv, "ce9a"},
      {u"A\U0001f600"sv, "41f09f9880"},
      {u""sv, ""},
  };
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> string(Make(c.units));
    char *bytes;
    uint32_t count;
    ASSERT_TRUE(KrStringConvertToSysString(*string, bytes, count));
    EXPECT_EQ(TakeHex(bytes, count), c.hex);
    // The conversion changes the string it is given: "café", which Make can store natively, is in
    // UTF-16 storage afterwards. Callers must not assume that the storage stays as it was.
    EXPECT_FALSE(KrStringIsNative(*string));
  }
}

TEST_F(StringEncodingTest, MutableAndIndirectStringsEncodeTheirContent) {
  KrAutoValue<__KrString> base(Make(u"\u03b1\u03b2"sv));
  KrAutoValue<__KrString> mutable_copy;
  ASSERT_TRUE(KrStringMutableCopy(*base, mutable_copy.out()));
  EXPECT_EQ(Encode(*mutable_copy, kKrStringEncodingUTF8), "ceb1ceb2");
  ASSERT_TRUE(KrStringAppendNativeChars(*mutable_copy, "!", 1));
  // The appended "!" comes in as a native byte and is widened to the unit 0x0021, written as 2100
  // after the two Greek letters.
  EXPECT_EQ(Encode(*mutable_copy, kKrStringEncodingUTF16LE), "b103b2032100");
  // The append must not reach the string that the copy was made from, so base still has two
  // characters.
  EXPECT_EQ(Encode(*base, kKrStringEncodingUTF32BE), "000003b1000003b2");
}

}  // namespace
