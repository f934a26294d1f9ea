// Parsing the bracketed keys that follow a variable's name.
#include "engine/script/error-list.h"
#include "engine/script/parse-errors.h"
#include "engine/script/var-ref.h"
#include "foundation/memory.h"

namespace {

// The largest count that the 8-bit m_key_count can hold; one more key would wrap it to zero.
constexpr uint32_t kMostKeys = 255;

// Takes over the key, which may be null, and returns the error status for the caller to pass on.
KrParseStatus Fail(uint16_t code, KrScriptPoint &reader, KrExpression *key) {
  delete key;
  if (KrParseErrors != nullptr) KrParseErrors->addAtScriptPoint(code, reader);
  return kKrParseStatusError;
}

}  // namespace

// The node owns the key only after true. On false the key is still the caller's to delete.
bool KrVarRef::addKey(KrExpression *key) {
  if (m_key_count == 0) {
    m_key = key;
  } else {
    // The second key turns the single pointer into an array of two.
    uint32_t count = m_key_count == 1 ? 0 : m_key_count;
    // m_key and m_keys share storage, so a single key must not be resized as if it were an array.
    // It is copied to keys[0] before m_keys overwrites it.
    KrExpression **keys = m_key_count == 1 ? nullptr : m_keys;
    if (!KrMemoryResizeArray(m_key_count + 1u, keys, count)) return false;
    if (m_key_count == 1) keys[0] = m_key;
    keys[m_key_count] = key;
    m_keys = keys;
  }
  m_key_count += 1;
  // With a key the node no longer names the whole variable, so the quick path must be shut off.
  m_whole_slot = kWholeNone;
  KrVarRef *variable = key->getVarRef();
  // For x[i] this remembers i; x[i][j] and x[y[1]] remember nothing.
  const bool plain_variable = variable != nullptr && static_cast<KrExpression *>(variable) == key &&
                              variable->getKeyCount() == 0;
  m_key_variable = m_key_count == 1 && plain_variable ? variable : nullptr;
  return true;
}

KrParseStatus KrVarRef::parseKeys(KrScriptPoint &reader) {
  for (;;) {
    KrCharClass token_class;
    KrParseStatus status = reader.next(token_class);
    if (status == kKrParseStatusError) return status;
    if (status != kKrParseStatusNormal) return kKrParseStatusNormal;
    if (token_class != kKrCharClassOpenBracket) {
      reader.backup();
      return kKrParseStatusNormal;
    }
    KrExpression *key = nullptr;
    // At the limit the expression is not parsed, and key is still null.
    if (m_key_count == kMostKeys || reader.parseExpression(false, true, key) != kKrParseStatusNormal)
      return Fail(kKrParseErrorBadKey, reader, key);
    if (reader.next(token_class) != kKrParseStatusNormal || token_class != kKrCharClassCloseBracket)
      return Fail(kKrParseErrorNoCloseBracket, reader, key);
    if (!addKey(key)) {
      delete key;
      return kKrParseStatusError;
    }
  }
}
