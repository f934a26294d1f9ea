// The constant registers of the pixel combiners' loops, kept in memory. The
// compiler rebuilds a constant it can see from an integer register at every
// use in a loop short of vector registers, three instructions each time; a
// constant it can only read from memory it takes as an operand of the
// instruction that uses it, at no instruction of its own. So the rows are
// defined apart from the loops (ink-combiner-constants.cpp), and each lane
// width loads the first 16 or 32 bytes of a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Each row repeats one of these words.
inline constexpr std::array<uint32_t, 14> kKrInkConstantWords = {
    0x00800080u,  // 128 in each 16-bit lane: Div255's rounding
    0x01010101u,  // 257: Div255's multiplier
    0x00FF00FFu,  // 255, and the low byte of each lane
    0xFE01FE01u,  // 65025, 255 times 255
    0x80008000u,  // the top bit of each 16-bit lane
    0xFF000000u,  // the alpha byte of each pixel
    0x00FFFFFFu,  // its colour bytes
    0x000000FFu,  // its blue byte
    0x0000FF00u,  // its green byte
    0x00FF0000u,  // its red byte
    0xFFFFFF01u,  // -255 in each 32-bit lane
    0xC37F0000u,  // -255 as a float
    0xBEFF8000u,  // -(0.5 - 2^-10) as a float
    0xBF004000u,  // -(0.5 + 2^-10) as a float
};

struct alignas(32) KrInkConstantRow {
  std::array<uint32_t, 8> words;
};
extern const std::array<KrInkConstantRow, kKrInkConstantWords.size()> KrInkConstantRows;

// The row of `word`; taken into a constant, a word with no row does not
// compile.
constexpr size_t KrInkConstantIndex(uint32_t word) {
  for (size_t i = 0; i < kKrInkConstantWords.size(); ++i)
    if (kKrInkConstantWords[i] == word) return i;
  throw "a constant with no row";
}
