// The backdrop behind all stacks: none, a colour or a pattern image, which
// the screen shows in a window of its own.
#include "engine/exec/interface-properties-colors.h"
#include "engine/objects/object.h"
#include "engine/runtime/display.h"
#include "engine/script/exec-context.h"

namespace {

// Keeps the backdrop twice over: as the value that is read back, and as the pattern allocated for
// the screen. Setting stops early when the new value equals the stored one. Otherwise it replaces
// the stored value, frees the old pattern and configures the screen from the stored copy.
KrInterfaceBackdrop s_backdrop = {kKrInterfaceBackdropNone, {}};
KrPattern *s_backdrop_pattern = nullptr;

// Clearing the pointer makes a second call harmless and keeps a freed pattern from being freed
// again at the next change.
void ReleasePattern() {
  if (s_backdrop_pattern != nullptr) KrThePatternHooks.free_pattern(s_backdrop_pattern);
  s_backdrop_pattern = nullptr;
}

void ReleaseName() {
  // The stored kind decides whether there is a name to release, so this has to run before Copy
  // overwrites the kind.
  if (s_backdrop.kind == kKrInterfaceBackdropColor) KrValueRelease(s_backdrop.color.name);
  s_backdrop.color.name = nullptr;
}

bool IsStored(const KrInterfaceBackdrop &value) {
  if (value.kind != s_backdrop.kind) return false;
  switch (value.kind) {
    case kKrInterfaceBackdropColor: return KrInterfaceNamedColorEqual(value.color, s_backdrop.color);
    // Patterns are compared by id, so choosing the same id again allocates nothing.
    case kKrInterfaceBackdropPattern: return value.pattern == s_backdrop.pattern;
    default: return true;
  }
}

// The value, holding its own reference to a colour's name.
void Copy(const KrInterfaceBackdrop &value, KrInterfaceBackdrop &r_copy) {
  r_copy.kind = value.kind;
  if (value.kind == kKrInterfaceBackdropColor)
    KrInterfaceNamedColorPack(value.color.color, value.color.name, r_copy.color);
  else
    r_copy.pattern = value.kind == kKrInterfaceBackdropPattern ? value.pattern : 0;
}

}  // namespace

void KrInterfaceGetBackdrop(KrExecContext &, KrInterfaceBackdrop &r_value) { Copy(s_backdrop, r_value); }

void KrInterfaceSetBackdrop(KrExecContext &context, const KrInterfaceBackdrop &value) {
  if (IsStored(value)) return;
  ReleaseName();
  Copy(value, s_backdrop);
  ReleasePattern();
  switch (s_backdrop.kind) {
    case kKrInterfaceBackdropColor:
      KrTheScreen->configureBackdrop(s_backdrop.color.color, nullptr);
      KrTheScreen->enableBackdrop();
      break;
    case kKrInterfaceBackdropPattern:
      s_backdrop_pattern = KrThePatternHooks.alloc_pattern(s_backdrop.pattern, context.getObject());
      KrTheScreen->configureBackdrop(KrTheScreen->background, s_backdrop_pattern);
      KrTheScreen->enableBackdrop();
      break;
    default:
      // For no backdrop the order is reversed: it is switched off before its settings return to
      // the screen's background.
      KrTheScreen->disableBackdrop();
      KrTheScreen->configureBackdrop(KrTheScreen->background, nullptr);
      break;
  }
}
