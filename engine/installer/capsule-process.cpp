// Decoding the capsule: the inflater pulls compressed input from the queue
// in steps of at most 4096 bytes and always keeps the last 4 bytes read
// back from it, since a writer pads the deflate stream with 4 to 7 zero
// bytes to a multiple of 4. Section headers (and, until the last input is
// queued, whole sections of up to 1 MiB) collect in the section buffer;
// each section goes to the handler as a stream, and the digest so far is
// refreshed only after a section completes, so a digest section's handler
// sees the MD5 of every byte before that section's header.
#include <cstring>

#include "engine/installer/capsule-private.h"
#include "engine/runtime/mode-hooks.h"
#include "engine/runtime/stream.h"
#include "foundation/memory.h"

namespace {

constexpr uint32_t kHeldBack = 4;
// Below this many unconsumed input bytes the consumed front of the input
// buffer is dropped before refilling.
constexpr uint32_t kRefillSlack = 16;
// A writer pads the deflate stream with 4 to 7 zero bytes.
constexpr uint64_t kMostPadding = 7;

uint32_t ReadBigEndian32(const uint8_t *bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint64_t PaddedLength(uint32_t length) { return (uint64_t{length} + 3) & ~uint64_t{3}; }

// Reads the next input step into the input buffer, offers the new bytes to
// the build's hook, and gives the inflater all but the last 4 bytes read.
bool Refill(KrCapsule &capsule, uint32_t &r_delivered) {
  z_stream &inflater = capsule.inflater;
  uint32_t consumed = uint32_t(inflater.next_in - capsule.input_buffer);
  if (capsule.input_fill - consumed < kRefillSlack) {
    uint32_t drop = consumed & ~3u;
    memmove(capsule.input_buffer, capsule.input_buffer + drop, capsule.input_fill - drop);
    capsule.input_fill -= drop;
    consumed -= drop;
  }
  uint32_t room = capsule.input_capacity - capsule.input_fill;
  uint32_t k = room < kKrCapsuleStepSize ? room : kKrCapsuleStepSize;
  uint8_t *fresh = capsule.input_buffer + capsule.input_fill;
  if (!KrCapsuleReadInput(capsule, fresh, k, r_delivered)) return false;
  if (capsule.final && r_delivered < k) capsule.input_ended = true;
  KrModeProcessCapsuleBlock(fresh, fresh + r_delivered);
  capsule.input_fill += r_delivered;
  uint32_t given = capsule.input_fill >= kHeldBack ? capsule.input_fill - kHeldBack : 0;
  inflater.next_in = capsule.input_buffer + consumed;
  inflater.avail_in = given > consumed ? given - consumed : 0;
  return true;
}

// Makes a section stream: a memory stream over the buffered body before
// the last input is queued, afterwards a stream that decompresses the body
// as it is read.
KrStream *MakeSectionStream(KrCapsule &capsule, uint32_t header_size, uint32_t length) {
  if (!capsule.final)
    return KrMemoryStreamCreateWithData(capsule.section_buffer + header_size, length);
  memmove(capsule.section_buffer, capsule.section_buffer + header_size, capsule.buffered - header_size);
  capsule.buffered -= header_size;
  capsule.put_back_pending = false;
  capsule.section_limit = length;
  capsule.section_position = 0;
  return KrCapsuleSectionStreamCreate(capsule);
}

enum class Step { kNext, kStop, kFail };

// Decodes one section and hands it on.
Step ProcessSection(KrCapsule &capsule) {
  if (!KrCapsuleEnsureBuffered(capsule, 4)) return Step::kFail;
  if (capsule.buffered < 4) return Step::kStop;
  uint32_t header = ReadBigEndian32(capsule.section_buffer);
  uint32_t extension = 0;
  uint32_t header_size = 4;
  if (header & 0x80000000u) {
    if (!KrCapsuleEnsureBuffered(capsule, 8)) return Step::kFail;
    if (capsule.buffered < 8) return Step::kStop;
    extension = ReadBigEndian32(capsule.section_buffer + 4);
    header_size = 8;
  }
  uint32_t kind = ((header >> 24) & 0x7F) | ((extension >> 8) << 7);
  uint32_t length = (header & 0xFFFFFF) | ((extension & 0xFF) << 24);
  if (!capsule.final) {
    if (length > kKrCapsuleBufferedSectionLimit) {
      capsule.waiting = true;
      return Step::kStop;
    }
    uint32_t whole = header_size + uint32_t(PaddedLength(length));
    if (!KrCapsuleEnsureBuffered(capsule, whole)) return Step::kFail;
    if (capsule.buffered < whole) return Step::kStop;
  }
  KrStream *stream = MakeSectionStream(capsule, header_size, length);
  if (stream == nullptr) return Step::kFail;
  bool done = capsule.handler(capsule.user_data, capsule.digest_so_far, kind, length, stream);
  if (done && capsule.final) {
    // Reading the rest of the body and its padding keeps the digest whole
    // and puts the inflater at the next header.
    capsule.section_limit = PaddedLength(length);
    done = KrStreamSeekTo(stream, int64_t(capsule.section_limit)) == kKrIOStatusSuccess;
  }
  if (done) {
    KrMD5CopyDigest(capsule.running_digest, capsule.digest_so_far);
    capsule.buffered = 0;
  }
  KrStreamClose(stream);
  return done ? Step::kNext : Step::kFail;
}

// The compressed bytes after the end of the deflate stream: those the
// inflater was given and did not use, those held back from it, and those
// still queued. How many of them were read into the input buffer depends
// on how the input was cut into blocks, so all of them count.
uint64_t BytesAfterStream(const KrCapsule &capsule) {
  const uint32_t used = uint32_t(capsule.inflater.next_in - capsule.input_buffer);
  return uint64_t{capsule.input_fill - used} + capsule.queued;
}

}  // namespace

bool KrCapsuleRead(KrCapsule &capsule, uint8_t *destination, uint32_t n, uint32_t &r_produced) {
  r_produced = 0;
  if (n == 0) return true;
  z_stream &inflater = capsule.inflater;
  inflater.next_out = destination;
  inflater.avail_out = n;
  for (;;) {
    int result = inflate(&inflater, Z_NO_FLUSH);
    if (result == Z_STREAM_END)
      capsule.input_ended = capsule.stream_ended = true;
    else if (result != Z_OK && result != Z_BUF_ERROR)
      return false;
    if (inflater.avail_out == 0 || capsule.input_ended || capsule.queued < kHeldBack) break;
    uint32_t delivered;
    if (!Refill(capsule, delivered)) return false;
    // Nothing new to give the inflater: more input must be queued first.
    if (delivered == 0) break;
  }
  r_produced = n - inflater.avail_out;
  KrMD5Update(capsule.running_digest, destination, r_produced);
  return true;
}

bool KrCapsuleEnsureBuffered(KrCapsule &capsule, uint32_t n) {
  if (capsule.buffered >= n) return true;
  if (capsule.section_capacity < n) {
    uint32_t capacity = (n + kKrCapsuleStepSize - 1) / kKrCapsuleStepSize * kKrCapsuleStepSize;
    void *grown;
    if (!KrMemoryReallocate(capsule.section_buffer, capacity, grown)) return false;
    capsule.section_buffer = static_cast<uint8_t *>(grown);
    capsule.section_capacity = capacity;
  }
  uint32_t produced;
  bool done = KrCapsuleRead(capsule, capsule.section_buffer + capsule.buffered, n - capsule.buffered, produced);
  capsule.buffered += produced;
  return done;
}

bool KrCapsuleProcess(KrCapsule *capsule) {
  if (!capsule->final && capsule->waiting) return true;
  Step step;
  do
    step = ProcessSection(*capsule);
  while (step == Step::kNext);
  // Once all input is queued, the deflate stream must have ended, and
  // nothing may be left over before that end, nor after it beyond the
  // padding.
  if (capsule->final && (capsule->buffered != 0 || capsule->queue != nullptr || !capsule->stream_ended ||
                         BytesAfterStream(*capsule) > kMostPadding))
    return false;
  return step != Step::kFail;
}
