// Script variables: a name and one typed value slot, and the list of global
// variables, found caselessly and made on first use. A global whose name
// begins with "$" is bound to the environment variable of the rest of its name.
#pragma once

#include "engine/runtime/wiring.h"
#include "foundation/foundation.h"

// The typed slot in which values are held and handed back: an 8-byte payload
// and a type code. Types 0 to 7 own one reference to their payload (type 0
// may hold a reference to the null value); the others are inline scalars.
enum KrExecValueType : uint32_t {
  kKrExecValueTypeNone = 0,
  kKrExecValueTypeAny = 1,
  kKrExecValueTypeBoolean = 2,
  kKrExecValueTypeString = 3,
  kKrExecValueTypeName = 4,
  kKrExecValueTypeData = 5,
  kKrExecValueTypeArray = 6,
  kKrExecValueTypeNumber = 7,
  kKrExecValueTypeUnsigned = 8,
  kKrExecValueTypeInteger = 9,
  kKrExecValueTypeBool = 10,
  kKrExecValueTypeDouble = 11,
  kKrExecValueTypeFloat = 12,
  kKrExecValueTypeChar = 13,
  kKrExecValueTypePoint = 14,
  kKrExecValueTypeColor = 15,
  kKrExecValueTypeRectangle = 16,
};

struct KrExecValue {
  union {
    __KrValue *valueref;
    uint32_t uint;
    int32_t sint;
    bool boolean;
    double real;
    float single;
    char character;
    uint8_t bytes[8];
  };
  uint32_t type;
};

// Releases a reference payload; the slot is left empty (type 0, no payload).
inline void KrExecValueRelease(KrExecValue &x_value) {
  if (x_value.type <= kKrExecValueTypeNumber) KrValueRelease(x_value.valueref);
  x_value.type = kKrExecValueTypeNone;
  x_value.valueref = nullptr;
}
// Takes over the reference and sets the type by the value's kind.
void KrExecValueSetFromValue(KrExecValue &r_value, __KrValue *value);
// Releases the slot, which then holds the inline double.
inline void KrExecValueSetDouble(KrExecValue &x_value, double number) {
  KrExecValueRelease(x_value);
  x_value.real = number;
  x_value.type = kKrExecValueTypeDouble;
}
// An independent copy: references (and a type-0 payload) by a value copy,
// inline types bit for bit. False, with the error pending, when out of memory.
bool KrExecValueCopy(const KrExecValue &value, KrExecValue &r_copy);
// Turns an inline scalar into a value of type any in place (numbers in the
// default number format) and answers the reference, borrowed; the null value
// when the slot holds none or the value cannot be made.
__KrValue *KrExecValueGetValueInPlace(KrExecValue &x_value);

// One byte per flag.
struct KrVariableFlags {
  uint8_t messageBox;
  uint8_t environment;
  uint8_t global;
  uint8_t deferred;
  uint8_t unquotedLiteral;
};

class KrExecContext;
class KrVarRef;
class KrObject;
class KrScriptHandler;

// The keys under which an array element is addressed; the empty path is the
// whole variable.
using KrKeyPath = KrArrayPath;

// How a store meets the value already there.
enum KrStoreMode : uint32_t {
  kKrStoreModeInto = 0,
  kKrStoreModeAfter = 1,
  kKrStoreModeBefore = 2,
};

// A freshly made variable is all zero: no value, no flags, no link. Every
// store keeps a copy made by KrValueCopy; the caller keeps its own reference.
// Writers answer false, with an error pending or the context's status at 0,
// and change nothing they could not finish. "Hooks" are notifyChanged's.
class KrVariable {
 public:
  // Reading. getValue turns an inline scalar into a value in place and
  // answers it borrowed (the null value while there is none).
  __KrValue *getValue();
  bool copyValue(__KrValue *&r_value);
  bool eval(KrExecContext &context, __KrValue *&r_value);
  bool evalTyped(KrExecContext &context, KrExecValue &r_value) const;
  bool copyTyped(KrExecValue &r_value) const {
    if (value.type <= kKrExecValueTypeNumber) return KrExecValueCopy(value, r_value);
    r_value = value;
    return true;
  }
  const KrExecValue &getExecValue() const { return value; }
  // The element under the path, borrowed: the whole value for the empty path,
  // the empty text when there is no array or no such element.
  __KrValue *getValueAt(KrKeyPath path, bool case_sensitive);
  bool copyValueAtWithCase(KrKeyPath path, bool case_sensitive, __KrValue *&r_value);
  bool copyValueAt(KrExecContext &context, KrKeyPath path, __KrValue *&r_value);
  // A typed copy of the slot for the empty path, else the element as any.
  bool evalTypedAt(KrExecContext &context, KrKeyPath path, KrExecValue &r_value);

  bool isUnset() const { return value.type == kKrExecValueTypeNone && value.valueref == nullptr; }
  bool isArray() const;
  bool isEmpty() const;
  bool isUnquotedLiteral() const { return flags.unquotedLiteral != 0; }
  // Text held in 8-bit form, data and every other kind take data appends.
  bool acceptsDataAt(KrKeyPath path, bool case_sensitive);

  // Plain stores: no hooks.
  bool setValue(__KrValue *value);
  bool storeAt(KrKeyPath path, bool case_sensitive, __KrValue *value);
  void clear();
  bool setChars(const char *chars, uint32_t length);
  bool setNativeString(const char *chars, uint32_t length);
  bool takeNativeChars(char *chars, uint32_t length);
  void setNumber(double number);
  // The same with the hooks: the store into a whole variable that add,
  // put and the repeat counter make in place.
  void storeNumber(KrExecContext &context, double number) {
    if (value.type <= kKrExecValueTypeNumber) KrValueRelease(value.valueref);
    value.real = number;
    value.type = kKrExecValueTypeDouble;
    notifyChanged(context, true);
  }
  void endUnquotedLiteral();

  // Stores by mode, with the hooks. The typed forms take over the caller's
  // slot whatever they answer; it is left empty.
  bool setWithMode(KrExecContext &context, __KrValue *value, KrStoreMode mode);
  bool setWithModeAt(KrExecContext &context, __KrValue *value, KrKeyPath path, KrStoreMode mode);
  bool setTypedWithModeAt(KrExecContext &context, KrExecValue &x_value, KrKeyPath path, KrStoreMode mode);
  bool takeExecValueWithMode(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode);

  // Appending and prepending (modes 1 and 2), with the hooks.
  bool appendOrPrepend(KrExecContext &context, __KrValue *value, KrStoreMode mode);
  bool appendOrPrependAt(KrExecContext &context, __KrValue *value, KrKeyPath path, KrStoreMode mode);
  bool appendOrPrependTyped(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode);
  bool appendOrPrependTypedAt(KrExecContext &context, KrExecValue &x_value, KrKeyPath path, KrStoreMode mode);
  bool appendOrPrependTextAt(KrExecContext &context, __KrString *text, KrKeyPath path, KrStoreMode mode);
  bool appendOrPrependDataAt(KrExecContext &context, __KrData *data, KrKeyPath path, KrStoreMode mode);

  // Ranges count code units of text or bytes of data; with the hooks.
  bool replaceRange(KrExecContext &context, __KrValue *value, KrRange range);
  bool replaceRangeAt(KrExecContext &context, __KrValue *value, KrRange range, KrKeyPath path);
  bool replaceTextRangeAt(KrExecContext &context, __KrString *text, KrRange range, KrKeyPath path);
  bool replaceDataRangeAt(KrExecContext &context, __KrData *data, KrRange range, KrKeyPath path);
  bool deleteRange(KrExecContext &context, KrRange range);
  bool deleteRangeAt(KrExecContext &context, KrRange range, KrKeyPath path);

  // Drops the whole value (and a bound environment variable) or the element
  // under the path; true when there is nothing to remove. No hooks.
  bool remove(KrExecContext &context);
  bool removeAt(KrExecContext &context, KrKeyPath path);

  // Make the slot a mutable text, data or array of its own.
  bool ensureMutableText(KrExecContext &context);
  bool ensureMutableData(KrExecContext &context);
  bool ensureMutableArray();

  // The change hooks: the environment or the message box, then (with the
  // watch flag) the debugger's watches. Most stores meet none, and learn so
  // without a call.
  void notifyChanged(KrExecContext &context, bool watch);
  bool hasChangeHooks(bool watch) const;

  // A new reference node naming the variable directly.
  KrVarRef *newVarRef();

  // Releases the value and the name; the caller frees the record.
  void finalize();

  __KrName *getName() const { return name; }
  KrVariable *getNext() const { return next; }

  __KrName *name;
  KrExecValue value;
  KrVariable *next;
  KrVariableFlags flags;
};

// A variable whose value is made by a callback the first time it is used.
// The callback answers a KrExecStatus; 1 is normal.
using KrVariableValueCallback = uint8_t (*)(void *context, KrVariable *variable);
class KrDeferredVariable : public KrVariable {
 public:
  KrVariableValueCallback callback;
  void *callbackContext;
};

// The head of the globals; new globals are pushed at the head.
extern KrVariable *KrGlobalVariables;

// Creation answers false, with the out-of-memory error pending, when the record
// cannot be had; the anonymous variable has the empty name.
bool KrVariableCreate(KrVariable *&r_variable);
bool KrVariableCreateWithName(__KrName *name, KrVariable *&r_variable);
bool KrVariableCreateDeferred(__KrName *name, KrVariableValueCallback callback, void *context,
                              KrDeferredVariable *&r_variable);
// Finalizes the variable and frees its record; null does nothing.
void KrVariableDestroy(KrVariable *variable);
// Clears the deferred flag and runs the callback; answers its status.
uint8_t KrVariableForceDeferred(KrDeferredVariable *variable);

// The global of that name, compared caselessly, or null.
KrVariable *KrVariableFindGlobal(__KrName *name);
// The same for a C string; only a name already in the name table can match.
KrVariable *KrVariableFindGlobalByCString(const char *name);
// The global of that name, made and pushed at the head of the list when
// missing. The variable is borrowed: the list owns it.
bool KrVariableEnsureGlobal(__KrName *name, KrVariable *&r_variable);
// Destroys every global and empties the list.
void KrVariableDestroyGlobals();

// A variable with an evaluated key path: what a variable reference resolves
// to. It retains its keys (integer keys hold nothing); the variable is
// borrowed and outlives it.
class KrContainer {
 public:
  KrContainer() = default;
  KrContainer(const KrContainer &) = delete;
  KrContainer &operator=(const KrContainer &) = delete;
  ~KrContainer() { clear(); }

  KrVariable *getVariable() const { return m_variable; }
  void setVariable(KrVariable *variable) { m_variable = variable; }
  KrKeyPath getPath() const;
  bool hasPath() const { return m_path_length != 0; }

  bool copyValue(KrExecContext &context, __KrValue *&r_value);
  bool evalTyped(KrExecContext &context, KrExecValue &r_value);
  // Borrowed, caseless keys.
  __KrValue *getValue();
  bool setWithMode(KrExecContext &context, __KrValue *value, KrStoreMode mode);
  bool setTypedWithMode(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode);
  // Plain stores: end the unquoted literal, caseless keys, no hooks.
  bool setValue(__KrValue *value);
  bool setEmpty();
  bool setNumber(double number);
  bool replaceRange(KrExecContext &context, __KrValue *value, KrRange range);
  bool deleteRange(KrExecContext &context, KrRange range);
  bool remove(KrExecContext &context);
  // Releases the keys and forgets the variable.
  void clear();

 private:
  friend bool KrContainerAppendKey(KrContainer &x_container, KrArrayKey key);
  static constexpr uint32_t kInlineKeys = 6;
  static constexpr uint32_t kKeyStep = 8;

  KrArrayKey *keys() { return m_capacity == 0 ? m_inline_keys : m_keys; }

  uint32_t m_path_length = 0;
  uint32_t m_capacity = 0;
  union {
    KrArrayKey m_inline_keys[kInlineKeys] = {};
    KrArrayKey *m_keys;
  };
  KrVariable *m_variable = nullptr;
};

// Appends a retained key: inline up to 6, then a heap array grown by 8.
bool KrContainerAppendKey(KrContainer &x_container, KrArrayKey key);
inline bool KrContainerAppendKey(KrContainer &x_container, __KrName *key) {
  return KrContainerAppendKey(x_container, KrArrayKeyOfName(key));
}

// What the debugger sees of variables (every program installs one). A
// watch entry names an object when its handle is not empty; its
// object is null when the handle is empty or no longer valid. Its handler
// name and condition may be null.
struct KrWatchedVariable {
  bool namesObject;
  KrObject *object;
  __KrName *handler;
  __KrName *variable;
  __KrString *condition;
};
class KrVariableDebugger {
 public:
  virtual void messageBoxChanged(KrExecContext &context, __KrString *text) = 0;
  virtual KrSpan<const KrWatchedVariable> getWatchedVariables() = 0;
  virtual __KrName *getHandlerName(KrScriptHandler *handler) = 0;
  // Evaluates a watch condition as an expression in the context; true only
  // when it converts to the boolean true.
  virtual bool isConditionTrue(KrExecContext &context, __KrString *condition) = 0;
  virtual void updateVariable(KrExecContext &context, __KrName *name, const KrExecValue &value) = 0;
  // Whether a store need look at the watches at all: a debugger that keeps
  // count of its watches says so while it has none.
  bool mayWatch() const { return m_may_watch; }

 protected:
  ~KrVariableDebugger() = default;
  bool m_may_watch = true;
};
extern KrServicePointer<KrVariableDebugger> KrTheVariableDebugger;
// The variable debugger of a program that follows no script: it watches
// nothing and hears nothing of the message box.
KrVariableDebugger *KrScriptNoVariableDebugger();

inline bool KrVariable::hasChangeHooks(bool watch) const {
  return flags.environment != 0 || flags.messageBox != 0 || (watch && KrTheVariableDebugger->mayWatch());
}

// The hooks' own run, for a variable that has some.
void KrVariableRunChangeHooks(KrExecContext &context, KrVariable &variable, bool watch);

inline void KrVariable::notifyChanged(KrExecContext &context, bool watch) {
  if (hasChangeHooks(watch)) KrVariableRunChangeHooks(context, *this, watch);
}
