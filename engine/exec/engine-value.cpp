// value(): a text evaluated as one expression, in the running context or,
// given an object, in that object's script environment.
#include "engine/exec/engine-commands.h"
#include "engine/objects/object.h"
#include "engine/script/exec-errors.h"

namespace {

bool IsEmpty(__KrString *text) { return KrStringGetLength(text) == 0; }

}  // namespace

void KrEngineEvalValue(KrExecContext &context, __KrString *text, __KrValue *&r_value) {
  r_value = nullptr;
  if (IsEmpty(text)) {
    r_value = KrValueRetain(kKrEmptyString);
    return;
  }
  KrAutoValue<> value;
  if (!context.evalExpressionText(text, value.out())) {
    context.throwError(kKrExecErrorValueFailed, text);
    return;
  }
  r_value = value.take();
}

void KrEngineEvalValueWithObject(KrExecContext &context, __KrString *text, const KrChunkObjectRef &object,
                                 __KrValue *&r_value) {
  r_value = nullptr;
  if (IsEmpty(text)) {
    r_value = KrValueRetain(kKrEmptyString);
    return;
  }
  // The running context's settings and handler, with the object in it.
  KrExecContext copy(context);
  copy.setObject(object.object, object.part);
  KrAutoValue<> value;
  object.object->evalExpression(copy, text, value.out());
  if (copy.hasError()) {
    context.throwError(kKrExecErrorValueFailed, text);
    return;
  }
  r_value = value.take();
}
