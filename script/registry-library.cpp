// Foreign libraries of modules: the program's own image, where foreign types
// and symbols without a library are looked up, and the loader the engine
// installs to map a module's library names to libraries.
#include "foundation/error.h"
#include "foundation/string.h"
#include "script/registry-private.h"
#include "script/registry.h"

namespace {

__KrSLibrary *s_self_library = nullptr;
KrScriptLibraryLoader s_library_loader = nullptr;

}  // namespace

bool KrScriptSelfLibraryCreate() {
  return KrSLibraryCreateWithAddress(reinterpret_cast<const void *>(&KrScriptSelfLibraryCreate), s_self_library);
}

void KrScriptSelfLibraryRelease() {
  KrValueRelease(s_self_library);
  s_self_library = nullptr;
}

__KrSLibrary *KrScriptGetSelfLibrary() { return s_self_library; }

void *KrScriptLookupSelfSymbol(__KrString *name) { return KrSLibraryLookupSymbol(s_self_library, name); }

void KrScriptSetLibraryLoader(KrScriptLibraryLoader loader) { s_library_loader = loader; }

bool KrScriptLoadForeignLibrary(KrScriptModule *module, __KrString *name, __KrSLibrary *&r_library) {
  if (KrStringIsEmpty(name)) {
    r_library = s_self_library != nullptr ? KrValueRetain(s_self_library) : nullptr;
    return true;
  }
  if (s_library_loader != nullptr) return s_library_loader(module, name, r_library);
  return KrSLibraryCreateWithPath(name, r_library);
}
