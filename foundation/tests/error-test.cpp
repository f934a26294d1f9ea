// Errors: the pending slot, template expansion, backtraces and the built-in types.
#include <gtest/gtest.h>

#include <string>

#include "foundation-fixture.h"

namespace {

class ErrorTest : public KrFoundationTest {};

TEST_F(ErrorTest, TemplatesExpandPlaceholdersFromTheInfo) {
  struct Case {
    const char *message_template;
    const char *expected;
  };
  // The error's info holds only x = "a". In the first case %{x} gives "a", the unknown y gives
  // nothing and %% gives one percent sign, hence "value a is %". A placeholder with no closing
  // brace loses its "%{" and keeps its text, but a "%{" at the very end stays, as does a percent
  // sign before any other character.
  const Case kCases[] = {
      {"value %{x} is %{y}%%", "value a is %"},
      {"%{X}", "a"},  // keys are found caselessly
      {"%{reason", "reason"},
      {"ends in %", "ends in %"},
      {"ends in %{", "ends in %{"},
      {"100%% sure", "100% sure"},
      {"%d stays", "%d stays"},
      {"%{x}%{x}", "aa"},
      {"", ""},
  };
  KrAutoValue<__KrError> error;
  KrAutoValue<__KrString> a(KrTestString("a"));
  // The info is given as pairs of key and value, ended by the null pointer.
  ASSERT_TRUE(KrErrorCreateS(error.out(), kKrGenericErrorTypeInfo, "x", a.get(), nullptr));
  for (const Case &c : kCases) {
    KrAutoValue<__KrString> message_template(KrTestString(c.message_template)), message;
    ASSERT_TRUE(KrErrorFormatMessage(message_template.get(), KrErrorGetInfo(error.get()), message.out()));
    EXPECT_EQ(KrTestText(message.get()), c.expected) << c.message_template;
  }
}

TEST_F(ErrorTest, NonStringInfoValuesInsertTheirDescription) {
  KrAutoValue<__KrString> message_template(KrTestString("flag=%{flag}, none=%{none}"));
  KrAutoValue<__KrError> error;
  // The first null is the value that belongs to "none" and the last one ends the pairs. A null
  // value expands to nothing, while the boolean expands to its description, "true".
  ASSERT_TRUE(KrErrorCreateWithMessageS(error.out(), kKrGenericErrorTypeInfo, message_template.get(), "flag", kKrTrue,
                                        "none", static_cast<__KrValue *>(nullptr), nullptr));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error.get())), "flag=true, none=");
}

TEST_F(ErrorTest, ThrowGenericLeavesOneErrorWithItsReason) {
  KrAutoValue<__KrString> boom(KrTestString("boom"));
  // Throwing answers false, so a failing function can return the result of the throw directly.
  EXPECT_FALSE(KrErrorThrowGeneric(boom.get()));
  ASSERT_TRUE(KrErrorIsPending());
  __KrError *pending = KrErrorPeek();
  EXPECT_EQ(KrTestText(KrErrorGetMessage(pending)), "boom");
  __KrValue *reason;
  // The thrown string is kept in the info under "reason", and the generic type's template expands
  // to it, which is why message and reason agree.
  ASSERT_TRUE(KrArrayFetchValue(KrErrorGetInfo(pending), true, KrNAME("reason"), reason));
  EXPECT_TRUE(KrValueIsEqualTo(reason, boom.get()));
  EXPECT_EQ(KrTestText(KrNameGetString(KrErrorGetDomain(pending))), "runtime");

  KrAutoValue<__KrError> caught;
  // Catching hands over the pending error and empties the slot, so the second catch below finds
  // nothing and answers false.
  EXPECT_TRUE(KrErrorCatch(caught.out()));
  EXPECT_FALSE(KrErrorIsPending());
  __KrError *again;
  EXPECT_FALSE(KrErrorCatch(again));
}

TEST_F(ErrorTest, ThrowingReplacesAndReleasesTheOlderError) {
  KrAutoValue<__KrError> first, second;
  KrAutoValue<__KrString> one(KrTestString("one")), two(KrTestString("two"));
  ASSERT_TRUE(KrErrorCreateS(first.out(), kKrGenericErrorTypeInfo, "reason", one.get(), nullptr));
  ASSERT_TRUE(KrErrorCreateS(second.out(), kKrGenericErrorTypeInfo, "reason", two.get(), nullptr));
  KrErrorThrow(first.get());
  // One reference is held by the variable and one by the pending slot.
  EXPECT_EQ(KrValueGetRetainCount(first.get()), 2u);
  // Throwing the error that is already pending must not add a reference, nor release the one the
  // slot depends on.
  KrErrorThrow(first.get());  // the same error again stays pending
  EXPECT_EQ(KrErrorPeek(), first.get());
  EXPECT_EQ(KrValueGetRetainCount(first.get()), 2u);
  KrErrorThrow(second.get());
  // The slot gave up its reference when the second error took its place, so only the variable's is
  // left.
  EXPECT_EQ(KrValueGetRetainCount(first.get()), 1u);
  EXPECT_EQ(KrErrorPeek(), second.get());
  KrErrorReset();
  EXPECT_EQ(KrValueGetRetainCount(second.get()), 1u);
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(ErrorTest, ErrorsOfOneTypeAreEqualWhateverTheirMessages) {
  KrAutoValue<__KrError> a, b, c;
  KrAutoValue<__KrString> x(KrTestString("x")), y(KrTestString("y"));
  ASSERT_TRUE(KrErrorCreateS(a.out(), kKrGenericErrorTypeInfo, "reason", x.get(), nullptr));
  ASSERT_TRUE(KrErrorCreateS(b.out(), kKrGenericErrorTypeInfo, "reason", y.get(), nullptr));
  ASSERT_TRUE(KrErrorCreateS(c.out(), kKrUnimplementedErrorTypeInfo, "reason", x.get(), nullptr));
  // Equality looks at the type alone: a and b differ in their reason and are equal, while a and c
  // share a reason and are not.
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), c.get()));
  // Equal values must have equal hashes, so the hash can't depend on the message. A constant 0 for
  // both types meets that rule.
  EXPECT_EQ(KrValueHash(a.get()), 0u);
  EXPECT_EQ(KrValueHash(c.get()), 0u);
  KrAutoValue<__KrString> description;
  ASSERT_TRUE(KrValueCopyDescription(a.get(), description.out()));
  EXPECT_EQ(KrTestText(description.get()), "x");
  EXPECT_EQ(KrValueGetTypeInfo(a.get()), kKrGenericErrorTypeInfo);
}

TEST_F(ErrorTest, UnwindingAppendsLevelsInnermostFirst) {
  KrAutoValue<__KrError> error;
  // Created without info: the message then comes from the template alone and KrErrorGetInfo
  // answers null.
  ASSERT_TRUE(KrErrorCreate(kKrOutOfMemoryErrorTypeInfo, nullptr, error.out()));
  EXPECT_EQ(KrErrorGetDepth(error.get()), 0u);
  // Each call appends a target, row and column at the end, so level 0 is the first one unwound,
  // here kKrTrue at row 10, column 1.
  ASSERT_TRUE(KrErrorUnwind(error.get(), kKrTrue, 10, 1));
  ASSERT_TRUE(KrErrorUnwind(error.get(), kKrFalse, 20, 2));
  ASSERT_TRUE(KrErrorUnwind(error.get(), kKrNull, 30, 3));
  EXPECT_EQ(KrErrorGetDepth(error.get()), 3u);
  EXPECT_EQ(KrErrorGetTargetAtLevel(error.get(), 0), kKrTrue);
  EXPECT_EQ(KrErrorGetRowAtLevel(error.get(), 1), 20u);
  EXPECT_EQ(KrErrorGetColumnAtLevel(error.get(), 2), 3u);
  // With three levels the valid indices are 0 to 2. Beyond them the getters answer null or 0 and
  // do not fail.
  EXPECT_EQ(KrErrorGetTargetAtLevel(error.get(), 3), nullptr);
  EXPECT_EQ(KrErrorGetRowAtLevel(error.get(), 3), 0u);
  EXPECT_EQ(KrErrorGetColumnAtLevel(error.get(), 7), 0u);
  EXPECT_EQ(KrTestText(KrErrorGetMessage(error.get())), "out of memory");
  EXPECT_EQ(KrErrorGetInfo(error.get()), nullptr);
}

TEST_F(ErrorTest, BuiltInTypesCarryTheirTemplates) {
  KrAutoValue<__KrString> reason(KrTestString("not here"));
  // The throws in this test are not caught in between: each replaces the pending error of the one
  // before, and KrErrorPeek shows the newest.
  EXPECT_FALSE(KrErrorThrowUnimplemented(reason.get()));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(KrErrorPeek())), "not here");
  EXPECT_EQ(KrValueGetTypeInfo(KrErrorPeek()), kKrUnimplementedErrorTypeInfo);

  KrAutoValue<__KrTypeInfo> unbound;
  // A named type can be created before anything is bound to its name. The error's message carries
  // that name.
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Missing"), unbound.out()));
  EXPECT_FALSE(KrErrorThrowUnboundType(unbound.get()));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(KrErrorPeek())), "attempt to use unbound named type test.Missing");

  KrAutoValue<__KrString> message_template(KrTestString("%{count} left"));
  KrAutoValue<__KrString> three(KrTestString("3"));
  // Here the caller's own template takes the place of the type's, and the pairs after it fill its
  // placeholders.
  EXPECT_FALSE(KrErrorThrowGenericWithMessage(message_template.get(), "count", three.get(), nullptr));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(KrErrorPeek())), "3 left");
  EXPECT_FALSE(KrErrorCreateAndThrow(kKrGenericErrorTypeInfo, "reason", three.get(), nullptr));
  EXPECT_EQ(KrTestText(KrErrorGetMessage(KrErrorPeek())), "3");
  // Empties the slot, so the last error is not still pending when the test ends.
  KrErrorReset();
}

}  // namespace
