// What chunks ask of the objects they name, answered by the object model:
// the object's kind and property table, its properties and custom
// properties, its text, and the objects counted inside it.
#include "engine/exec/interface-object-text.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/script/chunk-object-hooks.h"
#include "engine/script/exec-errors.h"

namespace {

uint32_t GetType(KrObject *object) { return object->getType(); }

const KrPropertyTable *GetPropertyTable(KrObject *object) { return object->getPropertyTable(); }

bool GetProp(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key,
             bool effective, KrExecValue &r_value) {
  return object.object->getProp(context, object.part, property, key, effective, r_value);
}

bool SetProp(KrExecContext &context, const KrChunkObjectRef &object, uint32_t property, __KrName *key,
             bool effective, const KrExecValue &value) {
  return object.object->setProp(context, object.part, property, key, effective, value);
}

__KrName *GetCustomPropertySetName(KrObject *object) { return object->getCustomPropertySetName(); }

bool GetCustomProp(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property, __KrName *key,
                   __KrValue *&r_value) {
  return object->getCustomProp(context, set_name, property, key, r_value);
}

bool SetCustomProp(KrExecContext &context, KrObject *object, __KrName *set_name, __KrName *property, __KrName *key,
                   __KrValue *value) {
  return object->setCustomProp(context, set_name, property, key, value);
}

void NoteChange(KrObject *object, uint32_t property) { object->noteChange(property); }

uint32_t CountMarkedCards(KrStack *stack) {
  uint32_t count = 0;
  KrCard *first = stack != nullptr ? stack->getCards() : nullptr;
  KrCard *card = first;
  if (card == nullptr) return 0;
  do {
    if (card->isMarked()) count += 1;
    card = static_cast<KrCard *>(card->nextNode());
  } while (card != first);
  return count;
}

// A stack counts its cards, backgrounds, substacks and clips, and the
// controls of its current card; a card the controls it shows; a group the
// controls inside it, which for groups and any control would count the
// group too.
bool CountObjects(KrExecContext &context, KrObject *object, KrChunkType type, uint32_t container,
                  uint32_t &r_count) {
  r_count = 0;
  if (object == nullptr) object = KrDefaultStack.getObject();
  if (object == nullptr) {
    context.throwError(kKrExecErrorChunkNoObject);
    return false;
  }
  if (type == kKrChunkMarked) {
    r_count = CountMarkedCards(object->getStack());
    return true;
  }
  uint16_t count = 0;
  switch (object->getType()) {
    case kKrObjectTypeStack: {
      auto *stack = static_cast<KrStack *>(object);
      KrCard *card = stack->getCurrentCard();
      if (KrObjectTypeIsControl(type) && container != 0) {
        if (card != nullptr) card->countControls(type, container, nullptr, count, true);
      } else {
        stack->countObjects(type, nullptr, count);
      }
      break;
    }
    case kKrObjectTypeCard:
      static_cast<KrCard *>(object)->countControls(type, container, nullptr, count, true);
      break;
    case kKrObjectTypeGroup:
      static_cast<KrGroup *>(object)->countControls(type, nullptr, count);
      if ((type == kKrObjectTypeGroup || type == kKrObjectTypeControl) && count > 0) count -= 1;
      break;
    default:
      break;
  }
  r_count = count;
  return true;
}

}  // namespace

void KrInterfaceInstallChunkObjectHooks() {
  KrTheChunkObjectHooks = {
      GetType,
      GetPropertyTable,
      GetProp,
      SetProp,
      GetCustomPropertySetName,
      GetCustomProp,
      SetCustomProp,
      NoteChange,
      KrInterfaceEvalTextOfObject,
      KrInterfaceMarkObjectText,
      KrInterfaceEvalTextOfFunctionObject,
      CountObjects,
  };
}
