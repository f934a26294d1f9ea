// The digest contexts checked against python3's hashlib over the standard
// vectors and messages of every length around the block sizes, fed whole and
// in uneven pieces; then what the contexts promise beyond the digest itself
// (MD5's peek, SHA-3 after its final, updates of no bytes).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/digest.h"
#include "script-lines.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Feeds the message in pieces of `piece` bytes (all at once for 0).
using DigestFunction = std::function<Bytes(const Bytes &message, size_t piece)>;

// Drives one context type through init, updates and final. The three functions come in as
// parameters so that a lambda can bind a size or rate the init needs. The size must be the count
// of bytes final writes, since the digest buffer is allocated to just that length.
template <typename Context, typename Init, typename Update, typename Final>
Bytes Run(const Bytes &message, size_t piece, size_t size, Init init, Update update, Final final) {
  Context context;
  init(context);
  // An empty message leaves piece at 0, but the loop below then ends before its first step, so the
  // zero stride does no harm and update is not called at all.
  if (piece == 0) piece = message.size();
  // The last piece is cut to what remains: 200 bytes in pieces of 63 go in as 63, 63, 63 and 11.
  for (size_t at = 0; at < message.size(); at += piece)
    update(context, message.data() + at, static_cast<int64_t>(std::min(piece, message.size() - at)));
  Bytes digest(size);
  final(context, digest.data());
  return digest;
}

DigestFunction Sha256(uint32_t size) {
  // The size is captured by value because the function lives on in kAlgorithms after this call has
  // returned. The inner lambda may capture by reference, as it runs only inside Run.
  return [size](const Bytes &message, size_t piece) {
    return Run<KrSha256Context>(
        message, piece, size, [&](KrSha256Context &c) { KrSha256Init(c, size); }, KrSha256Update, KrSha256Final);
  };
}

DigestFunction Sha512(uint32_t size) {
  return [size](const Bytes &message, size_t piece) {
    return Run<KrSha512Context>(
        message, piece, size, [&](KrSha512Context &c) { KrSha512Init(c, size); }, KrSha512Update, KrSha512Final);
  };
}

DigestFunction Sha3(uint32_t rate) {
  return [rate](const Bytes &message, size_t piece) {
    // SHA-3 keeps a state of 200 bytes, of which twice the digest size is not rate, so the digest
    // is (200 - rate) / 2 bytes. A rate of 136 gives 100 - 68 = 32.
    return Run<KrSha3Context>(
        message, piece, 100 - rate / 2, [&](KrSha3Context &c) { KrSha3Init(c, rate); }, KrSha3Update, KrSha3Final);
  };
}

// The keys are the algorithm names the script prints. An unknown name makes at() throw, which
// fails the test.
const std::map<std::string, DigestFunction> kAlgorithms = {
    {"md5",
     [](const Bytes &message, size_t piece) {
       return Run<KrMd5Context>(message, piece, kKrMd5DigestSize, KrMd5Init, KrMd5Update, KrMd5Final);
     }},
    {"sha1",
     [](const Bytes &message, size_t piece) {
       return Run<KrSha1Context>(message, piece, kKrSha1DigestSize, KrSha1Init, KrSha1Update, KrSha1Final);
     }},
    {"sha224", Sha256(kKrSha224DigestSize)},
    {"sha256", Sha256(kKrSha256DigestSize)},
    {"sha384", Sha512(kKrSha384DigestSize)},
    {"sha512", Sha512(kKrSha512DigestSize)},
    {"sha3_224", Sha3(kKrSha3_224Rate)},
    {"sha3_256", Sha3(kKrSha3_256Rate)},
    {"sha3_384", Sha3(kKrSha3_384Rate)},
    {"sha3_512", Sha3(kKrSha3_512Rate)},
};

// A name is one of three fixed words or a decimal length. The script has to build the same bytes
// for the same name, or its digests won't match.
Bytes Message(const std::string &name) {
  if (name == "abc") return Bytes{'a', 'b', 'c'};
  if (name == "two-blocks") {
    std::string text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    return Bytes(text.begin(), text.end());
  }
  if (name == "million-a") return Bytes(1000000, 'a');
  size_t length = std::stoul(name);
  Bytes bytes(length);
  // Adding the length makes messages of nearby lengths differ from their first byte on. For length
  // 200 the bytes begin 200, 231, 6, the last from 262 % 256.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>((i * 31 + length) % 256);
  return bytes;
}

std::string Hex(const Bytes &bytes) {
  std::string text;
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

TEST(DigestTest, MatchesHashlibWholeAndInPieces) {
  size_t lines = KrTestScriptLines(KR_TEST_DIR, "digest-vectors.py", [](const std::string &line) {
    char algorithm[16], name[16], expected[160];
    // Each width is one less than its array, which leaves room for the closing nul. The longest
    // digest is 64 bytes, or 128 hex digits. A failed assertion returns from this lambda only.
    ASSERT_EQ(std::sscanf(line.c_str(), "%15s %15s %159s", algorithm, name, expected), 3) << line;
    const DigestFunction &digest = kAlgorithms.at(algorithm);
    Bytes message = Message(name);
    // Pieces of 1, of a prime, and of one less than a block misalign every
    // boundary of the buffering.
    for (size_t piece : {size_t(0), size_t(1), size_t(7), size_t(63), size_t(135)}) {
      // Spares the million-byte message a million updates of one byte.
      if (piece == 1 && message.size() > 5000) continue;
      EXPECT_EQ(Hex(digest(message, piece)), expected) << algorithm << " of " << name << " in pieces of " << piece;
    }
  });
  // If the script printed nothing, no expectation above would run and the test would pass without
  // checking a digest.
  EXPECT_GT(lines, 0u);
}

TEST(DigestTest, Md5PeekLeavesTheContextGoing) {
  Bytes message = Message("200");
  KrMd5Context context;
  KrMd5Init(context);
  // 70 bytes are one whole MD5 block of 64 and 6 bytes left over, so the peek has to pad a partly
  // filled block.
  KrMd5Update(context, message.data(), 70);
  unsigned char peeked[kKrMd5DigestSize], prefix[kKrMd5DigestSize];
  KrMd5Peek(context, peeked);
  KrMd5Digest(message.data(), 70, prefix);
  EXPECT_EQ(Hex(Bytes(peeked, peeked + 16)), Hex(Bytes(prefix, prefix + 16)));

  KrMd5Update(context, message.data() + 70, 130);
  unsigned char whole[kKrMd5DigestSize];
  KrMd5Final(context, whole);
  // Had the peek left its padding or length in the context, the digest of all 200 bytes would come
  // out different here.
  EXPECT_EQ(Hex(Bytes(whole, whole + 16)), Hex(kAlgorithms.at("md5")(message, 0)));
}

TEST(DigestTest, UpdatesOfNoBytesChangeNothing) {
  const Bytes empty_md5 = kAlgorithms.at("md5")({}, 0);
  unsigned char digest[kKrMd5DigestSize];
  KrMd5Context context;
  KrMd5Init(context);
  KrMd5Update(context, "ignored", 0);
  // The length is signed, and a negative one has to count as no bytes, not turn into a huge
  // unsigned size.
  KrMd5Update(context, "ignored", -5);
  KrMd5Final(context, digest);
  EXPECT_EQ(Hex(Bytes(digest, digest + 16)), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hex(empty_md5), "d41d8cd98f00b204e9800998ecf8427e");

  KrSha3Context sha3;
  KrSha3Init(sha3, kKrSha3_256Rate);
  KrSha3Update(sha3, "ignored", -1);
  unsigned char sha3_digest[32];
  KrSha3Final(sha3, sha3_digest);
  EXPECT_EQ(Hex(Bytes(sha3_digest, sha3_digest + 32)), Hex(kAlgorithms.at("sha3_256")({}, 0)));
}

TEST(DigestTest, Sha3AnswersTheSameDigestAfterItsFinal) {
  const Bytes abc = Message("abc");
  KrSha3Context context;
  KrSha3Init(context, kKrSha3_512Rate);
  EXPECT_EQ(KrSha3DigestSize(context), 64u);
  KrSha3Update(context, abc.data(), 3);
  unsigned char first[64], second[64];
  KrSha3Final(context, first);
  // An update after the final has to be ignored: the second digest is still that of "abc", not of
  // "abcabc".
  KrSha3Update(context, abc.data(), 3);
  KrSha3Final(context, second);
  EXPECT_EQ(Hex(Bytes(first, first + 64)), Hex(Bytes(second, second + 64)));
  EXPECT_EQ(Hex(Bytes(first, first + 64)), Hex(kAlgorithms.at("sha3_512")(abc, 0)));
}

}  // namespace
