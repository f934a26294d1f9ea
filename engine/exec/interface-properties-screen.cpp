// The settings that act on the screen at once: the pointer, the screen lock,
// the moving objects, the beep, the pixel scale, the appearance and the
// areas of the displays.
#include "engine/exec/interface-properties.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"
#include "foundation/string.h"

namespace {

// The beep settings by the screen's codes.
constexpr uint32_t kBeepLoudness = 37;
constexpr uint32_t kBeepPitch = 38;
constexpr uint32_t kBeepDuration = 39;

int32_t GetBeep(uint32_t code) {
  return KrTheScreen != nullptr ? int32_t(KrTheScreen->getBeepProperty(code)) : 0;
}
// -1 gives the setting its default back.
void SetBeep(uint32_t code, int32_t value) {
  if (KrTheScreen != nullptr) KrTheScreen->setBeepProperty(code, uint32_t(value));
}

void GetDisplays(bool effective, const KrDisplayInfo *&r_displays, uint32_t &r_count) {
  r_displays = nullptr;
  r_count = 0;
  if (KrTheScreen != nullptr) KrTheScreen->getDisplays(effective, r_displays, r_count);
}

}  // namespace

void KrInterfaceGetScreenMouseLoc(KrExecContext &, KrPoint &r_value) {
  r_value = {0, 0};
  if (KrTheScreen != nullptr) KrTheScreen->platformQueryMouse(r_value.x, r_value.y);
}
void KrInterfaceSetScreenMouseLoc(KrExecContext &, KrPoint value) {
  if (KrTheScreen != nullptr) KrTheScreen->platformSetMouse(value.x, value.y);
}

// Each true adds one lock, each false takes one away.
void KrInterfaceGetLockScreen(KrExecContext &, bool &r_value) {
  r_value = KrRedrawIsScreenLocked();
}
void KrInterfaceSetLockScreen(KrExecContext &, bool value) {
  if (value)
    KrRedrawLockScreen();
  else
    KrRedrawUnlockScreen();
}

void KrInterfaceGetLockMoves(KrExecContext &, bool &r_value) {
  r_value = KrTheScreen != nullptr && KrTheScreen->getLockMoves();
}
void KrInterfaceSetLockMoves(KrExecContext &, bool value) {
  if (KrTheScreen != nullptr) KrTheScreen->setLockMoves(value);
}

void KrInterfaceGetBeepLoudness(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepLoudness); }
void KrInterfaceSetBeepLoudness(KrExecContext &, int32_t value) { SetBeep(kBeepLoudness, value); }
void KrInterfaceGetBeepPitch(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepPitch); }
void KrInterfaceSetBeepPitch(KrExecContext &, int32_t value) { SetBeep(kBeepPitch, value); }
void KrInterfaceGetBeepDuration(KrExecContext &, int32_t &r_value) { r_value = GetBeep(kBeepDuration); }
void KrInterfaceSetBeepDuration(KrExecContext &, int32_t value) { SetBeep(kBeepDuration, value); }

void KrInterfaceGetBeepSound(KrExecContext &, __KrString *&r_value) {
  r_value = nullptr;
  if (KrTheScreen == nullptr || !KrTheScreen->getBeepSound(r_value)) {
    KrErrorReset();
    r_value = KrValueRetain(kKrEmptyString);
  }
}
// The screen takes only the sounds it knows.
void KrInterfaceSetBeepSound(KrExecContext &context, __KrString *value) {
  if (KrTheScreen == nullptr || !KrTheScreen->setBeepSound(value != nullptr ? value : kKrEmptyString))
    context.setStatus(kKrExecStatusError);
}

void KrInterfaceGetPixelScale(KrExecContext &, double &r_value) { r_value = KrPixelScale; }
void KrInterfaceSetPixelScale(KrExecContext &context, double value) {
  if (!(value > 0)) {
    context.throwError(kKrExecErrorPixelScaleNotPositive);
    return;
  }
  if (KrTheScreen == nullptr || !KrTheScreen->platformCanSetPixelScale()) {
    context.throwError(kKrExecErrorPixelScaleFixed);
    return;
  }
  if (KrUsePixelScaling != 0) KrPixelScale = value;
}

void KrInterfaceGetUsePixelScaling(KrExecContext &, bool &r_value) { r_value = KrUsePixelScaling != 0; }
void KrInterfaceSetUsePixelScaling(KrExecContext &context, bool value) {
  if (KrTheScreen == nullptr || !KrTheScreen->platformCanChangePixelScaling()) {
    context.throwError(kKrExecErrorPixelScalingFixed);
    return;
  }
  KrUsePixelScaling = value ? 1 : 0;
  KrPixelScale = value ? KrTheScreen->getMaxScale() : 1.0;
}

void KrInterfaceGetSystemPixelScale(KrExecContext &, double &r_value) {
  r_value = KrTheScreen != nullptr ? KrTheScreen->getMaxScale() : 1.0;
}

void KrInterfaceGetScreenPixelScale(KrExecContext &, double &r_value) {
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(false, displays, count);
  r_value = count > 0 ? displays[0].pixel_scale : 1.0;
}

void KrInterfaceGetScreenPixelScales(KrExecContext &context, KrPropertyList<double> &r_scales) {
  r_scales = {0, nullptr};
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(false, displays, count);
  if (count == 0) return;
  if (!KrMemoryNewArray(count, r_scales.elements)) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  r_scales.count = count;
  for (uint32_t index = 0; index < count; ++index) r_scales.elements[index] = displays[index].pixel_scale;
}

void KrInterfaceGetSystemAppearance(KrExecContext &, uint32_t &r_value) {
  r_value = KrTheScreen != nullptr ? KrTheScreen->getSystemAppearance() : 0;
}

void KrInterfaceEvalScreenRect(KrExecContext &, bool working, bool effective, KrRectangle &r_rectangle) {
  r_rectangle = {0, 0, 0, 0};
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(effective, displays, count);
  if (count == 0) return;
  const KrDisplayArea &area = working ? displays[0].workarea : displays[0].viewport;
  r_rectangle = {area.x, area.y, area.width, area.height};
}

void KrInterfaceEvalScreenRects(KrExecContext &context, bool working, bool effective, __KrString *&r_rectangles) {
  r_rectangles = nullptr;
  const KrDisplayInfo *displays;
  uint32_t count;
  GetDisplays(effective, displays, count);
  KrAutoValue<__KrList> lines;
  bool ok = KrListCreateMutable('\n', lines.out());
  for (uint32_t index = 0; ok && index < count; ++index) {
    const KrDisplayArea &area = working ? displays[index].workarea : displays[index].viewport;
    KrAutoValue<__KrString> line;
    ok = KrStringFormat(line.out(), "%d,%d,%d,%d", area.x, area.y, area.x + area.width, area.y + area.height) &&
         KrListAppend(*lines, *line);
  }
  if (!ok || !KrListCopyAsString(*lines, r_rectangles)) {
    KrErrorReset();
    r_rectangles = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}
