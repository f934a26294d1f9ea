// md5Digest, sha1Digest and messageDigest checked against coreutils' digest
// programs and python3's hashlib over the same bytes, and the algorithm names
// messageDigest takes and refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/exec/security-digests.h"
#include "strings-fixture.h"

namespace {

class SecurityDigestsTest : public KrStringsTest {
 protected:
  // Two lower-case digits for each byte, the form in which the tools print a digest. The bytes are
  // taken as unsigned char, so values from 0x80 up do not turn negative and print as eight digits.
  static std::string hexOf(__KrData *data) {
    std::string text;
    char pair[3];
    for (unsigned char byte : bytes(data)) {
      std::snprintf(pair, sizeof pair, "%02x", byte);
      text += pair;
    }
    return text;
  }
};

// Bytes of every value, longer than two blocks of the widest family.
KrTestBytes Sample() {
  KrTestBytes sample(300);
  // 7 is odd, so the first 256 steps meet each byte value once: index 36 gives 255 and index 37
  // wraps round to 6. The widest block among the algorithms tested is the 144 bytes of SHA3-224,
  // and two of those make 288, less than 300.
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<unsigned char>(i * 7 + 3);
  return sample;
}

// The first word of the command's output with the sample on its input.
std::string ToolDigest(const std::string &command, const KrTestBytes &input) {
  // A writable array, because mkstemp puts the name it chose in place of the X's; the command
  // below needs that name.
  char path[] = "/tmp/security-digests-test-XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  // The shell feeds the file to standard input, so the same call serves the digest programs and
  // the python one. Digest programs print a file name after the digest, and reading a single word
  // leaves that out.
  FILE *pipe = popen((command + " < " + path).c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char word[256] = "";
  EXPECT_EQ(std::fscanf(pipe, "%255s", word), 1) << command;
  // pclose waits for the command and returns its exit status, so a tool that is missing or fails
  // is noticed. The file is removed only after that, when nobody reads it any more.
  EXPECT_EQ(pclose(pipe), 0) << command;
  unlink(path);
  return word;
}

// Builds a command that hashes its standard input as raw bytes. The single quotes keep the shell
// away from the parentheses, and the name is used as a hashlib attribute, hence "sha3_224" with an
// underscore.
std::string Hashlib(const char *algorithm) {
  return std::string("python3 -c 'import hashlib,sys; print(hashlib.") + algorithm +
         "(sys.stdin.buffer.read()).hexdigest())'";
}

TEST_F(SecurityDigestsTest, EveryAlgorithmMatchesAReferenceTool) {
  struct Case {
    const char *name;
    std::string command;
  };
  // The names are written in differing case on purpose, as "sha-1", "SHA-224" and "Sha-512" must
  // all be recognized.
  const Case kCases[] = {
      {"md5", "md5sum"},           {"sha-1", "sha1sum"},
      {"SHA-224", "sha224sum"},    {"sha-256", "sha256sum"},
      {"sha-384", "sha384sum"},    {"Sha-512", "sha512sum"},
      {"sha3-224", Hashlib("sha3_224")}, {"SHA3-256", Hashlib("sha3_256")},
      {"sha3-384", Hashlib("sha3_384")}, {"sha3-512", Hashlib("sha3_512")},
  };
  const KrTestBytes sample = Sample();
  KrAutoValue<__KrData> input(data(sample));
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> name(KrTestString(c.name));
    KrAutoValue<__KrData> digest;
    ASSERT_TRUE(KrSecurityEvalMessageDigest(context, input.get(), name.get(), digest.out())) << c.name;
    EXPECT_EQ(hexOf(digest.get()), ToolDigest(c.command, sample)) << c.name;
  }

  // The two functions with a fixed algorithm are held to the same tools as the rows above.
  KrAutoValue<__KrData> md5, sha1;
  ASSERT_TRUE(KrSecurityEvalMd5Digest(context, input.get(), md5.out()));
  EXPECT_EQ(hexOf(md5.get()), ToolDigest("md5sum", sample));
  ASSERT_TRUE(KrSecurityEvalSha1Digest(context, input.get(), sha1.out()));
  EXPECT_EQ(hexOf(sha1.get()), ToolDigest("sha1sum", sample));
}

TEST_F(SecurityDigestsTest, EmptyDataHasTheDigestOfTheEmptyMessage) {
  KrAutoValue<__KrData> md5, sha1;
  ASSERT_TRUE(KrSecurityEvalMd5Digest(context, kKrEmptyData, md5.out()));
  // Both digests of the empty message are well-known constants, so no tool has to be run.
  EXPECT_EQ(hexOf(md5.get()), "d41d8cd98f00b204e9800998ecf8427e");
  ASSERT_TRUE(KrSecurityEvalSha1Digest(context, kKrEmptyData, sha1.out()));
  EXPECT_EQ(hexOf(sha1.get()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(SecurityDigestsTest, NamesOfNoRowFailWithoutANumber) {
  // Apart from case, a name must match exactly: a missing hyphen, an underscore, a blank at the
  // end or an empty name is refused, like algorithms that are not offered.
  for (const char *name : {"sha256", "sha1", "sha3_256", "sha-1 ", "", "md4", "keccak-256"}) {
    KrAutoValue<__KrString> text(KrTestString(name));
    KrAutoValue<__KrData> digest;
    EXPECT_FALSE(KrSecurityEvalMessageDigest(context, kKrEmptyData, text.get(), digest.out())) << name;
    // The call returns false, yet the failure carries the number 0.
    EXPECT_EQ(failure(), 0u) << name;
  }
}

}  // namespace
