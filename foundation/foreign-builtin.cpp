// The builtin foreign types (fixed-width and C integers, floating types,
// booleans and the pointer), their conversions, and the conversion errors.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "foundation/error.h"
#include "foundation/foreign-private.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"

// Defines one global slot and its getter per type. The getter reads the slot when called, so it
// yields null until KrForeignInitialize has filled the slot and again after KrForeignFinalize has
// cleared it.
#define KR_FOREIGN_BUILTIN(Name)                 \
  __KrTypeInfo *kKr##Name##TypeInfo = nullptr;   \
  __KrTypeInfo *KrForeign##Name##TypeInfo() { return kKr##Name##TypeInfo; }

// Each name here needs a row in kRows, because KrForeignInitialize fills the slots by walking that
// table; a name without a row would keep a null typeinfo.
KR_FOREIGN_BUILTIN(Bool)
KR_FOREIGN_BUILTIN(CBool)
KR_FOREIGN_BUILTIN(UInt8)
KR_FOREIGN_BUILTIN(SInt8)
KR_FOREIGN_BUILTIN(UInt16)
KR_FOREIGN_BUILTIN(SInt16)
KR_FOREIGN_BUILTIN(UInt32)
KR_FOREIGN_BUILTIN(SInt32)
KR_FOREIGN_BUILTIN(UInt64)
KR_FOREIGN_BUILTIN(SInt64)
KR_FOREIGN_BUILTIN(Float)
KR_FOREIGN_BUILTIN(Double)
KR_FOREIGN_BUILTIN(Pointer)
KR_FOREIGN_BUILTIN(UIntSize)
KR_FOREIGN_BUILTIN(SIntSize)
KR_FOREIGN_BUILTIN(UIntPtr)
KR_FOREIGN_BUILTIN(SIntPtr)
KR_FOREIGN_BUILTIN(NaturalUInt)
KR_FOREIGN_BUILTIN(NaturalSInt)
KR_FOREIGN_BUILTIN(NaturalFloat)
KR_FOREIGN_BUILTIN(CChar)
KR_FOREIGN_BUILTIN(CUChar)
KR_FOREIGN_BUILTIN(CSChar)
KR_FOREIGN_BUILTIN(CUShort)
KR_FOREIGN_BUILTIN(CSShort)
KR_FOREIGN_BUILTIN(CUInt)
KR_FOREIGN_BUILTIN(CSInt)
KR_FOREIGN_BUILTIN(CULong)
KR_FOREIGN_BUILTIN(CSLong)
KR_FOREIGN_BUILTIN(CULongLong)
KR_FOREIGN_BUILTIN(CSLongLong)
KR_FOREIGN_BUILTIN(UInt)
KR_FOREIGN_BUILTIN(SInt)

#undef KR_FOREIGN_BUILTIN

__KrTypeInfo *kKrForeignImportErrorTypeInfo = nullptr;
// Thrown by Export both for a value that is not a number and for a number out of range; the
// "reason" parameter tells the two apart.
__KrTypeInfo *kKrForeignExportErrorTypeInfo = nullptr;
__KrTypeInfo *kKrForeignAggregateExportErrorTypeInfo = nullptr;

namespace {

// Picks the bridge type in Descriptor: the boolean type, the number type, or the null type for
// kNone. The pointer is the one row with kNone, and it gets no import or export callback.
enum class Bridge : uint8_t { kNone, kBoolean, kNumber };

// How the description format takes the value: an int, a 64-bit integer (the
// "l", "ll" and "z" directives), a double or a pointer.
enum class Argument : uint8_t { kInt, kWide, kDouble, kPointer };

// One builtin type as compile-time data. Builtin<I> reads it in constant expressions, so a new
// type needs a slot, a getter and a row, but no new callbacks.
struct Row {
  // The address of the global slot, not its content: the address is a constant, while the typeinfo
  // exists only once KrForeignInitialize has run.
  __KrTypeInfo **slot;
  const char *name;
  // The only layout code of the type. Descriptor hands out its address as a one-element layout
  // array, and Native<> maps it to the C++ type that sets the size.
  uint8_t primitive;
  Bridge bridge;
  // Also a slot address, read when the descriptor is built. Null means that the type is passed
  // without widening and gets no Promote callback.
  __KrTypeInfo **promoted;
  // Must agree with the argument that Describe passes for this row, since the text is chosen at
  // run time by row and the compiler need not check the pair.
  const char *format;
  // Consulted in Describe for integers only, to choose between a 32-bit and a 64-bit argument;
  // booleans, floating types and pointers are told apart by their primitive code.
  Argument argument;
};

// In creation order: every promoted type comes before the types naming it.
constexpr Row kRows[] = {
    {&kKrUInt32TypeInfo, "uint32", kKrForeignPrimitiveTypeUInt32, Bridge::kNumber, nullptr,
     "<foreign 32-bit unsigned integer %u>", Argument::kInt},
    {&kKrSInt32TypeInfo, "sint32", kKrForeignPrimitiveTypeSInt32, Bridge::kNumber, nullptr,
     "<foreign 32-bit signed integer %d>", Argument::kInt},
    {&kKrDoubleTypeInfo, "double", kKrForeignPrimitiveTypeDouble, Bridge::kNumber, nullptr, "<foreign double %lg>",
     Argument::kDouble},
    {&kKrBoolTypeInfo, "bool", kKrForeignPrimitiveTypeBool, Bridge::kBoolean, &kKrUInt32TypeInfo,
     "<foreign bool %s>", Argument::kInt},
    {&kKrFloatTypeInfo, "float", kKrForeignPrimitiveTypeFloat, Bridge::kNumber, &kKrDoubleTypeInfo,
     "<foreign float %lg>", Argument::kDouble},
    {&kKrUInt8TypeInfo, "uint8", kKrForeignPrimitiveTypeUInt8, Bridge::kNumber, &kKrUInt32TypeInfo,
     "<foreign 8-bit unsigned integer %u>", Argument::kInt},
    {&kKrSInt8TypeInfo, "sint8", kKrForeignPrimitiveTypeSInt8, Bridge::kNumber, &kKrSInt32TypeInfo,
     "<foreign 8-bit signed integer %d>", Argument::kInt},
    {&kKrUInt16TypeInfo, "uint16", kKrForeignPrimitiveTypeUInt16, Bridge::kNumber, &kKrUInt32TypeInfo,
     "<foreign 16-bit unsigned integer %u>", Argument::kInt},
    {&kKrSInt16TypeInfo, "sint16", kKrForeignPrimitiveTypeSInt16, Bridge::kNumber, &kKrSInt32TypeInfo,
     "<foreign 16-bit signed integer %d>", Argument::kInt},
    {&kKrUInt64TypeInfo, "uint64", kKrForeignPrimitiveTypeUInt64, Bridge::kNumber, nullptr,
     "<foreign 64-bit unsigned integer %llu>", Argument::kWide},
    {&kKrSInt64TypeInfo, "sint64", kKrForeignPrimitiveTypeSInt64, Bridge::kNumber, nullptr,
     "<foreign 64-bit signed integer %lld>", Argument::kWide},
    {&kKrUIntSizeTypeInfo, "uintsize", kKrForeignPrimitiveTypeUInt64, Bridge::kNumber, nullptr,
     "<foreign unsigned size %zu>", Argument::kWide},
    {&kKrSIntSizeTypeInfo, "sintsize", kKrForeignPrimitiveTypeSInt64, Bridge::kNumber, nullptr,
     "<foreign signed size %zd>", Argument::kWide},
    {&kKrUIntPtrTypeInfo, "uintptr", kKrForeignPrimitiveTypeUInt64, Bridge::kNumber, nullptr,
     "<foreign unsigned intptr %zu>", Argument::kWide},
    {&kKrSIntPtrTypeInfo, "sintptr", kKrForeignPrimitiveTypeSInt64, Bridge::kNumber, nullptr,
     "<foreign signed intptr %zd>", Argument::kWide},
    {&kKrPointerTypeInfo, "pointer", kKrForeignPrimitiveTypePointer, Bridge::kNone, nullptr, "<foreign pointer %p>",
     Argument::kPointer},
    {&kKrNaturalUIntTypeInfo, "naturaluint", kKrForeignPrimitiveTypeUInt64, Bridge::kNumber, nullptr,
     "<foreign natural unsigned integer %zu>", Argument::kWide},
    {&kKrNaturalSIntTypeInfo, "naturalsint", kKrForeignPrimitiveTypeSInt64, Bridge::kNumber, nullptr,
     "<foreign natural signed integer %zd>", Argument::kWide},
    {&kKrNaturalFloatTypeInfo, "naturalfloat", kKrForeignPrimitiveTypeDouble, Bridge::kNumber, nullptr,
     "<foreign natural float %lg>", Argument::kDouble},
    {&kKrCBoolTypeInfo, "cbool", kKrForeignPrimitiveTypeBool, Bridge::kBoolean, &kKrUInt32TypeInfo,
     "<foreign c bool %s>", Argument::kInt},
    {&kKrCUCharTypeInfo, "cuchar", kKrForeignPrimitiveTypeUInt8, Bridge::kNumber, &kKrUInt32TypeInfo,
     "<foreign c unsigned char %u>", Argument::kInt},
    {&kKrCSCharTypeInfo, "cschar", kKrForeignPrimitiveTypeSInt8, Bridge::kNumber, &kKrSInt32TypeInfo,
     "<foreign c signed char %d>", Argument::kInt},
    {&kKrCCharTypeInfo, "cchar", kKrForeignPrimitiveTypeSInt8, Bridge::kNumber, &kKrSInt32TypeInfo,
     "<foreign c char '%c'>", Argument::kInt},
    {&kKrCUShortTypeInfo, "cushort", kKrForeignPrimitiveTypeUInt16, Bridge::kNumber, &kKrUInt32TypeInfo,
     "<foreign c unsigned short %u>", Argument::kInt},
    {&kKrCSShortTypeInfo, "csshort", kKrForeignPrimitiveTypeSInt16, Bridge::kNumber, &kKrSInt32TypeInfo,
     "<foreign c signed short %d>", Argument::kInt},
    {&kKrCUIntTypeInfo, "cuint", kKrForeignPrimitiveTypeUInt32, Bridge::kNumber, nullptr,
     "<foreign c unsigned int %u>", Argument::kInt},
    {&kKrCSIntTypeInfo, "csint", kKrForeignPrimitiveTypeSInt32, Bridge::kNumber, nullptr,
     "<foreign c signed int %d>", Argument::kInt},
    {&kKrCULongTypeInfo, "culong", kKrForeignPrimitiveTypeUInt32, Bridge::kNumber, nullptr,
     "<foreign c unsigned long %lu>", Argument::kWide},
    {&kKrCSLongTypeInfo, "cslong", kKrForeignPrimitiveTypeSInt32, Bridge::kNumber, nullptr,
     "<foreign c signed long %ld>", Argument::kWide},
    {&kKrCULongLongTypeInfo, "culonglong", kKrForeignPrimitiveTypeUInt64, Bridge::kNumber, nullptr,
     "<foreign c unsigned long long %llu>", Argument::kWide},
    {&kKrCSLongLongTypeInfo, "cslonglong", kKrForeignPrimitiveTypeSInt64, Bridge::kNumber, nullptr,
     "<foreign c signed long long %lld>", Argument::kWide},
    {&kKrUIntTypeInfo, "uint", kKrForeignPrimitiveTypeUInt32, Bridge::kNumber, nullptr,
     "<foreign unsigned integer %u>", Argument::kInt},
    {&kKrSIntTypeInfo, "sint", kKrForeignPrimitiveTypeSInt32, Bridge::kNumber, nullptr,
     "<foreign signed integer %d>", Argument::kInt},
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// The native type behind each primitive code that a builtin uses.
template <uint8_t P> struct Native;
// A boolean is held as a plain byte, so loading a byte other than 0 or 1 is still well defined,
// which it would not be for a C++ bool. Void has no specialisation, so a row using it would not
// compile.
template <> struct Native<kKrForeignPrimitiveTypeBool> { using Type = uint8_t; };
template <> struct Native<kKrForeignPrimitiveTypeUInt8> { using Type = uint8_t; };
template <> struct Native<kKrForeignPrimitiveTypeSInt8> { using Type = int8_t; };
template <> struct Native<kKrForeignPrimitiveTypeUInt16> { using Type = uint16_t; };
template <> struct Native<kKrForeignPrimitiveTypeSInt16> { using Type = int16_t; };
template <> struct Native<kKrForeignPrimitiveTypeUInt32> { using Type = uint32_t; };
template <> struct Native<kKrForeignPrimitiveTypeSInt32> { using Type = int32_t; };
template <> struct Native<kKrForeignPrimitiveTypeUInt64> { using Type = uint64_t; };
template <> struct Native<kKrForeignPrimitiveTypeSInt64> { using Type = int64_t; };
template <> struct Native<kKrForeignPrimitiveTypeFloat> { using Type = float; };
template <> struct Native<kKrForeignPrimitiveTypeDouble> { using Type = double; };
template <> struct Native<kKrForeignPrimitiveTypePointer> { using Type = void *; };

// Up to this magnitude a double holds every integer exactly. 2^53 + 1 has no double of its own and
// would silently become a neighbour, so the 64-bit conversions stop here.
constexpr double kTwoTo53 = 9007199254740992.0;

// One builtin row's callbacks.
template <size_t I>
struct Builtin {
  // A constexpr reference into the table, which lets the callbacks branch with if constexpr.
  // Branches for other kinds of type are then discarded, and need not compile to meaningful code
  // for this T.
  static constexpr const Row &kRow = kRows[I];
  static constexpr uint8_t kPrimitive = kRow.primitive;
  using T = typename Native<kPrimitive>::Type;
  static constexpr bool kIsBool = kPrimitive == kKrForeignPrimitiveTypeBool;
  static constexpr bool kIsPointer = kPrimitive == kKrForeignPrimitiveTypePointer;
  static constexpr bool kIsFloating = std::is_floating_point_v<T>;
  static constexpr bool kIsInteger = !kIsBool && !kIsPointer && !kIsFloating;

  // Copies bytes rather than dereferencing a cast pointer, so contents may sit at any address,
  // whatever its alignment or declared type.
  static T Load(const void *contents) {
    T value;
    std::memcpy(&value, contents, sizeof(T));
    return value;
  }

  static void Store(void *contents, T value) { std::memcpy(contents, &value, sizeof(T)); }

  // Serves as both the move and the copy callback. These values own nothing, so copying the bytes
  // is enough, and the source is left as it was.
  static bool Move(const KrForeignTypeDescriptor *, void *source, void *target) {
    std::memcpy(target, source, sizeof(T));
    return true;
  }

  // Used for the pointer type alone, where T{} is the null pointer; a freshly initialised pointer
  // therefore counts as not defined.
  static bool Initialize(void *contents) {
    Store(contents, T{});
    return true;
  }

  // Compiles only for a pointer T. That works for the other rows because a member of a class
  // template is instantiated only when used, and Descriptor names this one just for the pointer.
  static bool Defined(void *contents) { return Load(contents) != nullptr; }

  static bool Equal(const KrForeignTypeDescriptor *, void *left, void *right, bool &r_equal) {
    // Floating types compare by value (NaN equals nothing, zeros are equal),
    // the rest bit for bit in their width.
    r_equal = Load(left) == Load(right);
    // The return value says that the comparison ran; its outcome is in r_equal. Callers have to
    // test both.
    return true;
  }

  static bool Hash(const KrForeignTypeDescriptor *, void *contents, uint32_t &r_hash) {
    T value = Load(contents);
    if constexpr (kIsBool) {
      // The stored byte is its own hash: 0 for false, 1 for what Export stores as true.
      r_hash = value;
    } else if constexpr (kIsPointer) {
      r_hash = KrHashPointer(value);
    } else if constexpr (kIsFloating) {
      r_hash = KrHashDouble(value);
    } else if constexpr (sizeof(T) == 8) {
      // Both arms of the conditional are compiled for each 8-byte T, but the signedness is a
      // constant, so one type always uses the same hash function.
      r_hash = std::is_signed_v<T> ? KrHashInt64(value) : KrHashUInt64(value);
    } else {
      r_hash = std::is_signed_v<T> ? KrHashInteger(value) : KrHashUInteger(value);
    }
    return true;
  }

  // The parameter names must match the %{type} and %{reason} placeholders in kErrorRows. The
  // result is returned directly as the callback's own result, so Import and Export can leave with
  // it.
  static bool ThrowOverflow(__KrTypeInfo *error_type) {
    return KrErrorCreateAndThrow(error_type, "type", *kRow.slot, "reason", KrSTR("numeric overflow"), nullptr);
  }

  // Turns the native value into a new reference in r_value, which is written only on success. The
  // unnamed flag is ignored, as there is nothing in a plain native value to give up.
  static bool Import(const KrForeignTypeDescriptor *, void *contents, bool, __KrValue *&r_value) {
    T value = Load(contents);
    __KrNumber *number;
    bool made;
    if constexpr (kIsBool) {
      // The two boolean values are shared, so a reference is taken here; the caller then owns the
      // result just as it owns a newly created number.
      r_value = KrValueRetain(value != 0 ? kKrTrue : kKrFalse);
      return true;
    } else if constexpr (kIsFloating) {
      made = KrNumberCreateWithReal(value, number);
    } else if constexpr (sizeof(T) < 8) {
      // Types below 8 bytes always fit a 32-bit integer of their own signedness, so no range check
      // is needed. A uint32 of 4294967295 takes the unsigned call and stays positive instead of
      // turning into -1.
      made = std::is_signed_v<T> ? KrNumberCreateWithInteger(static_cast<int32_t>(value), number)
                                 : KrNumberCreateWithUnsignedInteger(static_cast<uint32_t>(value), number);
    } else if constexpr (std::is_signed_v<T>) {
      // Three ranges: what fits 32 bits becomes an integer number, what a double holds exactly
      // becomes a real, the rest overflows. So 2147483647 is made as an integer, 2147483648 as a
      // real, and 2^53 + 1 throws.
      if (value >= INT32_MIN && value <= INT32_MAX) {
        made = KrNumberCreateWithInteger(static_cast<int32_t>(value), number);
      } else if (value >= -(int64_t{1} << 53) && value <= (int64_t{1} << 53)) {
        made = KrNumberCreateWithReal(static_cast<double>(value), number);
      } else {
        return ThrowOverflow(kKrForeignImportErrorTypeInfo);
      }
    } else {
      // The same split with one lower bound fewer: 4294967295 is still an integer number,
      // 4294967296 becomes a real, and anything above 2^53 throws.
      if (value <= UINT32_MAX) {
        made = KrNumberCreateWithUnsignedInteger(static_cast<uint32_t>(value), number);
      } else if (value <= (uint64_t{1} << 53)) {
        made = KrNumberCreateWithReal(static_cast<double>(value), number);
      } else {
        return ThrowOverflow(kKrForeignImportErrorTypeInfo);
      }
    }
    // Reached only by the number branches; the boolean and overflow cases have already returned.
    // r_value stays untouched when the number could not be made.
    if (!made) return false;
    r_value = number;
    return true;
  }

  // Writes the native form of value to contents. On failure nothing is stored and nothing is
  // released, so the caller still holds its reference even if it passed release as true.
  static bool Export(const KrForeignTypeDescriptor *, __KrValue *value, bool release, void *contents) {
    if constexpr (kIsBool) {
      // Compares identity with the one true value; anything else is stored as 0, without a type
      // mismatch error.
      Store(contents, value == kKrTrue ? 1 : 0);
    } else {
      // Has to come before the cast below, which is valid only for a number value.
      if (KrValueGetTypeCode(value) != kKrValueTypeCodeNumber)
        return KrErrorCreateAndThrow(kKrForeignExportErrorTypeInfo, "type", *kRow.slot, "reason",
                                     KrSTR("type mismatch"), nullptr);
      double x = KrNumberFetchAsReal(static_cast<__KrNumber *>(value));
      if constexpr (kIsFloating) {
        // For float this rounds to float precision, so 0.1 exported and imported again comes back
        // as a slightly different double.
        Store(contents, static_cast<T>(x));
      } else {
        // The 64-bit bounds are beyond 2^53, so those types take exactly the
        // integers up to 2^53 in magnitude. NaN is not a number to store.
        constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
        // The maximum of a 64-bit type is not representable as a double and would round up to a
        // value outside the type, so 2^53 takes its place. The narrower maxima, such as 255 or
        // 4294967295, convert exactly.
        constexpr double kHigh = sizeof(T) == 8 ? kTwoTo53 : static_cast<double>(std::numeric_limits<T>::max());
        // Written as a negated "in range" test because each comparison with NaN is false, so NaN
        // lands here as well; testing for "out of range" would let it reach the cast, which is
        // undefined for it. For uint8, 255 passes while 255.5 and -0.5 throw.
        if (!(x >= -kTwoTo53 && x <= kTwoTo53 && x >= kLow && x <= kHigh))
          return ThrowOverflow(kKrForeignExportErrorTypeInfo);
        // The cast drops the fraction toward zero, so 254.9 is stored in a uint8 as 254.
        Store(contents, static_cast<T>(x));
      }
    }
    // Comes last, after value has been read for the final time, since this may be its last
    // reference.
    if (release) KrValueRelease(value);
    return true;
  }

  static bool Describe(const KrForeignTypeDescriptor *, void *contents, __KrString *&r_description) {
    T value = Load(contents);
    if constexpr (kIsBool) {
      // The boolean rows have a %s format, so a string is passed here although their argument kind
      // says kInt.
      return KrStringFormat(r_description, kRow.format, value != 0 ? "true" : "false");
    } else if constexpr (kIsPointer || kIsFloating) {
      return KrStringFormat(r_description, kRow.format, value);
    } else if constexpr (kRow.argument == Argument::kWide) {
      using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
      // culong and cslong come this way too: they are stored in 32 bits, but their rows ask for a
      // wide argument. Widening keeps the signedness, so a cslong of -1 is still printed as -1.
      return KrStringFormat(r_description, kRow.format, static_cast<Wide>(value));
    } else {
      using Narrow = std::conditional_t<std::is_signed_v<T>, int, unsigned>;
      // Gives small types the int or unsigned that %d, %u and %c expect. A cchar holding 65 is
      // passed as the int 65 and shown as 'A'.
      return KrStringFormat(r_description, kRow.format, static_cast<Narrow>(value));
    }
  }

  // Widens in place, so contents must have room for the promoted type, not just for T: a uint8
  // grows from 1 byte to 4, a float to 8. The value is loaded before the write overlaps it. Signed
  // types are sign-extended: a sint8 of -1 becomes a sint32 of -1, while a uint8 of 255 remains
  // 255.
  static void Promote(void *contents) {
    T value = Load(contents);
    if constexpr (kIsFloating) {
      double wide = value;
      std::memcpy(contents, &wide, sizeof(wide));
    } else if constexpr (std::is_signed_v<T>) {
      int32_t wide = value;
      std::memcpy(contents, &wide, sizeof(wide));
    } else {
      uint32_t wide = value;
      std::memcpy(contents, &wide, sizeof(wide));
    }
  }

  // Builds the descriptor at run time, because it reads typeinfo globals that are not constants.
  // Those for null, boolean and number must exist by then. Callbacks that are not set stay null,
  // which the foreign value code checks for before calling most of them.
  static KrForeignTypeDescriptor Descriptor() {
    KrForeignTypeDescriptor descriptor = {};
    descriptor.size = sizeof(T);
    descriptor.base_type = kKrNullTypeInfo;
    descriptor.bridge_type = kRow.bridge == Bridge::kBoolean  ? kKrBooleanTypeInfo
                             : kRow.bridge == Bridge::kNumber ? kKrNumberTypeInfo
                                                              : kKrNullTypeInfo;
    // Points into the static table; KrForeignTypeInfoCreate makes its own copy of the codes, so
    // the cell never frees this memory.
    descriptor.layout = &kRow.primitive;
    descriptor.layout_count = 1;
    descriptor.move = Move;
    descriptor.copy = Move;
    descriptor.equal = Equal;
    descriptor.hash = Hash;
    descriptor.describe = Describe;
    // Reads the slot now, hence the order of kRows: "bool" needs "uint32" to be made already. A
    // row placed too early would read null, which KrForeignTypeInfoCreate replaces with the null
    // typeinfo, so the mistake would raise no error.
    descriptor.promoted_type = kRow.promoted != nullptr ? *kRow.promoted : kKrNullTypeInfo;
    if constexpr (kIsPointer) {
      descriptor.initialize = Initialize;
      descriptor.defined = Defined;
    } else {
      descriptor.doimport = Import;
      descriptor.doexport = Export;
    }
    // Also keeps Promote from being instantiated for types without a promotion, such as the
    // pointer, whose value cannot be converted to uint32_t.
    if constexpr (kRow.promoted != nullptr) descriptor.promote = Promote;
    return descriptor;
  }
};

// Expands to one function pointer per row, Builtin<0>::Descriptor, Builtin<1>::Descriptor and so
// on, so that a loop with a run-time index can reach the template instances.
template <size_t... I>
constexpr auto MakeDescriptorTable(std::index_sequence<I...>) {
  return std::array<KrForeignTypeDescriptor (*)(), sizeof...(I)>{Builtin<I>::Descriptor...};
}

constexpr auto kDescriptors = MakeDescriptorTable(std::make_index_sequence<kRowCount>());

// The fixed-width builtin of each primitive code, by code.
__KrTypeInfo **const kPrimitiveBuiltins[] = {
    nullptr,           &kKrBoolTypeInfo,   &kKrUInt8TypeInfo,  &kKrSInt8TypeInfo,  &kKrUInt16TypeInfo,
    &kKrSInt16TypeInfo, &kKrUInt32TypeInfo, &kKrSInt32TypeInfo, &kKrUInt64TypeInfo, &kKrSInt64TypeInfo,
    &kKrFloatTypeInfo, &kKrDoubleTypeInfo, &kKrPointerTypeInfo,
};

// The placeholders are filled from the parameters named when an error is thrown, so renaming one
// means changing the throwing calls too.
const KrErrorTypeRow kErrorRows[] = {
    {&kKrForeignImportErrorTypeInfo, "brindlex.lang.ForeignTypeImportError",
     "error importing foreign '%{type}' value: %{reason}"},
    {&kKrForeignExportErrorTypeInfo, "brindlex.lang.ForeignTypeExportError",
     "error exporting foreign '%{type}' value: %{reason}"},
    {&kKrForeignAggregateExportErrorTypeInfo, "brindlex.lang.ForeignAggregateExportError",
     "error exporting aggregate field %{field}: %{reason}"},
};

}  // namespace

// Code 0 and codes past the table give null. The table holds slot addresses, so a valid code also
// gives null while the builtins are not initialised.
__KrTypeInfo *KrForeignPrimitiveGetBuiltinType(uint8_t code) {
  if (code == 0 || code >= sizeof(kPrimitiveBuiltins) / sizeof(kPrimitiveBuiltins[0])) return nullptr;
  return *kPrimitiveBuiltins[code];
}

bool KrForeignNameCreate(const char *text, __KrName *&r_name) {
  return KrNameCreateWithNativeChars(text, static_cast<uint32_t>(std::strlen(text)), r_name);
}

// Creates the typeinfos row by row, then the error types. It stops at the first failure and leaves
// the slots filled so far as they are.
bool KrForeignInitialize() {
  for (size_t i = 0; i < kRowCount; ++i) {
    KrForeignTypeDescriptor descriptor = kDescriptors[i]();
    // The prefix takes 12 characters and the longest name, "naturalfloat", another 12, so 25 bytes
    // with the terminator. Names of up to 19 characters fit; snprintf would cut a longer one
    // short.
    char name_text[32];
    std::snprintf(name_text, sizeof(name_text), "__builtin__.%s", kRows[i].name);
    KrAutoValue<__KrName> name;
    if (!KrForeignNameCreate(name_text, name.out()) ||
        !KrNamedForeignTypeInfoCreate(name.get(), &descriptor, *kRows[i].slot))
      return false;
  }
  return KrErrorTypesCreate("runtime", kErrorRows);
}

void KrForeignFinalize() {
  // Goes first because a libffi call interface points at the types of its arguments, and structure
  // types live in memory owned by the foreign typeinfos released below.
  KrHandlerLayoutCacheFinalize();
  for (const Row &row : kRows) {
    // Creation order works here although promoted types come first: each typeinfo retained its
    // promoted type, so "uint32" lives on until the last type naming it is gone.
    KrValueRelease(*row.slot);
    *row.slot = nullptr;
  }
  KrErrorTypesRelease(kErrorRows);
}
