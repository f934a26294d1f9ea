// The capsule reader's record and the steps its files share: the queue of
// compressed input, the inflater feeding the section buffer, and the
// section stream handed to the handler once all input is queued.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "engine/exec/security-digests.h"
#include "engine/installer/capsule.h"

constexpr uint32_t kKrCapsuleInputCapacity = 4096;
constexpr uint32_t kKrCapsuleStepSize = 4096;

// A run of compressed input: memory or a region of an open file.
struct KrCapsuleBlock {
  KrCapsuleBlock *next;
  uint32_t remaining;
  const uint8_t *memory;
  KrStream *stream;
  // The memory or stream is the caller's, not the block's to free.
  uint8_t borrowed;
  // The next byte to consume, within the memory or the file.
  uint32_t position;
};

struct KrCapsule {
  KrCapsuleBlock *queue;
  KrCapsuleBlock *queue_tail;
  bool final;
  uint32_t queued;
  bool waiting;
  bool input_ended;
  // The inflater reported the end of the deflate stream.
  bool stream_ended;

  uint8_t *input_buffer;
  uint32_t input_fill;
  uint32_t input_capacity;

  uint8_t *section_buffer;
  uint32_t buffered;
  uint32_t section_capacity;

  z_stream inflater;
  bool inflater_ready;

  KrMD5State running_digest;
  uint8_t digest_so_far[kKrMd5DigestSize];

  bool put_back_pending;
  uint8_t last_byte;
  // 64 bits wide so that a body's padded length never wraps.
  uint64_t section_limit;
  uint64_t section_position;

  KrCapsuleSectionHandler handler;
  void *user_data;
};

// Moves up to n compressed bytes (a multiple of 4 unless the queue holds
// more) from the queue to the destination.
bool KrCapsuleReadInput(KrCapsule &capsule, uint8_t *destination, uint32_t n, uint32_t &r_delivered);
// Inflates up to n bytes into the destination, refilling input as needed,
// and adds them to the running digest; fewer come when the input runs out.
bool KrCapsuleRead(KrCapsule &capsule, uint8_t *destination, uint32_t n, uint32_t &r_produced);
// Tries to hold n decompressed bytes in the section buffer; the caller
// compares buffered with n afterwards.
bool KrCapsuleEnsureBuffered(KrCapsule &capsule, uint32_t n);
// A stream over the current section's body that decompresses as it is read.
KrStream *KrCapsuleSectionStreamCreate(KrCapsule &capsule);
