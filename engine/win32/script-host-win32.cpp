// The COM side of the scripting host: the host object whose methods call the
// engine functions, and the site that answers the engine's questions.
#define NOMINMAX
#include "engine/win32/script-host-win32.h"

#include <cstring>

#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "foundation/error.h"
#include "foundation/memory.h"

namespace {

const char16_t *Units(const OLECHAR *text) { return reinterpret_cast<const char16_t *>(text); }

// A BSTR's units as UTF-8 from the foundation's allocator; null when memory
// runs out.
char *TextOfBstr(BSTR text) {
  __KrString *string = nullptr;
  char *bytes = nullptr;
  bool ok = KrStringCreateWithChars(Units(text), SysStringLen(text), string) &&
            KrStringConvertToUTF8String(string, bytes);
  KrValueRelease(string);
  if (ok) return bytes;
  KrErrorReset();
  return nullptr;
}

// A value's text as the scripts would show it, new UTF-8 text; the
// conversion's failure, or E_OUTOFMEMORY when the text could not be made.
HRESULT ConvertVariantToText(const VARIANT &value, char *&r_text) {
  VARIANT text;
  VariantInit(&text);
  const HRESULT converted = VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR);
  r_text = SUCCEEDED(converted) ? TextOfBstr(V_BSTR(&text)) : nullptr;
  VariantClear(&text);
  if (r_text != nullptr) return S_OK;
  return FAILED(converted) ? converted : E_OUTOFMEMORY;
}

// The argument texts of one call, freed with it.
struct ArgumentTexts {
  std::vector<char *> texts;
  ~ArgumentTexts() {
    for (char *text : texts) KrMemoryDeallocate(text);
  }
};

}  // namespace

bool KrWin32WideOfText(const char *text, char16_t *&r_units) {
  __KrString *string = nullptr;
  bool ok = KrStringCreateWithBytes(text, static_cast<uint32_t>(std::strlen(text)), kKrStringEncodingUTF8, false,
                                    string) &&
            KrStringConvertToWString(string, r_units);
  KrValueRelease(string);
  if (!ok) KrErrorReset();
  return ok;
}

BSTR KrWin32BstrOfText(const char *text) {
  char16_t *units = nullptr;
  if (!KrWin32WideOfText(text, units)) return nullptr;
  BSTR string = SysAllocString(reinterpret_cast<const OLECHAR *>(units));
  KrMemoryDeallocate(units);
  return string;
}

char *KrWin32TextOfVariant(const VARIANT &value) {
  char *text = nullptr;
  ConvertVariantToText(value, text);
  return text;
}

bool KrWin32ScriptHost::define(const char *name, KrScriptCallback callback) {
  char16_t *units = nullptr;
  if (!KrWin32WideOfText(name, units)) return false;
  m_functions.push_back({units, callback});
  KrMemoryDeallocate(units);
  return true;
}

HRESULT KrWin32ScriptHost::GetTypeInfoCount(UINT *pctinfo) {
  if (pctinfo == nullptr) return E_INVALIDARG;
  *pctinfo = 0;
  return S_OK;
}

HRESULT KrWin32ScriptHost::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }

// Names match exactly, as the engine functions were defined; every id is
// filled even when one name is unknown.
HRESULT KrWin32ScriptHost::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID, DISPID *rgDispId) {
  HRESULT answer = S_OK;
  for (UINT i = 0; i < cNames; ++i) {
    rgDispId[i] = DISPID_UNKNOWN;
    for (size_t index = 0; index < m_functions.size(); ++index)
      if (m_functions[index].name == Units(rgszNames[i])) rgDispId[i] = static_cast<DISPID>(index);
    if (rgDispId[i] == DISPID_UNKNOWN) answer = DISP_E_UNKNOWNNAME;
  }
  return answer;
}

HRESULT KrWin32ScriptHost::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS *pDispParams,
                                  VARIANT *pVarResult, EXCEPINFO *, UINT *puArgErr) {
  if ((wFlags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (pDispParams->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (dispIdMember < 0 || static_cast<size_t>(dispIdMember) >= m_functions.size()) return DISP_E_MEMBERNOTFOUND;
  // The dispatch convention passes the arguments last first.
  const UINT count = pDispParams->cArgs;
  ArgumentTexts arguments;
  arguments.texts.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    const UINT slot = count - 1 - i;
    char *text = nullptr;
    const HRESULT converted = ConvertVariantToText(pDispParams->rgvarg[slot], text);
    if (FAILED(converted)) {
      if (puArgErr != nullptr) *puArgErr = slot;
      return converted;
    }
    arguments.texts.push_back(text);
  }
  char *answer = m_functions[dispIdMember].callback(arguments.texts.data(), count);
  if (answer == nullptr) return S_OK;
  BSTR result = KrWin32BstrOfText(answer);
  KrMemoryDeallocate(answer);
  if (result == nullptr) return E_OUTOFMEMORY;
  if (pVarResult == nullptr) {
    SysFreeString(result);
    return S_OK;
  }
  V_VT(pVarResult) = VT_BSTR;
  V_BSTR(pVarResult) = result;
  return S_OK;
}

KrWin32ScriptSite::KrWin32ScriptSite(KrWin32ScriptHost *host) : m_host(host) { m_host->AddRef(); }

KrWin32ScriptSite::~KrWin32ScriptSite() { m_host->Release(); }

HRESULT KrWin32ScriptSite::GetLCID(LCID *plcid) { return plcid == nullptr ? E_POINTER : E_NOTIMPL; }

HRESULT KrWin32ScriptSite::GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown **ppiunkItem,
                                       ITypeInfo **ppti) {
  const bool wants_object = (dwReturnMask & SCRIPTINFO_IUNKNOWN) != 0;
  const bool wants_type = (dwReturnMask & SCRIPTINFO_ITYPEINFO) != 0;
  if ((wants_object && ppiunkItem == nullptr) || (wants_type && ppti == nullptr)) return E_INVALIDARG;
  if (wants_object) *ppiunkItem = nullptr;
  if (wants_type) *ppti = nullptr;
  if (!wants_object || pstrName == nullptr || std::u16string_view(Units(pstrName)) != kKrScriptHostItemName)
    return TYPE_E_ELEMENTNOTFOUND;
  m_host->AddRef();
  *ppiunkItem = m_host;
  return S_OK;
}

HRESULT KrWin32ScriptSite::GetDocVersionString(BSTR *pbstrVersion) {
  return pbstrVersion == nullptr ? E_POINTER : E_NOTIMPL;
}

HRESULT KrWin32ScriptSite::OnScriptTerminate(const VARIANT *, const EXCEPINFO *) { return S_OK; }
HRESULT KrWin32ScriptSite::OnStateChange(SCRIPTSTATE) { return S_OK; }
HRESULT KrWin32ScriptSite::OnEnterScript() { return S_OK; }
HRESULT KrWin32ScriptSite::OnLeaveScript() { return S_OK; }

// The error is kept on the host for the run that raised it to report; the
// engine goes on as if handled.
HRESULT KrWin32ScriptSite::OnScriptError(IActiveScriptError *pscripterror) {
  KrWin32ScriptError &error = m_host->error();
  error = KrWin32ScriptError{};
  error.raised = true;
  if (pscripterror == nullptr) return S_OK;
  EXCEPINFO exception = {};
  if (SUCCEEDED(pscripterror->GetExceptionInfo(&exception))) {
    if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
    if (exception.bstrDescription != nullptr)
      error.description.assign(Units(exception.bstrDescription), SysStringLen(exception.bstrDescription));
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  DWORD context = 0;
  ULONG line = 0;
  LONG column = 0;
  if (SUCCEEDED(pscripterror->GetSourcePosition(&context, &line, &column))) {
    error.line = line + 1;
    error.column = column >= 0 ? static_cast<uint32_t>(column) + 1 : 0;
  }
  return S_OK;
}

// Dialogs a script opens belong to the stack the user works in.
HRESULT KrWin32ScriptSite::GetWindow(HWND *phwnd) {
  if (phwnd == nullptr) return E_POINTER;
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) stack = static_cast<KrStack *>(KrTopStack.get());
  *phwnd = stack != nullptr ? static_cast<HWND>(stack->getWindow()) : nullptr;
  return S_OK;
}

HRESULT KrWin32ScriptSite::EnableModeless(BOOL) { return S_OK; }
