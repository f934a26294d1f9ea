// Script variables: a name and one typed value slot, and the list of global
// variables, found caselessly and made on first use. A global whose name
// begins with "$" is bound to the environment variable of the rest of its name.
#pragma once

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
void KrExecValueRelease(KrExecValue &x_value);
// Takes over the reference and sets the type by the value's kind.
void KrExecValueSetFromValue(KrExecValue &r_value, __KrValue *value);

// One byte per flag.
struct KrVariableFlags {
  uint8_t messageBox;
  uint8_t environment;
  uint8_t global;
  uint8_t deferred;
  uint8_t unquotedLiteral;
};

// A freshly made variable is all zero: no value, no flags, no link.
class KrVariable {
 public:
  // Replaces the whole value by a copy of the given one; runs no change hooks.
  bool setValue(__KrValue *value);
  // Drops the value; runs no change hooks.
  void clear();
  // Releases the value and the name; the caller frees the record.
  void finalize();

  const KrExecValue &getExecValue() const { return value; }
  bool isUnset() const { return value.type == kKrExecValueTypeNone && value.valueref == nullptr; }
  __KrName *getName() const { return name; }
  KrVariable *getNext() const { return next; }

  __KrName *name;
  KrExecValue value;
  KrVariable *next;
  KrVariableFlags flags;
};

// The head of the globals; new globals are pushed at the head.
extern KrVariable *KrGlobalVariables;

// Creation answers false, with the out-of-memory error pending, when the record
// cannot be had; the anonymous variable has the empty name.
bool KrVariableCreate(KrVariable *&r_variable);
bool KrVariableCreateWithName(__KrName *name, KrVariable *&r_variable);
// Finalizes the variable and frees its record; null does nothing.
void KrVariableDestroy(KrVariable *variable);

// The global of that name, compared caselessly, or null.
KrVariable *KrVariableFindGlobal(__KrName *name);
// The global of that name, made and pushed at the head of the list when
// missing. The variable is borrowed: the list owns it.
bool KrVariableEnsureGlobal(__KrName *name, KrVariable *&r_variable);
// Destroys every global and empties the list.
void KrVariableDestroyGlobals();
