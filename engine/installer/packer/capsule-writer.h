// Writing a project capsule: the tagged sections, each on a 4-byte boundary,
// in the order the loader needs them (prologue, main stack, auxiliary
// stacks, start-up script, digest, end), deflated raw and padded with the
// zero bytes the reader holds back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using KrPackBytes = std::vector<uint8_t>;

struct KrCapsuleSectionBody {
  uint32_t kind;
  KrPackBytes body;
};

// One section: its header (the short form when the kind is below 128 and
// the length below 2^24, the extended form otherwise), body and padding.
void KrCapsuleAppendSection(uint32_t kind, const uint8_t *body, uint32_t length, KrPackBytes &x_bytes);

// The decompressed capsule: a prologue, the given sections in order, a
// digest of everything before it and the end section.
KrPackBytes KrCapsuleLayOut(const std::vector<KrCapsuleSectionBody> &sections);

// The compressed capsule: the raw deflate stream of the bytes, then zero
// bytes up to a multiple of 4 and 4 more. False, with the reason, when zlib
// fails or the result would not fit a 32-bit length.
bool KrCapsuleCompress(const KrPackBytes &bytes, KrPackBytes &r_compressed, std::string &r_message);
