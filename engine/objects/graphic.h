// The graphic control: lines, rectangles, ovals, arcs, polygons and curves
// drawn with their fill, stroke and label.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class KrGraphic : public KrControl {
 public:
  KrGraphic() = default;
  KrGraphic(const KrGraphic &other) = default;

  uint32_t getType() const override { return kKrObjectTypeGraphic; }
  const char *getTypeName() const override { return "graphic"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onGraphic(this); }
};
