// Card drawing, installed into the object model's card drawing hooks: the
// background in the card's (else its stack's) back colour or pattern, every
// control in layer order, then the overlay of the card border and the
// selection handles. Drawn directly, all three go into one context; with a
// tile cache the background and the overlay are layers of their own.
#include "engine/render/card-drawing.h"

#include "engine/objects/object-classes.h"
#include "engine/render/drawing-context.h"
#include "engine/render/tile-cache.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"

namespace {

constexpr uint32_t kInkCopy = 3;
// The frame of menus in the Macintosh look.
constexpr uint16_t kMenuFrameInset = 3;
constexpr KrColor kMenuFrameDark = {0x4444, 0x4444, 0x4444};
// Printer recorders draw no card borders.
constexpr uint32_t kContextTypePrinter = 2;

template <typename Apply>
void ForEachControl(KrCard *card, Apply apply) {
  KrCardControlRef *first = card->getControlRefs();
  if (first == nullptr) return;
  KrCardControlRef *entry = first;
  do {
    if (KrControl *control = entry->getControl()) apply(control);
    entry = entry->next();
  } while (entry != first);
}

// A menu made from a button's contents takes the theme's menu background,
// frame included; with a gutter for the marks when an item is a check box
// or a radio button. Whether the theme drew it.
bool DrawThemedMenuBackground(KrCard *card, KrDrawingContext *context) {
  KrStack *stack = card->getStack();
  if (KrCurrentTheme == nullptr || stack == nullptr || !stack->isGeneratedMenu()) return false;
  bool gutter = false;
  ForEachControl(card, [&](KrControl *control) {
    if (control->getType() != kKrObjectTypeButton) return;
    const KrButtonStyle style = static_cast<KrButton *>(control)->getStyle();
    if (style == kKrButtonStyleCheckbox || style == kKrButtonStyleRadio) gutter = true;
  });
  return KrCurrentTheme->drawMenuBackground(context, stack, card->getRectangle(), gutter);
}

void Draw(KrCard *card, KrDrawingContext *context, KrRectangle dirty) {
  const bool themed_menu = DrawThemedMenuBackground(card, context);
  if (!themed_menu) card->drawBackground(context, dirty);
  ForEachControl(card, [&](KrControl *control) { control->drawInRegion(context, dirty); });
  context->setOpacity(255);
  context->setFunction(kInkCopy);
  if (!themed_menu) card->drawBorder(context, dirty);
  card->drawSelection(context, dirty);
}

void DrawBackground(KrCard *card, KrDrawingContext *context, KrRectangle dirty) {
  KrColor color;
  KrPattern *pattern;
  int16_t x = 0, y = 0;
  if (card->getColorOrPattern(kKrColorBack, false, false, color, pattern, x, y, nullptr, false)) {
    context->setForeground(color);
    context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  } else if (pattern != nullptr) {
    context->setFillStyle(kKrFillStyleTiled, pattern, x, y);
  } else {
    context->setForeground(*context->getBlack());
    context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  }
  context->fillRect(dirty, false);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

bool IsMenuMode(uint32_t mode) { return mode >= kKrStackModePulldown && mode <= kKrStackModeCascade; }

// The Macintosh menu frame: a plain border one pixel short of the right and
// bottom, a light line inside its top and left, dark lines inside its
// bottom and right and along the outer bottom and right.
void DrawMenuFrame(KrCard *card, KrDrawingContext *context, KrRectangle area) {
  const int16_t left = area.x, top = area.y;
  const int16_t right = int16_t(area.x + area.width - 1), bottom = int16_t(area.y + area.height - 1);
  card->drawBorder(context, {left, top, uint16_t(area.width - 1), uint16_t(area.height - 1)}, 1);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
  context->setForeground(*context->getWhite());
  context->fillRect({int16_t(left + 1), int16_t(top + 1), uint16_t(area.width - 3), 1}, false);
  context->fillRect({int16_t(left + 1), int16_t(top + 1), 1, uint16_t(area.height - 3)}, false);
  context->setForeground(*context->getGray());
  context->fillRect({int16_t(left + 1), int16_t(bottom - 2), uint16_t(area.width - 3), 1}, false);
  context->fillRect({int16_t(right - 2), int16_t(top + 1), 1, uint16_t(area.height - 3)}, false);
  context->setForeground(kMenuFrameDark);
  context->fillRect({left, bottom, area.width, 1}, false);
  context->fillRect({right, top, 1, area.height}, false);
}

void DrawBorder(KrCard *card, KrDrawingContext *context, KrRectangle dirty) {
  KrStack *stack = card->getStack();
  const uint32_t mode = stack != nullptr ? stack->getMode() : kKrStackModeClosed;
  const bool menu_frame = KrLookAndFeel == kKrLookAndFeelMacintosh && IsMenuMode(mode);
  const uint16_t inset = menu_frame ? kMenuFrameInset : card->getBorderWidth();
  const KrRectangle area = card->getRectangle();
  if (!card->getFlag(kKrObjectFlagShowBorder) || context->getType() == kContextTypePrinter ||
      KrRectIsInside(dirty, KrRectInset(area, int16_t(inset))))
    return;
  context->save();
  context->setClip(dirty);
  if (card->getFlag(kKrObjectFlagThreeD))
    card->draw3dBorder(context, area, 0, card->getBorderWidth());
  else if (menu_frame)
    DrawMenuFrame(card, context, area);
  else
    card->drawBorder(context, area, card->getBorderWidth());
  context->restore();
}

void DrawSelection(KrCard *card, KrDrawingContext *context, KrRectangle dirty) {
  ForEachControl(card, [&](KrControl *control) {
    if (control->isOpen() && (control->getFlag(kKrObjectFlagVisible) || control->showInvisibles()))
      control->drawSelection(context);
  });
  // The marquee of a pointer-tool drag on the background, above the handles.
  if (card->getExtraFlag(kKrCardStateMarquee)) card->drawDashedFrame(context, KrMarqueeRect);
}

void InvalidateOverlay(KrCard *card, KrRectangle32 device_rectangle) {
  KrStack *stack = card->getStack();
  if (stack != nullptr && stack->hasTileCache())
    KrTileCacheInvalidateScenery(stack->getTileCache(), card->getForegroundLayerId(), device_rectangle);
}

KrWiringPart<KrCardDrawingHooks> s_card_drawing(KrTheCardDrawingHooks,
                                                {Draw, DrawBackground, DrawBorder, DrawSelection, InvalidateOverlay});

}  // namespace

void KrRenderInstallCardDrawing() { s_card_drawing.install(); }

void KrRenderRemoveCardDrawing() { s_card_drawing.remove(); }
