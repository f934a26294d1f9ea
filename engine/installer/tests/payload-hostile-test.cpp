// Hostile payload archives: good archives corrupted by the fixture script,
// deflate bombs, truncations and random damage. Each is refused with its
// reason, delivers nothing it should not, and never reads outside the bytes.
#include <random>

#include "engine/installer/tests/installer-test-support.h"
#include "foundation/tests/capped-memory.h"
#include "foundation/memory.h"

namespace {

class PayloadHostileTest : public KrFoundationTest {
 protected:
  KrTestFolder folder;
};

struct Case {
  const char *corruption;
  uint32_t open_code;  // 0: the archive opens
  const char *member = nullptr;  // extracted when the archive opens
  uint32_t extract_code = kKrPayloadErrorNone;
  uint32_t most_delivered = 0;
};

const Case kCases[] = {
    {"more-entries-than-written", kKrPayloadErrorEntryTruncated},
    {"entry-signature", kKrPayloadErrorEntrySignature},
    {"name-past-end-record", kKrPayloadErrorEntryOverrun},
    {"local-offset-past-directory", kKrPayloadErrorEntryOutOfRange},
    {"compressed-size-past-directory", kKrPayloadErrorEntryOutOfRange},
    {"encrypted", kKrPayloadErrorEncrypted},
    {"data-descriptor", kKrPayloadErrorDataDescriptor},
    {"zip64-sizes", kKrPayloadErrorZip64},
    {"end-record-zip64", kKrPayloadErrorZip64},
    {"overlong-comment", kKrPayloadErrorNoEndRecord},
    {"directory-without-end", kKrPayloadErrorNoEndRecord},
    {"local-name-differs", kKrPayloadErrorLocalName},
    {"entries-share-a-member", kKrPayloadErrorLocalName},
    {"data-over-next-member", kKrPayloadErrorOverlap},
    {"local-signature", 0, "stored.txt", kKrPayloadErrorLocalSignature, 0},
    {"data-past-end", 0, "chunks.bin", kKrPayloadErrorDataOverrun, 0},
    // Stored bytes are checked before they are delivered.
    {"stored-crc", 0, "stored.txt", kKrPayloadErrorCrcMismatch, 0},
    {"stored-bytes", 0, "stored.txt", kKrPayloadErrorCrcMismatch, 0},
    {"stored-sizes-differ", 0, "stored.txt", kKrPayloadErrorSizeMismatch, 0},
    {"deflated-crc", 0, "deflated.txt", kKrPayloadErrorCrcMismatch, 13500},
    {"deflate-stream", 0, "deflated.txt", kKrPayloadErrorInflate, 13500},
    {"unknown-method", 0, "deflated.txt", kKrPayloadErrorUnsupportedMethod, 0},
    {"declared-smaller", 0, "chunks.bin", kKrPayloadErrorSizeMismatch, 1000},
    {"declared-larger", 0, "chunks.bin", kKrPayloadErrorSizeMismatch, 200000},
    // A stray end record after the real one is passed over.
    {"fake-end-record-after", 0, "chunks.bin", kKrPayloadErrorNone, 200000},
};

// Extracts the member both ways and checks the outcome and what arrived.
void ExpectExtraction(KrPayloadArchive *archive, const char *member, uint32_t code, uint32_t most_delivered) {
  KrAutoValue<__KrString> name(KrTestString(member));
  KrTestChunks chunks;
  KrPayloadArchiveSetError(kKrPayloadErrorNone);
  EXPECT_EQ(KrPayloadArchiveExtract(archive, *name, KrTestChunks::Collect, &chunks), code == kKrPayloadErrorNone);
  EXPECT_EQ(KrPayloadArchiveGetError(), code);
  EXPECT_LE(chunks.bytes.size(), most_delivered);
  uint8_t *bytes = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(KrPayloadArchiveReadMember(archive, *name, bytes, length), code == kKrPayloadErrorNone);
  EXPECT_EQ(KrPayloadArchiveGetError(), code);
  KrMemoryDeallocate(bytes);
}

TEST_F(PayloadHostileTest, CorruptArchivesAreRefusedWithTheirReason) {
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.corruption);
    std::string path = folder / (std::string(test.corruption) + ".zip");
    ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", std::string("corrupt ") + test.corruption + " '" +
                                                           KrTestMembersArchive() + "' '" + path + "'"));
    KrTestArchive archive;
    KrPayloadArchiveSetError(kKrPayloadErrorNone);
    bool opened = archive.open(path);
    EXPECT_EQ(opened, test.open_code == 0);
    EXPECT_EQ(KrPayloadArchiveGetError(), test.open_code);
    if (opened) ExpectExtraction(archive.get(), test.member, test.extract_code, test.most_delivered);
  }
}

TEST_F(PayloadHostileTest, DeflateBombsStopAtTheirDeclaredSize) {
  struct Bomb {
    const char *arguments;
    uint32_t code;
    uint32_t most_delivered;
  };
  const Bomb kBombs[] = {
      {"10000000 1000", kKrPayloadErrorSizeMismatch, 1000},
      // A tiny stream declaring nearly 4 GiB is refused before anything is
      // allocated for it.
      {"1000 4294967000", kKrPayloadErrorSizeMismatch, 0},
      // Zeros deflate at close to the format's highest ratio, and honestly.
      {"10000000 10000000", kKrPayloadErrorNone, 10000000},
  };
  for (const Bomb &bomb : kBombs) {
    SCOPED_TRACE(bomb.arguments);
    std::string path = folder / "bomb.zip";
    ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", std::string("bomb ") + bomb.arguments + " '" + path + "'"));
    KrTestArchive archive;
    ASSERT_TRUE(archive.open(path));
    ExpectExtraction(archive.get(), "bomb.bin", bomb.code, bomb.most_delivered);
  }
}

// Members whose directory declares nearly 4 GiB, read whole where an
// allocation of that size would fail: each is refused with its format error,
// having allocated nothing for the declared size.
TEST_F(PayloadHostileTest, HugeDeclaredSizesAreRefusedBeforeAllocating) {
  struct Huge {
    const char *command;
    bool from_members;  // a corruption of the members archive
    const char *member;
    uint32_t code;
  };
  const Huge kHuge[] = {
      {"bomb 1000 4294967000", false, "bomb.bin", kKrPayloadErrorSizeMismatch},
      {"corrupt stored-declared-huge", true, "stored.txt", kKrPayloadErrorDataOverrun},
  };
  for (const Huge &huge : kHuge) {
    SCOPED_TRACE(huge.command);
    const std::string path = folder / "huge.zip";
    std::string arguments = huge.command;
    if (huge.from_members) arguments += " '" + KrTestMembersArchive() + "'";
    ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", arguments + " '" + path + "'"));
    KrTestArchive archive;
    ASSERT_TRUE(archive.open(path));
    KrAutoValue<__KrString> name(KrTestString(huge.member));
    const int code = KrTestRunWithCappedMemory(uint64_t{256} << 20, [&] {
      uint8_t *bytes = nullptr;
      uint32_t length = 0;
      KrPayloadArchiveSetError(kKrPayloadErrorNone);
      if (KrPayloadArchiveReadMember(archive.get(), *name, bytes, length)) return 0;
      return static_cast<int>(KrPayloadArchiveGetError());
    });
    EXPECT_EQ(code, static_cast<int>(huge.code));
  }
}

// Opens the bytes (an exact-size copy, so that a sanitizer sees any read
// past them) and extracts every member, checking each chunk's bounds.
void OpenAndExtractAll(const KrTestBytes &bytes) {
  KrTestBytes copy(bytes);
  KrPayloadArchive *archive;
  if (!KrPayloadArchiveOpen(copy.data(), static_cast<uint32_t>(copy.size()), archive)) {
    EXPECT_NE(KrPayloadArchiveGetError(), kKrPayloadErrorNone);
    return;
  }
  auto bounded = [](void *, const uint8_t *, uint32_t length, uint32_t before, uint32_t total) {
    EXPECT_LE(uint64_t{before} + length, total);
    return true;
  };
  for (uint32_t i = 0; i < archive->count; ++i)
    KrPayloadArchiveExtract(archive, archive->entries[i].name, bounded, nullptr);
  KrPayloadArchiveClose(archive);
  KrErrorReset();
}

TEST_F(PayloadHostileTest, EveryTruncationIsSafe) {
  KrTestBytes good = KrTestReadFile(KrTestMembersArchive());
  ASSERT_FALSE(good.empty());
  for (size_t size = 0; size < good.size(); ++size) OpenAndExtractAll(KrTestBytes(good.begin(), good.begin() + size));
}

TEST_F(PayloadHostileTest, RandomDamageIsSafe) {
  KrTestBytes good = KrTestReadFile(KrTestMembersArchive());
  ASSERT_FALSE(good.empty());
  std::mt19937 random(20261221);
  for (int round = 0; round < 4000; ++round) {
    KrTestBytes damaged(good);
    int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    OpenAndExtractAll(damaged);
  }
}

}  // namespace
