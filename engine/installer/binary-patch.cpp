// Applying a binary patch: the new file is rebuilt whole in memory from
// control triples (x diff bytes added to base bytes, y extra bytes copied,
// then a move of z in the base) and written with one write.
#include <algorithm>
#include <cstring>

#include "engine/installer/binary-patch.h"
#include "foundation/memory.h"

namespace {

constexpr int64_t kPatchHeaderSize = 16;

struct PatchHeader {
  int32_t control_length;
  int32_t diff_length;
  int32_t extra_length;
  int32_t result_length;
};

// The base and the patch's three blocks, in their readers' memory.
struct PatchBlocks {
  const uint8_t *base;
  uint32_t base_length;
  const uint8_t *control;
  uint32_t control_words;
  const uint8_t *diff;
  const uint8_t *extra;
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

bool BorrowBlocks(KrPatchReader &patch, KrPatchReader &base, const PatchHeader &header, PatchBlocks &r_blocks) {
  r_blocks.base_length = base.length();
  r_blocks.control_words = static_cast<uint32_t>(header.control_length) / 4;
  return base.borrow(r_blocks.base_length, r_blocks.base) &&
         patch.borrow(static_cast<uint32_t>(header.control_length), r_blocks.control) &&
         patch.borrow(static_cast<uint32_t>(header.diff_length), r_blocks.diff) &&
         patch.borrow(static_cast<uint32_t>(header.extra_length), r_blocks.extra);
}

int64_t ControlWord(const uint8_t *control, uint32_t index) {
  const uint8_t *b = control + 4 * index;
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
}

// Writes `count` result bytes: the diff bytes, each plus the base byte at
// `base_position` onward where that lies in the base (modulo 256).
void AddDiff(uint8_t *__restrict result, const uint8_t *__restrict diff, const uint8_t *__restrict base,
             int64_t base_length, int64_t base_position, int64_t count) {
  int64_t first = std::clamp<int64_t>(-base_position, 0, count);
  int64_t last = std::clamp<int64_t>(base_length - base_position, first, count);
  std::memcpy(result, diff, first);
  // Sixteen bytewise sums at a time, each wrapping within its byte.
  typedef uint8_t Bytes16 __attribute__((vector_size(16)));
  int64_t j = first;
  for (; j + 16 <= last; j += 16) {
    Bytes16 a, b;
    std::memcpy(&a, diff + j, 16);
    std::memcpy(&b, base + base_position + j, 16);
    const Bytes16 sum = a + b;
    std::memcpy(result + j, &sum, 16);
  }
  for (; j < last; ++j) result[j] = static_cast<uint8_t>(diff[j] + base[base_position + j]);
  std::memcpy(result + last, diff + last, count - last);
}

bool Rebuild(const PatchHeader &header, const PatchBlocks &blocks, uint8_t *result) {
  const int64_t result_length = header.result_length;
  int64_t result_position = 0, base_position = 0, diff_position = 0, extra_position = 0;
  uint32_t control_index = 0;
  while (result_position < result_length) {
    if (blocks.control_words - control_index < 3) return false;
    int64_t x = ControlWord(blocks.control, control_index);
    int64_t y = ControlWord(blocks.control, control_index + 1);
    int64_t z = ControlWord(blocks.control, control_index + 2);
    control_index += 3;

    if (x < 0 || result_position + x > result_length || diff_position + x > header.diff_length) return false;
    AddDiff(result + result_position, blocks.diff + diff_position, blocks.base, blocks.base_length, base_position, x);
    result_position += x;
    diff_position += x;
    base_position += x;

    if (y < 0 || result_position + y > result_length || extra_position + y > header.extra_length) return false;
    std::memcpy(result + result_position, blocks.extra + extra_position, y);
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
  PatchBlocks blocks;
  if (!ReadHeader(patch, header) || !BorrowBlocks(patch, base, header, blocks)) return false;
  const uint32_t result_length = static_cast<uint32_t>(header.result_length);
  // A fresh block of the new file's size costs as much again as the rebuild
  // in page faults; a writer's lent block has usually been touched before.
  uint8_t *lent = writer.lend(result_length);
  void *result = lent;
  if (lent == nullptr && !KrMemoryAllocate(result_length, result)) return false;
  bool applied = Rebuild(header, blocks, static_cast<uint8_t *>(result)) && writer.write(result, result_length);
  if (lent == nullptr) KrMemoryDeallocate(result);
  return applied;
}
