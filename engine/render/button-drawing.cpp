// Buttons: how they draw, in every style and look. A button is drawn by
// hand in the Motif, Macintosh and Windows 95 looks, and the native theme
// draws the parts it supports; every step puts back what it changed in the
// context.
#include "engine/render/button-drawing.h"

#include <cmath>
#include <vector>

#include "engine/objects/button.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/property-table.h"
#include "engine/objects/stack.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/display.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/theme.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/value.h"

namespace {

// CurrentLook folds the look-and-feel setting and the theme into one of these three. The drawing
// functions below branch on this value and not on the setting, with one exception: the dotted
// focus rectangle in drawFace also tests the setting itself.
enum Look { kMotif, kMacintosh, kWindows95 };

// The theme parts buttons draw as.
enum : uint32_t {
  kPartCheckBox = 2,
  kPartPushButton = 3,
  kPartRectanglePushButton = 4,
  kPartRadioButton = 5,
  kPartOptionMenu = 6,
  kPartComboBox = kKrThemePartComboBox,
  kPartBevel = 13,
  kPartTabPane = kKrThemePartTabPane,
  kPartTabItem = kKrThemePartTabItem,
};
// Added on top of the button's own theme state by drawThemedPushButton when the default ring is
// on. This is how a themed default button is marked, since drawFace draws no ring by hand while a
// theme is loaded.
constexpr uint32_t kThemeStateDefault = 0x8;
constexpr uint32_t kThemeStateTabSelected = 0x4;
constexpr uint32_t kThemeStateTabHot = 0x10;
// Codes of what a theme record's data carries.
constexpr uint32_t kThemeExtraTabPane = 2;
// Goes with no data pointer: drawComboArrow passes the code alone, while the tab pane's code goes
// with a pair of integers.
constexpr uint32_t kThemeExtraComboBox = 3;
// Where a tab stands in the strip, for the theme.
constexpr uint32_t kTabAfterSelected = 0x2000;
// These four are or'ed into a tab's extra flags in drawTabs, and they can combine. A strip with a
// single tab is both first and last, so it carries 0x208000 | 0x400000 = 0x608000.
constexpr uint32_t kTabBeforeSelected = 0x4000;
constexpr uint32_t kTabFirst = 0x208000;
constexpr uint32_t kTabLast = 0x400000;

// The style code that draws no face and no border.
constexpr uint8_t kUnusedStyle = 2;
// The fill and the outline of a round rectangle both use this radius; if they differed, the
// background would show past the corners or fall short of them.
constexpr uint16_t kRoundRectRadius = 15;
// Width of the Motif indicator, and also the step by which labels make room for it: a centred
// option or combo label moves left by one width, a right-aligned option label by two.
constexpr uint16_t kOptionIndicatorWidth = 12;
constexpr uint8_t kHalfOpacity = 127;
// The reverse ink (the dotted focus rectangle) and the plain copy.
constexpr uint32_t kInkReverse = 10;
// The ink drawFace returns to once the focus rectangle has been drawn in reverse.
constexpr uint32_t kInkSourceCopy = 3;
constexpr uint16_t kAltKey = 4;
// Under this effective theme the mnemonic's underline shows all the time; under other themes it
// shows only while the Alt key is down.
constexpr uint32_t kThemeLegacy = 2;
// The darker grey of the Macintosh look's bevels, in 16-bit channels.
constexpr KrColor kMacGrey = {0x7070, 0x7070, 0x7070};

// The values of the text-alignment bits once drawFace has shifted them down by 9. A value above
// kAlignRight is treated as left.
constexpr uint32_t kAlignLeft = 0;
constexpr uint32_t kAlignCenter = 1;
constexpr uint32_t kAlignRight = 2;

// Motif wins even when a theme is loaded, and the Macintosh look is reported only without one. So
// a kMacintosh branch can count on KrCurrentTheme being null, while a themed Macintosh setting
// runs through the kWindows95 branches wherever the theme does not draw the part.
Look CurrentLook() {
  if (KrLookAndFeel == kKrLookAndFeelMotif) return kMotif;
  if (KrLookAndFeel == kKrLookAndFeelMacintosh && KrCurrentTheme == nullptr) return kMacintosh;
  return kWindows95;
}

bool Themed() { return KrCurrentTheme != nullptr; }
// Also answers the null check on the theme, so a caller that has seen true may use KrCurrentTheme
// directly.
bool Supports(uint32_t part) { return KrCurrentTheme != nullptr && KrCurrentTheme->isWidgetSupported(part); }

// Takes plain integers so that callers can subtract freely, and clamps a negative size to 0.
// Without the clamp a width of -1 would become 65535 in the unsigned 16-bit field.
KrRectangle Rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {int16_t(x), int16_t(y), uint16_t(width < 0 ? 0 : width), uint16_t(height < 0 ? 0 : height)};
}
// A negative n grows the rectangle, as the default ring and the control's layer need: a width of
// 20 with n = -4 becomes 28. Too large an inset ends at size 0 through Rect, though the origin
// still moves by n.
KrRectangle Inset(KrRectangle rectangle, int32_t n) {
  return Rect(rectangle.x + n, rectangle.y + n, int32_t(rectangle.width) - 2 * n, int32_t(rectangle.height) - 2 * n);
}

// The font's measures as drawing uses them, in whole pixels.
struct Metrics {
  int32_t ascent;
  int32_t descent;
  int32_t leading;
};
// A missing font gives zeros, so layout goes on with lines of no height instead of failing.
Metrics FontMetrics(KrFont *font) {
  if (font == nullptr) return {0, 0, 0};
  return {int32_t(KrFontGetAscent(font)), int32_t(KrFontGetDescent(font)), int32_t(KrFontGetLeading(font))};
}

// Measures through the context's current device transform, so a width belongs to the context it
// was taken from. A missing font or an empty range measures 0.
int32_t MeasureRange(KrDrawingContext *context, KrFont *font, __KrString *text, KrRange range) {
  if (font == nullptr || range.length == 0) return 0;
  KrGAffineTransform transform;
  context->getDeviceTransform(transform);
  return KrFontMeasureTextRangeInt(font, text, range, transform);
}

// The lines of a text split at "\n", as ranges of it.
std::vector<KrRange> SplitLines(__KrString *text) {
  std::vector<KrRange> lines;
  const uint32_t length = KrStringGetLength(text);
  uint32_t start = 0;
  // The loop runs one step past the last character so that the final line is stored too; the
  // length test comes first and keeps that step from reading beyond the text. "a\nb" gives {0, 1}
  // and {2, 1}, a trailing "\n" adds an empty last line, and an empty text still gives one empty
  // range, so callers can rely on at least one line.
  for (uint32_t index = 0; index <= length; ++index) {
    if (index == length || KrStringGetCharAtIndex(text, index) == u'\n') {
      lines.push_back({start, index - start});
      start = index + 1;
    }
  }
  return lines;
}

// Puts a fixed colour into the context with a solid fill.
void SetColor(KrDrawingContext *context, const KrColor &color) {
  // Resetting the fill style matters because setForeground may have left a pattern in force, which
  // would otherwise be used with the new colour.
  context->setForeground(color);
  context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
}

// Only whether a slot exists is of interest; the position that the two lookups return is dropped.
// A pattern counts as much as a colour, so either one overrides the fixed colours used here.
bool OwnColorOrPattern(const KrObject *object, uint32_t index) {
  uint16_t position;
  return object->getColorSlot(index, position) || object->getPatternSlot(index, position);
}

// A colour the object sets itself, else the fixed one.
void SetOwnOr(KrObject *object, KrDrawingContext *context, uint32_t index, const KrColor &fallback) {
  if (OwnColorOrPattern(object, index))
    object->setForeground(context, index, false, false, false);
  else
    SetColor(context, fallback);
}

// A theme part over a rectangle, with the button's state.
bool DrawThemePart(KrButton *button, KrDrawingContext *context, uint32_t part, KrRectangle rectangle,
                   uint32_t extra_state = 0) {
  // The caller must have seen Supports(part) return true, because KrCurrentTheme is used without a
  // check. The extra state is added after getThemeInfo has filled the record, so it survives
  // whatever state that call writes.
  KrThemeWidgetRecord info = {part, 0, 0, 0, nullptr, button};
  button->getThemeInfo(info);
  info.state |= extra_state;
  return KrCurrentTheme->drawWidget(context, info, rectangle);
}

void Polyline(KrDrawingContext *context, std::initializer_list<KrPoint> points, bool closed) {
  context->drawLines(points.begin(), uint16_t(points.size()), closed);
}

// A rectangle's outline with its corners cut by n pixels.
void CutCornerFrame(KrDrawingContext *context, KrRectangle r, int16_t n) {
  // The right and bottom coordinates are the last pixels inside the rectangle. The ninth point
  // repeats the first, which closes the outline although the polyline is passed as open. For a 20
  // x 10 rectangle at 0,0 and n = 2 the path runs (2,0), (17,0), (19,2), (19,7), (17,9), (2,9),
  // (0,7), (0,2), (2,0).
  const int16_t l = r.x, t = r.y, right = int16_t(r.x + r.width - 1), b = int16_t(r.y + r.height - 1);
  Polyline(context,
           {{int16_t(l + n), t},
            {int16_t(right - n), t},
            {right, int16_t(t + n)},
            {right, int16_t(b - n)},
            {int16_t(right - n), b},
            {int16_t(l + n), b},
            {l, int16_t(b - n)},
            {l, int16_t(t + n)},
            {int16_t(l + n), t}},
           false);
}

// What a check or radio mark shows: the look, the button's flags and state,
// and whether the mouse is pressed inside the button.
struct MarkState {
  // drawCheckMark and drawRadioMark unpack this record by position with structured bindings.
  // Reordering the fields compiles without complaint but swaps the meaning of the locals there, so
  // the field order, MarkStateOf and both binding lists have to change together.
  Look look;
  uint32_t flags;
  uint32_t state;
  bool auto_arm;
  bool hilited;
  bool disabled;
  bool tracked;
};
// The tracked field needs both the pressed state and the pointer inside the button's rectangle, so
// a mark loses its pressed look while the mouse is dragged off the button with the press still on.
MarkState MarkStateOf(KrButton *button) {
  const uint32_t state = button->getStateFlags();
  return {CurrentLook(), button->getFlags(), state, button->getFlag(kKrButtonFlagAutoArm), (state & kKrButtonStateHilited) != 0,
          button->getFlag(kKrObjectFlagDisabled),
          (state & kKrButtonStatePressed) != 0 &&
              KrRectContainsPoint(button->getRectangle(), button->getMouseX(), button->getMouseY())};
}

// The 13 x 13 box of a check mark, where the theme also draws a radio mark.
KrRectangle MarkBox(KrButton *button, KrRectangle face) {
  // The shift rounds down even for a negative difference, which happens when the face is lower
  // than the mark. With a face at y = 0 that is 21 high and a mark of 13, the box starts at ((21 -
  // 13) >> 1) + 1 = 5.
  const int32_t mark = KrButton::getMarkWidth();
  return Rect(face.x + button->getLeftMargin() - 2, face.y + ((int32_t(face.height) - mark) >> 1) + 1, mark, mark);
}

// A pulldown in the group named as its stack's menu bar, or a popup menu's
// entry or separator, is drawn by the theme when it has menu parts; whether
// it drew.
bool DrawThemedMenuItem(KrButton *button, KrDrawingContext *context) {
  // This is more than a query: when it returns true the item has already been painted. On false,
  // drawFace goes on to draw the button by hand. The menu bar case is tried first, so a button
  // that meets it does not reach the test on the item kind.
  if (KrCurrentTheme == nullptr) return false;
  KrGroup *group = KrAsGroup(button->getParent());
  KrStack *stack = button->getStack();
  if (button->getStyle() == kKrButtonStyleMenu && button->getMenuMode() == kKrButtonMenuModePulldown &&
      group != nullptr && stack != nullptr && stack->getMenubar() != nullptr &&
      KrNameIsEqualToCaseless(group->getName(), stack->getMenubar()))
    return KrCurrentTheme->drawMenuBarItem(context, group, button);
  const KrButtonMenuItemKind kind = button->getMenuItemKind();
  if (kind != kKrButtonMenuItemEntry && kind != kKrButtonMenuItemSeparator) return false;
  return KrCurrentTheme->drawMenuItem(context, button->getParent(), button);
}

void KrRenderDrawButton(KrButton *button, KrDrawingContext *context, KrRectangle dirty, bool isolated,
                        bool sprite) {
  button->drawFace(context, dirty, isolated, sprite);
}

// Hands the drawing function to the rest of the engine as a hook. The part is filled in during
// static initialisation, and the install and remove functions below act on this one object.
KrWiringPart<KrButtonDrawingHooks> s_button_drawing(KrTheButtonDrawingHooks, [] {
  KrButtonDrawingHooks part{};
  part.draw = KrRenderDrawButton;
  return part;
}());

}  // namespace

void KrRenderInstallButtonDrawing() { s_button_drawing.install(); }
void KrRenderRemoveButtonDrawing() { s_button_drawing.remove(); }

// Paints from back to front: background, default ring, shadow and border, icon, label, focus
// rectangle, and then the check or radio mark. The flags and states are read once into locals at
// the start, so the steps agree with one another. What the theme has drawn is remembered in
// theme_item and native_face, and later steps test these so as not to paint over it.
void KrButton::drawFace(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  const uint32_t flags = getFlags();
  const uint32_t state = getStateFlags();
  const KrRectangle rectangle = getRectangle();
  const Look look = CurrentLook();
  const bool themed = Themed();
  // The layer covers the control grown by its draw margin. On false nothing has been opened and
  // the function just returns. From here on every way out has to call context->end() unless the
  // drawing is isolated.
  if (!KrRenderBeginControlLayer(this, context, Inset(rectangle, -int32_t(getDrawMargin())), isolated, sprite, dirty))
    return;

  const KrButtonStyle style = getStyle();
  const KrButtonMenuMode mode = getMenuMode();
  const bool menu = style == kKrButtonStyleMenu;
  const bool option = menu && mode == kKrButtonMenuModeOption;
  const bool combo = menu && mode == kKrButtonMenuModeComboBox;
  const bool tabbed = menu && mode == kKrButtonMenuModeTabbed;
  const bool cascade = menu && mode == kKrButtonMenuModeCascade;
  const bool check_or_radio = style == kKrButtonStyleCheckbox || style == kKrButtonStyleRadio;
  const bool show_border = (flags & kKrObjectFlagShowBorder) != 0;
  const bool opaque = (flags & kKrObjectFlagOpaque) != 0;
  const bool shadow = (flags & kKrObjectFlagShadow) != 0;
  const bool three_d = (flags & kKrObjectFlagThreeD) != 0;
  const bool disabled = (flags & kKrObjectFlagDisabled) != 0;
  const bool auto_arm = (flags & kKrButtonFlagAutoArm) != 0;
  const bool show_icon = (flags & kKrButtonFlagShowIcon) != 0;
  const bool hilited = (state & kKrButtonStateHilited) != 0;
  const bool armed = (state & kKrButtonStateArmed) != 0;
  const bool focused = (state & kKrButtonStateFocused) != 0;
  const bool menu_open = (state & kKrButtonStateMenuOpen) != 0;
  const bool default_ring = (state & kKrButtonStateDefaultRing) != 0;
  const bool hilite_border = hilited && (flags & kKrButtonFlagHiliteBorder) != 0;
  const bool arm_border = (flags & kKrButtonFlagArmBorder) != 0;
  const uint16_t border_width = getBorderWidth();
  const int32_t left_margin = getLeftMargin(), right_margin = getRightMargin();
  const int32_t top_margin = getTopMargin(), bottom_margin = getBottomMargin();

  // The face: the control less the label strip and the shadow.
  KrRectangle face = rectangle;
  // The strip is cut from the left of the face only. The variable rectangle keeps the full
  // control, and the strip's text is later placed from it.
  if (m_label_width != 0) face = Rect(face.x + m_label_width, face.y, int32_t(face.width) - m_label_width, face.height);
  if (shadow) {
    // The sign of the offset says on which side the shadow lies. For a 100 x 20 control at 0,0 an
    // offset of 4 leaves a 96 x 16 face at 0,0, and an offset of -4 the same face moved to 4,4.
    const int32_t offset = getShadowOffset();
    const int32_t size = offset < 0 ? -offset : offset;
    face = Rect(face.x + (offset < 0 ? size : 0), face.y + (offset < 0 ? size : 0), int32_t(face.width) - size,
                int32_t(face.height) - size);
  }
  // The middle of the area between the margins, not of the face, so unequal margins move the label
  // and icon. With face.x = 10, a width of 100 and margins of 4 and 8, cx is 10 + 4 + 88 / 2 = 58.
  const int32_t cx = face.x + left_margin + (int32_t(face.width) - left_margin - right_margin) / 2;
  const int32_t cy = face.y + top_margin + (int32_t(face.height) - top_margin - bottom_margin) / 2;

  const bool focus_border = focused && (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0;
  if (look == kMotif && focus_border && !(auto_arm && !show_border) && !tabbed) drawFocusBorder(context, dirty);

  // True when drawThemedPushButton is to paint the button, either through the theme or by hand in
  // the Macintosh look. It needs a plain opaque 3D button with a border; a shadow, automatic
  // arming or a background colour or pattern of the button's own rules it out, and then the
  // general border code draws it.
  const bool native_face = (look == kMacintosh || themed) && show_border && three_d && !auto_arm &&
                           (themed ? (style == kKrButtonStyleStandard && Supports(kPartPushButton)) ||
                                         (style == kKrButtonStyleRectangle && Supports(kPartRectanglePushButton))
                                   : style == kKrButtonStyleStandard) &&
                           !shadow && opaque && !OwnColorOrPattern(this, kKrColorBack);
  // Broader than its name: in the Windows 95 look it holds for a combo box, and for an option menu
  // without a theme, even when nothing is pressed. For other buttons it means an armed, borderless
  // button that arms automatically. The code below therefore combines it with focus, the open menu
  // or the armed state before choosing selected colours.
  bool pressed_look;
  if (look == kMotif || (option && themed) || ((option || combo) && look == kMacintosh))
    pressed_look = false;
  else
    pressed_look = option || combo || (auto_arm && armed && !show_border);
  // One pixel by which the label and icon move down and right while a 3D button is hilited. A
  // nonzero value also switches off the hilited background below, so the button shows its state by
  // the shift and not by a fill.
  const int16_t press = three_d && look == kWindows95 && hilited &&
                                (style == kKrButtonStyleStandard || (check_or_radio && show_icon))
                            ? 1
                            : 0;
  const bool mac_popup = (option || combo) && look == kMacintosh;

  // A combo box with an entry field ends here: the arrow part draws the frame, the field draws the
  // text, and the label, icon and border steps are skipped. The layer has to be closed on this
  // path as well.
  if (m_entry_field != nullptr) {
    drawComboArrow(context, face);
    m_entry_field->draw(context, dirty, false, false);
    if (!isolated) context->end();
    return;
  }

  // A menu item the theme draws has no face, border or mark of its own.
  const bool theme_item = DrawThemedMenuItem(this, context);

  // The background.
  if (opaque && !theme_item && !(themed && native_face)) {
    // The fill stays inside a visible border, by half its width for a round rectangle. A native
    // face keeps the full size here and is reduced by one pixel further down.
    KrRectangle fill = face;
    if (show_border && !native_face)
      fill = Inset(face, style == kKrButtonStyleRoundRect ? border_width / 2 : border_width);
    // Selects the hilited background. The hilite and arm flags ask for it, as does arming a
    // borderless button outside Motif, but not for a button that shifts its label, nor for a check
    // or radio button that shows its state by a mark. The other two cases are a focused button
    // with pressed_look whose menu is closed, and a Macintosh popup whose menu is open.
    const bool hilite_form =
        (((hilited && (flags & kKrButtonFlagHiliteFill) != 0) || (armed && (flags & kKrButtonFlagArmFill) != 0) ||
          (armed && !show_border && look != kMotif)) &&
         press == 0 && !(check_or_radio && !show_icon)) ||
        (pressed_look && focused && !menu_open) || (mac_popup && menu_open);
    const bool native_form = (pressed_look || (armed && !show_border)) && !mac_popup;
    setForeground(context, kKrColorBack, hilite_form, false, native_form);
    switch (style) {
      case kKrButtonStyleRoundRect:
        context->fillRoundRect(fill, kRoundRectRadius, true);
        break;
      case kKrButtonStyleOval:
        context->fillArc(fill, 0, 360, true);
        break;
      default:
        if (style == kUnusedStyle) break;
        // A themed native face has been excluded by the outer test, so this is the Macintosh push
        // button drawn by hand. The one-pixel inset leaves room for its frame with cut corners.
        // When hilited, the colour chosen above is replaced by the button's own hilite colour or,
        // failing that, grey.
        if (native_face) {
          fill = Inset(fill, 1);
          if (hilited) SetOwnOr(this, context, kKrColorHilite, *context->getGray());
        }
        // The strip above the pane is left unpainted, so what lies behind the control shows
        // between and beside the tabs. When the theme has a tab pane nothing is filled here,
        // because drawTabs has the theme paint it.
        if (tabbed) {
          if (Supports(kPartTabPane)) break;
          const int32_t drop = FontMetrics(getFont()).ascent + 7;
          fill = Rect(fill.x, fill.y + drop, fill.width, int32_t(fill.height) - drop);
        }
        context->fillRect(fill, false);
        break;
    }
  }

  // The default-button ring.
  if (!themed && default_ring) {
    // Each look places its ring outside the face, by 4, 3 or 1 pixels, so it does not collide with
    // the border drawn next.
    if (look == kMotif) {
      const KrRectangle ring = Inset(face, -4);
      draw3dBorder(context, ring, 2, border_width / 2);
      drawBorder(context, ring, border_width / 2);
    } else if (look == kMacintosh) {
      drawMacDefaultRing(context, Inset(face, -3));
    } else {
      drawBorder(context, Inset(face, -1), 1);
    }
  }

  // The border and the shadow.
  KrRectangle label = rectangle;
  // Shared by the ordinary styles and by cascade items that arm automatically. The shadow is
  // placed from the full control and goes down before the border, which runs around the smaller
  // face. A native face is sent to drawThemedPushButton, both hilited and not.
  auto standard_border = [&] {
    if (shadow) drawDropShadow(context, rectangle, getShadowOffset());
    if (!three_d) {
      if (hilite_border || show_border || ((armed || focused) && arm_border)) drawBorder(context, face, border_width);
    } else if (hilite_border || (look == kMotif && auto_arm && armed && arm_border && !check_or_radio)) {
      if (native_face) {
        drawThemedPushButton(context, face);
      } else if (look != kMotif && default_ring && border_width == 2) {
        setForeground(context, kKrColorBottom, false, false, false);
        context->drawRect(face, true);
      } else {
        draw3dBorder(context, face, show_border ? 3 : 0, border_width);
      }
    } else if (show_border || (look == kMotif && (armed || focused) && arm_border)) {
      if (native_face)
        drawThemedPushButton(context, face);
      else
        draw3dBorder(context, face, border_width < face.height && !hilite_border ? 0 : 3, border_width);
    }
  };
  if (!theme_item) switch (style) {
    case kKrButtonStyleRoundRect:
      // The outline depends on the border width alone, not on the show-border flag. The pen is one
      // pixel thinner than the border, so a width of 1 gives a pen of 0, and the line attributes
      // are put back to 0 and solid for the steps that follow.
      if (border_width != 0) {
        setForeground(context, kKrColorFore, false, false, false);
        context->setLineAttributes(uint16_t(border_width - 1), kKrLineStyleSolid, 0, 0);
        context->drawRoundRect(face, kRoundRectRadius, true);
        context->setLineAttributes(0, kKrLineStyleSolid, 0, 0);
      }
      break;
    case kKrButtonStyleOval:
      if (hilite_border || show_border || ((armed || focused) && arm_border)) {
        setForeground(context, kKrColorFore, false, false, false);
        context->drawArc(face, 0, 360, true);
      }
      break;
    case kKrButtonStyleMenu:
      if (tabbed) {
        drawTabs(context, face);
      } else if (mode == kKrButtonMenuModePulldown) {
        if ((armed && !show_border && look == kMotif) || show_border) drawPulldownFrame(context, face);
      } else if (option) {
        // The indicator shortens the label rectangle passed by reference. The centred label of an
        // option menu is later placed in what is left, so this step has to come before the text.
        drawOptionIndicator(context, face, label);
      } else if (cascade && auto_arm) {
        standard_border();
      }
      break;
    default:
      if (style != kUnusedStyle) standard_border();
      break;
  }

  // The label's colour.
  bool half_layer = false;
  bool embossed = false;
  uint8_t old_opacity = 0;
  // Sets the one foreground that the label is drawn with; drawLabelLine and the cascade arrow
  // outside Motif use whatever colour is in force. For a disabled button, half_layer and embossed
  // record what the later steps have to undo or repeat.
  if (theme_item) {
    setForeground(context, kKrColorText2, false, false, false);
  } else if (disabled) {
    if (look == kMotif) {
      setForeground(context, kKrColorFore, false, false, false);
      // The opacity is saved and lowered before the layer is opened; after the label, the layer is
      // closed first and the opacity restored second. Icons drawn in between fall inside the layer
      // too, but the check or radio mark comes later and is not dimmed by it.
      old_opacity = context->getOpacity();
      context->setOpacity(kHalfOpacity);
      context->begin(true);
      half_layer = true;
    } else if (look == kMacintosh) {
      SetColor(context, *context->getGray());
    } else {
      // Embossing draws each line twice: first one pixel down and right in the top colour, which
      // is set here, then in place in the bottom colour.
      setForeground(context, kKrColorTop, false, false, false);
      embossed = true;
    }
  } else if ((pressed_look && focused && !menu_open) || (native_face && hilited && !themed) ||
             (menu && look != kMotif && opaque && armed && !show_border)) {
    setForeground(context, kKrColorSelectedBack, false, false, true);
  } else {
    setForeground(context, kKrColorFore, false, false, false);
  }

  const bool was_opaque = opaque ? context->changeOpaque(true) : false;
  KrImage *icon = m_icons != nullptr ? m_icons->shown.getObject() : nullptr;
  bool icon_drawn = false;
  if (icon != nullptr && m_icon_gravity != kKrButtonGravityNone) {
    // Turns two edges into an origin and a size. If margins and borders leave no room, the result
    // is an empty span at the midpoint: edges 30 and 20 give position 25 and size 0. Storing the
    // difference of -10 directly would wrap to a huge unsigned size.
    auto span = [](int32_t from, int32_t to, int16_t &r_at, uint16_t &r_size) {
      if (to <= from) {
        r_at = int16_t((from + to) / 2);
        r_size = 0;
      } else {
        r_at = int16_t(from);
        r_size = uint16_t(to - from);
      }
    };
    KrRectangle box;
    span(rectangle.x + left_margin + border_width, rectangle.x + rectangle.width - right_margin - border_width, box.x,
         box.width);
    span(rectangle.y + top_margin + border_width, rectangle.y + rectangle.height - bottom_margin - border_width,
         box.y, box.height);
    icon->drawAligned(context, box, m_icon_gravity);
    icon_drawn = true;
  }

  // The label, its lines placed against the icon.
  __KrString *text = (flags & kKrButtonFlagHasLabel) != 0 ? m_label : nullptr;
  // The name stands in only when there is no label at all. A label that is set but empty is kept,
  // and then no text is drawn.
  if (text == nullptr && getName() != nullptr) text = KrNameGetString(getName());
  bool label_drawn = false;
  if ((flags & kKrButtonFlagShowName) != 0 && text != nullptr && !KrStringIsEmpty(text) &&
      m_menu_item_kind != kKrButtonMenuItemSeparator) {
    label_drawn = true;
    // The clip is narrowed to the control so that long text cannot run outside it. The save and
    // the restore after the label strip enclose the whole label step, and the line loop leaves by
    // break, not return, so that the restore is reached.
    context->save();
    context->setClip(KrRectIntersect(context->getClip(), rectangle));
    KrFont *font = getFont();
    const Metrics metrics = FontMetrics(font);
    const std::vector<KrRange> lines = SplitLines(text);
    const int32_t count = int32_t(lines.size());
    const int32_t line_height = metrics.ascent + metrics.descent + metrics.leading;
    // The baseline of the first line. With ascent 11, descent 3, leading 2 and cy = 20, a single
    // line sits at round((11 - 3) / 2) + 20 = 24. Two lines of height 16 start at 20 - 16 + 1 + 11
    // = 16, and the second follows at 32.
    int32_t y;
    if (count == 1)
      y = int32_t(std::lround((metrics.ascent - metrics.descent) / 2.0)) + cy;
    else
      y = cy - count * line_height / 2 + metrics.leading / 2 + metrics.ascent;
    // Taken before the icon layout and the check-box adjustment change y. The label strip's text
    // and the focus rectangle both work from this value.
    const int32_t first_baseline = y;
    uint32_t align = (flags & kKrObjectFlagTextAlign) >> 9;
    if (align > kAlignRight) align = kAlignLeft;
    // Matters only for left-aligned text; the other alignments work out x afresh for each line.
    int32_t x = face.x + left_margin + border_width - 2;
    // An icon without a gravity is placed by the text alignment: at the right end for left-aligned
    // text, at the left end for right-aligned text, and above centred text. In the centred case
    // the text moves to the bottom of the face: a 60-pixel face at y = 0 with bottom margin 4,
    // ascent 11 and descent 3 puts a single baseline at 52.
    const bool free_icon = show_icon && icon != nullptr && m_icon_gravity == kKrButtonGravityNone;
    if (free_icon) {
      const KrRectangle image = icon->getRectangle();
      int32_t icon_x = cx, icon_y = cy;
      if (align == kAlignLeft) {
        icon_x = face.x + face.width - image.width / 2 - right_margin;
      } else if (align == kAlignCenter) {
        const int32_t t = count == 1 ? metrics.ascent : count * line_height;
        icon_y = cy - (t / 2 + 1);
        y = face.y + face.height - bottom_margin - t + metrics.ascent - metrics.descent - 1;
      } else {
        icon_x = face.x + left_margin + image.width / 2;
      }
      icon->drawCentered(context, int16_t(icon_x + press), int16_t(icon_y + press), hilited);
      icon_drawn = true;
    }
    const uint16_t text_style = getTextStyle();
    // Counts the label characters in the lines already drawn, without the line breaks, so that the
    // label's one mnemonic position can be mapped to a line.
    uint32_t before = 0;
    int32_t first_x = x;
    for (int32_t index = 0; index < count; ++index) {
      const KrRange line = lines[size_t(index)];
      const int32_t width = MeasureRange(context, font, text, line);
      if (align == kAlignLeft) {
        // Left-aligned text has to clear the mark. The shift is made on the first line only, but x
        // is not recomputed for left alignment, so it carries over to the lines below.
        if (index == 0 && check_or_radio && !free_icon) {
          x += left_margin + getMarkWidth();
          if (look == kWindows95) {
            x -= 1;
            y += 1;
          }
        }
      } else if (align == kAlignCenter) {
        // Rounding down keeps the placement steady for odd widths on both sides of zero: a centre
        // of 50 and a width of 15 give 42. For an option menu outside Motif the result is then
        // replaced by centring in the rectangle that drawOptionIndicator left.
        x = int32_t(std::floor(cx - width / 2.0));
        if (option || combo) x -= kOptionIndicatorWidth;
        if (option && look != kMotif && !theme_item)
          x = label.x + (int32_t(label.width) - left_margin) / 2 - width / 2;
        if (cascade) x -= rectangle.height / 2;
      } else {
        x = face.x + face.width - right_margin - width - (border_width - 2);
        if (option) x -= 2 * kOptionIndicatorWidth;
        if (cascade) x -= rectangle.height;
      }
      if (index == 0) first_x = x;
      // The mnemonic counts from 1 over the whole label, and 0 means that this line has none. With
      // lines of 4 and 5 characters and a mnemonic of 6, the first line gets 0 because 6 > 4, and
      // the second gets 6 - 4 = 2.
      const uint32_t k = m_mnemonic > before && m_mnemonic - before <= line.length ? m_mnemonic - before : 0;
      KrAutoValue<__KrString> line_text;
      if (!KrStringCopySubstring(text, line, line_text.out())) break;
      // The cascade arrow is drawn in the same two passes as the text, since outside Motif it
      // takes the current colour. After the second pass the top colour is set again, ready for the
      // next line's first pass.
      if (embossed) {
        drawLabelLine(context, int16_t(x + 1 + press), int16_t(y + 1 + press), uint16_t(width), face,
                      line_text.get(), text_style, uint16_t(k));
        if (cascade && !theme_item) drawCascadeArrow(context, Rect(face.x + 1, face.y + 1, face.width, face.height));
        setForeground(context, kKrColorBottom, false, false, false);
      }
      drawLabelLine(context, int16_t(x + press), int16_t(y + press), uint16_t(width), face, line_text.get(),
                    text_style, uint16_t(k));
      if (cascade && !theme_item) drawCascadeArrow(context, face);
      if (embossed) setForeground(context, kKrColorTop, false, false, false);
      before += line.length;
      y += line_height;
    }
    // The name in the label strip of an option menu.
    if (m_label_width != 0 && getName() != nullptr && !KrStringIsEmpty(KrNameGetString(getName())))
      context->drawText(float(rectangle.x + left_margin), int16_t(first_baseline), KrNameGetString(getName()), font,
                        false, 0, 0);
    context->restore();

    // The dotted focus rectangle of the Windows 95 look.
    if (look == kWindows95 && KrLookAndFeel == kKrLookAndFeelWindows95 && focused && !auto_arm && !pressed_look) {
      // A check or radio button with one line gets the rectangle around its text, others just
      // inside the face. The + 1 in the vertical position matches the pixel by which the line loop
      // lowers left-aligned text beside a mark.
      KrRectangle ring;
      if (check_or_radio && count == 1) {
        const int32_t width = MeasureRange(context, font, text, lines.back());
        ring = Rect(first_x - 1, first_baseline + 1 - metrics.ascent, width + 2, metrics.ascent + metrics.descent);
      } else {
        ring = Inset(face, 3);
      }
      static const uint8_t kDots[] = {1, 1};
      SetColor(context, *context->getBlack());
      // Square joins keep the outline on the rasteriser's box path: drawn
      // unantialiased as a general polygon, one-pixel gaps along a row are
      // filled in and the top and bottom rows come out solid.
      double old_limit;
      // The miter limit is read first and put back afterwards. The ink and the line attributes
      // return to fixed values instead: plain copy and a solid line of width 0.
      context->getMiterLimit(old_limit);
      context->setLineAttributes(1, kKrLineStyleDashed, 0, kKrLineJoinMiter);
      context->setMiterLimit(2.0);
      context->setDashes(0, kDots, 2);
      context->setFunction(kInkReverse);
      context->drawRect(Rect(ring.x, ring.y, int32_t(ring.width) - 1, int32_t(ring.height) - 1), false);
      context->setFunction(kInkSourceCopy);
      context->setLineAttributes(0, kKrLineStyleSolid, 0, 0);
      context->setMiterLimit(old_limit);
    }
  }
  if (half_layer) {
    // The layer has to be closed before the opacity is restored, in reverse of the order in which
    // the two were set up.
    context->end();
    context->setOpacity(old_opacity);
  }

  // The check or radio mark.
  const bool shows_mark = hilited || (flags & kKrButtonFlagShowHilite) == 0;
  if (check_or_radio && !theme_item && !show_icon && shows_mark) {
    if (style == kKrButtonStyleCheckbox)
      drawCheckMark(context, face, pressed_look);
    else
      drawRadioMark(context, face, pressed_look);
  }

  // Reached by icon-only buttons: the icon was not placed by gravity, and no label was drawn
  // beside which it could have been placed.
  if (!label_drawn && !icon_drawn && show_icon && icon != nullptr)
    icon->drawCentered(context, int16_t(cx + press), int16_t(cy + press), hilited);

  // Both the change and the restoration depend on the same opaque flag; was_opaque holds a real
  // previous value only in that case.
  if (opaque) context->changeOpaque(was_opaque);
  if (!isolated) context->end();
}

// Draws one line with the foreground the caller has set, and for an embossed label is called twice
// with different positions and colours. y is the baseline and width the measured width of the
// line, which the underline and strikeout rely on. The mnemonic is a position counted from 1
// within this line, or 0 for none.
void KrButton::drawLabelLine(KrDrawingContext *context, int16_t x, int16_t y, uint16_t width, KrRectangle face,
                             __KrString *text, uint16_t text_style, uint16_t mnemonic) {
  const Look look = CurrentLook();
  KrFont *font = getFont();
  if (getStyle() == kKrButtonStyleMenu && getMenuMode() == kKrButtonMenuModeOption && look != kWindows95) x += 2;
  context->drawText(float(x), y, text, font, false, 0, 0);
  if (!KrStringIsEmpty(m_accelerator_text)) {
    const int32_t accelerator_width =
        MeasureRange(context, font, m_accelerator_text, {0, KrStringGetLength(m_accelerator_text)});
    // With a default right margin, or in a menu entry, the accelerator ends at the margin;
    // otherwise it starts there and uses the margin as its column. With a right edge of 200, a
    // margin of 40 and a text 30 wide, it runs from 130 to 160 in a menu entry, and from 160 to
    // 190 in a button whose margin is not the default.
    int32_t at = face.x + face.width - getRightMargin();
    if (getRightMargin() == int16_t(KrDefaultMargin) || m_menu_item_kind == kKrButtonMenuItemEntry)
      at -= accelerator_width;
    context->drawText(float(at), y, m_accelerator_text, font, false, 0, 0);
  }
  if ((text_style & kKrTextStyleUnderline) != 0) context->drawLine(x, int16_t(y + 1), int16_t(x + width), int16_t(y + 1));
  if ((text_style & kKrTextStyleStrikeout) != 0) {
    const int16_t at = int16_t(y - FontMetrics(font).ascent / 2);
    context->drawLine(x, at, int16_t(x + width), at);
  }
  // Keeps the ranges measured below inside the text: a mnemonic of 0 would make the first length
  // wrap, and one past the end would reach beyond the string. The Macintosh look shows no
  // mnemonics.
  if (look == kMacintosh || mnemonic == 0 || mnemonic > KrStringGetLength(text)) return;
  if (getEffectiveTheme() != kThemeLegacy && (KrTheScreen->queryModifiers() & kAltKey) == 0) return;
  // The underline runs between the widths of two prefixes, the text before the mnemonic and the
  // text including it. With x = 10, a mnemonic of 3 and prefixes of 14 and 21 pixels, it goes from
  // 10 + 14 - 1 = 23 to 10 + 21 - 2 = 29.
  const int32_t from = x + MeasureRange(context, font, text, {0, uint32_t(mnemonic - 1)}) - 1;
  const int32_t to = x + MeasureRange(context, font, text, {0, mnemonic}) - 2;
  context->drawLine(int16_t(from), int16_t(y + 1), int16_t(to), int16_t(y + 1));
}

// Tries the theme first, then Motif, Macintosh and Windows 95. Outside Motif, a button that arms
// automatically skips the box and gets only the tick, and only when hilited.
void KrButton::drawCheckMark(KrDrawingContext *context, KrRectangle face, bool pressed_look) {
  const auto [look, flags, state, auto_arm, hilited, disabled, tracked] = MarkStateOf(this);
  KrRectangle box = MarkBox(this, face);
  if (!auto_arm && Supports(kPartCheckBox)) {
    DrawThemePart(this, context, kPartCheckBox, box);
    return;
  }
  if (look == kMotif) {
    box = Rect(box.x + 2, box.y - 1, box.width, box.height);
    if ((flags & kKrObjectFlagThreeD) != 0)
      draw3dBorder(context, box, hilited ? 2 : 0, 2);
    else
      drawBorder(context, box, 2);
    // Motif has no tick: the state shows in the hilited form of the background colour and, on a 3D
    // button, in the bevel's direction.
    setForeground(context, kKrColorBack, hilited, false, false);
    context->fillRect(Inset(box, 2), false);
    return;
  }
  if (look == kMacintosh && !auto_arm) {
    // The 12 x 12 square is reduced to a 10 x 10 interior, and the black frame is drawn at the end
    // by growing it again. The frame comes last so that it lies over the tick, whose right end
    // reaches past the interior. A disabled box is a grey outline without a tick, even when
    // hilited.
    box = Inset(Rect(box.x, box.y, 12, 12), 1);
    if (disabled) {
      SetColor(context, *context->getGray());
      context->drawRect(box, true);
      return;
    }
    if (tracked) {
      SetColor(context, kMacGrey);
      context->fillRect(box, false);
      draw3dBorder(context, box, 2, 1);
    } else {
      setForeground(context, kKrColorBack, false, false, false);
      context->fillRect(box, false);
      draw3dBorder(context, box, 0, 1);
    }
    if (hilited) {
      const int16_t x = box.x, y = box.y;
      SetColor(context, *context->getBlack());
      Polyline(context,
               {{int16_t(x + 1), int16_t(y + 4)},
                {int16_t(x + 4), int16_t(y + 7)},
                {int16_t(x + 11), y},
                {int16_t(x + 10), y},
                {int16_t(x + 4), int16_t(y + 6)},
                {int16_t(x + 2), int16_t(y + 4)}},
               false);
      setForeground(context, kKrColorShadow, false, false, false);
      Polyline(context,
               {{int16_t(x + 2), int16_t(y + 6)},
                {int16_t(x + 4), int16_t(y + 8)},
                {int16_t(x + 5), int16_t(y + 8)},
                {int16_t(x + 12), int16_t(y + 1)}},
               false);
      SetColor(context, kMacGrey);
      context->drawLine(int16_t(x + 4), int16_t(y + 8), int16_t(x + 11), int16_t(y + 1));
    }
    SetColor(context, *context->getBlack());
    context->drawRect(Inset(box, -1), true);
    return;
  }
  if (!auto_arm) {
    draw3dBorder(context, box, 2, 2);
    box = Inset(box, 2);
    // A disabled box keeps its bevel, but its interior is not painted, so the control's background
    // shows through.
    if (!disabled) {
      if (OwnColorOrPattern(this, kKrColorBack))
        setForeground(context, kKrColorBack, false, false, false);
      else
        SetColor(context, tracked ? *context->getGray() : *context->getWhite());
      context->fillRect(box, false);
    }
  } else {
    // No box is drawn here, yet the same inset is applied, so the tick lands where it would inside
    // a box.
    box = Inset(box, 2);
  }
  if (hilited) {
    const int16_t x = box.x, y = box.y;
    // White goes with the hilited background that an armed, borderless button is given in
    // drawFace, where a black tick would stand out less.
    const bool white = pressed_look && (state & kKrButtonStateArmed) != 0;
    SetColor(context, white ? *context->getWhite() : *context->getBlack());
    const KrPoint points[] = {{int16_t(x + 1), int16_t(y + 3)}, {int16_t(x + 3), int16_t(y + 5)},
                              {int16_t(x + 8), y},              {int16_t(x + 8), int16_t(y + 3)},
                              {int16_t(x + 3), int16_t(y + 8)}, {int16_t(x + 1), int16_t(y + 6)}};
    context->fillPolygon(points, 6);
  }
}

// Has the same order of cases as the check mark, but a button that arms automatically still gets
// its full circle here. Except for the theme's box, the shapes are given as offsets from the left
// margin and the vertical middle of the face.
void KrButton::drawRadioMark(KrDrawingContext *context, KrRectangle face, bool pressed_look) {
  const auto [look, flags, state, auto_arm, hilited, disabled, tracked] = MarkStateOf(this);
  const int16_t l = int16_t(face.x + getLeftMargin());
  const int16_t y = int16_t(face.y + face.height / 2);
  auto p = [&](int32_t dx, int32_t dy) { return KrPoint{int16_t(l + dx), int16_t(y + dy)}; };
  if (!auto_arm && Supports(kPartRadioButton)) {
    DrawThemePart(this, context, kPartRadioButton, MarkBox(this, face));
    return;
  }
  if (look == kMotif) {
    const KrPoint diamond[] = {p(0, -1), p(6, -6), p(12, -1), p(6, 5)};
    setForeground(context, kKrColorBack, hilited, false, false);
    context->fillPolygon(diamond, 4);
    const KrPoint upper[] = {p(0, -1), p(6, -6), p(12, -1), p(9, -1), p(6, -3), p(3, -1)};
    const KrPoint lower[] = {p(12, -1), p(6, 5), p(0, -1), p(3, -1), p(6, 2), p(9, -1)};
    const bool three_d = (flags & kKrObjectFlagThreeD) != 0;
    // On a 3D button the two bevel colours change places when it is hilited, so the diamond looks
    // pressed in. On a flat one the border colour set here also serves the lower half, as it is
    // not set again.
    setForeground(context, three_d ? (hilited ? kKrColorBottom : kKrColorTop) : kKrColorBorder, false, false, false);
    context->fillPolygon(upper, 6);
    if (three_d) setForeground(context, hilited ? kKrColorTop : kKrColorBottom, false, false, false);
    context->fillPolygon(lower, 6);
    return;
  }
  if (look == kMacintosh && !auto_arm && !disabled) {
    // Four ready-made images cover on or off, pressed or not. If there is no dispatcher or it has
    // no such image, control falls through and the circle is drawn from lines as in the Windows 95
    // look.
    const KrRadioImage which = hilited ? (tracked ? kKrRadioImageOnPressed : kKrRadioImageOn)
                                       : (tracked ? kKrRadioImageOffPressed : kKrRadioImageOff);
    KrImage *image = KrTheDispatcher != nullptr ? KrTheDispatcher->getRadioImage(which) : nullptr;
    if (image != nullptr) {
      image->drawCentered(context, int16_t(l + 4), y, false);
      return;
    }
  }
  // A disabled Macintosh circle is drawn entirely in grey: the colour is set once here, the two
  // arcs below leave it alone, and the black inner arc is skipped.
  const bool mac_disabled = look == kMacintosh && !auto_arm && disabled;
  if (mac_disabled) SetColor(context, *context->getGray());
  const KrPoint outer_upper[] = {p(0, 3),  p(0, 2),  p(-1, 1), p(-1, -2), p(0, -3), p(0, -4),
                                 p(1, -5), p(2, -5), p(3, -6), p(6, -6),  p(7, -5), p(8, -5)};
  const KrPoint outer_lower[] = {p(1, 4),  p(2, 4),  p(3, 5),  p(6, 5),   p(7, 4),  p(8, 4),
                                 p(9, 3),  p(9, 2),  p(10, 1), p(10, -2), p(9, -3), p(9, -4)};
  if (!mac_disabled) setForeground(context, kKrColorBottom, false, false, false);
  context->drawLines(outer_upper, 12, false);
  if (!mac_disabled) setForeground(context, kKrColorTop, false, false, false);
  context->drawLines(outer_lower, 12, false);
  if (!mac_disabled) {
    const KrPoint inner[] = {p(1, 2), p(0, 1), p(0, -2), p(1, -3), p(1, -4),
                             p(2, -4), p(3, -5), p(6, -5), p(7, -4), p(8, -4)};
    SetColor(context, *context->getBlack());
    context->drawLines(inner, 10, false);
  }
  if (!disabled) {
    // The same points are filled and then traced, so the interior's edge pixels are painted as
    // well as its inside.
    const KrPoint interior[] = {p(1, 1), p(1, -2), p(3, -4), p(6, -4), p(8, -2),
                                p(8, 1), p(6, 3),  p(3, 3),  p(1, 1)};
    if (OwnColorOrPattern(this, kKrColorBack))
      setForeground(context, kKrColorBack, false, false, false);
    else
      SetColor(context, tracked ? *context->getGray() : *context->getWhite());
    context->fillPolygon(interior, 9);
    context->drawLines(interior, 9, false);
  }
  if (hilited) {
    if (OwnColorOrPattern(this, kKrColorHilite))
      setForeground(context, kKrColorHilite, false, false, false);
    else if (disabled)
      setForeground(context, kKrColorBottom, false, false, false);
    else
      SetColor(context, pressed_look && (state & kKrButtonStateArmed) != 0 ? *context->getWhite()
                                                                           : *context->getBlack());
    // Two overlapping bars, 4 x 2 and 2 x 4, make a 4 x 4 dot without its corners.
    const KrRectangle dot[] = {Rect(l + 3, y - 1, 4, 2), Rect(l + 4, y - 2, 2, 4)};
    context->fillRects(dot, 2);
  }
}

// Draws the frame and indicator of an option menu and narrows x_label to the room left for the
// text. The subtractions are held at 0, because the width is an unsigned 16-bit value and would
// wrap on a very narrow button.
void KrButton::drawOptionIndicator(KrDrawingContext *context, KrRectangle face, KrRectangle &x_label) {
  const Look look = CurrentLook();
  const uint16_t border_width = getBorderWidth();
  const bool three_d = getFlag(kKrObjectFlagThreeD);
  if (Supports(kPartOptionMenu)) {
    DrawThemePart(this, context, kPartOptionMenu, getRectangle());
    x_label.width = uint16_t(std::max(0, int32_t(x_label.width) - KrCurrentTheme->getMetric(12)));
    return;
  }
  if (look == kMotif) {
    // The 12 x 8 indicator sits near the right edge, centred vertically. For a 100 x 20 face at
    // 0,0 with a border of 2 it starts at x = 100 - 6 - 2 - 12 + 2 = 82 and y = 6.
    const KrRectangle indicator =
        Rect(face.x + face.width - 6 - border_width - kOptionIndicatorWidth + 2, face.y + (int32_t(face.height) - 8) / 2,
             kOptionIndicatorWidth, 8);
    if (three_d) {
      draw3dBorder(context, indicator, 0, 2);
      draw3dBorder(context, face, 0, border_width);
    } else {
      drawBorder(context, indicator, 2);
      drawBorder(context, face, border_width);
    }
    x_label.width = uint16_t(std::max(0, int32_t(x_label.width) - border_width - 25));
    return;
  }
  if (look == kMacintosh) {
    const KrRectangle inner = Inset(face, 1);
    const bool open = (getStateFlags() & kKrButtonStateMenuOpen) != 0;
    // The bevel covers the part left of the arrow square, whose side is the inner height. A
    // disabled popup goes without it and keeps just the grey frame and what drawMacPopupArrows
    // draws.
    if (!getFlag(kKrObjectFlagDisabled))
      draw3dBorder(context, Rect(inner.x, inner.y, int32_t(inner.width) - inner.height, inner.height), open ? 2 : 0, 1);
    drawMacPopupFrame(context, face);
    drawMacPopupArrows(context,
                       Inset(Rect(inner.x + inner.width - inner.height, inner.y, inner.height, inner.height), 1));
    x_label.width = uint16_t(std::max(0, int32_t(x_label.width) - getRectangle().height));
    return;
  }
  // In this look an option menu is drawn exactly like a combo box. The label rectangle loses a
  // square as wide as the control is high plus 4 pixels on the left: 120 x 22 at x = 0 becomes x =
  // 4 and width 94.
  drawComboArrow(context, face);
  x_label = Rect(x_label.x + 4, x_label.y, int32_t(x_label.width) - getRectangle().height - 4, x_label.height);
}

void KrButton::drawComboArrow(KrDrawingContext *context, KrRectangle face) {
  const Look look = CurrentLook();
  const int32_t border_width = getBorderWidth();
  const bool hilited = (getStateFlags() & kKrButtonStateHilited) != 0;
  if (Supports(kPartComboBox)) {
    KrThemeWidgetRecord info = {kPartComboBox, 0, 0, kThemeExtraComboBox, nullptr, this};
    getThemeInfo(info);
    // Set again because getThemeInfo is given the whole record to fill in, and the theme has to
    // receive the combo box code whatever that call leaves there.
    info.extra_code = kThemeExtraComboBox;
    KrCurrentTheme->drawWidget(context, info, face);
    return;
  }
  // The arrow takes a square at the right end of the face, as wide as the face is high.
  const int32_t side = face.height;
  if (look == kMotif) {
    setForeground(context, kKrColorBack, false, false, false);
    context->fillRect(Rect(face.x + face.width - side, face.y, side, side), false);
    // A low face with a wide border leaves nothing for the arrow, and the test below keeps a
    // negative size from wrapping when it is narrowed to 16 bits. A height of 20 with a border of
    // 2 gives 20 - 4 - 6 = 10.
    const int32_t size = side - 2 * border_width - 6;
    if (size > 0)
      drawArrow(context, int16_t(face.x + face.width + border_width - side), int16_t(face.y + 2 * border_width + 1),
                uint16_t(size), kKrArrowDown, false, hilited);
    draw3dBorder(context, face, 2, uint16_t(border_width));
    return;
  }
  if (look == kMacintosh) {
    const bool open = (getStateFlags() & kKrButtonStateMenuOpen) != 0;
    // The text part stops 2 pixels short of the arrow square, so the two read as separate boxes.
    drawBorder(context, Rect(face.x, face.y, int32_t(face.width) - side - 2, face.height), 1);
    const KrRectangle box = Rect(face.x + face.width - side, face.y, side, side);
    setForeground(context, kKrColorBack, open, false, false);
    context->fillRect(box, false);
    drawMacPopupFrame(context, box);
    drawMacPopupArrows(context, Inset(box, 2));
    return;
  }
  const int32_t size = side - 2 * border_width;
  if (size > 0)
    drawArrow(context, int16_t(face.x + face.width + border_width - side), int16_t(face.y + border_width),
              uint16_t(size), kKrArrowDown, true, hilited);
  draw3dBorder(context, face, 2, uint16_t(border_width));
}

void KrButton::drawCascadeArrow(KrDrawingContext *context, KrRectangle face) {
  const Look look = CurrentLook();
  const int32_t middle = face.y + face.height / 2;
  const uint32_t state = getStateFlags();
  const bool lit = (state & (kKrButtonStateArmed | kKrButtonStateFocused)) != 0;
  if (look == kMotif) {
    // The triangle scales with the face height. For a right edge of 100, a height of 24 and a
    // middle at 12 the tip is at 93, the back at 84, and the back runs from 8 to 16.
    int32_t tip = face.x + face.width - face.height / 4 - 1;
    int32_t back = tip - face.height / 2 + 3;
    int32_t top = middle - face.height / 4 + 2, bottom = middle + face.height / 4 - 2;
    if (lit) {
      setForeground(context, kKrColorHilite, false, false, false);
      const KrPoint triangle[] = {{int16_t(tip), int16_t(middle)}, {int16_t(back), int16_t(top)},
                                  {int16_t(back), int16_t(bottom)}};
      context->fillPolygon(triangle, 3);
    }
    // Draws the bevel one pixel further in on each round, up to the border width, and stops early
    // when the triangle has shrunk to nothing. An armed or focused item swaps the top and bottom
    // colours.
    for (uint16_t round = 0; round < getBorderWidth() && back < tip && top < bottom; ++round) {
      setForeground(context, lit ? kKrColorBottom : kKrColorTop, false, false, false);
      Polyline(context, {{int16_t(back), int16_t(bottom)}, {int16_t(back), int16_t(top)}, {int16_t(tip), int16_t(middle)}},
               false);
      setForeground(context, lit ? kKrColorTop : kKrColorBottom, false, false, false);
      context->drawLine(int16_t(tip), int16_t(middle), int16_t(back), int16_t(bottom));
      --tip;
      ++back;
      ++top;
      --bottom;
    }
  } else {
    const int16_t right = int16_t(face.x + face.width);
    // No colour is set here: the triangle takes the foreground drawFace has in force, which lets
    // it be embossed together with the label.
    const KrPoint triangle[] = {{int16_t(right - 9), int16_t(middle)},
                                {int16_t(right - 13), int16_t(middle - 4)},
                                {int16_t(right - 13), int16_t(middle + 4)}};
    context->fillPolygon(triangle, 3);
  }
  // A cascade item that does not arm automatically gets no border from the style switch in
  // drawFace, so its border comes from here, after the arrow.
  if (getFlag(kKrObjectFlagShowBorder)) draw3dBorder(context, face, 0, getBorderWidth());
}

void KrButton::drawPulldownFrame(KrDrawingContext *context, KrRectangle face) {
  if (getBorderWidth() == 0) return;
  // The theme may still decline to draw a part it supports; the bevel is then drawn by hand.
  if (Supports(kPartBevel) && DrawThemePart(this, context, kPartBevel, face)) return;
  draw3dBorder(context, face, 0, getBorderWidth());
}

void KrButton::drawMacPopupFrame(KrDrawingContext *context, KrRectangle rectangle) {
  SetColor(context, getFlag(kKrObjectFlagDisabled) ? *context->getGray() : *context->getBlack());
  CutCornerFrame(context, rectangle, 2);
}

void KrButton::drawMacPopupArrows(KrDrawingContext *context, KrRectangle box) {
  const bool open = (getStateFlags() & kKrButtonStateMenuOpen) != 0;
  // A disabled popup shows a single grey line at the left edge in place of the bevel, and
  // drawArrow is still called for both arrows.
  if (getFlag(kKrObjectFlagDisabled)) {
    SetColor(context, *context->getGray());
    context->drawLine(box.x, int16_t(box.y - 1), box.x, int16_t(box.y + box.height - 1));
  } else {
    draw3dBorder(context, box, open ? 2 : 0, 1);
    const int16_t right = int16_t(box.x + box.width - 1), bottom = int16_t(box.y + box.height - 1);
    SetColor(context, kMacGrey);
    Polyline(context,
             {{int16_t(box.x + 1), bottom},
              {right, bottom},
              {right, int16_t(box.y + 1)},
              {int16_t(right - 1), int16_t(box.y + 1)},
              {int16_t(right - 1), int16_t(bottom - 1)}},
             false);
  }
  // The two arrows share one size and overlap in height. A box 16 wide gives a quarter of 4 and a
  // size of 12: both start 2 pixels in, the upper one at y - 1 and the lower one at y + 5. A box
  // of no width is left without arrows.
  const int32_t quarter = box.width / 4;
  const int32_t size = box.width - quarter;
  if (size <= 0) return;
  const int16_t x = int16_t(box.x + quarter / 2);
  drawArrow(context, x, int16_t(box.y - 1), uint16_t(size), kKrArrowUp, false, open);
  drawArrow(context, x, int16_t(box.y + quarter + 1), uint16_t(size), kKrArrowDown, false, open);
}

void KrButton::drawMacDefaultRing(KrDrawingContext *context, KrRectangle ring) {
  if (getFlag(kKrObjectFlagDisabled)) {
    SetColor(context, *context->getGray());
    CutCornerFrame(context, ring, 3);
    return;
  }
  SetColor(context, *context->getBlack());
  CutCornerFrame(context, ring, 3);
  setForeground(context, kKrColorBottom, false, false, false);
  CutCornerFrame(context, Inset(ring, 1), 3);
  // These edges lie one pixel inside the black outline, so the grey line replaces the lower and
  // right parts of the ring drawn just before it.
  const int16_t right = int16_t(ring.x + ring.width - 2), bottom = int16_t(ring.y + ring.height - 2);
  SetColor(context, kMacGrey);
  Polyline(context,
           {{int16_t(ring.x + 4), bottom},
            {int16_t(right - 3), bottom},
            {right, int16_t(bottom - 3)},
            {right, int16_t(ring.y + 4)}},
           false);
}

// Walks the tabs from left to right with x as the running edge, drawing each tab and its label,
// and then draws the pane below. With a full set of tab parts the theme draws both, the pane
// during the selected tab's turn; otherwise the loop remembers where the selected tab stands so
// that the pane's top edge can be left open there.
void KrButton::drawTabs(KrDrawingContext *context, KrRectangle face) {
  // The tabs are the lines of the menu text, taken as ranges of it on every
  // draw.
  __KrString *names = m_menu_string;
  if (names == nullptr || KrStringIsEmpty(names)) return;
  const std::vector<KrRange> tabs = SplitLines(names);
  const Look look = CurrentLook();
  KrFont *font = getFont();
  const Metrics metrics = FontMetrics(font);
  int32_t w_full = metrics.ascent + metrics.descent;
  const int32_t strip = w_full + 4;
  const int32_t baseline = face.y + (strip - w_full + 1) / 2 + metrics.ascent + metrics.leading;
  const int32_t tab_w = look == kMacintosh ? w_full - 2 : w_full;
  const bool disabled = getFlag(kKrObjectFlagDisabled);
  const int32_t count = int32_t(tabs.size());
  // The menu history counts from 1, so a value of 0 gives -1, which matches no tab.
  const int32_t selected = int32_t(m_menu_history) - 1;
  // Both parts are required, so a strip is never half themed and half drawn by hand.
  const bool themed = Supports(kPartTabItem) && Supports(kPartTabPane);
  const bool pointer_inside = m_pointer_inside != 0;
  const uint16_t hovered = pointer_inside ? findTabAt(getMouseX()) : 0xFFFF;
  int32_t x = face.x + 2;
  // A width of 0 stands for no selected tab, and the pane's top edge is then drawn whole.
  int32_t selected_x = x, selected_width = 0;

  auto set_label_colour = [&](bool tab_disabled, bool pressed) {
    if (tab_disabled || disabled) {
      if (look == kMotif)
        setForeground(context, kKrColorFore, false, false, false);
      else if (look == kMacintosh)
        SetColor(context, *context->getGray());
      else
        setForeground(context, kKrColorTop, false, false, false);
    } else {
      setForeground(context, pressed && look == kMacintosh ? kKrColorSelectedBack : kKrColorText2, false, false, false);
    }
  };
  // Expects set_label_colour to have been called first. A disabled label is embossed in the
  // Windows 95 look, once a pixel lower and once in place, and drawn in a half-opaque layer in
  // Motif, where the old opacity is put back before returning. The Macintosh look needs only the
  // grey already set.
  auto draw_label = [&](__KrString *name, KrRange range, int32_t lx, int32_t ly, bool tab_disabled) {
    if (range.length == 0) return;
    if (tab_disabled || disabled) {
      if (look == kWindows95) {
        context->drawTextSubstring(float(lx), int16_t(ly + 1), name, range, font, false, 0, 0);
        setForeground(context, kKrColorBottom, false, false, false);
      } else if (look == kMotif) {
        const uint8_t opacity = context->getOpacity();
        context->setOpacity(kHalfOpacity);
        context->begin(true);
        context->drawTextSubstring(float(lx), int16_t(ly), name, range, font, false, 0, 0);
        context->end();
        context->setOpacity(opacity);
        return;
      }
    }
    context->drawTextSubstring(float(lx), int16_t(ly), name, range, font, false, 0, 0);
  };

  for (int32_t index = 0; index < count; ++index) {
    __KrString *name = names;
    const KrRange line = tabs[size_t(index)];
    // A leading "(" disables a tab and is not shown: "(Fonts" is drawn as "Fonts" in the disabled
    // style but keeps its place in the count. The length test keeps an empty last line from being
    // read past the end of the text.
    const bool tab_disabled = line.length != 0 && KrStringGetCharAtIndex(names, line.offset) == u'(';
    const KrRange range = tab_disabled ? KrRange{line.offset + 1, line.length - 1} : line;
    const int32_t w = MeasureRange(context, font, name, range);
    const bool is_selected = index == selected;
    const bool pressed = (getStateFlags() & kKrButtonStatePressed) != 0 && hovered == uint16_t(index);
    if (themed) {
      // Metric 2 is also the label's distance from the tab's left edge below, so the width and the
      // label position have to use the same value. A tab that is not selected starts lower by
      // metric 3.
      const int32_t item = w + KrCurrentTheme->getMetric(2) + KrCurrentTheme->getMetric(1);
      const int32_t drop = is_selected ? 0 : KrCurrentTheme->getMetric(3);
      KrThemeWidgetRecord info = {kPartTabItem, 0, 0, 0, nullptr, this};
      // The order sets the precedence: a disabled tab shows neither selection nor hovering, and a
      // selected one does not show hovering.
      if (tab_disabled || disabled)
        info.state = kKrThemeStateDisabled;
      else if (is_selected)
        info.state = kThemeStateTabSelected;
      else if (hovered == uint16_t(index))
        info.state = kThemeStateTabHot;
      if (index == selected + 1) info.extra_flags |= kTabAfterSelected;
      if (index + 1 == selected) info.extra_flags |= kTabBeforeSelected;
      if (index == 0) info.extra_flags |= kTabFirst;
      if (index + 1 == count) info.extra_flags |= kTabLast;
      if (is_selected) {
        // The pane goes down just before its tab, so the tab covers the pane's edge where they
        // meet. The theme is told where the tab starts within the pane and how wide it is; the
        // array is a local and lasts only for this call.
        int32_t pane_data[2] = {x - face.x, item};
        KrThemeWidgetRecord pane = {kPartTabPane, disabled ? kKrThemeStateDisabled : 0u, 0, kThemeExtraTabPane,
                                pane_data, this};
        KrCurrentTheme->drawWidget(context, pane, Rect(face.x, face.y + strip, face.width, int32_t(face.height) - strip + 1));
      }
      KrCurrentTheme->drawWidget(context, info, Rect(x, face.y + drop, item + 1, strip - drop + 1));
      set_label_colour(tab_disabled, pressed);
      draw_label(name, range, x + KrCurrentTheme->getMetric(2), baseline + (is_selected ? 0 : 2), tab_disabled);
      // The next tab starts earlier by metric 0, so neighbouring tabs overlap by that amount.
      x += item - KrCurrentTheme->getMetric(0);
      continue;
    }
    if (look == kMacintosh) {
      // A trapezoid, its sides slanting a third of the strip height.
      const int32_t slant = strip / 3;
      // With ascent 11 and descent 3 the strip is 18 high, the slant 6 and tab_w 12, so a label 30
      // wide gives an advance of 30 + 8 + 9 = 47. The label then runs from x + 10 to x + 40, just
      // short of the right slant at x + 41.
      const int32_t advance = w + 2 * tab_w / 3 + 9;
      const int16_t top = int16_t(face.y), bottom = int16_t(face.y + strip);
      const KrPoint shape[] = {{int16_t(x), bottom},
                               {int16_t(x + slant), int16_t(top + 1)},
                               {int16_t(x + slant + 1), top},
                               {int16_t(x + advance - slant - 1), top},
                               {int16_t(x + advance - slant), int16_t(top + 1)},
                               {int16_t(x + advance), bottom},
                               {int16_t(x + advance), bottom},
                               {int16_t(x), bottom}};
      if (is_selected)
        setForeground(context, kKrColorBack, false, false, false);
      else if (pressed)
        SetColor(context, kMacGrey);
      else
        setForeground(context, kKrColorShadow, false, false, false);
      context->fillPolygon(shape, 8);
      SetColor(context, *context->getBlack());
      context->drawLines(shape, 8, true);
      set_label_colour(tab_disabled, pressed);
      draw_label(name, range, x + slant + 4, baseline, tab_disabled);
      if (is_selected) {
        selected_x = x;
        selected_width = advance;
      }
      x += advance;
      continue;
    }
    // Motif and Windows 95.
    const int16_t fx = int16_t(face.y);
    if (is_selected) {
      setForeground(context, kKrColorBack, false, false, false);
      // The selected tab is wider than the step to the next one: its right edges are at x + w + 13
      // and x + w + 14, while the next tab starts at x + w + 12. The neighbours therefore leave
      // out the edges that would collide with it.
      context->fillRect(Rect(x + 1, fx + 1, w + 16, tab_w + 2), false);
      setForeground(context, kKrColorTop, false, false, false);
      Polyline(context,
               {{int16_t(x), int16_t(fx + strip)},
                {int16_t(x), int16_t(fx + 2)},
                {int16_t(x + 2), fx},
                {int16_t(x + w + 12), fx}},
               false);
      setForeground(context, kKrColorBottom, false, false, false);
      context->drawLine(int16_t(x + w + 13), int16_t(fx + 1), int16_t(x + w + 13), int16_t(fx + strip - 1));
      SetColor(context, *context->getBlack());
      context->drawLine(int16_t(x + w + 14), int16_t(fx + 2), int16_t(x + w + 14), int16_t(fx + strip - 1));
      selected_x = x;
      selected_width = w + 15;
    } else {
      if (OwnColorOrPattern(this, kKrColorShadow))
        setForeground(context, kKrColorShadow, false, false, false);
      else
        setForeground(context, kKrColorBack, false, false, false);
      context->fillRect(Rect(x + 3, fx + 2, w + 7, tab_w - 3), false);
      setForeground(context, kKrColorTop, false, false, false);
      // The tab after the selected one omits its left edge, and the test further down makes the
      // tab before it omit its right edge, so the selected tab's own edges stay visible.
      if (index != selected + 1)
        Polyline(context,
                 {{int16_t(x + 2), int16_t(fx + tab_w - 1)},
                  {int16_t(x + 2), int16_t(fx + 4)},
                  {int16_t(x + 4), int16_t(fx + 2)}},
                 false);
      context->drawLine(int16_t(x + 4), int16_t(fx + 2), int16_t(x + w + 11), int16_t(fx + 2));
      if (index + 1 != selected) {
        setForeground(context, kKrColorBottom, false, false, false);
        context->drawLine(int16_t(x + w + 12), int16_t(fx + 3), int16_t(x + w + 12), int16_t(fx + tab_w - 1));
        SetColor(context, *context->getBlack());
        context->drawLine(int16_t(x + w + 13), int16_t(fx + 4), int16_t(x + w + 13), int16_t(fx + tab_w - 1));
      }
    }
    set_label_colour(tab_disabled, pressed);
    // Labels of tabs that are not selected sit 2 pixels lower, as their tops do.
    draw_label(name, range, x + 8, baseline + (is_selected ? 0 : 2), tab_disabled);
    x += w + 12;
  }
  if (themed) return;

  // The pane below the strip, its top edge open under the selected tab.
  const KrRectangle pane = Rect(face.x, face.y + tab_w, face.width, int32_t(face.height) - tab_w);
  // A pane less than two pixels wide or high has no distinct opposite edges to draw.
  if (pane.width < 2 || pane.height < 2) return;
  const int16_t left = pane.x, top = pane.y, right = int16_t(pane.x + pane.width - 1),
                bottom = int16_t(pane.y + pane.height - 1);
  if (look == kMacintosh) {
    SetColor(context, *context->getBlack());
    context->drawRect(pane, true);
    draw3dBorder(context, Inset(pane, 1), 0, 1);
    return;
  }
  setForeground(context, kKrColorTop, false, false, false);
  context->drawLine(left, top, left, bottom);
  // The top edge is drawn in two pieces around the selected tab, so the tab and the pane read as
  // one surface.
  if (selected_width != 0) {
    context->drawLine(left, top, int16_t(selected_x), top);
    context->drawLine(int16_t(selected_x + selected_width), top, right, top);
  } else {
    context->drawLine(left, top, right, top);
  }
  setForeground(context, kKrColorBottom, false, false, false);
  Polyline(context, {{int16_t(left + 1), int16_t(bottom - 1)}, {int16_t(right - 1), int16_t(bottom - 1)},
                     {int16_t(right - 1), int16_t(top + 1)}},
           false);
  SetColor(context, *context->getBlack());
  Polyline(context, {{left, bottom}, {right, bottom}, {right, top}}, false);
}

// Draws the face that native_face stands for in drawFace. With theme support one widget call does
// it; otherwise this is the Macintosh push button made of lines over the background drawFace has
// already filled. A disabled one gets only its grey frame.
void KrButton::drawThemedPushButton(KrDrawingContext *context, KrRectangle face) {
  const uint32_t part = getStyle() == kKrButtonStyleStandard ? kPartPushButton : kPartRectanglePushButton;
  const uint32_t state = getStateFlags();
  if (Supports(part)) {
    DrawThemePart(this, context, part, face, (state & kKrButtonStateDefaultRing) != 0 ? kThemeStateDefault : 0);
    return;
  }
  drawMacPopupFrame(context, face);
  if (getFlag(kKrObjectFlagDisabled)) return;
  const int16_t l = int16_t(face.x + 1), t = int16_t(face.y + 1);
  const int16_t r = int16_t(face.x + face.width - 2), b = int16_t(face.y + face.height - 2);
  // Traces the lower and right edges, moved inwards by the inset. It is used twice, for an outer
  // and an inner shade, and uses the colour set just before each call.
  auto bottom_right = [&](int16_t inset) {
    Polyline(context,
             {{int16_t(l + inset), int16_t(b - inset)},
              {int16_t(r - inset), int16_t(b - inset)},
              {int16_t(r - inset), int16_t(t + inset)},
              {int16_t(r - inset), int16_t(t + inset)},
              {int16_t(r - inset), int16_t(t + inset)}},
             false);
  };
  // A raised button has a light upper left edge, the bottom colour on the inner lower right and
  // grey outside it. When hilited the light edge is dropped and the two lower right shades change
  // places.
  if ((state & kKrButtonStateHilited) == 0) {
    setForeground(context, kKrColorBottom, false, false, false);
    bottom_right(1);
    setForeground(context, kKrColorTop, false, false, false);
    Polyline(context,
             {{int16_t(l + 1), int16_t(b - 1)},
              {int16_t(l + 1), int16_t(t + 1)},
              {int16_t(r - 1), int16_t(t + 1)},
              {int16_t(r - 1), int16_t(t + 1)},
              {int16_t(r - 1), int16_t(t + 1)}},
             false);
    SetColor(context, kMacGrey);
    bottom_right(0);
  } else {
    SetColor(context, kMacGrey);
    bottom_right(1);
    setForeground(context, kKrColorBottom, false, false, false);
    bottom_right(0);
  }
}
