// Who is running: me, the target (by name, or a field target's text for the
// plain word) and an object's owner, each read through the object's own
// property.
#include "engine/exec/engine-functions-private.h"
#include "engine/exec/engine-functions.h"
#include "engine/objects/object.h"
#include "engine/script/keyword-table.h"

namespace {

bool Property(KrExecContext &context, KrObject *object, uint32_t part, uint32_t property, __KrString *&r_text) {
  if (object->getStringProp(context, part, property, false, r_text)) return true;
  // The status is set only when the context has no error yet, so one raised while the property was
  // read stays as it is.
  if (!context.hasError()) context.setStatus(kKrExecStatusError);
  return false;
}

bool IsButtonOrField(KrObject *object) {
  return object->getType() == kKrObjectTypeButton || object->getType() == kKrObjectTypeField;
}

}  // namespace

// Buttons and fields answer with their text, other objects with their name. The part comes from
// the context, so it belongs to the object being asked.
bool KrEngineEvalMe(KrExecContext &context, __KrString *&r_me) {
  KrObject *object = context.getObject();
  if (object == nullptr) return KrEngineFunctionsEmpty(r_me);
  return Property(context, object, context.getPart(), IsButtonOrField(object) ? kKrPropertyText : kKrPropertyName,
                  r_me);
}

bool KrEngineEvalTarget(KrExecContext &context, __KrString *&r_target) {
  uint32_t part;
  // The call also fills in part, which must go on to the property read with this target.
  KrObject *target = KrTarget.get(part);
  if (target == nullptr) return KrEngineFunctionsEmpty(r_target);
  return Property(context, target, part, kKrPropertyName, r_target);
}

bool KrEngineEvalTargetText(KrExecContext &context, __KrString *&r_target) {
  uint32_t part;
  KrObject *target = KrTarget.get(part);
  if (target == nullptr) return KrEngineFunctionsEmpty(r_target);
  // Only a field gives its text here; a button target still gives its name, unlike in
  // KrEngineEvalMe.
  const bool field = target->getType() == kKrObjectTypeField;
  return Property(context, target, part, field ? kKrPropertyText : kKrPropertyName, r_target);
}

// The object is used without a test for null, so the reference must hold one; there is no empty
// answer as for the target.
bool KrEngineEvalOwner(KrExecContext &context, const KrChunkObjectRef &object, __KrString *&r_owner) {
  return Property(context, object.object, object.part, kKrPropertyOwner, r_owner);
}
