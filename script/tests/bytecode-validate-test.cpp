// Validation of handler code when a module is made usable: well-formed code
// passes and gets its register count, and every kind of malformed code is
// refused with the one message before anything could run it.
#include <gtest/gtest.h>

#include "script/bytecode.h"
#include "script/registry.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

// The module built by CodeModule imports a type by the name KrNumberTypeInfo, so the fixture
// registers that name before a module is made usable. The string here and the one passed to
// ForeignType must stay the same.
class BytecodeValidateTest : public KrFoundationTest {
 protected:
  void SetUp() override { KrTestSelfSymbols()["KrNumberTypeInfo"] = reinterpret_cast<void *>(&KrNumberTypeInfo); }
};

// The text contains the module name given to the Builder in CodeModule, so the two change
// together. It does not tell which rule was broken, so a refusal case should hold a single defect.
constexpr const char *kMalformed = "com.example.Code is not valid - malformed bytecode";

// Definition indexes of the module the cases run in.
enum : uint32_t { kFirstHandler = 0, kVariable, kConstant, kTypeDefinition, kGroup, kTested };

// A module whose handler under test, of two number parameters, comes after
// a one-byte handler, so that its code starts at address 1. The handler
// entry is written by `handler` (by default over `code`).
struct CodeModule {
  Builder b{"com.example.Code"};
  uint32_t number, signature;
  CodeModule() {
    number = b.ForeignType("KrNumberTypeInfo");
    signature = b.HandlerType({{kIn, number, "a"}, {kIn, number, "b"}}, number);
    // This is the module's single value, so index 0 is valid and index 1 is already past the end.
    b.Value(IntegerValue(1));
    // A return without operands encodes to one byte and fills address 0. A jump to just before the
    // tested handler therefore lands on a real instruction, and has to be refused for leaving its
    // handler.
    b.Handler(signature, {}, {Op(5, {})}, "first");
    b.Variable(number, "v");
    b.Constant(0, "c");
    b.TypeDefinition(number, "T");
    b.Group({kFirstHandler}, "");
  }
};

// The message making the module usable raised, "" when it became usable,
// and the tested handler's register count then.
std::string Validate(CodeModule &m, uint32_t *r_registers = nullptr) {
  KrTestModuleHolder held(KrTestLoad(m.b.Image()));
  // The prefix keeps a failed load apart from a failed validation, since the result then equals
  // neither "" nor kMalformed.
  if (held.module == nullptr) return "unreadable: " + KrTestTakeErrorMessage();
  if (!KrScriptEnsureModuleIsUsable(held.module)) return KrTestTakeErrorMessage();
  // The cast holds only when the definition at kTested is a handler, so cases that add a variable
  // or constant there must not ask for the count. On failure the output is left unwritten.
  if (r_registers != nullptr)
    *r_registers = reinterpret_cast<KrScriptHandlerDefinition *>(held.module->record.definitions[kTested])->register_count;
  return "";
}

std::string ValidateCode(std::initializer_list<Bytes> code, uint32_t *r_registers = nullptr) {
  CodeModule m;
  // The parameters take registers 0 and 1 and the local takes 2, so register 3 in the cases is the
  // first one known only from an operand.
  m.b.Handler(m.signature, {{m.number, "local"}}, code, "tested");
  return Validate(m, r_registers);
}

Bytes Raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// The arrays behind the `code` lists live as long as the Case they initialize, so the cases stay
// local arrays and a copied list must not outlive them.
struct Case {
  const char *what;
  std::initializer_list<Bytes> code;
};

TEST_F(BytecodeValidateTest, AcceptsWellFormedCode) {
  // Jump displacements count bytes from the start of the jump itself. In the jump over an
  // instruction, the jump takes 2 bytes and the copy 3, so 5 reaches the return.
  const Case cases[] = {
      {"a bare return", {Op(5, {})}},
      {"a return of a parameter", {Op(5, {0})}},
      {"a jump to itself", {Op(0, {Jump(0)}), Op(5, {})}},
      {"operand 1 is a displacement of 0 too", {Op(0, {1}), Op(5, {})}},
      {"a jump over an instruction", {Op(0, {Jump(5)}), Op(4, {3, 0}), Op(5, {})}},
      {"a jump back to the start", {Op(5, {}), Op(2, {0, Jump(-1)}), Op(5, {})}},
      {"conditional jumps", {Op(1, {0, Jump(3)}), Op(2, {1, Jump(0)}), Op(5, {})}},
      {"a constant", {Op(3, {3, 0}), Op(5, {3})}},
      {"calls of a handler and a group",
       {Op(6, {kFirstHandler, 3, 0, 1}), Op(6, {kGroup, 3}), Op(7, {3, 4, 0}), Op(5, {})}},
      {"fetches and a store",
       {Op(8, {3, kConstant}), Op(8, {3, kVariable}), Op(8, {3, kFirstHandler}), Op(9, {3, kVariable}),
        Op(5, {})}},
      {"lists, arrays and resets",
       {Op(10, {3}), Op(10, {3, 0, 1}), Op(11, {3}), Op(11, {3, 0, 1}), Op(12, {}), Op(12, {0, 1, 2}), Op(5, {})}},
      {"fifteen operands in the long form",
       {Op(10, {3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}), Op(5, {})}},
      {"a return in the middle", {Op(5, {}), Op(4, {0, 1}), Op(5, {})}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ValidateCode(c.code), "");
  }
  // The high four bits hold the operand count and the low four the opcode. A count field of 15
  // means a further byte holds the count less 15, here 0, so this checks that the case really used
  // the long form.
  EXPECT_EQ(Op(10, {3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1})[0], 0xFA);
  EXPECT_EQ(Op(10, {3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1})[1], 0);
}

TEST_F(BytecodeValidateTest, RefusesMalformedCode) {
  // The count is 15 + 242 = 257, one more than the 256 operands allowed. The operands must be
  // appended before `cases` is built, because the table copies the bytes.
  Bytes long_form = Raw({0xF0 | 12, 242});  // 257 registers to reset
  for (int i = 0; i < 257; ++i) long_form.push_back(0);
  // In the two operands written as raw bytes, a set top bit announces another byte: 0x80 at the
  // end lacks its successor, and five bytes of seven bits exceed 32 bits. Jump(3) reaches the end
  // after a 2-byte jump and a 1-byte return, but falls inside the copy when that follows at offset
  // 2.
  const Case cases[] = {
      {"ending in a jump back to a return", {Op(5, {}), Op(0, {Jump(-1)})}},
      {"ending in a copy", {Op(4, {0, 1})}},
      {"opcode 13", {Raw({13}), Op(5, {})}},
      {"opcode 15", {Raw({15}), Op(5, {})}},
      {"an operand cut off at the end", {Op(5, {}), Raw({0x15, 0x80})}},
      {"a count byte cut off at the end", {Op(5, {}), Raw({0xF5})}},
      {"an operand of more than 32 bits", {Raw({0x15, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})}},
      {"more than 256 operands", {long_form, Op(5, {})}},
      {"the value index equal to the count", {Op(3, {3, 1}), Op(5, {})}},
      {"the definition index equal to the count", {Op(8, {3, kTested + 1}), Op(5, {})}},
      {"a store into a constant", {Op(9, {3, kConstant}), Op(5, {})}},
      {"a fetch of a type", {Op(8, {3, kTypeDefinition}), Op(5, {})}},
      {"a call of a variable", {Op(6, {kVariable, 3}), Op(5, {})}},
      {"a call without a result register", {Op(6, {kFirstHandler}), Op(5, {})}},
      {"a key without a value", {Op(11, {3, 0}), Op(5, {})}},
      {"an empty list instruction", {Op(10, {}), Op(5, {})}},
      {"a jump with two operands", {Op(0, {Jump(0), 1}), Op(5, {})}},
      {"a copy with one operand", {Op(4, {0}), Op(5, {})}},
      {"a return of two registers", {Op(5, {0, 1})}},
      {"register -1", {Op(4, {0xFFFFFFFF, 0}), Op(5, {})}},
      {"register -1 among arguments", {Op(7, {0, 1, 0xFFFFFFFF}), Op(5, {})}},
      {"a jump before the handler", {Op(0, {Jump(-1)}), Op(5, {})}},
      {"a jump to the handler's end", {Op(0, {Jump(3)}), Op(5, {})}},
      {"a jump into an operand", {Op(0, {Jump(3)}), Op(4, {0, 1}), Op(5, {})}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ValidateCode(c.code), kMalformed);
  }
}

TEST_F(BytecodeValidateTest, RefusesHandlerEntriesThatDoNotFitTheModule) {
  struct EntryCase {
    const char *what;
    void (*add)(CodeModule &m);
  };
  // No tested code is added here, so the bytecode is one byte long and ranges are given as start
  // and end: 0 to 1 is the valid one, and 0 to 2 runs past the end. The entries with a bad type
  // use the valid range, leaving the type as their only defect.
  const EntryCase cases[] = {
      {"an empty range", [](CodeModule &m) { m.b.HandlerAt(m.signature, {}, 1, 1); }},
      {"a range past the bytecode", [](CodeModule &m) { m.b.HandlerAt(m.signature, {}, 0, 2); }},
      {"a range ending before it starts", [](CodeModule &m) { m.b.HandlerAt(m.signature, {}, 1, 0); }},
      {"a signature that is no handler type", [](CodeModule &m) { m.b.HandlerAt(m.number, {}, 0, 1); }},
      {"a signature index past the types", [](CodeModule &m) { m.b.HandlerAt(7, {}, 0, 1); }},
      {"a local type past the types", [](CodeModule &m) { m.b.HandlerAt(m.signature, {{9, "x"}}, 0, 1); }},
      {"a variable type past the types", [](CodeModule &m) { m.b.Variable(9, "w"); }},
      {"a constant past the values", [](CodeModule &m) { m.b.Constant(1, "k"); }},
      {"an external naming no import", [](CodeModule &m) { m.b.External(0, "e"); }},
  };
  for (const EntryCase &c : cases) {
    SCOPED_TRACE(c.what);
    CodeModule m;
    c.add(m);
    EXPECT_EQ(Validate(m), kMalformed);
  }
}

TEST_F(BytecodeValidateTest, CountsRegistersFromSignatureLocalsAndOperands) {
  uint32_t registers = 0;
  // The assertion stops the test on a refusal, because `registers` is written only on success.
  ASSERT_EQ(ValidateCode({Op(5, {})}, &registers), "");
  EXPECT_EQ(registers, 3u);  // two parameters and one local
  // The count is the highest register used plus one, so naming register 40 gives 41 even though
  // the registers from 3 to 39 are never mentioned.
  ASSERT_EQ(ValidateCode({Op(4, {40, 0}), Op(5, {40})}, &registers), "");
  EXPECT_EQ(registers, 41u);
}

TEST_F(BytecodeValidateTest, NumbersVariableSlotsInDefinitionOrder) {
  CodeModule m;
  m.b.Variable(m.number, "w");
  m.b.Variable(m.number, "x");
  KrTestModuleHolder held(KrTestLoad(m.b.Image()));
  ASSERT_NE(held.module, nullptr);
  ASSERT_TRUE(KrScriptEnsureModuleIsUsable(held.module)) << KrTestTakeErrorMessage();
  EXPECT_EQ(held.module->slot_count, 3u);
  // The variables v, w and x have definition indexes 1, 5 and 6 but slots 0, 1 and 2, as the
  // constant, type and group between them take no slot. No handler is added in this test, so
  // kTested is the index of w.
  const uint32_t variables[] = {kVariable, kTested, kTested + 1};
  for (uint32_t slot = 0; slot < 3; ++slot)
    EXPECT_EQ(reinterpret_cast<KrScriptTypedDefinition *>(held.module->record.definitions[variables[slot]])->slot,
              slot);
}

}  // namespace
