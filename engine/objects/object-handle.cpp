// Proxy records and the handles that count them.
#include "engine/objects/object-handle.h"

#include <utility>

#include "engine/objects/object.h"

void KrObjectProxy::release() {
  m_references -= 1;
  // The record may be gone after this, so a caller must not touch it again without a count of its
  // own.
  if (m_references == 0) delete this;
}

void KrObjectProxy::clear() {
  if (m_object == nullptr) return;
  // Cleared before release, which may delete the record.
  m_object = nullptr;
  release();
}

KrObjectHandle &KrObjectHandle::operator=(const KrObjectHandle &other) {
  // Retaining first keeps the record alive when both handles hold the same one.
  if (other.m_proxy != nullptr) other.m_proxy->retain();
  if (m_proxy != nullptr) m_proxy->release();
  m_proxy = other.m_proxy;
  return *this;
}

KrObjectHandle &KrObjectHandle::operator=(KrObjectHandle &&other) noexcept {
  // Without this test, moving a handle onto itself would empty it.
  if (this != &other) {
    clear();
    m_proxy = other.m_proxy;
    other.m_proxy = nullptr;
  }
  return *this;
}

void KrObjectHandle::setObject(KrObject *object) {
  // An object that has no proxy empties the handle, just as null does.
  KrObjectProxy *proxy = object != nullptr ? object->getProxy() : nullptr;
  if (proxy == m_proxy) return;
  if (proxy != nullptr) proxy->retain();
  if (m_proxy != nullptr) m_proxy->release();
  m_proxy = proxy;
}

void KrObjectHandle::clear() {
  if (m_proxy == nullptr) return;
  m_proxy->release();
  m_proxy = nullptr;
}

void KrObjectHandle::swap(KrObjectHandle &other) noexcept { std::swap(m_proxy, other.m_proxy); }

void KrObjectPartRef::swap(KrObjectPartRef &other) noexcept {
  // Handle and part move together, as the part has meaning only with its object.
  m_handle.swap(other.m_handle);
  std::swap(m_part, other.m_part);
}
