// The Objective-C and Java bridges. Neither runtime exists on this platform:
// the bridges keep their types, values and errors so that modules binding
// them load and type-check, and every operation that would reach the other
// runtime answers a fixed refusal.
#pragma once

#include "foundation/value.h"

// Objective-C.
extern __KrTypeInfo *kKrObjcObjectTypeInfo;
extern __KrTypeInfo *kKrObjcIdTypeInfo;
extern __KrTypeInfo *kKrObjcRetainedIdTypeInfo;
extern __KrTypeInfo *kKrObjcAutoreleasedIdTypeInfo;

__KrTypeInfo *KrObjcObjectTypeInfo();
__KrTypeInfo *KrObjcIdTypeInfo();
__KrTypeInfo *KrObjcRetainedIdTypeInfo();
__KrTypeInfo *KrObjcAutoreleasedIdTypeInfo();

// Every object made here holds the null pointer, whatever it was given.
[[nodiscard]] bool KrObjcObjectCreateWithId(void *object, __KrCustomValue *&r_value);
[[nodiscard]] bool KrObjcObjectCreateWithRetainedId(void *object, __KrCustomValue *&r_value);
[[nodiscard]] bool KrObjcObjectCreateWithAutoreleasedId(void *object, __KrCustomValue *&r_value);
void *KrObjcObjectGetId(__KrCustomValue *value);
void *KrObjcObjectGetRetainedId(__KrCustomValue *value);
void *KrObjcObjectGetAutoreleasedId(__KrCustomValue *value);

// Delegates cannot be made: false with no error set.
[[nodiscard]] bool KrObjcCreateDelegate(__KrString *protocol, __KrArray *handlers, __KrCustomValue *&r_delegate);
[[nodiscard]] bool KrObjcCreateDelegateWithContext(__KrString *protocol, __KrArray *handlers, __KrValue *context,
                                                   __KrCustomValue *&r_delegate);
[[nodiscard]] bool KrObjcCreateInformalDelegate(__KrProperList *selectors, __KrArray *handlers,
                                                __KrCustomValue *&r_delegate);
[[nodiscard]] bool KrObjcCreateInformalDelegateWithContext(__KrProperList *selectors, __KrArray *handlers,
                                                           __KrValue *context, __KrCustomValue *&r_delegate);
// A new object holding null, or none when memory runs out.
__KrCustomValue *KrObjcObjectCreateActionProxy(__KrHandler *handler, __KrValue *context);
void *KrObjcObjectGetActionProxySelector();

// The builtin module "com.brindlex.objc".
[[nodiscard]] bool KrObjcModuleInitialize();
void KrObjcModuleFinalize();

[[nodiscard]] bool KrObjcInitialize();
void KrObjcFinalize();

// Java.
enum KrJavaCallKind : uint32_t {
  kKrJavaCallKindInstance = 0,
  kKrJavaCallKindStatic = 1,
  kKrJavaCallKindNonvirtual = 2,
  kKrJavaCallKindNew = 3,
  kKrJavaCallKindInterface = 4,
  kKrJavaCallKindGetField = 5,
  kKrJavaCallKindSetField = 6,
  kKrJavaCallKindGetStaticField = 7,
  kKrJavaCallKindSetStaticField = 8,
};

extern __KrTypeInfo *kKrJavaObjectTypeInfo;
extern __KrTypeInfo *kKrJavaNativeMethodIdErrorTypeInfo;
extern __KrTypeInfo *kKrJavaNativeMethodCallErrorTypeInfo;
extern __KrTypeInfo *kKrJavaBindingStringSignatureErrorTypeInfo;
extern __KrTypeInfo *kKrJavaCouldNotInitialiseJREErrorTypeInfo;
extern __KrTypeInfo *kKrJavaJRENotSupportedErrorTypeInfo;
extern __KrTypeInfo *kKrJavaInterfaceCallbackSignatureErrorTypeInfo;

[[nodiscard]] bool KrJavaVMInitialize();
void KrJavaVMFinalize();
__KrTypeInfo *KrJavaGetObjectTypeInfo();
[[nodiscard]] bool KrJavaCreateJavaObjectTypeInfo();
[[nodiscard]] bool KrJavaObjectCreate(void *object, __KrCustomValue *&r_value);
void *KrJavaObjectGetObject(__KrCustomValue *value);

// Whether a binding's signature strings fit the handler type (the JNI
// signature characters); a mismatch throws the binding-signature error.
[[nodiscard]] bool KrJavaCheckSignature(__KrTypeInfo *handler_type, __KrString *arguments, __KrString *result,
                                        uint32_t call_kind);

// Before the runtime is started these throw the not-supported error; after,
// they fail with no error set.
void *KrJavaGetMethodId(__KrString *class_name, __KrString *member, __KrString *signature, uint32_t call_kind);
[[nodiscard]] bool KrJavaCallJNIMethod(__KrString *class_name, void *method_id, uint32_t call_kind,
                                       uint32_t return_code, void *r_return, void **arguments, uint32_t count);
[[nodiscard]] bool KrJavaGetJObjectClassName(__KrCustomValue *object, __KrString *&r_name);
[[nodiscard]] bool KrJavaConvertJStringToStringRef(__KrCustomValue *jstring, __KrString *&r_string);
[[nodiscard]] bool KrJavaConvertStringRefToJString(__KrString *string, __KrCustomValue *&r_jstring);
[[nodiscard]] bool KrJavaConvertJByteArrayToDataRef(__KrCustomValue *jbytes, __KrData *&r_data);
[[nodiscard]] bool KrJavaConvertDataRefToJByteArray(__KrData *data, __KrCustomValue *&r_jbytes);

[[nodiscard]] bool KrJavaInitialize();
void KrJavaFinalize();
