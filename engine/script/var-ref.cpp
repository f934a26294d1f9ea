// Resolving variable references to containers, and the reads and writes that
// commands make through them.
#include "engine/script/var-ref.h"

#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-convert-private.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler.h"
#include "foundation/memory.h"
#include "foundation/number.h"

namespace {

bool AppendIndex(KrExecContext &context, KrContainer &x_container, int32_t index) {
  if (KrContainerAppendKey(x_container, KrArrayKeyOfIndex(index))) return true;
  // Drops the pending foundation error, so that the failure is reported as a bad key.
  KrErrorReset();
  context.throwError(kKrExecErrorBadKey);
  return false;
}

// Appends one evaluated key: a whole number that an index can hold as that
// index (the name of its text is never made), a name as it is, a sequence
// array element by element (nested sequences flattened the same way),
// anything else as a name.
bool AppendKeyValue(KrExecContext &context, KrContainer &x_container, __KrValue *key) {
  KrValueTypeCode code = KrValueGetTypeCode(key);
  if (code == kKrValueTypeCodeName) return KrContainerAppendKey(x_container, static_cast<__KrName *>(key));
  int32_t index;
  // 3 becomes the index 3. 2.5 is no index and falls through to the name of its text, as an empty
  // array does too.
  if (code == kKrValueTypeCodeNumber && KrExecNumberIsIndex(static_cast<__KrNumber *>(key), index))
    return AppendIndex(context, x_container, index);
  if (code == kKrValueTypeCodeArray && !KrArrayIsEmpty(static_cast<__KrArray *>(key))) {
    __KrArray *array = static_cast<__KrArray *>(key);
    if (!KrArrayIsSequence(array)) {
      context.throwError(kKrExecErrorBadKey);
      return false;
    }
    uint32_t count = KrArrayGetCount(array);
    // A key array of 1 and the nested sequence (2, "a") appends 1, 2, "a", the same path as
    // [1][2]["a"]. When an element fails, those before it stay in the container, which the caller
    // has to clear.
    for (uint32_t index = 1; index <= count; ++index) {
      __KrValue *element;
      if (!KrArrayFetchValueAtIndex(array, int32_t(index), element) || !AppendKeyValue(context, x_container, element))
        return false;
    }
    return true;
  }
  KrAutoValue<__KrName> name;
  if (context.convertToName(key, name.out()) && KrContainerAppendKey(x_container, *name)) return true;
  KrErrorReset();
  context.throwError(kKrExecErrorBadKey);
  return false;
}

// The same for a key expression's evaluation, whose number (a counter's,
// a sum's) need not become a value first.
bool AppendKey(KrExecContext &context, KrContainer &x_container, KrExpression *node) {
  KrExecValue slot;
  if (!context.evalExprAsNumberOrValue(node, kKrExecErrorBadKey, slot)) return false;
  int32_t index;
  if (slot.type == kKrExecValueTypeDouble && KrExecRealIsIndex(slot.real, index))
    return AppendIndex(context, x_container, index);
  // The value is borrowed from the slot, so it is retained before the slot is released. The other
  // order could leave the key dangling.
  KrAutoValue<> key(KrValueRetain(KrExecValueGetValueInPlace(slot)));
  KrExecValueRelease(slot);
  return AppendKeyValue(context, x_container, *key);
}

}  // namespace

// Bound access lets lookups return the variable without touching a frame. The message box and
// environment variables are the ones marked as not plain.
KrVarRef::KrVarRef(KrVariable *variable)
    : m_variable(variable), m_plain(!variable->flags.messageBox && !variable->flags.environment),
      m_access(kAccessBound), m_whole_slot(kWholeBound) {
  m_is_var_ref = 1;
}

// Access stays at the default kAccessResolved, so each lookup goes through findVariableAsResolved,
// where a behaviour's copy can take the variable's place.
KrVarRef::KrVarRef(KrVariable *variable, uint16_t index) : m_variable(variable), m_index(index), m_script_local(1) {
  m_is_var_ref = 1;
}

// The whole slot is worked out from m_access, which is sound only while m_access is declared
// before m_whole_slot in the class. By-reference parameters get no whole slot, because their
// container may carry a path.
KrVarRef::KrVarRef(KrScriptHandler *handler, KrVarRefKind kind, uint16_t index, bool by_value)
    : m_handler(handler),
      m_index(index),
      m_kind(kind),
      m_access(handler == nullptr                 ? kAccessResolved
               : kind == kKrVarRefKindVariable    ? kAccessLocal
               : by_value                         ? kAccessValue
                                                  : kAccessReference),
      m_whole_slot(m_access == kAccessLocal ? kWholeLocal : m_access == kAccessValue ? kWholeValue : kWholeNone) {
  m_is_var_ref = 1;
}

// The key count tells which member of the union is live. m_key_variable is borrowed from the
// single key and is not deleted separately.
KrVarRef::~KrVarRef() {
  if (m_key_count == 1) {
    delete m_key;
  } else if (m_key_count > 1) {
    for (uint32_t i = 0; i < m_key_count; ++i) delete m_keys[i];
    KrMemoryDeleteArray(m_keys);
  }
}

KrVariable *KrVarRef::findWholeVariableAsResolved(KrExecContext &context) {
  if (m_kind == kKrVarRefKindVariable) return findVariable(context);
  return findWholeParameter(context);
}

KrVariable *KrVarRef::findVariableAsResolved(KrExecContext &context) {
  // The behaviour's copy comes before m_variable, which is the script's own variable. Swapping the
  // two tests would make objects that share a behaviour share its script locals.
  if (m_script_local && context.getParentScriptUse() != nullptr)
    return KrTheVarRefFrames->getBehaviourVariable(context.getParentScriptUse(), m_index);
  if (m_variable != nullptr) return m_variable;
  return getLocal();
}

KrVariable *KrVarRef::getLocal() {
  if (m_handler != nullptr) return m_handler->getLocalVariable(m_index);
  return KrTheVarRefFrames->getLocal(nullptr, m_index);
}

KrContainer *KrVarRef::getBoundContainer() {
  if (m_handler != nullptr) return m_handler->getParameterContainer(m_index);
  return KrTheVarRefFrames->getParameterContainer(nullptr, m_index);
}

// Builds the full path in order: the path of a parameter's bound container first, then this node's
// own keys. If p is bound to a["x"], then p[2] resolves to the variable a with the path "x", 2.
// The variable is set last, so after a failure the container may hold some keys but has not been
// given a variable here.
bool KrVarRef::resolve(KrExecContext &context, KrContainer &r_container) {
  KrVariable *variable;
  if (m_kind == kKrVarRefKindParameter) {
    KrContainer *bound = getParameterContainer(context);
    if (bound == nullptr) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
    const KrKeyPath path = bound->getPath();
    for (size_t i = 0; i < path.size; ++i) {
      if (!KrContainerAppendKey(r_container, path[i])) {
        context.setStatus(kKrExecStatusError);
        return false;
      }
    }
    variable = bound->getVariable();
  } else {
    variable = findVariable(context);
  }
  if (variable == nullptr) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  for (uint32_t i = 0; i < m_key_count; ++i) {
    if (!AppendKey(context, r_container, getKey(i))) return false;
  }
  r_container.setVariable(variable);
  return true;
}

bool KrVarRef::evalContainer(KrExecContext &context, KrContainer &r_container) {
  return resolve(context, r_container);
}

// Covers x[i] while i holds a whole number such as 3. Being false is not an error: no status is
// set, and callers go on to resolve, which handles other keys and reports failures.
bool KrVarRef::findIndexedVariable(KrExecContext &context, KrVariable *&r_variable, KrArrayKey &r_key) {
  double number;
  int32_t index;
  if (m_key_variable == nullptr || m_kind != kKrVarRefKindVariable ||
      !m_key_variable->peekWholeNumber(context, number) || !KrExecRealIsIndex(number, index))
    return false;
  r_variable = findVariable(context);
  r_key = KrArrayKeyOfIndex(index);
  return r_variable != nullptr;
}

// Tries the cheapest route first: the whole variable, then one element under a counter, then a
// container with all its keys evaluated. The first two make no container, and the later ones run
// only when those before do not apply.
void KrVarRef::eval(KrExecContext &context, KrExecValue &r_value) {
  if (KrVariable *variable = findWholeVariable(context)) {
    if (!variable->copyTyped(r_value)) context.setStatus(kKrExecStatusError);
    return;
  }
  KrVariable *variable;
  KrArrayKey key;
  if (findIndexedVariable(context, variable, key)) {
    if (!variable->evalTypedAt(context, KrKeyPath(&key, 1), r_value)) context.setStatus(kKrExecStatusError);
    return;
  }
  KrContainer container;
  if (!resolve(context, container) || !container.evalTyped(context, r_value)) context.setStatus(kKrExecStatusError);
}

void KrVarRef::evalElementForNumber(KrExecContext &context, KrExecValue &r_value) {
  KrVariable *variable;
  KrArrayKey key;
  if (findIndexedVariable(context, variable, key)) {
    __KrValue *element = variable->getValueAt(KrKeyPath(&key, 1), context.getCaseSensitive());
    // Only an element that is already a number is taken in place. Anything else goes to eval,
    // which does the lookup again and converts nothing.
    if (KrValueGetTypeCode(element) == kKrValueTypeCodeNumber) {
      r_value.real = KrNumberFetchAsReal(static_cast<__KrNumber *>(element));
      r_value.type = kKrExecValueTypeDouble;
      return;
    }
  }
  eval(context, r_value);
}

// Takes the same three routes as eval, so a read and a write of the same node reach the same
// place.
bool KrVarRef::set(KrExecContext &context, __KrValue *value, KrStoreMode mode) {
  if (KrVariable *variable = findWholeVariable(context)) return variable->setWithModeAt(context, value, KrKeyPath(), mode);
  KrVariable *variable;
  KrArrayKey key;
  if (findIndexedVariable(context, variable, key))
    return variable->setWithModeAt(context, value, KrKeyPath(&key, 1), mode);
  KrContainer container;
  return resolve(context, container) &&
         container.getVariable()->setWithModeAt(context, value, container.getPath(), mode);
}

// Takes over x_value: the caller must not use or release its old content afterwards, whether or
// not the store succeeds.
bool KrVarRef::setTyped(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode) {
  if (KrVariable *variable = findWholeVariable(context)) {
    // A number put into a whole variable goes in as it is.
    if (mode == kKrStoreModeInto && x_value.type == kKrExecValueTypeDouble) {
      variable->storeNumber(context, x_value.real);
      // A double owns nothing, so emptying the slot is enough.
      x_value = KrExecValue{};
      return true;
    }
    return variable->setTypedWithModeAt(context, x_value, KrKeyPath(), mode);
  }
  KrVariable *variable;
  KrArrayKey key;
  if (findIndexedVariable(context, variable, key))
    return variable->setTypedWithModeAt(context, x_value, KrKeyPath(&key, 1), mode);
  KrContainer container;
  if (!resolve(context, container)) {
    // No store has received the value yet, so it has to be released here or it would leak.
    KrExecValueRelease(x_value);
    return false;
  }
  return container.getVariable()->setTypedWithModeAt(context, x_value, container.getPath(), mode);
}

// Range edits and removal have no quick route: even a keyless node is resolved to a container,
// whose own operation does the work.
bool KrVarRef::replaceRange(KrExecContext &context, __KrValue *value, KrRange range) {
  KrContainer container;
  return resolve(context, container) && container.replaceRange(context, value, range);
}

bool KrVarRef::deleteRange(KrExecContext &context, KrRange range) {
  KrContainer container;
  return resolve(context, container) && container.deleteRange(context, range);
}

bool KrVarRef::remove(KrExecContext &context) {
  KrContainer container;
  return resolve(context, container) && container.remove(context);
}

KrVariable *KrVarRef::getVariable(KrExecContext &context) {
  // Keys are ignored: for x[1] this gives x. A caller that needs the element has to resolve.
  return m_kind == kKrVarRefKindParameter ? nullptr : findVariable(context);
}

KrContainer *KrVarRef::getParameterContainer(KrExecContext &) {
  return m_kind == kKrVarRefKindParameter ? getBoundContainer() : nullptr;
}

KrKeyPath KrVarRef::getParameterPath(KrExecContext &context) {
  // A node that is no parameter, or has no container bound, gives an empty path, which looks the
  // same as a parameter bound to a whole variable.
  KrContainer *container = getParameterContainer(context);
  return container != nullptr ? container->getPath() : KrKeyPath();
}

// The bound variable or the handler's local, never a copy or a parameter.
KrVariable *KrVarRef::getDirectVariable() {
  // For a script local this is the script's own variable, even while a behaviour's use would make
  // reads go to a copy.
  if (m_variable != nullptr) return m_variable;
  return m_kind == kKrVarRefKindVariable ? getLocal() : nullptr;
}

bool KrVarRef::setNativeString(const char *chars, uint32_t length) {
  KrVariable *variable = getDirectVariable();
  // False for a parameter, which has no direct variable; clear does nothing in that case.
  return variable != nullptr && variable->setNativeString(chars, length);
}

void KrVarRef::clear() {
  KrVariable *variable = getDirectVariable();
  if (variable != nullptr) variable->clear();
}

void KrVarRef::endUnquotedLiteral() {
  KrVariable *variable = getDirectVariable();
  // Goes further than setNativeString and clear: a parameter passes the call to the variable its
  // container is bound to, whatever the container's path.
  if (variable == nullptr && m_kind == kKrVarRefKindParameter) {
    KrContainer *bound = getBoundContainer();
    if (bound != nullptr) variable = bound->getVariable();
  }
  if (variable != nullptr) variable->endUnquotedLiteral();
}

bool KrDeferredVarRef::force(KrExecContext &context) {
  // The flag is tested at each evaluation, so a variable that is no longer deferred costs only
  // this test.
  if (!m_variable->flags.deferred) return true;
  if (KrVariableForceDeferred(static_cast<KrDeferredVariable *>(m_variable)) == kKrExecStatusNormal) return true;
  context.setStatus(kKrExecStatusError);
  return false;
}

void KrDeferredVarRef::eval(KrExecContext &context, KrExecValue &r_value) {
  // When forcing fails, r_value is not written and the context carries the error.
  if (force(context)) KrVarRef::eval(context, r_value);
}

bool KrDeferredVarRef::evalContainer(KrExecContext &context, KrContainer &r_container) {
  // The value must be made before the container is resolved, since whoever gets the container
  // works on the variable without passing through this node again.
  return force(context) && KrVarRef::evalContainer(context, r_container);
}

KrVarRef *KrVariable::newVarRef() {
  // The flag picks the class once, when the node is made. The caller owns the node and must expect
  // null when memory runs out.
  if (flags.deferred) return new (std::nothrow) KrDeferredVarRef(this);
  return new (std::nothrow) KrVarRef(this);
}

bool KrLocalNumber::find(KrExpression *node) {
  if (node->getKnownNumber() != nullptr) {
    // Points at the node's own number rather than copying it, so the node must outlive this
    // operand.
    literal = node->getKnownNumber();
    return true;
  }
  KrVarRef *variable = node->getVarRef();
  // The comparison also rejects a null reference before it is used. A local x passes, while x[1],
  // a parameter or a global returns false.
  if (variable != node || !variable->isWholeLocal()) return false;
  local = variable->getLocalSlot();
  return true;
}
