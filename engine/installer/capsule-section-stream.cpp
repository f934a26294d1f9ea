// The stream a section handler reads once all input is queued: the body's
// bytes come from a byte given back by a step back, then from what the
// section buffer still holds, then straight from the inflater, so a body of
// any size needs only the fixed buffers. It reads and skips forward up to
// the section limit, and steps back by one byte, which is all the stack
// readers ask of it: they give back a record tag they have looked at either
// by a relative seek of -1 or by putting the byte back.
#include <cstring>
#include <new>

#include "engine/installer/capsule-private.h"
#include "engine/runtime/stream.h"

namespace {

// Moves up to count bytes of the body, in order, to the destination; null
// skips them. Answers false only when inflating fails.
bool Deliver(KrCapsule &capsule, uint8_t *destination, uint32_t count, uint32_t &r_delivered) {
  r_delivered = 0;
  if (count == 0) return true;
  uint8_t scratch[kKrCapsuleStepSize];
  uint32_t total = 0;
  if (capsule.put_back_pending) {
    if (destination != nullptr) destination[0] = capsule.last_byte;
    capsule.put_back_pending = false;
    total = 1;
  }
  uint64_t next = capsule.section_position + total;
  if (total < count && next < capsule.buffered) {
    uint32_t held = uint32_t(capsule.buffered - next);
    uint32_t take = count - total < held ? count - total : held;
    if (destination != nullptr) memcpy(destination + total, capsule.section_buffer + next, take);
    capsule.last_byte = capsule.section_buffer[next + take - 1];
    total += take;
  }
  while (total < count) {
    uint32_t step = count - total;
    uint8_t *target = destination != nullptr ? destination + total : scratch;
    if (destination == nullptr && step > kKrCapsuleStepSize) step = kKrCapsuleStepSize;
    uint32_t produced;
    if (!KrCapsuleRead(capsule, target, step, produced)) return false;
    if (produced > 0) capsule.last_byte = target[produced - 1];
    total += produced;
    if (produced < step) break;
  }
  capsule.section_position += total;
  r_delivered = total;
  return true;
}

// Delivering fewer bytes than asked means the body (or the input) ended,
// which the stream reports as the end of its data.
int32_t KrCapsuleSectionRead(void *context, void *buffer, uint32_t count, uint32_t &r_count) {
  KrCapsule &capsule = *static_cast<KrCapsule *>(context);
  r_count = 0;
  if (count == 0) return kKrIOStatusSuccess;
  uint64_t left = capsule.section_limit - capsule.section_position;
  uint32_t wanted = left < count ? uint32_t(left) : count;
  if (!Deliver(capsule, static_cast<uint8_t *>(buffer), wanted, r_count)) return kKrIOStatusError;
  return r_count < count ? kKrIOStatusEndOfData : kKrIOStatusSuccess;
}

uint64_t KrCapsuleSectionTell(void *context) { return static_cast<KrCapsule *>(context)->section_position; }

// Only forward, and never past the limit: every byte skipped must be
// decompressed, in steps that each deliver in full.
int32_t KrCapsuleSectionSeek(void *context, int64_t position) {
  KrCapsule &capsule = *static_cast<KrCapsule *>(context);
  if (position < 0 || uint64_t(position) < capsule.section_position) return kKrIOStatusError;
  if (uint64_t(position) == capsule.section_position) return kKrIOStatusSuccess;
  if (uint64_t(position) > capsule.section_limit) return kKrIOStatusError;
  while (capsule.section_position < uint64_t(position)) {
    uint64_t left = uint64_t(position) - capsule.section_position;
    uint32_t step = left < kKrCapsuleStepSize ? uint32_t(left) : kKrCapsuleStepSize;
    uint32_t skipped;
    if (!Deliver(capsule, nullptr, step, skipped) || skipped != step) return kKrIOStatusError;
  }
  return kKrIOStatusSuccess;
}

// A step back of one byte, once between reads; the next read delivers the
// byte again.
bool StepBack(KrCapsule &capsule, uint8_t byte) {
  if (capsule.put_back_pending || capsule.section_position == 0) return false;
  capsule.section_position -= 1;
  capsule.last_byte = byte;
  capsule.put_back_pending = true;
  return true;
}

int32_t KrCapsuleSectionStepBack(void *context, int64_t offset) {
  KrCapsule &capsule = *static_cast<KrCapsule *>(context);
  return offset == -1 && StepBack(capsule, capsule.last_byte) ? kKrIOStatusSuccess : kKrIOStatusError;
}

const KrCallbackStreamCallbacks kSectionCallbacks = {KrCapsuleSectionRead, KrCapsuleSectionTell, KrCapsuleSectionSeek,
                                                     KrCapsuleSectionStepBack};

// A callback stream that also takes a byte back, as a step back, and
// answers the body's length as its size, as readers that take a whole
// stream ask it.
class SectionStream : public KrCallbackStream {
 public:
  explicit SectionStream(KrCapsule &capsule) : KrCallbackStream(&kSectionCallbacks, &capsule), capsule_(capsule) {}
  bool putBack(uint8_t byte) override { return StepBack(capsule_, byte); }
  uint64_t getFileSize() override { return capsule_.section_limit; }

 private:
  KrCapsule &capsule_;
};

}  // namespace

KrStream *KrCapsuleSectionStreamCreate(KrCapsule &capsule) { return new (std::nothrow) SectionStream(capsule); }
