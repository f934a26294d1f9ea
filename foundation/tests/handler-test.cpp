// Handler values and foreign calls: invoking through arrays and lists, call
// interfaces used for real calls into the C library, and closures that let
// C code (qsort among it) call handlers back.
#include <gtest/gtest.h>

#include <ffi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/handler.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/tests/system-fixture.h"

namespace {

class HandlerTest : public KrFoundationTest {};

// What the test handlers saw and what they answer.
struct Probe {
  std::vector<__KrValue *> arguments;  // retained copies
  uint32_t calls = 0;
  __KrValue *answer = nullptr;         // borrowed; retained when returned
  __KrValue *replacement = nullptr;    // stored into argument 0 when set
  bool fail = false;

  ~Probe() {
    for (__KrValue *value : arguments) KrValueRelease(value);
  }
};

struct Context {
  Probe *probe;
};

bool Invoke(void *context, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
  Probe *probe = static_cast<Context *>(context)->probe;
  probe->calls += 1;
  for (uint32_t i = 0; i < count; ++i) probe->arguments.push_back(KrValueRetain(arguments[i]));
  if (probe->fail) return KrErrorThrowGeneric(KrSTR("handler failed"));
  if (probe->replacement != nullptr && count > 0) KrValueAssign(arguments[0], probe->replacement);
  r_result = KrValueRetain(probe->answer != nullptr ? probe->answer : kKrNull);
  return true;
}

bool DescribeProbe(void *, __KrString *&r_description) { return KrStringCreateWithCString("probe", r_description); }

const KrHandlerCallbacks kCallbacks = {sizeof(Context), nullptr, Invoke, nullptr, nullptr};
const KrHandlerCallbacks kDescribedCallbacks = {sizeof(Context), nullptr, Invoke, DescribeProbe, nullptr};

__KrTypeInfo *Signature(std::initializer_list<KrHandlerTypeFieldInfo> parameters, __KrTypeInfo *return_type) {
  __KrTypeInfo *type = nullptr;
  EXPECT_TRUE(KrForeignHandlerTypeInfoCreate(parameters.begin(), static_cast<int32_t>(parameters.size()), return_type,
                                             type));
  return type;
}

KrHandlerTypeFieldInfo In(__KrTypeInfo *type) { return {type, kKrHandlerTypeFieldModeIn}; }

__KrHandler *Handler(__KrTypeInfo *type, Probe &probe, const KrHandlerCallbacks &callbacks = kCallbacks) {
  Context context = {&probe};
  __KrHandler *handler = nullptr;
  EXPECT_TRUE(KrHandlerCreate(type, &callbacks, &context, handler));
  return handler;
}

double NumberOf(__KrValue *value) { return KrNumberFetchAsReal(static_cast<__KrNumber *>(value)); }

TEST_F(HandlerTest, ContextOfSizeZeroStillHasAValidByte) {
  const KrHandlerCallbacks empty = {0, nullptr, Invoke, nullptr, nullptr};
  KrAutoValue<__KrTypeInfo> type(Signature({}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> handler;
  ASSERT_TRUE(KrHandlerCreate(type.get(), &empty, nullptr, handler.out()));
  unsigned char *context = static_cast<unsigned char *>(KrHandlerGetContext(handler.get()));
  ASSERT_NE(context, nullptr);
  *context = 0x5A;
  EXPECT_EQ(KrHandlerGetCallbacks(handler.get()), &empty);
  EXPECT_EQ(KrValueGetTypeInfo(handler.get()), type.get());
}

TEST_F(HandlerTest, HandlersAreEqualOnlyToThemselvesAndDescribeThemselves) {
  Probe probe;
  KrAutoValue<__KrTypeInfo> type(Signature({}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> a(Handler(type.get(), probe)), b(Handler(type.get(), probe));
  KrAutoValue<__KrHandler> described(Handler(type.get(), probe, kDescribedCallbacks));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), a.get()));
  EXPECT_EQ(KrValueHash(a.get()), KrHashPointer(a.get()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(KrValueCopyDescription(a.get(), text.out()));
  EXPECT_EQ(KrTestUtf8(text.get()), "<handler>");
  ASSERT_TRUE(KrValueCopyDescription(described.get(), text.out()));
  EXPECT_EQ(KrTestUtf8(text.get()), "probe");
}

TEST_F(HandlerTest, InvokingWithAListHandsBackTheArgumentsAsTheHandlerLeftThem) {
  Probe probe;
  probe.answer = kKrTrue;
  probe.replacement = kKrFalse;
  KrAutoValue<__KrTypeInfo> type(Signature({{kKrAnyTypeInfo, kKrHandlerTypeFieldModeInOut}}, kKrBooleanTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  __KrValue *elements[] = {kKrOne};
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreate(elements, 1, list.out()));
  __KrProperList *arguments = KrValueRetain(list.get());
  KrAutoValue<> result;
  EXPECT_EQ(KrHandlerTryToInvokeWithList(handler.get(), arguments, result.out()), nullptr);
  EXPECT_EQ(result.get(), kKrTrue);
  ASSERT_EQ(KrProperListGetLength(arguments), 1u);
  EXPECT_EQ(KrProperListFetchElementAtIndex(arguments, 0), kKrFalse);
  EXPECT_EQ(KrProperListFetchElementAtIndex(list.get(), 0), kKrOne);
  KrValueRelease(arguments);
}

TEST_F(HandlerTest, AnEmptyListInvokesWithNoArguments) {
  Probe probe;
  KrAutoValue<__KrTypeInfo> type(Signature({}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  __KrProperList *arguments = KrValueRetain(static_cast<__KrProperList *>(kKrEmptyProperList));
  KrAutoValue<> result;
  EXPECT_EQ(KrHandlerTryToExternalInvokeWithList(handler.get(), arguments, result.out()), nullptr);
  EXPECT_EQ(probe.calls, 1u);
  EXPECT_TRUE(probe.arguments.empty());
  KrValueRelease(arguments);
}

TEST_F(HandlerTest, AFailingInvokeAnswersTheCaughtErrorAndKeepsTheList) {
  Probe probe;
  probe.fail = true;
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrAnyTypeInfo)}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  __KrValue *elements[] = {kKrOne};
  __KrProperList *arguments = nullptr;
  ASSERT_TRUE(KrProperListCreate(elements, 1, arguments));
  __KrProperList *before = arguments;
  __KrValue *result = kKrTrue;
  KrAutoValue<__KrError> error(KrHandlerTryToInvokeWithList(handler.get(), arguments, result));
  ASSERT_TRUE(error);
  EXPECT_EQ(KrTestErrorMessage(error.get()), "handler failed");
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(arguments, before);
  EXPECT_FALSE(KrErrorIsPending());
  KrValueRelease(arguments);
}

TEST_F(HandlerTest, ArraysPassStraightThrough) {
  Probe probe;
  probe.answer = kKrOne;
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrAnyTypeInfo), In(kKrAnyTypeInfo)}, kKrNumberTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  __KrValue *arguments[] = {kKrTrue, kKrFalse};
  KrAutoValue<> result;
  ASSERT_TRUE(KrHandlerExternalInvoke(handler.get(), arguments, 2, result.out()));
  EXPECT_EQ(result.get(), kKrOne);
  ASSERT_EQ(probe.arguments.size(), 2u);
  EXPECT_EQ(probe.arguments[1], kKrFalse);
}

// Real calls into the C library through the call interfaces the typeinfos make.
TEST_F(HandlerTest, CallInterfacesCallTheCLibrary) {
  KrAutoValue<__KrTypeInfo> pow_type(Signature({In(kKrDoubleTypeInfo), In(kKrDoubleTypeInfo)}, kKrDoubleTypeInfo));
  void *cif;
  ASSERT_TRUE(KrHandlerTypeInfoGetLayoutType(pow_type.get(), 1, cif));
  double base = 2, exponent = 10, power = 0;
  void *pow_arguments[] = {&base, &exponent};
  double (*pow_function)(double, double) = std::pow;
  ffi_call(static_cast<ffi_cif *>(cif), reinterpret_cast<void (*)()>(pow_function), &power, pow_arguments);
  EXPECT_EQ(power, 1024);

  KrAutoValue<__KrTypeInfo> strlen_type(Signature({In(kKrPointerTypeInfo)}, kKrUIntSizeTypeInfo));
  ASSERT_TRUE(KrHandlerTypeInfoGetLayoutType(strlen_type.get(), 1, cif));
  const char *text = "seventeen letters";
  ffi_arg length = 0;
  void *strlen_arguments[] = {&text};
  ffi_call(static_cast<ffi_cif *>(cif), reinterpret_cast<void (*)()>(strlen), &length, strlen_arguments);
  EXPECT_EQ(length, std::strlen(text));

  void *again;
  ASSERT_TRUE(KrHandlerTypeInfoGetLayoutType(strlen_type.get(), 1, again));
  EXPECT_EQ(again, cif);
}

TEST_F(HandlerTest, OnlyThePlatformConventionIsAccepted) {
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrSInt32TypeInfo)}, kKrSInt32TypeInfo));
  void *cif;
  EXPECT_FALSE(KrHandlerTypeInfoGetLayoutType(type.get(), 2, cif));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrTestErrorMessage(error.get()), "unexpected libffi failure");
  EXPECT_TRUE(KrHandlerTypeInfoGetLayoutType(type.get(), 1, cif));
  EXPECT_FALSE(KrHandlerTypeInfoGetLayoutType(type.get(), 2, cif));
  error.reset(KrTestCatchError());
}

TEST_F(HandlerTest, OnlyHandlerTypesHaveCallInterfaces) {
  void *cif;
  EXPECT_FALSE(KrHandlerTypeInfoGetLayoutType(kKrNumberTypeInfo, 1, cif));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrTestErrorMessage(error.get()), "not a handler type");
}

TEST_F(HandlerTest, AnUnboundParameterTypeIsAnUnboundTypeError) {
  KrAutoValue<__KrName> name;
  ASSERT_TRUE(KrNameCreateWithNativeChars("test.Unbound", 12, name.out()));
  KrAutoValue<__KrTypeInfo> unbound;
  ASSERT_TRUE(KrNamedTypeInfoCreate(name.get(), unbound.out()));
  KrAutoValue<__KrTypeInfo> type(Signature({In(unbound.get())}, kKrNullTypeInfo));
  void *cif;
  EXPECT_FALSE(KrHandlerTypeInfoGetLayoutType(type.get(), 1, cif));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrUnboundTypeErrorTypeInfo);
}

TEST_F(HandlerTest, AFunctionPointerIsMadeOnceWhateverTheConvention) {
  Probe probe;
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrSInt32TypeInfo)}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  void *first, *second, *third;
  ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), first));
  ASSERT_TRUE(KrHandlerGetFunctionPtrWithAbi(handler.get(), 1, second));
  ASSERT_TRUE(KrHandlerGetFunctionPtrWithAbi(handler.get(), 77, third));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third);
}

TEST_F(HandlerTest, ClosuresImportNativeArgumentsAndExportTheResult) {
  Probe probe;
  KrAutoValue<__KrNumber> answer;
  ASSERT_TRUE(KrNumberCreateWithReal(2.5, answer.out()));
  probe.answer = answer.get();
  KrAutoValue<__KrTypeInfo> type(
      Signature({In(kKrSInt32TypeInfo), In(kKrPointerTypeInfo)}, kKrDoubleTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  void *entry;
  ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), entry));
  double result = reinterpret_cast<double (*)(int32_t, void *)>(entry)(5, nullptr);
  EXPECT_EQ(result, 2.5);
  ASSERT_EQ(probe.arguments.size(), 2u);
  EXPECT_EQ(NumberOf(probe.arguments[0]), 5);
  EXPECT_EQ(probe.arguments[1], kKrNull);
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(HandlerTest, ClosuresHandOverValueReferences) {
  Probe probe;
  probe.answer = kKrOne;
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrNumberTypeInfo)}, kKrNumberTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  void *entry;
  ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), entry));
  uint32_t references = KrValueGetRetainCount(kKrZero);
  __KrValue *result = reinterpret_cast<__KrValue *(*)(__KrValue *)>(entry)(kKrZero);
  EXPECT_EQ(result, kKrOne);
  KrValueRelease(result);
  ASSERT_EQ(probe.arguments.size(), 1u);
  EXPECT_EQ(probe.arguments[0], kKrZero);
  EXPECT_EQ(KrValueGetRetainCount(kKrZero), references + 1);  // the probe's copy only
}

TEST_F(HandlerTest, AClosureReturningNothingLeavesTheSlotUntouched) {
  Probe probe;
  probe.answer = kKrOne;
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrSInt32TypeInfo)}, kKrNullTypeInfo));
  KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
  void *entry, *cif;
  ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), entry));
  ASSERT_TRUE(KrHandlerTypeInfoGetLayoutType(type.get(), 1, cif));
  uint64_t slot = 0x1122334455667788ull;
  int32_t argument = 3;
  void *arguments[] = {&argument};
  ffi_call(static_cast<ffi_cif *>(cif), reinterpret_cast<void (*)()>(entry), &slot, arguments);
  EXPECT_EQ(slot, 0x1122334455667788ull);
  EXPECT_EQ(probe.calls, 1u);
}

// What a closure cannot take is reported when it is called, without invoking.
TEST_F(HandlerTest, ClosureRefusalsAreRaisedWhenCalled) {
  struct Case {
    std::vector<KrHandlerTypeFieldInfo> parameters;
    const char *message;
  };
  const Case cases[] = {
      {std::vector<KrHandlerTypeFieldInfo>(17, In(kKrSInt32TypeInfo)),
       "closures only supported for handlers with at most 16 parameters"},
      {{In(kKrSInt32TypeInfo), {kKrNumberTypeInfo, kKrHandlerTypeFieldModeInOut}}, "closures only support in arguments"},
  };
  for (const Case &c : cases) {
    Probe probe;
    KrAutoValue<__KrTypeInfo> type;
    ASSERT_TRUE(KrForeignHandlerTypeInfoCreate(c.parameters.data(), static_cast<int32_t>(c.parameters.size()),
                                               kKrSInt32TypeInfo, type.out()));
    KrAutoValue<__KrHandler> handler(Handler(type.get(), probe));
    void *entry, *cif;
    ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), entry));
    ASSERT_TRUE(KrHandlerTypeInfoGetLayoutType(type.get(), 1, cif));
    std::vector<int32_t> integers(c.parameters.size(), 1);
    __KrValue *reference = kKrOne;
    std::vector<void *> arguments;
    for (size_t i = 0; i < c.parameters.size(); ++i)
      arguments.push_back(c.parameters[i].mode == kKrHandlerTypeFieldModeIn ? static_cast<void *>(&integers[i])
                                                                            : static_cast<void *>(&reference));
    ffi_arg slot = 0;
    ffi_call(static_cast<ffi_cif *>(cif), reinterpret_cast<void (*)()>(entry), &slot, arguments.data());
    EXPECT_EQ(probe.calls, 0u);
    KrAutoValue<__KrError> error(KrTestCatchError());
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrUnimplementedErrorTypeInfo);
    EXPECT_EQ(KrTestErrorMessage(error.get()), c.message);
  }
}

// qsort calling a handler as its comparator: the handler reads the two
// elements through their foreign pointers and answers their order.
bool Compare(void *, __KrValue **arguments, uint32_t count, __KrValue *&r_result) {
  // Pointers, which do not convert, arrive as foreign values of their named type.
  if (count != 2 || KrValueGetTypeInfo(arguments[0]) != kKrPointerTypeInfo)
    return KrErrorThrowGeneric(KrSTR("unexpected comparator arguments"));
  int left = **static_cast<int **>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(arguments[0])));
  int right = **static_cast<int **>(KrForeignValueGetContentsPtr(static_cast<__KrForeignValue *>(arguments[1])));
  __KrNumber *order;
  if (!KrNumberCreateWithInteger(left < right ? -1 : left > right ? 1 : 0, order)) return false;
  r_result = order;
  return true;
}

TEST_F(HandlerTest, QsortCallsAHandlerBack) {
  const KrHandlerCallbacks callbacks = {0, nullptr, Compare, nullptr, nullptr};
  KrAutoValue<__KrTypeInfo> type(Signature({In(kKrPointerTypeInfo), In(kKrPointerTypeInfo)}, kKrCSIntTypeInfo));
  KrAutoValue<__KrHandler> handler;
  ASSERT_TRUE(KrHandlerCreate(type.get(), &callbacks, nullptr, handler.out()));
  void *entry;
  ASSERT_TRUE(KrHandlerGetFunctionPtr(handler.get(), entry));
  int numbers[] = {42, -7, 19, 0, 3, -7, 100};
  std::qsort(numbers, 7, sizeof(int), reinterpret_cast<int (*)(const void *, const void *)>(entry));
  const int sorted[] = {-7, -7, 0, 3, 19, 42, 100};
  EXPECT_EQ(std::memcmp(numbers, sorted, sizeof(sorted)), 0);
  EXPECT_FALSE(KrErrorIsPending());
}

}  // namespace
