// Front and back scripts, cancelling pending messages, and include and
// require. The script lists are rings whose entries are only marked while
// a message may be walking them; the main loop's purge unlinks them.
#include "engine/exec/engine-scripts.h"

#include "engine/objects/object.h"
#include "engine/objects/script-lists.h"
#include "engine/runtime/display.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"

namespace {

KrScriptListNode *&Ring(KrScriptListKind list) { return list == kKrScriptListFront ? KrFrontScripts : KrBackScripts; }

// Calls the visitor with each live entry from the head until it answers
// false.
template <typename Visitor>
void ForEachLive(KrScriptListNode *ring, Visitor visit) {
  if (ring == nullptr) return;
  KrScriptListNode *node = ring;
  do {
    if (node->marked == 0 && !visit(node)) return;
    node = node->next;
  } while (node != ring);
}

void EvalScripts(KrExecContext &context, KrScriptListKind list, __KrString *&r_text) {
  r_text = nullptr;
  KrAutoValue<__KrList> lines;
  bool made = KrListCreateMutable('\n', lines.out());
  ForEachLive(Ring(list), [&](KrScriptListNode *node) {
    KrAutoValue<__KrString> id;
    made = made && node->object->formatName(kKrNameFormLongId, 0, id.out()) && KrListAppend(*lines, *id);
    return made;
  });
  if (!made || !KrListCopyAsString(*lines, r_text)) {
    KrErrorReset();
    r_text = nullptr;
    context.setStatus(kKrExecStatusError);
  }
}

}  // namespace

void KrEngineExecInsertScript(KrExecContext &context, KrObject *object, KrScriptListKind list) {
  if (!object->parseScript(true, false)) {
    context.throwError(kKrExecErrorInsertScriptBadScript);
    return;
  }
  KrScriptListNode *&ring = Ring(list);
  KrScriptListMarkRemoved(object, ring);
  // Appending puts the entry just before the head of the ring; making it
  // the head puts it first.
  if (!KrScriptListAppend(ring, object)) {
    KrErrorReset();
    context.throwError(kKrExecErrorOutOfMemory);
    return;
  }
  ring = ring->previous;
}

void KrEngineExecRemoveScript(KrExecContext &, KrObject *object, KrScriptListKind list) {
  ForEachLive(Ring(list), [&](KrScriptListNode *node) {
    if (node->object != object) return true;
    node->marked = 1;
    return false;
  });
}

void KrEngineExecRemoveAllScripts(KrExecContext &, KrScriptListKind list) {
  ForEachLive(Ring(list), [](KrScriptListNode *node) {
    node->marked = 1;
    return true;
  });
}

void KrEngineEvalFrontScripts(KrExecContext &context, __KrString *&r_text) {
  EvalScripts(context, kKrScriptListFront, r_text);
}

void KrEngineEvalBackScripts(KrExecContext &context, __KrString *&r_text) {
  EvalScripts(context, kKrScriptListBack, r_text);
}

void KrEngineExecCancelMessage(KrExecContext &, uint32_t id) {
  if (id != 0) KrTheScreen->cancelMessageById(id);
}

void KrEngineExecInclude(KrExecContext &context, __KrString *file, bool require) {
  context.throwError(require ? kKrExecErrorRequire : kKrExecErrorInclude, file);
}
