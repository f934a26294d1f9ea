// The interface's colour settings: each a colour global and the name it was
// given by (the empty text when none), read and stored as a named colour;
// some then have what shows them redrawn.
#include "engine/exec/interface-properties-colors.h"
#include "engine/exec/interface-properties.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

namespace {

void Nothing() {}
void RedrawSelection() { KrTheInterfaceServices->redrawSelectedObjects(); }

}  // namespace

void KrInterfaceGetColorSetting(const KrColor &color, __KrString *name, KrInterfaceNamedColor &r_value) {
  KrInterfaceNamedColorPack(color, name != nullptr && !KrStringIsEmpty(name) ? name : nullptr, r_value);
}

void KrInterfaceSetColorSetting(const KrInterfaceNamedColor &value, KrColor &x_color, __KrString *&x_name) {
  KrInterfaceNamedColorUnpack(value, x_color, x_name);
  if (x_name == nullptr) x_name = KrValueRetain(kKrEmptyString);
}

#define KR_INTERFACE_DEFINE_COLOR(stem, color, name, then)                               \
  void KrInterfaceGet##stem(KrExecContext &, KrInterfaceNamedColor &r_value) {          \
    KrInterfaceGetColorSetting(color, name, r_value);                                   \
  }                                                                                      \
  void KrInterfaceSet##stem(KrExecContext &, const KrInterfaceNamedColor &value) {      \
    KrInterfaceSetColorSetting(value, color, name);                                     \
    then();                                                                              \
  }
KR_INTERFACE_COLOR_SETTINGS(KR_INTERFACE_DEFINE_COLOR)
#undef KR_INTERFACE_DEFINE_COLOR

void KrInterfaceGetStackFileVersion(KrExecContext &, uint32_t &r_value) { r_value = KrStackFileVersion; }
void KrInterfaceSetStackFileVersion(KrExecContext &, uint32_t value) { KrStackFileVersion = uint16_t(value); }
