// Foreign binding strings: where the native code of a foreign handler lives
// (a shim index of a built-in module, a C function of a library or of the
// program itself, an Objective-C or a Java method). They come from module
// files, so they are parsed strictly and anything else is refused.
#pragma once

#include "foundation/bridge.h"
#include "foundation/value.h"

enum KrScriptLanguage : uint32_t {
  KrScriptLanguageNone = 0,
  KrScriptLanguageC = 1,
  KrScriptLanguageBuiltin = 2,
  KrScriptLanguageObjC = 3,
  KrScriptLanguageJava = 4,
};

// The one calling convention of this platform (the foundation's number for
// it); every convention name selects it.
constexpr uint32_t kKrScriptDefaultCallingConvention = 1;

// A parsed binding; it owns its strings, each present (perhaps empty).
struct KrScriptForeignBinding {
  KrScriptLanguage language = KrScriptLanguageNone;
  bool ui_thread = false;
  // C and Objective-C: the library ("" for the program); Java: the class.
  KrAutoValue<__KrString> library;
  // C: the function; Objective-C: the class; Java: the method's name.
  KrAutoValue<__KrString> function;
  uint32_t convention = kKrScriptDefaultCallingConvention;
  bool class_method = false;
  KrJavaCallKind java_call = kKrJavaCallKindInstance;
  // Objective-C: the selector; Java: the argument signature.
  KrAutoValue<__KrString> selector;
  KrAutoValue<__KrString> return_signature;
};

// False with a generic error pending for a convention, thread word or empty
// function the grammar refuses. A language it does not know parses as
// KrScriptLanguageNone, which the binder refuses.
[[nodiscard]] bool KrScriptParseForeignBinding(__KrString *binding, KrScriptForeignBinding &r_binding);

// Whether the whole binding is a decimal integer that can index a shim table.
[[nodiscard]] bool KrScriptForeignBindingIsShimIndex(__KrString *binding, int32_t &r_index);
