// Type information: interning, binding, resolution, conformance, defaults and
// descriptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation-fixture.h"

namespace {

// Peeks, so the error stays pending after the message is read. Each test therefore calls
// KrErrorReset before its next step, or a later check would find the old error. The "(none)"
// fallback keeps a missing error from passing null to KrErrorGetMessage and shows up plainly in a
// failed comparison.
std::string PendingMessage() {
  __KrError *error = KrErrorPeek();
  return error != nullptr ? KrTestText(KrErrorGetMessage(error)) : "(none)";
}

class TypeInfoTest : public KrFoundationTest {
 protected:
  // The count is passed explicitly, so parameter lists given here need no null terminator. A
  // failed creation is recorded without stopping the test. The caller takes the result, and the
  // tests hand it straight to a KrAutoValue.
  __KrTypeInfo *Handler(std::initializer_list<KrHandlerTypeFieldInfo> parameters, __KrTypeInfo *return_type) {
    __KrTypeInfo *typeinfo = nullptr;
    EXPECT_TRUE(KrHandlerTypeInfoCreate(parameters.begin(), static_cast<int32_t>(parameters.size()), return_type,
                                        typeinfo));
    return typeinfo;
  }
};

TEST_F(TypeInfoTest, NamedTypesAreOnePerNameExceptTheEmptyName) {
  KrAutoValue<__KrTypeInfo> a, b, empty1, empty2;
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Point"), a.out()));
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Point"), b.out()));
  EXPECT_EQ(a.get(), b.get());
  ASSERT_TRUE(KrNamedTypeInfoCreate(kKrEmptyName, empty1.out()));
  ASSERT_TRUE(KrNamedTypeInfoCreate(kKrEmptyName, empty2.out()));
  // Both are still held at this point, so different addresses really mean two objects and not one
  // address used again. An empty name gives nothing to share by.
  EXPECT_NE(empty1.get(), empty2.get());
  EXPECT_FALSE(KrNamedTypeInfoIsBound(a.get()));

  KrAutoValue<__KrTypeInfo> alias1, alias2, named_alias1, named_alias2;
  ASSERT_TRUE(KrAliasTypeInfoCreate(kKrEmptyName, kKrNumberTypeInfo, alias1.out()));
  ASSERT_TRUE(KrAliasTypeInfoCreate(kKrEmptyName, kKrNumberTypeInfo, alias2.out()));
  EXPECT_NE(alias1.get(), alias2.get());
  ASSERT_TRUE(KrAliasTypeInfoCreate(KrNAME("test.Count"), kKrNumberTypeInfo, named_alias1.out()));
  ASSERT_TRUE(KrAliasTypeInfoCreate(KrNAME("test.Count"), kKrNumberTypeInfo, named_alias2.out()));
  // The two aliases agree in target as well as name, so this says nothing about one name given two
  // targets.
  EXPECT_EQ(named_alias1.get(), named_alias2.get());

  KrAutoValue<__KrTypeInfo> builtin1, builtin2;
  ASSERT_TRUE(KrBuiltinTypeInfoCreate(kKrValueTypeCodeString, builtin1.out()));
  ASSERT_TRUE(KrBuiltinTypeInfoCreate(kKrValueTypeCodeString, builtin2.out()));
  EXPECT_EQ(builtin1.get(), builtin2.get());
  // kKrStringTypeInfo is itself a named type. The builtin typeinfo is what it is bound to, one
  // step further on.
  EXPECT_EQ(KrNamedTypeInfoGetBoundTypeInfo(kKrStringTypeInfo), builtin1.get());
}

TEST_F(TypeInfoTest, OptionalOfOptionalIsItself) {
  KrAutoValue<__KrTypeInfo> optional, again;
  ASSERT_TRUE(KrOptionalTypeInfoCreate(kKrNumberTypeInfo, optional.out()));
  ASSERT_TRUE(KrOptionalTypeInfoCreate(optional.get(), again.out()));
  // No second wrapper is made, so the base of an optional is reached in one step: here number, not
  // another optional.
  EXPECT_EQ(optional.get(), again.get());
  EXPECT_EQ(KrOptionalTypeInfoGetBaseTypeInfo(optional.get()), kKrNumberTypeInfo);
}

TEST_F(TypeInfoTest, RecordsAreDistinctAndConformOnlyThroughTheirName) {
  const KrRecordTypeFieldInfo fields[] = {{KrNAME("x"), kKrNumberTypeInfo}, {KrNAME("y"), kKrNumberTypeInfo},
                                          {nullptr, nullptr}};
  KrAutoValue<__KrTypeInfo> a, b;
  // A count of -1 reads up to the null entry, while the explicit 2 below stops short of it. Both
  // records get the fields x and y.
  ASSERT_TRUE(KrRecordTypeInfoCreate(fields, -1, a.out()));
  ASSERT_TRUE(KrRecordTypeInfoCreate(fields, 2, b.out()));
  // Records are not shared by content, unlike handler types: the same two fields give two
  // typeinfos, and neither conforms to the other.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(KrRecordTypeInfoGetFieldCount(a.get()), 2u);
  EXPECT_EQ(KrRecordTypeInfoGetFieldName(a.get(), 1), KrNAME("y"));
  EXPECT_EQ(KrRecordTypeInfoGetFieldType(a.get(), 0), kKrNumberTypeInfo);
  EXPECT_FALSE(KrTypeInfoConforms(a.get(), b.get()));
  EXPECT_FALSE(KrTypeInfoConforms(b.get(), a.get()));

  KrAutoValue<__KrTypeInfo> named;
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Pair"), named.out()));
  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), a.get()));
  EXPECT_TRUE(KrTypeInfoConforms(named.get(), named.get()));
  EXPECT_EQ(KrRecordTypeInfoGetFieldCount(named.get()), 2u) << "accessors look through a name";
  // A name is shared by all who create it and refuses a second binding, so the binding is taken
  // off before the name is let go.
  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));

  char expected[80];
  // A record has no name, so its description carries its address. The text is built at run time
  // because both the address and the way %p prints it vary.
  std::snprintf(expected, sizeof(expected), "<type: unnamed[%p]>", static_cast<void *>(a.get()));
  EXPECT_EQ(KrTestDescription(a.get()), expected);
}

TEST_F(TypeInfoTest, HandlerTypesKeepTheVariadicMarkOnlyAtTheEnd) {
  KrAutoValue<__KrTypeInfo> plain(Handler({{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn}}, kKrNullTypeInfo));
  KrAutoValue<__KrTypeInfo> variadic(Handler(
      {{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn}, {kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic}},
      kKrNullTypeInfo));
  KrAutoValue<__KrTypeInfo> plain_again(Handler({{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn}}, kKrNullTypeInfo));
  EXPECT_NE(plain.get(), variadic.get());
  EXPECT_EQ(plain.get(), plain_again.get()) << "equal handler types are one typeinfo";
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(plain.get()), 1u);
  // The variadic entry is a mark and not a parameter: two entries went in and one is counted. The
  // mark still belongs to the type's identity, which is why plain and variadic differ above with
  // equal counts.
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(variadic.get()), 1u);
  EXPECT_TRUE(KrHandlerTypeInfoIsVariadic(variadic.get()));
  EXPECT_FALSE(KrHandlerTypeInfoIsVariadic(plain.get()));
  EXPECT_FALSE(KrHandlerTypeInfoIsForeign(plain.get()));

  const KrHandlerTypeFieldInfo only_marker[] = {{kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic}};
  // Never initialised, so only the return value of the two failing calls may be looked at.
  __KrTypeInfo *failed;
  EXPECT_FALSE(KrHandlerTypeInfoCreate(only_marker, 1, kKrNullTypeInfo, failed));
  EXPECT_EQ(PendingMessage(), "Variadic parameter cannot be first, and must be last");
  KrErrorReset();
  // The mark sits at index 1 of 3. Having a parameter before it is not enough, since another one
  // follows.
  const KrHandlerTypeFieldInfo marker_in_middle[] = {{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn},
                                                     {kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic},
                                                     {kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn}};
  EXPECT_FALSE(KrHandlerTypeInfoCreate(marker_in_middle, 3, kKrNullTypeInfo, failed));
  KrErrorReset();

  // With -1 the null type ends the list, so three of the four entries are read. The mark is then
  // the last one read, as required, and two parameters remain.
  const KrHandlerTypeFieldInfo two_then_marker[] = {{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn},
                                                    {kKrStringTypeInfo, kKrHandlerTypeFieldModeOut},
                                                    {kKrAnyTypeInfo, kKrHandlerTypeFieldModeVariadic},
                                                    {nullptr, kKrHandlerTypeFieldModeIn}};
  KrAutoValue<__KrTypeInfo> two;
  ASSERT_TRUE(KrForeignHandlerTypeInfoCreate(two_then_marker, -1, kKrBooleanTypeInfo, two.out()));
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(two.get()), 2u);
  EXPECT_TRUE(KrHandlerTypeInfoIsVariadic(two.get()));
  EXPECT_TRUE(KrHandlerTypeInfoIsForeign(two.get()));
  EXPECT_EQ(KrHandlerTypeInfoGetParameterMode(two.get(), 1), kKrHandlerTypeFieldModeOut);
  EXPECT_EQ(KrHandlerTypeInfoGetParameterType(two.get(), 1), kKrStringTypeInfo);
  EXPECT_EQ(KrHandlerTypeInfoGetReturnType(two.get()), kKrBooleanTypeInfo);
}

// An in parameter must conform the same way as the handlers do, an out parameter the opposite way,
// and an inout parameter both ways. Number conforms to any but any not to number, so with inout
// neither handler conforms to the other.
TEST_F(TypeInfoTest, HandlerParametersConformInTheDirectionTheirModeCarries) {
  struct Case {
    KrHandlerTypeFieldMode mode;
    bool narrow_to_wide;  // (number) conforms to (any)
    bool wide_to_narrow;  // (any) conforms to (number)
  };
  // A number conforms to any, not the other way round.
  const Case kCases[] = {
      {kKrHandlerTypeFieldModeIn, true, false},
      {kKrHandlerTypeFieldModeOut, false, true},
      {kKrHandlerTypeFieldModeInOut, false, false},
  };
  // Both handlers of a pair have the same mode, so conformance between different modes is not
  // covered here.
  for (const Case &c : kCases) {
    KrAutoValue<__KrTypeInfo> narrow(Handler({{kKrNumberTypeInfo, c.mode}}, kKrNullTypeInfo));
    KrAutoValue<__KrTypeInfo> wide(Handler({{kKrAnyTypeInfo, c.mode}}, kKrNullTypeInfo));
    EXPECT_EQ(KrTypeInfoConforms(narrow.get(), wide.get()), c.narrow_to_wide) << c.mode;
    EXPECT_EQ(KrTypeInfoConforms(wide.get(), narrow.get()), c.wide_to_narrow) << c.mode;
  }
  KrAutoValue<__KrTypeInfo> one(Handler({{kKrNumberTypeInfo, kKrHandlerTypeFieldModeIn}}, kKrNullTypeInfo));
  KrAutoValue<__KrTypeInfo> none(Handler({}, kKrNullTypeInfo));
  // Handlers with different parameter counts do not conform, and a handler does not conform to a
  // type that is no handler.
  EXPECT_FALSE(KrTypeInfoConforms(one.get(), none.get()));
  EXPECT_FALSE(KrTypeInfoConforms(one.get(), kKrNumberTypeInfo));
}

TEST_F(TypeInfoTest, ConformanceOfTheUndefinedAndAnyTypes) {
  KrAutoValue<__KrTypeInfo> optional_any, optional_number;
  ASSERT_TRUE(KrOptionalTypeInfoCreate(kKrAnyTypeInfo, optional_any.out()));
  ASSERT_TRUE(KrOptionalTypeInfoCreate(kKrNumberTypeInfo, optional_number.out()));
  EXPECT_TRUE(KrTypeInfoConforms(kKrNullTypeInfo, optional_any.get()));
  // Null conforms to optional any but not to plain any, even though an optional number does
  // conform to any in the loop below.
  EXPECT_FALSE(KrTypeInfoConforms(kKrNullTypeInfo, kKrAnyTypeInfo));
  EXPECT_TRUE(KrTypeInfoConforms(kKrNullTypeInfo, kKrNullTypeInfo));
  for (__KrTypeInfo *type : {kKrBooleanTypeInfo, kKrNumberTypeInfo, kKrStringTypeInfo, kKrNameTypeInfo,
                             kKrDataTypeInfo, kKrArrayTypeInfo, kKrListTypeInfo, kKrSetTypeInfo,
                             kKrProperListTypeInfo, optional_number.get()})
    EXPECT_TRUE(KrTypeInfoConforms(type, kKrAnyTypeInfo)) << KrTestDescription(type);
  // Being optional on the source side does not prevent conformance, so a true answer does not rule
  // out a null value.
  EXPECT_TRUE(KrTypeInfoConforms(optional_number.get(), kKrNumberTypeInfo));
  EXPECT_FALSE(KrTypeInfoConforms(kKrStringTypeInfo, kKrNumberTypeInfo));
}

TEST_F(TypeInfoTest, BindingOnceAndResolvingThroughAliases) {
  KrAutoValue<__KrTypeInfo> named, alias;
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("test.Late"), named.out()));
  KrResolvedTypeInfo resolved;
  EXPECT_FALSE(KrTypeInfoResolve(named.get(), resolved));
  EXPECT_EQ(PendingMessage(), "Can't resolve typeinfo: not bound");
  KrErrorReset();
  // This false comes with a pending error: the question could not be answered because the name has
  // no binding. A caller has to check for the error to tell that from a plain no.
  EXPECT_FALSE(KrTypeInfoConforms(named.get(), kKrAnyTypeInfo));
  EXPECT_TRUE(KrErrorIsPending());
  KrErrorReset();
  // Null alone does not mean unbound, as the any type has a null default too.
  EXPECT_EQ(KrTypeInfoGetDefault(named.get()), nullptr);
  EXPECT_FALSE(KrNamedTypeInfoUnbind(named.get()));
  EXPECT_EQ(PendingMessage(), "Can't unbind typeinfo: not bound");
  KrErrorReset();

  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), kKrNumberTypeInfo));
  EXPECT_FALSE(KrNamedTypeInfoBind(named.get(), kKrStringTypeInfo));
  // The message names the typeinfo being offered first and the name that refused it second. The
  // refused call leaves the first binding in place, as the next check shows.
  EXPECT_EQ(PendingMessage(), "Can't bind typeinfo brindlex.lang.string: already bound to test.Late");
  KrErrorReset();
  EXPECT_EQ(KrNamedTypeInfoGetBoundTypeInfo(named.get()), kKrNumberTypeInfo);

  ASSERT_TRUE(KrAliasTypeInfoCreate(KrNAME("test.LateAlias"), named.get(), alias.out()));
  // Resolution passes through the alias to test.Late, reports that as the named type, and stops at
  // what it is bound to. The default below is followed all the way to zero.
  ASSERT_TRUE(KrTypeInfoResolve(alias.get(), resolved));
  EXPECT_FALSE(resolved.is_optional);
  EXPECT_EQ(resolved.named_type, named.get());
  EXPECT_EQ(resolved.type, kKrNumberTypeInfo) << "the bound typeinfo is not resolved further";
  EXPECT_EQ(KrTypeInfoGetDefault(alias.get()), kKrZero);

  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));
  // Unbinding frees the name for a different type. The last unbind leaves it without a binding
  // again.
  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), kKrStringTypeInfo));
  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));
}

TEST_F(TypeInfoTest, DefaultsAndDescriptionsOfTheBuiltinTypes) {
  struct Case {
    __KrTypeInfo *type;
    __KrValue *value;
  };
  const Case kCases[] = {{kKrNullTypeInfo, kKrNull},           {kKrBooleanTypeInfo, kKrFalse},
                         {kKrNumberTypeInfo, kKrZero},         {kKrNameTypeInfo, kKrEmptyName},
                         {kKrStringTypeInfo, kKrEmptyString},  {kKrDataTypeInfo, kKrEmptyData},
                         {kKrArrayTypeInfo, kKrEmptyArray},    {kKrAnyTypeInfo, nullptr}};
  // Compares addresses, so a default must be the shared constant itself and not an equal value.
  for (const Case &c : kCases) EXPECT_EQ(KrTypeInfoGetDefault(c.type), c.value) << KrTestDescription(c.type);
  KrAutoValue<__KrTypeInfo> optional;
  ASSERT_TRUE(KrOptionalTypeInfoCreate(kKrStringTypeInfo, optional.out()));
  // An optional defaults to null, not to its base type's default, which would be the empty string.
  EXPECT_EQ(KrTypeInfoGetDefault(optional.get()), kKrNull);

  EXPECT_EQ(KrTestDescription(kKrBooleanTypeInfo), "<type: brindlex.lang.boolean>");
  // The described name is not always the one the constant suggests: the proper list type calls
  // itself list.
  EXPECT_EQ(KrTestDescription(kKrProperListTypeInfo), "<type: brindlex.lang.list>");
  char expected[80];
  // The address is that of the optional itself. Its base type, string, does not appear in the
  // description.
  std::snprintf(expected, sizeof(expected), "<type: optional unnamed[%p]>", static_cast<void *>(optional.get()));
  EXPECT_EQ(KrTestDescription(optional.get()), expected);
  EXPECT_EQ(KrValueGetTypeInfo(kKrBooleanTypeInfo), kKrNullTypeInfo);
}

}  // namespace
