// assert: whether the assertion holds by its form, and the "assertError"
// message of one that does not.
#include "engine/exec/engine-commands.h"
#include "engine/objects/object.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/error-list.h"
#include "engine/script/handler.h"

namespace {

// The forms, as the assert node numbers them.
enum : uint32_t { kPlain = 0, kTrue = 1, kFalse = 2, kSuccess = 3, kFailure = 4 };

void SendAssertError(KrExecContext &context) {
  KrObject *object = context.getObject();
  if (object == nullptr) return;
  KrScriptHandler *handler = context.getHandler();
  KrAutoValue<__KrString> line, column, long_id;
  if (!context.formatInt32(context.getLine(), line.out()) || !context.formatInt32(context.getColumn(), column.out()) ||
      !object->formatName(kKrNameFormLongId, 0, long_id.out())) {
    KrErrorReset();
    context.setStatus(kKrExecStatusNormal);
    return;
  }
  __KrString *handler_name = handler != nullptr ? KrNameGetString(handler->getName()) : kKrEmptyString;
  // Its outcome does not matter: the script goes on either way.
  object->messageWithFourStrings(KrNameAssertError, handler_name, *line, *column, *long_id);
}

}  // namespace

void KrEngineExecAssert(KrExecContext &context, uint32_t form, bool evaluated, bool value) {
  bool holds;
  switch (form) {
    case kSuccess:
      holds = evaluated;
      break;
    case kFailure:
      holds = !evaluated;
      break;
    default:
      if (!evaluated) {
        context.setStatus(kKrExecStatusError);
        return;
      }
      holds = form == kFalse ? !value : value;
      break;
  }
  if (holds) return;
  if (KrExecErrors != nullptr) KrExecErrors->clear();
  SendAssertError(context);
}
