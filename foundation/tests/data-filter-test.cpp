// Data filters checked against the base64 and gzip commands: both directions,
// line breaks and stray characters in base64, and gzip members that are
// concatenated, truncated, corrupted or carry a wrong CRC or length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation-fixture.h"
#include "foundation/data-filter.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

using Bytes = std::vector<unsigned char>;

class DataFilterTest : public KrFoundationTest {};

// status is the exit code of the shell that ran the command, or -1 when it did not exit normally.
// output holds what the command wrote to its standard output; its error text is dropped.
struct ToolResult {
  int status;
  Bytes output;
};

// Runs a shell command with the bytes on its standard input.
ToolResult RunTool(const std::string &command, const Bytes &input) {
  // The input goes through a temporary file, not a second pipe. Feeding and draining two pipes
  // from one thread can block both sides once a pipe is full.
  char path[] = "/tmp/data-filter-test-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  // The redirections follow the command, so a command that ends in # turns them into a shell
  // comment. DecompressesTheToolsMembers uses this to give gzip a file name instead of standard
  // input.
  std::string line = command + " < " + path + " 2>/dev/null";
  FILE *pipe = popen(line.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  ToolResult result{-1, {}};
  unsigned char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.insert(result.output.end(), buffer, buffer + got);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The file goes only after pclose has waited for the command, which reads from it until then.
  unlink(path);
  return result;
}

Bytes BytesOfText(const std::string &text) { return Bytes(text.begin(), text.end()); }

// Deterministic bytes; every fourth run repeats so that deflate finds matches.
Bytes Sample(size_t count, unsigned seed) {
  Bytes bytes(count);
  // Unsigned arithmetic wraps by definition, so the same count and seed give the same bytes on
  // every run.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    // Bytes 0 to 15, 64 to 79 and so on spell a to g over and over. The others take the top byte
    // of the state, since the low bits of such a generator repeat after short periods.
    bytes[i] = (i / 16) % 4 == 0 ? static_cast<unsigned char>('a' + i % 7) : static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

// The holder is returned by value and, as a temporary, lives to the end of the full expression.
// That is why callers can write DataOf(bytes).get() inside a call without keeping the value
// themselves.
KrAutoValue<__KrData> DataOf(const Bytes &bytes) {
  KrAutoValue<__KrData> data;
  EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()));
  return KrAutoValue<__KrData>(data.take());
}

// Copies the bytes out, so the result stays valid after the data value has been released or
// changed.
Bytes BytesOf(__KrData *data) {
  const unsigned char *bytes = KrDataGetBytePtr(data);
  return Bytes(bytes, bytes + KrDataGetLength(data));
}

// Uses the length the string reports, not a terminator, so a zero character inside the text would
// not cut it short.
std::string NativeText(__KrString *string) {
  uint32_t length;
  const char *chars = KrStringGetNativeCharPtrAndLength(string, length);
  return std::string(chars, length);
}

std::string Encode(const Bytes &bytes) {
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(KrFiltersBase64Encode(DataOf(bytes).get(), text.out()));
  return NativeText(text.get());
}

// Expects the filter to succeed even for text without a single base64 character; such input shows
// up as empty bytes, not as a failure.
Bytes Decode(const std::string &text) {
  KrAutoValue<__KrString> string(KrTestString(text.c_str()));
  KrAutoValue<__KrData> data;
  EXPECT_TRUE(KrFiltersBase64Decode(string.get(), data.out()));
  return BytesOf(data.get());
}

// The filter ends a last line shorter than 72 characters without a line feed.
std::string ToolBase64(const Bytes &bytes) {
  Bytes output = RunTool("base64 -w 72", bytes).output;
  std::string text(output.begin(), output.end());
  // The search starts before the final line feed and so finds the end of the line before it; with
  // a single line, npos + 1 wraps to 0. For 55 bytes the tool writes 72 characters, a feed, 4
  // characters and a feed, 78 in all. line_start is 73, the last line holds 78 - 1 - 73 = 4
  // characters, and its feed is removed.
  size_t line_start = text.empty() ? 0 : text.rfind('\n', text.size() - 2) + 1;
  if (!text.empty() && text.size() - 1 - line_start != 72) text.pop_back();
  return text;
}

// 54 bytes fill one line of 72 characters and 108 fill two, so the sizes on both sides of each are
// listed. 0 to 4 run through the possible padding lengths.
const size_t kSizes[] = {0, 1, 2, 3, 4, 53, 54, 55, 107, 108, 109, 1000, 4099};

TEST_F(DataFilterTest, Base64EncodingMatchesTheTool) {
  for (size_t size : kSizes) {
    Bytes bytes = Sample(size, static_cast<unsigned>(size));
    EXPECT_EQ(Encode(bytes), ToolBase64(bytes)) << size;
  }
}

TEST_F(DataFilterTest, Base64DecodingReadsTheToolsText) {
  for (size_t size : kSizes) {
    Bytes bytes = Sample(size, static_cast<unsigned>(size) + 7);
    // Lines of 60 characters differ from the 72 the encoder writes, so the decoder cannot pass by
    // relying on its own line length.
    Bytes text = RunTool("base64 -w 60", bytes).output;
    EXPECT_EQ(Decode(std::string(text.begin(), text.end())), bytes) << size;
  }
}

TEST_F(DataFilterTest, Base64DecodingSkipsWhatTheToolIgnores) {
  Bytes bytes = Sample(200, 3);
  std::string clean = ToolBase64(bytes);
  std::string noisy;
  for (size_t i = 0; i < clean.size(); ++i) {
    noisy += clean[i];
    // Noise after every fifth character lands at changing places within the groups of four. The
    // hyphen is no letter of the standard base64 alphabet, so it must be skipped too.
    if (i % 5 == 4) noisy += " *\r\n-\t";
  }
  Bytes reference = RunTool("base64 -d -i", BytesOfText(noisy)).output;
  // Checking the tool against the known bytes first tells a tool that treats the noise differently
  // from a filter that fails.
  EXPECT_EQ(reference, bytes);
  EXPECT_EQ(Decode(noisy), bytes);
}

struct Base64Case {
  const char *text;
  const char *bytes;
};

// Decoding ends at the first equals sign: TWE=TWFu gives Ma and the second group is not read.
// Padding may be missing, so TQ and TQ== both give M. A single character carries only 6 bits, less
// than a byte, so T gives nothing.
const Base64Case kBase64Cases[] = {
    {"TWFu", "Man"},         {"TW Fu\n", "Man"},         {"TQ", "M"},         {"TQ==", "M"},
    {"TWE", "Ma"},           {"TWE=TWFu", "Ma"},         {"TW=Fu", "M"},      {"", ""},
    {"T", ""},               {"TWFuTWFu=xyz", "ManMan"}, {"!!!", ""},         {"TWFu\nTWFu\n", "ManMan"},
};

TEST_F(DataFilterTest, Base64DecodingEdgeCases) {
  for (const Base64Case &c : kBase64Cases) EXPECT_EQ(Decode(c.text), BytesOfText(c.bytes)) << c.text;
}

TEST_F(DataFilterTest, Base64LinesHoldSeventyTwoCharacters) {
  EXPECT_EQ(Encode(BytesOfText("Man")), "TWFu");
  EXPECT_EQ(Encode(Bytes{0x4D}), "TQ==");
  std::string full = Encode(Bytes(54, 'x'));
  // 54 bytes make 54 / 3 * 4 = 72 characters, and a full line gets its feed even when nothing
  // follows, hence 73.
  EXPECT_EQ(full.size(), 73u);
  EXPECT_EQ(full.back(), '\n');
  std::string longer = Encode(Bytes(55, 'x'));
  // The 55th byte adds a group of four characters after the feed, and that short line has no feed
  // of its own: 72 + 1 + 4 = 77.
  EXPECT_EQ(longer.size(), 77u);
  EXPECT_EQ(longer[72], '\n');
}

Bytes Compress(const Bytes &bytes) {
  KrAutoValue<__KrData> compressed;
  EXPECT_TRUE(KrFiltersCompress(DataOf(bytes).get(), compressed.out()));
  return BytesOf(compressed.get());
}

// Whether the filter took the bytes, and what it made of them.
bool Decompress(const Bytes &bytes, Bytes &r_output) {
  KrAutoValue<__KrData> plain;
  if (!KrFiltersDecompress(DataOf(bytes).get(), plain.out())) return false;
  r_output = BytesOf(plain.get());
  return true;
}

TEST_F(DataFilterTest, CompressedMembersAreReadByTheTool) {
  // 70000 bytes is more than deflate's 32 KB window and more than one stored block can hold, so
  // the largest size goes past both limits.
  for (size_t size : {size_t{0}, size_t{1}, size_t{100}, size_t{70000}}) {
    Bytes bytes = Sample(size, 11);
    Bytes member = Compress(bytes);
    EXPECT_TRUE(KrFiltersIsCompressed(DataOf(member).get()));
    ToolResult plain = RunTool("gzip -dc", member);
    EXPECT_EQ(plain.status, 0) << size;
    EXPECT_EQ(plain.output, bytes) << size;
    Bytes back;
    EXPECT_TRUE(Decompress(member, back));
    EXPECT_EQ(back, bytes);
  }
}

TEST_F(DataFilterTest, CompressingNothingGivesAnEmptyMember) {
  Bytes member = Compress({});
  const Bytes header = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x03};
  // Ten bytes of header, two of deflate data for an empty block and eight of trailer make 20. The
  // trailer holds the CRC and the length, and both are zero for no input.
  ASSERT_EQ(member.size(), 20u);
  EXPECT_EQ(Bytes(member.begin(), member.begin() + 10), header);
  EXPECT_EQ(Bytes(member.end() - 8, member.end()), Bytes(8, 0));
  // Starts with one byte so that an empty result can be told from an output that was never
  // written.
  Bytes back{1};
  EXPECT_TRUE(Decompress(member, back));
  EXPECT_TRUE(back.empty());
}

TEST_F(DataFilterTest, DecompressesTheToolsMembers) {
  Bytes bytes = Sample(5000, 5);
  char path[] = "/tmp/data-filter-named-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // Compressing a named file stores its name in the header (FNAME).
  Bytes named = RunTool(std::string("gzip -c ") + path + " #", {}).output;
  unlink(path);
  ASSERT_GT(named.size(), 10u);
  // Bit 3 of the flags says that a name follows the fixed header. Without this check the test
  // could pass on a member that has no name to skip.
  EXPECT_NE(named[3] & 8, 0);
  Bytes plain = RunTool("gzip -c -n -9", bytes).output;
  for (const Bytes *member : {&named, &plain}) {
    Bytes back;
    EXPECT_TRUE(Decompress(*member, back));
    EXPECT_EQ(back, bytes);
  }
}

TEST_F(DataFilterTest, ConcatenatedMembersGiveAllTheirBytes) {
  Bytes first = Sample(300, 1);
  Bytes second = Sample(2000, 2);
  // One member comes from the filter and the other from the tool, so the reader has to carry on
  // across members written by different compressors.
  Bytes joined = Compress(first);
  Bytes tool_member = RunTool("gzip -c -n", second).output;
  joined.insert(joined.end(), tool_member.begin(), tool_member.end());
  Bytes expected = RunTool("gzip -dc", joined).output;
  Bytes back;
  EXPECT_TRUE(Decompress(joined, back));
  EXPECT_EQ(back, expected);
  // Guards the reference as well: if the tool had stopped after the first member, both outputs
  // could agree and still lack 2000 bytes.
  EXPECT_EQ(back.size(), first.size() + second.size());
}

TEST_F(DataFilterTest, TruncatedMembersFailAtEveryLength) {
  Bytes member = RunTool("gzip -c -n", Sample(400, 9)).output;
  // Length 0 is part of the loop, so empty input has to fail as well. The loop stops one byte
  // short of the whole member.
  for (size_t length = 0; length < member.size(); ++length) {
    Bytes cut(member.begin(), member.begin() + length);
    Bytes back;
    EXPECT_FALSE(Decompress(cut, back)) << length;
  }
  Bytes cut(member.begin(), member.end() - 1);
  EXPECT_NE(RunTool("gzip -dc", cut).status, 0);
}

TEST_F(DataFilterTest, CorruptMembersFailWhereTheToolFails) {
  Bytes bytes = Sample(150, 4);
  Bytes member = RunTool("gzip -c -n", bytes).output;
  for (size_t offset = 0; offset < member.size(); ++offset) {
    Bytes corrupt = member;
    corrupt[offset] ^= 0x55;
    ToolResult tool = RunTool("gzip -dc", corrupt);
    Bytes back;
    bool ok = Decompress(corrupt, back);
    // Not all damage makes a member unreadable: a changed time in the header at offsets 4 to 7
    // leaves the data whole. The tool therefore decides what is expected at each offset. gzip
    // exits with 1 on an error and 2 on a warning, and a warning asserts nothing here.
    if (tool.status == 0) {
      EXPECT_TRUE(ok) << offset;
      EXPECT_EQ(back, tool.output) << offset;
    } else if (tool.status == 1) {
      EXPECT_FALSE(ok) << offset;
    }
  }
}

TEST_F(DataFilterTest, WrongCrcOrLengthFails) {
  Bytes member = Compress(Sample(500, 8));
  // The trailer is four bytes of CRC followed by four of length. Counted from the end, 8 and 5 are
  // the first and last byte of the CRC, and 4 and 1 those of the length.
  for (size_t from_end : {size_t{8}, size_t{5}, size_t{4}, size_t{1}}) {
    Bytes corrupt = member;
    corrupt[corrupt.size() - from_end] ^= 1;
    EXPECT_NE(RunTool("gzip -dc", corrupt).status, 0) << from_end;
    Bytes back;
    EXPECT_FALSE(Decompress(corrupt, back)) << from_end;
  }
}

TEST_F(DataFilterTest, TrailingBytesAfterTheLastMemberFail) {
  Bytes member = Compress(Sample(100, 6));
  // This is the first byte of a member header, so what follows the member looks like the start of
  // another one that is cut off at once.
  member.push_back(0x1F);
  Bytes back;
  EXPECT_FALSE(Decompress(member, back));
}

struct CompressedTestCase {
  Bytes bytes;
  bool compressed;
};

TEST_F(DataFilterTest, CompressedTestLooksAtTheHeader) {
  // Ten bytes are the least that can count, so the right start with only nine is refused. The
  // flags may use the five low bits: 31 is accepted and 32 is not.
  const CompressedTestCase cases[] = {
      {{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3}, true},
      {{0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0}, false},
      {{0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3}, false},
      {{0x1F, 0x8B, 0x08, 31, 0, 0, 0, 0, 0, 3}, true},
      {{0x1F, 0x8B, 0x08, 32, 0, 0, 0, 0, 0, 3}, false},
      {{}, false},
  };
  for (const CompressedTestCase &c : cases) EXPECT_EQ(KrFiltersIsCompressed(DataOf(c.bytes).get()), c.compressed);
}

TEST_F(DataFilterTest, HeaderFieldsRunningOffTheEndFail) {
  // Each case sets one flag whose field does not fit. Flags 8 and 16 announce text that has no
  // closing zero, and flag 4 a field of 0xFFFF = 65535 bytes. Flag 2 takes two bytes for a header
  // checksum, which leaves 19 - 12 = 7, fewer than the eight of the trailer.
  const Bytes cases[] = {
      {0x1F, 0x8B, 0x08, 8, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
      {0x1F, 0x8B, 0x08, 4, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x1F, 0x8B, 0x08, 16, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'},
      {0x1F, 0x8B, 0x08, 2, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Bytes &bytes : cases) {
    Bytes back;
    EXPECT_FALSE(Decompress(bytes, back));
  }
}

// text is the plain form and encoded the escaped one in both tables, so the decoding test reads
// each row from right to left.
struct UrlCase {
  const char *text;
  const char *encoded;
};

// The encoding is that of web forms: a space becomes a plus sign, and a lone line feed is written
// as the pair %0D%0A. The tilde is escaped, while the star is not.
const UrlCase kUrlEncodeCases[] = {
    {"a b", "a+b"},
    {"AZaz09*-._", "AZaz09*-._"},
    {"~/?&=", "%7E%2F%3F%26%3D"},
    {"one\ntwo", "one%0D%0Atwo"},
    {"", ""},
};

TEST_F(DataFilterTest, UrlEncoding) {
  for (const UrlCase &c : kUrlEncodeCases) {
    KrAutoValue<__KrString> encoded;
    ASSERT_TRUE(KrFiltersUrlEncode(KrAutoValue<__KrString>(KrTestString(c.text)).get(), encoded.out()));
    EXPECT_EQ(NativeText(encoded.get()), c.encoded) << c.text;
  }
  const char16_t accented[] = u"caf\u00E9";
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrStringCreateWithChars(accented, 4, text.out()));
  KrAutoValue<__KrString> encoded;
  ASSERT_TRUE(KrFiltersUrlEncode(text.get(), encoded.out()));
  // U+00E9 takes two bytes in UTF-8 and so two escapes. Encoding the native byte would give the
  // single escape %E9.
  EXPECT_EQ(NativeText(encoded.get()), "caf%C3%A9");
}

// An escaped CR LF, a raw CR LF and a lone CR each become one line feed. An escape with two wrong
// digits gives no character, while one cut off by the end of the text stays as it stands, as in
// 50% and 5%4.
const UrlCase kUrlDecodeCases[] = {
    {"a bA", "a+b%41"},
    {"x\ny", "x%0D%0Ay"},
    {"x\ny\nz", "x\r\ny\rz"},
    {"J", "%4a%zz"},
    {"50%", "50%"},
    {"5%4", "5%4"},
};

TEST_F(DataFilterTest, UrlDecoding) {
  for (const UrlCase &c : kUrlDecodeCases) {
    KrAutoValue<__KrString> decoded;
    ASSERT_TRUE(KrFiltersUrlDecode(KrAutoValue<__KrString>(KrTestString(c.encoded)).get(), decoded.out()));
    EXPECT_EQ(std::string(KrStringGetCString(decoded.get())), c.text) << c.encoded;
  }
}

// The decoded bytes read in the native code page: E9 is e acute, 80 the euro.
TEST_F(DataFilterTest, UrlDecodingAsNativeReadsTheBytesNatively) {
  KrAutoValue<__KrString> decoded;
  ASSERT_TRUE(KrFiltersUrlDecodeAs(KrAutoValue<__KrString>(KrTestString("caf%E9+%80%")).get(),
                                   kKrStringEncodingNative, decoded.out()));
  const std::u16string expected = u"caf\u00e9 \u20ac%";
  // This has to stop the test on a mismatch, because the loop below indexes the decoded string up
  // to the expected length.
  ASSERT_EQ(KrStringGetLength(decoded.get()), expected.size());
  for (uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(KrStringGetCharAtIndex(decoded.get(), i), expected[i]);
}

TEST_F(DataFilterTest, UrlDecodingAgreesWithPython) {
  const char *encoded = "caf%C3%A9+au+lait%21";
  Bytes reference = RunTool("python3 -c 'import sys,urllib.parse;sys.stdout.buffer.write(urllib.parse.unquote_plus("
                            "sys.stdin.read()).encode())'",
                            BytesOfText(encoded))
                        .output;
  KrAutoValue<__KrString> decoded;
  ASSERT_TRUE(KrFiltersUrlDecode(KrAutoValue<__KrString>(KrTestString(encoded)).get(), decoded.out()));
  KrAutoValue<__KrData> utf8;
  // Python writes UTF-8, so the decoded string is brought into the same form before the bytes are
  // compared.
  ASSERT_TRUE(KrStringEncode(decoded.get(), kKrStringEncodingUTF8, false, utf8.out()));
  EXPECT_EQ(BytesOf(utf8.get()), reference);
}

}  // namespace
