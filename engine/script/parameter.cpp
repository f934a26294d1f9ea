// Call arguments: storing and reading an argument's value, and evaluating its
// expression or the container it names.
#include "engine/script/parameter.h"

#include "engine/script/exec-errors.h"
#include "engine/script/var-ref.h"
#include "foundation/memory.h"

// Keeps a call argument as an expression to evaluate, as a stored value, or both. The evalArgument
// and evalAs methods work from the expression, while eval and evalTyped read the stored value
// unless a container is set, which then comes first. Records are allocated without exceptions, so
// a failed new gives null and callers must check for it. KrParameterChain links records holding
// values and owns them until take.
void *KrParameter::operator new(size_t size, const std::nothrow_t &) noexcept {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

void KrParameter::operator delete(void *block) noexcept { KrMemoryDelete(block); }

// Neither the next record nor m_container is deleted here, so whoever owns a chain must walk it.
KrParameter::~KrParameter() {
  delete m_argument;
  KrExecValueRelease(m_value);
}

void KrParameter::setArgument(KrExpression *argument) {
  delete m_argument;
  m_argument = argument;
  // A chunk of a variable answers the variable's reference but is a value:
  // only the reference node itself is a container.
  m_names_variable = argument != nullptr && argument->getVarRef() == argument;
}

// The parameter takes a reference of its own; the caller keeps the one it has.
void KrParameter::setValue(__KrValue *value) {
  KrExecValueRelease(m_value);
  KrExecValueSetFromValue(m_value, KrValueRetain(value));
}

void KrParameter::assignValue(KrExecContext &, __KrValue *value) { setValue(value); }

// Moves the value in. The source is emptied so that its reference has one owner and is not
// released twice.
void KrParameter::setExecValue(KrExecValue &x_value) {
  KrExecValueRelease(m_value);
  m_value = x_value;
  x_value = KrExecValue{};
}

bool KrParameter::replaceExecValue(const KrExecValue &value) {
  KrExecValue copy;
  // The copy is made first, so a failure leaves the old value in place.
  if (!KrExecValueCopy(value, copy)) return false;
  setExecValue(copy);
  return true;
}


void KrParameter::setRectangle(KrExecRectangle rectangle) {
  KrExecValueRelease(m_value);
  KrExecValueSetRectangle(m_value, rectangle);
}

__KrValue *KrParameter::getValue() { return KrExecValueGetValueInPlace(m_value); }

bool KrParameter::eval(KrExecContext &context, __KrValue *&r_value) {
  if (m_container != nullptr) return m_container->copyValue(context, r_value);
  // A slot of type none with a null reference was never given a value and reads as the empty
  // string.
  if (m_value.type == kKrExecValueTypeNone && m_value.valueref == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  // This relies on the order of the type constants: those up to kKrExecValueTypeNumber are copied
  // as references, and the later ones are converted to a value first.
  if (m_value.type <= kKrExecValueTypeNumber) return KrValueCopy(m_value.valueref, r_value);
  return context.execValueToValue(m_value.type, m_value, r_value);
}

// Keeps the stored type where eval would convert. An unset value is copied as it stands and does
// not become the empty string.
bool KrParameter::evalTyped(KrExecContext &context, KrExecValue &r_value) {
  if (m_container == nullptr) return KrExecValueCopy(m_value, r_value);
  if (!m_container->copyValue(context, r_value.valueref)) return false;
  r_value.type = kKrExecValueTypeAny;
  return true;
}

bool KrParameter::evalArgumentAsString(KrExecContext &context, __KrString *&r_text) {
  // An empty parameter has no expression: in f(1,) the parser adds a second record without parsing
  // one, and it evaluates to the empty string.
  if (m_argument == nullptr) {
    r_text = KrValueRetain(kKrEmptyString);
    return true;
  }
  return context.evalExprAsString(m_argument, kKrExecErrorBadArgument, r_text);
}

bool KrParameter::evalAsValue(KrExecContext &context, __KrValue *&r_value) {
  if (m_argument == nullptr) {
    r_value = KrValueRetain(kKrEmptyString);
    return true;
  }
  return context.evalExprAsValue(m_argument, kKrExecErrorBadArgument, r_value);
}

bool KrParameter::evalAsExecValue(KrExecContext &context, KrExecValue &r_value) {
  if (m_argument == nullptr) {
    r_value.valueref = KrValueRetain(kKrEmptyString);
    r_value.type = kKrExecValueTypeString;
    return true;
  }
  m_argument->eval(context, r_value);
  // eval returns nothing, so the context's status decides.
  if (!context.hasError()) return true;
  context.throwError(kKrExecErrorBadArgument);
  return false;
}

// An empty parameter names no container and gives false without raising an error.
bool KrParameter::evalContainer(KrExecContext &context, KrContainer &r_container) {
  return m_argument != nullptr && m_argument->evalContainer(context, r_container);
}

// Counts arguments and not distinct variables: f(x, x + 1, x) gives 2.
uint32_t KrParameterCountReferences(KrParameter *first) {
  uint32_t count = 0;
  for (KrParameter *parameter = first; parameter != nullptr; parameter = parameter->getNext()) {
    if (parameter->namesVariable()) count += 1;
  }
  return count;
}

KrParameterChain::~KrParameterChain() {
  while (m_first != nullptr) {
    // The link is read before the record holding it is deleted.
    KrParameter *next = m_first->getNext();
    delete m_first;
    m_first = next;
  }
}

// The new record retains the value, so the caller still has to release its own reference. On
// failure the chain is unchanged.
bool KrParameterChain::append(__KrValue *value) {
  KrParameter *parameter = new (std::nothrow) KrParameter;
  if (parameter == nullptr) return KrErrorThrowOutOfMemory();
  parameter->setValue(value);
  if (m_last == nullptr)
    m_first = parameter;
  else
    m_last->setNext(parameter);
  m_last = parameter;
  return true;
}

KrParameter *KrParameterChain::take() {
  KrParameter *first = m_first;
  // Both ends are cleared, so a later append starts a new chain and does not link to a record
  // given away. The caller must now delete each record.
  m_first = m_last = nullptr;
  return first;
}
