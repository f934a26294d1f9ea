// Containers: a variable and an evaluated key path, through which variable
// references read and write. Up to six keys are held in the record itself;
// longer paths move to a heap array grown eight keys at a time.
#include "engine/script/exec-context.h"
#include "engine/script/variable.h"

// A capacity of 0 means that the keys sit in the inline array, any other that they sit in the heap
// array. The reads and writes below pass this path to the variable, so m_variable must be set
// before they are called.
KrKeyPath KrContainer::getPath() const { return KrKeyPath(m_capacity == 0 ? m_inline_keys : m_keys, m_path_length); }

// Retains its own reference to the key. On failure the path and its length are unchanged and the
// key is not retained. The seventh key moves the path to a heap array of eight, and the ninth
// grows that to sixteen.
bool KrContainerAppendKey(KrContainer &x_container, KrArrayKey key) {
  uint32_t length = x_container.m_path_length;
  if (x_container.m_capacity == 0 && length == KrContainer::kInlineKeys) {
    KrArrayKey *keys;
    if (!KrMemoryNewArray(KrContainer::kKeyStep, keys)) return false;
    // The references move along with the keys, so nothing is retained again.
    for (uint32_t i = 0; i < length; ++i) keys[i] = x_container.m_inline_keys[i];
    x_container.m_keys = keys;
    x_container.m_capacity = KrContainer::kKeyStep;
  } else if (x_container.m_capacity != 0 && length == x_container.m_capacity) {
    uint32_t capacity = x_container.m_capacity;
    if (!KrMemoryResizeArray(capacity + KrContainer::kKeyStep, x_container.m_keys, capacity)) return false;
    x_container.m_capacity = capacity;
  }
  x_container.keys()[length] = KrArrayKeyRetain(key);
  x_container.m_path_length = length + 1;
  return true;
}

// The keys are released while the length and capacity still tell how many there are and where. The
// variable is only forgotten, not released, and another must be set before the next access.
void KrContainer::clear() {
  KrArrayKey *held = keys();
  for (uint32_t i = 0; i < m_path_length; ++i) KrArrayKeyRelease(held[i]);
  if (m_capacity != 0) KrMemoryDeleteArray(m_keys);
  m_path_length = 0;
  m_capacity = 0;
  for (KrArrayKey &key : m_inline_keys) key = KrArrayKey{};
  m_variable = nullptr;
}

bool KrContainer::copyValue(KrExecContext &context, __KrValue *&r_value) {
  return m_variable->copyValueAt(context, getPath(), r_value);
}

bool KrContainer::evalTyped(KrExecContext &context, KrExecValue &r_value) {
  return m_variable->evalTypedAt(context, getPath(), r_value);
}

__KrValue *KrContainer::getValue() { return m_variable->getValueAt(getPath(), false); }

bool KrContainer::setWithMode(KrExecContext &context, __KrValue *value, KrStoreMode mode) {
  return m_variable->setWithModeAt(context, value, getPath(), mode);
}

bool KrContainer::setTypedWithMode(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode) {
  return m_variable->setTypedWithModeAt(context, x_value, getPath(), mode);
}

bool KrContainer::setValue(__KrValue *value) {
  m_variable->endUnquotedLiteral();
  return m_variable->storeAt(getPath(), false, value);
}

bool KrContainer::setEmpty() { return setValue(kKrEmptyString); }

bool KrContainer::setNumber(double number) {
  // With no keys the variable takes the number directly. With a path a number value has to be
  // created first, and false is answered if that fails.
  if (m_path_length == 0) {
    m_variable->setNumber(number);
    return true;
  }
  KrAutoValue<__KrNumber> value;
  return KrNumberCreateWithReal(number, value.out()) && setValue(*value);
}

bool KrContainer::replaceRange(KrExecContext &context, __KrValue *value, KrRange range) {
  return m_variable->replaceRangeAt(context, value, range, getPath());
}

bool KrContainer::deleteRange(KrExecContext &context, KrRange range) {
  return m_variable->deleteRangeAt(context, range, getPath());
}

bool KrContainer::remove(KrExecContext &context) { return m_variable->removeAt(context, getPath()); }
