// The colour palette: the display's colour table as a grid of cells, the
// cell clicked last remembered as the picked colour (neither saved nor a
// property). Its record is the object record and the custom properties.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class KrColorPalette : public KrControl {
 public:
  KrColorPalette() = default;
  KrColorPalette(const KrColorPalette &other);

  uint32_t getType() const override { return kKrObjectTypeColorPalette; }
  const char *getTypeName() const override { return "colorPalette"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onControl(this); }
  KrControl *clone(bool attach, uint32_t placement, bool invisible) override;

  bool mouseMove(int16_t x, int16_t y) override;
  // Under the browse tool a press of button 1 picks the cell under the
  // pointer and sends "mouseDown"; under the pointer tool the control is
  // selected or dragged.
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button, bool released) override;
  void draw(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) override;

  // 0xFFRRGGBB of the cell picked last; 0 before any.
  uint32_t getPickedColor() const { return m_picked; }

  // The grid the display's depth gives: columns and rows.
  static void getGrid(uint16_t depth, uint32_t &r_columns, uint32_t &r_rows);
  // The colour of cell index, 0xFFRRGGBB.
  static uint32_t getCellColor(uint32_t index);

 private:
  uint32_t m_picked = 0;
  bool m_pressed = false;
};
