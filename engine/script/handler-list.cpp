// Handler lists: compiling a whole script, its script-level declarations,
// handler lookup by bisection on the caseless name key, the script-level
// variable search, listings and visits.
#include "engine/script/handler-list.h"

#include <algorithm>

#include "engine/script/debug.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/handler-private.h"
#include "engine/script/handler.h"
#include "engine/script/parse-errors.h"
#include "engine/script/statement-nodes.h"

// Compiles a script into one handler array for each kind, plus script-level locals, globals and
// constants, and answers lookups and listings from them. parse sets aside the old locals if they
// are to be preserved, clears the list, reads declarations and handlers through one reader, and
// sorts the arrays last, because searchHandler bisects them. Locals form an owned linked list with
// a parallel array of initial values, so a local's position in the list is its index in the array.
// Globals are only pointed to, while names and values of constants are retained.
KrServicePointer<KrScriptObjectServices> KrTheScriptObjectServices;
KR_WIRING_SLOT(KrTheScriptObjectServices);
// 0xFFFF means that no context is chosen; findVariable then never looks beyond its own list, the
// engine's variables and the $ names.
uint16_t KrDebugContextIndex = 0xFFFF;

namespace {

// Marks a saved local in the renumbering map that no new declaration has taken over.
constexpr uint32_t kNoNewIndex = 0xFFFFFFFFu;
// Indexed by handler kind minus one, like m_handlers, so the letters must keep the order of the
// kinds.
constexpr const char *kKindLetters[kKrScriptHandlerKindCount] = {"M", "F", "G", "S", "B", "A"};

// Sorting and bisection both use this key. It must agree with KrNameGetCaselessSearchKey, which
// gives searchHandler the key of the wanted name.
uintptr_t KeyOf(KrScriptHandler *handler) { return handler->getNameKey(); }

}  // namespace

// The comma goes in front of every name but the first: "a" and then "b" give "a,b". A failure may
// leave a comma at the end, so callers drop the whole list on false.
bool KrAppendNameToList(__KrString *list, __KrName *name) {
  if (KrStringGetLength(list) != 0 && !KrStringAppendChar(list, u',')) return false;
  return KrStringAppend(list, KrNameGetString(name));
}

void *KrScriptHandlerList::operator new(size_t size, const std::nothrow_t &) noexcept {
  void *block;
  return KrMemoryNew(size, block) ? block : nullptr;
}

void KrScriptHandlerList::operator delete(void *block) noexcept { KrMemoryDelete(block); }

// Empties the list so that it can be filled again: every pointer and count is reset along with its
// memory. The object and the saved locals are left alone, as parse manages them.
void KrScriptHandlerList::clear() {
  // The remembered search result points at a handler that is deleted below, so it must go too.
  m_found = nullptr;
  m_found_name = nullptr;
  m_found_kind = kNoneFound;
  for (HandlerArray &array : m_handlers) {
    for (uint32_t i = 0; i < array.count; ++i) delete array.items[i];
    KrMemoryDeleteArray(array.items);
    array = HandlerArray{};
  }
  while (m_locals != nullptr) {
    KrVariable *next = m_locals->next;
    KrVariableDestroy(m_locals);
    m_locals = next;
  }
  m_last_local = nullptr;
  for (uint16_t i = 0; i < m_local_count; ++i) KrValueRelease(m_local_initial_values[i]);
  KrMemoryDeleteArray(m_local_initial_values);
  m_local_initial_values = nullptr;
  m_local_count = 0;
  // Only the array is freed. The variables in it come from KrVariableEnsureGlobal and do not
  // belong to this list.
  KrMemoryDeleteArray(m_globals);
  m_globals = nullptr;
  m_global_count = 0;
  for (uint16_t i = 0; i < m_constant_count; ++i) {
    KrValueRelease(m_constants[i].name);
    KrValueRelease(m_constants[i].value);
  }
  KrMemoryDeleteArray(m_constants);
  m_constants = nullptr;
  m_constant_count = 0;
}

// Copies the text into a buffer of its own and compiles that. A text of 3 characters becomes 4
// units, or 8 bytes, the zero unit included.
bool KrScriptHandlerList::parseString(KrObject *object, __KrString *text, int16_t first_line) {
  // UTF-16 with one terminating zero unit.
  const uint32_t length = KrStringGetLength(text);
  char16_t *units;
  if (!KrMemoryAllocate((size_t(length) + 1) * sizeof(char16_t), reinterpret_cast<void *&>(units))) return false;
  for (uint32_t i = 0; i < length; ++i) units[i] = KrStringGetCharAtIndex(text, i);
  units[length] = 0;
  KrAutoValue<__KrData> data;
  // On success the data object has taken over the buffer; on failure it still belongs to this
  // function, hence the explicit free.
  if (!KrDataCreateWithBytesAndRelease(units, (length + 1) * sizeof(char16_t), data.out())) {
    KrMemoryDeallocate(units);
    return false;
  }
  return parse(object, data.get(), first_line);
}

// A reader that cannot be set up returns before anything is cleared, so the old contents survive.
// Any later failure leaves the list with what was read up to that point and skips the sort, so
// handlers may be searched only after a true answer.
bool KrScriptHandlerList::parse(KrObject *object, __KrData *text, int16_t first_line) {
  if (KrParseErrors != nullptr && KrParseErrors->getCount() != 0) KrParseErrors->clear();
  KrScriptPoint reader;
  if (!reader.initForScript(text, object, this, first_line)) return false;

  const bool behaviour = object != nullptr && KrTheScriptObjectServices->isUsedAsBehaviour(object);
  // With preserved variables the old script locals wait to be taken over
  // by the new declarations of the same names.
  // (Without memory for the arrays they are simply not preserved.)
  SavedLocals saved;
  if (KrPreserveVariables && m_locals != nullptr) {
    if (KrMemoryNewArray(m_local_count, saved.variables)) {
      for (KrVariable *variable = m_locals; variable != nullptr && saved.count < m_local_count;
           variable = variable->next)
        saved.variables[saved.count++] = variable;
      // Each saved variable is cut out of the old chain. addLocal appends it to the new list as
      // the last element, and a leftover link would drag old neighbours in with it.
      for (uint32_t i = 0; i < saved.count; ++i) saved.variables[i]->next = nullptr;
      // Emptying the list keeps clear from destroying the variables that saved now holds.
      m_locals = m_last_local = nullptr;
      if (behaviour) {
        // The map leads from a local's old index to its new one and is made for behaviours only.
        // If there is no memory for it parsing goes on, and the behaviour's locals are dropped at
        // the end instead of renumbered.
        if (KrMemoryNewArray(saved.count, saved.map))
          std::fill_n(saved.map, saved.count, kNoNewIndex);
        else
          KrErrorReset();
      }
    } else {
      KrErrorReset();
    }
  }
  clear();
  m_object = object;
  // Lets takeSavedLocal reach the saved locals while declarations are read. It points into this
  // call's stack frame, so it must be null again before the function returns.
  m_saved = &saved;

  bool ok = true;
  for (bool reading = true; reading;) {
    KrCharClass token_class;
    switch (reader.next(token_class)) {
      case kKrParseStatusEndOfLine:
        // Skipping answers end of text only when nothing is left, which the
        // next read finds.
        reader.skipToStatementEnd();
        continue;
      case kKrParseStatusEndOfText:
        reading = false;
        continue;
      case kKrParseStatusNormal:
        break;
      default:
        KrParseFail(reader, kKrParseErrorScriptReader);
        ok = reading = false;
        continue;
    }
    const KrKeywordEntry *entry;
    if (token_class != kKrCharClassWord ||
        reader.lookup(kKrKeywordTableHandlerKinds, entry) != kKrParseStatusNormal) {
      // Text between handlers is ignored up to its line end.
      reader.skipToStatementEnd();
      continue;
    }
    if (entry->type == kKrTokenTypeDeclaration) {
      // The node lives only for its own parse and is deleted straight after, so nothing may keep a
      // pointer to it. A failed allocation is reported like a declaration that does not parse.
      KrStatement *declaration = entry->id == 46 ? static_cast<KrStatement *>(new (std::nothrow) KrGlobalStatement)
                                                 : new (std::nothrow) KrLocalStatement(entry->id == 17);
      reader.setHandler(nullptr);
      const bool parsed = declaration != nullptr && declaration->parse(reader) == kKrParseStatusNormal;
      delete declaration;
      if (!parsed) {
        KrParseFail(reader, kKrParseErrorScriptDeclaration);
        ok = reading = false;
      }
      continue;
    }
    // Provisional: for the word private the id is not a handler kind, and the kind is taken from
    // the next word below.
    KrScriptHandlerKind kind = KrScriptHandlerKind(entry->id);
    const bool is_private = entry->id == kKrScriptHandlerWordPrivate;
    if (is_private) {
      // Private must be followed by the word for a message or function handler; any other kind
      // ends the parse with an error. The entry is examined only after its lookup has succeeded.
      if (reader.next(token_class) != kKrParseStatusNormal ||
          reader.lookup(kKrKeywordTableHandlerKinds, entry) != kKrParseStatusNormal ||
          entry->type != kKrTokenTypeHandlerKind ||
          (entry->id != kKrScriptHandlerKindMessage && entry->id != kKrScriptHandlerKindFunction)) {
        KrParseFail(reader, kKrParseErrorScriptHandler);
        ok = reading = false;
        continue;
      }
      kind = KrScriptHandlerKind(entry->id);
    }
    if (!parseHandler(reader, kind, is_private)) ok = reading = false;
  }

  m_saved = nullptr;
  // takeSavedLocal nulls each slot it hands out, so the variables still here are those that no new
  // declaration took over.
  for (uint32_t i = 0; i < saved.count; ++i) KrVariableDestroy(saved.variables[i]);
  KrMemoryDeleteArray(saved.variables);
  if (ok) sortHandlers();
  // Renumbering needs both a complete parse and a map. In every other case, such as preservation
  // being off or no old locals, the behaviour's locals are dropped, since their old indices no
  // longer match the list.
  if (behaviour) {
    if (ok && saved.map != nullptr)
      KrTheScriptObjectServices->renumberBehaviourLocals(object, saved.map, saved.count, m_local_initial_values,
                                                         m_local_count);
    else
      KrTheScriptObjectServices->dropBehaviourLocals(object);
  }
  KrMemoryDeleteArray(saved.map);
  return ok;
}

// Ownership of the new handler passes to the list only through appendHandler; every other way out
// deletes it. A handler that does not parse records an error here, while a failed append returns
// false without adding one.
bool KrScriptHandlerList::parseHandler(KrScriptPoint &reader, KrScriptHandlerKind kind, bool is_private) {
  KrScriptHandler *handler = new (std::nothrow) KrScriptHandler(kind, is_private);
  const bool property = kind == kKrScriptHandlerKindGetprop || kind == kKrScriptHandlerKindSetprop;
  const bool parsed = handler != nullptr && handler->parse(reader, property);
  // Detached before the handler can be deleted, so that the reader keeps no pointer to it and the
  // next declaration is read at script level.
  reader.setHandler(nullptr);
  if (!parsed) {
    delete handler;
    KrParseFail(reader, kKrParseErrorScriptHandler);
    return false;
  }
  // The first definition of a name wins; later ones vanish quietly.
  const HandlerArray &array = m_handlers[kind - 1];
  // A linear search, because the array is not sorted until parse ends. It keeps names unique
  // within a kind, private handlers included; the same name may still appear under another kind.
  for (uint32_t i = 0; i < array.count; ++i) {
    if (KrNameIsEqualToCaseless(array.items[i]->getName(), handler->getName())) {
      delete handler;
      return true;
    }
  }
  if (appendHandler(handler)) return true;
  delete handler;
  return false;
}

// The list owns the handler only after true; on false the caller must delete it. The capacities
// asked for run 8, 16, 32.
bool KrScriptHandlerList::appendHandler(KrScriptHandler *handler) {
  HandlerArray &array = m_handlers[handler->getKind() - 1];
  if (array.count == array.capacity &&
      !KrMemoryResizeArray(array.capacity == 0 ? 8 : array.capacity * 2, array.items, array.capacity))
    return false;
  array.items[array.count++] = handler;
  return true;
}

// Orders by the numeric key, not by spelling or place in the script. After a successful parse,
// listings and visits therefore give the handlers of each kind in key order.
void KrScriptHandlerList::sortHandlers() {
  for (HandlerArray &array : m_handlers) {
    std::sort(array.items, array.items + array.count,
              [](KrScriptHandler *a, KrScriptHandler *b) { return KeyOf(a) < KeyOf(b); });
  }
}

// Needs sorted arrays. A hit is also remembered in the m_found members, although the method is
// const; a miss leaves both them and r_handler as they were.
bool KrScriptHandlerList::searchHandler(KrScriptHandlerKind kind, __KrName *name, KrScriptHandler *&r_handler) const {
  // Kinds start at 1, so this check also keeps the array index below in range.
  if (kind < kKrScriptHandlerKindMessage || kind > kKrScriptHandlerKindAfter) return false;
  const HandlerArray &array = m_handlers[kind - 1];
  const uintptr_t key = KrNameGetCaselessSearchKey(name);
  KrScriptHandler *const *begin = array.items;
  KrScriptHandler *const *end = begin + array.count;
  // Finds the first handler whose key is not less than the wanted one, which need not be a match.
  // With keys 3, 7 and 9, a search for 7 stops at 7, but a search for 8 stops at 9 and the
  // comparison below rejects it.
  KrScriptHandler *const *found =
      std::lower_bound(begin, end, key, [](KrScriptHandler *handler, uintptr_t k) { return KeyOf(handler) < k; });
  if (found == end || KeyOf(*found) != key) return false;
  r_handler = *found;
  m_found = r_handler;
  m_found_name = r_handler->getName();
  m_found_kind = kind;
  return true;
}

// Searches script locals, then declared globals, msg and each, names starting with $, and last the
// debug context. The first match wins, so a script local called msg hides the engine's variable.
// On success r_node is a reference node; false means either that nothing was found or that making
// the node failed.
bool KrScriptHandlerList::findVariable(__KrName *name, bool from_handler, KrVarRef *&r_node) {
  // Counts skipped locals too, as the loop header advances it, so it stays equal to the local's
  // index in m_local_initial_values.
  uint16_t index = 0;
  for (KrVariable *variable = m_locals; variable != nullptr; variable = variable->next, ++index) {
    // Locals marked as unquoted literals are hidden from lookups made by a handler; other lookups
    // still find them.
    if (from_handler && variable->isUnquotedLiteral()) continue;
    if (!KrNameIsEqualToCaseless(variable->name, name)) continue;
    r_node = new (std::nothrow) KrVarRef(variable, index);
    return r_node != nullptr;
  }
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (KrNameIsEqualToCaseless(m_globals[i]->name, name)) {
      r_node = m_globals[i]->newVarRef();
      return r_node != nullptr;
    }
  }
  __KrString *text = KrNameGetString(name);
  KrVariable *engine_variable = nullptr;
  if (KrStringIsEqualToCString(text, "msg", kKrStringOptionCompareCaseless))
    engine_variable = KrMessageBoxVariable;
  else if (KrStringIsEqualToCString(text, "each", kKrStringOptionCompareCaseless))
    engine_variable = KrEachVariable;
  if (engine_variable != nullptr) {
    r_node = engine_variable->newVarRef();
    return r_node != nullptr;
  }
  // Such a name needs no declaration. The length test keeps a lone $ from becoming a variable.
  if (KrStringGetLength(text) > 1 && KrStringGetCharAtIndex(text, 0) == u'$') {
    KrVariable *global;
    if (!KrVariableEnsureGlobal(name, global)) return false;
    r_node = global->newVarRef();
    return r_node != nullptr;
  }
  if (KrDebugContextIndex != 0xFFFF && KrDebugContextIndex < KrExecutionContextCount) {
    KrExecContext *context = KrExecutionContexts[KrDebugContextIndex];
    KrScriptHandlerList *other = context->getHandlerList();
    // Keeps a list from searching itself again. It also ends the recursion below, because in that
    // inner call the context's list is the one being searched.
    if (other != this) {
      // The debugged handler's own variables come before those of its script.
      if (context->getHandler() != nullptr && context->getHandler()->findVariable(name, r_node)) {
        r_node->reachThroughHandler();
        return true;
      }
      return other != nullptr && other->findVariable(name, false, r_node);
    }
  }
  return false;
}

bool KrScriptHandlerList::takeSavedLocal(__KrName *name, KrVariable *&r_variable) {
  if (m_saved == nullptr) return false;
  for (uint32_t i = 0; i < m_saved->count; ++i) {
    KrVariable *variable = m_saved->variables[i];
    if (variable == nullptr || !KrNameIsEqualToCaseless(variable->name, name)) continue;
    // Taking the variable passes its ownership to the caller. The null slot keeps parse from
    // destroying it and a second declaration of the name from taking it again.
    m_saved->variables[i] = nullptr;
    // addLocal raises the count only at its end, so here it is still the index the variable will
    // get. If the old locals were a and b and the new script declares b and then c, without
    // initial values, the map becomes kNoNewIndex for a and 0 for b.
    if (m_saved->map != nullptr) m_saved->map[i] = m_local_count;
    r_variable = variable;
    return true;
  }
  return false;
}

// Adds one local to the list and its initial value to the parallel array, keeping both in step.
// Growing the array comes first, so that a failure there has nothing to undo.
bool KrScriptHandlerList::addLocal(__KrName *name, __KrValue *initial_value) {
  if (!KrGrowByOne(m_local_initial_values, m_local_count)) return false;
  KrVariable *variable = nullptr;
  // A declaration with an initial value always gets a fresh variable. Only one without a value
  // takes over the preserved variable of the same name, and with it the contents it had before the
  // script was compiled again.
  if (initial_value != nullptr || !takeSavedLocal(name, variable)) {
    if (!KrVariableCreateWithName(name, variable)) return false;
    if (initial_value != nullptr && !variable->setValue(initial_value)) {
      KrVariableDestroy(variable);
      return false;
    }
  }
  // Appended at the end, since indices follow the order of declaration.
  if (m_last_local == nullptr)
    m_locals = variable;
  else
    m_last_local->next = variable;
  m_last_local = variable;
  m_local_initial_values[m_local_count++] = KrValueRetainIfAny(initial_value);
  return true;
}

// Declaring the same global twice, in any case of letters, succeeds without a second entry.
bool KrScriptHandlerList::addGlobal(__KrName *name) {
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (KrNameIsEqualToCaseless(m_globals[i]->name, name)) return true;
  }
  KrVariable *global;
  // The limit is tested first, so that the 16-bit count cannot wrap to 0.
  if (m_global_count == UINT16_MAX || !KrVariableEnsureGlobal(name, global) || !KrGrowByOne(m_globals, m_global_count))
    return false;
  m_globals[m_global_count++] = global;
  return true;
}

// Makes a new literal node at each call. False stands for an unknown name as well as for a failed
// allocation.
bool KrScriptHandlerList::findConstant(__KrName *name, KrExpression *&r_node) {
  for (uint16_t i = 0; i < m_constant_count; ++i) {
    if (KrNameIsEqualToCaseless(m_constants[i].name, name)) {
      r_node = new (std::nothrow) KrLiteral(m_constants[i].value);
      return r_node != nullptr;
    }
  }
  return false;
}

// Does not look for duplicates: findConstant stops at the first match, so a later entry of the
// same name would never be seen. Name and value are retained here and released by clear.
bool KrScriptHandlerList::addConstant(__KrName *name, __KrValue *value) {
  if (m_constant_count == UINT16_MAX || !KrGrowByOne(m_constants, m_constant_count)) return false;
  m_constants[m_constant_count++] = {KrValueRetain(name), KrValueRetain(value)};
  return true;
}

// Gives the names in order of declaration, separated by commas. r_names is set only on success; a
// partly built string is released on the way out.
bool KrScriptHandlerList::getLocalNames(__KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (KrVariable *variable = m_locals; variable != nullptr; variable = variable->next) {
    if (!KrAppendNameToList(names.get(), variable->name)) return false;
  }
  r_names = names.take();
  return true;
}

bool KrScriptHandlerList::getGlobalNames(__KrString *&r_names) {
  KrAutoValue<__KrString> names;
  if (!KrStringCreateMutable(0, names.out())) return false;
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (!KrAppendNameToList(names.get(), m_globals[i]->name)) return false;
  }
  r_names = names.take();
  return true;
}

namespace {

// Collects names into a mutable proper list and hands it out immutable.
class NameList {
 public:
  bool begin() { return KrProperListCreateMutable(m_list.out()); }
  bool push(__KrName *name) { return KrProperListPushElementOntoBack(m_list.get(), name); }
  // The copy takes over the list's reference only when it succeeds.
  bool finish(__KrProperList *&r_names) {
    if (!KrProperListCopyAndRelease(m_list.get(), r_names)) return false;
    m_list.take();
    return true;
  }

 private:
  KrAutoValue<__KrProperList> m_list;
};

}  // namespace

bool KrScriptHandlerList::getNameList(KrScriptNameKind kind, __KrProperList *&r_names) {
  NameList names;
  if (!names.begin()) return false;
  switch (kind) {
    case KrScriptNameKind::kParameters:
      // A script as a whole has no parameters, so this kind gives an empty list rather than a
      // failure.
      break;
    case KrScriptNameKind::kLocals:
      for (KrVariable *variable = m_locals; variable != nullptr; variable = variable->next) {
        if (!names.push(variable->name)) return false;
      }
      break;
    case KrScriptNameKind::kGlobals:
      for (uint16_t i = 0; i < m_global_count; ++i) {
        if (!names.push(m_globals[i]->name)) return false;
      }
      break;
    case KrScriptNameKind::kConstants:
      for (uint16_t i = 0; i < m_constant_count; ++i) {
        if (!names.push(m_constants[i].name)) return false;
      }
      break;
  }
  return names.finish(r_names);
}

bool KrScriptHandlerGetNameList(KrScriptHandler *handler, KrScriptNameKind kind, __KrProperList *&r_names) {
  // Pairs a count with a way to get the name at an index, so that one loop can serve all four
  // kinds of name.
  struct Source {
    uint16_t (KrScriptHandler::*count)() const;
    __KrName *(*name)(KrScriptHandler *handler, uint16_t index);
  };
  // Indexed directly by the numeric value of the kind, so the rows must stay in the order of
  // KrScriptNameKind, and a new kind needs a row here.
  static const Source kSources[] = {
      {&KrScriptHandler::getParameterCount, [](KrScriptHandler *h, uint16_t i) { return h->getParameterName(i); }},
      {&KrScriptHandler::getLocalCount, [](KrScriptHandler *h, uint16_t i) { return h->getLocalName(i); }},
      {&KrScriptHandler::getGlobalCount, [](KrScriptHandler *h, uint16_t i) { return h->getGlobal(i)->name; }},
      {&KrScriptHandler::getConstantCount, [](KrScriptHandler *h, uint16_t i) { return h->getConstantName(i); }},
  };
  const Source &source = kSources[uint32_t(kind)];
  NameList names;
  if (!names.begin()) return false;
  for (uint16_t i = 0, count = (handler->*source.count)(); i < count; ++i) {
    if (!names.push(source.name(handler, i))) return false;
  }
  return names.finish(r_names);
}

bool KrScriptHandlerList::listHandlers(bool include_private, bool with_object_id, __KrProperList *&r_lines) {
  KrAutoValue<__KrProperList> lines;
  if (!KrProperListCreateMutable(lines.out())) return false;
  bool first = true;
  for (uint32_t kind = 0; kind < kKrScriptHandlerKindCount; ++kind) {
    for (uint32_t i = 0; i < m_handlers[kind].count; ++i) {
      KrScriptHandler *handler = m_handlers[kind].items[i];
      if (handler->isPrivate() && !include_private) continue;
      KrAutoValue<__KrString> line;
      const char *prefix = handler->isPrivate() ? "P" : "";
      bool made;
      // Only the first line listed carries the object's long id. The flag falls after a line is
      // made, so a skipped private handler does not use it up.
      if (first && with_object_id) {
        KrAutoValue<__KrString> id;
        // A missing object or a failed id does not stop the listing; kKrEmptyString takes the
        // place of the id.
        if (m_object == nullptr || !KrTheScriptObjectServices->getLongId(m_object, id.out()))
          id.reset(KrValueRetain(kKrEmptyString));
        made = KrStringFormat(line.out(), "%s%s %@ %d %d %@", prefix, kKindLetters[kind],
                              KrNameGetString(handler->getName()), int(handler->getHeaderLine()),
                              int(handler->getEndLine()), id.get());
      } else {
        made = KrStringFormat(line.out(), "%s%s %@ %d %d", prefix, kKindLetters[kind],
                              KrNameGetString(handler->getName()), int(handler->getHeaderLine()),
                              int(handler->getEndLine()));
      }
      first = false;
      if (!made || !KrProperListPushElementOntoBack(lines.get(), line.get())) return false;
    }
  }
  r_lines = lines.take();
  return true;
}

// Stops at the first callback that answers false and passes that on; true means that every
// constant was visited, or that there were none.
bool KrScriptHandlerList::visitConstants(KrScriptConstantVisitor callback, void *context) {
  for (uint16_t i = 0; i < m_constant_count; ++i) {
    if (!callback(context, m_constants[i].name, m_constants[i].value)) return false;
  }
  return true;
}

bool KrScriptHandlerList::visitHandlers(KrScriptHandlerVisitor callback, void *context, bool flag) {
  for (uint32_t kind = 0; kind < kKrScriptHandlerKindCount; ++kind) {
    for (uint32_t i = 0; i < m_handlers[kind].count; ++i) {
      // The loop counts arrays from 0, so one is added to get the handler kind back. The flag is
      // handed to the callback untouched.
      if (!callback(context, KrScriptHandlerKind(kind + 1), m_handlers[kind].items[i], flag)) return false;
    }
  }
  return true;
}

bool KrScriptHandlerList::visitLocals(KrScriptVariableVisitor callback, void *context) {
  // The link is read after the callback returns, so a callback must not destroy the variable it is
  // given.
  for (KrVariable *variable = m_locals; variable != nullptr; variable = variable->next) {
    if (!callback(context, variable)) return false;
  }
  return true;
}

bool KrScriptHandlerList::visitGlobals(KrScriptVariableVisitor callback, void *context) {
  for (uint16_t i = 0; i < m_global_count; ++i) {
    if (!callback(context, m_globals[i])) return false;
  }
  return true;
}

// Adds up the handlers' own counts; script-level declarations are not included.
uint32_t KrScriptHandlerList::countStatements() const {
  uint32_t count = 0;
  for (const HandlerArray &array : m_handlers) {
    for (uint32_t i = 0; i < array.count; ++i) count += array.items[i]->countStatements();
  }
  return count;
}
