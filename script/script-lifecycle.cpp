// The virtual machine's start and stop: the built-in modules are read, the
// error types made, then every built-in module made usable; at the end the
// built-in modules are released. Also the registration of built-in modules
// and the current-module register.
#include "script/script.h"

#include <cassert>

#include "foundation/error.h"
#include "script/builtin-shims.h"
#include "script/registry-private.h"
#include "script/registry.h"
#include "script/vm-errors.h"

namespace {

// The end of the descriptor list is this sentinel, not null, so that a
// descriptor's link tells whether it is registered even when it is last.
KrScriptBuiltinModuleInfo s_list_end = {};
KrScriptBuiltinModuleInfo *s_builtins = &s_list_end;

KrScriptModule *s_current_module = nullptr;

}  // namespace

void KrScriptRegisterBuiltinModule(KrScriptBuiltinModuleInfo *descriptor) {
  if (descriptor->next != nullptr) return;
  descriptor->next = s_builtins;
  s_builtins = descriptor;
}

bool KrScriptForEachBuiltinModule(bool (*callback)(void *context, KrScriptModule *module), void *context) {
  for (KrScriptBuiltinModuleInfo *descriptor = s_builtins; descriptor != &s_list_end; descriptor = descriptor->next)
    if (!callback(context, descriptor->module)) return false;
  return true;
}

void KrScriptAttachBuiltinModuleCallbacks(KrScriptModule *module, bool (*initialize)(), void (*finalize)(),
                                          const KrScriptBuiltinShim *shims) {
  module->builtin_initialize = initialize;
  module->builtin_finalize = finalize;
  module->shims = shims;
}

KrScriptBuiltinShim KrScriptModuleShim(KrScriptModule *module, uint32_t index) {
  assert(module->shims != kKrScriptBuiltinShims.data() || index < kKrScriptBuiltinShimCount);
  return module->shims[index];
}

KrScriptModule *KrScriptGetCurrentModule() { return s_current_module; }

KrScriptModule *KrScriptGetCurrentModuleSwap(KrScriptModule *module) {
  KrScriptModule *previous = s_current_module;
  s_current_module = module;
  return previous;
}

bool KrScriptInitialize() {
  if (!KrScriptSelfLibraryCreate()) return false;
  for (KrScriptBuiltinModuleInfo *descriptor = s_builtins; descriptor != &s_list_end; descriptor = descriptor->next) {
    KrAutoValue<__KrStream> stream;
    if (!KrMemoryInputStreamCreate(descriptor->data, descriptor->size, stream.out()) ||
        !KrScriptCreateModuleFromStream(stream.get(), descriptor->module))
      return false;
    KrScriptAttachBuiltinModuleCallbacks(descriptor->module, descriptor->initialize, descriptor->finalize,
                                         descriptor->shims);
  }
  if (!KrScriptErrorTypesCreate()) return false;
  // A built-in module that cannot be made usable stays loaded; whoever
  // imports it meets the failure then.
  for (KrScriptBuiltinModuleInfo *descriptor = s_builtins; descriptor != &s_list_end; descriptor = descriptor->next)
    if (!KrScriptEnsureModuleIsUsable(descriptor->module)) KrErrorReset();
  KrScriptSetLibraryLoader(nullptr);
  return true;
}

void KrScriptFinalize() {
  for (KrScriptBuiltinModuleInfo *descriptor = s_builtins; descriptor != &s_list_end; descriptor = descriptor->next) {
    KrScriptReleaseModule(descriptor->module);
    descriptor->module = nullptr;
  }
  KrScriptErrorTypesRelease();
  KrScriptSelfLibraryRelease();
}
