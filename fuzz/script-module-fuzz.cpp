// Compiled extension modules: the images of one stream are read, and each
// module read is made usable, which resolves its tables and validates its
// code. The program's own image is a table of the foundation's type getters.
#include <cstring>

#include "foundation/data.h"
#include "foundation/string.h"
#include "foundation/system.h"
#include "foundation/typeinfo.h"
#include "fuzz/fuzz-support.h"
#include "script/module.h"
#include "script/registry.h"
#include "script/script.h"

bool KrSLibraryCreateWithAddress(const void *, __KrSLibrary *&r_library) {
  r_library = nullptr;
  return true;
}

bool KrSLibraryCreateWithPath(__KrString *, __KrSLibrary *&) { return false; }

void *KrSLibraryLookupSymbol(__KrSLibrary *, __KrString *name) {
  struct Symbol {
    const char *name;
    __KrTypeInfo *(*getter)();
  };
  static const Symbol kSymbols[] = {
      {"KrAnyTypeInfo", KrAnyTypeInfo}, {"KrNumberTypeInfo", KrNumberTypeInfo}, {"KrStringTypeInfo", KrStringTypeInfo}};
  for (const Symbol &symbol : kSymbols)
    if (KrStringIsEqualToCString(name, symbol.name, kKrStringOptionCompareExact))
      return reinterpret_cast<void *>(symbol.getter);
  return nullptr;
}

namespace {

struct Started {
  Started() {
    if (!KrScriptInitialize()) __builtin_trap();
  }
};

const KrFuzzFoundation s_foundation;
const Started s_started;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  __KrData *bytes;
  if (!KrDataCreateWithBytes(data, static_cast<uint32_t>(size), bytes)) __builtin_trap();
  {
    KrAutoScriptObjectRefArrayBase modules;
    if (!KrScriptCreateModulesFromData(bytes, modules)) KrFuzzDropError();
    for (uint32_t i = 0; i < modules.Count(); ++i)
      if (!KrScriptEnsureModuleIsUsable(reinterpret_cast<KrScriptModule *>(modules[i]))) KrFuzzDropError();
  }
  KrValueRelease(bytes);
  // Every module read was released with the array.
  if (KrScriptLoadedModules() != nullptr) __builtin_trap();
  return 0;
}
