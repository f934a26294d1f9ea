// The Objective-C and Java bridges as they answer on this platform: null
// objects, refused calls, and the check of Java binding signatures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/bridge.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/tests/system-fixture.h"

namespace {

// Drives the Objective-C and Java bridge functions directly and checks what they answer without a
// working runtime behind them. Refusals come in two kinds: some leave a pending error, which a
// test takes with KrTestCatchError before going on, and others just return false or null with
// nothing pending. The signature tests run on a derived fixture that creates the Java object type
// first and builds a handler type for each case. The last test creates that type itself and then
// initialises the Java side, which changes its refusals from the first kind to the second.
class BridgeTest : public KrFoundationTest {};

// Works for named types only, as it goes through the type's name object; the result is a
// std::string, so comparisons with literals are by content.
std::string NameOf(__KrTypeInfo *type) { return KrTestUtf8(KrNameGetString(KrNamedTypeInfoGetName(type))); }

TEST_F(BridgeTest, ObjcTypesExistUnderTheirNames) {
  EXPECT_EQ(NameOf(KrObjcObjectTypeInfo()), "com.brindlex.objc.ObjcObject");
  EXPECT_EQ(NameOf(KrObjcIdTypeInfo()), "com.brindlex.objc.Id");
  EXPECT_EQ(NameOf(KrObjcRetainedIdTypeInfo()), "com.brindlex.objc.RetainedId");
  EXPECT_EQ(NameOf(KrObjcAutoreleasedIdTypeInfo()), "com.brindlex.objc.AutoreleasedId");
  // The object type is a custom type, while the three id types below are foreign types with a
  // descriptor.
  EXPECT_TRUE(KrTypeInfoIsCustom(KrTypeInfoGetBoundOrSelf(kKrObjcObjectTypeInfo)));
  // The id types differ in name but share one layout: a single 8-byte pointer that bridges to the
  // object type.
  for (__KrTypeInfo *type : {kKrObjcIdTypeInfo, kKrObjcRetainedIdTypeInfo, kKrObjcAutoreleasedIdTypeInfo}) {
    const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type);
    // Must be an ASSERT, since the next lines read through the pointer.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->size, 8u);
    EXPECT_EQ(descriptor->bridge_type, kKrObjcObjectTypeInfo);
  }
}

// Three creators take a real address, and none of the three getters gives it back.
TEST_F(BridgeTest, ObjcObjectsAlwaysHoldNull) {
  // Serves only as a non-null address, to show that the creators drop what they are given.
  int native = 0;
  using Creator = bool (*)(void *, __KrCustomValue *&);
  for (Creator create : {KrObjcObjectCreateWithId, KrObjcObjectCreateWithRetainedId,
                         KrObjcObjectCreateWithAutoreleasedId}) {
    KrAutoValue<__KrCustomValue> object;
    ASSERT_TRUE(create(&native, object.out()));
    EXPECT_EQ(KrObjcObjectGetId(object.get()), nullptr);
    EXPECT_EQ(KrObjcObjectGetRetainedId(object.get()), nullptr);
    EXPECT_EQ(KrObjcObjectGetAutoreleasedId(object.get()), nullptr);
    // The text %p gives for null depends on the C library, so the expected string is formatted
    // here rather than written out.
    char expected[64];
    std::snprintf(expected, sizeof(expected), "<objc object %p>", static_cast<void *>(nullptr));
    EXPECT_EQ(KrTestUtf8Description(object.get()), expected);
  }
  // One object is made from null and the other from a real address; they are equal because both
  // end up holding null.
  KrAutoValue<__KrCustomValue> a, b;
  ASSERT_TRUE(KrObjcObjectCreateWithId(nullptr, a.out()));
  ASSERT_TRUE(KrObjcObjectCreateWithId(&native, b.out()));
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), b.get()));
  // The hash comes from the held pointer, so objects that compare equal also hash equal.
  EXPECT_EQ(KrValueHash(a.get()), KrHashPointer(nullptr));
}

// Makes the round trip for each id type: a native pointer is imported through the descriptor, and
// the resulting object is exported back to the same id type.
TEST_F(BridgeTest, ObjcIdsImportAsNullObjectsAndExportAsNull) {
  struct Case {
    // Address of the global type variable, read when the case runs.
    __KrTypeInfo **type;
    const char *format;
  };
  const Case cases[] = {{&kKrObjcIdTypeInfo, "<objc id %p>"},
                        {&kKrObjcRetainedIdTypeInfo, "<objc retained id %p>"},
                        {&kKrObjcAutoreleasedIdTypeInfo, "<objc autoreleased id %p>"}};
  for (const Case &c : cases) {
    const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(*c.type);
    // The pointer holds its own address, which is simply a handy non-null value. The import gets
    // the address of this variable, because a descriptor reads native contents through a pointer
    // to them.
    void *native = &native;
    KrAutoValue<> imported;
    ASSERT_TRUE(descriptor->doimport(descriptor, &native, false, imported.out()));
    // All three id types import as the one object type, the bridge_type of their descriptors.
    EXPECT_EQ(KrValueGetTypeInfo(imported.get()), kKrObjcObjectTypeInfo);
    EXPECT_EQ(KrObjcObjectGetId(static_cast<__KrCustomValue *>(imported.get())), nullptr);
    KrAutoValue<__KrForeignValue> exported;
    ASSERT_TRUE(KrForeignValueExport(*c.type, imported.get(), exported.out()));
    // The contents pointer leads to the storage of the id, so one dereference yields the id
    // itself.
    EXPECT_EQ(*static_cast<void **>(KrForeignValueGetContentsPtr(exported.get())), nullptr);
    char expected[64];
    std::snprintf(expected, sizeof(expected), c.format, static_cast<void *>(nullptr));
    EXPECT_EQ(KrTestUtf8Description(exported.get()), expected);
  }
  // A boolean is not an Objective-C object, so the export fails; unlike the delegate calls in the
  // next test, it leaves an error.
  KrAutoValue<__KrForeignValue> refused;
  EXPECT_FALSE(KrForeignValueExport(kKrObjcIdTypeInfo, kKrTrue, refused.out()));
  // Takes the error the refusal raised, so that it is not still pending when the test ends.
  KrAutoValue<__KrError> error(KrTestCatchError());
}

TEST_F(BridgeTest, ObjcDelegatesAreRefusedWithoutAnError) {
  KrAutoValue<__KrCustomValue> delegate;
  EXPECT_FALSE(KrObjcCreateDelegate(nullptr, nullptr, delegate.out()));
  EXPECT_FALSE(KrObjcCreateDelegateWithContext(nullptr, nullptr, nullptr, delegate.out()));
  EXPECT_FALSE(KrObjcCreateInformalDelegate(nullptr, nullptr, delegate.out()));
  EXPECT_FALSE(KrObjcCreateInformalDelegateWithContext(nullptr, nullptr, nullptr, delegate.out()));
  // One check covers the four calls above, as an error from any of them would still be pending
  // here.
  EXPECT_FALSE(KrErrorIsPending());
  // An action proxy is not refused like the delegates: an object is made even from null arguments,
  // and it holds null.
  KrAutoValue<__KrCustomValue> proxy(KrObjcObjectCreateActionProxy(nullptr, nullptr));
  ASSERT_TRUE(proxy);
  EXPECT_EQ(KrObjcObjectGetId(proxy.get()), nullptr);
  EXPECT_EQ(KrObjcObjectGetActionProxySelector(), nullptr);
  EXPECT_TRUE(KrObjcModuleInitialize());
}

TEST_F(BridgeTest, JavaErrorTypesAreNamedInTheirDomain) {
  for (__KrTypeInfo *type : {kKrJavaNativeMethodIdErrorTypeInfo, kKrJavaNativeMethodCallErrorTypeInfo,
                             kKrJavaBindingStringSignatureErrorTypeInfo, kKrJavaCouldNotInitialiseJREErrorTypeInfo,
                             kKrJavaJRENotSupportedErrorTypeInfo, kKrJavaInterfaceCallbackSignatureErrorTypeInfo}) {
    ASSERT_NE(type, nullptr);
    // Searching backwards from position 0 can only match at the start, so 0 means the name has the
    // prefix; otherwise the result is npos.
    EXPECT_EQ(NameOf(type).rfind("brindlex.java.", 0), 0u);
    EXPECT_EQ(KrTestUtf8(KrNameGetString(KrErrorTypeInfoGetDomain(type))), "java");
  }
}

// Signature checks, with the Java object type made as the virtual machine does.
class JavaSignatureTest : public BridgeTest {
 protected:
  // A fatal failure here keeps the test body from running, so the cases below can rely on
  // kKrJavaObjectTypeInfo being set.
  void SetUp() override { ASSERT_TRUE(KrJavaCreateJavaObjectTypeInfo()); }

  // Builds a handler type whose parameters are all of mode in. The caller takes over the result
  // and must release it. A failed creation is recorded but does not stop the test, since ASSERT
  // cannot be used in a function that returns a value.
  static __KrTypeInfo *Handler(std::vector<__KrTypeInfo *> parameters, __KrTypeInfo *result) {
    std::vector<KrHandlerTypeFieldInfo> fields;
    for (__KrTypeInfo *type : parameters) fields.push_back({type, kKrHandlerTypeFieldModeIn});
    __KrTypeInfo *type = nullptr;
    EXPECT_TRUE(KrForeignHandlerTypeInfoCreate(fields.data(), static_cast<int32_t>(fields.size()), result, type));
    return type;
  }

  // Checks and consumes the error a mismatch leaves.
  static bool Check(__KrTypeInfo *handler, const char *arguments, const char *result, uint32_t kind) {
    KrAutoValue<__KrString> argument_text(KrTestString(arguments));
    KrAutoValue<__KrString> result_text(KrTestString(result));
    // A match returns at once, as there is no error to take.
    if (KrJavaCheckSignature(handler, argument_text.get(), result_text.get(), kind)) return true;
    KrAutoValue<__KrError> error(KrTestCatchError());
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrJavaBindingStringSignatureErrorTypeInfo);
    EXPECT_EQ(KrTestErrorMessage(error.get()),
              "Java binding string does not match foreign handler signature or signature not supported");
    return false;
  }
};

TEST_F(JavaSignatureTest, SignaturesMatchTheHandlerType) {
  struct Case {
    std::vector<__KrTypeInfo **> parameters;
    __KrTypeInfo **result;
    const char *arguments;
    const char *return_signature;
    uint32_t kind;
    bool matches;
  };
  // Elements are paired with parameters in order. "([II)" splits into "[I" and "I", which match a
  // Java object and an SInt32; "([[Ljava/lang/String;J)" splits into one array and "J", which
  // match a Java object and an SInt64. Too few elements fail, as with "()" against one parameter.
  const Case cases[] = {
      // The target object of an instance call is not in the signature.
      {{&kKrAnyTypeInfo, &kKrSInt32TypeInfo}, &kKrSInt32TypeInfo, "(I)", "I", kKrJavaCallKindInstance, true},
      {{&kKrAnyTypeInfo, &kKrSInt32TypeInfo}, &kKrSInt32TypeInfo, "(J)", "I", kKrJavaCallKindInstance, false},
      {{&kKrSInt32TypeInfo}, &kKrSInt32TypeInfo, "(I)", "I", kKrJavaCallKindStatic, true},
      // Constructors answer an object whatever the return signature says.
      {{}, &kKrJavaObjectTypeInfo, "()", "V", kKrJavaCallKindNew, true},
      {{}, &kKrSInt32TypeInfo, "()", "I", kKrJavaCallKindNew, false},
      // Setters answer nothing.
      {{&kKrAnyTypeInfo, &kKrSInt32TypeInfo}, &kKrNullTypeInfo, "(I)", "V", kKrJavaCallKindSetField, true},
      {{&kKrAnyTypeInfo, &kKrSInt32TypeInfo}, &kKrSInt32TypeInfo, "(I)", "I", kKrJavaCallKindSetField, false},
      {{&kKrSInt32TypeInfo}, &kKrNullTypeInfo, "(I)", "V", kKrJavaCallKindSetStaticField, true},
      // An array element is one element and stands for an object.
      {{&kKrJavaObjectTypeInfo, &kKrSInt32TypeInfo}, &kKrNullTypeInfo, "([II)", "V", kKrJavaCallKindStatic, true},
      {{&kKrSInt32TypeInfo}, &kKrNullTypeInfo, "([I)", "V", kKrJavaCallKindStatic, false},
      {{&kKrJavaObjectTypeInfo, &kKrSInt64TypeInfo}, &kKrNullTypeInfo, "([[Ljava/lang/String;J)", "V",
       kKrJavaCallKindStatic, true},
      {{&kKrJavaObjectTypeInfo}, &kKrJavaObjectTypeInfo, "(Ljava/lang/String;)", "Ljava/lang/Object;",
       kKrJavaCallKindStatic, true},
      {{&kKrJavaObjectTypeInfo}, &kKrJavaObjectTypeInfo, "(Ljava/lang/String)", "L", kKrJavaCallKindStatic, false},
      {{&kKrJavaObjectTypeInfo}, &kKrJavaObjectTypeInfo, "()", "[I", kKrJavaCallKindStatic, false},
      {{}, &kKrJavaObjectTypeInfo, "()", "[I", kKrJavaCallKindStatic, true},
      // No type has the char code.
      {{&kKrUInt16TypeInfo}, &kKrNullTypeInfo, "(C)", "V", kKrJavaCallKindStatic, false},
      {{&kKrSInt16TypeInfo}, &kKrNullTypeInfo, "(C)", "V", kKrJavaCallKindStatic, false},
      {{&kKrBoolTypeInfo, &kKrSInt8TypeInfo, &kKrSInt16TypeInfo, &kKrFloatTypeInfo, &kKrDoubleTypeInfo},
       &kKrSInt64TypeInfo, "(ZBSFD)", "J", kKrJavaCallKindStatic, true},
      // Extra elements are not examined; a type without a code never matches.
      {{&kKrSInt32TypeInfo}, &kKrNullTypeInfo, "(IJJ)", "V", kKrJavaCallKindStatic, true},
      {{&kKrNumberTypeInfo}, &kKrNullTypeInfo, "(I)", "V", kKrJavaCallKindStatic, false},
      {{}, &kKrNumberTypeInfo, "()", "I", kKrJavaCallKindStatic, false},
      {{&kKrSInt32TypeInfo}, &kKrNullTypeInfo, "(", "V", kKrJavaCallKindStatic, false},
      {{&kKrSInt32TypeInfo}, &kKrNullTypeInfo, "(Q)", "V", kKrJavaCallKindStatic, false},
      {{}, &kKrNullTypeInfo, "()", "", kKrJavaCallKindStatic, false},
      // Interface callbacks are always accepted.
      {{&kKrNumberTypeInfo}, &kKrNumberTypeInfo, "", "", kKrJavaCallKindInterface, true},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case &c = cases[i];
    std::vector<__KrTypeInfo *> parameters;
    for (__KrTypeInfo **type : c.parameters) parameters.push_back(*type);
    KrAutoValue<__KrTypeInfo> handler(Handler(parameters, *c.result));
    // Cases that expect false also test the error's type and message, because Check records a
    // failure of its own if either is wrong.
    EXPECT_EQ(Check(handler.get(), c.arguments, c.return_signature, c.kind), c.matches) << "case " << i;
  }
}

// Uses the interface kind, which accepts even empty signatures for other handlers, so the refusal
// can only come from the variadic field.
TEST_F(JavaSignatureTest, VariadicHandlersNeverMatch) {
  KrHandlerTypeFieldInfo fields[] = {{kKrSInt32TypeInfo, kKrHandlerTypeFieldModeIn},
                                     {kKrSInt32TypeInfo, kKrHandlerTypeFieldModeVariadic}};
  KrAutoValue<__KrTypeInfo> handler;
  ASSERT_TRUE(KrForeignHandlerTypeInfoCreate(fields, 2, kKrNullTypeInfo, handler.out()));
  EXPECT_FALSE(Check(handler.get(), "(I)", "V", kKrJavaCallKindInterface));
}

// The one test that starts the runtime, which then stays started: it checks
// the refusals before and after in one go.
TEST_F(BridgeTest, JavaCallsAreRefusedLoudlyBeforeTheRuntimeStartsAndQuietlyAfter) {
  // This test runs on the plain fixture, so it has to create the type before making an object.
  ASSERT_TRUE(KrJavaCreateJavaObjectTypeInfo());
  KrAutoValue<__KrCustomValue> object;
  int native = 0;
  ASSERT_TRUE(KrJavaObjectCreate(&native, object.out()));
  // Unlike the Objective-C objects, a Java object keeps the address it was given.
  EXPECT_EQ(KrJavaObjectGetObject(object.get()), &native);
  EXPECT_EQ(KrValueGetTypeInfo(object.get()), KrJavaGetObjectTypeInfo());
  KrAutoValue<__KrString> description;
  // Before the start a description fails without an error; after it, the same object gives a
  // placeholder text.
  EXPECT_FALSE(KrValueCopyDescription(object.get(), description.out()));
  EXPECT_FALSE(KrErrorIsPending());

  EXPECT_FALSE(KrJavaCallJNIMethod(nullptr, nullptr, 0, 0, nullptr, nullptr, 0));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrJavaJRENotSupportedErrorTypeInfo);
  EXPECT_EQ(KrTestErrorMessage(error.get()), "Java Runtime Environment no supported with current configuration");
  EXPECT_EQ(KrJavaGetMethodId(nullptr, nullptr, nullptr, 0), nullptr);
  // The second refusal raises an error of its own, which replaces the first one in the holder.
  error.reset(KrTestCatchError());
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrJavaJRENotSupportedErrorTypeInfo);

  ASSERT_TRUE(KrJavaVMInitialize());
  // Initialising again succeeds too, so callers need not track whether it has been done.
  ASSERT_TRUE(KrJavaVMInitialize());
  // The calls below are still refused quietly after this, so finalising does not bring the errors
  // back.
  KrJavaVMFinalize();
  KrAutoValue<__KrString> string;
  KrAutoValue<__KrData> data;
  KrAutoValue<__KrCustomValue> jvalue;
  EXPECT_FALSE(KrJavaCallJNIMethod(nullptr, nullptr, 0, 0, nullptr, nullptr, 0));
  EXPECT_EQ(KrJavaGetMethodId(nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_FALSE(KrJavaGetJObjectClassName(object.get(), string.out()));
  EXPECT_FALSE(KrJavaConvertJStringToStringRef(object.get(), string.out()));
  EXPECT_FALSE(KrJavaConvertStringRefToJString(kKrEmptyString, jvalue.out()));
  EXPECT_FALSE(KrJavaConvertJByteArrayToDataRef(object.get(), data.out()));
  EXPECT_FALSE(KrJavaConvertDataRefToJByteArray(nullptr, jvalue.out()));
  // Covers every refusal since the start, since an error from any one of them would remain
  // pending.
  EXPECT_FALSE(KrErrorIsPending());
  EXPECT_EQ(KrTestUtf8Description(object.get()), "<java: not supported>");

  // A separate object over the same address, to show that equality goes by the held pointer and
  // not by the object's identity.
  KrAutoValue<__KrCustomValue> same;
  ASSERT_TRUE(KrJavaObjectCreate(&native, same.out()));
  EXPECT_TRUE(KrValueIsEqualTo(object.get(), same.get()));
  // The hash is taken over the bytes of the pointer itself, not of what it points to, so the
  // pointer needs a variable whose address can be passed.
  void *pointer = &native;
  EXPECT_EQ(KrValueHash(object.get()), KrHashBytes(&pointer, sizeof(pointer)));
}

}  // namespace
