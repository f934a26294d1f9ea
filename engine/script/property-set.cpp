// Setting a property through its node: a global one through its row, an
// object's through the chunk that names the object, a variable directly.
#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/property-table.h"
#include "engine/script/var-ref.h"

void KrProperty::set(KrExecContext &context, __KrValue *value) {
  if (m_variable != nullptr && m_property != kKrPropertyNamedByVariable) {
    m_variable->set(context, value, kKrStoreModeInto);
    return;
  }
  // Neither an adjective form nor a count can be set.
  if (m_function != 0 || m_count_type != 0) return throwHere(context, kKrExecErrorPropertyCantSet);
  KrExecValue typed;
  typed.valueref = value;
  typed.type = kKrExecValueTypeAny;
  if (m_object == nullptr) {
    KrAutoValue<__KrName> key;
    const KrPropertyInfo *row = findGlobalRow(context, key.out());
    if (context.hasError()) return;
    if (row == nullptr || row->setter == nullptr) return throwHere(context, kKrExecErrorPropertyCantSet);
    KrPropertyInfoCallSetter(context, *row, *key, typed);
    return;
  }
  uint32_t id;
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrName> key;
  if (!resolveName(context, id, name.out(), key.out())) return;
  const bool stored = name ? m_object->setCustomProperty(context, *name, *key, value)
                           : m_object->setProperty(context, id, key ? *key : kKrEmptyName, m_effective != 0, typed);
  if (!stored) throwHere(context, kKrExecErrorPropertyObjectSet);
}
