// Weak references to objects. Every object owns one proxy record that points
// back at it; handles count the record, not the object. When the object goes
// it clears the pointer, so every handle reads null from then on, and the
// record lives until its last handle lets go.
#pragma once

#include <cstdint>

class KrObject;

class KrObjectProxy {
 public:
  // Count 1: the object's own reference.
  explicit KrObjectProxy(KrObject *object) : m_object(object) {}
  KrObjectProxy(const KrObjectProxy &) = delete;
  KrObjectProxy &operator=(const KrObjectProxy &) = delete;

  void retain() { m_references += 1; }
  // Frees the record at 0.
  void release();
  KrObject *getObject() const { return m_object; }
  bool isValid() const { return m_object != nullptr; }
  // The object going: the pointer is cleared and the object's own count
  // dropped, once.
  void clear();

 private:
  ~KrObjectProxy() = default;

  uint32_t m_references = 1;
  KrObject *m_object;
};

class KrObjectHandle {
 public:
  KrObjectHandle() = default;
  explicit KrObjectHandle(KrObject *object) { setObject(object); }
  KrObjectHandle(const KrObjectHandle &other) : m_proxy(other.m_proxy) {
    if (m_proxy != nullptr) m_proxy->retain();
  }
  KrObjectHandle(KrObjectHandle &&other) noexcept : m_proxy(other.m_proxy) { other.m_proxy = nullptr; }
  KrObjectHandle &operator=(const KrObjectHandle &other);
  KrObjectHandle &operator=(KrObjectHandle &&other) noexcept;
  ~KrObjectHandle() { clear(); }

  // Null empties the handle; the object already held changes nothing.
  void setObject(KrObject *object);
  void clear();
  // Null once the object was destroyed or its references removed.
  KrObject *getObject() const { return m_proxy != nullptr ? m_proxy->getObject() : nullptr; }
  bool isValid() const { return m_proxy != nullptr && m_proxy->isValid(); }
  bool isEmpty() const { return m_proxy == nullptr; }
  KrObjectProxy *getProxy() const { return m_proxy; }
  void swap(KrObjectHandle &other) noexcept;

 private:
  KrObjectProxy *m_proxy = nullptr;
};

// A handle typed to a class of objects; the holder vouches for the class.
template <typename T>
class KrObjectHandleOf : public KrObjectHandle {
 public:
  KrObjectHandleOf() = default;
  explicit KrObjectHandleOf(T *object) : KrObjectHandle(object) {}
  T *getObject() const { return static_cast<T *>(KrObjectHandle::getObject()); }
  T *operator->() const { return getObject(); }
};

// An object and a part: the id of the card on which a control was named, or 0.
class KrObjectPartRef {
 public:
  KrObjectPartRef() = default;
  KrObjectPartRef(KrObject *object, uint32_t part) : m_handle(object), m_part(part) {}

  void clear() {
    m_handle.clear();
    m_part = 0;
  }
  void assign(KrObject *object, uint32_t part) {
    m_handle.setObject(object);
    m_part = part;
  }
  // The object, null once it is gone, and the part.
  KrObject *get(uint32_t &r_part) const {
    r_part = m_part;
    return m_handle.getObject();
  }
  KrObject *getObject() const { return m_handle.getObject(); }
  uint32_t getPart() const { return m_part; }
  void swap(KrObjectPartRef &other) noexcept;

 private:
  KrObjectHandle m_handle;
  uint32_t m_part = 0;
};
