// Foreign calls: the argument registers of a foreign handler turned into
// native storage by its signature, the native code called through libffi or
// a built-in module's shim, and the result and the out and inout arguments
// turned back into values. The argument block lives on the stack for the one
// call: nothing is allocated per call.
#pragma once

#include "foundation/value.h"

// How a foreign handler is bound.
enum KrScriptForeignBindingKind : uint32_t {
  kKrScriptForeignUnbound = 0,
  kKrScriptForeignC = 1,
  kKrScriptForeignShim = 2,
  kKrScriptForeignObjC = 3,
  kKrScriptForeignJava = 4,
};

// A built-in module's call shim: the result storage (none for an undefined
// result) and one pointer per argument.
using KrScriptBuiltinShim = void (*)(void *result, void **arguments);

// A signature's parameter and result types resolved for calls (opaque).
struct KrScriptForeignSignature;

// What a bound foreign handler calls.
struct KrScriptForeignCallable {
  KrScriptForeignBindingKind kind = kKrScriptForeignUnbound;
  // The C function, or the KrScriptBuiltinShim.
  void *function = nullptr;
  // The call interface prepared for a C function's signature (none for a
  // variadic one, whose interface is made per call).
  void *cif = nullptr;
  // The types resolved once for the signature the callable is called with;
  // without them each call resolves them again.
  KrScriptForeignSignature *prepared = nullptr;
};

// The argument block's bounds.
constexpr uint32_t kKrScriptForeignMaximumArguments = 32;
constexpr uint32_t kKrScriptForeignStorageSize = 4096;

// The typed errors of a call name its module and handler, which the caller
// knows; each raises its error and answers false.
class KrScriptForeignCallErrors {
 public:
  virtual bool wrongNumberOfArguments() = 0;
  // The value is none when the register is empty.
  virtual bool argumentValueType(uint32_t parameter, __KrTypeInfo *type, __KrValue *value) = 0;

 protected:
  ~KrScriptForeignCallErrors() = default;
};

// Binds the C function found at an address for a handler signature,
// preparing its call interface once (a variadic one is prepared per call);
// false with the error pending when the interface cannot be prepared.
[[nodiscard]] bool KrScriptForeignBindC(void *function, __KrTypeInfo *signature, KrScriptForeignCallable &r_callable);

// Resolves the signature's types once for every later call of the callable,
// which must always be called with that signature. A type that does not
// resolve yet leaves the callable unprepared, to fail as each call does;
// false only when memory runs out.
[[nodiscard]] bool KrScriptForeignPrepare(__KrTypeInfo *signature, KrScriptForeignCallable &x_callable);
// Frees what preparing made.
void KrScriptForeignUnprepare(KrScriptForeignCallable &x_callable);

// Calls the handler's native code. The registers hold one reference each
// (an out register may be empty); the call replaces the out and inout ones
// and the result register (when given) with new values. False with the
// error pending when the arguments do not fit, the native code left an error
// or a result cannot be made.
[[nodiscard]] bool KrScriptForeignCall(const KrScriptForeignCallable &callable, __KrTypeInfo *signature,
                                       __KrValue **registers, uint32_t count, __KrValue **r_result,
                                       KrScriptForeignCallErrors &errors);
