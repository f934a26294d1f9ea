// The shim table. A shim is made from its native function's own signature:
// an in parameter is read from its argument slot with the parameter's width,
// an out or inout parameter (a reference) through the address its slot
// holds, and a result, when there is one, is stored with its own width.
// Indexes are fixed by the built-in module images that bind them.
#include "script/builtin-shims.h"

#include <utility>

#include "foundation/foreign.h"
#include "foundation/typeinfo.h"
#include "script/instance.h"
#include "script/library/arithmetic.h"

namespace {

// The parameter's declared type picks the reader. This primary template serves parameters passed
// by value, pointers included: for a `__KrString *` the slot holds the pointer itself, and for the
// two doubles of KrScriptBuiltinRepeatUpToCondition each slot points straight at a double.
template <typename T>
struct Argument {
  // Nothing is checked here: the slot must be non-null, aligned for T and hold a live T of exactly
  // that type.
  static T Read(void *slot) { return *static_cast<T *>(slot); }
};

// Chosen for reference parameters, where the slot holds a T * and so needs one more dereference.
// For KrScriptBuiltinRepeatCounted, arguments[0] points at a uint32_t *; if the counter behind it
// is 3, the native function leaves 2 there and returns true.
template <typename T>
struct Argument<T &> {
  // Returns a reference, not a copy, so what the native function writes lands in the caller's
  // variable.
  static T &Read(void *slot) { return **static_cast<T **>(slot); }
};

// With kStores false the native result is dropped: the handler's own
// result is undefined, and it has no result storage.
template <auto kFunction, bool kStores>
struct ShimOf;

// R and P are deduced from the function pointer, so changing a native function's signature also
// changes how its shim reads the slots, with no edit to the table. The module images that bind the
// index must then agree with the new signature.
template <typename R, typename... P, R (*kFunction)(P...), bool kStores>
struct ShimOf<kFunction, kStores> {
  // Gives every native function the one signature the table can hold. The index sequence pairs
  // each parameter with its slot: two parameters expand to Read(arguments[0]), Read(arguments[1]),
  // and a function without parameters never touches arguments.
  static void Call(void *r_result, void **arguments) { Invoke(r_result, arguments, std::index_sequence_for<P...>{}); }

  // Both pointers may go unused, depending on the signature: r_result when no result is stored,
  // arguments when P is empty.
  template <size_t... I>
  static void Invoke([[maybe_unused]] void *r_result, [[maybe_unused]] void **arguments, std::index_sequence<I...>) {
    // The choice has to be made at compile time, since the storing branch would not compile for a
    // void R. In this first branch r_result is never read or written, so it may be null; in the
    // other it must point at storage suitable for an R, and only sizeof(R) bytes of it are
    // written.
    if constexpr (std::is_void_v<R> || !kStores)
      kFunction(Argument<P>::Read(arguments[I])...);
    else
      *static_cast<R *>(r_result) = kFunction(Argument<P>::Read(arguments[I])...);
  }
};

// Each native function gets its own instantiation of Call, and with it its own address.
// KrScriptBuiltinNumberOperation relies on this to tell shims apart.
template <auto kFunction>
constexpr KrScriptBuiltinShim Shim = &ShimOf<kFunction, true>::Call;
// For handlers that declare no result although the native function returns one, as with the bool
// of KrScriptBuiltinThrow.
template <auto kFunction>
constexpr KrScriptBuiltinShim ShimWithoutResult = &ShimOf<kFunction, false>::Call;

// One row of the sparse list that Table() spreads into the full array.
struct Entry {
  // Position in the finished table; must be below kKrScriptBuiltinShimCount.
  uint32_t index;
  KrScriptBuiltinShim shim;
};

// Row order does not matter, but each index should appear once, since a later row replaces an
// earlier one. The gaps, 20 to 459 and 520 to 623, stay null in the table. Moving one of the
// number operators also means changing its row in kNumberEntries.
constexpr Entry kEntries[] = {
    // __builtin__: the core types, the scalar foreign types, loops and throw.
    {0, Shim<&KrAnyTypeInfo>},
    {1, Shim<&KrNullTypeInfo>},
    {2, Shim<&KrBooleanTypeInfo>},
    {3, Shim<&KrNumberTypeInfo>},
    {4, Shim<&KrStringTypeInfo>},
    {5, Shim<&KrDataTypeInfo>},
    {6, Shim<&KrArrayTypeInfo>},
    {7, Shim<&KrProperListTypeInfo>},
    {8, Shim<&KrForeignBoolTypeInfo>},
    {9, Shim<&KrForeignSIntTypeInfo>},
    {10, Shim<&KrForeignUIntTypeInfo>},
    {11, Shim<&KrForeignFloatTypeInfo>},
    {12, Shim<&KrForeignDoubleTypeInfo>},
    {13, Shim<&KrForeignPointerTypeInfo>},
    {14, Shim<&KrScriptBuiltinRepeatCounted>},
    {15, Shim<&KrScriptBuiltinRepeatUpToCondition>},
    {16, Shim<&KrScriptBuiltinRepeatUpToIterate>},
    {17, Shim<&KrScriptBuiltinRepeatDownToCondition>},
    {18, Shim<&KrScriptBuiltinRepeatDownToIterate>},
    {19, ShimWithoutResult<&KrScriptBuiltinThrow>},
    // com.brindlex.arithmetic
    {460, Shim<&KrArithmeticExecAddIntegerToInteger>},
    {461, Shim<&KrArithmeticExecAddRealToReal>},
    {462, Shim<&KrArithmeticExecAddNumberToNumber>},
    {463, Shim<&KrArithmeticExecSubtractIntegerFromInteger>},
    {464, Shim<&KrArithmeticExecSubtractRealFromReal>},
    {465, Shim<&KrArithmeticExecSubtractNumberFromNumber>},
    {466, Shim<&KrArithmeticExecMultiplyIntegerByInteger>},
    {467, Shim<&KrArithmeticExecMultiplyRealByReal>},
    {468, Shim<&KrArithmeticExecMultiplyNumberByNumber>},
    {469, Shim<&KrArithmeticExecDivideIntegerByInteger>},
    {470, Shim<&KrArithmeticExecDivideRealByReal>},
    {471, Shim<&KrArithmeticExecDivideNumberByNumber>},
    {472, Shim<&KrArithmeticEvalPlusInteger>},
    {473, Shim<&KrArithmeticEvalPlusReal>},
    {474, Shim<&KrArithmeticEvalPlusNumber>},
    {475, Shim<&KrArithmeticEvalMinusInteger>},
    {476, Shim<&KrArithmeticEvalMinusReal>},
    {477, Shim<&KrArithmeticEvalMinusNumber>},
    {478, Shim<&KrArithmeticEvalIntegerPlusInteger>},
    {479, Shim<&KrArithmeticEvalRealPlusReal>},
    {480, Shim<&KrArithmeticEvalNumberPlusNumber>},
    {481, Shim<&KrArithmeticEvalIntegerMinusInteger>},
    {482, Shim<&KrArithmeticEvalRealMinusReal>},
    {483, Shim<&KrArithmeticEvalNumberMinusNumber>},
    {484, Shim<&KrArithmeticEvalIntegerTimesInteger>},
    {485, Shim<&KrArithmeticEvalRealTimesReal>},
    {486, Shim<&KrArithmeticEvalNumberTimesNumber>},
    {487, Shim<&KrArithmeticEvalIntegerOverInteger>},
    {488, Shim<&KrArithmeticEvalRealOverReal>},
    {489, Shim<&KrArithmeticEvalNumberOverNumber>},
    {490, Shim<&KrArithmeticEvalIntegerModInteger>},
    {491, Shim<&KrArithmeticEvalRealModReal>},
    {492, Shim<&KrArithmeticEvalNumberModNumber>},
    {493, Shim<&KrArithmeticEvalIntegerWrapInteger>},
    {494, Shim<&KrArithmeticEvalRealWrapReal>},
    {495, Shim<&KrArithmeticEvalNumberWrapNumber>},
    {496, Shim<&KrArithmeticEvalIntegerIsGreaterThanInteger>},
    {497, Shim<&KrArithmeticEvalRealIsGreaterThanReal>},
    {498, Shim<&KrArithmeticEvalNumberIsGreaterThanNumber>},
    {499, Shim<&KrArithmeticEvalIntegerIsGreaterThanOrEqualToInteger>},
    {500, Shim<&KrArithmeticEvalRealIsGreaterThanOrEqualToReal>},
    {501, Shim<&KrArithmeticEvalNumberIsGreaterThanOrEqualToNumber>},
    {502, Shim<&KrArithmeticEvalIntegerIsLessThanInteger>},
    {503, Shim<&KrArithmeticEvalRealIsLessThanReal>},
    {504, Shim<&KrArithmeticEvalNumberIsLessThanNumber>},
    {505, Shim<&KrArithmeticEvalIntegerIsLessThanOrEqualToInteger>},
    {506, Shim<&KrArithmeticEvalRealIsLessThanOrEqualToReal>},
    {507, Shim<&KrArithmeticEvalNumberIsLessThanOrEqualToNumber>},
    {508, Shim<&KrArithmeticEvalEqualToInteger>},
    {509, Shim<&KrArithmeticEvalEqualToReal>},
    {510, Shim<&KrArithmeticEvalEqualToNumber>},
    {511, Shim<&KrArithmeticEvalNotEqualToInteger>},
    {512, Shim<&KrArithmeticEvalNotEqualToReal>},
    {513, Shim<&KrArithmeticEvalNotEqualToNumber>},
    {514, Shim<&KrArithmeticEvalNumberFormattedAsString>},
    {515, Shim<&KrArithmeticEvalStringParsedAsNumber>},
    {516, Shim<&KrArithmeticExecFormatNumberAsString>},
    {517, Shim<&KrArithmeticExecParseStringAsNumber>},
    {518, Shim<&KrArithmeticEvalListOfStringParsedAsListOfNumber>},
    {519, Shim<&KrArithmeticExecParseListOfStringAsListOfNumber>},
    // com.brindlex.foreign: the sized, pointer-sized, natural and C types.
    {624, Shim<&KrForeignUInt8TypeInfo>},
    {625, Shim<&KrForeignSInt8TypeInfo>},
    {626, Shim<&KrForeignUInt16TypeInfo>},
    {627, Shim<&KrForeignSInt16TypeInfo>},
    {628, Shim<&KrForeignUInt32TypeInfo>},
    {629, Shim<&KrForeignSInt32TypeInfo>},
    {630, Shim<&KrForeignUInt64TypeInfo>},
    {631, Shim<&KrForeignSInt64TypeInfo>},
    {632, Shim<&KrForeignUIntSizeTypeInfo>},
    {633, Shim<&KrForeignSIntSizeTypeInfo>},
    {634, Shim<&KrForeignUIntPtrTypeInfo>},
    {635, Shim<&KrForeignSIntPtrTypeInfo>},
    {636, Shim<&KrForeignNaturalUIntTypeInfo>},
    {637, Shim<&KrForeignNaturalSIntTypeInfo>},
    {638, Shim<&KrForeignNaturalFloatTypeInfo>},
    {639, Shim<&KrForeignCBoolTypeInfo>},
    {640, Shim<&KrForeignCCharTypeInfo>},
    {641, Shim<&KrForeignCUCharTypeInfo>},
    {642, Shim<&KrForeignCSCharTypeInfo>},
    {643, Shim<&KrForeignCUShortTypeInfo>},
    {644, Shim<&KrForeignCSShortTypeInfo>},
    {645, Shim<&KrForeignCUIntTypeInfo>},
    {646, Shim<&KrForeignCSIntTypeInfo>},
    {647, Shim<&KrForeignCULongTypeInfo>},
    {648, Shim<&KrForeignCSLongTypeInfo>},
    {649, Shim<&KrForeignCULongLongTypeInfo>},
    {650, Shim<&KrForeignCSLongLongTypeInfo>},
};

// Runs during compilation, so an index past the end of the array is a compile error instead of a
// stray write.
constexpr std::array<KrScriptBuiltinShim, kKrScriptBuiltinShimCount> Table() {
  // The empty braces set every slot to null, which is what the unlisted indexes keep.
  std::array<KrScriptBuiltinShim, kKrScriptBuiltinShimCount> table{};
  for (const Entry &entry : kEntries) table[entry.index] = entry.shim;
  return table;
}

// Ties a table index to the operation its shim carries out.
struct NumberEntry {
  uint32_t index;
  KrScriptNumberOperation operation;
};

// Only the Number forms of the binary operators are listed. In kEntries they are the last of each
// Integer, Real, Number triple, hence the step of three: 478 and 479 add integers and reals, 480
// adds numbers. The unary forms, such as 477, and the Exec forms are left out.
constexpr NumberEntry kNumberEntries[] = {
    {480, KrScriptNumberOperation::kPlus},
    {483, KrScriptNumberOperation::kMinus},
    {486, KrScriptNumberOperation::kTimes},
    {489, KrScriptNumberOperation::kOver},
    {492, KrScriptNumberOperation::kMod},
    {495, KrScriptNumberOperation::kWrap},
    {498, KrScriptNumberOperation::kGreaterThan},
    {501, KrScriptNumberOperation::kGreaterThanOrEqual},
    {504, KrScriptNumberOperation::kLessThan},
    {507, KrScriptNumberOperation::kLessThanOrEqual},
    {510, KrScriptNumberOperation::kEqual},
    {513, KrScriptNumberOperation::kNotEqual},
};

}  // namespace

// constinit guarantees the table is filled before any dynamic initialisation runs, so modules
// registered from another file's static initialiser can already take its data(). If Table()
// stopped being a constant expression, the build would fail.
constinit const std::array<KrScriptBuiltinShim, kKrScriptBuiltinShimCount> kKrScriptBuiltinShims = Table();

// Works backwards from a shim's address to its operation, comparing it with the table's own
// entries so that the shims are named only in kEntries.
KrScriptNumberOperation KrScriptBuiltinNumberOperation(KrScriptBuiltinShim shim) {
  // Null is refused explicitly, so that it can never match an empty table slot.
  for (const NumberEntry &entry : kNumberEntries)
    if (shim != nullptr && kKrScriptBuiltinShims[entry.index] == shim) return entry.operation;
  // Reached for null, for the integer and real forms, and for any other shim without a row in
  // kNumberEntries.
  return KrScriptNumberOperation::kNone;
}
