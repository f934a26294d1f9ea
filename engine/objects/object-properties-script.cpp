// The script and behaviour properties: an object's script text, read and
// replaced through its stack's script access, and its behaviour reference.
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/runtime/script-errors.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

namespace {

// The stack whose scripts are locked with a password, or null.
KrStack *LockedStack(KrObject *object) {
  KrStack *stack = object->getStack();
  return stack != nullptr && !stack->isUnlocked() ? stack : nullptr;
}

void Fail(KrExecContext &context) {
  KrErrorReset();
  context.setStatus(kKrExecStatusError);
}

}  // namespace

void KrObject::getScriptProperty(KrExecContext &context, __KrString *&r_text) {
  r_text = nullptr;
  if (LockedStack(this) != nullptr) {
    context.throwError(kKrExecErrorScriptsLocked);
    return;
  }
  KrStack *stack = getStack();
  if (stack != nullptr) stack->beginScriptAccess();
  r_text = KrValueRetain(m_script);
  if (stack != nullptr) stack->endScriptAccess();
}

// Templates (id 0) keep the text alone; other objects compile it at once,
// and a script that does not compile stays, its errors in the result.
void KrObject::setScriptProperty(KrExecContext &context, __KrString *text) {
  if (LockedStack(this) != nullptr) {
    context.throwError(kKrExecErrorScriptsLocked);
    return;
  }
  if (m_running_handlers > 0) {
    context.throwError(kKrExecErrorScriptRunning);
    return;
  }
  if (text == nullptr || KrStringGetLength(text) == 0) {
    setScriptText(kKrEmptyString);
    m_handler_bits = 0;
    return;
  }
  // The text ends with a line feed.
  KrAutoValue<__KrString> edited;
  KrAutoValue<__KrString> script;
  if (!KrStringMutableCopy(text, edited.out()) ||
      (KrStringGetCharAtIndex(text, KrStringGetLength(text) - 1) != u'\n' &&
       !KrStringAppendNativeChars(edited.get(), "\n", 1)) ||
      !KrStringCopy(edited.get(), script.out())) {
    Fail(context);
    return;
  }
  setScriptText(script.get());
  if (KrStack *stack = getStack()) stack->endScriptAccess();
  if (m_id != 0) {
    m_handler_bits = 0;
    parseScript(false, true);
  }
  if (KrParseErrors == nullptr || KrParseErrors->getCount() == 0) {
    context.setTheResultToEmpty();
    return;
  }
  KrAutoValue<__KrString> errors;
  if (!KrParseErrors->copyAsString(errors.out())) {
    Fail(context);
    return;
  }
  context.setTheResultToValue(errors.get());
  KrParseErrors->clear();
}

void KrObject::getBehaviorProperty(KrExecContext &context, __KrString *&r_text) {
  r_text = nullptr;
  KrParentScript *reference = getParentScript();
  if (reference == nullptr) return;
  const bool made = reference->getId() == 0
                        ? KrStringFormat(r_text, "stack \"%@\"", reference->getStackName())
                        : KrStringFormat(r_text, "button id %d of stack \"%@\"", int(reference->getId()),
                                         reference->getStackName());
  if (!made) Fail(context);
}
