// The player's pixels: the movie's frame when the platform draws it
// offscreen (black while it has none), the controller bar in antialiased
// shapes of the graphics library, the border, and the volume and rate
// popups. A native view shows the movie itself: the player then draws only
// around it.
#include "engine/render/player-drawing.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/images/image-bitmap.h"
#include "engine/objects/player-popups.h"
#include "engine/objects/player.h"
#include "engine/render/control-drawing.h"
#include "engine/render/drawing-context.h"
#include "engine/runtime/interface.h"
#include "foundation/string.h"
#include "graphics/effects.h"
#include "graphics/image.h"
#include "graphics/paint.h"

namespace {

// A colour as the graphics library takes it, in fractions.
struct Colour {
  float red, green, blue;
};

// This is 65535, the largest 16-bit channel value, so 0xFFFF becomes 1 and kBarGrey, 0x2222 or
// 8738, becomes about 0.133.
constexpr float kChannel = 255.0f * 257.0f;
Colour FromColor(const KrColor &c) { return {c.red / kChannel, c.green / kChannel, c.blue / kChannel}; }
Colour Grey(float level) { return {level, level, level}; }

constexpr Colour kBlack = {0, 0, 0};
constexpr uint16_t kBarGrey = 0x2222;
// These two levels are already fractions and go straight to Grey(), whereas kBarGrey must first be
// divided by kChannel.
constexpr float kGroove = 0.21960784f;
constexpr float kLoaded = 0.24124514f;
// The wells and tracks sink by an inner shadow, black or grey, lit from
// above.
constexpr uint32_t kWellShadow = 0x38383838;
constexpr uint32_t kTrackShadow = 0x38000000;
constexpr float kShadowSize = 9;
// The playhead's and the thumbs' shine.
constexpr float kShineStops[] = {0, 0.5f, 1};
// One colour for each entry of kShineStops; Shine() passes the count 3 as a literal, so both
// arrays and that literal must change together. The ends are equal, which makes the shine
// symmetrical.
constexpr uint32_t kShineColours[] = {0xFFB7B7B7, 0xFFFFFFFF, 0xFFB7B7B7};
// The 3-D border of the player is lowered.
constexpr uint32_t kBorderLowered = 2;
constexpr uint32_t kPrintingContext = 2;

KrGRectangle G(KrRectangle r) { return {float(r.x), float(r.y), float(r.width), float(r.height)}; }
// A part with no width or no height counts as absent, and drawController() uses this to leave out
// the drawing that belongs to it.
bool IsEmpty(KrRectangle r) { return r.width == 0 || r.height == 0; }

void SetFill(KrGContext *gc, Colour c) { KrGContextSetFillRGBAColor(gc, c.red, c.green, c.blue, 1); }

// Beginning a new path first drops whatever path the context still holds, so the fill covers this
// rectangle alone. The colour is set on each call, so no helper depends on the fill an earlier one
// left behind.
void FillRect(KrGContext *gc, KrGRectangle r, Colour c) {
  KrGContextBeginPath(gc);
  KrGContextAddRectangle(gc, r);
  SetFill(gc, c);
  KrGContextFill(gc);
}

// The radius is passed on without being limited to the shape: callers give 30 even for a bar 3
// high.
void FillRoundRect(KrGContext *gc, KrGRectangle r, float radius, Colour c) {
  KrGContextBeginPath(gc);
  KrGContextAddRoundedRectangle(gc, r, {radius, radius});
  SetFill(gc, c);
  KrGContextFill(gc);
}

// A rectangle or polygon given in fractions of the part.
KrGRectangle Within(KrRectangle part, float x, float y, float width, float height) {
  // For a part at x 100 and 20 wide, x 0.3 and width 0.15 give a rectangle from 106 that is 3
  // wide, so icons scale with their part.
  return {part.x + x * part.width, part.y + y * part.height, width * part.width, height * part.height};
}

void FillPolygon(KrGContext *gc, KrRectangle part, std::initializer_list<KrGPoint> fractions, Colour c) {
  // Room for eight points, with no check in the loop; the longest list passed in this file has
  // six. A longer shape needs a larger array.
  KrGPoint points[8];
  uint32_t count = 0;
  for (KrGPoint f : fractions) points[count++] = {part.x + f.x * part.width, part.y + f.y * part.height};
  KrGContextBeginPath(gc);
  KrGContextAddPolygon(gc, points, count);
  SetFill(gc, c);
  KrGContextFill(gc);
}

// A vertical sound wave of the speaker, at x from y1 to y2.
void Wave(KrGContext *gc, KrRectangle part, float x, float y1, float y2, Colour c) {
  KrGContextBeginPath(gc);
  KrGContextAddLine(gc, {part.x + x * part.width, part.y + y1 * part.height},
                    {part.x + x * part.width, part.y + y2 * part.height});
  KrGContextSetStrokeRGBAColor(gc, c.red, c.green, c.blue, 1);
  // The line thickens with the part: a part 20 wide gets a stroke 1 wide.
  KrGContextSetStrokeWidth(gc, part.width / 20.0f);
  KrGContextStroke(gc);
}

// The popups' shadows fall from up and to the left, at 235 degrees.
KrGPoint ShadowOffset(float distance) {
  // The library's cos and sin take radians. Both are negative at this angle: a distance of 1 gives
  // about (-0.57, -0.82).
  constexpr float kAngle = 235 * 3.14159265f / 180;
  return {distance * std::cos(kAngle), distance * std::sin(kAngle)};
}

// A black rounded groove sunk by an inner shadow, with its lighter line.
void SunkenTrack(KrGContext *gc, KrGRectangle track, float radius, uint32_t shadow, KrGPoint offset,
                 KrGRectangle groove) {
  KrGEffects effects{};
  effects.has_inner_shadow = true;
  effects.inner_shadow = {shadow, kKrGBlendModeSourceOver, kShadowSize, 0, offset.x, offset.y, false};
  // What is drawn between here and the matching end receives the inner shadow. The groove is
  // filled after the end, so it lies over the sunken track and casts no shadow of its own.
  KrGContextBeginWithEffects(gc, track, effects);
  FillRoundRect(gc, track, radius, kBlack);
  KrGContextEnd(gc);
  FillRoundRect(gc, groove, radius, Grey(kGroove));
}

// An ellipse filled with the shine running up the box from its bottom edge.
void Shine(KrGContext *gc, KrGRectangle box, KrGSize radii) {
  // The box sets the centre and the run of the gradient, while the size of the ellipse comes from
  // radii alone. For a box at y 7 and 11 high, the gradient starts at 18, is brightest at 12.5 and
  // ends at 7.
  const float middle = box.x + box.width / 2;
  const float bottom = box.y + box.height;
  // Along the gradient: bottom to top; across it, any direction will do.
  const KrGAffineTransform along = {0, -box.height, box.height, 0, middle, bottom};
  KrGContextSetFillGradient(gc, kKrGGradientFunctionLinear, kShineStops, kShineColours, 3, false, false, 1, along,
                            kKrGImageFilterNone);
  KrGContextBeginPath(gc);
  KrGContextAddEllipse(gc, {middle, box.y + box.height / 2}, radii, 0);
  KrGContextFill(gc);
}

// An object's colour of the index; its pattern's place is taken by the
// fallback.
Colour ObjectColour(KrObject *object, uint32_t index, const KrColor &fallback) {
  // The pattern and its origin are received because the call demands them, then ignored. Setting
  // the fallback again on failure means the result does not depend on what the failed call left in
  // color.
  KrColor color = fallback;
  KrPattern *pattern = nullptr;
  int16_t x = 0;
  int16_t y = 0;
  if (!object->getColorOrPattern(index, false, false, color, pattern, x, y, nullptr, false)) color = fallback;
  return FromColor(color);
}

constexpr KrColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr KrColor kBlackColor = {0, 0, 0};

// The player's own highlight colour, or the global KrHiliteColor when the lookup fails.
Colour Highlight(KrPlayer *player) { return ObjectColour(player, kKrColorHilite, KrHiliteColor); }

// A plain function with the signature the hook table needs, forwarding to the method.
void DrawPlayer(KrPlayer *player, KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  player->drawPlayer(context, dirty, isolated, sprite);
}

// The popups are filled, then their track sinks and their thumb shines.
void RenderVolumePopup(KrPlayerVolumePopup *popup, KrDrawingContext *context) {
  KrGContext *gc = nullptr;
  if (!context->lockGContext(gc)) return;
  KrGContextSetShouldAntialias(gc, true);
  const KrRectangle local = popup->getLocalRect();
  FillRect(gc, G(local), Grey(kBarGrey / kChannel));
  const KrGRectangle t = G(popup->getPartRect(kKrPlayerPopupVolumeTrack));
  // The groove is 2 wide and centred: a track 8 wide leaves 3 on each side.
  SunkenTrack(gc, t, 30, kTrackShadow, ShadowOffset(1), {t.x + (t.width - 2) / 2, t.y, 2, t.height});
  // Without a player there is no highlight colour to ask for, so the level and thumb are left out;
  // the background and track are still drawn, and the unlock below is still reached.
  if (KrPlayer *player = popup->getPlayer()) {
    FillRoundRect(gc, G(popup->getPartRect(kKrPlayerPopupVolumeLevel)), 30, Highlight(player));
    const float radius = 0.7f * local.width / 2;
    Shine(gc, G(popup->getPartRect(kKrPlayerPopupVolumeThumb)), {radius, radius});
  }
  context->unlockGContext(gc);
}

void RenderRatePopup(KrPlayerRatePopup *popup, KrDrawingContext *context) {
  KrPlayer *player = popup->getPlayer();
  KrGContext *gc = nullptr;
  // The player is tested before the lock is tried, so leaving early for want of a player never
  // leaves the context locked.
  if (player == nullptr || !context->lockGContext(gc)) return;
  KrGContextSetShouldAntialias(gc, true);
  const KrRectangle local = popup->getLocalRect();
  FillRect(gc, G(local), Highlight(player));
  const KrGRectangle t = G(popup->getPartRect(kKrPlayerPopupRateTrack));
  // The shadow's distance grows with the track but stays at least 1: a width of 40 gives 8, a
  // width of 3 gives 1.
  const float distance = std::max(1.0f, t.width / 5);
  SunkenTrack(gc, t, 30, kTrackShadow, ShadowOffset(distance), {t.x, t.y + (t.height - 2) / 2, t.width, 2});
  const float radius = 0.7f * local.height / 2;
  Shine(gc, G(popup->getPartRect(kKrPlayerPopupRateThumb)), {radius, radius});
  context->unlockGContext(gc);
}

// The part starts zeroed, so a hook that is not assigned here stays empty.
KrWiringPart<KrPlayerDrawingHooks> s_player_drawing(KrThePlayerDrawingHooks, [] {
  KrPlayerDrawingHooks part{};
  part.draw = DrawPlayer;
  return part;
}());

KrWiringPart<KrPlayerPopupDrawingHooks> s_popup_drawing(KrThePlayerPopupDrawingHooks, [] {
  KrPlayerPopupDrawingHooks part{};
  part.render_volume = RenderVolumePopup;
  part.render_rate = RenderRatePopup;
  return part;
}());

}  // namespace

void KrRenderInstallPlayerDrawing() {
  s_player_drawing.install();
  s_popup_drawing.install();
}

// Removes in the reverse order of installing.
void KrRenderRemovePlayerDrawing() {
  s_popup_drawing.remove();
  s_player_drawing.remove();
}

// Paints from back to front: focus border, movie frame, controller bar, then the player's border,
// so that each later piece lies over the earlier ones.
void KrPlayer::drawPlayer(KrDrawingContext *context, KrRectangle dirty, bool isolated, bool sprite) {
  if (!KrRenderBeginControlLayer(this, context, m_rectangle, isolated, sprite, dirty)) return;
  if (KrLookAndFeel == kKrLookAndFeelMotif && getExtraFlag(kKrControlStateFocused) &&
      (getOptionFlags() & kKrObjectOptionHideFocusBorder) == 0)
    drawFocusBorder(context, dirty);
  if (isLoaded() && getPlatform(kKrPlatformPlayerPropertyOffscreen, kKrPlatformPlayerValueKindBool, false)) {
    const KrRectangle area = getNativeLayerRect(m_rectangle);
    KrGAffineTransform transform;
    context->getDeviceTransform(transform);
    KrImageBitmap *bitmap = nullptr;
    KrGImage *image = nullptr;
    KrGContext *gc = nullptr;
    // The bitmap is requested for the area in device coordinates but drawn into the untransformed
    // area below. Under a transform that doubles sizes, a 320 by 240 area asks for 640 by 480, and
    // the frame keeps its full detail.
    if (m_platform->lockBitmap(KrRectangleTransform(area, transform), bitmap) && bitmap != nullptr) {
      KrGRaster raster;
      KrImageBitmapGetRaster(raster, bitmap, false);
      // A printing context keeps what it is given past this draw.
      const bool made = context->getType() == kPrintingContext ? KrGImageCreateWithRasterCopy(raster, image)
                                                               : KrGImageCreateWithRasterNoCopy(raster, image);
      if (made && context->lockGContext(gc)) {
        KrGContextDrawImage(gc, image, G(area), kKrGImageFilterMedium);
        context->unlockGContext(gc);
      }
      // An image made without a copy reads the bitmap's own pixels, so it must be released while
      // the bitmap is still locked.
      KrGImageRelease(image);
      m_platform->unlockBitmap(bitmap);
    } else {
      context->setForeground(*context->getBlack());
      context->setFillStyle(kKrFillStyleSolid, nullptr, 0, 0);
      context->fillRect(area, false);
    }
  }
  if (getFlag(kKrPlayerFlagShowController)) drawController(context);
  if (getFlag(kKrObjectFlagShowBorder)) {
    if (getFlag(kKrObjectFlagThreeD))
      draw3dBorder(context, m_rectangle, kBorderLowered, getBorderWidth());
    else
      drawBorder(context, m_rectangle, getBorderWidth());
  }
  // The same isolated flag was given to KrRenderBeginControlLayer; with it set, the context is not
  // ended here.
  if (!isolated) context->end();
}

// All parts are computed from one layout taken at the start, so they agree with each other
// throughout the draw. The clip is set between save and restore, and the early return after a
// failed lock must restore as well.
void KrPlayer::drawController(KrDrawingContext *context) {
  const KrPlayerControllerLayout layout = getControllerLayout();
  auto part = [&](uint32_t which) { return KrPlayerControllerPartRect(layout, which); };
  const KrRectangle bar = layout.bar;
  // Starts one unit left of and above the bar and is one wider, so the right edges meet: a bar
  // from 10 to 110 gives a clip from 9 to 110.
  const KrRectangle clip = {int16_t(bar.x - 1), int16_t(bar.y - 1), uint16_t(bar.width + 1),
                            uint16_t(kKrPlayerControllerHeight + 1)};
  context->save();
  context->setClip(clip);
  KrGContext *gc = nullptr;
  if (!context->lockGContext(gc)) {
    context->restore();
    return;
  }
  KrGContextSetShouldAntialias(gc, true);
  // The roles may surprise: the object's background colour paints the icons, and its foreground
  // colour paints the selection band.
  const Colour icon = ObjectColour(this, kKrColorBack, kWhite);
  const Colour highlight = Highlight(this);
  const Colour band = ObjectColour(this, kKrColorFore, kBlackColor);

  FillRect(gc, G(clip), Grey(kBarGrey / kChannel));

  const KrRectangle volume = part(kKrPlayerPartVolume);
  if ((m_controller_state & kKrPlayerVolumePopupShown) != 0) FillRect(gc, G(volume), highlight);
  FillPolygon(gc, volume, {{0.28f, 0.4f}, {0.28f, 0.6f}, {0.4f, 0.6f}, {0.5f, 0.7f}, {0.5f, 0.3f}, {0.4f, 0.4f}}, icon);
  // Louder sound adds taller waves further out: a loudness of 60 shows one, 61 shows two and 96
  // shows three.
  if (m_loudness > 30) Wave(gc, volume, 0.6f, 0.4f, 0.6f, icon);
  if (m_loudness > 60) Wave(gc, volume, 0.7f, 0.35f, 0.65f, icon);
  if (m_loudness >= 96) Wave(gc, volume, 0.8f, 0.3f, 0.7f, icon);

  const KrRectangle play = part(kKrPlayerPartPlay);
  // The button shows what a press would do: a triangle while stopped, otherwise two pause bars.
  if (isStopped()) {
    FillPolygon(gc, play, {{0.35f, 0.3f}, {0.35f, 0.7f}, {0.68f, 0.5f}}, icon);
  } else {
    FillRect(gc, Within(play, 0.3f, 0.3f, 0.15f, 0.4f), icon);
    FillRect(gc, Within(play, 0.55f, 0.3f, 0.15f, 0.4f), icon);
  }

  const KrRectangle well = part(kKrPlayerPartWell);
  if (!IsEmpty(well)) {
    // For a well at 0 and 100 wide, the track runs from 4 to 94 and the groove from 5 to 93.
    // Vertically the track covers 10 to 15 below the well's top, with the groove in its lowest 2.
    const KrGRectangle track = {well.x + 4.0f, well.y + 10.0f, well.width - 10.0f, 5};
    SunkenTrack(gc, track, 10, kWellShadow, {0, -1}, {well.x + 5.0f, well.y + 13.0f, well.width - 12.0f, 2});
    const KrRectangle loaded = part(kKrPlayerPartLoaded);
    FillRoundRect(gc, {loaded.x - 1.0f, loaded.y + 11.0f, float(loaded.width), 3}, 30, Grey(kLoaded));
  }
  // Kept in a variable because the selection is drawn in two steps: the band now, beneath the
  // played bar, and the end markers later, above it.
  const bool selection = layout.show_selection && m_end_time != m_start_time && !IsEmpty(well);
  if (selection) {
    const KrRectangle chosen = part(kKrPlayerPartSelection);
    FillRect(gc, {float(chosen.x), chosen.y + 11.0f, float(chosen.width), 3}, band);
  }

  const KrRectangle forward = part(kKrPlayerPartStepForward);
  if (!IsEmpty(forward)) {
    if ((m_controller_state & kKrPlayerStepForwardPressed) != 0) FillRect(gc, G(forward), highlight);
    FillRect(gc, Within(forward, 0.3f, 0.3f, 0.15f, 0.4f), icon);
    FillPolygon(gc, forward, {{0.55f, 0.3f}, {0.55f, 0.7f}, {0.75f, 0.5f}}, icon);
  }
  const KrRectangle back = part(kKrPlayerPartStepBack);
  if (!IsEmpty(back)) {
    if ((m_controller_state & kKrPlayerStepBackPressed) != 0) FillRect(gc, G(back), highlight);
    FillPolygon(gc, back, {{0.2f, 0.5f}, {0.4f, 0.3f}, {0.4f, 0.7f}}, icon);
    FillRect(gc, Within(back, 0.5f, 0.3f, 0.15f, 0.4f), icon);
  }

  // Drawn after the loaded bar and the selection band, at the same height of 11 to 14, so the
  // played stretch covers both where they overlap.
  if (!IsEmpty(well)) {
    const KrRectangle played = part(kKrPlayerPartPlayed);
    FillRoundRect(gc, {played.x - 1.0f, played.y + 11.0f, float(played.width), 3}, 30, highlight);
  }
  if (selection) {
    for (uint32_t which : {kKrPlayerPartSelectionStart, kKrPlayerPartSelectionEnd}) {
      const KrRectangle marker = part(which);
      FillPolygon(gc, marker, {{0.3f, 0.05f}, {0.7f, 0.05f}, {0.7f, 0.1f}, {0.5f, 0.25f}, {0.3f, 0.1f}}, icon);
      // The upper shape turned over, each y becoming 0.98 - y: the tip at 0.25 becomes 0.73, so
      // the two tips point at each other.
      FillPolygon(gc, marker, {{0.3f, 0.93f}, {0.7f, 0.93f}, {0.7f, 0.88f}, {0.5f, 0.73f}, {0.3f, 0.88f}}, icon);
    }
  }
  const KrRectangle head = part(kKrPlayerPartPlayhead);
  // Drawn last to lie above the bars. The box's middle is 12.5 below the part's top, the same
  // offset as the middle of the track and bars within theirs.
  if (!IsEmpty(head)) Shine(gc, {float(head.x), head.y + 7.0f, 8, 11}, {9.6f, 8.8f});

  context->unlockGContext(gc);
  context->restore();
}
