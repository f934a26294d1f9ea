// Extracting a large deflated payload member beside zlib inflating the same
// raw stream and taking its CRC-32, as the reader must, and applying a
// binary patch beside copying its result. Each pair reports its baseline's
// time and the ratio of the two.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/bench-support.h"
#include "bench/bench-zip.h"
#include "engine/installer/binary-patch.h"
#include "engine/installer/payload-archive.h"

namespace {

const KrBenchFoundation s_started;

using Bytes = KrBenchBytes;

constexpr uint32_t kMemberSize = 100u << 20;

// Text-like bytes: words from a small vocabulary with random spacing, which
// deflate compresses about as well as it does program files.
Bytes MakeContent(uint32_t size) {
  const char *const kWords[] = {"payload ", "extract ", "member\n", "0x1F3A ", "installer ", "{ return; } "};
  std::mt19937 random(7);
  Bytes bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const char *word = kWords[random() % 6];
    bytes.insert(bytes.end(), word, word + std::strlen(word));
    if (random() % 8 == 0) bytes.push_back(static_cast<uint8_t>(random()));
  }
  bytes.resize(size);
  return bytes;
}

// One deflated member in a ZIP archive.
struct Payload {
  Bytes content = MakeContent(kMemberSize);
  Bytes packed = KrBenchZip::RawDeflate(content);
  Bytes archive;
  KrPayloadArchive *opened = nullptr;
  __KrString *name = nullptr;

  Payload() {
    KrBenchZip zip;
    zip.addDeflated("member.bin", content, packed);
    archive = zip.finish();
    KrPayloadArchiveOpen(archive.data(), static_cast<uint32_t>(archive.size()), opened);
    KrBenchCheck(KrStringCreateWithCString("member.bin", name));
  }
  ~Payload() {
    KrValueRelease(name);
    KrPayloadArchiveClose(opened);
  }
};

bool IgnoreChunk(void *context, const uint8_t *bytes, uint32_t length, uint32_t, uint32_t) {
  benchmark::DoNotOptimize(bytes[length - 1]);
  return true;
}

// zlib: the same raw stream through a 64 KiB buffer, with the CRC-32 of
// each chunk.
void InflateThroughBuffer(const Bytes &packed) {
  static uint8_t buffer[65536];
  z_stream stream = {};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = const_cast<Bytef *>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  int result;
  uLong crc = 0;
  do {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_SYNC_FLUSH);
    crc = crc32_z(crc, buffer, sizeof buffer - stream.avail_out);
  } while (result == Z_OK);
  benchmark::DoNotOptimize(crc);
  inflateEnd(&stream);
}

void BM_PayloadExtract(benchmark::State &state) {
  static Payload payload;
  if (payload.opened == nullptr) return state.SkipWithError("the archive did not open");
  KrBenchBesideBaseline(
      state, [&] { KrPayloadArchiveExtract(payload.opened, payload.name, IgnoreChunk, nullptr); },
      [&] { InflateThroughBuffer(payload.packed); });
  state.SetBytesProcessed(state.iterations() * int64_t{kMemberSize});
}
BENCHMARK(BM_PayloadExtract)->Unit(benchmark::kMillisecond);

// A base of text-like bytes and a new file with a byte changed every 4 KiB,
// a block inserted and a tail appended: one long diff run per edit.
struct PatchPair {
  Bytes base = MakeContent(kMemberSize);
  Bytes patch;
  uint32_t result_length = 0;

  static void Word(Bytes &bytes, int32_t value) {
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  }

  PatchPair() {
    const uint32_t half = kMemberSize / 2;
    const uint32_t inserted = 4096;
    Bytes diff(kMemberSize, 0);
    for (uint32_t i = 0; i < kMemberSize; i += 4096) diff[i] = 1;
    Bytes extra = MakeContent(2 * inserted);
    std::vector<int32_t> control = {static_cast<int32_t>(half), static_cast<int32_t>(inserted), 0,
                                    static_cast<int32_t>(kMemberSize - half), static_cast<int32_t>(inserted), 0};
    result_length = kMemberSize + 2 * inserted;
    for (int32_t value : {static_cast<int32_t>(4 * control.size()), static_cast<int32_t>(diff.size()),
                          static_cast<int32_t>(extra.size()), static_cast<int32_t>(result_length)})
      Word(patch, value);
    for (int32_t value : control) Word(patch, value);
    patch.insert(patch.end(), diff.begin(), diff.end());
    patch.insert(patch.end(), extra.begin(), extra.end());
  }
};

// Lends one block kept across patches, as a writer to a stream does, and
// discards what it is given, so that only the rebuild is timed.
class LendingWriter : public KrPatchWriter {
 public:
  bool rewind() override { return true; }
  bool write(const void *bytes, uint32_t count) override {
    benchmark::DoNotOptimize(bytes);
    return true;
  }
  bool writeInt32(int32_t) override { return true; }
  uint8_t *lend(uint32_t count) override {
    if (block.size() < count) block.resize(count);
    return block.data();
  }

  Bytes block;
};

void BM_PatchApply(benchmark::State &state) {
  static PatchPair pair;
  static Bytes copy(pair.result_length);
  static LendingWriter writer;
  KrBenchBesideBaseline(
      state,
      [&] {
        KrPatchReader patch(pair.patch.data(), static_cast<uint32_t>(pair.patch.size()));
        KrPatchReader base(pair.base.data(), static_cast<uint32_t>(pair.base.size()));
        benchmark::DoNotOptimize(KrBinaryPatchApply(patch, base, writer));
      },
      [&] {
        std::memcpy(copy.data(), pair.base.data(), std::min<size_t>(pair.base.size(), copy.size()));
        benchmark::DoNotOptimize(copy.data());
      });
  state.SetBytesProcessed(state.iterations() * int64_t{pair.result_length});
}
BENCHMARK(BM_PatchApply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
