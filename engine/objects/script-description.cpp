// Describing an object's script as nested arrays: the script-level
// constants, locals and globals, and one entry per handler.
#include "engine/objects/script-description.h"

#include <cstring>

#include "engine/objects/object.h"
#include "engine/script/handler-list.h"
#include "engine/script/handler.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"

namespace {

// Builds nested arrays from an object's script by having it parsed and then walking its compiled
// handler list. KrObjectDescribeScript owns the new array while Describe fills it; Describe passes
// DescribeHandler to the list's visitor with a Walk as context, and the Store helpers put values
// under named keys. A false from any helper ends the work, so a half-filled array never reaches
// the caller. A script that doesn't parse is no failure: its array holds just "valid".
bool Store(__KrArray *array, const char *key, __KrValue *value) {
  KrAutoValue<__KrName> name;
  return KrNameCreateWithNativeChars(key, uint32_t(std::strlen(key)), name.out()) &&
         KrArrayStoreValue(array, false, name.get(), value);
}

bool StoreNumber(__KrArray *array, const char *key, uint32_t value) {
  KrAutoValue<__KrNumber> number;
  return KrNumberCreateWithUnsignedInteger(value, number.out()) && Store(array, key, number.get());
}

bool StoreString(__KrArray *array, const char *key, const char *text) {
  KrAutoValue<__KrString> string;
  return KrStringCreateWithCString(text, string.out()) && Store(array, key, string.get());
}

// Any kind without a case of its own also reads as "command".
const char *KindWord(KrScriptHandlerKind kind) {
  switch (kind) {
    case kKrScriptHandlerKindFunction: return "function";
    case kKrScriptHandlerKindGetprop: return "getprop";
    case kKrScriptHandlerKindSetprop: return "setprop";
    case kKrScriptHandlerKindBefore: return "before";
    case kKrScriptHandlerKindAfter: return "after";
    default: return "command";
  }
}

// The names of one kind, declared by a handler or by the script.
template <typename NameList>
bool StoreNames(__KrArray *array, const char *key, KrScriptNameKind kind, NameList names) {
  // The callable hides where the names come from, so handlers and the script's own list share this
  // code.
  KrAutoValue<__KrProperList> list;
  return names(kind, list.out()) && Store(array, key, list.get());
}

// Reaches DescribeHandler through the visitor's untyped context, so both must agree on this type.
struct Walk {
  __KrArray *handlers;
  bool include_all;
};

bool DescribeHandler(void *context, KrScriptHandlerKind kind, KrScriptHandler *handler, bool) {
  const Walk &walk = *static_cast<Walk *>(context);
  // True skips the handler without failing the walk; false would make the whole description fail.
  if (handler->isPrivate() && !walk.include_all) return true;
  const auto names = [handler](KrScriptNameKind which, __KrProperList *&r_list) {
    return KrScriptHandlerGetNameList(handler, which, r_list);
  };
  KrAutoValue<__KrArray> entry;
  if (!KrArrayCreateMutable(entry.out()) || !StoreString(entry.get(), "type", KindWord(kind)) ||
      !Store(entry.get(), "is_private", handler->isPrivate() ? kKrTrue : kKrFalse) ||
      !StoreNames(entry.get(), "parameters", KrScriptNameKind::kParameters, names) ||
      !StoreNumber(entry.get(), "start_line", handler->getHeaderLine()) ||
      !StoreNumber(entry.get(), "end_line", handler->getEndLine()))
    return false;
  // An entry has five keys without include_all and eight with it.
  if (walk.include_all && (!StoreNames(entry.get(), "globals", KrScriptNameKind::kGlobals, names) ||
                           !StoreNames(entry.get(), "locals", KrScriptNameKind::kLocals, names) ||
                           !StoreNames(entry.get(), "constants", KrScriptNameKind::kConstants, names)))
    return false;
  // Stored last, so an entry that failed midway is never added. The key is the name alone: a
  // getprop and a setprop handler both named "size" share one key, and the one visited last stays.
  return KrArrayStoreValue(walk.handlers, false, handler->getName(), entry.get());
}

// The context here is the constants array itself, not a Walk.
bool StoreConstant(void *context, __KrName *name, __KrValue *value) {
  return KrArrayStoreValue(static_cast<__KrArray *>(context), false, name, value);
}

// An empty array and proper list under each key of a script without
// compiled handlers.
bool StoreEmpty(__KrArray *description, bool include_all) {
  // Uses the same keys as a script with handlers, so readers need not test for missing ones.
  KrAutoValue<__KrArray> handlers;
  if (!KrArrayCreateMutable(handlers.out()) || !Store(description, "handlers", handlers.get())) return false;
  if (!include_all) return true;
  const char *const kLists[] = {"locals", "globals"};
  for (const char *key : kLists) {
    // Made anew for each key, so "locals" and "globals" don't share one mutable list.
    KrAutoValue<__KrProperList> list;
    if (!KrProperListCreateMutable(list.out()) || !Store(description, key, list.get())) return false;
  }
  KrAutoValue<__KrArray> constants;
  return KrArrayCreateMutable(constants.out()) && Store(description, "constants", constants.get());
}

bool Describe(KrObject *object, bool include_all, __KrArray *description) {
  // Parsing comes first, because the compiled script fetched below is its result.
  const bool valid = object->parseScript(false, false);
  if (!Store(description, "valid", valid ? kKrTrue : kKrFalse)) return false;
  if (!valid) return true;
  KrScriptHandlerList *list = object->getCompiledScript();
  // A valid script can still have no handler list, and the calls below need one.
  if (list == nullptr) return StoreEmpty(description, include_all);
  if (include_all) {
    const auto names = [list](KrScriptNameKind which, __KrProperList *&r_names) {
      return list->getNameList(which, r_names);
    };
    KrAutoValue<__KrArray> constants;
    if (!KrArrayCreateMutable(constants.out()) || !list->visitConstants(StoreConstant, constants.get()) ||
        !Store(description, "constants", constants.get()) ||
        !StoreNames(description, "locals", KrScriptNameKind::kLocals, names) ||
        !StoreNames(description, "globals", KrScriptNameKind::kGlobals, names))
      return false;
  }
  KrAutoValue<__KrArray> handlers;
  Walk walk = {nullptr, include_all};
  if (!KrArrayCreateMutable(handlers.out())) return false;
  // Set only once the array exists; the walk borrows it, and the auto value keeps ownership.
  walk.handlers = handlers.get();
  return list->visitHandlers(DescribeHandler, &walk, false) && Store(description, "handlers", handlers.get());
}

}  // namespace

bool KrObjectDescribeScript(KrObject *object, bool include_all, __KrArray *&r_description) {
  // Cleared first, so the caller sees null after any failure.
  r_description = nullptr;
  KrAutoValue<__KrArray> description;
  if (!KrArrayCreateMutable(description.out()) || !Describe(object, include_all, description.get())) return false;
  // Ownership passes to the caller here.
  r_description = description.take();
  return true;
}
