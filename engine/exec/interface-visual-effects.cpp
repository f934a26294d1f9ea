// The visual effect descriptors and the queue of effects. Each queued
// effect holds its own references, so the statement that queued it may be
// freed (its handler edited away) before the next card change plays it.
#include "engine/exec/interface-visual-effects.h"

#include <new>

#include "engine/objects/stack.h"
#include "engine/script/exec-context.h"
#include "engine/script/property-row.h"

namespace {

void FreeArgumentStorage(KrExecContext &, void *storage) {
  KrInterfaceVisualEffectArgumentFree(*static_cast<KrInterfaceVisualEffectArgument *>(storage));
}

void FreeEffectStorage(KrExecContext &, void *storage) {
  KrInterfaceVisualEffectFree(*static_cast<KrInterfaceVisualEffect *>(storage));
}

}  // namespace

const KrCustomTypeInfo kKrInterfaceVisualEffectArgumentTypeInfo = {
    "Interface.VisualEffectArgument", sizeof(KrInterfaceVisualEffectArgument), nullptr, nullptr,
    FreeArgumentStorage};
const KrCustomTypeInfo kKrInterfaceVisualEffectTypeInfo = {
    "Interface.VisualEffect", sizeof(KrInterfaceVisualEffect), nullptr, nullptr, FreeEffectStorage};

bool KrInterfaceVisualEffectArgumentMake(KrExecContext &context, __KrString *value, __KrString *key, bool is_id,
                                         KrInterfaceVisualEffectArgument &r_argument) {
  __KrString *stored = nullptr;
  if (!is_id)
    stored = KrValueRetain(value);
  else if (!KrStringFormat(stored, "id %@", value)) {
    context.setStatus(kKrExecStatusError);
    return false;
  }
  r_argument.key = KrValueRetain(key);
  r_argument.value = stored;
  return true;
}

bool KrInterfaceVisualEffectMake(KrExecContext &context, __KrString *name, __KrString *sound,
                                 const KrInterfaceVisualEffectArgument *arguments, uint32_t count, uint32_t kind,
                                 uint32_t direction, uint32_t speed, uint32_t destination,
                                 KrInterfaceVisualEffect &r_effect) {
  KrInterfaceVisualEffectArgument *copies = nullptr;
  if (count != 0) {
    copies = new (std::nothrow) KrInterfaceVisualEffectArgument[count];
    if (copies == nullptr) {
      context.setStatus(kKrExecStatusError);
      return false;
    }
    for (uint32_t i = 0; i < count; ++i)
      copies[i] = {KrValueRetain(arguments[i].key), KrValueRetain(arguments[i].value)};
  }
  r_effect.name = KrValueRetain(name);
  r_effect.sound = KrValueRetain(sound != nullptr ? sound : kKrEmptyString);
  r_effect.arguments = copies;
  r_effect.argument_count = count;
  r_effect.kind = kind;
  r_effect.direction = direction;
  r_effect.speed = speed;
  r_effect.destination = destination;
  return true;
}

void KrInterfaceVisualEffectArgumentFree(KrInterfaceVisualEffectArgument &x_argument) {
  KrValueRelease(x_argument.key);
  KrValueRelease(x_argument.value);
  x_argument = {nullptr, nullptr};
}

void KrInterfaceVisualEffectFree(KrInterfaceVisualEffect &x_effect) {
  KrValueRelease(x_effect.name);
  KrValueRelease(x_effect.sound);
  for (uint32_t i = 0; i < x_effect.argument_count; ++i) KrInterfaceVisualEffectArgumentFree(x_effect.arguments[i]);
  delete[] x_effect.arguments;
  x_effect = {};
}

void KrInterfaceExecQueueVisualEffect(KrExecContext &context, const KrInterfaceVisualEffect &effect) {
  try {
    KrVisualEffect queued;
    queued.parameters.reserve(effect.argument_count);
    KrVisualEffectQueue.reserve(KrVisualEffectQueue.size() + 1);
    queued.kind = effect.kind;
    queued.direction = effect.direction;
    queued.speed = effect.speed;
    queued.destination = effect.destination;
    queued.name = KrValueRetain(effect.name);
    if (effect.sound != nullptr && !KrStringIsEmpty(effect.sound)) queued.sound = KrValueRetain(effect.sound);
    for (uint32_t i = 0; i < effect.argument_count; ++i)
      queued.parameters.push_back(
          {KrValueRetain(effect.arguments[i].key), KrValueRetain(effect.arguments[i].value)});
    KrVisualEffectQueue.push_back(std::move(queued));
  } catch (const std::bad_alloc &) {
    context.setStatus(kKrExecStatusError);
  }
}

void KrInterfacePlayVisualEffects(KrStack *stack, KrRectangle area, bool &r_aborted) {
  r_aborted = false;
  KrStackPlayVisualEffects(stack, area, r_aborted);
}

void KrInterfaceDropVisualEffects() { KrVisualEffectsDrop(); }

void KrInterfaceInstallVisualEffects() { KrRenderInstallVisualEffects(); }
