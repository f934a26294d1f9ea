// Reading the size of JPEG bytes held in memory, without a decoder or a
// stream around them.
#pragma once

#include <cstdint>

struct jpeg_decompress_struct;

// Makes the bytes (the caller's, for as long as the structure reads them)
// the structure's source. Past their end it reads an end-of-image marker,
// so a reader that wants more ends with an error instead of waiting.
void KrJPEGSetMemorySource(jpeg_decompress_struct *info, const uint8_t *bytes, uint32_t length);

// The width and height that the header of the JPEG bytes gives; false when
// the bytes hold no readable header.
bool KrImageDataGetJPEGSize(const uint8_t *bytes, uint32_t length, uint16_t &r_width, uint16_t &r_height);
