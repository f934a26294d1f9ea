// The project capsule: one raw-deflate stream whose decompressed bytes are a
// run of tagged sections, each starting on a 4-byte boundary, the last of
// which carry an MD5 digest of everything before them. The reader decodes
// the stream as its compressed input arrives and hands each section, as a
// stream, to a section handler; what the sections mean is the project
// loader's business.
#pragma once

#include <cstdint>

class KrStream;
struct __KrString;

// Section kinds.
constexpr uint32_t kKrCapsuleSectionEnd = 0;
constexpr uint32_t kKrCapsuleSectionPrologue = 1;
constexpr uint32_t kKrCapsuleSectionDigest = 2;
constexpr uint32_t kKrCapsuleSectionStack = 3;
constexpr uint32_t kKrCapsuleSectionScriptOnlyStack = 4;
constexpr uint32_t kKrCapsuleSectionAuxiliaryStack = 7;
constexpr uint32_t kKrCapsuleSectionAuxiliaryScriptOnlyStack = 8;
constexpr uint32_t kKrCapsuleSectionStartupScript = 10;

// The largest section held whole in memory before all input is queued.
constexpr uint32_t kKrCapsuleBufferedSectionLimit = 1048576;

// Gets each section in turn: the MD5 of every decompressed byte before the
// section's header, its kind and length, and a stream over its body that is
// valid only during the call. False stops processing with failure.
using KrCapsuleSectionHandler = bool (*)(void *user_data, const uint8_t digest_so_far[16], uint32_t kind,
                                         uint32_t length, KrStream *stream);

struct KrCapsule;

// A new reader whose sections go to the handler; false when memory runs out
// or the inflater cannot be set up.
bool KrCapsuleCreate(KrCapsuleSectionHandler handler, void *user_data, KrCapsule *&r_capsule);
// Frees the reader with its queued input; null is allowed.
void KrCapsuleDestroy(KrCapsule *capsule);
// Queue compressed input: bytes the caller keeps alive until the reader is
// done with them, a copy of bytes, or a file from an offset to its end. The
// final flag says this is the last of it (a later block without it clears
// it again).
bool KrCapsuleFillFromMemory(KrCapsule *capsule, const void *bytes, uint32_t length, bool final);
bool KrCapsuleAddCopiedBlock(KrCapsule *capsule, const void *bytes, uint32_t length, bool final);
bool KrCapsuleFillFromFile(KrCapsule *capsule, __KrString *path, uint32_t offset, bool final);
// Decodes and hands on as many sections as the queued input allows. Before
// the final block it answers true when it needs more; once the final block
// is queued it processes the rest and fails when anything is left over.
bool KrCapsuleProcess(KrCapsule *capsule);
// Whether a section over the buffered limit is waiting for the final block.
bool KrCapsuleIsWaiting(KrCapsule *capsule);
