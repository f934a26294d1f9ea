// Sections of a program image: the payload travels in the running program's
// own ".payload" section.
#pragma once

#include <cstddef>
#include <cstdint>

// The data and size of the first section of a loaded image (headers and
// sections at their relative addresses from the base) whose name starts with
// the given name, comparing at most 8 characters; null when there is none or
// the headers are not those of an image.
const uint8_t *KrImageFindSectionIn(const uint8_t *image_base, const char *name, uint32_t &r_size);

// The same for the running program's own image.
const uint8_t *KrImageFindSection(const char *name, uint32_t &r_size);
