// Script environments over the system's scripting engines: made for a
// language's programmatic identifier, they run texts, read the global
// "result" and call the functions the texts defined.
#define NOMINMAX
#include <comcat.h>
#include <objsafe.h>

#include <cstring>
#include <new>

#include "engine/win32/screen-win32.h"
#include "engine/win32/script-host-win32.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

const OLECHAR *Ole(const char16_t *units) { return reinterpret_cast<const OLECHAR *>(units); }

// Units of the foundation's allocator, freed at the end of their scope.
struct HeldUnits {
  char16_t *units = nullptr;
  ~HeldUnits() { KrMemoryDeallocate(units); }
};

// The engine's global object's member of the name, or DISPID_UNKNOWN.
DISPID FindGlobal(IDispatch *globals, const char16_t *name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(Ole(name))};
  if (FAILED(globals->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
  return id;
}

// Keeps an environment alive while a script runs in it: an engine function
// the script calls may run engine scripts that let go of the environment.
class KeptEnvironment {
 public:
  explicit KeptEnvironment(KrScriptEnvironment *environment) : m_environment(environment) {
    m_environment->retain();
  }
  ~KeptEnvironment() { m_environment->release(); }
  KeptEnvironment(const KeptEnvironment &) = delete;
  KeptEnvironment &operator=(const KeptEnvironment &) = delete;

 private:
  KrScriptEnvironment *m_environment;
};

char *NewEmptyText() {
  void *block = nullptr;
  if (!KrMemoryAllocateCopy("", 1, block)) {
    KrErrorReset();
    return nullptr;
  }
  return static_cast<char *>(block);
}

// An engine told that its texts are untrusted and that the host has no
// security manager refuses to make objects for them.
bool LimitToLanguage(IActiveScript *engine) {
  KrWin32Released<IObjectSafety> safety;
  const DWORD options = INTERFACESAFE_FOR_UNTRUSTED_DATA | INTERFACE_USES_SECURITY_MANAGER;
  return SUCCEEDED(engine->QueryInterface(IID_IObjectSafety, safety.out())) &&
         SUCCEEDED(safety.pointer->SetInterfaceSafetyOptions(IID_IDispatch, options, options));
}

}  // namespace

KrWin32ScriptEnvironment *KrWin32ScriptEnvironment::create(const char *language, Reach reach) {
  HeldUnits name;
  if (!KrWin32WideOfText(language, name.units)) return nullptr;
  CLSID engine_class;
  if (FAILED(CLSIDFromProgID(Ole(name.units), &engine_class))) return nullptr;
  KrWin32Released<IActiveScript> engine;
  KrWin32Released<IActiveScriptParse> parser;
  if (FAILED(CoCreateInstance(engine_class, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, engine.out())) ||
      FAILED(engine.pointer->QueryInterface(IID_IActiveScriptParse, parser.out())) ||
      (reach == kReachLanguageOnly && !LimitToLanguage(engine.pointer)))
    return nullptr;
  KrWin32ScriptHost *host = new (std::nothrow) KrWin32ScriptHost;
  if (host == nullptr) return nullptr;
  // The engine keeps its own reference to the site; the host is shared.
  KrWin32ScriptSite *site = new (std::nothrow) KrWin32ScriptSite(host);
  bool ok = site != nullptr && SUCCEEDED(engine.pointer->SetScriptSite(site)) &&
            SUCCEEDED(parser.pointer->InitNew()) &&
            SUCCEEDED(engine.pointer->AddNamedItem(Ole(kKrScriptHostItemName),
                                                   SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) &&
            SUCCEEDED(engine.pointer->SetScriptState(SCRIPTSTATE_STARTED));
  if (site != nullptr) site->Release();
  KrWin32ScriptEnvironment *environment =
      ok ? new (std::nothrow) KrWin32ScriptEnvironment(engine.pointer, parser.pointer, host) : nullptr;
  if (environment == nullptr) {
    // Closing lets the engine go of the site and the host it holds.
    engine.pointer->Close();
    host->Release();
    return nullptr;
  }
  engine.pointer = nullptr;
  parser.pointer = nullptr;
  return environment;
}

KrWin32ScriptEnvironment::~KrWin32ScriptEnvironment() {
  m_parser->Release();
  m_engine->Close();
  m_engine->Release();
  m_host->Release();
}

void KrWin32ScriptEnvironment::retain() { m_references += 1; }

void KrWin32ScriptEnvironment::release() {
  if (--m_references == 0) delete this;
}

bool KrWin32ScriptEnvironment::define(const char *name, KrScriptCallback callback) {
  return m_host->define(name, callback);
}

char *KrWin32ScriptEnvironment::run(const char *script) {
  KeptEnvironment kept(this);
  HeldUnits text;
  if (!KrWin32WideOfText(script, text.units)) return nullptr;
  m_host->error() = KrWin32ScriptError{};
  if (FAILED(m_parser->ParseScriptText(Ole(text.units), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE,
                                       nullptr, nullptr)) ||
      m_host->error().raised)
    return nullptr;
  KrWin32Released<IDispatch> globals;
  if (FAILED(m_engine->GetScriptDispatch(nullptr, &globals.pointer))) return nullptr;
  // A script that set no result has none to give.
  DISPID id = FindGlobal(globals.pointer, u"result");
  if (id == DISPID_UNKNOWN) return NewEmptyText();
  DISPPARAMS none = {};
  VARIANT value;
  VariantInit(&value);
  if (FAILED(globals.pointer->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                     nullptr, nullptr)))
    return nullptr;
  char *answer = KrWin32TextOfVariant(value);
  VariantClear(&value);
  return answer != nullptr ? answer : NewEmptyText();
}

char *KrWin32ScriptEnvironment::call(const char *name, const char *const *arguments, uint32_t count) {
  KeptEnvironment kept(this);
  HeldUnits function;
  if (!KrWin32WideOfText(name, function.units)) return nullptr;
  KrWin32Released<IDispatch> globals;
  if (FAILED(m_engine->GetScriptDispatch(nullptr, &globals.pointer))) return nullptr;
  DISPID id = FindGlobal(globals.pointer, function.units);
  if (id == DISPID_UNKNOWN) return nullptr;
  // The dispatch convention passes the arguments last first.
  std::vector<VARIANT> values(count);
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    VARIANT &value = values[count - 1 - i];
    VariantInit(&value);
    if (!ok) continue;
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = KrWin32BstrOfText(arguments[i]);
    ok = V_BSTR(&value) != nullptr;
  }
  char *answer = nullptr;
  if (ok) {
    DISPPARAMS parameters = {values.data(), nullptr, count, 0};
    VARIANT result;
    VariantInit(&result);
    m_host->error() = KrWin32ScriptError{};
    if (SUCCEEDED(globals.pointer->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result,
                                          nullptr, nullptr)) &&
        !m_host->error().raised)
      answer = KrWin32TextOfVariant(result);
    VariantClear(&result);
  }
  for (VARIANT &value : values) VariantClear(&value);
  return answer;
}

bool KrWin32ListScriptLanguages(__KrProperList *&r_languages) {
  KrWin32Released<ICatInformation> categories;
  KrWin32Released<IEnumCLSID> classes;
  CATID parsing = CATID_ActiveScriptParse;
  if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatInformation,
                              categories.out())) ||
      FAILED(categories.pointer->EnumClassesOfCategories(1, &parsing, 0, nullptr, &classes.pointer)))
    return false;
  __KrProperList *languages = nullptr;
  if (!KrProperListCreateMutable(languages)) return false;
  bool ok = true;
  CLSID each;
  ULONG fetched = 0;
  while (ok && classes.pointer->Next(1, &each, &fetched) == S_OK && fetched == 1) {
    LPOLESTR identifier = nullptr;
    // A class registered without a programmatic identifier has no name to
    // be asked by.
    if (FAILED(ProgIDFromCLSID(each, &identifier))) continue;
    __KrString *name = nullptr;
    ok = KrStringCreateWithChars(reinterpret_cast<const char16_t *>(identifier),
                                 static_cast<uint32_t>(lstrlenW(identifier)), name) &&
         KrProperListPushElementOntoBack(languages, name);
    KrValueRelease(name);
    CoTaskMemFree(identifier);
  }
  if (!ok) {
    KrValueRelease(languages);
    return false;
  }
  r_languages = languages;
  return true;
}

// The engine asks for environments to run texts from outside, such as proxy
// scripts, which must not reach the system through the engine's objects.
KrScriptEnvironment *KrWin32Screen::createScriptEnvironment(const char *language) {
  return KrWin32ScriptEnvironment::create(language, KrWin32ScriptEnvironment::kReachLanguageOnly);
}
