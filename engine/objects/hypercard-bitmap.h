// The decoder of HyperCard's compressed one-bit pictures: a byte code of
// literal bytes, zero runs, whole rows (white, black, patterns, copies of
// earlier rows) and row transforms that undo XOR differencing.
#pragma once

#include <cstdint>

// A decoded picture: rows of row_bytes bytes, bit 7 of a byte the leftmost
// pixel, a set bit black. The buffer holds 64 spare rows after the last so
// that a run overshooting the picture stays inside it.
struct KrHyperCardBitmap {
  uint8_t *rows = nullptr;
  uint32_t row_bytes = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The largest buffer a picture may take; a bigger one counts as memory
// running out.
constexpr uint64_t kKrHyperCardBitmapMaxBytes = 64u << 20;

// Decodes length bytes of data into a zero-filled picture of the width (a
// multiple of 32) and height. Damage (an unknown opcode, data ending early,
// a run past the last row) is logged to the import log and leaves a partly
// decoded picture; false, with the error pending and nothing made, only
// when the buffer cannot be had. The caller frees the rows with
// KrHyperCardBitmapFree.
bool KrHyperCardDecodeBitmap(const uint8_t *data, uint32_t length, uint32_t width, uint32_t height,
                             KrHyperCardBitmap &r_bitmap);
void KrHyperCardBitmapFree(KrHyperCardBitmap &x_bitmap);

// The pattern table that pattern rows cycle through is shared by every
// picture of an import, which may write into it; an import starts it over.
void KrHyperCardResetPatterns();
