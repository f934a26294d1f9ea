// The engine's named colours: the table behind colour names in scripts,
// which the screen's colour parser reads and the colornames function lists.
#pragma once

#include <cstdint>

struct KrColorNameEntry {
  const char *name;  // lower case
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

extern const KrColorNameEntry kKrColorNames[];
extern const uint32_t kKrColorNameCount;
