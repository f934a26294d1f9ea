// The colour palette on a drawing context: its grid of cells inside the
// border, the picked colour's cell raised, and the control's border.
#include "engine/render/paint-drawing.h"

#include "engine/objects/colour-palette.h"
#include "engine/images/image-indexed.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/display.h"

namespace {

// Paints the cells row by row, with the grid's shape taken from the screen's depth and each fill
// colour from the cell's row-major index. The picked cell's bevel follows directly on its fill,
// and the control's own border comes last, around the outer rectangle.
constexpr uint32_t kRaisedBorder = 2;

}  // namespace

void KrRenderDrawColourPalette(KrColorPalette *palette, KrDrawingContext *context) {
  const KrRectangle rectangle = palette->getRectangle();
  const uint16_t border = palette->getBorderWidth();
  const KrRectangle inner = KrRectInset(rectangle, int16_t(border));
  uint32_t columns, rows;
  KrColorPalette::getGrid(KrTheScreen->getDepth(), columns, rows);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  const int32_t width = inner.width, height = inner.height;
  for (uint32_t row = 0; row < rows; ++row) {
    // Edges are worked out from the row or column number instead of by adding up a cell size, so
    // neighbours share an edge and rounding leaves no gap: 100 pixels in 16 rows start at 0, 6,
    // 12, 18, 25 and the last row ends at 100.
    const int32_t top = inner.y + height * int32_t(row) / int32_t(rows);
    const int32_t bottom = inner.y + height * int32_t(row + 1) / int32_t(rows);
    for (uint32_t column = 0; column < columns; ++column) {
      const int32_t left = inner.x + width * int32_t(column) / int32_t(columns);
      const int32_t right = inner.x + width * int32_t(column + 1) / int32_t(columns);
      const KrRectangle cell = {int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
      const uint32_t index = row * columns + column;
      context->setForeground(KrScreenPaletteColor(index));
      context->fillRect(cell, false);
      // Zero counts as nothing picked, so a cell whose colour value is 0 is not raised.
      const uint32_t picked = palette->getPickedColor();
      if (picked != 0 && KrColorPalette::getCellColor(index) == picked)
        palette->draw3dBorder(context, cell, kRaisedBorder, border);
    }
  }
  if (!palette->getFlag(kKrObjectFlagShowBorder)) return;
  if (palette->getFlag(kKrObjectFlagThreeD))
    palette->draw3dBorder(context, rectangle, kRaisedBorder, border);
  else
    palette->drawBorder(context, rectangle, border);
}
