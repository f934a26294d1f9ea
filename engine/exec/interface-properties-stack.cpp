// The settings that name stacks and objects: the default stack and its
// background editing, the default menu bar, the recent cards, the dialog
// data; the process type; and the label or name a stack is printed under.
#include "engine/exec/interface-properties.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-reference.h"
#include "engine/objects/recent-cards.h"
#include "engine/objects/stack-menu.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/variable.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

constexpr uint32_t kProcessTypeForeground = 1;

void GetRecentList(KrExecContext &context, uint32_t form, __KrString *&r_value) {
  r_value = nullptr;
  if (!KrRecentCards.getList(context, nullptr, form, r_value)) {
    KrErrorReset();
    r_value = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}

}  // namespace

KrObject *KrInterfaceResolveObjectText(KrExecContext &context, __KrString *text) {
  return KrObjectResolveReferenceText(context, text);
}

bool KrStack::getLabelOrName(__KrString *&r_text) {
  __KrString *label = getTitle();
  if (label != nullptr && !KrStringIsEmpty(label)) {
    r_text = KrValueRetain(label);
    return true;
  }
  r_text = KrValueRetain(KrNameGetString(getName()));
  return true;
}

void KrInterfaceGetDialogData(KrExecContext &, __KrValue *&r_value) {
  r_value = KrValueRetain(Krdialogdata != nullptr ? Krdialogdata->getValue() : kKrEmptyString);
}
void KrInterfaceSetDialogData(KrExecContext &context, __KrValue *value) {
  if (Krdialogdata == nullptr || !Krdialogdata->setValue(value)) {
    context.dropErrorAndFail();
  }
}

// The default stack's own editBackground: whether it edits a background.
void KrInterfaceGetEditBackground(KrExecContext &, bool &r_value) {
  KrStack *stack = KrDefaultStack.getObject();
  r_value = stack != nullptr && stack->hasEditedBackground();
}
void KrInterfaceSetEditBackground(KrExecContext &context, bool value) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return;
  if (!stack->setBoolProp(context, 0, kKrPropertyEditbackground, false, value) && !context.hasError())
    context.setStatus(kKrExecStatusError);
}

void KrInterfaceGetRecentCards(KrExecContext &context, __KrString *&r_value) {
  GetRecentList(context, kKrNameFormLongId, r_value);
}
void KrInterfaceGetRecentNames(KrExecContext &context, __KrString *&r_value) {
  GetRecentList(context, kKrNameFormShortName, r_value);
}

// The short name, which setting takes back.
void KrInterfaceGetDefaultStack(KrExecContext &context, __KrString *&r_value) {
  r_value = nullptr;
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return;
  if (!stack->getNameProp(kKrNameFormShortName, r_value)) {
    KrErrorReset();
    r_value = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}

// The name is looked for from the default stack: itself, its family, then
// every stack.
void KrInterfaceSetDefaultStack(KrExecContext &context, __KrString *value) {
  KrAutoValue<__KrName> name;
  if (!KrNameCreate(value != nullptr ? value : kKrEmptyString, name.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrStack *from = KrDefaultStack.getObject();
  KrStack *stack = from != nullptr                ? from->findStackByName(*name)
                   : KrTheDispatcher != nullptr ? KrTheDispatcher->findStackByName(*name)
                                                : nullptr;
  if (stack == nullptr) {
    context.throwError(kKrExecErrorDefaultStackNotFound);
    return;
  }
  KrDefaultStack.setObject(stack);
}

void KrInterfaceGetDefaultMenubar(KrExecContext &context, __KrName *&r_value) {
  r_value = nullptr;
  KrObject *group = KrDefaultMenubar.getObject();
  KrAutoValue<__KrString> text;
  if (group == nullptr) {
    r_value = KrValueRetain(kKrEmptyName);
    return;
  }
  if (!group->getNameProp(kKrNameFormLongName, text.out()) || !KrNameCreate(*text, r_value)) {
    KrErrorReset();
    r_value = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}

// A group of the default stack, by name or number, else a group the text
// names as an object reference.
void KrInterfaceSetDefaultMenubar(KrExecContext &context, __KrName *value) {
  KrStack *stack = KrDefaultStack.getObject();
  __KrString *text = value != nullptr ? KrNameGetString(value) : kKrEmptyString;
  KrObject *group = stack != nullptr ? stack->getObjectByName(kKrObjectTypeGroup, text) : nullptr;
  if (group == nullptr) group = KrInterfaceResolveObjectText(context, text);
  if (group == nullptr || group->getType() != kKrObjectTypeGroup) {
    context.throwError(kKrExecErrorMenubarNotFound);
    return;
  }
  KrDefaultMenubar.setObject(static_cast<KrGroup *>(group));
  KrTheInterfaceServices->updateMenubar();
}

// This platform has no process type of its own: every process is in the
// foreground, and a script is told so.
void KrInterfaceGetProcessType(KrExecContext &context, uint32_t &r_value) {
  r_value = kProcessTypeForeground;
  context.setTheResultToCString("not supported");
}
void KrInterfaceSetProcessType(KrExecContext &context, uint32_t) {
  context.setTheResultToCString("not supported");
}
