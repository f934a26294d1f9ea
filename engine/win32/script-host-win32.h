// The host of the system's scripting engines (Active Scripting): the object
// scripts see as "__QIVANDOREL_HOST__", whose methods are the engine
// functions handed to them, the site each engine reports to, and the script
// environment the screen makes for a language name over both.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include <activscp.h>

#include "engine/runtime/script-environment.h"
#include "engine/win32/com-object-win32.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

// An engine function handed to the scripts; its answer is a new text.
using KrScriptCallback = KrScriptEnvironmentCallback;

// The name under which the scripts see the host object's methods as globals.
constexpr const char16_t *kKrScriptHostItemName = u"__QIVANDOREL_HOST__";

// What the engine reported of the last script error: its description and
// where it stood (1-based), so that a failed run can say what failed.
struct KrWin32ScriptError {
  bool raised = false;
  uint32_t line = 0;
  uint32_t column = 0;
  std::u16string description;
};

// The scripts' view of the engine functions: a method for each defined
// function, its dispatch id its index.
class KrWin32ScriptHost final : public KrWin32ComObject<IDispatch> {
 public:
  KrWin32ScriptHost() = default;
  KrWin32ScriptHost(const KrWin32ScriptHost &) = delete;
  KrWin32ScriptHost &operator=(const KrWin32ScriptHost &) = delete;

  bool define(const char *name, KrScriptCallback callback);
  KrWin32ScriptError &error() { return m_error; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                          DISPID *rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                   DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                                   UINT *puArgErr) override;

 private:
  ~KrWin32ScriptHost() override = default;

  struct Function {
    std::u16string name;
    KrScriptCallback callback;
  };
  std::vector<Function> m_functions;
  KrWin32ScriptError m_error;
};

// The site given to an engine: it hands out the host object as the named
// item, records script errors on it and owns no window of its own.
class KrWin32ScriptSite final : public KrWin32ComObject<IActiveScriptSite, IActiveScriptSiteWindow> {
 public:
  // Holds the host for as long as the site lives.
  explicit KrWin32ScriptSite(KrWin32ScriptHost *host);
  KrWin32ScriptSite(const KrWin32ScriptSite &) = delete;
  KrWin32ScriptSite &operator=(const KrWin32ScriptSite &) = delete;

  HRESULT STDMETHODCALLTYPE GetLCID(LCID *plcid) override;
  HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown **ppiunkItem,
                                        ITypeInfo **ppti) override;
  HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR *pbstrVersion) override;
  HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT *pvarResult, const EXCEPINFO *pexcepinfo) override;
  HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE ssScriptState) override;
  HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError *pscripterror) override;
  HRESULT STDMETHODCALLTYPE OnEnterScript() override;
  HRESULT STDMETHODCALLTYPE OnLeaveScript() override;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND *phwnd) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;

 private:
  ~KrWin32ScriptSite() override;

  KrWin32ScriptHost *m_host;
};

// An engine of one language, started, with the host object as its named
// item. The engine keeps the site; the environment keeps the host.
class KrWin32ScriptEnvironment final : public KrScriptEnvironment {
 public:
  // What the scripts may reach: everything the engine offers (the engine's
  // own scripts), or, for texts from outside such as proxy scripts, only the
  // language and the functions defined: the engine makes no objects of the
  // system's (no files, shells or registry).
  enum Reach { kReachFull, kReachLanguageOnly };
  // The environment of the language whose programmatic identifier is the
  // name (UTF-8), with one reference; null when no installed engine answers
  // or it cannot be held to the reach.
  static KrWin32ScriptEnvironment *create(const char *language, Reach reach);

  void retain() override;
  void release() override;
  bool define(const char *name, KrScriptCallback callback) override;
  // The global "result" as text after the script ran, empty when the script
  // set none; null when the script did not parse or raised an error.
  char *run(const char *script) override;
  char *call(const char *name, const char *const *arguments, uint32_t count) override;
  // The last error the script raised.
  const KrWin32ScriptError &error() { return m_host->error(); }

 private:
  KrWin32ScriptEnvironment(IActiveScript *engine, IActiveScriptParse *parser, KrWin32ScriptHost *host)
      : m_engine(engine), m_parser(parser), m_host(host) {}
  ~KrWin32ScriptEnvironment() override;

  uint32_t m_references = 1;
  IActiveScript *m_engine;
  IActiveScriptParse *m_parser;
  KrWin32ScriptHost *m_host;
};

// UTF-8 and UTF-16 through the foundation; false when the text is no valid
// UTF-8 or memory runs out. The units come from the foundation's allocator.
bool KrWin32WideOfText(const char *text, char16_t *&r_units);
// UTF-8 text as a new BSTR; null when the text is no valid UTF-8 or memory
// runs out.
BSTR KrWin32BstrOfText(const char *text);
// A value's text as the scripts would show it (booleans "True" and "False"),
// new UTF-8 text; null when the value has none.
char *KrWin32TextOfVariant(const VARIANT &value);

// The programmatic identifiers of the installed engines that parse text, in
// the order the component categories give them.
bool KrWin32ListScriptLanguages(__KrProperList *&r_languages);
