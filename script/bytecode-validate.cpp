// Decoding and validation of handler code. Validation is one pass over each
// handler that decodes with bounds checks into a fixed operand buffer; the
// only allocation is one bitmap per module of where instructions start, so
// that a jump into the middle of an instruction is refused before the
// interpreter, which decodes without checks, could follow it.
#include "script/bytecode.h"

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/string.h"

namespace {

// What an operand position stands for.
enum Role : uint8_t { kRegister, kDisplacement, kValue, kCallee, kFetched, kStored };

struct OperandRule {
  uint32_t least;
  uint32_t most;
  bool odd;
  Role head[2];  // the roles of the first two operands
  Role rest;     // the role of every later one
};

constexpr uint32_t kAny = kKrScriptMaxOperands;

// Indexed by opcode.
const OperandRule kRules[] = {
    {1, 1, false, {kDisplacement, kRegister}, kRegister},  // jump
    {2, 2, false, {kRegister, kDisplacement}, kRegister},  // jump if false
    {2, 2, false, {kRegister, kDisplacement}, kRegister},  // jump if true
    {2, 2, false, {kRegister, kValue}, kRegister},         // load constant
    {2, 2, false, {kRegister, kRegister}, kRegister},      // copy register
    {0, 1, false, {kRegister, kRegister}, kRegister},      // return
    {2, kAny, false, {kCallee, kRegister}, kRegister},     // call definition
    {2, kAny, false, {kRegister, kRegister}, kRegister},   // call handler value
    {2, 2, false, {kRegister, kFetched}, kRegister},       // fetch definition
    {2, 2, false, {kRegister, kStored}, kRegister},        // store definition
    {1, kAny, false, {kRegister, kRegister}, kRegister},   // make list
    {1, kAny, true, {kRegister, kRegister}, kRegister},    // make array
    {0, kAny, false, {kRegister, kRegister}, kRegister},   // reset registers
};

// An unsigned LEB128 number of at most 32 bits inside [cursor, end).
bool ReadOperand(const uint8_t *&x_cursor, const uint8_t *end, uint32_t &r_value) {
  uint32_t value = 0;
  for (uint32_t shift = 0; shift < 35; shift += 7) {
    if (x_cursor == end) return false;
    uint8_t byte = *x_cursor++;
    // The fifth byte may carry only the top four bits.
    if (shift == 28 && (byte & 0x70) != 0) return false;
    value |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      r_value = value;
      return true;
    }
  }
  return false;
}

bool DecodeChecked(const uint8_t *&x_cursor, const uint8_t *end, KrScriptOpcode &r_opcode,
                   uint32_t (&r_operands)[kKrScriptMaxOperands], uint32_t &r_count) {
  if (x_cursor == end) return false;
  uint8_t first = *x_cursor++;
  uint32_t count = first >> 4;
  if (first >= 0xF0) {
    if (x_cursor == end) return false;
    count = *x_cursor++ + 15u;
  }
  if (count > kKrScriptMaxOperands) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (!ReadOperand(x_cursor, end, r_operands[i])) return false;
  r_opcode = static_cast<KrScriptOpcode>(first & 0x0F);
  r_count = count;
  return true;
}

bool IsKindAllowed(Role role, uint32_t kind) {
  switch (role) {
    case kCallee:
      return kind == kKrScriptDefinitionKindHandler || kind == kKrScriptDefinitionKindForeignHandler ||
             kind == kKrScriptDefinitionKindGroup;
    case kFetched:
      return kind == kKrScriptDefinitionKindConstant || kind == kKrScriptDefinitionKindVariable ||
             kind == kKrScriptDefinitionKindHandler || kind == kKrScriptDefinitionKindForeignHandler;
    case kStored: return kind == kKrScriptDefinitionKindVariable;
    default: return false;
  }
}

class HandlerCheck {
 public:
  HandlerCheck(KrScriptModule *module, const KrScriptHandlerDefinition &handler, uint8_t *starts)
      : m_module(module), m_handler(handler), m_starts(starts) {}

  // The register count on success.
  bool Run(uint32_t &r_register_count);

 private:
  bool CheckOperand(Role role, uint32_t operand, uint32_t at);
  bool Walk(bool first_walk, bool check_targets);
  bool IsStart(uint64_t address) const { return (m_starts[address / 8] >> (address % 8) & 1) != 0; }

  KrScriptModule *m_module;
  const KrScriptHandlerDefinition &m_handler;
  uint8_t *m_starts;
  uint64_t m_registers = 0;
  uint32_t m_operands[kKrScriptMaxOperands];
};

bool HandlerCheck::CheckOperand(Role role, uint32_t operand, uint32_t at) {
  const KrScriptModuleRecord &record = m_module->record;
  switch (role) {
    case kRegister:
      if (operand == kKrScriptInvalidRegister) return false;
      if (operand + uint64_t{1} > m_registers) m_registers = operand + uint64_t{1};
      return true;
    case kDisplacement: {
      int64_t target = static_cast<int64_t>(at) + KrScriptJumpDisplacement(operand);
      return target >= m_handler.start_address && target < m_handler.finish_address;
    }
    case kValue: return operand < record.value_count;
    default:
      return operand < record.definition_count && IsKindAllowed(role, KrScriptModuleDefinitionKind(m_module, operand));
  }
}

// Decodes every instruction of the handler; the first walk checks operands
// and marks where instructions start, the second checks jump targets.
bool HandlerCheck::Walk(bool first_walk, bool check_targets) {
  const uint8_t *code = m_module->record.bytecode;
  const uint8_t *cursor = code + m_handler.start_address;
  const uint8_t *end = code + m_handler.finish_address;
  KrScriptOpcode opcode = kKrScriptOpcodeJump;
  while (cursor != end) {
    const uint32_t at = static_cast<uint32_t>(cursor - code);
    uint32_t count;
    if (!DecodeChecked(cursor, end, opcode, m_operands, count)) return false;
    if (opcode > kKrScriptOpcodeResetRegisters) return false;
    const OperandRule &rule = kRules[opcode];
    if (count < rule.least || count > rule.most || (rule.odd && count % 2 == 0)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      Role role = i < 2 ? rule.head[i] : rule.rest;
      if (first_walk && !CheckOperand(role, m_operands[i], at)) return false;
      if (check_targets && role == kDisplacement && !IsStart(at + KrScriptJumpDisplacement(m_operands[i])))
        return false;
    }
    if (first_walk) m_starts[at / 8] |= static_cast<uint8_t>(1u << (at % 8));
  }
  return opcode == kKrScriptOpcodeReturn;
}

bool HandlerCheck::Run(uint32_t &r_register_count) {
  const KrScriptModuleRecord &record = m_module->record;
  const KrScriptHandlerType *signature = KrScriptModuleHandlerSignature(m_module, m_handler.type);
  if (signature == nullptr || m_handler.start_address >= m_handler.finish_address ||
      m_handler.finish_address > record.bytecode_size)
    return false;
  for (uint32_t i = 0; i < m_handler.local_type_count; ++i)
    if (m_handler.local_types[i] >= record.type_count) return false;
  m_registers = uint64_t{KrScriptSignatureParameterCount(signature)} + m_handler.local_type_count;
  // Handlers may share bytes; starts marked for another one do not count here.
  for (uint32_t address = m_handler.start_address; address < m_handler.finish_address; ++address)
    m_starts[address / 8] &= static_cast<uint8_t>(~(1u << (address % 8)));
  if (!Walk(true, false) || !Walk(false, true) || m_registers > UINT32_MAX) return false;
  r_register_count = static_cast<uint32_t>(m_registers);
  return true;
}

}  // namespace

void KrScriptDecodeInstruction(const uint8_t *&x_cursor, KrScriptOpcode &r_opcode,
                               uint32_t (&r_operands)[kKrScriptMaxOperands], uint32_t &r_count) {
  const uint8_t *cursor = x_cursor;
  uint8_t first = *cursor++;
  uint32_t count = first >> 4;
  if (first >= 0xF0) count = *cursor++ + 15u;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    uint32_t shift = 0;
    uint8_t byte;
    do {
      byte = *cursor++;
      value |= static_cast<uint32_t>(byte & 0x7F) << shift;
      shift += 7;
    } while ((byte & 0x80) != 0);
    r_operands[i] = value;
  }
  r_opcode = static_cast<KrScriptOpcode>(first & 0x0F);
  r_count = count;
  x_cursor = cursor;
}

uint32_t KrScriptSignatureParameterCount(const KrScriptHandlerType *signature) {
  uint32_t count = signature->parameter_count;
  if (count != 0 && signature->parameters[count - 1].mode == kKrHandlerTypeFieldModeVariadic) --count;
  return count;
}

const KrScriptHandlerType *KrScriptModuleHandlerSignature(KrScriptModule *module, uint32_t type) {
  const KrScriptModuleRecord &record = module->record;
  if (type >= record.type_count) return nullptr;
  KrScriptType *entry = record.types[type];
  if (entry->kind != kKrScriptTypeKindHandler && entry->kind != kKrScriptTypeKindForeignHandler) return nullptr;
  return reinterpret_cast<const KrScriptHandlerType *>(entry);
}

uint32_t KrScriptModuleDefinitionKind(KrScriptModule *module, uint32_t index) {
  const KrScriptModuleRecord &record = module->record;
  KrScriptDefinition *definition = record.definitions[index];
  if (definition->kind != kKrScriptDefinitionKindExternal) return definition->kind;
  uint32_t import = reinterpret_cast<KrScriptExternalDefinition *>(definition)->index;
  return import < record.imported_definition_count ? record.imported_definitions[import].kind
                                                   : kKrScriptDefinitionKindUnknown;
}

bool KrScriptValidateModule(KrScriptModule *module) {
  KrScriptModuleRecord &record = module->record;
  void *starts;
  if (!KrMemoryNew(record.bytecode_size / 8 + 1, starts)) return false;
  bool valid = true;
  // A module that failed before is numbered afresh when tried again.
  module->slot_count = 0;
  for (uint32_t i = 0; valid && i < record.definition_count; ++i) {
    KrScriptDefinition *definition = record.definitions[i];
    if (definition->kind == kKrScriptDefinitionKindVariable) {
      auto *variable = reinterpret_cast<KrScriptTypedDefinition *>(definition);
      variable->slot = module->slot_count++;
      // Instances give each slot its type's default.
      valid = variable->type < record.type_count;
    } else if (definition->kind == kKrScriptDefinitionKindConstant) {
      valid = reinterpret_cast<KrScriptConstantDefinition *>(definition)->value < record.value_count;
    } else if (definition->kind == kKrScriptDefinitionKindExternal) {
      // Calls and group choices follow an external to its import unchecked.
      valid = reinterpret_cast<KrScriptExternalDefinition *>(definition)->index < record.imported_definition_count;
    } else if (definition->kind == kKrScriptDefinitionKindHandler) {
      auto *handler = reinterpret_cast<KrScriptHandlerDefinition *>(definition);
      valid = HandlerCheck(module, *handler, static_cast<uint8_t *>(starts)).Run(handler->register_count);
    }
  }
  KrMemoryDelete(starts);
  if (valid) return true;
  return KrErrorThrowGenericWithMessage(KrSTR("%{name} is not valid - malformed bytecode"), "name",
                                        record.name, nullptr);
}
