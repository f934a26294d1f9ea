// Applying a binary patch: the new file is rebuilt whole in memory from
// control triples (x diff bytes added to base bytes, y extra bytes copied,
// then a move of z in the base) and written with one write.
#include <algorithm>
#include <cstring>

#include "engine/installer/binary-patch.h"
#include "foundation/memory.h"

namespace {

constexpr int64_t kPatchHeaderSize = 16;

// The five working buffers, freed on every path.
struct PatchBuffers {
  uint8_t *base = nullptr;
  uint8_t *result = nullptr;
  int32_t *control = nullptr;
  uint8_t *diff = nullptr;
  uint8_t *extra = nullptr;

  ~PatchBuffers() {
    KrMemoryDeallocate(base);
    KrMemoryDeallocate(result);
    KrMemoryDeleteArray(control);
    KrMemoryDeallocate(diff);
    KrMemoryDeallocate(extra);
  }
};

bool AllocateBytes(uint32_t size, uint8_t *&r_bytes) {
  void *block;
  if (!KrMemoryAllocate(size, block)) return false;
  r_bytes = static_cast<uint8_t *>(block);
  return true;
}

struct PatchHeader {
  int32_t control_length;
  int32_t diff_length;
  int32_t extra_length;
  int32_t result_length;
};

// Refuses what no patch could honestly hold before anything is allocated:
// blocks longer than the patch, and a result longer than its diff and extra
// bytes together, since each result byte comes from one of them.
bool ReadHeader(KrPatchReader &patch, PatchHeader &r_header) {
  if (!patch.readInt32(r_header.control_length) || !patch.readInt32(r_header.diff_length) ||
      !patch.readInt32(r_header.extra_length) || !patch.readInt32(r_header.result_length))
    return false;
  const PatchHeader &h = r_header;
  if (h.control_length < 0 || h.diff_length < 0 || h.extra_length < 0 || h.result_length < 0) return false;
  // The diff block follows the last whole control word; a ragged control
  // block would leave its start in doubt.
  if (h.control_length % 4 != 0) return false;
  if (kPatchHeaderSize + h.control_length + h.diff_length + h.extra_length > patch.length()) return false;
  return int64_t{h.result_length} <= int64_t{h.diff_length} + h.extra_length;
}

bool ReadBlocks(KrPatchReader &patch, KrPatchReader &base, const PatchHeader &header, PatchBuffers &buffers) {
  uint32_t base_length = base.length();
  uint32_t words = static_cast<uint32_t>(header.control_length) / 4;
  if (!AllocateBytes(base_length, buffers.base) || !AllocateBytes(header.result_length, buffers.result) ||
      !KrMemoryNewArray(words, buffers.control) || !AllocateBytes(header.diff_length, buffers.diff) ||
      !AllocateBytes(header.extra_length, buffers.extra))
    return false;
  if (!base.read(buffers.base, base_length)) return false;
  for (uint32_t i = 0; i < words; ++i)
    if (!patch.readInt32(buffers.control[i])) return false;
  return patch.read(buffers.diff, header.diff_length) && patch.read(buffers.extra, header.extra_length);
}

// Adds the base bytes at `base_position` onward to `count` result bytes;
// positions outside the base add nothing.
void AddBase(uint8_t *result, const uint8_t *base, int64_t base_length, int64_t base_position, int64_t count) {
  int64_t first = std::max<int64_t>(0, -base_position);
  int64_t last = std::min<int64_t>(count, base_length - base_position);
  for (int64_t j = first; j < last; ++j) result[j] = static_cast<uint8_t>(result[j] + base[base_position + j]);
}

bool Rebuild(const PatchHeader &header, uint32_t base_length, const PatchBuffers &buffers) {
  const int64_t result_length = header.result_length;
  const uint32_t words = static_cast<uint32_t>(header.control_length) / 4;
  int64_t result_position = 0, base_position = 0, diff_position = 0, extra_position = 0;
  uint32_t control_index = 0;
  while (result_position < result_length) {
    if (words - control_index < 3) return false;
    int64_t x = buffers.control[control_index];
    int64_t y = buffers.control[control_index + 1];
    int64_t z = buffers.control[control_index + 2];
    control_index += 3;

    if (x < 0 || result_position + x > result_length || diff_position + x > header.diff_length) return false;
    std::memcpy(buffers.result + result_position, buffers.diff + diff_position, x);
    AddBase(buffers.result + result_position, buffers.base, base_length, base_position, x);
    result_position += x;
    diff_position += x;
    base_position += x;

    if (y < 0 || result_position + y > result_length || extra_position + y > header.extra_length) return false;
    std::memcpy(buffers.result + result_position, buffers.extra + extra_position, y);
    result_position += y;
    extra_position += y;

    base_position += z;
    if (base_position < INT32_MIN || base_position > INT32_MAX) return false;
  }
  return true;
}

}  // namespace

bool KrBinaryPatchApply(KrPatchReader &patch, KrPatchReader &base, KrPatchWriter &writer) {
  PatchHeader header;
  PatchBuffers buffers;
  if (!ReadHeader(patch, header) || !ReadBlocks(patch, base, header, buffers) ||
      !Rebuild(header, base.length(), buffers))
    return false;
  return writer.write(buffers.result, static_cast<uint32_t>(header.result_length));
}
