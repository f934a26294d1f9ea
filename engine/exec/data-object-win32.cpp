// The program's clipboard and drag contents as an OLE data object, and the
// enumerator of its formats. Every format is served as global memory; the
// text formats gain the terminator Windows expects, which the engine's own
// data does not hold.
#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <new>

#include "engine/exec/raw-clipboard-win32.h"

namespace {

class KrWin32FormatEnumerator final : public KrWin32ComObject<IEnumFORMATETC> {
 public:
  KrWin32FormatEnumerator(KrWin32DataObject *data_object, uint32_t position)
      : m_data_object(data_object), m_position(position) {
    m_data_object->AddRef();
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC *r_formats, ULONG *r_fetched) override {
    const uint32_t total = m_data_object->getCount();
    if (r_formats == nullptr || (count >= 2 && r_fetched == nullptr) || m_position >= total) {
      if (r_fetched != nullptr) *r_fetched = 0;
      return S_FALSE;
    }
    const uint32_t supplied = count < total - m_position ? uint32_t(count) : total - m_position;
    for (uint32_t index = 0; index < supplied; ++index) {
      FORMATETC &format = r_formats[index];
      format = FORMATETC{};
      format.cfFormat = CLIPFORMAT(KrWin32ClipboardFormatFromName(m_data_object->getNameAt(m_position + index)));
      format.dwAspect = DVASPECT_CONTENT;
      format.lindex = -1;
      format.tymed = TYMED_HGLOBAL;
    }
    m_position += supplied;
    if (r_fetched != nullptr) *r_fetched = supplied;
    return supplied == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const uint32_t remaining = m_data_object->getCount() - m_position;
    if (remaining < count) {
      m_position = m_data_object->getCount();
      return S_FALSE;
    }
    m_position += uint32_t(count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    m_position = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC **r_enumerator) override {
    if (r_enumerator == nullptr) return E_POINTER;
    *r_enumerator = new (std::nothrow) KrWin32FormatEnumerator(m_data_object, m_position);
    return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~KrWin32FormatEnumerator() override { m_data_object->Release(); }

  KrWin32DataObject *m_data_object;
  uint32_t m_position;
};

// The zero bytes Windows expects after the data of a text format.
uint32_t TerminatorSize(CLIPFORMAT format) {
  if (format == CF_TEXT || format == CF_OEMTEXT) return 1;
  if (format == CF_UNICODETEXT) return 2;
  return 0;
}

}  // namespace

KrWin32DataObject *KrWin32DataObject::create() { return new (std::nothrow) KrWin32DataObject; }

KrWin32DataObject::~KrWin32DataObject() {
  for (uint32_t index = 0; index < m_count; ++index) {
    KrValueRelease(m_names[index]);
    KrValueRelease(m_data[index]);
  }
  KrMemoryDeleteArray(m_names);
  KrMemoryDeleteArray(m_data);
}

bool KrWin32DataObject::setRepresentation(__KrString *name, __KrData *data) {
  for (uint32_t index = 0; index < m_count; ++index) {
    if (KrStringIsEqualTo(m_names[index], name, kKrStringOptionCompareCaseless)) {
      KrValueAssign(m_data[index], data);
      return true;
    }
  }
  uint32_t names = m_count, datas = m_count;
  if (!KrMemoryResizeArray(m_count + 1, m_names, names) || !KrMemoryResizeArray(m_count + 1, m_data, datas))
    return false;
  m_names[m_count] = KrValueRetain(name);
  m_data[m_count] = KrValueRetain(data);
  ++m_count;
  return true;
}

HRESULT KrWin32DataObject::lookup(const FORMATETC *format, __KrData *&r_data) {
  if (format == nullptr) return E_INVALIDARG;
  if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
  if (format->lindex != -1) return DV_E_LINDEX;
  KrAutoValue<__KrString> name(KrWin32ClipboardFormatToName(format->cfFormat));
  if (!name) return DV_E_FORMATETC;
  for (uint32_t index = 0; index < m_count; ++index) {
    if (KrStringIsEqualTo(m_names[index], name.get(), kKrStringOptionCompareCaseless)) {
      if (m_data[index] == nullptr) return DV_E_FORMATETC;
      r_data = m_data[index];
      return S_OK;
    }
  }
  return DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::GetData(FORMATETC *format, STGMEDIUM *r_medium) {
  if (r_medium == nullptr) return E_INVALIDARG;
  __KrData *data = nullptr;
  const HRESULT found = lookup(format, data);
  if (found != S_OK) return found;
  const uint32_t length = KrDataGetLength(data);
  const uint32_t terminator = TerminatorSize(format->cfFormat);
  HGLOBAL block = GlobalAlloc(terminator != 0 ? GMEM_MOVEABLE | GMEM_ZEROINIT : GMEM_MOVEABLE, SIZE_T(length) + terminator);
  if (block == nullptr) return E_OUTOFMEMORY;
  void *bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  memcpy(bytes, KrDataGetBytePtr(data), length);
  GlobalUnlock(block);
  r_medium->tymed = TYMED_HGLOBAL;
  r_medium->hGlobal = block;
  r_medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::GetDataHere(FORMATETC *, STGMEDIUM *) { return DV_E_TYMED; }

HRESULT STDMETHODCALLTYPE KrWin32DataObject::QueryGetData(FORMATETC *format) {
  __KrData *data = nullptr;
  return lookup(format, data);
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::GetCanonicalFormatEtc(FORMATETC *format, FORMATETC *r_format) {
  if (format == nullptr || r_format == nullptr) return E_INVALIDARG;
  *r_format = *format;
  r_format->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::SetData(FORMATETC *, STGMEDIUM *, BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE KrWin32DataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC **r_enumerator) {
  if (r_enumerator == nullptr) return E_INVALIDARG;
  *r_enumerator = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *r_enumerator = new (std::nothrow) KrWin32FormatEnumerator(this, 0);
  return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) {
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE KrWin32DataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT STDMETHODCALLTYPE KrWin32DataObject::EnumDAdvise(IEnumSTATDATA **r_enumerator) {
  if (r_enumerator != nullptr) *r_enumerator = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}
