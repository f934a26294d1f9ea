// The IUnknown of the program's own COM objects, written once: the reference
// count, the look-up of the interfaces an object implements, and a holder
// that lets an interface go at the end of its scope.
#pragma once

#include <windows.h>
#include <unknwn.h>

// The reference count of a COM object of the program's: made with one
// reference, deleted at the last Release.
template <typename... Interfaces>
class KrWin32Counted : public Interfaces... {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~KrWin32Counted() = default;

 private:
  ULONG m_references = 1;
};

// A counted object that answers QueryInterface for each of its interfaces,
// by the ids the Windows headers give them, and for IUnknown with the first;
// any other id gets no interface.
template <typename First, typename... Others>
class KrWin32ComObject : public KrWin32Counted<First, Others...> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **r_object) override {
    if (r_object == nullptr) return E_POINTER;
    *r_object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) *r_object = static_cast<First *>(this);
    if (*r_object == nullptr && !answer<First>(iid, r_object) && !(answer<Others>(iid, r_object) || ...))
      return E_NOINTERFACE;
    this->AddRef();
    return S_OK;
  }

 private:
  template <typename Interface>
  bool answer(REFIID iid, void **r_object) {
    if (!IsEqualIID(iid, __uuidof(Interface))) return false;
    *r_object = static_cast<Interface *>(this);
    return true;
  }
};

// A COM reference let go at the end of its scope.
template <typename Interface>
struct KrWin32Released {
  Interface *pointer = nullptr;
  KrWin32Released() = default;
  explicit KrWin32Released(Interface *held) : pointer(held) {}
  KrWin32Released(const KrWin32Released &) = delete;
  KrWin32Released &operator=(const KrWin32Released &) = delete;
  ~KrWin32Released() {
    if (pointer != nullptr) pointer->Release();
  }
  // Where a call that hands out an interface as void ** puts it.
  void **out() { return reinterpret_cast<void **>(&pointer); }
};
