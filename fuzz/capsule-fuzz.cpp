// The project capsule reader. The first byte picks what the rest is (bit 0:
// compressed data as it is, or decompressed sections that are deflated and
// padded here, so that the section parser sees every shape of input), how
// it is queued (bits 1-2: one final block, final pieces, pieces processed
// as they come, or a final copy) and how the handler reads each body (bits
// 3-7: the step of its reads, and whether it steps back).
#include <zlib.h>

#include <vector>

#include "engine/installer/capsule.h"
#include "engine/runtime/stream.h"
#include "fuzz/fuzz-support.h"

namespace {

const KrFuzzFoundation s_started;

struct Reading {
  uint32_t step;
  bool step_back;
};

// Reads the body in steps, checking that the stream never delivers more than
// the body holds and that a step back gives the same byte again.
bool ReadBody(void *user_data, const uint8_t *, uint32_t, uint32_t length, KrStream *stream) {
  const Reading &reading = *static_cast<const Reading *>(user_data);
  uint8_t buffer[4096];
  uint64_t delivered = 0;
  for (;;) {
    uint32_t count = 0;
    KrIOStatus status = KrStreamReadSome(buffer, reading.step, stream, count);
    delivered += count;
    if (count > reading.step || delivered > length || KrStreamGetPosition(stream) != delivered) __builtin_trap();
    if (status != kKrIOStatusSuccess || count == 0) break;
    if (reading.step_back && KrStreamSeekBy(stream, -1) == kKrIOStatusSuccess) {
      uint8_t again;
      if (KrStreamReadExact(&again, 1, stream) != kKrIOStatusSuccess || again != buffer[count - 1]) __builtin_trap();
    }
  }
  return delivered == length;
}

// Raw deflate of the sections with the 4 to 7 zero bytes a writer appends.
std::vector<uint8_t> Deflate(const uint8_t *data, size_t size) {
  std::vector<uint8_t> out(compressBound(uLong(size)) + 64);
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) __builtin_trap();
  stream.next_in = const_cast<uint8_t *>(data);
  stream.avail_in = uInt(size);
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) __builtin_trap();
  out.resize(stream.total_out);
  deflateEnd(&stream);
  out.resize(out.size() + (-out.size() & 3) + 4, 0);
  return out;
}

bool Queue(KrCapsule *capsule, const std::vector<uint8_t> &bytes, uint32_t way) {
  uint32_t size = uint32_t(bytes.size());
  switch (way) {
    case 0:
      return KrCapsuleFillFromMemory(capsule, bytes.data(), size, true);
    case 1:
      for (uint32_t at = 0; at < size; at += 509)
        if (!KrCapsuleFillFromMemory(capsule, bytes.data() + at, std::min(509u, size - at), at + 509 >= size))
          return false;
      return true;
    case 2:
      for (uint32_t at = 0; at < size; at += 1021)
        if (!KrCapsuleAddCopiedBlock(capsule, bytes.data() + at, std::min(1021u, size - at), false) ||
            !KrCapsuleProcess(capsule))
          return false;
      return KrCapsuleFillFromMemory(capsule, nullptr, 0, true);
    default:
      return KrCapsuleAddCopiedBlock(capsule, bytes.data(), size, true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  KrFuzzInput input(data, size);
  if (input.size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes = (input.choice & 1) != 0 ? Deflate(input.data, input.size)
                                                        : std::vector<uint8_t>(input.data, input.data + input.size);
  Reading reading{1u + (uint32_t(input.choice >> 3) & 15) * 270, (input.choice & 0x80) != 0};
  KrCapsule *capsule;
  if (!KrCapsuleCreate(ReadBody, &reading, capsule)) __builtin_trap();
  if (Queue(capsule, bytes, (input.choice >> 1) & 3)) KrCapsuleProcess(capsule);
  KrCapsuleDestroy(capsule);
  KrFuzzDropError();
  return 0;
}
