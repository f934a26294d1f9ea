// The descriptors of the built-in modules the program carries, registered
// by the program's wiring before the virtual machine starts. These modules
// need nothing made for them, so their initialisers only answer true.
#include "script/builtin-images.h"
#include "script/builtin-shims.h"
#include "script/registry.h"

namespace {

bool Ready() { return true; }
void Nothing() {}

struct Image {
  const uint8_t *data;
  const uint64_t *size;
};

// In the order the registration list holds them; registered from the last.
// Only addresses here, so that the table is constant whenever a program's
// static initialisation registers the modules.
constexpr Image kImages[] = {
    {kKrScriptBuiltinImageBuiltin, &kKrScriptBuiltinImageBuiltinSize},
    {kKrScriptBuiltinImageArithmetic, &kKrScriptBuiltinImageArithmeticSize},
    {kKrScriptBuiltinImageForeign, &kKrScriptBuiltinImageForeignSize},
};
constexpr size_t kCount = sizeof kImages / sizeof kImages[0];

KrScriptBuiltinModuleInfo s_descriptors[kCount];

}  // namespace

void KrScriptRegisterBuiltinModules() {
  for (size_t i = kCount; i-- > 0;) {
    KrScriptBuiltinModuleInfo &descriptor = s_descriptors[i];
    if (descriptor.next != nullptr) continue;
    descriptor = {nullptr, nullptr, kImages[i].data, *kImages[i].size, Ready, Nothing, kKrScriptBuiltinShims.data()};
    KrScriptRegisterBuiltinModule(&descriptor);
  }
}
