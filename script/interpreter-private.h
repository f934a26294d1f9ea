// What the interpreter's files share: frames, the execution context of one
// outermost call, the declared types and names of registers, the checking
// of values against types and the raising of the virtual machine's errors.
#pragma once

#include "script/bytecode.h"
#include "script/instance.h"

// A register kept unboxed by the inline number operations: a real number,
// or the contents of a foreign boolean of the truth type. Such a register
// holds a marker until something else reads it and it is made a value. A
// register holding a number value keeps the real read from it here.
struct KrScriptRegisterCell {
  union {
    double real;
    uint8_t truth;
  };
  __KrTypeInfo *truth_type;  // none for a real
  // What the real is the real of: the register's number value, or the
  // marker of an unboxed real; anything else when the cell keeps no real.
  const __KrValue *boxed;
};

// A register's value beside its cell, so that one index finds both.
struct KrScriptRegister {
  __KrValue *value;
  KrScriptRegisterCell cell;
};

// What calls of a handler need of its signature, read once: the parameter
// modes, the declared type of each typed register (the parameters, then the
// locals) followed by the return type, and for each of those the value type
// last found to pass its check unchanged (retained), which then passes
// again without being resolved.
struct KrScriptHandlerPlan {
  uint32_t parameter_count;
  uint32_t first_temporary;  // the typed registers' count; the return type's index
  bool all_in;               // every parameter's mode is in
  KrHandlerTypeFieldMode *modes;
  __KrTypeInfo **types;
  __KrTypeInfo **passing;
};

// The handler's plan, made on its first call and kept with the handler.
[[nodiscard]] bool KrScriptHandlerPlanOf(KrScriptModule *module, KrScriptHandlerDefinition *handler,
                                         const KrScriptHandlerPlan *&r_plan);
void KrScriptFreeHandlerPlan(KrScriptHandlerPlan *plan);

struct KrScriptDecodedCode;
struct KrScriptDecodedInstruction;

struct KrScriptFrame {
  KrScriptFrame *caller;  // or the next spare frame
  KrScriptInstance *instance;
  const KrScriptDecodedCode *code;  // of the instance's module
  const KrScriptHandlerPlan *plan;
  KrScriptHandlerDefinition *handler;
  uint32_t return_address;
  const KrScriptDecodedInstruction *return_instruction;  // the one at the return address
  uint32_t result_register;
  KrScriptRegister *registers;
  uint32_t register_count;
  uint32_t capacity;  // registers allocated, kept when the frame is reused
  uint32_t *out_map;  // the caller's argument registers, when a parameter is not in
  // Registers from here on are temporaries, which have no declared type.
  uint32_t first_temporary;
};

// An instruction of a module's decoded code. The next instruction and a
// jump's target are also given by pointer, and a few operands are kept in
// the instruction itself, for the interpreter's straight path.
constexpr uint32_t kKrScriptInlineOperands = 5;

// How the interpreter's straight path runs an instruction: none leaves it to
// the full step. A number operation has a kind of its own per operation, in
// the order of the operations, and a second one for an instruction whose
// two result registers are temporaries of the one handler it is in, which
// is then not checked again on each run.
enum class KrScriptStraight : uint8_t {
  kNone,
  kJump,
  kJumpIfFalse,
  kJumpIfTrue,
  kLoadConstant,
  kCopyRegister,
  kCall,
  kReturn,
  kPlus,
  kMinus,
  kTimes,
  kOver,
  kMod,
  kWrap,
  kGreaterThan,
  kGreaterThanOrEqual,
  kLessThan,
  kLessThanOrEqual,
  kEqual,
  kNotEqual,
  kPlusInTemporaries,
  kMinusInTemporaries,
  kTimesInTemporaries,
  kOverInTemporaries,
  kModInTemporaries,
  kWrapInTemporaries,
  kGreaterThanInTemporaries,
  kGreaterThanOrEqualInTemporaries,
  kLessThanInTemporaries,
  kLessThanOrEqualInTemporaries,
  kEqualInTemporaries,
  kNotEqualInTemporaries,
};

constexpr KrScriptStraight KrScriptStraightOf(KrScriptNumberOperation operation, bool in_temporaries) {
  constexpr auto kOperations =
      static_cast<uint8_t>(KrScriptNumberOperation::kNotEqual) - static_cast<uint8_t>(KrScriptNumberOperation::kPlus);
  static_assert(static_cast<uint8_t>(KrScriptStraight::kNotEqual) - static_cast<uint8_t>(KrScriptStraight::kPlus) ==
                kOperations);
  static_assert(static_cast<uint8_t>(KrScriptStraight::kNotEqualInTemporaries) -
                    static_cast<uint8_t>(KrScriptStraight::kPlusInTemporaries) ==
                kOperations);
  const auto first = in_temporaries ? KrScriptStraight::kPlusInTemporaries : KrScriptStraight::kPlus;
  return static_cast<KrScriptStraight>(static_cast<uint8_t>(first) + static_cast<uint8_t>(operation) -
                                       static_cast<uint8_t>(KrScriptNumberOperation::kPlus));
}

struct KrScriptDecodedInstruction {
  KrScriptOpcode opcode;
  KrScriptStraight straight;
  bool shared;  // by the code of more than one handler
  // Where the next instruction, and a comparison's next by its answer, lie
  // after this one in the decoded code: 1 or 2 places on, or 0 for
  // anywhere else. The straight path steps by these in predicted branches,
  // so that the next instruction is found without waiting for a load.
  uint8_t next_step;
  uint8_t truth_step[2];
  uint32_t operand_count;
  uint32_t address;
  uint32_t next_address;
  // The next instruction, or null past the end of the code; an
  // unconditional jump there is taken already, in this and a jump's target.
  const KrScriptDecodedInstruction *next;
  const KrScriptDecodedInstruction *jump;  // a jump's target, or null
  // After a comparison, the next instruction by its answer (false, true): a
  // jump on the comparison's result is taken already.
  const KrScriptDecodedInstruction *truth_next[2];
  // A constant load of a number: its real, which the register then keeps.
  bool loads_number;
  double loaded_real;
  uint32_t inline_operands[kKrScriptInlineOperands];  // the first ones
  // A marked number operation's registers (the result, the two operands
  // and the out register) as byte offsets into the frame's registers, so
  // the straight path finds each without scaling its index.
  uint32_t register_offsets[4];
  const uint32_t *operands;
  // A call of a definition found to be a number operation of the arithmetic
  // module, which the interpreter runs itself; none until then.
  const KrScriptForeignHandlerDefinition *number_operation;
  __KrTypeInfo *truth_type;  // of a comparison among those, its answer's
  // A call of a bytecode handler of the same module: the handler and its
  // first instruction; none for any other call.
  KrScriptHandlerDefinition *callee;
  const KrScriptDecodedInstruction *callee_start;
};

// The step from one decoded instruction to another, as above.
inline uint8_t KrScriptDecodedStep(const KrScriptDecodedInstruction *from, const KrScriptDecodedInstruction *to) {
  return to == from + 1 ? 1 : to == from + 2 ? 2 : 0;
}

struct KrScriptDecodedCode {
  uint32_t *index_of;  // instruction index by address (valid at instruction starts)
  KrScriptDecodedInstruction *instructions;
  uint32_t *operands;
};

// The module's code decoded, made the first time it is asked for and kept
// with the module; false when memory runs out.
[[nodiscard]] bool KrScriptModuleDecodedCode(KrScriptModule *module, const KrScriptDecodedCode *&r_code);
void KrScriptFreeDecodedCode(KrScriptDecodedCode *code);

struct KrScriptExecuteContext {
  bool error;
  KrScriptFrame *frame;
  uint32_t address;
  uint32_t next_address;
  KrScriptDecodedInstruction *instruction;  // the current one
  KrScriptOpcode opcode;
  const uint32_t *operands;
  uint32_t operand_count;
  __KrValue **result;  // the outside caller's, or null
  __KrValue **arguments;
  uint32_t argument_count;
  KrScriptFrame *spare_frames;  // popped in this run, for the next calls
};

// A handler definition's resolved signature.
__KrTypeInfo *KrScriptHandlerSignature(KrScriptModule *module, KrScriptHandlerDefinition *handler);
__KrTypeInfo *KrScriptModuleRegisterType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg);
__KrName *KrScriptModuleRegisterName(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg);
__KrName *KrScriptModuleParameterName(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t index);

// A value checked against a type: kept, exported to a foreign value or
// bridged from one. No value when the type does not fit, or with an error
// pending when the check itself failed.
enum KrScriptCheck { kKrScriptCheckPassed, kKrScriptCheckMismatch, kKrScriptCheckFailed };
KrScriptCheck KrScriptCheckValue(__KrValue *value, __KrTypeInfo *type, __KrValue *&r_checked);
// The same check, passing a value at once whose type is the one in the
// cache, and keeping there the type of a value that passed unchanged.
KrScriptCheck KrScriptCheckValueCached(__KrValue *value, __KrTypeInfo *type, __KrTypeInfo *&x_passing,
                                       __KrValue *&r_checked);
// A foreign value replaced by its bridged value, anything else retained.
[[nodiscard]] bool KrScriptBridgeValue(__KrValue *value, __KrValue *&r_bridged);

// Raising: each answers false.
bool KrScriptThrowRegisterUnassigned(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg);
bool KrScriptThrowVariableUnassigned(KrScriptModule *module, KrScriptDefinition *variable);
bool KrScriptThrowRegisterType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t reg,
                               __KrTypeInfo *type, __KrValue *value);
bool KrScriptThrowVariableType(KrScriptModule *module, KrScriptDefinition *variable, __KrTypeInfo *type,
                               __KrValue *value);
bool KrScriptThrowArgumentType(KrScriptModule *module, KrScriptHandlerDefinition *handler, uint32_t index,
                               __KrTypeInfo *type, __KrValue *value);
bool KrScriptThrowReturnType(KrScriptModule *module, KrScriptHandlerDefinition *handler, __KrTypeInfo *type,
                             __KrValue *value);
bool KrScriptThrowArgumentCount(KrScriptModule *module, KrScriptDefinition *handler);
bool KrScriptThrowValueError(__KrTypeInfo *error_type, __KrValue *value);
bool KrScriptThrowPropertyError(__KrTypeInfo *error_type, KrScriptModule *module, __KrName *property);
bool KrScriptThrowForeignBinding(KrScriptModule *module, KrScriptDefinition *handler);
