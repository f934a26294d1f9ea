// The rows of the pixel combiners' constants, out of sight of the loops that
// read them (ink-combiner-constants.h says why).
#include "engine/render/ink-combiner-constants.h"

namespace {

constexpr std::array<KrInkConstantRow, kKrInkConstantWords.size()> MakeRows() {
  std::array<KrInkConstantRow, kKrInkConstantWords.size()> rows{};
  for (size_t i = 0; i < rows.size(); ++i) rows[i].words.fill(kKrInkConstantWords[i]);
  return rows;
}

}  // namespace

constinit const std::array<KrInkConstantRow, kKrInkConstantWords.size()> KrInkConstantRows = MakeRows();
