// A binary encoder and decoder of counted blocks and 32-bit words (host order,
// unaligned) in flat byte records. The encoder grows the caller's buffer
// (foundation allocator, released with KrCStringFree) to exactly what each
// write needs; a writer that knows its total allocates it first.
#pragma once

#include <cstdint>

bool KrBinaryWriteBytes(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, const void *bytes,
                        uint32_t count);
bool KrBinaryWriteUInt32(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, uint32_t value);
// The count as a word, then the bytes.
bool KrBinaryWriteBlock(void *&x_buffer, uint32_t &x_capacity, uint32_t &x_position, const void *bytes,
                        uint32_t count);

// Reads answer false, leaving the output untouched, when the input holds too
// few bytes.
bool KrBinaryReadBytes(const void *input, uint32_t size, uint32_t &x_position, void *r_bytes, uint32_t count);
bool KrBinaryReadUInt32(const void *input, uint32_t size, uint32_t &x_position, uint32_t &r_value);
// Reads a counted block into x_buffer when the caller gives one of at least
// the block's size, else into a new one whose size replaces x_size. The
// position passes the count word even when the block then fails.
bool KrBinaryReadBlock(const void *input, uint32_t size, uint32_t &x_position, void *&x_buffer, uint32_t &x_size);
