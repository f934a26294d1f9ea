// The payload reader over archives made by python3's zipfile and by zip:
// every member as zipfile reads it, chunking, lookup, the image section's
// carrier, file mapping, and the directory checks of good archives.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/installer/tests/installer-test-support.h"
#include "foundation/memory.h"

namespace {

// Reads archives from three sources and compares the results with an independent reading. Archives
// from the fixture script and the zip command go through ExpectMatchesZipfile, which sets the
// reader's names, sizes and bytes against a manifest written by zipfile. Raw deflate streams from
// ZlibDeflate are wrapped by OneMemberArchive and compared with ZlibInflate. The remaining tests
// cover lookup, refusals, callbacks, the section's length word and file mapping. The reader's last
// error outlives a call, so some tests clear it before the call they check.
class PayloadArchiveTest : public KrFoundationTest {
 protected:
  KrTestFolder folder;

  std::string Fixture(const std::string &arguments, const std::string &archive) {
    // The folder's / binds tighter than +, so the full path is joined before the quotes go around
    // it. A script that fails is recorded here, but the path is still returned.
    EXPECT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", arguments + " '" + folder / archive + "'"));
    return folder / archive;
  }
};

// One line of the manifest. The index is the member's place in directory order and also the name
// of the file that holds its contents; the name is kept as raw bytes, to be decoded according to
// the utf8 flag.
struct ManifestLine {
  uint32_t index;
  std::string name;
  bool utf8;
  uint32_t crc32;
  uint32_t size;
  uint32_t compressed_size;
  uint32_t method;
};

std::string FromHex(const std::string &hex) {
  std::string bytes;
  // An empty name is written as "-", since a blank field would be skipped by the stream's >> and
  // shift the ones after it. Otherwise two digits make a byte: "6d2f" gives "m/".
  if (hex == "-") return bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// What python3's zipfile reads from the archive; contents land in `out`.
std::vector<ManifestLine> Manifest(const std::string &archive, const std::string &out) {
  std::filesystem::create_directories(out);
  EXPECT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", "manifest '" + archive + "' '" + out + "'"));
  std::vector<ManifestLine> lines;
  std::ifstream text(out + "/manifest");
  ManifestLine line;
  std::string hex;
  // Ends at the first line that does not parse, or at the end of the file. A missing manifest
  // therefore gives an empty list, which the callers' assertions on its size catch.
  while (text >> line.index >> hex >> line.utf8 >> line.crc32 >> line.size >> line.compressed_size >> line.method) {
    line.name = FromHex(hex);
    lines.push_back(line);
  }
  return lines;
}

bool CollectName(void *context, __KrString *name) {
  // The name is copied out as UTF-8, so the list can be compared without holding on to the
  // reader's strings. Returning true keeps the walk going.
  static_cast<std::vector<std::string> *>(context)->push_back(KrTestUtf8(name));
  return true;
}

// Checks every member of the archive against zipfile's reading of it: the
// directory order, the three described values, and the bytes read whole,
// whose CRC-32 zlib recomputes.
void ExpectMatchesZipfile(const std::string &path, const std::string &out) {
  std::vector<ManifestLine> manifest = Manifest(path, out);
  ASSERT_FALSE(manifest.empty());
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(path)) << KrPayloadArchiveGetError();
  std::vector<std::string> names;
  ASSERT_TRUE(KrPayloadArchiveForEachName(archive.get(), CollectName, &names));
  // The counts have to agree before the loop uses a manifest index to pick from the names.
  ASSERT_EQ(names.size(), manifest.size());
  for (const ManifestLine &line : manifest) {
    SCOPED_TRACE(line.name);
    // The name is built the way the reader builds an entry's: as UTF-8 when flagged, else from its
    // raw bytes. The wrong choice would make a name outside ASCII miss.
    KrAutoValue<__KrString> name(line.utf8 ? KrTestUtf8Name(line.name) : KrTestNativeName(line.name));
    EXPECT_EQ(names[line.index], KrTestUtf8(*name));
    KrPayloadMemberInfo info;
    ASSERT_TRUE(KrPayloadArchiveDescribe(archive.get(), *name, info));
    EXPECT_EQ(info.crc32, line.crc32);
    EXPECT_EQ(info.uncompressed_size, line.size);
    EXPECT_EQ(info.compressed_size, line.compressed_size);
    uint8_t *bytes;
    uint32_t length;
    // On success the buffer belongs to the caller, who gives it back with KrMemoryDeallocate.
    ASSERT_TRUE(KrPayloadArchiveReadMember(archive.get(), *name, bytes, length)) << KrPayloadArchiveGetError();
    EXPECT_EQ(KrTestBytes(bytes, bytes + length), KrTestReadFile(out + "/" + std::to_string(line.index)));
    EXPECT_EQ(crc32(0, bytes, length), line.crc32);
    KrMemoryDeallocate(bytes);
  }
}

TEST_F(PayloadArchiveTest, EveryMemberOfAZipfileArchiveReadsAsZipfileReadsIt) {
  ExpectMatchesZipfile(KrTestMembersArchive(), folder / "manifest");
}

// zip's own archives, deflated and stored, of a tree with empty files,
// folders and a name outside ASCII; each member is also the source file.
TEST_F(PayloadArchiveTest, ZipCommandArchivesHoldTheSourceFiles) {
  const std::string source = folder / "source";
  // The 70000-byte file is larger than the 65536-byte buffer, the 3000 equal bytes pack very well,
  // and the empty file has no data at all.
  const std::vector<std::pair<std::string, KrTestBytes>> files = {
      {"text.txt", KrTestBytes(3000, 'x')},
      {"empty", {}},
      {"sub/deeper/bytes.bin", KrTestBytes(70000, 7)},
      {"sub/\xc3\xa9t\xc3\xa9.txt", {'e', 't', 'e'}},
  };
  for (const auto &[name, bytes] : files) {
    std::filesystem::create_directories(std::filesystem::path(source + "/" + name).parent_path());
    KrTestWriteFile(source + "/" + name, bytes);
  }
  std::filesystem::create_directories(source + "/hollow");
  for (const char *options : {"-q -r", "-q -r -0"}) {
    SCOPED_TRACE(options);
    // "-q -r" is five characters long and "-q -r -0" is eight, so the length tells the two apart.
    // Each needs its own file, because zip adds to an archive that already exists.
    const std::string path = folder / (std::string(options).size() > 5 ? "stored.zip" : "deflated.zip");
    ASSERT_TRUE(KrTestRun("cd '" + source + "' && LC_ALL=C.UTF-8 zip " + options + " '" + path + "' ."));
    ExpectMatchesZipfile(path, path + ".out");
    KrTestArchive archive;
    ASSERT_TRUE(archive.open(path));
    for (const auto &[name, bytes] : files) {
      KrAutoValue<__KrString> member(KrTestNativeName(name));
      uint8_t *read;
      uint32_t length;
      ASSERT_TRUE(KrPayloadArchiveReadMember(archive.get(), *member, read, length)) << name;
      EXPECT_EQ(KrTestBytes(read, read + length), bytes) << name;
      KrMemoryDeallocate(read);
    }
  }
}

TEST_F(PayloadArchiveTest, DeflatedMembersArriveInChunksOfTheBuffer) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(KrTestMembersArchive()));
  KrAutoValue<__KrString> name(KrTestString("chunks.bin"));
  KrTestChunks chunks;
  ASSERT_TRUE(KrPayloadArchiveExtract(archive.get(), *name, KrTestChunks::Collect, &chunks));
  // Three full buffers make 196608 bytes, which leaves 3392 of the 200000. Each call also gets the
  // count delivered before it and the member's whole size, which stays the same throughout.
  EXPECT_EQ(chunks.lengths, (std::vector<uint32_t>{65536, 65536, 65536, 3392}));
  EXPECT_EQ(chunks.befores, (std::vector<uint32_t>{0, 65536, 131072, 196608}));
  EXPECT_EQ(chunks.totals, (std::vector<uint32_t>(4, 200000)));
}

// A record of little-endian fields, each a value and its width in bytes.
void PutRecord(KrTestBytes &bytes, std::initializer_list<std::pair<uint32_t, int>> fields) {
  // The lowest byte goes first: 0x04034B50 in four bytes becomes 50 4B 03 04, the "PK" of a local
  // header. A zero of width 4 may also cover two neighbouring two-byte fields.
  for (const auto &[value, width] : fields)
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An archive of one deflated member named "m", laid out by hand around the
// raw stream.
KrTestBytes OneMemberArchive(const KrTestBytes &packed, uint32_t size, uint32_t crc) {
  KrTestBytes archive;
  const uint32_t packed_size = static_cast<uint32_t>(packed.size());
  // The local header: version 20, no flags, method 8 for deflate, a zero time and date, then the
  // checksum and sizes. It takes 31 bytes with the one-letter name, and the packed data follows at
  // once.
  PutRecord(archive, {{0x04034B50, 4}, {20, 2}, {0, 2}, {8, 2}, {0, 4}, {crc, 4}, {packed_size, 4}, {size, 4},
                      {1, 2}, {0, 2}, {'m', 1}});
  archive.insert(archive.end(), packed.begin(), packed.end());
  const uint32_t directory = static_cast<uint32_t>(archive.size());
  // The directory entry repeats those values and takes 47 bytes with its name. The last zero
  // before the name is the local header's offset, which holds because the member starts the
  // archive.
  PutRecord(archive, {{0x02014B50, 4}, {20, 2}, {20, 2}, {0, 2}, {8, 2}, {0, 4}, {crc, 4}, {packed_size, 4},
                      {size, 4}, {1, 2}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {'m', 1}});
  const uint32_t directory_size = static_cast<uint32_t>(archive.size()) - directory;
  // The end record counts one entry on this disk and one in total, and gives the directory's size
  // and start. Its closing zero says that no comment follows.
  PutRecord(archive, {{0x06054B50, 4}, {0, 4}, {1, 2}, {1, 2}, {directory_size, 4}, {directory, 4}, {0, 2}});
  return archive;
}

// zlib's raw deflate of the content, flushing as asked every `flush_every`
// bytes (0: never).
KrTestBytes ZlibDeflate(const KrTestBytes &content, int level, int strategy, int flush, size_t flush_every) {
  z_stream stream = {};
  // Negative window bits select raw deflate, without zlib's own header and trailer, which is the
  // form a zip member holds.
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy), Z_OK);
  // deflateBound allows for a single finishing call, not for the blocks that flushes add, so 64
  // bytes are added per 1000 of content: 19264 more for 300000. The loop never supplies more
  // output space, so it all has to fit.
  KrTestBytes packed(deflateBound(&stream, content.size()) + 64 * (content.size() / 1000 + 1));
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  size_t at = 0;
  // The body has to run once even for empty content, because a finishing call is what writes the
  // final block.
  do {
    // With 300000 bytes and a flush every 70000, the steps are four of 70000 and one of 20000; the
    // last one finishes the stream instead of flushing.
    const size_t step = flush_every == 0 ? content.size() - at : std::min(flush_every, content.size() - at);
    stream.next_in = const_cast<Bytef *>(content.data() + at);
    stream.avail_in = static_cast<uInt>(step);
    at += step;
    EXPECT_NE(deflate(&stream, at == content.size() ? Z_FINISH : flush), Z_STREAM_ERROR);
  } while (at < content.size());
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// zlib's raw inflate of the whole stream: the reference.
KrTestBytes ZlibInflate(const KrTestBytes &packed, size_t size) {
  // The spare byte exposes a stream that yields more than expected, as the content would then come
  // out longer than the size. It also gives zlib a real output pointer when the size is 0.
  KrTestBytes content(size + 1);
  z_stream stream = {};
  EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
  stream.next_in = const_cast<Bytef *>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = content.data();
  stream.avail_out = static_cast<uInt>(content.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  content.resize(stream.total_out);
  inflateEnd(&stream);
  return content;
}

// Streams of every block kind zlib writes (stored, fixed and dynamic codes,
// empty blocks at flushes, long runs at distance 1) over text, random and
// constant bytes, around the buffer's size: each member extracts exactly as
// zlib inflates it, in the buffer's chunks.
TEST_F(PayloadArchiveTest, DeflateStreamsOfEveryKindExtractAsZlibInflatesThem) {
  enum Content { kText, kRandom, kZeros, kMixed };
  struct Case {
    Content content;
    size_t size;
    int level;
    int strategy;
    int flush;
    size_t flush_every;
  };
  // Level 0 gives stored blocks, Z_FIXED the fixed codes, Z_HUFFMAN_ONLY codes without matches and
  // Z_RLE matches at distance 1 only. The sizes 65536 and 65537 end exactly at the buffer's edge
  // and one byte past it.
  const Case kCases[] = {
      {kText, 0, 6, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kText, 1, 6, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kText, 65536, 1, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kText, 65537, 9, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kText, 300000, 6, Z_FIXED, Z_NO_FLUSH, 0},
      {kText, 300000, 6, Z_HUFFMAN_ONLY, Z_NO_FLUSH, 0},
      {kText, 300000, 6, Z_FILTERED, Z_SYNC_FLUSH, 10000},
      {kMixed, 300000, 6, Z_DEFAULT_STRATEGY, Z_FULL_FLUSH, 70000},
      {kRandom, 200000, 0, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kRandom, 200000, 6, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
      {kZeros, 1000000, 9, Z_RLE, Z_NO_FLUSH, 0},
      {kZeros, 300000, 1, Z_DEFAULT_STRATEGY, Z_NO_FLUSH, 0},
  };
  // The fixed seed makes every run use the same bytes. The cases draw from this one generator in
  // turn, so inserting or reordering them changes the content of those that follow.
  std::mt19937 random(19);
  for (const Case &c : kCases) {
    SCOPED_TRACE(::testing::Message() << "content " << c.content << ", " << c.size << " bytes, level " << c.level
                                      << ", strategy " << c.strategy << ", flush " << c.flush);
    KrTestBytes content(c.size);
    for (size_t i = 0; i < c.size; ++i) {
      // Mixed content alternates every 50000 bytes, starting with text: bytes 0 to 49999 are text,
      // 50000 to 99999 random.
      const bool text = c.content == kText || (c.content == kMixed && (i / 50000) % 2 == 0);
      const uint8_t word[] = "member payload ";
      // The word has 15 letters before its closing zero, so the remainder never picks the zero.
      // The random 0 or 1 added to the index breaks the strict repetition while leaving the text
      // easy to compress.
      content[i] = c.content == kZeros ? 0 : text ? word[(i + random() % 2) % 15] : static_cast<uint8_t>(random());
    }
    const KrTestBytes packed = ZlibDeflate(content, c.level, c.strategy, c.flush, c.flush_every);
    const KrTestBytes reference = ZlibInflate(packed, c.size);
    // Checks the helpers first: if zlib does not return the content, the stream can't serve to
    // judge the reader.
    ASSERT_EQ(reference, content);
    const uint32_t size = static_cast<uint32_t>(c.size);
    const KrTestBytes bytes =
        OneMemberArchive(packed, size, static_cast<uint32_t>(crc32(0, content.data(), size)));
    KrPayloadArchive *archive;
    ASSERT_TRUE(KrPayloadArchiveOpen(bytes.data(), static_cast<uint32_t>(bytes.size()), archive));
    KrAutoValue<__KrString> name(KrTestString("m"));
    KrTestChunks chunks;
    EXPECT_TRUE(KrPayloadArchiveExtract(archive, *name, KrTestChunks::Collect, &chunks)) << KrPayloadArchiveGetError();
    EXPECT_TRUE(chunks.bytes == reference);
    // For 65537 bytes this expects a chunk of 65536 at 0 and a chunk of 1 at 65536.
    for (size_t i = 0; i < chunks.lengths.size(); ++i) {
      EXPECT_EQ(chunks.befores[i], i * 65536);
      EXPECT_EQ(chunks.lengths[i], std::min<size_t>(65536, c.size - i * 65536));
    }
    KrPayloadArchiveClose(archive);
  }
}

TEST_F(PayloadArchiveTest, StoredMembersArriveInOneChunk) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(KrTestMembersArchive()));
  for (const char *member : {"stored.txt", "empty-stored", "folder/"}) {
    KrAutoValue<__KrString> name(KrTestString(member));
    KrTestChunks chunks;
    ASSERT_TRUE(KrPayloadArchiveExtract(archive.get(), *name, KrTestChunks::Collect, &chunks)) << member;
    // An empty member also makes one call, with a length of 0, so a callback hears of it.
    ASSERT_EQ(chunks.lengths.size(), 1u) << member;
    EXPECT_EQ(chunks.befores[0], 0u);
    EXPECT_EQ(chunks.totals[0], chunks.lengths[0]);
  }
}

TEST_F(PayloadArchiveTest, LookupIgnoresCaseAndDecodesFlaggedNames) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(KrTestMembersArchive()));
  struct Case {
    const char *name;
    bool utf8;
    bool found;
  };
  // The same bytes appear once as UTF-8 and once as 8-bit text; only the first spells the flagged
  // entry's name. The capitals with accents show that case is ignored outside ASCII too, and
  // "stored" that the start of a name is not enough.
  const Case kCases[] = {
      {"STORED.TXT", false, true},
      {"Folder/Inner/LEAF.bin", false, true},
      // The entry has the UTF-8 flag, so its name is the text its bytes spell.
      {"r\xc3\xa9pertoire/na\xc3\xafve-\xe2\x82\xac.txt", true, true},
      {"R\xc3\x89PERTOIRE/NA\xc3\x8fVE-\xe2\x82\xac.TXT", true, true},
      {"r\xc3\xa9pertoire/na\xc3\xafve-\xe2\x82\xac.txt", false, false},
      {"stored", false, false},
      {"", false, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> name(test.utf8 ? KrTestUtf8Name(test.name) : KrTestNativeName(test.name));
    // Recognisable values, so that a failed lookup that wrote to the description would be noticed.
    KrPayloadMemberInfo info = {1, 2, 3};
    // Clears what an earlier call left, so that the code read below comes from this lookup.
    KrPayloadArchiveSetError(kKrPayloadErrorNone);
    EXPECT_EQ(KrPayloadArchiveDescribe(archive.get(), *name, info), test.found) << test.name;
    if (!test.found) {
      EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorNoSuchMember);
      EXPECT_EQ(info.crc32, 1u);
      EXPECT_EQ(info.uncompressed_size, 3u);
      KrTestChunks chunks;
      EXPECT_FALSE(KrPayloadArchiveExtract(archive.get(), *name, KrTestChunks::Collect, &chunks));
      EXPECT_TRUE(chunks.lengths.empty());
      uint8_t *bytes = nullptr;
      uint32_t length = 7;
      EXPECT_FALSE(KrPayloadArchiveReadMember(archive.get(), *name, bytes, length));
      EXPECT_EQ(bytes, nullptr);
      EXPECT_EQ(length, 7u);
    }
  }
}

// A name flagged as UTF-8 is found by its own text and extracted under it;
// one without the flag keeps its bytes as 8-bit text.
TEST_F(PayloadArchiveTest, FlaggedNamesAreFoundAndExtractedUnderTheirText) {
  const std::string japanese = "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.txt";
  const std::string path = folder / "japanese.zip";
  ASSERT_TRUE(KrTestRunScript(KR_TEST_DIR "/payload-fixtures.py", "names '" + japanese + "' '" + path + "'"));
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(path));
  ASSERT_EQ(archive.get()->count, 1u);
  // Four Japanese characters and ".txt" make 8; kept as plain bytes, the name would be 16 long.
  EXPECT_EQ(KrStringGetLength(archive.get()->entries[0].name), 8u);
  KrAutoValue<__KrString> name(KrTestUtf8Name(japanese));
  KrAutoValue<__KrString> target(KrTestUtf8Name(folder.path()));
  KrAutoValue<__KrString> joined;
  ASSERT_TRUE(KrPayloadMemberPathJoin(*target, *name, joined.out()));
  std::ofstream file(KrTestUtf8(*joined), std::ios::binary);
  // Chunks arrive in order and without gaps, so the callback can append them and ignore the
  // position.
  auto write = [](void *context, const uint8_t *bytes, uint32_t length, uint32_t, uint32_t) {
    static_cast<std::ofstream *>(context)->write(reinterpret_cast<const char *>(bytes), length);
    return true;
  };
  ASSERT_TRUE(KrPayloadArchiveExtract(archive.get(), *name, write, &file));
  // Closing writes out what the stream still buffers, before the file is read back.
  file.close();
  const std::string contents = japanese + japanese + japanese;
  EXPECT_EQ(KrTestReadFile(folder / japanese), KrTestBytes(contents.begin(), contents.end()));

  // zip marks no name as UTF-8 when the locale is C: the bytes stay 8-bit.
  const std::string latin = folder / "latin";
  std::filesystem::create_directories(latin);
  KrTestWriteFile(latin + "/caf\xe9.txt", {'x'});
  ASSERT_TRUE(KrTestRun("cd '" + latin + "' && LC_ALL=C zip -q ../latin.zip 'caf\xe9.txt'"));
  KrTestArchive plain;
  ASSERT_TRUE(plain.open(folder / "latin.zip"));
  ASSERT_EQ(plain.get()->count, 1u);
  // The single byte E9 is é as 8-bit text, which turns into the two bytes C3 A9 in UTF-8.
  EXPECT_EQ(KrTestUtf8(plain.get()->entries[0].name), "caf\xc3\xa9.txt");
}

TEST_F(PayloadArchiveTest, ACallbackThatRefusesStopsTheExtraction) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(KrTestMembersArchive()));
  for (const char *member : {"chunks.bin", "stored.txt"}) {
    KrAutoValue<__KrString> name(KrTestString(member));
    uint32_t calls = 0;
    // A lambda without captures converts to the plain function pointer the reader takes, so the
    // counter travels through the context.
    auto refuse = [](void *context, const uint8_t *, uint32_t, uint32_t, uint32_t) {
      ++*static_cast<uint32_t *>(context);
      return false;
    };
    KrPayloadArchiveSetError(kKrPayloadErrorNone);
    EXPECT_FALSE(KrPayloadArchiveExtract(archive.get(), *name, refuse, &calls));
    // chunks.bin would make four calls if it were not stopped. stored.txt has a single chunk, so a
    // refusal of the last one counts as a stop as well.
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorStopped) << member;
  }
  uint32_t stops = 0;
  // True on the first name and false on the second, so the walk has to end there although more
  // names remain.
  auto stop = [](void *context, __KrString *) { return ++*static_cast<uint32_t *>(context) < 2; };
  EXPECT_FALSE(KrPayloadArchiveForEachName(archive.get(), stop, &stops));
  EXPECT_EQ(stops, 2u);
}

// 100 MiB inflated through the one buffer, checked against the pattern the
// fixture wrote and against zipfile's CRC-32.
TEST_F(PayloadArchiveTest, AHundredMegabyteMemberStreamsThroughTheBuffer) {
  const uint32_t size = 100u << 20;
  std::string path = Fixture("big " + std::to_string(size), "big.zip");
  std::vector<ManifestLine> manifest = Manifest(path, folder / "big");
  ASSERT_EQ(manifest.size(), 1u);
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(path));
  // Checks the bytes as they pass instead of collecting them, so the test does not hold the
  // 104857600 bytes itself.
  struct Check {
    uint8_t unit[251];
    uint32_t delivered = 0;
    uLong crc = 0;
    bool matches = true;
    uint32_t largest = 0;
  } check;
  // The unit's length does not divide the buffer's: 65536 leaves 25 over, so the second chunk
  // starts at unit byte 25. A chunk repeated or out of place would therefore not fit the pattern.
  for (int i = 0; i < 251; ++i) check.unit[i] = static_cast<uint8_t>((i * 7 + 3) % 251);
  auto verify = [](void *context, const uint8_t *bytes, uint32_t length, uint32_t before, uint32_t total) {
    Check &c = *static_cast<Check *>(context);
    c.matches = c.matches && before == c.delivered;
    // The first mismatch ends the comparison for good, while the checksum and the counts go on to
    // the end.
    for (uint32_t i = 0; i < length && c.matches; ++i) c.matches = bytes[i] == c.unit[(before + i) % 251];
    c.crc = crc32(c.crc, bytes, length);
    c.delivered += length;
    c.largest = std::max(c.largest, length);
    return true;
  };
  KrAutoValue<__KrString> name(KrTestString("big.bin"));
  ASSERT_TRUE(KrPayloadArchiveExtract(archive.get(), *name, verify, &check));
  EXPECT_TRUE(check.matches);
  EXPECT_EQ(check.delivered, size);
  EXPECT_EQ(check.crc, manifest[0].crc32);
  EXPECT_EQ(check.largest, 65536u);
}

TEST_F(PayloadArchiveTest, TheImageSectionCarriesTheArchiveAfterItsLengthWord) {
  KrTestBytes zip = KrTestReadFile(KrTestMembersArchive());
  KrTestBytes section(4 + zip.size() + 300, 0);
  // The word counts its own four bytes as well as the archive. The 300 zeros behind the archive
  // act as section padding and must not be part of the size returned.
  uint32_t word = static_cast<uint32_t>(4 + zip.size());
  for (int i = 0; i < 4; ++i) section[i] = static_cast<uint8_t>(word >> (8 * i));
  std::memcpy(section.data() + 4, zip.data(), zip.size());
  const uint8_t *data;
  uint32_t size;
  ASSERT_TRUE(KrPayloadSectionGetArchive(section.data(), section.size(), data, size));
  EXPECT_EQ(data, section.data() + 4);
  EXPECT_EQ(size, zip.size());
  KrPayloadArchive *archive;
  ASSERT_TRUE(KrPayloadArchiveOpen(data, size, archive));
  EXPECT_EQ(archive->count, 8u);
  KrPayloadArchiveClose(archive);

  struct Case {
    uint32_t word;
    size_t section_size;
  };
  // A word of 65 claims one byte more than the 64 there are, and a section of 3 bytes can't even
  // hold the word.
  const Case kRefused[] = {{0, 64}, {16, 64}, {65, 64}, {0xFFFFFFFF, 64}, {17, 3}};
  for (const Case &test : kRefused) {
    // At least four bytes are allocated so that the word can be written in full; the call is still
    // told the shorter size.
    KrTestBytes bytes(std::max<size_t>(test.section_size, 4), 0);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(test.word >> (8 * i));
    EXPECT_FALSE(KrPayloadSectionGetArchive(bytes.data(), test.section_size, data, size)) << test.word;
  }
  EXPECT_FALSE(KrPayloadSectionGetArchive(nullptr, 0, data, size));
}

TEST_F(PayloadArchiveTest, ShortAndEmptyArchivesAreRefused) {
  struct Case {
    size_t size;
    uint32_t code;
  };
  // A directory must start before its end record, so an archive without
  // members (22 bytes of end record) does not open either.
  const Case kCases[] = {{0, kKrPayloadErrorEmpty}, {21, kKrPayloadErrorNoEndRecord}, {22, kKrPayloadErrorNoEndRecord}};
  for (const Case &test : kCases) {
    // The extra byte gives the empty case a real pointer, so it is refused for its size and not
    // for a null.
    KrTestBytes bytes(test.size + 1, 0);
    // Both longer cases carry the end record's signature, so the refusal has to come from what
    // follows it.
    if (test.size >= 4) std::memcpy(bytes.data(), "PK\x05\x06", 4);
    KrPayloadArchive *archive = nullptr;
    EXPECT_FALSE(KrPayloadArchiveOpen(bytes.data(), static_cast<uint32_t>(test.size), archive));
    EXPECT_EQ(KrPayloadArchiveGetError(), test.code);
    EXPECT_EQ(archive, nullptr);
  }
}

// Entries of one-letter names are 47 bytes each, under 48 apiece.
TEST_F(PayloadArchiveTest, OneLetterNamesOpen) {
  KrTestArchive archive;
  ASSERT_TRUE(archive.open(Fixture("names a b c", "letters.zip")));
  EXPECT_EQ(archive.get()->count, 3u);
}

TEST_F(PayloadArchiveTest, NamesEqualButForCaseAreRefused) {
  // The second set repeats a name exactly, with another name between the two, so twins are caught
  // even when they are not neighbours.
  for (const char *names : {"'Read Me' 'read me'", "same other same"}) {
    KrTestArchive archive;
    EXPECT_FALSE(archive.open(Fixture(std::string("names ") + names, "twins.zip"))) << names;
    EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorDuplicateName) << names;
  }
}

TEST_F(PayloadArchiveTest, Zip64ArchivesAreRefused) {
  KrTestWriteFile(folder / "a.txt", {'a'});
  // -fz forces the ZIP64 form, which zip would not choose for a file of one byte.
  ASSERT_TRUE(KrTestRun("cd '" + folder.path() + "' && zip -q -fz z64.zip a.txt"));
  KrTestArchive archive;
  EXPECT_FALSE(archive.open(folder / "z64.zip"));
  EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorZip64);
}

// Only the end record that passes the checks says whether the archive is
// ZIP64: a stray record of markers in the comment is passed over, and a
// locator's signature in the last entry's comment names no ZIP64 record.
TEST_F(PayloadArchiveTest, BytesThatOnlyLookLikeZip64Open) {
  for (const char *mode : {"end-record-in-comment", "locator-in-entry-comment"}) {
    SCOPED_TRACE(mode);
    KrTestArchive archive;
    ASSERT_TRUE(archive.open(Fixture(std::string("lookalike ") + mode, std::string(mode) + ".zip")))
        << KrPayloadArchiveGetError();
    std::string first;
    for (int i = 0; i < 10; ++i) first += "first\n";
    // Reading both members shows that the right end record was used, which opening alone would not
    // prove.
    const std::pair<const char *, std::string> kMembers[] = {{"first.txt", first}, {"last.txt", "last\n"}};
    for (const auto &[member, expected] : kMembers) {
      KrAutoValue<__KrString> name(KrTestString(member));
      uint8_t *bytes;
      uint32_t length;
      ASSERT_TRUE(KrPayloadArchiveReadMember(archive.get(), *name, bytes, length)) << member;
      EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), length), expected) << member;
      KrMemoryDeallocate(bytes);
    }
  }
  // The loop above made this file; its name is the mode's.
  ExpectMatchesZipfile(folder / "locator-in-entry-comment.zip", folder / "locator");
}

TEST_F(PayloadArchiveTest, MappingAFile) {
  KrFileMapping *mapping = nullptr;
  const uint8_t *data;
  uint32_t size;
  EXPECT_FALSE(KrFileMapReadOnly((folder / "absent.zip").c_str(), mapping, data, size));
  EXPECT_FALSE(KrFileMapReadOnly(folder.path().c_str(), mapping, data, size));
  EXPECT_EQ(mapping, nullptr);
  KrTestWriteFile(folder / "empty.zip", {});
  // An empty file maps with a size of 0; refusing it is left to the archive's own check.
  ASSERT_TRUE(KrFileMapReadOnly((folder / "empty.zip").c_str(), mapping, data, size));
  EXPECT_EQ(size, 0u);
  KrPayloadArchive *archive;
  EXPECT_FALSE(KrPayloadArchiveOpen(data, size, archive));
  EXPECT_EQ(KrPayloadArchiveGetError(), kKrPayloadErrorEmpty);
  KrFileUnmap(mapping);
  // Null has to be accepted by both calls: KrTestArchive's destructor makes them with null when
  // nothing was mapped or opened.
  KrFileUnmap(nullptr);
  KrPayloadArchiveClose(nullptr);
}

}  // namespace
