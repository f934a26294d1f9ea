// The register interpreter. One execution context per outermost call holds
// the chain of frames; each step decodes the instruction at the next address
// (the code was validated when its module became usable) and runs it. Once an
// operation fails the error flag stays set and the run stops after it; the
// frames still present then add their source positions to the error.
#include <cmath>

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/value-references.h"
#include "script/foreign-handler.h"
#include "script/interpreter-private.h"
#include "script/registry.h"
#include "script/library/arithmetic-private.h"
#include "script/vm-errors.h"

namespace {

KrScriptWidgetBeforeHook s_before_hook = nullptr;
KrScriptWidgetAfterHook s_after_hook = nullptr;

using Context = KrScriptExecuteContext;
using Frame = KrScriptFrame;

KrScriptModule *ModuleOf(const Frame *frame) { return frame->instance->module; }

// What an unboxed register holds in place of a value; no one else sees it.
__KrValue s_unboxed = {0, 0};
__KrValue *const kUnboxed = &s_unboxed;

// What an empty register's cell keeps a real of: nothing a register holds,
// so that a register's value alone tells whether its cell keeps its real.
__KrValue s_no_real = {0, 0};
__KrValue *const kNoReal = &s_no_real;

// Every register's value is dropped here, which forgets the real read from
// it as well.
[[gnu::always_inline]] inline void Clear(KrScriptRegister &r_register) {
  if (r_register.value != kUnboxed) KrValueReleaseInline(r_register.value);
  r_register.value = nullptr;
  r_register.cell.boxed = kNoReal;
}

void Clear(Frame *frame, uint32_t reg) { Clear(frame->registers[reg]); }

// The fields are stored one by one: a copy of the whole cell would read
// back a real just stored by halves, which the processor cannot forward.
[[gnu::always_inline]] inline void StoreUnboxed(Frame *frame, uint32_t reg, const KrScriptRegisterCell &cell) {
  __KrValue *&slot = frame->registers[reg].value;
  if (slot != kUnboxed) {
    KrValueReleaseInline(slot);
    slot = kUnboxed;
  }
  KrScriptRegisterCell &target = frame->registers[reg].cell;
  target.boxed = cell.truth_type == nullptr ? kUnboxed : nullptr;
  target.truth_type = cell.truth_type;
  if (cell.truth_type == nullptr)
    target.real = cell.real;
  else
    target.truth = cell.truth;
}

// The value an unboxed register stands for, made as the foreign call of its
// operation would have made it: a real number, or a one-byte foreign value.
bool MakeValue(const KrScriptRegisterCell &cell, __KrValue *&r_value) {
  if (cell.truth_type == nullptr) {
    __KrNumber *number;
    if (!KrNumberCreateWithReal(cell.real, number)) return false;
    r_value = number;
    return true;
  }
  uint8_t contents = cell.truth;
  __KrForeignValue *value;
  if (!KrForeignValueCreateAndRelease(cell.truth_type, &contents, value))
    return KrErrorIsPending() || KrErrorThrowGeneric(KrSTR("foreign value cannot be made"));
  r_value = value;
  return true;
}

// An unboxed register given its value, for everything but the inline
// operations.
bool Box(Frame *frame, uint32_t reg) {
  if (frame->registers[reg].value != kUnboxed) return true;
  __KrValue *value;
  KrScriptRegister &target = frame->registers[reg];
  if (!MakeValue(target.cell, value)) return false;
  target.value = value;
  // A real's number keeps the real read from it.
  if (target.cell.boxed == kUnboxed) target.cell.boxed = value;
  return true;
}

bool Fail(Context &ctx) {
  ctx.error = true;
  return false;
}

// A popped frame is kept, its registers emptied, for the next call of the
// run, which then allocates nothing; the run frees the spares when it ends.
// Every register is emptied without a test, which costs less than one; only
// the values are released. Inline in the straight path's return, out of
// line elsewhere.
[[gnu::always_inline]] inline void KeepFrame(Context &ctx, Frame *frame) {
  for (KrScriptRegister *reg = frame->registers, *end = reg + frame->register_count; reg != end; ++reg) {
    __KrValue *value = reg->value;
    reg->value = nullptr;
    reg->cell.boxed = kNoReal;
    if (value != nullptr && value != kUnboxed) KrValueReleaseInline(value);
  }
  if (frame->out_map != nullptr) {
    KrMemoryDeleteArray(frame->out_map);
    frame->out_map = nullptr;
  }
  frame->caller = ctx.spare_frames;
  ctx.spare_frames = frame;
}

void FreeFrame(Context &ctx, Frame *frame) { KeepFrame(ctx, frame); }

void DestroyFrame(Frame *frame) {
  KrMemoryDeleteArray(frame->registers);
  KrMemoryDelete(frame);
}

void DestroySpareFrames(Context &ctx) {
  while (Frame *frame = ctx.spare_frames) {
    ctx.spare_frames = frame->caller;
    DestroyFrame(frame);
  }
}

// A frame with room for the count of registers, all empty, once the
// module's code is decoded.
bool AllocateFrame(Context &ctx, KrScriptModule *module, uint32_t count, Frame *&r_frame) {
  const KrScriptDecodedCode *code;
  if (!KrScriptModuleDecodedCode(module, code)) return false;
  Frame *frame = ctx.spare_frames;
  if (frame != nullptr) {
    ctx.spare_frames = frame->caller;
    if (frame->capacity >= count) {
      r_frame = frame;
      return true;
    }
    // Too small for this handler: make room with a new one.
    DestroyFrame(frame);
  }
  if (!KrMemoryNew(frame)) return false;
  *frame = {};
  if (!KrMemoryNewArray(count, frame->registers)) {
    DestroyFrame(frame);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) frame->registers[i] = {nullptr, {{0}, nullptr, kNoReal}};
  frame->capacity = count;
  r_frame = frame;
  return true;
}

// Most calls reuse a spare frame of the run, which is taken here inline.
[[gnu::always_inline]] inline bool NewFrame(Context &ctx, KrScriptInstance *instance,
                                            KrScriptHandlerDefinition *handler, const KrScriptHandlerPlan *plan,
                                            Frame *&r_frame) {
  const uint32_t count = handler->register_count;
  Frame *frame = ctx.spare_frames;
  if (frame != nullptr && frame->capacity >= count && instance->module->decoded != nullptr)
    ctx.spare_frames = frame->caller;
  else if (!AllocateFrame(ctx, instance->module, count, frame))
    return false;
  frame->code = instance->module->decoded;
  frame->instance = instance;
  frame->handler = handler;
  frame->plan = plan;
  frame->register_count = count;
  frame->first_temporary = plan->first_temporary;
  r_frame = frame;
  return true;
}

// Registers of the current frame. A read answers a borrowed value.
bool ReadRegister(Context &ctx, Frame *frame, uint32_t reg, __KrValue *&r_value) {
  if (!Box(frame, reg)) return Fail(ctx);
  __KrValue *value = frame->registers[reg].value;
  if (value == nullptr) {
    KrScriptThrowRegisterUnassigned(ModuleOf(frame), frame->handler, reg);
    return Fail(ctx);
  }
  r_value = value;
  return true;
}

bool WriteRegister(Context &ctx, Frame *frame, uint32_t reg, __KrValue *value) {
  if (reg >= frame->first_temporary) {
    __KrValue *&slot = frame->registers[reg].value;
    if (slot != value) {
      Clear(frame, reg);
      slot = KrValueRetain(value);
    }
    return true;
  }
  KrScriptModule *module = ModuleOf(frame);
  __KrTypeInfo *type = frame->plan->types[reg];
  __KrValue *checked;
  switch (KrScriptCheckValueCached(value, type, frame->plan->passing[reg], checked)) {
    case kKrScriptCheckPassed:
      Clear(frame, reg);
      frame->registers[reg].value = checked;
      return true;
    case kKrScriptCheckMismatch: KrScriptThrowRegisterType(module, frame->handler, reg, type, value); break;
    case kKrScriptCheckFailed: break;
  }
  return Fail(ctx);
}

// A value the caller owns, written and then released.
bool WriteRegisterAndRelease(Context &ctx, Frame *frame, uint32_t reg, __KrValue *value) {
  bool written = WriteRegister(ctx, frame, reg, value);
  KrValueRelease(value);
  return written;
}

// The definition an index of the instance's module names: an external is
// the definition its import resolved to, in its module's shared instance.
void ResolveDefinition(KrScriptInstance *instance, uint32_t index, KrScriptInstance *&r_instance,
                       KrScriptDefinition *&r_definition) {
  KrScriptModuleRecord &record = instance->module->record;
  KrScriptDefinition *definition = record.definitions[index];
  if (definition->kind != kKrScriptDefinitionKindExternal) {
    r_instance = instance;
    r_definition = definition;
    return;
  }
  const KrScriptImportedDefinition &import =
      record.imported_definitions[reinterpret_cast<KrScriptExternalDefinition *>(definition)->index];
  r_instance = import.resolved_module->shared_instance;
  r_definition = import.resolved_definition;
}

// Whether the value tests true; false with the error flag when it is no boolean.
bool TestRegister(Context &ctx, uint32_t reg, bool &r_truth) {
  if (ctx.frame->registers[reg].value == kUnboxed) {
    const KrScriptRegisterCell &cell = ctx.frame->registers[reg].cell;
    if (cell.truth_type == kKrBoolTypeInfo || cell.truth_type == kKrCBoolTypeInfo) {
      r_truth = cell.truth != 0;
      return true;
    }
  }
  __KrValue *value;
  if (!ReadRegister(ctx, ctx.frame, reg, value)) return false;
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeBoolean) {
    r_truth = value == kKrTrue;
    return true;
  }
  __KrTypeInfo *type = KrValueGetTypeInfo(value);
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeForeignValue &&
      (type == kKrBoolTypeInfo || type == kKrCBoolTypeInfo)) {
    r_truth = *static_cast<uint8_t *>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(value))) != 0;
    return true;
  }
  KrScriptThrowValueError(kKrScriptNotABooleanValueErrorTypeInfo, value);
  return Fail(ctx);
}

void Jump(Context &ctx, uint32_t operand) {
  ctx.next_address = static_cast<uint32_t>(ctx.address + KrScriptJumpDisplacement(operand));
}

bool IsInParameter(__KrTypeInfo *signature, uint32_t index) {
  return KrHandlerTypeInfoGetParameterMode(signature, index) == kKrHandlerTypeFieldModeIn;
}

// Whether a register of the frame may hold a real unboxed: a temporary, or
// a typed register that numbers have passed into unchanged.
[[gnu::always_inline]] inline bool TakesUnboxedReal(const Frame *frame, uint32_t reg) {
  return reg >= frame->first_temporary || frame->plan->passing[reg] == kKrNumberTypeInfo;
}

// Moves an unboxed real from one frame's register into another's where it
// would pass unchanged as a number; false, with nothing done, otherwise.
[[gnu::always_inline]] inline bool PassUnboxed(const Frame *from, uint32_t source, Frame *to, uint32_t target) {
  if (from->registers[source].value != kUnboxed || from->registers[source].cell.truth_type != nullptr ||
      !TakesUnboxedReal(to, target))
    return false;
  StoreUnboxed(to, target, from->registers[source].cell);
  return true;
}

// Enters a bytecode handler called from the current frame with the argument
// registers given; the result goes to the caller's result register.
bool EnterFrame(Context &ctx, KrScriptInstance *instance, KrScriptHandlerDefinition *handler, uint32_t result_register,
                const uint32_t *arguments, uint32_t count) {
  KrScriptModule *module = instance->module;
  const KrScriptHandlerPlan *plan = handler->plan;
  if (plan == nullptr && !KrScriptHandlerPlanOf(module, handler, plan)) return Fail(ctx);
  const uint32_t parameters = plan->parameter_count;
  if (count != parameters) {
    KrScriptThrowArgumentCount(module, &handler->base);
    return Fail(ctx);
  }
  Frame *frame;
  if (!NewFrame(ctx, instance, handler, plan, frame)) return Fail(ctx);
  Frame *caller = ctx.frame;
  bool any_out = false;
  for (uint32_t i = 0; i < parameters; ++i) {
    any_out = any_out || plan->modes[i] != kKrHandlerTypeFieldModeIn;
    if (plan->modes[i] == kKrHandlerTypeFieldModeOut) continue;
    if (PassUnboxed(caller, arguments[i], frame, i)) continue;
    __KrValue *value;
    __KrTypeInfo *type = plan->types[i];
    KrScriptCheck check = ReadRegister(ctx, caller, arguments[i], value)
                              ? KrScriptCheckValueCached(value, type, plan->passing[i], frame->registers[i].value)
                              : kKrScriptCheckFailed;
    if (check == kKrScriptCheckMismatch) KrScriptThrowArgumentType(module, handler, i, type, value);
    if (check != kKrScriptCheckPassed) {
      FreeFrame(ctx, frame);
      return Fail(ctx);
    }
  }
  if (any_out) {
    if (!KrMemoryNewArray(parameters, frame->out_map)) {
      FreeFrame(ctx, frame);
      return Fail(ctx);
    }
    for (uint32_t i = 0; i < parameters; ++i) frame->out_map[i] = arguments[i];
  }
  frame->caller = caller;
  frame->return_address = ctx.next_address;
  frame->return_instruction = &caller->code->instructions[caller->code->index_of[ctx.next_address]];
  frame->result_register = result_register;
  ctx.frame = frame;
  ctx.next_address = handler->start_address;
  return true;
}

// Runs a call over the values of the argument registers (none for an out
// parameter); what comes back for the parameters that are not in, and the
// result, are written back.
template <typename Call>
bool CallWithValues(Context &ctx, __KrTypeInfo *signature, uint32_t result_register, const uint32_t *arguments,
                    uint32_t count, Call &&call) {
  const uint32_t parameters = KrHandlerTypeInfoGetParameterCount(signature);
  // Most calls take a few arguments; those need no allocation.
  __KrValue *few[8] = {};
  __KrValue **values = few;
  if (count > 8 && !KrMemoryNewArray(count, values)) return Fail(ctx);
  bool ok = true;
  for (uint32_t i = 0; ok && i < count; ++i) {
    if (i < parameters && KrHandlerTypeInfoGetParameterMode(signature, i) == kKrHandlerTypeFieldModeOut) continue;
    __KrValue *value;
    ok = ReadRegister(ctx, ctx.frame, arguments[i], value);
    if (ok) values[i] = KrValueRetain(value);
  }
  __KrValue *result = nullptr;
  ok = ok && (call(values, count, result) || Fail(ctx));
  for (uint32_t i = 0; ok && i < count; ++i)
    if (i < parameters && !IsInParameter(signature, i) && values[i] != nullptr)
      ok = WriteRegister(ctx, ctx.frame, arguments[i], values[i]);
  ok = ok && WriteRegister(ctx, ctx.frame, result_register, result != nullptr ? result : kKrNull);
  KrValueRelease(result);
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(values[i]);
  if (values != few) KrMemoryDeleteArray(values);
  return ok;
}

bool ChooseFromGroup(Context &ctx, KrScriptInstance *instance, KrScriptGroupDefinition *group, const uint32_t *arguments,
                     uint32_t count, KrScriptInstance *&r_instance, KrScriptDefinition *&r_definition);
bool CallResolved(Context &ctx, KrScriptInstance *instance, KrScriptDefinition *definition, uint32_t result_register,
                  const uint32_t *arguments, uint32_t count);

// A number value's real, read the first time and then kept in the
// register's cell until the register is cleared, as a number never changes.
// Out of line, away from the straight path.
[[gnu::noinline]] bool ReadNumberOperand(KrScriptRegister &r_operand) {
  __KrValue *value = r_operand.value;
  if (value == nullptr || value == kUnboxed || KrValueGetTypeCode(value) != kKrValueTypeCodeNumber) return false;
  r_operand.cell.real = KrNumberFetchAsReal(static_cast<__KrNumber *>(value));
  r_operand.cell.boxed = value;
  return true;
}

// A number operand of an inline operation: an unboxed real or a number
// value, whose real the cell then keeps. The real is read from the cell
// after the test, so that it never passes through memory of its own.
[[gnu::always_inline]] inline bool NumberOperand(KrScriptRegister &r_operand) {
  // An unboxed real, or a number whose real was read before: the path that
  // falls through, the reading out of the way.
  if (r_operand.value == r_operand.cell.boxed) [[likely]]
    return true;
  return ReadNumberOperand(r_operand);
}

[[gnu::always_inline]] inline bool NumberOperand(Frame *frame, uint32_t reg, double &r_value) {
  KrScriptRegister &operand = frame->registers[reg];
  if (!NumberOperand(operand)) return false;
  r_value = operand.cell.real;
  return true;
}

// The answers of the number operations, for the operators and the
// comparisons apart.
[[gnu::always_inline]] inline double ComputeReal(KrScriptNumberOperation operation, double left, double right) {
  switch (operation) {
    case KrScriptNumberOperation::kPlus: return left + right;
    case KrScriptNumberOperation::kMinus: return left - right;
    case KrScriptNumberOperation::kTimes: return left * right;
    case KrScriptNumberOperation::kOver: return left / right;
    case KrScriptNumberOperation::kMod: return std::fmod(left, right);
    case KrScriptNumberOperation::kWrap: return KrArithmeticWrap(left, right);
    default: return 0;
  }
}

[[gnu::always_inline]] inline bool ComputeTruth(KrScriptNumberOperation operation, double left, double right) {
  switch (operation) {
    case KrScriptNumberOperation::kGreaterThan: return left > right;
    case KrScriptNumberOperation::kGreaterThanOrEqual: return left >= right;
    case KrScriptNumberOperation::kLessThan: return left < right;
    case KrScriptNumberOperation::kLessThanOrEqual: return left <= right;
    case KrScriptNumberOperation::kEqual: return left == right;
    case KrScriptNumberOperation::kNotEqual: return left != right;
    default: return false;
  }
}

// Runs a recognised number operator or comparison on the registers, as its
// foreign call would: both operands read as reals, the result written into
// the out register (unboxed in a temporary), then the call's null result.
// False, with nothing done, when the foreign call must decide (an operand
// that is not a number, or is empty).
[[gnu::always_inline]] inline bool Compute(KrScriptNumberOperation operation, __KrTypeInfo *truth_type, double left,
                                          double right, KrScriptRegisterCell &r_cell) {
  if (operation == KrScriptNumberOperation::kNone) return false;
  r_cell.truth_type = truth_type;
  if (KrScriptNumberOperationIsComparison(operation))
    r_cell.truth = ComputeTruth(operation, left, right);
  else
    r_cell.real = ComputeReal(operation, left, right);
  return true;
}

bool RunNumberOperation(Context &ctx, const KrScriptForeignHandlerDefinition *handler) {
  Frame *frame = ctx.frame;
  double left, right;
  KrScriptRegisterCell cell;
  if (ctx.operand_count != 5 || !NumberOperand(frame, ctx.operands[2], left) ||
      !NumberOperand(frame, ctx.operands[3], right) ||
      !Compute(handler->number_operation, handler->truth_type, left, right, cell))
    return false;
  const uint32_t out = ctx.operands[4];
  if (out >= frame->first_temporary || (cell.truth_type == nullptr && TakesUnboxedReal(frame, out))) {
    StoreUnboxed(frame, out, cell);
  } else {
    __KrValue *value;
    if (!MakeValue(cell, value)) {
      Fail(ctx);
      return true;
    }
    if (!WriteRegisterAndRelease(ctx, frame, out, value)) return true;
  }
  // The result register of these calls usually holds the null value already.
  const uint32_t result = ctx.operands[1];
  if (result < frame->first_temporary || frame->registers[result].value != kKrNull)
    WriteRegister(ctx, frame, result, kKrNull);
  return true;
}

// The straight path of a number operation, one for each operation: numbers
// in, the result into a register that takes it unboxed, and the call's own
// result register a temporary that is empty or holds the null value already
// (the instruction's shape, five operands with the two result registers
// apart, was checked when it was marked, and so were the registers' being
// temporaries where the kind says so). False, with nothing done, for
// anything else.
template <KrScriptNumberOperation kOperation, bool kInTemporaries>
[[gnu::always_inline]] inline bool RunNumberOperationDirectly(const Frame *frame, KrScriptRegister *registers,
                                                              const KrScriptDecodedInstruction &instruction,
                                                              __KrValue *null, bool &r_truth) {
  constexpr bool kComparison = KrScriptNumberOperationIsComparison(kOperation);
  const uint32_t *operands = instruction.inline_operands;
  static_assert(kKrScriptInlineOperands >= 5);
  const uint32_t result = operands[1], out = operands[4];
  if (!kInTemporaries && (result < frame->first_temporary ||
                          (out < frame->first_temporary && (kComparison || !TakesUnboxedReal(frame, out)))))
    return false;
  const uint32_t *offsets = instruction.register_offsets;
  auto at = [registers](uint32_t offset) -> KrScriptRegister & {
    return *reinterpret_cast<KrScriptRegister *>(reinterpret_cast<char *>(registers) + offset);
  };
  KrScriptRegister &left = at(offsets[1]);
  KrScriptRegister &right = at(offsets[2]);
  // Both operands' reals kept, tested in one branch.
  if (((reinterpret_cast<uintptr_t>(left.value) ^ reinterpret_cast<uintptr_t>(left.cell.boxed)) |
       (reinterpret_cast<uintptr_t>(right.value) ^ reinterpret_cast<uintptr_t>(right.cell.boxed))) != 0)
      [[unlikely]] {
    if (!NumberOperand(left) || !NumberOperand(right)) return false;
  }
  __KrValue *&result_value = at(offsets[0]).value;
  if (result_value != null) [[unlikely]] {
    if (result_value != nullptr) return false;
    result_value = KrValueRetainInline(null);
  }
  // A register that holds an unboxed result of the same kind already keeps
  // its marks (an unboxed real's cell names no truth type); only the answer
  // is stored. The out register may be either operand: its real stays in
  // its cell until the answer replaces it.
  KrScriptRegister &target = at(offsets[3]);
  const __KrValue *const kind_mark = kComparison ? nullptr : kUnboxed;
  // An unboxed truth's cell names its type and no real (marking keeps a
  // comparison whose answer has no type off this path); an unboxed real's
  // names no type.
  const uintptr_t kind = kComparison ? reinterpret_cast<uintptr_t>(target.cell.truth_type) ^
                                           reinterpret_cast<uintptr_t>(instruction.truth_type)
                                     : reinterpret_cast<uintptr_t>(target.cell.boxed) ^
                                           reinterpret_cast<uintptr_t>(kUnboxed);
  if (((reinterpret_cast<uintptr_t>(target.value) ^ reinterpret_cast<uintptr_t>(kUnboxed)) | kind) != 0)
      [[unlikely]] {
    // An unboxed answer of the other kind holds the marker, which is no value.
    if (target.value != kUnboxed) KrValueReleaseInline(target.value);
    target.value = kUnboxed;
    target.cell.boxed = kind_mark;
    target.cell.truth_type = kComparison ? instruction.truth_type : nullptr;
  }
  if constexpr (kComparison) {
    r_truth = ComputeTruth(kOperation, left.cell.real, right.cell.real);
    target.cell.truth = r_truth;
  } else {
    target.cell.real = ComputeReal(kOperation, left.cell.real, right.cell.real);
  }
  return true;
}

// Gives the current instruction, a call of the number operation, its
// straight kind; a comparison whose answer the next instruction tests as a
// boolean jumps at once.
void MarkNumberOperation(Context &ctx, const KrScriptForeignHandlerDefinition *foreign) {
  KrScriptDecodedInstruction &instruction = *ctx.instruction;
  const uint32_t first_temporary = ctx.frame->first_temporary;
  if (KrScriptNumberOperationIsComparison(foreign->number_operation) && foreign->truth_type == nullptr) return;
  // Validation keeps every register operand below the handler's count.
  for (uint32_t i = 0; i < 4; ++i)
    instruction.register_offsets[i] = ctx.operands[i + 1] * static_cast<uint32_t>(sizeof(KrScriptRegister));
  instruction.straight = KrScriptStraightOf(
      foreign->number_operation,
      !instruction.shared && ctx.operands[1] >= first_temporary && ctx.operands[4] >= first_temporary);
  if (!KrScriptNumberOperationIsComparison(foreign->number_operation) ||
      (foreign->truth_type != kKrBoolTypeInfo && foreign->truth_type != kKrCBoolTypeInfo) ||
      instruction.next == nullptr)
    return;
  const KrScriptDecodedInstruction &following = *instruction.next;
  if ((following.straight != KrScriptStraight::kJumpIfFalse && following.straight != KrScriptStraight::kJumpIfTrue) ||
      following.inline_operands[0] != ctx.operands[4])
    return;
  const bool jumps_on_truth = following.straight == KrScriptStraight::kJumpIfTrue;
  instruction.truth_next[jumps_on_truth] = following.jump;
  instruction.truth_next[!jumps_on_truth] = following.next;
  for (uint32_t truth = 0; truth < 2; ++truth)
    instruction.truth_step[truth] = KrScriptDecodedStep(&instruction, instruction.truth_next[truth]);
}

bool CallDefinition(Context &ctx) {
  KrScriptInstance *instance;
  KrScriptDefinition *definition;
  ResolveDefinition(ctx.frame->instance, ctx.operands[0], instance, definition);
  if (definition->kind == kKrScriptDefinitionKindForeignHandler) {
    auto *foreign = reinterpret_cast<KrScriptForeignHandlerDefinition *>(definition);
    if (foreign->number_operation != KrScriptNumberOperation::kNone) {
      // What the instruction calls never changes: the next runs go straight
      // to the operation.
      ctx.instruction->number_operation = foreign;
      ctx.instruction->truth_type = foreign->truth_type;
      if (ctx.operand_count == 5 && ctx.operands[1] != ctx.operands[4]) MarkNumberOperation(ctx, foreign);
      if (RunNumberOperation(ctx, foreign)) return !ctx.error;
    }
  }
  return CallResolved(ctx, instance, definition, ctx.operands[1], ctx.operands + 2, ctx.operand_count - 2);
}

bool CallResolved(Context &ctx, KrScriptInstance *instance, KrScriptDefinition *definition, uint32_t result_register,
                  const uint32_t *arguments, uint32_t count) {
  if (definition->kind == kKrScriptDefinitionKindGroup &&
      !ChooseFromGroup(ctx, instance, reinterpret_cast<KrScriptGroupDefinition *>(definition), arguments, count,
                       instance, definition))
    return false;
  if (definition->kind == kKrScriptDefinitionKindHandler)
    return EnterFrame(ctx, instance, reinterpret_cast<KrScriptHandlerDefinition *>(definition), result_register,
                      arguments, count);
  if (definition->kind == kKrScriptDefinitionKindForeignHandler)
    return CallWithValues(ctx,
                          KrScriptHandlerSignature(instance->module,
                                                   reinterpret_cast<KrScriptHandlerDefinition *>(definition)),
                          result_register, arguments, count,
                          [instance, definition](__KrValue **values, uint32_t n, __KrValue *&r_result) {
                            return KrScriptForeignCallDefinition(instance, definition, values, n, &r_result);
                          });
  KrScriptThrowForeignBinding(instance->module, definition);
  return Fail(ctx);
}

// Every argument of a group call must be assigned, whatever its mode.
bool ArgumentTypes(Context &ctx, const uint32_t *arguments, uint32_t count, __KrString *&r_types) {
  KrAutoValue<__KrList> list;
  if (!KrListCreateMutableWithDelimiter(KrSTR(","), list.out())) return Fail(ctx);
  for (uint32_t i = 0; i < count; ++i) {
    if (!Box(ctx.frame, arguments[i])) return Fail(ctx);
    __KrValue *value = ctx.frame->registers[arguments[i]].value;
    KrAutoValue<__KrString> description;
    if (!KrValueCopyDescription(KrValueGetTypeInfo(value != nullptr ? value : kKrNull), description.out()) ||
        !KrListAppend(list.get(), description.get()))
      return Fail(ctx);
  }
  return KrListCopyAsStringAndRelease(list.take(), r_types) || Fail(ctx);
}

bool NoMatchingHandler(Context &ctx, KrScriptModule *module, KrScriptGroupDefinition *group,
                       const uint32_t *arguments, uint32_t count) {
  KrAutoValue<__KrString> types;
  KrAutoValue<__KrString> names;
  KrAutoValue<__KrList> list;
  if (!ArgumentTypes(ctx, arguments, count, types.out()) || !KrListCreateMutableWithDelimiter(KrSTR(","), list.out()))
    return Fail(ctx);
  for (uint32_t i = 0; i < group->handler_count; ++i) {
    uint32_t index = group->handlers[i];
    __KrName *name =
        index < module->record.definition_count ? KrScriptModuleDefinitionName(module, module->record.definitions[index])
                                                : kKrEmptyName;
    if (!KrListAppend(list.get(), KrNameGetString(name))) return Fail(ctx);
  }
  if (!KrListCopyAsStringAndRelease(list.take(), names.out())) return Fail(ctx);
  KrErrorCreateAndThrow(kKrScriptNoMatchingHandlerErrorTypeInfo, "types", types.get(), "handlers", names.get(),
                        nullptr);
  return Fail(ctx);
}

// The signature of a handler or foreign handler that a group names, or null.
__KrTypeInfo *CandidateSignature(KrScriptModule *module, KrScriptDefinition *candidate) {
  uint32_t type;
  if (candidate->kind == kKrScriptDefinitionKindHandler)
    type = reinterpret_cast<KrScriptHandlerDefinition *>(candidate)->type;
  else if (candidate->kind == kKrScriptDefinitionKindForeignHandler)
    type = reinterpret_cast<KrScriptForeignHandlerDefinition *>(candidate)->type;
  else
    return nullptr;
  return KrScriptModuleHandlerSignature(module, type) != nullptr ? module->record.types[type]->typeinfo : nullptr;
}

// The candidate whose in and inout parameters fit the arguments best: an
// argument of the parameter's very type scores 0, a conforming one 1. A tie
// for the best score is no choice.
bool ChooseFromGroup(Context &ctx, KrScriptInstance *instance, KrScriptGroupDefinition *group, const uint32_t *arguments,
                     uint32_t count, KrScriptInstance *&r_instance, KrScriptDefinition *&r_definition) {
  KrScriptModule *module = instance->module;
  uint32_t best_score = UINT32_MAX;
  uint32_t best_count = 0;
  for (uint32_t i = 0; i < group->handler_count; ++i) {
    uint32_t index = group->handlers[i];
    if (index >= module->record.definition_count) continue;
    KrScriptInstance *candidate_instance;
    KrScriptDefinition *candidate;
    ResolveDefinition(instance, index, candidate_instance, candidate);
    __KrTypeInfo *signature = CandidateSignature(candidate_instance->module, candidate);
    if (signature == nullptr || KrHandlerTypeInfoGetParameterCount(signature) != count) continue;
    uint32_t score = 0;
    bool qualifies = true;
    for (uint32_t p = 0; qualifies && p < count; ++p) {
      if (KrHandlerTypeInfoGetParameterMode(signature, p) == kKrHandlerTypeFieldModeOut) continue;
      __KrValue *value;
      if (!ReadRegister(ctx, ctx.frame, arguments[p], value)) return false;
      __KrTypeInfo *type = KrHandlerTypeInfoGetParameterType(signature, p);
      __KrTypeInfo *value_type = KrValueGetTypeInfo(value);
      if (value_type == type) continue;
      qualifies = KrTypeInfoConforms(value_type, type);
      score += 1;
    }
    if (!qualifies) continue;
    if (score < best_score) {
      best_score = score;
      best_count = 0;
      r_instance = candidate_instance;
      r_definition = candidate;
    }
    if (score == best_score) ++best_count;
  }
  if (best_count == 1) return true;
  return NoMatchingHandler(ctx, module, group, arguments, count);
}

// A handler value of another origin, called through the foundation.
bool InvokeForeignValue(Context &ctx, __KrHandler *handler) {
  return CallWithValues(ctx, KrValueGetTypeInfo(handler), ctx.operands[1], ctx.operands + 2, ctx.operand_count - 2,
                        [handler](__KrValue **values, uint32_t count, __KrValue *&r_result) {
                          return KrHandlerInvoke(handler, values, count, r_result);
                        });
}

bool CallHandlerValue(Context &ctx) {
  __KrValue *value;
  if (!ReadRegister(ctx, ctx.frame, ctx.operands[0], value)) return false;
  if (KrValueGetTypeCode(value) != kKrValueTypeCodeHandler) {
    KrScriptThrowValueError(kKrScriptNotAHandlerValueErrorTypeInfo, value);
    return Fail(ctx);
  }
  auto *handler = static_cast<__KrHandler *>(value);
  if (KrHandlerGetCallbacks(handler) != &kKrScriptHandlerCallbacks) return InvokeForeignValue(ctx, handler);
  // The frame may drop the register's value while the call runs; the
  // context's instance is kept alive by the value, so copy it first.
  KrScriptHandlerContext target = *static_cast<KrScriptHandlerContext *>(KrHandlerGetContext(handler));
  return CallResolved(ctx, target.instance, target.definition, ctx.operands[1], ctx.operands + 2,
                      ctx.operand_count - 2);
}

bool FetchDefinition(Context &ctx) {
  KrScriptInstance *instance;
  KrScriptDefinition *definition;
  ResolveDefinition(ctx.frame->instance, ctx.operands[1], instance, definition);
  KrScriptModule *module = instance->module;
  const uint32_t destination = ctx.operands[0];
  switch (definition->kind) {
    case kKrScriptDefinitionKindConstant:
      return WriteRegister(ctx, ctx.frame, destination,
                           module->record.values[reinterpret_cast<KrScriptConstantDefinition *>(definition)->value]);
    case kKrScriptDefinitionKindVariable: {
      __KrValue *value = instance->slots[reinterpret_cast<KrScriptTypedDefinition *>(definition)->slot];
      if (value == nullptr) {
        KrScriptThrowVariableUnassigned(module, definition);
        return Fail(ctx);
      }
      return WriteRegister(ctx, ctx.frame, destination, value);
    }
    case kKrScriptDefinitionKindForeignHandler: {
      // A handler this system cannot provide is fetched as nothing.
      bool available;
      if (!KrScriptResolveForeignHandler(instance, definition, &available)) return Fail(ctx);
      if (!available) return WriteRegister(ctx, ctx.frame, destination, kKrNull);
      [[fallthrough]];
    }
    case kKrScriptDefinitionKindHandler: {
      __KrHandler *handler;
      if (!KrScriptInstanceHandlerValue(instance, definition, handler)) return Fail(ctx);
      return WriteRegisterAndRelease(ctx, ctx.frame, destination, handler);
    }
    default: KrScriptThrowForeignBinding(module, definition); return Fail(ctx);
  }
}

bool StoreDefinition(Context &ctx) {
  KrScriptInstance *instance;
  KrScriptDefinition *definition;
  ResolveDefinition(ctx.frame->instance, ctx.operands[1], instance, definition);
  __KrValue *value;
  if (!ReadRegister(ctx, ctx.frame, ctx.operands[0], value)) return false;
  auto *variable = reinterpret_cast<KrScriptTypedDefinition *>(definition);
  KrScriptModule *module = instance->module;
  __KrTypeInfo *type = module->record.types[variable->type]->typeinfo;
  __KrValue *checked;
  switch (KrScriptCheckValue(value, type, checked)) {
    case kKrScriptCheckPassed:
      KrValueRelease(instance->slots[variable->slot]);
      instance->slots[variable->slot] = checked;
      return true;
    case kKrScriptCheckMismatch: KrScriptThrowVariableType(module, definition, type, value); break;
    case kKrScriptCheckFailed: break;
  }
  return Fail(ctx);
}

bool MakeList(Context &ctx) {
  const uint32_t count = ctx.operand_count - 1;
  __KrValue **elements;
  if (!KrMemoryNewArray(count, elements)) return Fail(ctx);
  bool ok = true;
  for (uint32_t i = 0; ok && i < count; ++i) {
    __KrValue *value;
    ok = ReadRegister(ctx, ctx.frame, ctx.operands[1 + i], value) &&
         (KrScriptBridgeValue(value, elements[i]) || Fail(ctx));
  }
  __KrProperList *list;
  ok = ok && (KrProperListCreate(elements, count, list) || Fail(ctx)) &&
       WriteRegisterAndRelease(ctx, ctx.frame, ctx.operands[0], list);
  for (uint32_t i = 0; i < count; ++i) KrValueRelease(elements[i]);
  KrMemoryDeleteArray(elements);
  return ok;
}

bool MakeArray(Context &ctx) {
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) return Fail(ctx);
  for (uint32_t i = 1; i + 1 < ctx.operand_count; i += 2) {
    __KrValue *key, *value;
    if (!ReadRegister(ctx, ctx.frame, ctx.operands[i], key) || !ReadRegister(ctx, ctx.frame, ctx.operands[i + 1], value))
      return false;
    if (KrValueGetTypeCode(key) != kKrValueTypeCodeString) {
      KrScriptThrowValueError(kKrScriptNotAStringValueErrorTypeInfo, key);
      return Fail(ctx);
    }
    KrAutoValue<__KrName> name;
    KrAutoValue<> bridged;
    if (!KrNameCreate(static_cast<__KrString *>(key), name.out()) || !KrScriptBridgeValue(value, bridged.out()) ||
        !KrArrayStoreValue(array.get(), false, name.get(), bridged.get()))
      return Fail(ctx);
  }
  __KrArray *copy;
  return (KrArrayCopyAndRelease(array.take(), copy) || Fail(ctx)) &&
         WriteRegisterAndRelease(ctx, ctx.frame, ctx.operands[0], copy);
}

void ResetRegisters(Context &ctx) {
  Frame *frame = ctx.frame;
  for (uint32_t i = 0; i < ctx.operand_count; ++i) {
    __KrTypeInfo *type = KrScriptModuleRegisterType(ModuleOf(frame), frame->handler, ctx.operands[i]);
    __KrValue *initial = type != nullptr ? KrTypeInfoGetDefault(type) : nullptr;
    __KrValue *&slot = frame->registers[ctx.operands[i]].value;
    Clear(frame, ctx.operands[i]);
    slot = initial != nullptr ? KrValueRetain(initial) : nullptr;
  }
}

bool Return(Context &ctx) {
  Frame *frame = ctx.frame;
  KrScriptModule *module = ModuleOf(frame);
  const KrScriptHandlerPlan *plan = frame->plan;
  const uint32_t parameters = plan->parameter_count;
  const bool outermost = frame->caller == nullptr;
  // A real returned where numbers have passed the return type unchanged
  // goes to the caller unboxed.
  const uint32_t returned = ctx.operand_count == 1 ? ctx.operands[0] : kKrScriptInvalidRegister;
  const bool unboxed = !outermost && returned != kKrScriptInvalidRegister && frame->registers[returned].value == kUnboxed &&
                       frame->registers[returned].cell.truth_type == nullptr &&
                       plan->passing[plan->first_temporary] == kKrNumberTypeInfo;
  __KrValue *value = kKrNull;
  if (!unboxed && returned != kKrScriptInvalidRegister && !ReadRegister(ctx, frame, returned, value)) return false;
  if (frame->out_map != nullptr || (outermost && ctx.arguments != nullptr))
    for (uint32_t i = 0; i < parameters; ++i)
      if (plan->modes[i] != kKrHandlerTypeFieldModeIn && (frame->registers[i].value == nullptr || !Box(frame, i))) {
        if (frame->registers[i].value == nullptr) KrScriptThrowRegisterUnassigned(module, frame->handler, i);
        return Fail(ctx);
      }
  __KrTypeInfo *return_type = plan->types[plan->first_temporary];
  KrAutoValue<> checked;
  if (!unboxed) switch (KrScriptCheckValueCached(value, return_type, plan->passing[plan->first_temporary],
                                                 checked.out())) {
      case kKrScriptCheckPassed: break;
      case kKrScriptCheckMismatch:
        KrScriptThrowReturnType(module, frame->handler, return_type, value);
        return Fail(ctx);
      case kKrScriptCheckFailed: return Fail(ctx);
    }
  Frame *caller = frame->caller;
  ctx.frame = caller;
  if (outermost) {
    if (ctx.result != nullptr) *ctx.result = KrValueRetain(value);
    if (ctx.arguments != nullptr)
      for (uint32_t i = 0; i < parameters; ++i)
        if (plan->modes[i] != kKrHandlerTypeFieldModeIn) KrValueAssign(ctx.arguments[i], frame->registers[i].value);
    FreeFrame(ctx, frame);
    return true;
  }
  bool ok;
  if (!unboxed) {
    ok = WriteRegister(ctx, caller, frame->result_register, checked.get());
  } else if (PassUnboxed(frame, returned, caller, frame->result_register)) {
    ok = true;
  } else {
    ok = Box(frame, returned) || Fail(ctx);
    ok = ok && WriteRegister(ctx, caller, frame->result_register, frame->registers[returned].value);
  }
  for (uint32_t i = 0; ok && frame->out_map != nullptr && i < parameters; ++i)
    if (plan->modes[i] != kKrHandlerTypeFieldModeIn)
      ok = WriteRegister(ctx, caller, frame->out_map[i], frame->registers[i].value);
  ctx.next_address = frame->return_address;
  FreeFrame(ctx, frame);
  return ok;
}

void Step(Context &ctx) {
  ctx.address = ctx.next_address;
  const KrScriptDecodedCode *code = ctx.frame->code;
  KrScriptDecodedInstruction *instruction = &code->instructions[code->index_of[ctx.address]];
  ctx.instruction = instruction;
  ctx.opcode = instruction->opcode;
  ctx.operands = instruction->operands;
  ctx.operand_count = instruction->operand_count;
  ctx.next_address = instruction->next_address;
  const uint32_t *operands = ctx.operands;
  bool truth;
  switch (ctx.opcode) {
    case kKrScriptOpcodeJump: Jump(ctx, operands[0]); return;
    case kKrScriptOpcodeJumpIfFalse:
      if (TestRegister(ctx, operands[0], truth) && !truth) Jump(ctx, operands[1]);
      return;
    case kKrScriptOpcodeJumpIfTrue:
      if (TestRegister(ctx, operands[0], truth) && truth) Jump(ctx, operands[1]);
      return;
    case kKrScriptOpcodeLoadConstant:
      WriteRegister(ctx, ctx.frame, operands[0], ModuleOf(ctx.frame)->record.values[operands[1]]);
      return;
    case kKrScriptOpcodeCopyRegister: {
      __KrValue *value;
      if (ReadRegister(ctx, ctx.frame, operands[1], value)) WriteRegister(ctx, ctx.frame, operands[0], value);
      return;
    }
    case kKrScriptOpcodeReturn: Return(ctx); return;
    case kKrScriptOpcodeCallDefinition:
      if (instruction->number_operation == nullptr || !RunNumberOperation(ctx, instruction->number_operation))
        CallDefinition(ctx);
      return;
    case kKrScriptOpcodeCallHandlerValue: CallHandlerValue(ctx); return;
    case kKrScriptOpcodeFetchDefinition: FetchDefinition(ctx); return;
    case kKrScriptOpcodeStoreDefinition: StoreDefinition(ctx); return;
    case kKrScriptOpcodeMakeList: MakeList(ctx); return;
    case kKrScriptOpcodeMakeArray: MakeArray(ctx); return;
    case kKrScriptOpcodeResetRegisters: ResetRegisters(ctx); return;
  }
}

// The last position before the offset in the frame's module, or the first.
const KrScriptPosition *PositionBefore(KrScriptModule *module, uint32_t offset) {
  const KrScriptModuleRecord &record = module->record;
  if (record.position_count == 0) return nullptr;
  const KrScriptPosition *found = &record.positions[0];
  for (uint32_t i = 0; i < record.position_count; ++i)
    if (record.positions[i].address < offset) found = &record.positions[i];
  return found;
}

bool Unwind(Context &ctx) {
  __KrError *error;
  if (!KrErrorCatch(error) &&
      !KrErrorCreateS(error, kKrGenericErrorTypeInfo, "reason", KrSTR("error propagated without error object"),
                      nullptr))
    error = nullptr;
  uint32_t offset = ctx.next_address;
  while (Frame *frame = ctx.frame) {
    KrScriptModule *module = ModuleOf(frame);
    const KrScriptPosition *position = PositionBefore(module, offset);
    if (error != nullptr && position != nullptr && position->file < module->record.source_file_count &&
        !KrErrorUnwind(error, module->record.source_files[position->file], position->line, 1)) {
      KrValueRelease(error);
      error = nullptr;
    }
    offset = frame->return_address;
    ctx.frame = frame->caller;
    FreeFrame(ctx, frame);
  }
  if (error == nullptr) return false;
  KrErrorThrow(error);
  KrValueRelease(error);
  return false;
}

bool EnterOutermost(Context &ctx, KrScriptInstance *instance, KrScriptHandlerDefinition *handler) {
  KrScriptModule *module = instance->module;
  const KrScriptHandlerPlan *plan;
  if (!KrScriptHandlerPlanOf(module, handler, plan)) return false;
  const uint32_t parameters = plan->parameter_count;
  if (ctx.argument_count != parameters) return KrScriptThrowArgumentCount(module, &handler->base);
  Frame *frame;
  if (!NewFrame(ctx, instance, handler, plan, frame)) return false;
  frame->caller = nullptr;
  for (uint32_t i = 0; i < parameters; ++i) {
    if (plan->modes[i] == kKrHandlerTypeFieldModeOut) continue;
    __KrTypeInfo *type = plan->types[i];
    __KrValue *argument = ctx.arguments[i];
    KrScriptCheck check = argument != nullptr
                              ? KrScriptCheckValueCached(argument, type, plan->passing[i], frame->registers[i].value)
                              : kKrScriptCheckMismatch;
    if (check == kKrScriptCheckMismatch) KrScriptThrowArgumentType(module, handler, i, type, argument);
    if (check != kKrScriptCheckPassed) {
      FreeFrame(ctx, frame);
      return false;
    }
  }
  ctx.frame = frame;
  ctx.next_address = handler->start_address;
  return true;
}

// A value that would pass the check of a typed register, parameter or
// result unchanged, known from the type last found to.
[[gnu::always_inline]] inline bool PassesAsBefore(__KrValue *value, __KrTypeInfo *passing) {
  return value != kKrNull && passing != nullptr && KrValueGetTypeInfo(value) == passing;
}

// Writes a value that needs no check into a register: a temporary, or a
// typed one whose checks it has passed unchanged. False, with nothing done,
// for any other.
[[gnu::always_inline]] inline bool WriteUncheckedRegister(Frame *frame, uint32_t reg, __KrValue *value) {
  if (reg < frame->first_temporary && !PassesAsBefore(value, frame->plan->passing[reg])) return false;
  __KrValue *&slot = frame->registers[reg].value;
  if (slot != value) {
    Clear(frame, reg);
    slot = KrValueRetainInline(value);
  }
  return true;
}

// The straight path of a call of a bytecode handler: every parameter in,
// and every argument an unboxed real or a value that passes as it has
// before. The called handler's first instruction, or null, with nothing
// done, for anything else.
const KrScriptDecodedInstruction *EnterDirectly(Context &ctx, const KrScriptDecodedInstruction &instruction) {
  Frame *caller = ctx.frame;
  KrScriptInstance *instance = caller->instance;
  KrScriptHandlerDefinition *handler = instruction.callee;
  if (handler == nullptr) {
    KrScriptDefinition *definition;
    ResolveDefinition(caller->instance, instruction.inline_operands[0], instance, definition);
    if (definition->kind != kKrScriptDefinitionKindHandler) return nullptr;
    handler = reinterpret_cast<KrScriptHandlerDefinition *>(definition);
  }
  const KrScriptHandlerPlan *plan = handler->plan;
  const uint32_t count = instruction.operand_count - 2;
  if (plan == nullptr || !plan->all_in || count != plan->parameter_count) return nullptr;
  const uint32_t *arguments = instruction.operands + 2;
  for (uint32_t i = 0; i < count; ++i) {
    __KrValue *value = caller->registers[arguments[i]].value;
    if (value == kUnboxed ? caller->registers[arguments[i]].cell.truth_type != nullptr || plan->passing[i] != kKrNumberTypeInfo
                          : value == nullptr || !PassesAsBefore(value, plan->passing[i]))
      return nullptr;
  }
  Frame *frame;
  if (!NewFrame(ctx, instance, handler, plan, frame)) {
    KrErrorReset();
    return nullptr;
  }
  // The arguments passed the checks above and the new frame's registers are
  // empty, so each is only copied.
  for (uint32_t i = 0; i < count; ++i) {
    const KrScriptRegister &argument = caller->registers[arguments[i]];
    KrScriptRegister &parameter = frame->registers[i];
    if (argument.value == kUnboxed) {
      parameter.value = kUnboxed;
      parameter.cell.real = argument.cell.real;
      parameter.cell.truth_type = nullptr;
      parameter.cell.boxed = kUnboxed;
    } else {
      parameter.value = KrValueRetainInline(argument.value);
    }
  }
  frame->caller = caller;
  frame->return_address = instruction.next_address;
  frame->return_instruction = instruction.next;
  frame->result_register = instruction.inline_operands[1];
  ctx.frame = frame;
  ctx.next_address = handler->start_address;
  return instruction.callee_start != nullptr ? instruction.callee_start
                                             : &frame->code->instructions[frame->code->index_of[handler->start_address]];
}

// The straight path of a return to a calling frame: no out parameters, and
// the value an unboxed real or one that passes the return type and the
// caller's register as it has before. The caller's next instruction, or
// null, with nothing done, otherwise.
const KrScriptDecodedInstruction *ReturnDirectly(Context &ctx, const KrScriptDecodedInstruction &instruction) {
  Frame *frame = ctx.frame;
  Frame *caller = frame->caller;
  if (caller == nullptr || frame->out_map != nullptr || instruction.operand_count != 1) return nullptr;
  const KrScriptHandlerPlan *plan = frame->plan;
  const uint32_t returned = instruction.inline_operands[0];
  __KrValue *value = frame->registers[returned].value;
  if (value == kUnboxed) {
    if (frame->registers[returned].cell.truth_type != nullptr ||
        plan->passing[plan->first_temporary] != kKrNumberTypeInfo ||
        !PassUnboxed(frame, returned, caller, frame->result_register))
      return nullptr;
  } else if (value == nullptr || !PassesAsBefore(value, plan->passing[plan->first_temporary]) ||
             !WriteUncheckedRegister(caller, frame->result_register, value)) {
    return nullptr;
  }
  ctx.frame = caller;
  ctx.next_address = frame->return_address;
  KeepFrame(ctx, frame);
  return frame->return_instruction;
}

// Runs the instructions until the run ends or fails. Jumps, jumps on an
// unboxed truth, constants and copies that need no check, and number
// operations, calls and returns on their straight paths run here, without
// the context, which a full step of any other instruction needs. Dispatch is
// threaded: each straight instruction ends by jumping to the code of the
// next one's kind, so every kind has a branch of its own to predict.
void Run(Context &ctx) {
  using enum KrScriptStraight;
  using Operation = KrScriptNumberOperation;
  // By kind, in the order of the kinds.
  static void *const kKinds[] = {
      &&none,         &&jump,           &&jump_if,        &&jump_if,          &&load_constant,
      &&copy_register, &&call,          &&return_,        &&plus,             &&minus,
      &&times,        &&over,           &&mod,            &&wrap,             &&greater,
      &&greater_or_equal, &&less,       &&less_or_equal,  &&equal,            &&not_equal,
      &&plus_t,       &&minus_t,        &&times_t,        &&over_t,           &&mod_t,
      &&wrap_t,       &&greater_t,      &&greater_or_equal_t, &&less_t,       &&less_or_equal_t,
      &&equal_t,      &&not_equal_t,
  };
  static_assert(sizeof kKinds / sizeof kKinds[0] == static_cast<size_t>(kNotEqualInTemporaries) + 1);
  // The null value never changes; kept here, it is not read again after
  // every store.
  __KrValue *const null = kKrNull;
  while (!ctx.error && ctx.frame != nullptr) {
    // The current frame and its registers, taken again after a call or a
    // return.
    Frame *frame = ctx.frame;
    KrScriptRegister *registers = frame->registers;
    const KrScriptDecodedInstruction *instruction =
        &frame->code->instructions[frame->code->index_of[ctx.next_address]];
    bool truth;
// Code ends with a return, so what follows a straight instruction is an
// instruction.
#define KR_GO(to)                                              \
  do {                                                         \
    instruction = (to);                                        \
    goto *kKinds[static_cast<uint8_t>(instruction->straight)]; \
  } while (false)
#define KR_STEP(step, to)                                 \
  do {                                                    \
    if ((step) == 1) KR_GO(instruction + 1);              \
    if ((step) == 2) KR_GO(instruction + 2);              \
    KR_GO(to);                                            \
  } while (false)
#define KR_CONTINUE_IF(straight)                          \
  do {                                                    \
    if (!(straight)) goto full;                           \
    KR_STEP(instruction->next_step, instruction->next);   \
  } while (false)
// A comparison goes on by its answer in a branch of its own, which the
// processor predicts, rather than by an address computed from the answer.
#define KR_NUMBER_OPERATION(label, operation, in_temporaries)                                                   \
  label:                                                                                                        \
  if (!RunNumberOperationDirectly<Operation::operation, in_temporaries>(frame, registers, *instruction, null,  \
                                                                       truth))                             \
    goto full;                                                                                                  \
  if constexpr (KrScriptNumberOperationIsComparison(Operation::operation)) {                                    \
    if (truth) KR_STEP(instruction->truth_step[1], instruction->truth_next[1]);                                 \
    KR_STEP(instruction->truth_step[0], instruction->truth_next[0]);                                            \
  }                                                                                                             \
  KR_STEP(instruction->next_step, instruction->next)

    KR_GO(instruction);
  jump:
    KR_GO(instruction->jump);
  jump_if: {
    const uint32_t *operands = instruction->inline_operands;
    const KrScriptRegisterCell &cell = registers[operands[0]].cell;
    if (registers[operands[0]].value != kUnboxed ||
        (cell.truth_type != kKrBoolTypeInfo && cell.truth_type != kKrCBoolTypeInfo))
      goto full;
    if ((cell.truth != 0) == (instruction->straight == kJumpIfTrue)) KR_GO(instruction->jump);
    KR_STEP(instruction->next_step, instruction->next);
  }
  load_constant: {
    const uint32_t *operands = instruction->inline_operands;
    __KrValue *value = ModuleOf(frame)->record.values[operands[1]];
    if (!WriteUncheckedRegister(frame, operands[0], value)) goto full;
    if (instruction->loads_number) {
      KrScriptRegisterCell &cell = registers[operands[0]].cell;
      cell.real = instruction->loaded_real;
      cell.boxed = value;
    }
    KR_CONTINUE_IF(true);
  }
  copy_register: {
    const uint32_t *operands = instruction->inline_operands;
    __KrValue *value = registers[operands[1]].value;
    KR_CONTINUE_IF(value == kUnboxed ? PassUnboxed(frame, operands[1], frame, operands[0])
                                     : value != nullptr && WriteUncheckedRegister(frame, operands[0], value));
  }
  call:
    if (const KrScriptDecodedInstruction *start = EnterDirectly(ctx, *instruction)) {
      frame = ctx.frame;
      registers = frame->registers;
      KR_GO(start);
    }
    goto full;
  return_:
    if (const KrScriptDecodedInstruction *back = ReturnDirectly(ctx, *instruction)) {
      frame = ctx.frame;
      registers = frame->registers;
      KR_GO(back);
    }
    goto full;
    KR_NUMBER_OPERATION(plus, kPlus, false);
    KR_NUMBER_OPERATION(minus, kMinus, false);
    KR_NUMBER_OPERATION(times, kTimes, false);
    KR_NUMBER_OPERATION(over, kOver, false);
    KR_NUMBER_OPERATION(mod, kMod, false);
    KR_NUMBER_OPERATION(wrap, kWrap, false);
    KR_NUMBER_OPERATION(greater, kGreaterThan, false);
    KR_NUMBER_OPERATION(greater_or_equal, kGreaterThanOrEqual, false);
    KR_NUMBER_OPERATION(less, kLessThan, false);
    KR_NUMBER_OPERATION(less_or_equal, kLessThanOrEqual, false);
    KR_NUMBER_OPERATION(equal, kEqual, false);
    KR_NUMBER_OPERATION(not_equal, kNotEqual, false);
    KR_NUMBER_OPERATION(plus_t, kPlus, true);
    KR_NUMBER_OPERATION(minus_t, kMinus, true);
    KR_NUMBER_OPERATION(times_t, kTimes, true);
    KR_NUMBER_OPERATION(over_t, kOver, true);
    KR_NUMBER_OPERATION(mod_t, kMod, true);
    KR_NUMBER_OPERATION(wrap_t, kWrap, true);
    KR_NUMBER_OPERATION(greater_t, kGreaterThan, true);
    KR_NUMBER_OPERATION(greater_or_equal_t, kGreaterThanOrEqual, true);
    KR_NUMBER_OPERATION(less_t, kLessThan, true);
    KR_NUMBER_OPERATION(less_or_equal_t, kLessThanOrEqual, true);
    KR_NUMBER_OPERATION(equal_t, kEqual, true);
    KR_NUMBER_OPERATION(not_equal_t, kNotEqual, true);
#undef KR_NUMBER_OPERATION
#undef KR_CONTINUE_IF
#undef KR_STEP
#undef KR_GO
  none:
  full:
    ctx.next_address = instruction->address;
    Step(ctx);
  }
}

}  // namespace

void KrScriptSetWidgetCallHooks(KrScriptWidgetBeforeHook before, KrScriptWidgetAfterHook after) {
  s_before_hook = before;
  s_after_hook = after;
}

bool KrScriptCallHandlerOfInstance(KrScriptInstance *instance, KrScriptDefinition *handler, __KrValue **x_arguments,
                                   uint32_t count, __KrValue **r_result) {
  if (handler->kind == kKrScriptDefinitionKindForeignHandler)
    return KrScriptForeignCallDefinition(instance, handler, x_arguments, count, r_result);
  if (handler->kind != kKrScriptDefinitionKindHandler) return KrScriptThrowForeignBinding(instance->module, handler);
  // The instance lives through the call whatever the code drops.
  KrScriptInstanceKeep(instance);
  KrAutoValue<> token;
  const bool hooked = KrScriptIsModuleWidget(instance->module) && s_before_hook != nullptr;
  if (hooked) token.reset(s_before_hook(instance, instance->host, x_arguments, count));
  KrScriptModule *previous = KrScriptGetCurrentModuleSwap(instance->module);

  Context *ctx;
  bool ok = KrMemoryNew(ctx);
  if (ok) {
    ctx->result = r_result;
    ctx->arguments = count != 0 ? x_arguments : nullptr;
    ctx->argument_count = count;
    ok = EnterOutermost(*ctx, instance, reinterpret_cast<KrScriptHandlerDefinition *>(handler));
    if (ok) Run(*ctx);
    if (ok && ctx->error) ok = Unwind(*ctx);
    DestroySpareFrames(*ctx);
    KrMemoryDelete(ctx);
  }

  if (hooked && s_after_hook != nullptr) s_after_hook(instance, instance->host, token.get());
  KrScriptGetCurrentModuleSwap(previous);
  KrScriptInstanceDrop(instance);
  return ok;
}
