// What the object commands share: optional target lists and the keyword
// words their parses test for.
#include "engine/nodes/object-command-nodes-private.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-errors.h"

// Helps object commands read optional target lists and keywords at parse time, and turn the stored
// chunks into objects or a text range at run time. The parse helpers put back what doesn't match,
// so a caller can try its next alternative from the same place. The resolve helpers return false
// at the first failure, throwing the caller's code unless it is 0.
void KrObjectNodesParseOptionalTargets(KrScriptPoint &reader, bool destination, KrChunk *&r_first) {
  KrScriptPoint before;
  before.initCopy(reader);
  KrErrorLockHold lock;
  if (KrParseChunkList(reader, r_first, destination) == kKrParseStatusNormal) return;
  reader.assign(before);
  r_first = nullptr;
}

bool KrObjectNodesReadWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t &r_id) {
  KrCharClass token_class;
  if (reader.next(token_class) != kKrParseStatusNormal) return false;
  const KrKeywordEntry *entry;
  if (token_class == kKrCharClassWord && reader.lookup(table, entry) == kKrParseStatusNormal && entry->type == type) {
    r_id = entry->id;
    return true;
  }
  reader.backup();
  return false;
}

// An id of 0 accepts a word of the given type whatever its id; a word with another id is put back.
bool KrObjectNodesSkipWord(KrScriptPoint &reader, uint32_t table, KrTokenType type, uint16_t id) {
  uint16_t found;
  if (!KrObjectNodesReadWord(reader, table, type, found)) return false;
  if (id == 0 || found == id) return true;
  reader.backup();
  return false;
}

bool KrObjectNodesResolveObjects(KrExecContext &context, KrChunk *first, uint16_t code,
                                 std::vector<KrObjectPartRef> &r_objects) {
  for (KrChunk *target = first; target != nullptr; target = target->getNext()) {
    if (KrObjectNodesIsTextChunk(*target)) {
      context.throwError(kKrExecErrorObjectsAndText);
      return false;
    }
    KrChunkObjectRef ref;
    if (!target->getObjectRef(context, ref, true)) {
      if (code != 0) context.throwError(code);
      return false;
    }
    // Objects are appended as they resolve, so after a later failure the list still holds the
    // earlier ones.
    r_objects.emplace_back(ref.object, ref.part);
  }
  return true;
}

bool KrObjectNodesResolveTextRange(KrExecContext &context, KrChunk &chunk, bool delimiter, uint16_t code,
                                   KrObjectRangeRef &r_range) {
  KrChunkObjectRef ref;
  KrChunkType type;
  KrTextMark mark;
  if (!chunk.markObjectText(context, delimiter, false, ref, type, mark) || ref.object == nullptr) {
    if (code != 0) context.throwError(code);
    // With code 0 nothing was thrown here, so the status is set to make the failure visible to the
    // caller.
    if (!context.hasError()) context.setStatus(kKrExecStatusError);
    return false;
  }
  r_range.object.setObject(ref.object);
  r_range.part = ref.part;
  r_range.chunk = type;
  // The range takes over the mark's reference to the text.
  KrValueRelease(r_range.text);
  r_range.text = mark.value;
  mark.value = nullptr;
  // Type 0 stands for the object as a whole, so the mark's own bounds are not used.
  r_range.start = type == 0 ? 0 : mark.start;
  r_range.finish = type == 0 ? KrObjectRangeRef::kWholeObject : mark.finish;
  return true;
}
