// A native theme with a tooltip look and nothing else: it paints the tip's
// background green, sets red for its text, and adds 5 pixels to its height.
#pragma once

#include "engine/render/drawing-context.h"
#include "engine/runtime/tests/native-theme-stand-in.h"
#include "engine/runtime/theme.h"

class KrTestTooltipTheme final : public KrTestNativeTheme {
 public:
  bool drawTooltipBackground(KrDrawingContext *context, KrRectangle rectangle) override {
    context->setForeground({0, 0xFFFF, 0});
    context->fillRect(rectangle, false);
    return true;
  }
  void setTooltipTextColor(KrDrawingContext *context) override { context->setForeground({0xFFFF, 0, 0}); }
  int32_t getTooltipStyle() override { return 5; }
};
