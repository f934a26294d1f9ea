// Handler code: register-machine instructions of one opcode byte (the low
// four bits; the high four the operand count, or 0xF and a count byte for 15
// and more) and unsigned LEB128 operands. Validation runs once per module;
// the interpreter, trusting it, decodes each handler's code once into linked
// instructions and runs those.
#pragma once

#include "script/module.h"

enum KrScriptOpcode : uint32_t {
  kKrScriptOpcodeJump = 0,
  kKrScriptOpcodeJumpIfFalse = 1,
  kKrScriptOpcodeJumpIfTrue = 2,
  kKrScriptOpcodeLoadConstant = 3,
  kKrScriptOpcodeCopyRegister = 4,
  kKrScriptOpcodeReturn = 5,
  kKrScriptOpcodeCallDefinition = 6,
  kKrScriptOpcodeCallHandlerValue = 7,
  kKrScriptOpcodeFetchDefinition = 8,
  kKrScriptOpcodeStoreDefinition = 9,
  kKrScriptOpcodeMakeList = 10,
  kKrScriptOpcodeMakeArray = 11,
  kKrScriptOpcodeResetRegisters = 12,
};

// The most operands an instruction may have; longer ones are malformed.
constexpr uint32_t kKrScriptMaxOperands = 256;
constexpr uint32_t kKrScriptInvalidRegister = 0xFFFFFFFF;

// Decodes the instruction at the cursor and moves the cursor past it. No
// bounds checks: for validated code only. Inline, as the interpreter runs it
// for every instruction.
inline void KrScriptDecodeInstruction(const uint8_t *&x_cursor, KrScriptOpcode &r_opcode,
                                      uint32_t (&r_operands)[kKrScriptMaxOperands], uint32_t &r_count) {
  const uint8_t *cursor = x_cursor;
  const uint8_t first = *cursor++;
  uint32_t count = first >> 4;
  if (first >= 0xF0) count = *cursor++ + 15u;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t value = *cursor & 0x7F;
    for (uint32_t shift = 7; (*cursor++ & 0x80) != 0; shift += 7) value |= static_cast<uint32_t>(*cursor & 0x7F) << shift;
    r_operands[i] = value;
  }
  r_opcode = static_cast<KrScriptOpcode>(first & 0x0F);
  r_count = count;
  x_cursor = cursor;
}

// A jump operand's displacement: even v is +v/2, odd v is -(v/2).
inline int64_t KrScriptJumpDisplacement(uint32_t operand) {
  return (operand & 1) == 0 ? static_cast<int64_t>(operand / 2) : -static_cast<int64_t>(operand / 2);
}

// The parameters of a handler signature entry, a variadic marker not counted.
uint32_t KrScriptSignatureParameterCount(const KrScriptHandlerType *signature);
// The handler signature entry at a type index, or null when it is none.
const KrScriptHandlerType *KrScriptModuleHandlerSignature(KrScriptModule *module, uint32_t type);
// The kind of a definition, an external taking the kind its import expects.
uint32_t KrScriptModuleDefinitionKind(KrScriptModule *module, uint32_t index);

// Gives each variable its slot and each handler its register count, and
// checks every handler's code; "%{name} is not valid - malformed bytecode"
// on the first fault.
[[nodiscard]] bool KrScriptValidateModule(KrScriptModule *module);
