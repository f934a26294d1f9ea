// The script core's view of objects: a call by name looks up private handlers
// in the running object's script, runs them as the object's own or a
// behaviour's handler, and sends every other call through the front scripts
// and along the message path; a
// compile of a behaviour's script renumbers or drops the copies of its script
// locals that the objects using it hold.
#include "engine/objects/script-services.h"

#include "engine/objects/behaviour-registry.h"
#include "engine/objects/handler-run.h"
#include "engine/objects/message-path-cache.h"
#include "engine/objects/object.h"
#include "engine/objects/script-lists.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"

namespace {

// The call along the front scripts and the message path, with the card of
// a dynamic path, when one is set, in the path.
KrExecStatus SendAlongPathFrom(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrParameter *arguments,
                               KrCallPathCache **x_cache) {
  const auto unhandled = [](KrExecStatus status) {
    return status == kKrExecStatusNotHandled || status == kKrExecStatusNotHandledSecond;
  };
  KrExecStatus status = KrFrontScriptsHandle(kind, name, arguments);
  if (status != kKrExecStatusPass && !unhandled(status)) return status;
  const bool front_passed = status == kKrExecStatusPass;
  if (object == nullptr)
    status = kKrExecStatusNotHandled;
  else if (x_cache != nullptr)
    status = KrMessagePathCache::handleCall(object, kind, name, arguments, *x_cache);
  else
    status = object->handleMessage(kind, name, arguments, object);
  if (kind == kKrScriptHandlerKindFunction && front_passed && unhandled(status)) return kKrExecStatusPass;
  return status;
}

[[gnu::noinline]] KrExecStatus SendAlongPath(KrObject *object, KrScriptHandlerKind kind, __KrName *name,
                                             KrParameter *arguments, KrCallPathCache **x_cache) {
  const uint8_t path_card_active = KrMessagePathCardActive;
  KrMessagePathCardActive = !KrMessagePathCard.isEmpty() && KrMessagePathCard.isValid();
  const KrExecStatus status = SendAlongPathFrom(object, kind, name, arguments, x_cache);
  KrMessagePathCardActive = path_card_active;
  return status;
}

class ObjectScriptServices final : public KrScriptObjectServices {
 public:
  bool findHandler(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrScriptHandler *&r_handler) override {
    KrScriptHandler *handler = object->findHandler(kind, name);
    if (handler == nullptr) return false;
    r_handler = handler;
    return true;
  }
  KrObject *getBehaviourObject(KrParentScriptUse *use) override { return use->getBehaviourObject(); }
  KrExecStatus execHandler(KrExecContext &context, KrScriptHandler *handler, KrParameter *arguments) override {
    KrObject *object = context.getObject();
    if (object == nullptr) return kKrExecStatusNotHandled;
    KrParentScriptUse *use = context.getParentScriptUse();
    // The object's own private handler runs here, through no frame between.
    if (use == nullptr) return KrObjectRunHandler(object, object, handler, arguments, nullptr);
    return object->execBehaviorHandler(handler, arguments, use);
  }
  KrExecStatus sendCall(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrParameter *arguments,
                        KrCallPathCache **x_cache) override {
    // A call the path cache knows to start at a handler of the object's own
    // script, with no front script to see it first and no dynamic path's
    // card in the path, runs that handler.
    if (KrFrontScripts == nullptr && x_cache != nullptr && KrMessagePathCardActive == 0 &&
        KrMessagePathCard.isEmpty()) {
      if (KrScriptHandler *own = KrMessagePathCache::ownHandler(object, *x_cache)) {
        if (KrObjectOwnCallIsPlain(object)) return KrObjectRunPlainOwnCall(object, kind, name, arguments, own);
        return object->handleOwnCall(kind, name, arguments, own);
      }
    }
    return SendAlongPath(object, kind, name, arguments, x_cache);
  }
  bool getLongId(KrObject *object, __KrString *&r_id) override {
    return object->formatName(kKrNameFormLongId, 0, r_id);
  }
  bool isUsedAsBehaviour(KrObject *object) override {
    return object != KrTemporaryScriptObject && (object->getInternalFlags() & kKrObjectInternalBehaviourTarget) != 0;
  }
  void renumberBehaviourLocals(KrObject *object, const uint32_t *map, uint32_t map_count,
                               __KrValue *const *initial_values, uint16_t local_count) override {
    KrParentScriptRemapVariables(object, map, map_count, initial_values, local_count);
  }
  void dropBehaviourLocals(KrObject *object) override { KrParentScriptClearVariables(object); }
  KrVariable *getBehaviourVariable(KrParentScriptUse *use, uint16_t index) override {
    return use->getVariable(index);
  }
};

ObjectScriptServices TheServices;

}  // namespace

void KrObjectsInstallScriptServices() { KrTheScriptObjectServices = &TheServices; }
