// The Java bridge on a platform without a Java runtime: its object type and
// error types exist, the check of a binding's signature against a handler
// type works, and every call that would reach the runtime is refused.
#include <cstring>

#include "foundation/bridge-private.h"
#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/hash.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"

__KrTypeInfo *kKrJavaObjectTypeInfo = nullptr;
__KrTypeInfo *kKrJavaNativeMethodIdErrorTypeInfo = nullptr;
__KrTypeInfo *kKrJavaNativeMethodCallErrorTypeInfo = nullptr;
__KrTypeInfo *kKrJavaBindingStringSignatureErrorTypeInfo = nullptr;
__KrTypeInfo *kKrJavaCouldNotInitialiseJREErrorTypeInfo = nullptr;
__KrTypeInfo *kKrJavaJRENotSupportedErrorTypeInfo = nullptr;
__KrTypeInfo *kKrJavaInterfaceCallbackSignatureErrorTypeInfo = nullptr;

namespace {

// Set by the first start of the runtime; stays set for the life of the process.
bool s_runtime_started = false;

const KrErrorTypeRow kErrorRows[] = {
    {&kKrJavaNativeMethodIdErrorTypeInfo, "brindlex.java.NativeMethodIdError",
     "JNI exception thrown when getting native method id"},
    {&kKrJavaNativeMethodCallErrorTypeInfo, "brindlex.java.NativeMethodCallError",
     "JNI exception thrown when calling native method"},
    {&kKrJavaBindingStringSignatureErrorTypeInfo, "brindlex.java.BindingStringSignatureError",
     "Java binding string does not match foreign handler signature or signature not supported"},
    {&kKrJavaCouldNotInitialiseJREErrorTypeInfo, "brindlex.java.CouldNotInitialiseJREError",
     "Could not initialise Java Runtime Environment"},
    {&kKrJavaJRENotSupportedErrorTypeInfo, "brindlex.java.JRENotSupported",
     "Java Runtime Environment no supported with current configuration"},
    {&kKrJavaInterfaceCallbackSignatureErrorTypeInfo, "brindlex.java.InterfaceCallbackSignatureError",
     "Handler for interface callback does not match callback signature"},
};

uint32_t HashObject(__KrValue *value) { return KrHashBytes(&KrBridgeObjectPointer(value), sizeof(void *)); }

// Before the runtime is started there is nothing to describe: false, no error.
bool DescribeObject(__KrValue *, __KrString *&r_description) {
  return s_runtime_started && KrStringFormat(r_description, "<java: %s>", "not supported");
}

const KrValueCustomCallbacks kObjectCallbacks = {
    0, nullptr, KrBridgeObjectCopy, KrBridgeObjectIsEqual, HashObject, DescribeObject, nullptr, nullptr};

// The platform's start of a Java runtime: there is none to load, and
// starting nothing always succeeds.
bool StartPlatformRuntime() { return true; }

// Refuses a call into the runtime: loudly before it is started, quietly after.
bool Refuse() {
  if (!s_runtime_started) return KrErrorCreateAndThrow(kKrJavaJRENotSupportedErrorTypeInfo, nullptr);
  return false;
}

// Signature codes of the JNI signature characters.
enum Code : uint8_t {
  kNone = 0,
  kVoid = 1,
  kBoolean = 2,
  kByte = 3,
  kChar = 4,
  kShort = 5,
  kInt = 6,
  kLong = 7,
  kFloat = 8,
  kDouble = 9,
  kArray = 10,
  kObject = 11,
};

struct CharacterCode {
  char16_t character;
  Code code;
};

const CharacterCode kCharacterCodes[] = {
    {u'V', kVoid}, {u'Z', kBoolean}, {u'B', kByte},   {u'C', kChar},  {u'S', kShort}, {u'I', kInt},
    {u'J', kLong}, {u'F', kFloat},   {u'D', kDouble}, {u'[', kArray}, {u'L', kObject},
};

Code CodeOfCharacter(char16_t character) {
  for (const CharacterCode &entry : kCharacterCodes) {
    if (entry.character == character) return entry.code;
  }
  return kNone;
}

struct TypeCode {
  __KrTypeInfo **type;
  Code code;
};

// No type has the char code, so a "C" element never matches.
const TypeCode kTypeCodes[] = {
    {&kKrSInt8TypeInfo, kByte},   {&kKrSInt16TypeInfo, kShort}, {&kKrSInt32TypeInfo, kInt},
    {&kKrSInt64TypeInfo, kLong},  {&kKrBoolTypeInfo, kBoolean}, {&kKrFloatTypeInfo, kFloat},
    {&kKrDoubleTypeInfo, kDouble}, {&kKrNullTypeInfo, kVoid},
};

Code CodeOfType(__KrTypeInfo *type) {
  for (const TypeCode &entry : kTypeCodes) {
    if (*entry.type == type) return entry.code;
  }
  if (kKrJavaObjectTypeInfo != nullptr &&
      (type == kKrJavaObjectTypeInfo || KrTypeInfoConforms(type, kKrJavaObjectTypeInfo)))
    return kObject;
  return kNone;
}

bool CodesMatch(Code element, Code type) {
  return type != kNone && (element == type || (element == kArray && type == kObject));
}

// Reads one element of an argument signature: a run of "[" before an element
// is one array, and "L" runs to its ";".
bool ReadElement(__KrString *signature, uint32_t end, uint32_t &x_offset, Code &r_code) {
  bool array = false;
  while (x_offset < end && KrStringGetCharAtIndex(signature, x_offset) == u'[') {
    array = true;
    x_offset += 1;
  }
  if (x_offset >= end) return false;
  Code code = CodeOfCharacter(KrStringGetCharAtIndex(signature, x_offset));
  if (code == kNone || code == kArray) return false;
  if (code == kObject) {
    while (x_offset < end && KrStringGetCharAtIndex(signature, x_offset) != u';') x_offset += 1;
    if (x_offset >= end) return false;
  }
  x_offset += 1;
  r_code = array ? kArray : code;
  return true;
}

bool SignatureMatches(__KrTypeInfo *handler_type, __KrString *arguments, __KrString *result, uint32_t call_kind) {
  if (KrHandlerTypeInfoIsVariadic(handler_type)) return false;
  if (call_kind == kKrJavaCallKindInterface) return true;
  // Instance calls and instance fields take their target as the first parameter.
  bool has_target = call_kind == kKrJavaCallKindInstance || call_kind == kKrJavaCallKindNonvirtual ||
                    call_kind == kKrJavaCallKindGetField || call_kind == kKrJavaCallKindSetField;
  uint32_t length = KrStringGetLength(arguments);
  uint32_t offset = 1;
  uint32_t end = length > 1 ? length - 1 : 1;
  uint32_t count = KrHandlerTypeInfoGetParameterCount(handler_type);
  for (uint32_t i = has_target ? 1 : 0; i < count; ++i) {
    Code element;
    if (!ReadElement(arguments, end, offset, element) ||
        !CodesMatch(element, CodeOfType(KrHandlerTypeInfoGetParameterType(handler_type, i))))
      return false;
  }
  Code return_code = CodeOfType(KrHandlerTypeInfoGetReturnType(handler_type));
  switch (call_kind) {
    case kKrJavaCallKindNew:
      return return_code == kObject;
    case kKrJavaCallKindSetField:
    case kKrJavaCallKindSetStaticField:
      return return_code == kVoid;
    default:
      return KrStringGetLength(result) > 0 &&
             CodesMatch(CodeOfCharacter(KrStringGetCharAtIndex(result, 0)), return_code);
  }
}

}  // namespace

bool KrJavaVMInitialize() {
  if (s_runtime_started) return true;
  if (!StartPlatformRuntime()) return KrErrorCreateAndThrow(kKrJavaCouldNotInitialiseJREErrorTypeInfo, nullptr);
  s_runtime_started = true;
  return true;
}

void KrJavaVMFinalize() {}

__KrTypeInfo *KrJavaGetObjectTypeInfo() { return kKrJavaObjectTypeInfo; }

bool KrJavaCreateJavaObjectTypeInfo() {
  if (kKrJavaObjectTypeInfo != nullptr) return true;
  KrAutoValue<__KrName> name;
  return KrForeignNameCreate("com.brindlex.java.JavaObject", name.out()) &&
         KrNamedCustomTypeInfoCreate(name.get(), kKrNullTypeInfo, &kObjectCallbacks, kKrJavaObjectTypeInfo);
}

bool KrJavaObjectCreate(void *object, __KrCustomValue *&r_value) {
  if (kKrJavaObjectTypeInfo == nullptr && !KrJavaCreateJavaObjectTypeInfo()) return false;
  return KrBridgeObjectCreate(kKrJavaObjectTypeInfo, object, r_value);
}

void *KrJavaObjectGetObject(__KrCustomValue *value) { return KrBridgeObjectPointer(value); }

bool KrJavaCheckSignature(__KrTypeInfo *handler_type, __KrString *arguments, __KrString *result,
                          uint32_t call_kind) {
  if (SignatureMatches(handler_type, arguments, result, call_kind)) return true;
  return KrErrorCreateAndThrow(kKrJavaBindingStringSignatureErrorTypeInfo, nullptr);
}

void *KrJavaGetMethodId(__KrString *, __KrString *, __KrString *, uint32_t) {
  Refuse();
  return nullptr;
}

bool KrJavaCallJNIMethod(__KrString *, void *, uint32_t, uint32_t, void *, void **, uint32_t) { return Refuse(); }
bool KrJavaGetJObjectClassName(__KrCustomValue *, __KrString *&) { return Refuse(); }
bool KrJavaConvertJStringToStringRef(__KrCustomValue *, __KrString *&) { return Refuse(); }
bool KrJavaConvertStringRefToJString(__KrString *, __KrCustomValue *&) { return Refuse(); }
bool KrJavaConvertJByteArrayToDataRef(__KrCustomValue *, __KrData *&) { return Refuse(); }
bool KrJavaConvertDataRefToJByteArray(__KrData *, __KrCustomValue *&) { return Refuse(); }

bool KrJavaInitialize() { return KrErrorTypesCreate("java", kErrorRows); }

void KrJavaFinalize() {
  KrErrorTypesRelease(kErrorRows);
  KrValueRelease(kKrJavaObjectTypeInfo);
  kKrJavaObjectTypeInfo = nullptr;
}
