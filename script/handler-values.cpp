// Handler values of an instance's handlers. A value holds a reference to
// its instance, so that it can never call a dead one; the instance's cache
// holds no reference to the value, so that the instance is not kept alive by
// its own cache, and a value leaves the cache when its last reference goes.
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "script/instance.h"
#include "script/interpreter-private.h"

namespace {

// The first cache index whose definition is not below the one sought.
uint32_t CacheIndex(KrScriptInstance *instance, KrScriptDefinition *definition) {
  uint32_t low = 0, high = instance->handler_value_count;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    if (instance->handler_values[middle].definition < definition)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void Release(void *context) {
  auto *target = static_cast<KrScriptHandlerContext *>(context);
  KrScriptInstance *instance = target->instance;
  uint32_t at = CacheIndex(instance, target->definition);
  if (at < instance->handler_value_count && instance->handler_values[at].definition == target->definition) {
    for (uint32_t i = at + 1; i < instance->handler_value_count; ++i)
      instance->handler_values[i - 1] = instance->handler_values[i];
    instance->handler_value_count -= 1;
  }
  KrScriptInstanceDrop(instance);
}

bool Invoke(void *context, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
  auto *target = static_cast<KrScriptHandlerContext *>(context);
  return KrScriptCallHandlerOfInstance(target->instance, target->definition, arguments, count, &r_result);
}

bool Describe(void *context, __KrString *&r_description) {
  auto *target = static_cast<KrScriptHandlerContext *>(context);
  KrScriptModule *module = target->instance->module;
  return KrStringFormat(r_description, "%@.%@()", KrNameGetString(KrScriptModuleName(module)),
                        KrNameGetString(KrScriptModuleDefinitionName(module, target->definition)));
}

bool Query(void *, uint32_t, void *&) { return false; }

}  // namespace

const KrHandlerCallbacks kKrScriptHandlerCallbacks = {sizeof(KrScriptHandlerContext), Release, Invoke, Describe,
                                                      Query};

bool KrScriptInstanceHandlerValue(KrScriptInstance *instance, KrScriptDefinition *definition, __KrHandler *&r_value) {
  uint32_t at = CacheIndex(instance, definition);
  if (at < instance->handler_value_count && instance->handler_values[at].definition == definition) {
    r_value = KrValueRetain(instance->handler_values[at].value);
    return true;
  }
  if (instance->handler_value_count == instance->handler_value_capacity) {
    uint32_t capacity = instance->handler_value_capacity == 0 ? 4 : instance->handler_value_capacity * 2;
    if (!KrMemoryResizeArray(capacity, instance->handler_values, instance->handler_value_capacity)) return false;
  }
  KrScriptModule *module = instance->module;
  const KrScriptHandlerContext context = {instance, definition};
  __KrTypeInfo *signature =
      KrScriptHandlerSignature(module, reinterpret_cast<KrScriptHandlerDefinition *>(definition));
  __KrHandler *value;
  if (!KrHandlerCreate(signature, &kKrScriptHandlerCallbacks, &context, value)) return false;
  KrScriptInstanceKeep(instance);
  for (uint32_t i = instance->handler_value_count; i > at; --i)
    instance->handler_values[i] = instance->handler_values[i - 1];
  instance->handler_values[at] = {definition, value};
  instance->handler_value_count += 1;
  r_value = value;
  return true;
}
