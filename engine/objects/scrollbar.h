// The scrollbar control: scrollbars, scales and progress bars, and the own
// scrollbars of groups and fields.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class KrScrollbar : public KrControl {
 public:
  KrScrollbar() = default;
  KrScrollbar(const KrScrollbar &other) = default;

  uint32_t getType() const override { return kKrObjectTypeScrollbar; }
  const char *getTypeName() const override { return "scrollbar"; }
  bool visitSelf(uint32_t, KrObjectVisitor *visitor) override { return visitor->onScrollbar(this); }
};
