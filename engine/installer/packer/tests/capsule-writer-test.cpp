// The capsule writer against the capsule layout as python3's standard
// library writes it (the installer tests' generator) and python3's zlib.
#include <gtest/gtest.h>

#include <random>

#include "engine/installer/capsule.h"
#include "engine/installer/packer/capsule-writer.h"
#include "engine/installer/packer/pack.h"
#include "engine/installer/packer/tests/packer-test-support.h"
#include "engine/runtime/stream.h"

namespace {

// The installer's reader reads stacks as the plain engine does.
class CapsuleWriterTest : public testing::Test {
 protected:
  void SetUp() override { KrPackInstall(); }
};

TEST_F(CapsuleWriterTest, HeadersTakeTheShortFormWhereKindAndLengthFit) {
  struct Case {
    uint32_t kind;
    uint32_t length;
    KrTestBytes header;
  };
  const Case kCases[] = {
      {10, 102, {0x0A, 0x00, 0x00, 0x66}},
      {0, 0, {0x00, 0x00, 0x00, 0x00}},
      {127, 0xFFFFFF, {0x7F, 0xFF, 0xFF, 0xFF}},
      {2 + 128, 5 + (1u << 24), {0x82, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x01}},
      {3, 1u << 24, {0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
  };
  for (const Case &item : kCases) {
    const KrTestBytes body(item.length, 0x5A);
    KrPackBytes bytes;
    KrCapsuleAppendSection(item.kind, body.data(), item.length, bytes);
    ASSERT_EQ(bytes.size(), item.header.size() + item.length + (-item.length & 3)) << item.kind;
    EXPECT_EQ(KrTestBytes(bytes.begin(), bytes.begin() + item.header.size()), item.header) << item.kind;
    EXPECT_EQ(KrTestBytes(bytes.end() - (-item.length & 3), bytes.end()), KrTestBytes(-item.length & 3, 0))
        << "padding after a body of " << item.length;
  }
}

TEST_F(CapsuleWriterTest, LaysOutAndCompressesAsTheReferenceWriterDoes) {
  KrTestFolder folder;
  const std::vector<KrCapsuleSectionBody> sections = {
      {kKrCapsuleSectionScriptOnlyStack, KrTestBytesOf("script \"Main\"\non startUp\nend startUp\n")},
      {kKrCapsuleSectionAuxiliaryStack, KrTestBytesOf("QIVO8100 and a body of some length")},
      {kKrCapsuleSectionAuxiliaryScriptOnlyStack, KrTestBytesOf("script \"Lib\"")},
      {kKrCapsuleSectionStartupScript, KrTestBytesOf(std::string("put 1\0", 6))},
  };
  KrPackBytes compressed;
  std::string message;
  ASSERT_TRUE(KrCapsuleCompress(KrCapsuleLayOut(sections), compressed, message)) << message;
  KrTestWriteFile(folder / "capsule", compressed);
  for (size_t i = 0; i < sections.size(); ++i)
    KrTestWriteFile(folder / ("body" + std::to_string(i)), sections[i].body);

  // The reference lays the same sections out after a prologue; zlib must
  // give back exactly those bytes, followed by 4 to 7 zero bytes that make
  // a multiple of 4.
  const std::string check =
      "import importlib.util, sys, zlib\n"
      "spec = importlib.util.spec_from_file_location('capsule', sys.argv[1])\n"
      "capsule = importlib.util.module_from_spec(spec); spec.loader.exec_module(capsule)\n"
      "folder = sys.argv[2]\n"
      "kinds = [4, 7, 8, 10]\n"
      "parts = [(1, bytes(8))] + [(k, open('%s/body%d' % (folder, i), 'rb').read()) for i, k in enumerate(kinds)]\n"
      "data = open(folder + '/capsule', 'rb').read()\n"
      "inflater = zlib.decompressobj(-15)\n"
      "plain = inflater.decompress(data)\n"
      "assert inflater.eof, 'the deflate stream does not end'\n"
      "assert plain == capsule.sections(parts), 'the sections differ from the reference'\n"
      "tail = inflater.unused_data\n"
      "assert 4 <= len(tail) <= 7 and tail == bytes(len(tail)), 'padding %r' % tail\n"
      "assert len(data) % 4 == 0\n";
  KrTestWriteFile(folder / "check.py", KrTestBytesOf(check));
  const std::string generator =
      (std::filesystem::path(KR_TEST_DIR) / "../../tests/make-capsule.py").lexically_normal().string();
  std::string output;
  EXPECT_EQ(KrTestRunCapturing("python3 '" + folder / "check.py" + "' '" + generator + "' '" + folder.path() + "'",
                               folder / "output", output),
            0)
      << output;
}

struct ReadSection {
  uint32_t kind;
  KrTestBytes body;
  KrTestBytes digest_so_far;
};

bool Collect(void *user_data, const uint8_t digest[16], uint32_t kind, uint32_t length, KrStream *stream) {
  ReadSection section{kind, KrTestBytes(length), KrTestBytes(digest, digest + 16)};
  if (length != 0 && KrStreamReadExact(section.body.data(), length, stream) != 0) return false;
  static_cast<std::vector<ReadSection> *>(user_data)->push_back(std::move(section));
  return true;
}

// The installer's own reader takes the capsule apart again, whether it gets
// it whole or in pieces processed as they come; a stack over the reader's
// buffered limit and one past the short header's length both come through.
TEST_F(CapsuleWriterTest, TheInstallersReaderReadsWhatItWrites) {
  std::mt19937 random(3);
  KrPackBytes large(kKrCapsuleBufferedSectionLimit + 5), huge((1u << 24) + 3);
  for (uint8_t &byte : large) byte = static_cast<uint8_t>(random());
  for (size_t i = 0; i < huge.size(); i += 4096) huge[i] = static_cast<uint8_t>(i >> 12);
  const std::vector<KrCapsuleSectionBody> sections = {
      {kKrCapsuleSectionStack, KrTestBytesOf("QIVO8100 a main stack")},
      {kKrCapsuleSectionAuxiliaryStack, large},
      {kKrCapsuleSectionAuxiliaryStack, huge},
      {kKrCapsuleSectionStartupScript, KrTestBytesOf(std::string("go\0", 3))},
  };
  KrPackBytes compressed;
  std::string message;
  ASSERT_TRUE(KrCapsuleCompress(KrCapsuleLayOut(sections), compressed, message)) << message;
  for (const uint32_t piece : {uint32_t(compressed.size()), 4093u}) {
    std::vector<ReadSection> read;
    KrCapsule *capsule = nullptr;
    ASSERT_TRUE(KrCapsuleCreate(Collect, &read, capsule));
    bool processed = true;
    for (uint32_t at = 0; processed && at < compressed.size(); at += piece) {
      const uint32_t length = std::min<uint32_t>(piece, uint32_t(compressed.size()) - at);
      processed = KrCapsuleAddCopiedBlock(capsule, compressed.data() + at, length, at + length == compressed.size()) &&
                  KrCapsuleProcess(capsule);
    }
    KrCapsuleDestroy(capsule);
    ASSERT_TRUE(processed) << "in pieces of " << piece;
    ASSERT_EQ(read.size(), sections.size() + 3);
    EXPECT_EQ(read.front().kind, kKrCapsuleSectionPrologue);
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(read[i + 1].kind, sections[i].kind) << i;
      EXPECT_TRUE(read[i + 1].body == sections[i].body) << i;
    }
    const ReadSection &digest = read[read.size() - 2];
    EXPECT_EQ(digest.kind, kKrCapsuleSectionDigest);
    EXPECT_EQ(digest.body, digest.digest_so_far) << "the digest covers every byte before it";
    EXPECT_EQ(read.back().kind, kKrCapsuleSectionEnd);
  }
}

}  // namespace
