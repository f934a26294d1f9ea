// reset paint and the template objects. The templates are the objects whose
// properties new objects of their class start from; resetting one replaces
// it by an object of the class as it is made new.
#include <new>

#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/mode-hooks.h"
#include "foundation/string.h"

namespace {

template <typename Class>
KrObject *Make() {
  return new (std::nothrow) Class;
}

KrObject *MakeStack() {
  KrStack *stack;
  return KrModeCreateStack(stack) ? stack : nullptr;
}

// The engine's loudness starts as the device's, and the clips find it here.
KrObject *MakeAudioClip() {
  auto *clip = new (std::nothrow) KrAudioClip;
  if (clip == nullptr) return nullptr;
  clip->initSound();
  KrTemplateAudioClip.set(clip);
  return clip;
}

// The makers by reset word, from the audio clip to the video clip.
KrObject *(*const kMakers[])() = {
    MakeAudioClip,     Make<KrButton>, Make<KrCard>,  Make<KrEPS>,       Make<KrField>, Make<KrGraphic>,
    Make<KrGroup>,     Make<KrImage>,  Make<KrPlayer>, Make<KrScrollbar>, MakeStack,     Make<KrVideoClip>,
};
constexpr uint32_t kTemplateCount = sizeof(kMakers) / sizeof(kMakers[0]);
static_assert(kTemplateCount == kKrResetTemplateVideoClip - kKrResetTemplateAudioClip + 1);

KrObject *s_templates[kTemplateCount] = {};

bool IsTemplate(uint32_t which) { return which >= kKrResetTemplateAudioClip && which <= kKrResetTemplateVideoClip; }

void ClearName(__KrString *&x_name) {
  KrValueRelease(x_name);
  x_name = KrValueRetain(kKrEmptyString);
}

}  // namespace

void KrInterfaceExecResetPaint(KrExecContext &) {
  KrPaintedImage.clear();
#define KR_RESET_PAINT_GLOBAL(type, global, start_up, reset) global = reset;
  KR_ENGINE_PAINT_GLOBALS(KR_RESET_PAINT_GLOBAL)
#undef KR_RESET_PAINT_GLOBAL
  KrPenColor = {0, 0, 0};
  KrBrushColor = {0xFFFF, 0xFFFF, 0xFFFF};
  // A colour's name goes with it: the new colours have none.
  ClearName(KrPenColorName);
  ClearName(KrBrushColorName);
}

KrObject *KrInterfaceGetTemplate(uint32_t which) {
  if (!IsTemplate(which)) return nullptr;
  KrObject *&slot = s_templates[which - kKrResetTemplateAudioClip];
  if (slot == nullptr) slot = kMakers[which - kKrResetTemplateAudioClip]();
  return slot;
}

KrButton *KrTemplateButton() { return static_cast<KrButton *>(KrInterfaceGetTemplate(kKrResetTemplateButton)); }

void KrInterfaceExecResetTemplate(KrExecContext &, uint32_t which) {
  if (!IsTemplate(which)) return;
  KrObject *&slot = s_templates[which - kKrResetTemplateAudioClip];
  delete slot;
  slot = kMakers[which - kKrResetTemplateAudioClip]();
  if (slot == nullptr) KrErrorReset();
}

void KrInterfaceDeleteTemplates() {
  for (KrObject *&slot : s_templates) {
    delete slot;
    slot = nullptr;
  }
}
