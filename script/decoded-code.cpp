// A module's handler code decoded once, the first time any of it runs: each
// instruction's opcode, operands and next address, found by its address. The
// interpreter then reads instructions without decoding them again, and a
// call of a number operation, once found to be one, is marked on the
// instruction itself.
#include "foundation/memory.h"
#include "foundation/number.h"
#include "script/interpreter-private.h"

namespace {

// An address at which no instruction starts.
constexpr uint32_t kNotAnInstruction = UINT32_MAX;

// Walks every handler's instructions, in the order decoding stores them.
template <typename Visit>
void EachInstruction(const KrScriptModuleRecord &record, Visit &&visit) {
  KrScriptOpcode opcode;
  uint32_t operands[kKrScriptMaxOperands];
  uint32_t count;
  for (uint32_t i = 0; i < record.definition_count; ++i) {
    if (record.definitions[i]->kind != kKrScriptDefinitionKindHandler) continue;
    const auto *handler = reinterpret_cast<const KrScriptHandlerDefinition *>(record.definitions[i]);
    for (uint32_t address = handler->start_address; address < handler->finish_address;) {
      const uint8_t *cursor = record.bytecode + address;
      KrScriptDecodeInstruction(cursor, opcode, operands, count);
      const uint32_t next = static_cast<uint32_t>(cursor - record.bytecode);
      visit(address, next, opcode, operands, count);
      address = next;
    }
  }
}

// The straight path's kind of an instruction, until a call is found to be a
// number operation. Only the usual shapes of operands take it.
KrScriptStraight StraightOf(KrScriptOpcode opcode, uint32_t count) {
  switch (opcode) {
    case kKrScriptOpcodeJump: return count >= 1 ? KrScriptStraight::kJump : KrScriptStraight::kNone;
    case kKrScriptOpcodeJumpIfFalse: return count >= 2 ? KrScriptStraight::kJumpIfFalse : KrScriptStraight::kNone;
    case kKrScriptOpcodeJumpIfTrue: return count >= 2 ? KrScriptStraight::kJumpIfTrue : KrScriptStraight::kNone;
    case kKrScriptOpcodeLoadConstant: return count >= 2 ? KrScriptStraight::kLoadConstant : KrScriptStraight::kNone;
    case kKrScriptOpcodeCopyRegister: return count >= 2 ? KrScriptStraight::kCopyRegister : KrScriptStraight::kNone;
    case kKrScriptOpcodeCallDefinition: return count >= 2 ? KrScriptStraight::kCall : KrScriptStraight::kNone;
    case kKrScriptOpcodeReturn: return count == 1 ? KrScriptStraight::kReturn : KrScriptStraight::kNone;
    default: return KrScriptStraight::kNone;
  }
}

// A next instruction or a jump's target that is itself an unconditional
// jump is replaced by that jump's target, one step deep, so a loop's jump
// back costs nothing on the straight path.
void FoldJumps(KrScriptDecodedCode &code, uint32_t count) {
  using Instruction = const KrScriptDecodedInstruction *;
  auto fold = [](Instruction target) {
    return target == nullptr || target->straight != KrScriptStraight::kJump ? target : target->jump;
  };
  for (uint32_t i = 0; i < count; ++i) {
    KrScriptDecodedInstruction &instruction = code.instructions[i];
    instruction.next = fold(instruction.next);
    if (instruction.straight == KrScriptStraight::kJumpIfFalse || instruction.straight == KrScriptStraight::kJumpIfTrue)
      instruction.jump = fold(instruction.jump);
    instruction.truth_next[0] = instruction.truth_next[1] = instruction.next;
    instruction.next_step = KrScriptDecodedStep(&instruction, instruction.next);
    instruction.truth_step[0] = instruction.truth_step[1] = instruction.next_step;
  }
}

// A call of a handler of the module itself names it by an index that
// always means the same handler, so the handler and its first instruction
// are found here once.
void FindCallees(const KrScriptModuleRecord &record, KrScriptDecodedCode &code, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    KrScriptDecodedInstruction &instruction = code.instructions[i];
    if (instruction.opcode != kKrScriptOpcodeCallDefinition || instruction.operand_count == 0 ||
        instruction.operands[0] >= record.definition_count ||
        record.definitions[instruction.operands[0]]->kind != kKrScriptDefinitionKindHandler)
      continue;
    auto *handler = reinterpret_cast<KrScriptHandlerDefinition *>(record.definitions[instruction.operands[0]]);
    if (handler->start_address >= record.bytecode_size || code.index_of[handler->start_address] == kNotAnInstruction)
      continue;
    instruction.callee = handler;
    instruction.callee_start = code.instructions + code.index_of[handler->start_address];
  }
}

}  // namespace

bool KrScriptModuleDecodedCode(KrScriptModule *module, const KrScriptDecodedCode *&r_code) {
  if (module->decoded != nullptr) {
    r_code = module->decoded;
    return true;
  }
  const KrScriptModuleRecord &record = module->record;
  KrScriptDecodedCode *code;
  if (!KrMemoryNew(code)) return false;
  *code = {};
  // Handlers may share code; an address is decoded once.
  bool ok = KrMemoryNewArray(record.bytecode_size, code->index_of);
  for (uint32_t i = 0; ok && i < record.bytecode_size; ++i) code->index_of[i] = kNotAnInstruction;
  uint32_t instruction_count = 0, operand_count = 0;
  if (ok)
    EachInstruction(record, [&](uint32_t address, uint32_t, KrScriptOpcode, const uint32_t *, uint32_t count) {
      if (code->index_of[address] != kNotAnInstruction) return;
      code->index_of[address] = instruction_count++;
      operand_count += count;
    });
  ok = ok && KrMemoryNewArray(instruction_count, code->instructions) && KrMemoryNewArray(operand_count, code->operands);
  if (ok) {
    uint32_t placed = 0, used = 0;
    EachInstruction(record, [&](uint32_t address, uint32_t next, KrScriptOpcode opcode, const uint32_t *operands,
                                uint32_t count) {
      if (code->index_of[address] < placed) code->instructions[code->index_of[address]].shared = true;
      if (code->index_of[address] != placed) return;
      KrScriptDecodedInstruction &instruction = code->instructions[placed++];
      instruction.opcode = opcode;
      instruction.straight = StraightOf(opcode, count);
      if (instruction.straight == KrScriptStraight::kLoadConstant && operands[1] < record.value_count &&
          KrValueGetTypeCode(record.values[operands[1]]) == kKrValueTypeCodeNumber) {
        instruction.loads_number = true;
        instruction.loaded_real = KrNumberFetchAsReal(static_cast<__KrNumber *>(record.values[operands[1]]));
      }
      instruction.operand_count = count;
      instruction.address = address;
      instruction.next_address = next;
      instruction.next = next < record.bytecode_size && code->index_of[next] != kNotAnInstruction
                             ? code->instructions + code->index_of[next]
                             : nullptr;
      // Validation keeps every jump inside its handler, on an instruction.
      instruction.jump = nullptr;
      const uint32_t displaced = opcode == kKrScriptOpcodeJump ? 0 : 1;
      if ((opcode == kKrScriptOpcodeJump || opcode == kKrScriptOpcodeJumpIfFalse ||
           opcode == kKrScriptOpcodeJumpIfTrue) && count > displaced)
        instruction.jump = code->instructions +
                           code->index_of[static_cast<uint32_t>(address + KrScriptJumpDisplacement(operands[displaced]))];
      instruction.operands = code->operands + used;
      for (uint32_t i = 0; i < count; ++i) {
        if (i < kKrScriptInlineOperands) instruction.inline_operands[i] = operands[i];
        code->operands[used++] = operands[i];
      }
    });
  }
  if (ok) {
    FoldJumps(*code, instruction_count);
    FindCallees(record, *code, instruction_count);
  }
  if (!ok) {
    KrScriptFreeDecodedCode(code);
    return false;
  }
  module->decoded = code;
  r_code = code;
  return true;
}

void KrScriptFreeDecodedCode(KrScriptDecodedCode *code) {
  if (code == nullptr) return;
  KrMemoryDeleteArray(code->index_of);
  KrMemoryDeleteArray(code->instructions);
  KrMemoryDeleteArray(code->operands);
  KrMemoryDelete(code);
}
