// Handler lists: the compiled form of one object's whole script, its handlers
// sorted by kind and caseless name, its script locals (which live as long as
// the list), its declared globals and its constants. Compiling a script text
// is the top level of the compiler: it reads declarations and handler
// headers and leaves everything else to the handlers.
#pragma once

#include <new>

#include "engine/runtime/wiring.h"
#include "engine/script/expression.h"
#include "engine/script/variable.h"
#include "foundation/foundation.h"

class KrObject;
class KrScriptHandler;
class KrParameter;
class KrParentScriptUse;
class KrVarRef;

// The kinds of handlers; "private" is a flag of kinds 1 and 2.
enum KrScriptHandlerKind : uint8_t {
  kKrScriptHandlerKindNone = 0,
  kKrScriptHandlerKindMessage = 1,
  kKrScriptHandlerKindFunction = 2,
  kKrScriptHandlerKindGetprop = 3,
  kKrScriptHandlerKindSetprop = 4,
  kKrScriptHandlerKindBefore = 5,
  kKrScriptHandlerKindAfter = 6,
};
constexpr uint32_t kKrScriptHandlerKindCount = 6;
// The id of "private" in the handler keyword table.
constexpr uint16_t kKrScriptHandlerWordPrivate = 7;

// What the object model keeps for one call by name of where on the message
// path its last walk from an object first met a handler, so that the next
// call from that object may start there while nothing that decides the walk
// has changed. The object model makes and reads it; the call owns it.
class KrCallPathCache {
 public:
  virtual ~KrCallPathCache() = default;
};

// What the script core needs of the object model: the handlers of an
// object's script, running one of them, sending a call along the message
// path, and the behaviour registry's copies of script locals. The object
// model installs it at start-up; tests install stand-ins.
class KrScriptObjectServices {
 public:
  // The handler of the kind and name in the object's own script (compiled
  // when needed); false when there is none.
  virtual bool findHandler(KrObject *object, KrScriptHandlerKind kind, __KrName *name,
                           KrScriptHandler *&r_handler) = 0;
  // The object whose script a behaviour use runs.
  virtual KrObject *getBehaviourObject(KrParentScriptUse *use) = 0;
  // Runs a handler of the context's object's script, or of the behaviour the
  // context is in use for, in a context of its own.
  virtual KrExecStatus execHandler(KrExecContext &context, KrScriptHandler *handler, KrParameter *arguments) = 0;
  // Offers a call of the kind to the front scripts, then to the object and on
  // along its message path, the object being the one that passes it. A
  // function that a front script passed and nothing else handled is passed.
  // A call that keeps a path cache passes its slot (the cache null for none
  // yet), which may be made or replaced; a cache changes nothing the call
  // does. A call without a slot walks the path in full. The message path
  // card of a dynamic path, when one is set, is in the path while the call
  // runs.
  virtual KrExecStatus sendCall(KrObject *object, KrScriptHandlerKind kind, __KrName *name, KrParameter *arguments,
                                KrCallPathCache **x_cache) = 0;
  // The object's long id, for handler listings.
  virtual bool getLongId(KrObject *object, __KrString *&r_id) = 0;
  // The behaviour registry: whether objects use this one's script, and the
  // renumbering or dropping of their copies of its script locals after a
  // compile (map: old local number to new, all ones for none).
  virtual bool isUsedAsBehaviour(KrObject *object) = 0;
  virtual void renumberBehaviourLocals(KrObject *object, const uint32_t *map, uint32_t map_count,
                                       __KrValue *const *initial_values, uint16_t local_count) = 0;
  virtual void dropBehaviourLocals(KrObject *object) = 0;
  // The object's own copy of script local number index of the behaviour.
  virtual KrVariable *getBehaviourVariable(KrParentScriptUse *use, uint16_t index) = 0;

 protected:
  ~KrScriptObjectServices() = default;
};
extern KrServicePointer<KrScriptObjectServices> KrTheScriptObjectServices;

// The kinds of names a script description lists, each as a proper list of
// names in declaration order. A script has no parameters of its own.
enum class KrScriptNameKind : uint8_t {
  kParameters,
  kLocals,
  kGlobals,
  kConstants,
};

// Visiting callbacks answer false to stop the walk.
using KrScriptConstantVisitor = bool (*)(void *context, __KrName *name, __KrValue *value);
using KrScriptHandlerVisitor = bool (*)(void *context, KrScriptHandlerKind kind, KrScriptHandler *handler,
                                        bool flag);
using KrScriptVariableVisitor = bool (*)(void *context, KrVariable *variable);

class KrScriptHandlerList {
 public:
  KrScriptHandlerList() = default;
  KrScriptHandlerList(const KrScriptHandlerList &) = delete;
  KrScriptHandlerList &operator=(const KrScriptHandlerList &) = delete;
  ~KrScriptHandlerList() { clear(); }

  // From the foundation's allocator; null when out of memory.
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *block) noexcept;

  // Frees every handler, script local, initial value, constant and the
  // globals array (not the globals).
  void clear();
  void destroy() { delete this; }

  // Compiles UTF-16 text ending with one zero unit for the object. On
  // failure the error is in the parse list and the list keeps what was
  // compiled so far; the caller discards it. A text that wraps other text
  // in lines of its own numbers its first line so that the errors and
  // positions name the wrapped text's lines.
  bool parse(KrObject *object, __KrData *text, int16_t first_line = 1);
  bool parseString(KrObject *object, __KrString *text, int16_t first_line = 1);

  // Bisection of the sorted handlers of the kind. A message or call mostly
  // asks for the handler it asked for last, spelled as the handler is, so
  // that one is kept: the handler holds its name, so the name's identity
  // cannot be reused while it is kept.
  bool findHandler(KrScriptHandlerKind kind, __KrName *name, KrScriptHandler *&r_handler) const {
    if (name == m_found_name && kind == m_found_kind) {
      r_handler = m_found;
      return true;
    }
    return searchHandler(kind, name, r_handler);
  }
  // The script-level variable search; a new reference node, or false.
  bool findVariable(__KrName *name, bool from_handler, KrVarRef *&r_node);

  // Declarations. Initial values may be null.
  bool addLocal(__KrName *name, __KrValue *initial_value);
  bool addGlobal(__KrName *name);
  // A new literal node of the constant's value, or false.
  bool findConstant(__KrName *name, KrExpression *&r_node);
  bool addConstant(__KrName *name, __KrValue *value);

  // Comma-separated names in declaration order.
  bool getLocalNames(__KrString *&r_names);
  bool getGlobalNames(__KrString *&r_names);
  // The script's own names of the kind as an immutable proper list.
  bool getNameList(KrScriptNameKind kind, __KrProperList *&r_names);
  uint16_t getGlobalCount() const { return m_global_count; }
  KrVariable *getGlobal(uint16_t index) const { return m_globals[index]; }
  uint16_t getLocalCount() const { return m_local_count; }
  KrVariable *getLocals() const { return m_locals; }
  __KrValue *getLocalInitialValue(uint16_t index) const { return m_local_initial_values[index]; }

  // One line per handler: "[P]<kind letter> <name> <header line> <end line>",
  // the first line followed by the object's long id when asked.
  bool listHandlers(bool include_private, bool with_object_id, __KrProperList *&r_lines);

  bool visitConstants(KrScriptConstantVisitor callback, void *context);
  bool visitHandlers(KrScriptHandlerVisitor callback, void *context, bool flag);
  bool visitLocals(KrScriptVariableVisitor callback, void *context);
  bool visitGlobals(KrScriptVariableVisitor callback, void *context);

  uint32_t countStatements() const;

  KrObject *getObject() const { return m_object; }
  uint32_t getHandlerCount(KrScriptHandlerKind kind) const { return m_handlers[kind - 1].count; }
  KrScriptHandler *getHandler(KrScriptHandlerKind kind, uint32_t index) const {
    return m_handlers[kind - 1].items[index];
  }

 private:
  static constexpr KrScriptHandlerKind kNoneFound = KrScriptHandlerKind(0xFF);

  struct HandlerArray {
    uint32_t count = 0;
    uint32_t capacity = 0;
    KrScriptHandler **items = nullptr;
  };
  struct Constant {
    __KrName *name;
    __KrValue *value;
  };
  // The locals of the list before a compile with preserved variables, and
  // where each went.
  struct SavedLocals {
    KrVariable **variables = nullptr;
    uint32_t count = 0;
    uint32_t *map = nullptr;
  };

  bool searchHandler(KrScriptHandlerKind kind, __KrName *name, KrScriptHandler *&r_handler) const;
  bool parseHandler(KrScriptPoint &reader, KrScriptHandlerKind kind, bool is_private);
  bool appendHandler(KrScriptHandler *handler);
  void sortHandlers();
  bool takeSavedLocal(__KrName *name, KrVariable *&r_variable);

  HandlerArray m_handlers[kKrScriptHandlerKindCount];
  KrObject *m_object = nullptr;
  KrVariable *m_locals = nullptr;
  KrVariable *m_last_local = nullptr;
  KrVariable **m_globals = nullptr;
  uint16_t m_global_count = 0;
  Constant *m_constants = nullptr;
  uint16_t m_constant_count = 0;
  uint16_t m_local_count = 0;
  __KrValue **m_local_initial_values = nullptr;
  SavedLocals *m_saved = nullptr;
  // The handler found last, with its own name and kind; no kind while none is.
  mutable KrScriptHandler *m_found = nullptr;
  mutable __KrName *m_found_name = nullptr;
  mutable KrScriptHandlerKind m_found_kind = kNoneFound;
};

// One handler's names of the kind (its locals include "it" and the
// variables it made by use) as an immutable proper list.
bool KrScriptHandlerGetNameList(KrScriptHandler *handler, KrScriptNameKind kind, __KrProperList *&r_names);

// The selected context of the debugger's variable view (0xFFFF for none):
// names not found in a script are looked up in the handler running there.
extern uint16_t KrDebugContextIndex;
