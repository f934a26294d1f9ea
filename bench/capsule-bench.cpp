// Reading a project capsule with a 16 MiB main stack once all of it is
// queued, its body streamed to the handler in 64 KiB reads, beside zlib
// inflating the same raw stream through a 64 KiB buffer and taking the MD5
// of what comes out, which is the least the reader must do.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "bench/bench-process.h"
#include "bench/bench-support.h"
#include "bench/bench-zip.h"
#include "engine/installer/capsule.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/stream.h"
#include "foundation/digest.h"

namespace {

const KrBenchFoundation s_started;
// The runtime's own build-flavour answers: blocks no flavour reads are
// passed over.
const bool s_mode = (KrTheModeHooks = kKrDefaultModeHooks, true);

constexpr uint32_t kStackSize = (16u << 20) - 4;

void PutWord(KrBenchBytes &bytes, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(word >> shift));
}

// A main stack section, the digest section and the end section, deflated
// and padded as a writer does.
struct Capsule {
  KrBenchBytes packed;

  Capsule() {
    std::mt19937 random(11);
    KrBenchBytes sections;
    PutWord(sections, kKrCapsuleSectionScriptOnlyStack << 24 | kStackSize);
    KrBenchBytes stack = KrBenchMakeContent(random, kStackSize, true);
    sections.insert(sections.end(), stack.begin(), stack.end());
    uint8_t digest[kKrMd5DigestSize];
    KrMd5Digest(sections.data(), int64_t(sections.size()), digest);
    PutWord(sections, kKrCapsuleSectionDigest << 24 | kKrMd5DigestSize);
    sections.insert(sections.end(), digest, digest + kKrMd5DigestSize);
    PutWord(sections, kKrCapsuleSectionEnd << 24);
    packed = KrBenchZip::RawDeflate(sections);
    packed.resize(packed.size() + (-packed.size() & 3) + 4, 0);
  }
};

bool StreamBody(void *, const uint8_t *, uint32_t, uint32_t length, KrStream *stream) {
  static uint8_t buffer[65536];
  for (uint32_t done = 0; done < length;) {
    uint32_t step = length - done < sizeof buffer ? length - done : uint32_t(sizeof buffer);
    if (KrStreamReadExact(buffer, step, stream) != kKrIOStatusSuccess) return false;
    benchmark::DoNotOptimize(buffer[step - 1]);
    done += step;
  }
  return true;
}

void ReadCapsule(const KrBenchBytes &packed) {
  KrCapsule *capsule;
  KrBenchCheck(KrCapsuleCreate(StreamBody, nullptr, capsule));
  KrBenchCheck(KrCapsuleFillFromMemory(capsule, packed.data(), uint32_t(packed.size()), true) &&
               KrCapsuleProcess(capsule));
  KrCapsuleDestroy(capsule);
}

void InflateWithDigest(const KrBenchBytes &packed) {
  static uint8_t buffer[65536];
  z_stream stream = {};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = const_cast<Bytef *>(packed.data());
  stream.avail_in = uInt(packed.size());
  KrMd5Context md5;
  KrMd5Init(md5);
  int result;
  do {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    KrMd5Update(md5, buffer, int64_t(sizeof buffer - stream.avail_out));
  } while (result == Z_OK);
  unsigned char digest[kKrMd5DigestSize];
  KrMd5Final(md5, digest);
  benchmark::DoNotOptimize(digest[0]);
  inflateEnd(&stream);
}

void BM_CapsuleRead(benchmark::State &state) {
  static const Capsule capsule;
  KrBenchBesideBaseline(state, [&] { ReadCapsule(capsule.packed); }, [&] { InflateWithDigest(capsule.packed); });
  state.SetBytesProcessed(state.iterations() * int64_t{kStackSize});
}
BENCHMARK(BM_CapsuleRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
