// The tip on an engine drawing context: the theme's tooltip background when
// it draws one (and with it the text colour), else the tip's background
// colour in a border of 1, the text black; then each line in the tip's
// font, 4 pixels in, the k-th baseline at k line heights plus 3 pixels for
// each line above it.
#include "engine/render/tooltip-drawing.h"

#include "engine/objects/font.h"
#include "engine/objects/tooltip-stack.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/theme.h"

namespace {

constexpr int16_t kTextLeft = 4;
constexpr int32_t kLineGap = 3;

void DrawTip(KrTooltipStack *tip, KrDrawingContext *context, KrRectangle rectangle, __KrString *text, KrFont *font) {
  const bool themed = KrCurrentTheme != nullptr && KrCurrentTheme->drawTooltipBackground(context, rectangle);
  if (themed) {
    KrCurrentTheme->setTooltipTextColor(context);
  } else {
    tip->setForeground(context, kKrColorBack, false, false, false);
    context->fillRect(rectangle, false);
    context->setForeground(*context->getBlack());
  }
  if (font != nullptr) {
    const int32_t height = int32_t(KrFontGetAscent(font) + KrFontGetDescent(font));
    int32_t baseline = height;
    for (const KrRange &line : KrTooltipStack::splitLines(text)) {
      KrAutoValue<__KrString> part;
      if (!KrStringCopySubstring(text, line, part.out())) {
        // Out of memory: the line stays blank, the tip is drawn.
        KrErrorReset();
      } else if (baseline <= INT16_MAX) {
        tip->drawText(context, kTextLeft, int16_t(baseline), part.get(), font);
      }
      baseline += height + kLineGap;
    }
  }
  if (!themed) tip->drawBorder(context, rectangle, 1);
}

KrWiringPart<KrTooltipDrawingHooks> s_tooltip_drawing(KrTheTooltipDrawingHooks, [] {
  KrTooltipDrawingHooks part{};
  part.draw_tip = DrawTip;
  return part;
}());

}  // namespace

void KrRenderInstallTooltipDrawing() { s_tooltip_drawing.install(); }
void KrRenderRemoveTooltipDrawing() { s_tooltip_drawing.remove(); }
