// Binding foreign handler definitions by their binding strings: a shim
// index in a built-in module, else a C function of a library (or of the
// program) with its call interface prepared once; Objective-C and Java
// methods do not exist on this platform. Calls then go through the foreign
// call with the virtual machine's own errors.
#include "foundation/array.h"
#include "foundation/bridge.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "script/builtin-shims.h"
#include "script/bytecode.h"
#include "script/foreign-binding.h"
#include "script/foreign-handler.h"
#include "script/registry.h"
#include "script/vm-errors.h"

namespace {

KrScriptForeignHandlerDefinition *Foreign(KrScriptDefinition *definition) {
  return reinterpret_cast<KrScriptForeignHandlerDefinition *>(definition);
}

__KrTypeInfo *SignatureOf(KrScriptModule *module, KrScriptForeignHandlerDefinition *handler) {
  return module->record.types[handler->type]->typeinfo;
}

bool ThrowBinding(KrScriptModule *module, KrScriptDefinition *definition) {
  return KrErrorCreateAndThrow(kKrScriptForeignHandlerBindingErrorTypeInfo, "module", KrScriptModuleName(module),
                               "handler", KrScriptModuleDefinitionName(module, definition), nullptr);
}

// A handler this system cannot provide: not available when only asked,
// else the error given (or the one pending).
bool Unavailable(bool *r_available, const char *reason) {
  if (r_available != nullptr) {
    KrErrorReset();
    *r_available = false;
    return true;
  }
  if (reason == nullptr) return false;
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithCString(reason, text.out())) return false;
  return KrErrorThrowGeneric(*text);
}

bool BindC(KrScriptModule *module, KrScriptDefinition *definition, const KrScriptForeignBinding &binding,
           bool *r_available) {
  KrAutoValue<__KrSLibrary> library;
  if (!KrScriptModuleLoadLibrary(module, *binding.library, library.out())) {
    if (r_available == nullptr) KrErrorReset();
    return Unavailable(r_available, "unable to load foreign library");
  }
  void *function = KrSLibraryLookupSymbol(*library, *binding.function);
  if (function == nullptr) {
    if (r_available == nullptr) return ThrowBinding(module, definition);
    return Unavailable(r_available, nullptr);
  }
  KrScriptForeignHandlerDefinition *handler = Foreign(definition);
  return KrScriptForeignBindC(function, SignatureOf(module, handler), handler->callable);
}

// The lookup finds no method on this platform, which has no Java runtime.
bool BindJava(KrScriptModule *module, KrScriptDefinition *definition, const KrScriptForeignBinding &binding,
              bool *r_available) {
  KrAutoValue<__KrString> signature;
  bool checked = KrJavaCheckSignature(SignatureOf(module, Foreign(definition)), *binding.selector,
                                      *binding.return_signature, binding.java_call) &&
                 KrJavaVMInitialize() &&
                 KrStringCreateWithStrings(signature.out(), *binding.selector, *binding.return_signature) &&
                 KrJavaGetMethodId(*binding.library, *binding.function, *signature, binding.java_call) != nullptr;
  if (r_available != nullptr) return Unavailable(r_available, nullptr);
  if (checked || !KrErrorIsPending()) return ThrowBinding(module, definition);
  return false;
}

bool Bind(KrScriptModule *module, KrScriptDefinition *definition, bool *r_available) {
  KrScriptForeignHandlerDefinition *handler = Foreign(definition);
  int32_t index;
  if (module->shims != nullptr && KrScriptForeignBindingIsShimIndex(handler->binding, index) && index >= 0) {
    KrScriptBuiltinShim shim = KrScriptModuleShim(module, static_cast<uint32_t>(index));
    // An entry whose native function the program does not have yet.
    if (shim == nullptr)
      return r_available != nullptr ? Unavailable(r_available, nullptr) : ThrowBinding(module, definition);
    handler->callable = {kKrScriptForeignShim, reinterpret_cast<void *>(shim), nullptr};
    return true;
  }
  KrScriptForeignBinding binding;
  if (!KrScriptParseForeignBinding(handler->binding, binding)) return false;
  switch (binding.language) {
    case KrScriptLanguageC:
      if (!BindC(module, definition, binding, r_available)) return false;
      break;
    case KrScriptLanguageBuiltin:
      // Only shim indexes bind built-in code.
      if (r_available != nullptr) return Unavailable(r_available, nullptr);
      return ThrowBinding(module, definition);
    case KrScriptLanguageObjC:
      return Unavailable(r_available, "objc binding not supported on this platform");
    case KrScriptLanguageJava:
      return BindJava(module, definition, binding, r_available);
    case KrScriptLanguageNone:
      return Unavailable(nullptr, "unknown language");
  }
  handler->ui_thread = binding.ui_thread;
  return true;
}

// The virtual machine's errors for the handler called.
class DefinitionErrors final : public KrScriptForeignCallErrors {
 public:
  DefinitionErrors(KrScriptModule *module, KrScriptDefinition *definition)
      : m_module(module), m_definition(definition) {}

  bool wrongNumberOfArguments() override {
    return KrErrorCreateAndThrow(kKrScriptWrongNumberOfArgumentsErrorTypeInfo, "module", KrScriptModuleName(m_module),
                                 "handler", KrScriptModuleDefinitionName(m_module, m_definition), nullptr);
  }

  bool argumentValueType(uint32_t parameter, __KrTypeInfo *type, __KrValue *value) override {
    const KrScriptHandlerType *signature = KrScriptModuleHandlerSignature(m_module, Foreign(m_definition)->type);
    __KrName *name = parameter < signature->parameter_name_count ? signature->parameter_names[parameter] : kKrEmptyName;
    return KrErrorCreateAndThrow(kKrScriptArgumentValueTypeErrorTypeInfo, "module", KrScriptModuleName(m_module),
                                 "handler", KrScriptModuleDefinitionName(m_module, m_definition), "parameter", name,
                                 "type", type, "value", value != nullptr ? value : kKrNull, nullptr);
  }

 private:
  KrScriptModule *m_module;
  KrScriptDefinition *m_definition;
};

// The type a parameter or result resolves to, with its foreign descriptor.
bool ResolvedType(__KrTypeInfo *type, KrResolvedTypeInfo &r_resolved, const KrForeignTypeDescriptor *&r_foreign) {
  if (!KrTypeInfoResolve(type, r_resolved)) {
    KrErrorReset();
    return false;
  }
  r_foreign = KrTypeInfoIsForeign(r_resolved.type) ? KrForeignTypeInfoGetDescriptor(r_resolved.type) : nullptr;
  return true;
}

// The type a value made for the resolved type carries.
__KrTypeInfo *TypeOf(const KrResolvedTypeInfo &resolved) {
  return resolved.named_type != nullptr ? resolved.named_type : resolved.type;
}

// A shim of the arithmetic module's number operators and comparisons, with
// the signature the module declares for it (two numbers in, the result out
// as a number or a one-byte foreign boolean, nothing returned), is run by the
// interpreter on its registers. Any other signature keeps the foreign call.
void RecogniseNumberOperation(KrScriptModule *module, KrScriptForeignHandlerDefinition *handler) {
  KrScriptNumberOperation operation =
      KrScriptBuiltinNumberOperation(reinterpret_cast<KrScriptBuiltinShim>(handler->callable.function));
  if (operation == KrScriptNumberOperation::kNone) return;
  __KrTypeInfo *signature = KrTypeInfoGetBoundOrSelf(SignatureOf(module, handler));
  if (KrHandlerTypeInfoGetParameterCount(signature) != 3 || KrHandlerTypeInfoIsVariadic(signature)) return;
  KrResolvedTypeInfo resolved;
  const KrForeignTypeDescriptor *foreign;
  for (uint32_t i = 0; i < 2; ++i)
    if (KrHandlerTypeInfoGetParameterMode(signature, i) != kKrHandlerTypeFieldModeIn ||
        !ResolvedType(KrHandlerTypeInfoGetParameterType(signature, i), resolved, foreign) ||
        TypeOf(resolved) != kKrNumberTypeInfo || resolved.is_optional)
      return;
  if (!ResolvedType(KrHandlerTypeInfoGetReturnType(signature), resolved, foreign) ||
      (resolved.type != kKrNullTypeInfo && resolved.named_type != kKrNullTypeInfo))
    return;
  if (KrHandlerTypeInfoGetParameterMode(signature, 2) != kKrHandlerTypeFieldModeOut ||
      !ResolvedType(KrHandlerTypeInfoGetParameterType(signature, 2), resolved, foreign))
    return;
  __KrTypeInfo *truth_type = nullptr;
  if (KrScriptNumberOperationIsComparison(operation)) {
    // The result is made as the foreign call makes it: a value taking over
    // one byte of contents.
    if (foreign == nullptr || foreign->size != 1 || foreign->defined != nullptr || foreign->move == nullptr) return;
    truth_type = TypeOf(resolved);
  } else if (foreign != nullptr || resolved.type == kKrNullTypeInfo ||
             (KrTypeInfoIsHandler(resolved.type) && KrHandlerTypeInfoIsForeign(resolved.type))) {
    return;
  }
  handler->number_operation = operation;
  handler->truth_type = truth_type;
}

}  // namespace

bool KrScriptResolveForeignHandler(KrScriptInstance *instance, KrScriptDefinition *definition, bool *r_available) {
  if (r_available != nullptr) *r_available = true;
  KrScriptForeignHandlerDefinition *handler = Foreign(definition);
  if (handler->callable.kind != kKrScriptForeignUnbound) return true;
  if (!Bind(instance->module, definition, r_available)) return false;
  if (handler->callable.kind == kKrScriptForeignUnbound) return true;
  // Resolving the signature's types here spares every call the work.
  if (!KrScriptForeignPrepare(SignatureOf(instance->module, handler), handler->callable)) return false;
  if (handler->callable.kind == kKrScriptForeignShim) RecogniseNumberOperation(instance->module, handler);
  return true;
}

bool KrScriptModuleLoadLibrary(KrScriptModule *module, __KrString *name, __KrSLibrary *&r_library) {
  if (KrStringIsEmpty(name)) return KrScriptLoadForeignLibrary(module, name, r_library);
  KrAutoValue<__KrName> key;
  if (!KrNameCreate(name, key.out())) return false;
  __KrValue *cached;
  if (module->libraries != nullptr && KrArrayFetchValue(module->libraries, true, *key, cached)) {
    r_library = static_cast<__KrSLibrary *>(KrValueRetain(cached));
    return true;
  }
  if (module->libraries == nullptr && !KrArrayCreateMutable(module->libraries)) return false;
  KrAutoValue<__KrSLibrary> library;
  if (!KrScriptLoadForeignLibrary(module, name, library.out()) || !library) return false;
  if (!KrArrayStoreValue(module->libraries, true, *key, *library)) return false;
  r_library = library.take();
  return true;
}

bool KrScriptForeignCallDefinition(KrScriptInstance *instance, KrScriptDefinition *definition, __KrValue **x_arguments,
                                   uint32_t count, __KrValue **r_result) {
  if (!KrScriptResolveForeignHandler(instance, definition, nullptr)) return false;
  KrScriptModule *module = instance->module;
  KrScriptForeignHandlerDefinition *handler = Foreign(definition);
  DefinitionErrors errors(module, definition);
  return KrScriptForeignCall(handler->callable, SignatureOf(module, handler), x_arguments, count, r_result, errors);
}
