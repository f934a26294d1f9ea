// Groups: how they draw. The background (the theme's menu-bar background
// for a stack's menu bar, the theme's group box when it offers one, the
// theme's window background on a window drawn by the theme, else the
// background colour), then the children clipped to the content, the own
// scrollbars, and last the border, which leaves a gap in its top edge for
// the name.
#include "engine/render/group-drawing.h"

#include <algorithm>

#include "engine/objects/group.h"
#include "engine/objects/stack-menu.h"
#include "engine/objects/stack.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/theme.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The theme's group box kinds: plain, and nested in a bordered group; the
// opaque forms that also fill.
constexpr uint32_t kPartGroupBox = 56;
constexpr uint32_t kPartGroupBoxOpaque = 57;
constexpr uint32_t kPartNestedGroupBox = 58;
constexpr uint32_t kPartNestedGroupBoxOpaque = 59;
constexpr uint8_t kFullBlend = 100;
constexpr uint32_t kInkSourceCopy = 3;
// The style of the sunken three-D border.
constexpr uint32_t kBorderSunken = 2;
// Where the name's gap starts past the border, and its room round the text.
constexpr int32_t kNameGapOffset = 6;
constexpr int32_t kNameGapPadding = 4;
constexpr int32_t kNameTextOffset = 8;

KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(std::max(width, 0)), uint16_t(std::max(height, 0))};
}

bool IsEmpty(KrRectangle rectangle) { return rectangle.width == 0 || rectangle.height == 0; }

// The name shown on the top edge: the label, else the name; null for none.
__KrString *ShownName(KrGroup *group) {
  __KrString *label = group->getLabel();
  if (label != nullptr && KrStringGetLength(label) != 0) return label;
  __KrName *name = group->getName();
  return name != nullptr ? KrNameGetString(name) : nullptr;
}

int32_t TextWidth(KrGroup *group, __KrString *text) {
  KrRectangle box;
  group->measureText(box, text);
  return box.width;
}

bool ThemedFrame(KrGroup *group) {
  return KrCurrentTheme != nullptr && group->getBorderWidth() == 2 && group->getFlag(kKrObjectFlagShowBorder) &&
         group->getFlag(kKrObjectFlagThreeD) && KrCurrentTheme->isWidgetSupported(kPartGroupBox);
}

bool OwnColorOrPattern(const KrObject *object, uint32_t index) {
  uint16_t position;
  return object->getColorSlot(index, position) || object->getPatternSlot(index, position);
}

void DrawName(KrGroup *group, KrDrawingContext *context, __KrString *text, int32_t baseline) {
  const KrRectangle r = group->getRectangle();
  group->setForeground(context, kKrColorFore, false, false, false);
  group->drawText(context, int16_t(r.x + group->getBorderWidth() + kNameTextOffset), int16_t(baseline), text,
                  group->getFont());
}

// The theme's group box: the opaque group's frame is drawn with its
// background, a transparent one's in the border pass, which also draws the
// name.
void DrawThemedFrame(KrGroup *group, KrDrawingContext *context, KrRectangle rectangle, bool border_pass) {
  const int32_t w = group->getBorderWidth();
  __KrString *text = group->getFlag(kKrGroupFlagShowName) ? ShownName(group) : nullptr;
  const bool named = text != nullptr && KrStringGetLength(text) != 0;
  const int32_t ascent = group->getNameAscent();
  KrRectangle frame = rectangle;
  // The gap in the top edge the name is drawn in, from the group's top
  // past the frame's top edge.
  KrRectangle gap = {0, 0, 0, 0};
  if (named) {
    frame = Rect(frame.x, frame.y + ascent / 2, frame.width, int32_t(frame.height) - ascent / 2 - w / 2);
    gap = Rect(rectangle.x + w + kNameGapOffset, rectangle.y, TextWidth(group, text) + kNameGapPadding,
               ascent / 2 + w);
  }
  const bool opaque = group->getFlag(kKrObjectFlagOpaque);
  if (opaque != border_pass) {
    KrGroup *enclosing = KrAsGroup(group->getParent());
    const bool nested = enclosing != nullptr && enclosing->getFlag(kKrObjectFlagShowBorder);
    uint32_t part = nested ? kPartNestedGroupBox : kPartGroupBox;
    if (opaque) part = nested ? kPartNestedGroupBoxOpaque : kPartGroupBoxOpaque;
    KrThemeWidgetRecord info = {part, 0, 0, 0, nullptr, group};
    group->getThemeInfo(info);
    info.part = part;
    // The record's data is the gap, which the control's own answer clears.
    if (named) {
      info.extra_code = kKrThemeDataExclude;
      info.data = &gap;
    }
    KrCurrentTheme->drawWidget(context, info, frame);
  }
  if (border_pass && named) DrawName(group, context, text, rectangle.y + w / 2 - 2 + ascent);
}

// The open outline round the frame that leaves the name's gap in its top
// edge; lower_right draws only the bottom and right edges.
void FrameLines(KrDrawingContext *context, KrRectangle r, int32_t gap_start, int32_t gap_end, bool lower_right) {
  const int16_t left = r.x, top = r.y;
  const int16_t right = int16_t(r.x + r.width - 1), bottom = int16_t(r.y + r.height - 1);
  if (lower_right) {
    const KrPoint points[] = {{right, top}, {right, bottom}, {left, bottom}};
    context->drawLines(points, 3, false);
    return;
  }
  const KrPoint points[] = {{int16_t(gap_end), top}, {right, top}, {right, bottom},
                            {left, bottom},          {left, top},  {int16_t(gap_start), top}};
  context->drawLines(points, 6, false);
}

void DrawNamedFrame(KrGroup *group, KrDrawingContext *context) {
  const KrRectangle rectangle = group->getRectangle();
  __KrString *text = ShownName(group);
  if (text == nullptr) text = kKrEmptyString;
  const int32_t w = group->getBorderWidth();
  const int32_t ascent = group->getNameAscent();
  const KrRectangle frame = Rect(rectangle.x, rectangle.y + ascent / 2, rectangle.width,
                                 int32_t(rectangle.height) - ascent / 2);
  const int32_t gap_start = rectangle.x + w + kNameGapOffset;
  const int32_t gap_end = gap_start + TextWidth(group, text) + kNameGapPadding;
  if (group->getFlag(kKrObjectFlagShowBorder)) {
    const bool three_d = group->getFlag(kKrObjectFlagThreeD);
    const int32_t outlines = w / 2;
    if (outlines == 0) {
      // A single etched outline.
      group->setForeground(context, three_d ? kKrColorTop : kKrColorBorder, false, false, false);
      FrameLines(context, frame, gap_start, gap_end, false);
      if (three_d) {
        group->setForeground(context, kKrColorBottom, false, false, false);
        FrameLines(context, frame, gap_start, gap_end, true);
      }
    } else {
      group->setForeground(context, three_d ? kKrColorTop : kKrColorBorder, false, false, false);
      for (int32_t i = 0; i < outlines; ++i) FrameLines(context, KrRectInset(frame, int16_t(i)), gap_start, gap_end, false);
      if (three_d) {
        group->setForeground(context, kKrColorBottom, false, false, false);
        for (int32_t i = 0; i < outlines; ++i)
          FrameLines(context, KrRectInset(frame, int16_t(i)), gap_start, gap_end, true);
      }
    }
  }
  DrawName(group, context, text, rectangle.y + w / 2 + ascent - 2);
}

void DrawBorder(KrGroup *group, KrDrawingContext *context) {
  if (ThemedFrame(group)) {
    DrawThemedFrame(group, context, group->getRectangle(), true);
    return;
  }
  if (group->getFlag(kKrGroupFlagShowName)) {
    DrawNamedFrame(group, context);
    return;
  }
  if (!group->getFlag(kKrObjectFlagShowBorder)) return;
  if (group->getFlag(kKrObjectFlagThreeD))
    group->draw3dBorder(context, group->getRectangle(), kBorderSunken, group->getBorderWidth());
  else
    group->drawBorder(context, group->getRectangle(), group->getBorderWidth());
}

// A group named as its stack's menu bar takes the theme's menu-bar
// background when the theme has one.
bool DrawMenubarBackground(KrGroup *group, KrDrawingContext *context, KrRectangle dirty) {
  KrStack *stack = group->getStack();
  if (KrCurrentTheme == nullptr || stack == nullptr || stack->getMenubar() == nullptr ||
      !KrNameIsEqualToCaseless(group->getName(), stack->getMenubar()))
    return false;
  return KrCurrentTheme->drawMenuBarBackground(context, dirty, group->getRectangle(),
                                               KrCurrentMenubar.getObject() == group);
}

// An opaque group on a window the theme draws shows the window's own
// background, so that it blends into the window as the card does.
bool FillWindowBackground(KrGroup *group, KrDrawingContext *context, KrRectangle dirty) {
  KrStack *stack = group->getStack();
  return KrCurrentTheme != nullptr && stack != nullptr && stack->hasThemedWindowBackground() &&
         KrCurrentTheme->fillWindowBackground(context, dirty, group->getRectangle(), group);
}

// Whether a background was painted.
bool DrawBackground(KrGroup *group, KrDrawingContext *context, KrRectangle dirty, bool sprite) {
  if (DrawMenubarBackground(group, context, dirty)) return true;
  if (!group->getFlag(kKrObjectFlagOpaque)) return false;
  if (ThemedFrame(group) && !OwnColorOrPattern(group, kKrColorBack)) {
    DrawThemedFrame(group, context, group->getRectangle(), false);
    return true;
  }
  if (FillWindowBackground(group, context, dirty)) return true;
  group->setForeground(context, kKrColorBack, false, false, false);
  context->fillRect(sprite ? KrRectIntersect(dirty, group->getRectangle()) : group->getRectangle(), false);
  return true;
}

// The children's area: the content rectangle without the scrollbars' and
// name's room; the border is only taken off when shown.
KrRectangle ChildClip(KrGroup *group, KrRectangle dirty, bool sprite) {
  if (sprite) return dirty;
  return KrRectIntersect(group->getContentRect(), dirty);
}

void KrRenderDrawGroup(KrGroup *group, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  const KrRectangle rectangle = group->getRectangle();
  if (!isolated) {
    if (!sprite) {
      context->setOpacity(uint8_t(uint32_t(group->getBlendLevel()) * 255 / kFullBlend));
      context->setFunction(group->getInk());
    }
    if (const KrBitmapEffects *effects = group->getBitmapEffects()) {
      if (!context->beginWithEffects(*effects, rectangle)) return;
      dirty = context->getClip();
    } else {
      context->begin(!sprite && group->getInk() != kInkSourceCopy);
    }
  }

  const bool painted = DrawBackground(group, context, dirty, sprite);
  const bool was_opaque = painted ? context->changeOpaque(true) : false;
  const KrRectangle clip = ChildClip(group, dirty, sprite);
  if (!IsEmpty(clip) && group->getControls() != nullptr) {
    KrControl *child = group->getControls();
    do {
      child->drawInRegion(context, clip);
      child = static_cast<KrControl *>(child->nextNode());
    } while (child != group->getControls());
  }
  if (painted) context->changeOpaque(was_opaque);

  const KrRectangle area = KrRectIntersect(rectangle, dirty);
  context->save();
  context->setClip(area);
  for (KrControl *scrollbar : {group->getHScrollbar(), group->getVScrollbar()}) {
    if (scrollbar != nullptr && !IsEmpty(KrRectIntersect(scrollbar->getRectangle(), area)))
      scrollbar->draw(context, area, false, false);
  }
  context->restore();

  context->setOpacity(255);
  context->setFunction(kInkSourceCopy);
  DrawBorder(group, context);
  if (!isolated) context->end();
}

KrWiringPart<KrGroupDrawingHooks> s_group_drawing(KrTheGroupDrawingHooks, [] {
  KrGroupDrawingHooks part{};
  part.draw = KrRenderDrawGroup;
  return part;
}());

}  // namespace

void KrRenderInstallGroupDrawing() { s_group_drawing.install(); }
void KrRenderRemoveGroupDrawing() { s_group_drawing.remove(); }
