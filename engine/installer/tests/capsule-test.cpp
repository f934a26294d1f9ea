// The project capsule reader: capsules made by the python3 writer beside
// this test (zlib's raw deflate, hashlib's MD5) come apart into their
// sections whichever way their bytes are queued; the padding rules, the two
// header forms, the buffered limit, the section stream's reads, skips and
// step back, and damaged capsules.
#include "engine/installer/capsule.h"

#include <random>

#include "engine/installer/tests/installer-test-support.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/stream.h"
#include "engine/runtime/system-interface.h"
#include "engine/runtime/system.h"

namespace {

// Opens host files for reading as streams over their bytes.
class FileBytesStream : public KrMemoryStream {
 public:
  explicit FileBytesStream(KrTestBytes bytes) : KrMemoryStream(nullptr, 0), m_bytes(std::move(bytes)) {
    data_ = m_bytes.data();
    length_ = m_bytes.size();
  }

 private:
  KrTestBytes m_bytes;
};

class HostFiles : public KrSystemInterface {
 public:
  bool resolvePath(__KrString *path, __KrString *&r_resolved) override { return KrStringCopy(path, r_resolved); }
  bool pathToNative(__KrString *path, __KrString *&r_native) override { return KrStringCopy(path, r_native); }
  bool pathFromNative(__KrString *native, __KrString *&r_path) override { return KrStringCopy(native, r_path); }
  KrStream *openFileOrDevice(__KrString *path, uint32_t mode, bool) override {
    std::string name = KrStringGetCString(path);
    if (mode != kKrSystemFileRead || !std::filesystem::is_regular_file(name)) return nullptr;
    return new FileBytesStream(KrTestReadFile(name));
  }
};

struct Section {
  uint32_t kind;
  uint32_t length;
  KrTestBytes body;
  KrTestBytes digest;
};

// Collects the sections handed on, reading at most read_limit bytes of each
// body; refuse_kind makes the handler answer false for that kind.
struct Collector {
  std::vector<Section> sections;
  uint32_t read_limit = UINT32_MAX;
  uint32_t refuse_kind = UINT32_MAX;

  static bool Handle(void *user_data, const uint8_t digest[16], uint32_t kind, uint32_t length, KrStream *stream) {
    Collector &collector = *static_cast<Collector *>(user_data);
    Section section{kind, length, KrTestBytes(std::min(length, collector.read_limit)), KrTestBytes(digest, digest + 16)};
    if (!section.body.empty() && KrStreamReadExact(section.body.data(), uint32_t(section.body.size()), stream) != 0)
      return false;
    collector.sections.push_back(std::move(section));
    return kind != collector.refuse_kind;
  }
};

// The ways input reaches the reader.
enum class Feed { kMemory, kFile, kCopiedPieces, kBufferedPieces };

struct FeedCase {
  const char *name;
  Feed feed;
};

const FeedCase kFeeds[] = {
    {"memory", Feed::kMemory},
    {"file", Feed::kFile},
    {"copied pieces", Feed::kCopiedPieces},
    {"buffered pieces", Feed::kBufferedPieces},
};

class CapsuleTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrTheSystem = &files;
  }
  void TearDown() override {
    KrTheSystem = KrSystemNone();
    KrTheModeHooks = KrObjectsPlainModeHooks();
    KrCapsuleDestroy(capsule);
    KrFoundationTest::TearDown();
  }

  // Writes the capsule made by the python3 writer from its arguments.
  KrTestBytes make(const std::string &arguments) {
    std::string path = folder / "capsule.bin";
    EXPECT_TRUE(KrTestRunScript(KR_TEST_DIR "/make-capsule.py", "'" + path + "' " + arguments));
    return KrTestReadFile(path);
  }
  std::string file(const std::string &name, const KrTestBytes &bytes) {
    std::string path = folder / name;
    KrTestWriteFile(path, bytes);
    return path;
  }

  // Queues the capsule as the feed says and processes it; the answer of the
  // last processing.
  bool load(const KrTestBytes &bytes, Feed feed = Feed::kMemory) {
    KrCapsuleDestroy(capsule);
    capsule = nullptr;
    if (!KrCapsuleCreate(Collector::Handle, &collector, capsule)) return false;
    uint32_t size = uint32_t(bytes.size());
    switch (feed) {
      case Feed::kMemory:
        return KrCapsuleFillFromMemory(capsule, bytes.data(), size, true) && KrCapsuleProcess(capsule);
      case Feed::kFile: {
        KrAutoValue<__KrString> path(KrTestString(file("input.bin", bytes).c_str()));
        return KrCapsuleFillFromFile(capsule, *path, 0, true) && KrCapsuleProcess(capsule);
      }
      case Feed::kCopiedPieces:
        for (uint32_t at = 0; at < size; at += 1000) {
          uint32_t piece = std::min(1000u, size - at);
          if (!KrCapsuleAddCopiedBlock(capsule, bytes.data() + at, piece, at + piece == size)) return false;
        }
        return KrCapsuleProcess(capsule);
      case Feed::kBufferedPieces:
        // Odd-sized pieces, processed as each arrives, then the final mark.
        for (uint32_t at = 0; at < size; at += 777) {
          if (!KrCapsuleAddCopiedBlock(capsule, bytes.data() + at, std::min(777u, size - at), false) ||
              !KrCapsuleProcess(capsule))
            return false;
        }
        return KrCapsuleFillFromMemory(capsule, nullptr, 0, true) && KrCapsuleProcess(capsule);
    }
    return false;
  }

  std::vector<uint32_t> kinds() const {
    std::vector<uint32_t> seen;
    for (const Section &section : collector.sections) seen.push_back(section.kind);
    return seen;
  }

  HostFiles files;
  KrTestFolder folder;
  Collector collector;
  KrCapsule *capsule = nullptr;
};

KrTestBytes Text(const std::string &text) { return KrTestBytes(text.begin(), text.end()); }

KrTestBytes RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  KrTestBytes bytes(count);
  for (uint8_t &byte : bytes) byte = uint8_t(random());
  return bytes;
}

class CapsuleFeedTest : public CapsuleTest, public ::testing::WithParamInterface<FeedCase> {};

// A project's worth of sections, with a 200000-byte body that does not
// compress, so that input and output both run through many refills.
TEST_P(CapsuleFeedTest, EverySectionArrivesWithItsBodyAndTheDigestCoversWhatPrecedesIt) {
  KrTestBytes stack = RandomBytes(200000, 1);
  std::string arguments = "1:'" + file("prologue", KrTestBytes(8)) + "' script-only='script \"main\"' aux:'" +
                          file("stack", stack) + "' aux-script-only='script \"aux\"\non a\nend a' startup='go'";
  ASSERT_TRUE(load(make(arguments), GetParam().feed)) << GetParam().name;
  ASSERT_EQ(kinds(), (std::vector<uint32_t>{1, 4, 7, 8, 10, 2, 0}));
  const std::vector<Section> &got = collector.sections;
  EXPECT_EQ(got[0].body, KrTestBytes(8));
  EXPECT_EQ(got[1].body, Text("script \"main\""));
  EXPECT_EQ(got[2].body, stack);
  EXPECT_EQ(got[3].body, Text("script \"aux\"\non a\nend a"));
  EXPECT_EQ(got[4].body, Text(std::string("go") + '\0'));
  EXPECT_EQ(got[0].digest, KrTestBytes(16)) << "nothing precedes the first section";
  EXPECT_EQ(got[5].digest, got[5].body) << "hashlib's MD5 of the bytes before the digest section";
  EXPECT_NE(got[4].digest, got[5].digest);
  EXPECT_EQ(got[6].length, 0u);
}

// However the bytes arrive, whole or in pieces, from memory or a file,
// bytes after the padding of the deflate stream are no part of the capsule.
TEST_P(CapsuleFeedTest, BytesAfterThePaddingAreRefused) {
  const KrTestBytes good = make("script-only='script \"main\"' aux:'" + file("stack", RandomBytes(3000, 6)) + "'");
  ASSERT_TRUE(load(good, GetParam().feed)) << GetParam().name;
  for (size_t count : {4, 8, 100, 1000, 4096, 5000}) {
    for (const KrTestBytes &junk : {KrTestBytes(count, 0), RandomBytes(count, uint32_t(count))}) {
      KrTestBytes longer = good;
      longer.insert(longer.end(), junk.begin(), junk.end());
      EXPECT_FALSE(load(longer, GetParam().feed)) << GetParam().name << ", " << count << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Feeds, CapsuleFeedTest, ::testing::ValuesIn(kFeeds));

TEST_F(CapsuleTest, AFlippedDigestBitIsHandedOnForTheLoaderToRefuse) {
  ASSERT_TRUE(load(make("--bad-digest script-only='script \"main\"'")));
  ASSERT_EQ(kinds(), (std::vector<uint32_t>{4, 2, 0}));
  EXPECT_NE(collector.sections[1].digest, collector.sections[1].body);
  ASSERT_TRUE(load(make("--no-digest --no-end digest:'" + file("zero", KrTestBytes(16)) + "'")));
  EXPECT_EQ(collector.sections[0].digest, KrTestBytes(16)) << "a digest placed first covers nothing";
}

// The writer makes a start-up body of 102 bytes (header 0A 00 00 66) and a
// kind 130 section of 2^24 + 5 bytes (82 00 00 05, then 00 00 01 01).
TEST_F(CapsuleTest, ShortAndExtendedHeadersGiveTheirKindsAndLengths) {
  KrTestBytes big(16777221);
  big.front() = 'a';
  big.back() = 'z';
  ASSERT_TRUE(load(make("startup='" + std::string(101, 'x') + "' 130:'" + file("big", big) + "'"), Feed::kFile));
  ASSERT_EQ(kinds(), (std::vector<uint32_t>{10, 130, 2, 0}));
  EXPECT_EQ(collector.sections[0].length, 102u);
  EXPECT_EQ(collector.sections[1].length, 16777221u);
  EXPECT_EQ(collector.sections[1].body, big);
  EXPECT_EQ(collector.sections[2].digest, collector.sections[2].body) << "the padding of 2 bytes counts in the digest";
}

// The reader holds the last 4 bytes back from the inflater, never reads a
// final run of 1 to 3 bytes and takes no more than the 7 bytes a writer
// pads with.
TEST_F(CapsuleTest, TheDeflateStreamMustBePaddedToAMultipleOfFourWithFourBytesOrMore) {
  struct Case {
    int remainder;
    int pad;
    bool loads;
  };
  const Case kCases[] = {{1, 7, true},  {0, 4, true},  {3, 5, true},  {1, 0, false}, {1, 6, false},
                         {0, 0, false}, {2, 2, false}, {3, 1, false}, {0, 8, false}, {1, 11, false}};
  for (const Case &c : kCases) {
    std::string arguments = "--remainder " + std::to_string(c.remainder) + " --pad " + std::to_string(c.pad) +
                            " script-only='script \"main\"' startup='go'";
    EXPECT_EQ(load(make(arguments)), c.loads) << c.remainder << " + " << c.pad;
  }
}

// Before the final block a section of up to 1 MiB is handed on from
// memory; a larger one waits for the final block and then streams.
TEST_F(CapsuleTest, SectionsOverTheBufferedLimitWaitForTheFinalBlock) {
  struct Case {
    uint32_t length;
    bool waits;
  };
  for (const Case &c : {Case{1048576, false}, Case{1048577, true}}) {
    KrTestBytes body = RandomBytes(c.length, c.length);
    KrTestBytes bytes = make("aux:'" + file("stack", body) + "' startup='go'");
    collector = Collector();
    KrCapsuleDestroy(capsule);
    ASSERT_TRUE(KrCapsuleCreate(Collector::Handle, &collector, capsule));
    ASSERT_TRUE(KrCapsuleFillFromMemory(capsule, bytes.data(), uint32_t(bytes.size()), false));
    ASSERT_TRUE(KrCapsuleProcess(capsule));
    EXPECT_EQ(KrCapsuleIsWaiting(capsule), c.waits) << c.length;
    EXPECT_EQ(collector.sections.empty(), c.waits) << c.length;
    ASSERT_TRUE(KrCapsuleFillFromMemory(capsule, nullptr, 0, false));
    ASSERT_TRUE(KrCapsuleProcess(capsule));
    EXPECT_EQ(collector.sections.empty(), c.waits) << "nothing happens before the final block";
    ASSERT_TRUE(KrCapsuleFillFromMemory(capsule, nullptr, 0, true));
    ASSERT_TRUE(KrCapsuleProcess(capsule)) << c.length;
    ASSERT_EQ(kinds(), (std::vector<uint32_t>{7, 10, 2, 0}));
    EXPECT_EQ(collector.sections[0].body, body);
    EXPECT_EQ(collector.sections[2].digest, collector.sections[2].body);
  }
}

// The reader skips what a handler leaves unread, padding included.
TEST_F(CapsuleTest, BodiesReadInPartOrNotAtAllAreSkipped) {
  KrTestBytes bytes = make("script-only='script \"main\"' aux:'" + file("stack", RandomBytes(70001, 2)) +
                           "' aux-script-only='x' startup='go'");
  ASSERT_TRUE(load(bytes));
  const KrTestBytes digest = collector.sections.at(4).body;
  for (uint32_t limit : {0u, 1u, 3u, 5000u}) {
    for (Feed feed : {Feed::kMemory, Feed::kBufferedPieces}) {
      collector = Collector();
      collector.read_limit = limit;
      ASSERT_TRUE(load(bytes, feed)) << limit;
      ASSERT_EQ(kinds(), (std::vector<uint32_t>{4, 7, 8, 10, 2, 0})) << limit;
      EXPECT_EQ(collector.sections[4].digest, digest) << limit;
    }
  }
}

// What the stack readers ask of a section stream once all input is queued:
// a step back of one byte (by seek or by putting it back), reads cut at the
// body's end, forward skips.
struct StreamProbe {
  std::vector<std::string> failures;
  uint8_t first = 0;

  void expect(bool condition, const char *what) {
    if (!condition) failures.push_back(what);
  }
  static bool Handle(void *user_data, const uint8_t *, uint32_t kind, uint32_t length, KrStream *stream) {
    StreamProbe &probe = *static_cast<StreamProbe *>(user_data);
    if (kind != kKrCapsuleSectionScriptOnlyStack) return true;
    uint8_t byte = 0;
    uint8_t again = 0;
    probe.expect(KrStreamGetLength(stream) == length, "the body's length is the stream's");
    probe.expect(KrStreamSeekBy(stream, -1) != 0, "a step back before any read fails");
    probe.expect(KrStreamReadExact(&byte, 1, stream) == 0 && byte == 's', "the first byte");
    probe.expect(KrStreamSeekBy(stream, -2) != 0, "a step of -2 fails");
    probe.expect(KrStreamSeekBy(stream, -1) == 0 && KrStreamGetPosition(stream) == 0, "a step back");
    probe.expect(KrStreamSeekBy(stream, -1) != 0, "a second step back without a read fails");
    probe.expect(KrStreamReadExact(&again, 1, stream) == 0 && again == byte, "the byte again");
    probe.expect(KrStreamPutBack(again, stream) == 0 && KrStreamPutBack(again, stream) != 0,
                 "a byte put back, once between reads");
    probe.expect(KrStreamReadExact(&again, 1, stream) == 0 && again == byte, "the byte put back");
    probe.expect(KrStreamSeekTo(stream, 0) != 0, "a seek backwards fails");
    probe.expect(KrStreamSeekTo(stream, length + 1) != 0, "a seek past the body fails");
    probe.expect(KrStreamSeekTo(stream, 7) == 0 && KrStreamGetPosition(stream) == 7, "a skip forward");
    probe.expect(KrStreamSeekBy(stream, -1) == 0 && KrStreamReadExact(&byte, 1, stream) == 0 && byte == ' ',
                 "a step back after a skip gives the last byte skipped");
    char rest[64] = {};
    uint32_t count = 0;
    probe.expect(KrStreamReadSome(rest, sizeof rest, stream, count) == kKrIOStatusEndOfData &&
                     std::string(rest, count) == "\"main\"",
                 "a read past the body delivers only the body and says it ended");
    return true;
  }
};

TEST_F(CapsuleTest, TheSectionStreamStepsBackOnceAndEndsAtTheBody) {
  KrTestBytes bytes = make("script-only='script \"main\"' startup='go'");
  StreamProbe probe;
  ASSERT_TRUE(KrCapsuleCreate(StreamProbe::Handle, &probe, capsule));
  ASSERT_TRUE(KrCapsuleFillFromMemory(capsule, bytes.data(), uint32_t(bytes.size()), true));
  EXPECT_TRUE(KrCapsuleProcess(capsule));
  EXPECT_EQ(probe.failures, std::vector<std::string>());
}

TEST_F(CapsuleTest, FileBlocksStartAtTheirOffset) {
  KrTestBytes bytes = make("script-only='script \"main\"'");
  KrTestBytes carrier = RandomBytes(1000, 3);
  carrier.insert(carrier.end(), bytes.begin(), bytes.end());
  KrAutoValue<__KrString> path(KrTestString(file("carrier", carrier).c_str()));
  ASSERT_TRUE(KrCapsuleCreate(Collector::Handle, &collector, capsule));
  EXPECT_FALSE(KrCapsuleFillFromFile(capsule, *path, uint32_t(carrier.size() + 1), true)) << "past the end";
  KrAutoValue<__KrString> missing(KrTestString((folder / "missing").c_str()));
  EXPECT_FALSE(KrCapsuleFillFromFile(capsule, *missing, 0, true));
  ASSERT_TRUE(KrCapsuleFillFromFile(capsule, *path, 1000, false));
  ASSERT_TRUE(KrCapsuleFillFromFile(capsule, *path, uint32_t(carrier.size()), true)) << "queues nothing";
  ASSERT_TRUE(KrCapsuleProcess(capsule));
  EXPECT_EQ(kinds(), (std::vector<uint32_t>{4, 2, 0}));
}

TEST_F(CapsuleTest, DamagedCapsulesFail) {
  KrTestBytes good = make("script-only='script \"main\"' aux:'" + file("stack", RandomBytes(9000, 4)) + "'");
  // A first block of the reserved type 3.
  KrTestBytes corrupt = good;
  corrupt[0] = 0xFF;
  struct Case {
    const char *name;
    KrTestBytes bytes;
  };
  const Case kCases[] = {
      {"truncated", make("--truncate 12 script-only='script \"main\"'")},
      {"cut inside a body", KrTestBytes(good.begin(), good.begin() + 2000)},
      {"corrupt deflate data", corrupt},
      {"a partial header after the end", make("--tail 0000 script-only='script \"main\"'")},
      {"a header with no body after the end", make("--tail 00000008 script-only='script \"main\"'")},
      {"compressed bytes after the stream", [&] {
         KrTestBytes longer = good;
         longer.insert(longer.end(), 8192, 0);
         return longer;
       }()},
      {"not even a header", KrTestBytes(8)},
  };
  for (const Case &c : kCases) {
    for (Feed feed : {Feed::kMemory, Feed::kBufferedPieces}) EXPECT_FALSE(load(c.bytes, feed)) << c.name;
  }
  collector = Collector();
  collector.refuse_kind = kKrCapsuleSectionAuxiliaryStack;
  EXPECT_FALSE(load(good));
  EXPECT_EQ(kinds(), (std::vector<uint32_t>{4, 7})) << "a refusal stops processing";
}

// The build's hook sees every compressed byte once, in order, before the
// inflater does.
KrTestBytes hooked;
void RecordBlock(uint8_t *begin, uint8_t *end) { hooked.insert(hooked.end(), begin, end); }

TEST_F(CapsuleTest, TheBuildsHookSeesEachCompressedByteOnce) {
  KrTheModeHooks.processCapsuleBlock = RecordBlock;
  KrTestBytes bytes = make("aux:'" + file("stack", RandomBytes(30000, 5)) + "'");
  for (Feed feed : {Feed::kMemory, Feed::kBufferedPieces}) {
    hooked.clear();
    ASSERT_TRUE(load(bytes, feed));
    EXPECT_EQ(hooked, bytes);
  }
}

}  // namespace
