// Foreign calls through libffi and shims: C functions of this program (the
// library functions among them, found as a module would find them, by name
// in the program's own exports) and of a side library, with in, out and
// inout arguments of foreign and value types, variadic extras, function
// pointers, and every way a call fails.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/foreign.h"
#include "foundation/handler.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/typeinfo.h"
#include "script/foreign-call.h"
#include "script/library/arithmetic.h"

// Native code that raises, as a library function does on failure.
extern "C" __attribute__((visibility("default"))) void KrForeignTestRaise(int32_t code) {
  KrErrorThrowGeneric(KrSTR("raised by native code"));
}

namespace {

// The library functions the tests find by name; taking their addresses links
// them into the program, as the built-in modules' shim table does.
[[gnu::used]] void *const kLinked[] = {
    reinterpret_cast<void *>(&KrArithmeticEvalNumberPlusNumber),
    reinterpret_cast<void *>(&KrArithmeticExecFormatNumberAsString),
    reinterpret_cast<void *>(&KrArithmeticEvalIntegerIsLessThanInteger),
};

// Raises generic stand-ins for the typed errors, noting what was asked.
class TestErrors final : public KrScriptForeignCallErrors {
 public:
  bool wrongNumberOfArguments() override {
    wrong_number += 1;
    return KrErrorThrowGeneric(KrSTR("wrong number of arguments"));
  }
  bool argumentValueType(uint32_t parameter, __KrTypeInfo *, __KrValue *) override {
    bad_parameter = static_cast<int32_t>(parameter);
    return KrErrorThrowGeneric(KrSTR("argument value type"));
  }
  int wrong_number = 0;
  int32_t bad_parameter = -1;
};

// Registers that own their values.
class Registers {
 public:
  Registers(std::initializer_list<__KrValue *> values) : m_values(values) {
    for (__KrValue *&value : m_values)
      if (value != nullptr) KrValueRetain(value);
  }
  ~Registers() {
    for (__KrValue *value : m_values) KrValueRelease(value);
  }
  __KrValue **data() { return m_values.data(); }
  uint32_t size() const { return static_cast<uint32_t>(m_values.size()); }
  __KrValue *operator[](size_t index) const { return m_values[index]; }

 private:
  std::vector<__KrValue *> m_values;
};

class ForeignCallTest : public KrFoundationTest {
 protected:
  static void SetUpTestSuite() { s_side = dlopen(KR_FOREIGN_SIDE_LIBRARY, RTLD_NOW); }

  // A foreign handler signature; the caller releases it.
  static __KrTypeInfo *Signature(std::initializer_list<KrHandlerTypeFieldInfo> parameters, __KrTypeInfo *result) {
    __KrTypeInfo *signature = nullptr;
    EXPECT_TRUE(
        KrForeignHandlerTypeInfoCreate(parameters.begin(), static_cast<int32_t>(parameters.size()), result, signature));
    return signature;
  }

  // A C function bound by name: the program's own when library is none.
  static KrScriptForeignCallable Bind(void *library, const char *name, __KrTypeInfo *signature) {
    void *function = dlsym(library != nullptr ? library : RTLD_DEFAULT, name);
    EXPECT_NE(function, nullptr) << name;
    KrScriptForeignCallable callable;
    EXPECT_TRUE(KrScriptForeignBindC(function, signature, callable)) << name;
    return callable;
  }

  static std::string TakeError() {
    __KrError *error;
    if (!KrErrorCatch(error)) return "";
    KrAutoValue<__KrError> owned(error);
    return KrTestText(KrErrorGetMessage(error));
  }

  static __KrNumber *Number(double value) {
    __KrNumber *number = nullptr;
    EXPECT_TRUE(KrNumberCreateWithReal(value, number));
    return number;
  }

  // A foreign value of the type made from a number.
  static __KrForeignValue *Foreign(__KrTypeInfo *type, double value) {
    KrAutoValue<__KrNumber> number(Number(value));
    __KrForeignValue *foreign = nullptr;
    EXPECT_TRUE(KrForeignValueExport(type, *number, foreign));
    return foreign;
  }

  template <typename T>
  static T Contents(__KrValue *value) {
    EXPECT_EQ(KrValueGetTypeCode(value), kKrValueTypeCodeForeignValue);
    T contents;
    std::memcpy(&contents, KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(value)), sizeof contents);
    return contents;
  }

  static int SideCalls() {
    auto count = reinterpret_cast<int (*)()>(dlsym(s_side, "side_count"));
    return count != nullptr ? count() : -1;
  }

  static inline void *s_side = nullptr;
  TestErrors m_errors;
};

constexpr KrHandlerTypeFieldMode kIn = kKrHandlerTypeFieldModeIn;
constexpr KrHandlerTypeFieldMode kOut = kKrHandlerTypeFieldModeOut;
constexpr KrHandlerTypeFieldMode kInOut = kKrHandlerTypeFieldModeInOut;

// The library's command, bound by name as a user's module would bind it:
// the callee gets a pointer to the target and the register comes back as a
// new foreign value holding the updated integer.
TEST_F(ForeignCallTest, InoutIntegerOfALibraryFunction) {
  KrAutoValue<__KrTypeInfo> signature(
      Signature({{KrForeignSInt32TypeInfo(), kIn}, {KrForeignSInt32TypeInfo(), kInOut}}, kKrNullTypeInfo));
  KrScriptForeignCallable callable = Bind(nullptr, "KrArithmeticExecAddIntegerToInteger", *signature);
  EXPECT_EQ(callable.function, reinterpret_cast<void *>(&KrArithmeticExecAddIntegerToInteger));
  KrAutoValue<__KrNumber> one(Number(1)), five(Number(5));
  Registers registers = {*one, *five};
  ASSERT_TRUE(KrScriptForeignCall(callable, *signature, registers.data(), registers.size(), nullptr, m_errors));
  EXPECT_EQ(Contents<int32_t>(registers[1]), 6);
  EXPECT_EQ(registers[0], *one);

  // An overflow fails the call and leaves the register as it was.
  KrAutoValue<__KrForeignValue> most(Foreign(KrForeignSInt32TypeInfo(), 2147483647));
  Registers overflowing = {*one, *most};
  EXPECT_FALSE(KrScriptForeignCall(callable, *signature, overflowing.data(), overflowing.size(), nullptr, m_errors));
  EXPECT_EQ(TakeError(), "integer overflow");
  EXPECT_EQ(overflowing[1], *most);
}

// Value types travel as references: in values borrowed, out values handed
// over, a returned value owned by the caller.
TEST_F(ForeignCallTest, ValueTypesInOutAndReturned) {
  KrAutoValue<__KrTypeInfo> plus(
      Signature({{kKrNumberTypeInfo, kIn}, {kKrNumberTypeInfo, kIn}, {kKrNumberTypeInfo, kOut}}, kKrNullTypeInfo));
  KrScriptForeignCallable add = Bind(nullptr, "KrArithmeticEvalNumberPlusNumber", *plus);
  KrAutoValue<__KrNumber> two(Number(2)), three(Number(3));
  Registers registers = {*two, *three, nullptr};
  ASSERT_TRUE(KrScriptForeignCall(add, *plus, registers.data(), registers.size(), nullptr, m_errors));
  ASSERT_EQ(KrValueGetTypeCode(registers[2]), kKrValueTypeCodeNumber);
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(registers[2])), 5.0);
  EXPECT_EQ(KrValueGetRetainCount(registers[2]), 1u);

  KrAutoValue<__KrTypeInfo> format(Signature({{kKrNumberTypeInfo, kIn}}, kKrStringTypeInfo));
  KrScriptForeignCallable formatter = Bind(nullptr, "KrArithmeticExecFormatNumberAsString", *format);
  Registers argument = {registers[2]};
  __KrValue *result = KrValueRetain(kKrTrue);
  ASSERT_TRUE(KrScriptForeignCall(formatter, *format, argument.data(), 1, &result, m_errors));
  KrAutoValue<> text(result);
  ASSERT_EQ(KrValueGetTypeCode(result), kKrValueTypeCodeString);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result)), "5");

  // A CBool out slot comes back as a foreign boolean.
  KrAutoValue<__KrTypeInfo> less(
      Signature({{KrForeignSInt32TypeInfo(), kIn}, {KrForeignSInt32TypeInfo(), kIn}, {KrForeignCBoolTypeInfo(), kOut}},
                kKrNullTypeInfo));
  KrScriptForeignCallable compare = Bind(nullptr, "KrArithmeticEvalIntegerIsLessThanInteger", *less);
  Registers operands = {*two, *three, nullptr};
  ASSERT_TRUE(KrScriptForeignCall(compare, *less, operands.data(), operands.size(), nullptr, m_errors));
  EXPECT_EQ(Contents<uint8_t>(operands[2]), 1);
}

TEST_F(ForeignCallTest, SideLibraryScalarsAndOutParameters) {
  ASSERT_NE(s_side, nullptr) << dlerror();
  KrAutoValue<__KrTypeInfo> scale(
      Signature({{KrForeignDoubleTypeInfo(), kIn}, {KrForeignFloatTypeInfo(), kIn}}, KrForeignDoubleTypeInfo()));
  KrScriptForeignCallable scaler = Bind(s_side, "side_scale", *scale);
  KrAutoValue<__KrNumber> value(Number(1.5));
  KrAutoValue<__KrForeignValue> factor(Foreign(KrForeignFloatTypeInfo(), 4));
  Registers registers = {*value, *factor};
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptForeignCall(scaler, *scale, registers.data(), registers.size(), &result, m_errors));
  KrAutoValue<> product(result);
  EXPECT_EQ(Contents<double>(result), 6.0);

  KrAutoValue<__KrTypeInfo> fill(Signature({{KrForeignDoubleTypeInfo(), kOut}}, kKrNullTypeInfo));
  Registers out = {nullptr};
  ASSERT_TRUE(KrScriptForeignCall(Bind(s_side, "side_fill", *fill), *fill, out.data(), 1, nullptr, m_errors));
  EXPECT_EQ(Contents<double>(out[0]), 2.5);

  KrAutoValue<__KrTypeInfo> bump(Signature({{KrForeignSInt8TypeInfo(), kInOut}}, kKrNullTypeInfo));
  KrAutoValue<__KrNumber> seven(Number(7));
  Registers inout = {*seven};
  ASSERT_TRUE(KrScriptForeignCall(Bind(s_side, "side_bump", *bump), *bump, inout.data(), 1, nullptr, m_errors));
  EXPECT_EQ(Contents<int8_t>(inout[0]), 8);
}

// A foreign value of another foreign type goes through the value it bridges
// to; one bound for a value parameter arrives as its bridged value.
TEST_F(ForeignCallTest, ForeignValuesCrossTypesThroughTheirBridges) {
  KrAutoValue<__KrTypeInfo> add(
      Signature({{KrForeignSInt32TypeInfo(), kIn}, {KrForeignSInt32TypeInfo(), kInOut}}, kKrNullTypeInfo));
  KrScriptForeignCallable adder = Bind(nullptr, "KrArithmeticExecAddIntegerToInteger", *add);
  KrAutoValue<__KrForeignValue> seven(Foreign(KrForeignDoubleTypeInfo(), 7)),
      eight(Foreign(KrForeignUInt8TypeInfo(), 8));
  Registers registers = {*seven, *eight};
  ASSERT_TRUE(KrScriptForeignCall(adder, *add, registers.data(), 2, nullptr, m_errors));
  EXPECT_EQ(Contents<int32_t>(registers[1]), 15);

  KrAutoValue<__KrTypeInfo> format(Signature({{kKrNumberTypeInfo, kIn}}, kKrStringTypeInfo));
  KrScriptForeignCallable formatter = Bind(nullptr, "KrArithmeticExecFormatNumberAsString", *format);
  KrAutoValue<__KrForeignValue> half(Foreign(KrForeignDoubleTypeInfo(), 0.5));
  Registers argument = {*half};
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptForeignCall(formatter, *format, argument.data(), 1, &result, m_errors));
  KrAutoValue<> text(result);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(result)), "0.5");
}

// Small variadic integers are promoted as C promotes them.
TEST_F(ForeignCallTest, VariadicExtrasArePromoted) {
  ASSERT_NE(s_side, nullptr) << dlerror();
  KrAutoValue<__KrTypeInfo> sum(
      Signature({{KrForeignSInt32TypeInfo(), kIn}, {kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic}},
                KrForeignSInt32TypeInfo()));
  KrScriptForeignCallable summer = Bind(s_side, "side_sum", *sum);
  EXPECT_EQ(summer.cif, nullptr);
  KrAutoValue<__KrNumber> three(Number(3));
  KrAutoValue<__KrForeignValue> a(Foreign(KrForeignSInt8TypeInfo(), -100)),
      b(Foreign(KrForeignSInt16TypeInfo(), 30000)), c(Foreign(KrForeignSInt32TypeInfo(), 7));
  Registers registers = {*three, *a, *b, *c};
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptForeignCall(summer, *sum, registers.data(), registers.size(), &result, m_errors));
  KrAutoValue<> total(result);
  EXPECT_EQ(Contents<int32_t>(result), 29907);
}

// A handler value reaches native code as a function pointer that calls it.
TEST_F(ForeignCallTest, HandlerValuesAsFunctionPointers) {
  ASSERT_NE(s_side, nullptr) << dlerror();
  KrAutoValue<__KrTypeInfo> callback(Signature({{KrForeignSInt32TypeInfo(), kIn}}, KrForeignSInt32TypeInfo()));
  KrAutoValue<__KrTypeInfo> apply(
      Signature({{*callback, kIn}, {KrForeignSInt32TypeInfo(), kIn}}, KrForeignSInt32TypeInfo()));
  static const KrHandlerCallbacks kAddHundred = {
      0, nullptr,
      [](void *, __KrValue **arguments, uint32_t, __KrValue *&r_result) -> bool {
        __KrNumber *number;
        if (!KrNumberCreateWithReal(KrNumberFetchAsReal(static_cast<__KrNumber *>(arguments[0])) + 100, number))
          return false;
        r_result = number;
        return true;
      },
      nullptr, nullptr};
  KrAutoValue<__KrHandler> handler;
  ASSERT_TRUE(KrHandlerCreate(*callback, &kAddHundred, nullptr, handler.out()));
  KrScriptForeignCallable applier = Bind(s_side, "side_apply", *apply);
  KrAutoValue<__KrNumber> five(Number(5));
  for (__KrValue *function : {static_cast<__KrValue *>(*handler), kKrNull}) {
    Registers registers = {function, *five};
    __KrValue *result = nullptr;
    ASSERT_TRUE(KrScriptForeignCall(applier, *apply, registers.data(), registers.size(), &result, m_errors));
    KrAutoValue<> answer(result);
    EXPECT_EQ(Contents<int32_t>(result), function == kKrNull ? -1 : 105);
  }
}

// A shim gets the result storage and the argument pointers, as libffi would.
TEST_F(ForeignCallTest, ShimsGetTheArgumentBlock) {
  KrAutoValue<__KrTypeInfo> twice(Signature({{KrForeignSInt32TypeInfo(), kIn}}, KrForeignSInt32TypeInfo()));
  KrScriptBuiltinShim shim = [](void *result, void **arguments) {
    *static_cast<int32_t *>(result) = *static_cast<int32_t *>(arguments[0]) * 2;
  };
  KrScriptForeignCallable callable = {kKrScriptForeignShim, reinterpret_cast<void *>(shim), nullptr};
  KrAutoValue<__KrNumber> value(Number(21));
  Registers registers = {*value};
  __KrValue *result = nullptr;
  ASSERT_TRUE(KrScriptForeignCall(callable, *twice, registers.data(), 1, &result, m_errors));
  KrAutoValue<> answer(result);
  EXPECT_EQ(Contents<int32_t>(result), 42);
}

TEST_F(ForeignCallTest, FailuresLeaveTheRegisters) {
  ASSERT_NE(s_side, nullptr) << dlerror();
  KrAutoValue<__KrNumber> one(Number(1));
  KrAutoValue<__KrString> text(KrTestString("x"));

  // Native code that leaves an error fails the call.
  KrAutoValue<__KrTypeInfo> raise(Signature({{KrForeignSInt32TypeInfo(), kIn}}, kKrNullTypeInfo));
  Registers registers = {*one};
  __KrValue *result = KrValueRetain(kKrTrue);
  EXPECT_FALSE(
      KrScriptForeignCall(Bind(nullptr, "KrForeignTestRaise", *raise), *raise, registers.data(), 1, &result, m_errors));
  EXPECT_EQ(TakeError(), "raised by native code");
  EXPECT_EQ(result, kKrTrue);
  KrValueRelease(result);

  // Too few or too many arguments.
  KrScriptForeignCallable raiser = Bind(nullptr, "KrForeignTestRaise", *raise);
  Registers none = {};
  EXPECT_FALSE(KrScriptForeignCall(raiser, *raise, none.data(), 0, nullptr, m_errors));
  Registers two = {*one, *one};
  EXPECT_FALSE(KrScriptForeignCall(raiser, *raise, two.data(), 2, nullptr, m_errors));
  EXPECT_EQ(m_errors.wrong_number, 2);
  EXPECT_EQ(TakeError(), "wrong number of arguments");

  // A value of the wrong type for a value parameter, and an empty register.
  KrAutoValue<__KrTypeInfo> numbers(
      Signature({{kKrNumberTypeInfo, kIn}, {kKrNumberTypeInfo, kIn}, {kKrNumberTypeInfo, kOut}}, kKrNullTypeInfo));
  KrScriptForeignCallable add = Bind(nullptr, "KrArithmeticEvalNumberPlusNumber", *numbers);
  Registers wrong = {*one, *text, nullptr};
  EXPECT_FALSE(KrScriptForeignCall(add, *numbers, wrong.data(), 3, nullptr, m_errors));
  EXPECT_EQ(m_errors.bad_parameter, 1);
  EXPECT_EQ(TakeError(), "argument value type");
  Registers empty = {nullptr, *one, nullptr};
  EXPECT_FALSE(KrScriptForeignCall(add, *numbers, empty.data(), 3, nullptr, m_errors));
  EXPECT_EQ(m_errors.bad_parameter, 0);
  EXPECT_EQ(TakeError(), "argument value type");
  EXPECT_EQ(wrong[2], nullptr);

  // A string for a foreign integer does not convert.
  Registers unconvertible = {*text};
  EXPECT_FALSE(KrScriptForeignCall(raiser, *raise, unconvertible.data(), 1, nullptr, m_errors));
  EXPECT_NE(TakeError(), "");
}

// Parameters and variadic extras past 32 slots fail before the native code
// runs.
TEST_F(ForeignCallTest, ThirtyThreeSlotsAreOutOfMemory) {
  ASSERT_NE(s_side, nullptr) << dlerror();
  KrAutoValue<__KrTypeInfo> sum(
      Signature({{KrForeignSInt32TypeInfo(), kIn}, {kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic}},
                KrForeignSInt32TypeInfo()));
  KrScriptForeignCallable summer = Bind(s_side, "side_sum", *sum);
  KrAutoValue<__KrForeignValue> one(Foreign(KrForeignSInt32TypeInfo(), 1));
  for (uint32_t extras : {31u, 32u}) {
    SCOPED_TRACE(extras);
    std::vector<__KrValue *> values(extras + 1, *one);
    KrAutoValue<__KrNumber> count(Number(extras));
    values[0] = *count;
    for (__KrValue *value : values) KrValueRetain(value);
    int before = SideCalls();
    __KrValue *result = nullptr;
    bool called =
        KrScriptForeignCall(summer, *sum, values.data(), static_cast<uint32_t>(values.size()), &result, m_errors);
    for (__KrValue *value : values) KrValueRelease(value);
    if (extras == 31) {
      ASSERT_TRUE(called);
      EXPECT_EQ(Contents<int32_t>(result), 31);
      KrValueRelease(result);
      continue;
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(SideCalls(), before);
    __KrError *error;
    ASSERT_TRUE(KrErrorCatch(error));
    EXPECT_EQ(KrValueGetTypeInfo(error), kKrOutOfMemoryErrorTypeInfo);
    KrValueRelease(error);
  }
}

}  // namespace
