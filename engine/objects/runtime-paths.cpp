// The object model's answers to the runtime's path questions: a library
// name's mapping is the root object's, and a program's resources lie beside
// the default stack's file (its main stack's when it has none of its own).
#include "engine/objects/dispatch.h"
#include "engine/objects/runtime-services.h"
#include "engine/objects/stack.h"
#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

bool LibraryMapping(__KrString *name, __KrString *&r_path) {
  if (KrTheDispatcher == nullptr) return false;
  KrAutoValue<__KrName> key;
  if (!KrNameCreate(name, key.out())) {
    KrErrorReset();
    return false;
  }
  return KrTheDispatcher->getLibraryMapping(key.get(), r_path);
}

bool DefaultStackFile(__KrString *&r_path) {
  KrStack *stack = KrDefaultStack.getObject();
  if (stack == nullptr) return false;
  __KrString *file = stack->getFileName();
  if (KrStringIsEmpty(file) && !stack->isMainStack()) file = stack->getMainStack()->getFileName();
  if (KrStringIsEmpty(file)) return false;
  r_path = KrValueRetain(file);
  return true;
}

}  // namespace

void KrObjectsInstallLibraryMappings() { KrPathLibraryMappingHook = LibraryMapping; }

void KrObjectsInstallDefaultStackFile() { KrSystemDefaultStackFileHook = DefaultStackFile; }
