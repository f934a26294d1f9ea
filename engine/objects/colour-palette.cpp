// The colour palette control's grid and mouse: the grid follows the
// display's depth, the cells hold the display's fixed colour table, and a
// click under the browse tool picks the cell under the pointer, counted
// over the whole rectangle, border included.
#include "engine/objects/colour-palette.h"

#include <new>

#include "engine/images/image-indexed.h"
#include "engine/objects/magnifier.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

}  // namespace

// Only the KrControl part is copied: m_picked and m_pressed take their initializers, so a copy
// starts with 0 as its picked colour and no press under way.
KrColorPalette::KrColorPalette(const KrColorPalette &other) : KrControl(other) {}

// With attach false the caller gets a copy that is on no card or group. Null means that the
// allocation or the attach failed; after a failed attach the copy is freed here.
KrControl *KrColorPalette::clone(bool attach, uint32_t placement, bool invisible) {
  KrColorPalette *copy = new (std::nothrow) KrColorPalette(*this);
  if (copy == nullptr || !attach || copy->attach(placement, invisible)) return copy;
  delete copy;
  return nullptr;
}

void KrColorPalette::getGrid(uint16_t depth, uint32_t &r_columns, uint32_t &r_rows) {
  struct Grid {
    uint16_t depth;
    uint32_t columns, rows;
  };
  static const Grid kGrids[] = {{1, 2, 1}, {2, 2, 2}, {4, 4, 4}, {6, 8, 8}};
  // Any depth outside the table gets 16 by 16, 256 cells. The listed grids hold 2 to the power of
  // depth cells, such as 8 * 8 = 64 at depth 6.
  r_columns = r_rows = 16;
  for (const Grid &grid : kGrids) {
    if (grid.depth != depth) continue;
    r_columns = grid.columns;
    r_rows = grid.rows;
  }
}

uint32_t KrColorPalette::getCellColor(uint32_t index) {
  const KrColor colour = KrScreenPaletteColor(index);
  // Each channel keeps its high byte: a red of 0x8000 becomes 0x80 in bits 16 to 23.
  return kOpaque | uint32_t(colour.red >> 8) << 16 | uint32_t(colour.green >> 8) << 8 | uint32_t(colour.blue >> 8);
}

bool KrColorPalette::mouseMove(int16_t x, int16_t y) {
  if (!getFlag(kKrObjectFlagVisible) && !showInvisibles()) return false;
  if (getExtraFlag(kKrControlStateGrabbed | kKrControlStateMoving)) return KrControl::mouseMove(x, y);
  // Stored before the hit test, so positions off the rectangle are recorded too; mouseDown
  // computes the cell from this position.
  setMousePosition(x, y);
  if (!KrRectContainsPoint(getRectangle(), x, y)) return m_pressed;
  const uint32_t tool = getToolInEffect();
  return tool == kKrToolBrowse || tool == kKrToolPointer;
}

bool KrColorPalette::mouseDown(uint16_t button) {
  if (m_pressed) return false;
  m_pressed = true;
  if (button == 2 || button == 3) {
    messageWithInteger(KrNameMouseDown, button);
    return true;
  }
  if (button != 1) return true;
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolPointer) {
    pointerMouseDown(true);
    return true;
  }
  if (tool != kKrToolBrowse) return false;
  const KrRectangle rectangle = getRectangle();
  // An empty rectangle would make the divisions below divide by zero; the press is taken, but
  // nothing is picked or sent.
  if (rectangle.width == 0 || rectangle.height == 0) return true;
  uint32_t columns, rows;
  getGrid(KrTheScreen->getDepth(), columns, rows);
  // Multiplying first keeps the fraction: 25 pixels down a height of 160 with 16 rows gives 400 /
  // 160, row 2.
  const int32_t row = (int32_t(getMouseY()) - rectangle.y) * int32_t(rows) / rectangle.height;
  const int32_t column = (int32_t(getMouseX()) - rectangle.x) * int32_t(columns) / rectangle.width;
  // A press recorded off the rectangle picks the nearest edge cell.
  const auto clamp = [](int32_t value, uint32_t count) {
    return value < 0 ? 0 : value >= int32_t(count) ? int32_t(count) - 1 : value;
  };
  // Cells run row by row: row 2, column 3 of 16 columns is index 35.
  m_picked = getCellColor(uint32_t(clamp(row, rows)) * columns + uint32_t(clamp(column, columns)));
  if (isOpen()) layerRedrawAll();
  // Sent last, because the handler may delete the control; m_picked already holds the new colour
  // when it runs.
  messageWithInteger(KrNameMouseDown, 1);
  return true;
}

bool KrColorPalette::mouseUp(uint16_t button, bool released) {
  if (!m_pressed) return false;
  // Cleared before any message goes out, so no member is written after a send.
  m_pressed = false;
  if (button == 2 || button == 3) {
    messageWithInteger(KrNameMouseUp, button);
    return true;
  }
  if (button != 1) return true;
  const uint32_t tool = getToolInEffect();
  if (tool == kKrToolPointer) {
    pointerMouseUp(true, released);
    return true;
  }
  if (tool != kKrToolBrowse) return false;
  messageWithInteger(KrNameMouseUp, 1);
  return true;
}

void KrColorPalette::draw(KrDrawingContext *context, KrRectangle, bool, bool) {
  KrThePaintControlDrawingHooks.draw_colour_palette(this, context);
}
