// The settings that act on the screen at once: the pointer, the screen lock,
// the moving objects, the beep, the pixel scale, the appearance and the
// areas of the displays.
#include "engine/exec/interface-properties.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// The beep settings by the screen's codes.
constexpr uint32_t kBeepLoudness = 37;
constexpr uint32_t kBeepPitch = 38;
constexpr uint32_t kBeepDuration = 39;

// The cast brings the screen's number back to signed, the counterpart of the cast in SetBeep.
int32_t GetBeep(uint32_t code) {
  return int32_t(KrTheScreen->getBeepProperty(code));
}
// -1 gives the setting its default back.
void SetBeep(uint32_t code, int32_t value) {
  // A value of -1 reaches the screen as 4294967295.
  KrTheScreen->setBeepProperty(code, uint32_t(value));
}

// Both outputs are cleared first, so a screen that fills in nothing leaves a count of 0, which the
// callers take as no displays.
void GetDisplays(bool effective, const KrDisplayInfo *&r_displays, uint32_t &r_count) {
  r_displays = nullptr;
  r_count = 0;
  KrTheScreen->getDisplays(effective, r_displays, r_count);
}

}  // namespace

void KrInterfaceGetScreenMouseLoc(KrExecContext &, KrPoint &r_value) {
  // Gives the point a defined value, 0,0, should the query leave the coordinates untouched.
  r_value = {0, 0};
  KrTheScreen->platformQueryMouse(r_value.x, r_value.y);
}
void KrInterfaceSetScreenMouseLoc(KrExecContext &, KrPoint value) {
  KrTheScreen->platformSetMouse(value.x, value.y);
}

// Each true adds one lock, each false takes one away.
void KrInterfaceGetLockScreen(KrExecContext &, bool &r_value) {
  // This tells only whether the screen is locked, not how many locks are held: after two trues and
  // one false it still reads true.
  r_value = KrRedrawIsScreenLocked();
}
void KrInterfaceSetLockScreen(KrExecContext &, bool value) {
  if (value)
    KrRedrawLockScreen();
  else
    KrRedrawUnlockScreen();
}

void KrInterfaceGetLockMoves(KrExecContext &, bool &r_value) {
  r_value = KrTheScreen->getLockMoves();
}
void KrInterfaceSetLockMoves(KrExecContext &, bool value) {
  KrTheScreen->setLockMoves(value);
}

void KrInterfaceGetBeepLoudness(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepLoudness); }
void KrInterfaceSetBeepLoudness(KrExecContext &, int32_t value) { SetBeep(kBeepLoudness, value); }
void KrInterfaceGetBeepPitch(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepPitch); }
void KrInterfaceSetBeepPitch(KrExecContext &, int32_t value) { SetBeep(kBeepPitch, value); }
void KrInterfaceGetBeepDuration(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepDuration); }
void KrInterfaceSetBeepDuration(KrExecContext &, int32_t value) { SetBeep(kBeepDuration, value); }

void KrInterfaceGetBeepSound(KrExecContext &, __KrString *&r_value) {
  r_value = nullptr;
  // A failed query is not passed on to the script: the error is cleared and the sound reads as
  // empty. The caller gets a reference that it must release in either case.
  if (!KrTheScreen->getBeepSound(r_value)) {
    KrErrorReset();
    r_value = KrValueRetain(kKrEmptyString);
  }
}
// The screen takes only the sounds it knows.
void KrInterfaceSetBeepSound(KrExecContext &context, __KrString *value) {
  // A null value is handed on as the empty text. A refusal by the screen only sets the error
  // status; no error code is thrown here.
  if (!KrTheScreen->setBeepSound(value != nullptr ? value : kKrEmptyString))
    context.setStatus(kKrExecStatusError);
}

void KrInterfaceGetPixelScale(KrExecContext &, double &r_value) { r_value = KrPixelScaleGet(); }
void KrInterfaceSetPixelScale(KrExecContext &context, double value) {
  // Written as a negated comparison so that NaN is refused along with zero and negative numbers;
  // value <= 0 would let NaN through.
  if (!(value > 0)) {
    context.throwError(kKrExecErrorPixelScaleNotPositive);
    return;
  }
  // Asked after the range check, so a scale of 0 reports the not-positive error even where the
  // scale cannot be changed.
  if (!KrTheScreen->platformCanSetPixelScale()) {
    context.throwError(kKrExecErrorPixelScaleFixed);
    return;
  }
  KrPixelScaleSet(value);
}

void KrInterfaceGetUsePixelScaling(KrExecContext &, bool &r_value) { r_value = KrUsePixelScalingGet(); }
void KrInterfaceSetUsePixelScaling(KrExecContext &context, bool value) {
  // The platform is asked before the value is looked at, so where scaling is fixed even setting
  // the present value throws.
  if (!KrTheScreen->platformCanChangePixelScaling()) {
    context.throwError(kKrExecErrorPixelScalingFixed);
    return;
  }
  KrUsePixelScalingSet(value);
}

void KrInterfaceGetSystemPixelScale(KrExecContext &, double &r_value) {
  r_value = KrTheScreen->getMaxScale();
}

void KrInterfaceGetScreenPixelScale(KrExecContext &context, double &r_value) {
  uint32_t count;
  double *scales;
  // The result is 1.0 when the scales cannot be had, alongside the error status.
  r_value = 1.0;
  if (!KrScreenPixelScales(false, count, scales)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  r_value = scales[0];
  // The array belongs to this function once the call succeeds, so the first scale is copied out
  // before the array is freed.
  KrMemoryDeleteArray(scales);
}

void KrInterfaceGetScreenPixelScales(KrExecContext &context, KrPropertyList<double> &r_scales) {
  r_scales = {0, nullptr};
  // Here the array goes straight into the result and is not freed, so it passes to the caller
  // together with its count.
  if (!KrScreenPixelScales(true, r_scales.count, r_scales.elements)) context.setStatus(kKrExecStatusError);
}

void KrInterfaceGetSystemAppearance(KrExecContext &, uint32_t &r_value) {
  r_value = KrTheScreen->getSystemAppearance();
}

// Describes the first display in the screen's list only, as position and size. The working flag
// picks the work area over the viewport, and effective is passed on to the display query. With no
// displays the rectangle stays all zeros.
void KrInterfaceEvalScreenRect(KrExecContext &, bool working, bool effective, KrRectangle &r_rectangle) {
  r_rectangle = {0, 0, 0, 0};
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(effective, displays, count);
  if (count == 0) return;
  const KrDisplayArea &area = working ? displays[0].workarea : displays[0].viewport;
  r_rectangle = {area.x, area.y, area.width, area.height};
}

// Builds one line for each display, in the screen's order, through a list joined by line breaks.
// The text is the caller's to release.
void KrInterfaceEvalScreenRects(KrExecContext &context, bool working, bool effective, __KrString *&r_rectangles) {
  r_rectangles = nullptr;
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(effective, displays, count);
  KrAutoValue<__KrList> lines;
  bool ok = KrListCreateMutable('\n', lines.out());
  // The first failure ends the loop, since ok is tested before each display and carries the result
  // to the check below.
  for (uint32_t index = 0; ok && index < count; ++index) {
    const KrDisplayArea &area = working ? displays[index].workarea : displays[index].viewport;
    KrAutoValue<__KrString> line;
    // The last two numbers are the right and bottom edges, not the size: an area at 1920,0 that is
    // 1280 wide and 1024 high gives 1920,0,3200,1024.
    ok = KrStringFormat(line.out(), "%d,%d,%d,%d", area.x, area.y, area.x + area.width, area.y + area.height) &&
         KrListAppend(*lines, *line);
  }
  // It is all or nothing: if the list, a line or the final copy fails, the caller gets null and
  // the error status, never part of the list.
  if (!ok || !KrListCopyAsString(*lines, r_rectangles)) {
    KrErrorReset();
    r_rectangles = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}
