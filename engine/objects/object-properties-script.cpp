// The script and behaviour properties: an object's script text, read and
// replaced through its stack's script access, its behaviour reference, and
// what development tools read of the compiled script.
#include <memory>

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/object-path-list.h"
#include "engine/objects/object.h"
#include "engine/objects/script-description.h"
#include "engine/objects/stack.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "engine/script/parse-errors.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/mode-hooks.h"

namespace {

// The stack whose scripts are locked with a password, or null.
KrStack *LockedStack(KrObject *object) {
  KrStack *stack = object->getStack();
  return stack != nullptr && !stack->isUnlocked() ? stack : nullptr;
}

// Scripts are read and written only where editing is allowed, and not in a
// stack whose scripts are locked.
bool MayAccessScript(KrExecContext &context, KrObject *object) {
  if (KrTheDispatcher != nullptr && !KrTheDispatcher->isEditingAllowed(true)) {
    context.throwError(kKrExecErrorScriptEditingNotAllowed);
    return false;
  }
  if (LockedStack(object) != nullptr) {
    context.throwError(kKrExecErrorScriptsLocked);
    return false;
  }
  return true;
}

}  // namespace

void KrObject::getScriptProperty(KrExecContext &context, __KrString *&r_text) {
  r_text = nullptr;
  if (!MayAccessScript(context, this)) return;
  KrStack *stack = getStack();
  if (stack != nullptr) stack->beginScriptAccess();
  r_text = KrValueRetain(m_script);
  if (stack != nullptr) stack->endScriptAccess();
}

// Templates (id 0) keep the text alone; other objects compile it at once,
// and a script that does not compile stays, its errors in the result.
void KrObject::setScriptProperty(KrExecContext &context, __KrString *text) {
  if (!MayAccessScript(context, this)) return;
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
    context.dropErrorAndFail();
    return;
  }
  setScriptText(script.get());
  if (KrStack *stack = getStack()) stack->endScriptAccess();
  if (KrModeScriptSetCheck(m_id)) {
    m_handler_bits = 0;
    parseScript(false, true);
  }
  if (KrParseErrors == nullptr || KrParseErrors->getCount() == 0) {
    context.setTheResultToEmpty();
    return;
  }
  KrAutoValue<__KrString> errors;
  if (!KrParseErrors->copyAsString(errors.out())) {
    context.dropErrorAndFail();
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
  if (!made) context.dropErrorAndFail();
}

void KrObject::listHandlers(KrExecContext &context, __KrProperList *&r_lines) {
  r_lines = nullptr;
  if (!parseScript(false, false) || m_handlers == nullptr) return;
  if (!m_handlers->listHandlers(true, false, r_lines)) context.dropErrorAndFail();
}

// Objects of locked stacks keep their handlers to themselves; only the
// object's own private handlers are listed, and each object's first line
// names it.
void KrObject::listMessagePathHandlers(KrExecContext &context, __KrProperList *&r_lines) {
  r_lines = nullptr;
  KrObjectPathList *collected = nullptr;
  if (!KrObjectCollectMessagePath(this, collected)) {
    context.dropErrorAndFail();
    return;
  }
  std::unique_ptr<KrObjectPathList> path(collected);
  KrAutoValue<__KrProperList> lines;
  if (!KrProperListCreateMutable(lines.out())) {
    context.dropErrorAndFail();
    return;
  }
  for (uint32_t index = 0; index < path->getCount(); ++index) {
    KrObject *object = path->get(index);
    if (LockedStack(object) != nullptr || object->m_handlers == nullptr) continue;
    KrAutoValue<__KrProperList> listed;
    if (!object->m_handlers->listHandlers(object == this, true, listed.out()) ||
        !KrProperListAppendList(lines.get(), listed.get())) {
      context.dropErrorAndFail();
      return;
    }
  }
  if (!KrProperListCopy(lines.get(), r_lines)) context.dropErrorAndFail();
}

void KrObject::describeScript(KrExecContext &context, __KrValue *&r_value) {
  r_value = nullptr;
  if (LockedStack(this) != nullptr) {
    context.throwError(kKrExecErrorScriptsLocked);
    return;
  }
  __KrArray *description = nullptr;
  if (!KrObjectDescribeScript(this, true, description)) {
    context.dropErrorAndFail();
    return;
  }
  r_value = description;
}

// Keys 1 to n, one for each object of the path whose stack is not locked:
// its long id and its script's description, private handlers of this
// object only.
void KrObject::describeMessagePathScripts(KrExecContext &context, __KrValue *&r_value) {
  r_value = nullptr;
  KrObjectPathList *collected = nullptr;
  if (!KrObjectCollectMessagePath(this, collected)) {
    context.dropErrorAndFail();
    return;
  }
  std::unique_ptr<KrObjectPathList> path(collected);
  KrAutoValue<__KrArray> answer;
  if (!KrArrayCreateMutable(answer.out())) {
    context.dropErrorAndFail();
    return;
  }
  int32_t next = 1;
  for (uint32_t index = 0; index < path->getCount(); ++index) {
    KrObject *object = path->get(index);
    if (LockedStack(object) != nullptr) continue;
    KrAutoValue<__KrString> long_id;
    KrAutoValue<__KrArray> description, entry;
    if (!object->formatName(kKrNameFormLongId, 0, long_id.out()) ||
        !KrObjectDescribeScript(object, object == this, description.out()) || !KrArrayCreateMutable(entry.out()) ||
        !KrArrayStoreValue(entry.get(), false, KrNAME("object"), long_id.get()) ||
        !KrArrayStoreValue(entry.get(), false, KrNAME("description"), description.get()) ||
        !KrArrayStoreValueAtIndex(answer.get(), next++, entry.get())) {
      context.dropErrorAndFail();
      return;
    }
  }
  r_value = answer.take();
}

namespace {

// The handler kinds a variables key names by its letter; any other letter
// is a message handler.
KrScriptHandlerKind KindOfLetter(char16_t letter) {
  switch (letter) {
    case u'A': return kKrScriptHandlerKindAfter;
    case u'B': return kKrScriptHandlerKindBefore;
    case u'F': return kKrScriptHandlerKindFunction;
    case u'G': return kKrScriptHandlerKindGetprop;
    case u'S': return kKrScriptHandlerKindSetprop;
    default: return kKrScriptHandlerKindMessage;
  }
}

}  // namespace

void KrObject::listVariables(KrExecContext &context, __KrName *key, __KrString *&r_names) {
  r_names = nullptr;
  if (!parseScript(false, false) || m_handlers == nullptr) {
    r_names = KrValueRetain(kKrEmptyString);
    return;
  }
  if (key == nullptr) {
    KrAutoValue<__KrString> locals, globals;
    if (!m_handlers->getLocalNames(locals.out()) || !m_handlers->getGlobalNames(globals.out()) ||
        !KrStringFormat(r_names, "%@\n%@", locals.get(), globals.get()))
      context.dropErrorAndFail();
    return;
  }
  __KrString *text = KrNameGetString(key);
  const uint32_t length = KrStringGetLength(text);
  if (length < 2 || KrStringGetCharAtIndex(text, 1) != u',') {
    r_names = KrValueRetain(kKrEmptyString);
    return;
  }
  KrAutoValue<__KrString> handler_text;
  KrAutoValue<__KrName> handler_name;
  KrScriptHandler *handler = nullptr;
  if (!KrStringCopySubstring(text, KrRange{2, length - 2}, handler_text.out()) ||
      !KrNameCreate(handler_text.get(), handler_name.out())) {
    context.dropErrorAndFail();
    return;
  }
  if (!m_handlers->findHandler(KindOfLetter(KrStringGetCharAtIndex(text, 0)), handler_name.get(), handler) ||
      handler == nullptr)
    return;
  if (!handler->getVariableNames(true, r_names)) context.dropErrorAndFail();
}

void KrObject::listBehaviorUses(KrExecContext &context, __KrArray *&r_uses) {
  r_uses = nullptr;
  KrParentScript *reference = KrParentScriptFindByObject(this);
  const bool made = reference != nullptr ? reference->listUses(r_uses) : KrArrayCreateMutable(r_uses);
  if (!made) context.dropErrorAndFail();
}
