// Reading and writing whole stack files through the dispatcher. Until the
// stack record is complete, nothing is read or written.
#include "engine/objects/dispatch.h"
#include "engine/objects/stack.h"

KrIOStatus KrDispatch::readStackFile(__KrString *file_name, KrStream *stream, KrObject *parent, KrStack *&r_stack,
                                     const char *&r_message) {
  r_stack = nullptr;
  r_message = "stack is corrupted, check for ~ backup file";
  return kKrIOStatusError;
}

KrIOStatus KrDispatch::loadStackFile(__KrString *file_path, __KrString *asked_name, KrStream *stream,
                                     KrStack *&r_stack) {
  r_stack = nullptr;
  return kKrIOStatusError;
}

void KrDispatch::addLoadedStack(__KrString *file_name, KrStack *&x_stack) {}

void KrDispatch::resolvePendingBehaviours() {}

KrIOStatus KrDispatch::saveStackFile(KrStack *stack, __KrString *file_name, uint32_t version) {
  return kKrIOStatusError;
}

KrIOStatus KrDispatch::saveStack(KrStack *stack, __KrString *file_name, int32_t version) { return kKrIOStatusError; }
