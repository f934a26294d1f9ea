// The object model's part of the plain engine's build-flavour answers: a
// new or copied stack is a KrStack, and record blocks are read and written
// by the engine's own block streams.
#include "engine/objects/plain-mode-hooks.h"

#include <new>

#include "engine/objects/object-stream.h"
#include "engine/objects/stack.h"

namespace {

KrStack *CreateStack() { return new (std::nothrow) KrStack; }
KrStack *CopyStack(KrStack *source) { return new (std::nothrow) KrStack(*source); }

bool CreateObjectInputStream(KrStream *stream, uint32_t length, bool unicode, KrObjectInputStream *&r_reader) {
  r_reader = new (std::nothrow) KrObjectInputStream(stream, length, unicode);
  return r_reader != nullptr;
}

bool CreateObjectOutputStream(KrStream *stream, KrObjectOutputStream *&r_writer) {
  r_writer = new (std::nothrow) KrObjectOutputStream(stream);
  return r_writer != nullptr;
}

}  // namespace

KrModeHooks KrObjectsPlainModeHooks() {
  KrModeHooks hooks = kKrDefaultModeHooks;
  hooks.createStack = CreateStack;
  hooks.copyStack = CopyStack;
  hooks.createObjectInputStream = CreateObjectInputStream;
  hooks.createObjectOutputStream = CreateObjectOutputStream;
  return hooks;
}
