// Foreign types and values: the builtin types' conversions both ways, their
// descriptions against printf, equality and hashing, promotion, aggregates
// and the conversion errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/typeinfo.h"
#include "foundation/tests/system-fixture.h"

namespace {

// The inherited TearDown fails a test that ends with an error pending, so a call expected to fail
// is followed either by KrTestCatchError or by a check that nothing is pending.
class ForeignTest : public KrFoundationTest {};

// The caller owns the returned number and wraps it in a KrAutoValue. A failed creation is recorded
// by EXPECT_TRUE but does not stop the test, so the result can then be null.
__KrNumber *Real(double value) {
  __KrNumber *number = nullptr;
  EXPECT_TRUE(KrNumberCreateWithReal(value, number));
  return number;
}

// Exports a number into a new foreign value; the contents land in r_bytes.
bool ExportNumber(__KrTypeInfo *type, double value, uint64_t &r_bytes) {
  // Both the number and the foreign value go away on return, so the contents are copied out rather
  // than handed back as a pointer.
  KrAutoValue<__KrNumber> number(Real(value));
  KrAutoValue<__KrForeignValue> foreign;
  // On failure r_bytes keeps its old value and any error raised stays pending for the caller to
  // catch.
  if (!KrForeignValueExport(type, number.get(), foreign.out())) return false;
  // Clearing all eight bytes first makes a narrow result read back zero-extended on a
  // little-endian machine: a one-byte -128 comes out as 0x80, not as a sign-extended 64-bit value.
  // The type must be no larger than eight bytes.
  r_bytes = 0;
  std::memcpy(&r_bytes, KrForeignValueGetContentsPtr(foreign.get()), KrForeignTypeInfoGetDescriptor(type)->size);
  return true;
}

// Imports native bytes through a type's doimport.
bool Import(__KrTypeInfo *type, const void *bytes, __KrValue *&r_value) {
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type);
  // Sixteen bytes bound the size of type this helper can take; the largest builtin needs eight.
  unsigned char copy[16] = {};
  std::memcpy(copy, bytes, descriptor->size);
  // The callback is called without a null test, so a type that has no doimport, such as the
  // pointer type, must not be passed in.
  return descriptor->doimport(descriptor, copy, false, r_value);
}

// Rows hold the addresses of the global type pointers, not their values, because the table is
// built before the test environment runs KrInitialize. The tests dereference them once the
// foundation is up. In bridge and promoted, kKrNullTypeInfo stands for having none.
struct BuiltinCase {
  __KrTypeInfo **type;
  const char *name;
  uint64_t size;
  __KrTypeInfo **bridge;
  __KrTypeInfo **promoted;
};

// The sizes expect 8-byte pointers together with a 4-byte C long, as on 64-bit Windows. Integers
// under four bytes promote to the 32-bit type of their own signedness, so uint8 goes to uint32 and
// not to a signed int as in C; float goes to double, and the wider types have no promotion.
const BuiltinCase kBuiltins[] = {
    {&kKrBoolTypeInfo, "bool", 1, &kKrBooleanTypeInfo, &kKrUInt32TypeInfo},
    {&kKrCBoolTypeInfo, "cbool", 1, &kKrBooleanTypeInfo, &kKrUInt32TypeInfo},
    {&kKrUInt8TypeInfo, "uint8", 1, &kKrNumberTypeInfo, &kKrUInt32TypeInfo},
    {&kKrSInt8TypeInfo, "sint8", 1, &kKrNumberTypeInfo, &kKrSInt32TypeInfo},
    {&kKrUInt16TypeInfo, "uint16", 2, &kKrNumberTypeInfo, &kKrUInt32TypeInfo},
    {&kKrSInt16TypeInfo, "sint16", 2, &kKrNumberTypeInfo, &kKrSInt32TypeInfo},
    {&kKrUInt32TypeInfo, "uint32", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrSInt32TypeInfo, "sint32", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrUInt64TypeInfo, "uint64", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrSInt64TypeInfo, "sint64", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrFloatTypeInfo, "float", 4, &kKrNumberTypeInfo, &kKrDoubleTypeInfo},
    {&kKrDoubleTypeInfo, "double", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrPointerTypeInfo, "pointer", 8, &kKrNullTypeInfo, &kKrNullTypeInfo},
    {&kKrUIntSizeTypeInfo, "uintsize", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrSIntSizeTypeInfo, "sintsize", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrUIntPtrTypeInfo, "uintptr", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrSIntPtrTypeInfo, "sintptr", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrNaturalUIntTypeInfo, "naturaluint", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrNaturalSIntTypeInfo, "naturalsint", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrNaturalFloatTypeInfo, "naturalfloat", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCCharTypeInfo, "cchar", 1, &kKrNumberTypeInfo, &kKrSInt32TypeInfo},
    {&kKrCUCharTypeInfo, "cuchar", 1, &kKrNumberTypeInfo, &kKrUInt32TypeInfo},
    {&kKrCSCharTypeInfo, "cschar", 1, &kKrNumberTypeInfo, &kKrSInt32TypeInfo},
    {&kKrCUShortTypeInfo, "cushort", 2, &kKrNumberTypeInfo, &kKrUInt32TypeInfo},
    {&kKrCSShortTypeInfo, "csshort", 2, &kKrNumberTypeInfo, &kKrSInt32TypeInfo},
    {&kKrCUIntTypeInfo, "cuint", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCSIntTypeInfo, "csint", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCULongTypeInfo, "culong", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCSLongTypeInfo, "cslong", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCULongLongTypeInfo, "culonglong", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrCSLongLongTypeInfo, "cslonglong", 8, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrUIntTypeInfo, "uint", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
    {&kKrSIntTypeInfo, "sint", 4, &kKrNumberTypeInfo, &kKrNullTypeInfo},
};

TEST_F(ForeignTest, BuiltinTypesAreNamedForeignTypesWithTheirDescriptors) {
  for (const BuiltinCase &c : kBuiltins) {
    SCOPED_TRACE(c.name);
    __KrTypeInfo *type = *c.type;
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(KrTypeInfoIsNamed(type));
    // The named type stands for another one, so the foreign test is made on what it is bound to.
    // The descriptor lookup below accepts the named type directly.
    EXPECT_TRUE(KrTypeInfoIsForeign(KrTypeInfoGetBoundOrSelf(type)));
    EXPECT_EQ(KrTestUtf8(KrNameGetString(KrNamedTypeInfoGetName(type))), std::string("__builtin__.") + c.name);
    const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type);
    EXPECT_EQ(descriptor->size, c.size);
    EXPECT_EQ(descriptor->bridge_type, *c.bridge);
    EXPECT_EQ(descriptor->promoted_type, *c.promoted);
    EXPECT_EQ(descriptor->base_type, kKrNullTypeInfo);
    EXPECT_NE(KrForeignTypeInfoGetLayoutType(type), nullptr);
  }
  // The accessor functions must hand out the very same type objects as the globals, hence the
  // pointer comparison.
  EXPECT_EQ(KrForeignCSLongTypeInfo(), kKrCSLongTypeInfo);
  EXPECT_EQ(KrForeignBoolTypeInfo(), kKrBoolTypeInfo);
  EXPECT_EQ(KrForeignSIntTypeInfo(), kKrSIntTypeInfo);
}

// A number through every numeric builtin and back.
TEST_F(ForeignTest, NumbersRoundTripThroughEveryNumericType) {
  for (const BuiltinCase &c : kBuiltins) {
    // This skips the two boolean types, which bridge to kKrBooleanTypeInfo, and the pointer type,
    // which has no bridge.
    if (*c.bridge != kKrNumberTypeInfo) continue;
    SCOPED_TRACE(c.name);
    // One value serves every row: 100 is within the narrowest range, the signed byte's -128 to
    // 127, and is exact in float and double.
    KrAutoValue<__KrNumber> number(Real(100));
    KrAutoValue<__KrForeignValue> foreign;
    ASSERT_TRUE(KrForeignValueExport(*c.type, number.get(), foreign.out()));
    KrAutoValue<> back;
    ASSERT_TRUE(Import(*c.type, KrForeignValueGetContentsPtr(foreign.get()), back.out()));
    // Equality is by numeric value, so it does not matter whether the import picks the integer or
    // the real form of 100.
    EXPECT_TRUE(KrValueIsEqualTo(back.get(), number.get()));
  }
}

TEST_F(ForeignTest, BooleansExportAsOneForTrueOnlyAndImportByTheByte) {
  for (__KrTypeInfo *type : {kKrBoolTypeInfo, kKrCBoolTypeInfo}) {
    uint64_t bytes = 0;
    KrAutoValue<__KrForeignValue> value;
    ASSERT_TRUE(KrForeignValueExport(type, kKrTrue, value.out()));
    EXPECT_EQ(*static_cast<uint8_t *>(KrForeignValueGetContentsPtr(value.get())), 1);
    // The number 1 is accepted but stored as 0: exporting to a boolean type does not test for
    // truthiness, and kKrTrue is the value that stores 1.
    ASSERT_TRUE(ExportNumber(type, 1, bytes));
    EXPECT_EQ(bytes, 0u);
    // Import treats a nonzero byte as true, not just 1, so 7 has to come back as kKrTrue itself.
    uint8_t byte = 7;
    KrAutoValue<> imported;
    ASSERT_TRUE(Import(type, &byte, imported.out()));
    EXPECT_EQ(imported.get(), kKrTrue);
    byte = 0;
    ASSERT_TRUE(Import(type, &byte, imported.out()));
    EXPECT_EQ(imported.get(), kKrFalse);
  }
}

// The stored field is compared with what ExportNumber returns, so negative results are written
// zero-extended from the type's own width. It is ignored when ok is false.
struct ExportCase {
  __KrTypeInfo **type;
  double value;
  bool ok;
  uint64_t stored;
};

// The range is tested on the value before its fraction is dropped: 255.9 and -0.5 are refused for
// uint8 although truncation would give 255 and 0, while -3.7 is in range for sint32 and becomes
// -3, or 0xFFFFFFFD. The 64-bit types stop at 2^53 in either direction; 9007199254740994 is the
// next double above that limit. NaN is refused too.
const ExportCase kExports[] = {
    {&kKrUInt64TypeInfo, 9007199254740992.0, true, 9007199254740992ull},
    {&kKrUInt64TypeInfo, 9007199254740994.0, false, 0},
    {&kKrSInt64TypeInfo, -9007199254740992.0, true, static_cast<uint64_t>(-9007199254740992ll)},
    {&kKrSInt64TypeInfo, -9007199254740994.0, false, 0},
    {&kKrUInt8TypeInfo, -1, false, 0},
    {&kKrUInt8TypeInfo, 255.9, false, 0},
    {&kKrUInt8TypeInfo, -0.5, false, 0},
    {&kKrUInt8TypeInfo, 255.0, true, 255},
    {&kKrSInt8TypeInfo, -128, true, 0x80},
    {&kKrSInt8TypeInfo, 128, false, 0},
    {&kKrUInt16TypeInfo, 65535, true, 65535},
    {&kKrSInt16TypeInfo, -32769, false, 0},
    {&kKrSInt32TypeInfo, 3.7, true, 3},
    {&kKrSInt32TypeInfo, -3.7, true, 0xFFFFFFFDu},
    {&kKrSInt32TypeInfo, 2147483648.0, false, 0},
    {&kKrUInt32TypeInfo, 4294967295.0, true, 4294967295u},
    {&kKrUInt32TypeInfo, 4294967296.0, false, 0},
    {&kKrCSLongTypeInfo, -2147483648.0, true, 0x80000000u},
    {&kKrSInt32TypeInfo, NAN, false, 0},
};

TEST_F(ForeignTest, NumberExportChecksTheRangeBeforeTruncating) {
  for (const ExportCase &c : kExports) {
    SCOPED_TRACE(c.value);
    uint64_t bytes = 0;
    bool ok = ExportNumber(*c.type, c.value, bytes);
    EXPECT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ(bytes, c.stored);
      continue;
    }
    // Catching the error inside the loop also keeps one row's failure from being taken for the
    // next row's.
    KrAutoValue<__KrError> error(KrTestCatchError());
    ASSERT_TRUE(error);
    EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrForeignExportErrorTypeInfo);
    EXPECT_EQ(KrTestErrorInfo(error.get(), "reason"), "numeric overflow");
    EXPECT_NE(KrTestErrorMessage(error.get()).find("numeric overflow"), std::string::npos);
  }
}

TEST_F(ForeignTest, FloatExportNarrowsWithoutARangeTest) {
  uint64_t bytes = 0;
  // 1e300 is far beyond the largest float, about 3.4e38, yet the export succeeds and stores
  // infinity, where an integer type would report an overflow.
  ASSERT_TRUE(ExportNumber(kKrFloatTypeInfo, 1e300, bytes));
  float stored;
  std::memcpy(&stored, &bytes, sizeof(stored));
  EXPECT_TRUE(std::isinf(stored));
}

TEST_F(ForeignTest, ExportOfANonNumberIsATypeMismatch) {
  KrAutoValue<__KrForeignValue> value;
  // kKrTrue is a boolean and sint32 bridges to numbers, so the value is refused with an error.
  EXPECT_FALSE(KrForeignValueExport(kKrSInt32TypeInfo, kKrTrue, value.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrTestErrorInfo(error.get(), "reason"), "type mismatch");
  // The pointer type has no doexport, and exporting to it returns false without raising anything.
  // The earlier error has to be caught first, or the pending check below would see that one
  // instead.
  EXPECT_FALSE(KrForeignValueExport(kKrPointerTypeInfo, kKrNull, value.out()));
  EXPECT_FALSE(KrErrorIsPending());
}

// The native value sits in the low bytes of a uint64_t, and Import copies as many bytes as the
// type's size from the front, which relies on little-endian order. For a refused row, value merely
// labels the trace and integer is not read.
struct ImportCase {
  __KrTypeInfo **type;
  uint64_t bytes;
  bool ok;
  double value;
  bool integer;
};

// A result within the int32_t range comes back as an integer, otherwise as a real: -2147483648 is
// an integer, -2147483649 and 4294967295 are reals. 9007199254740992, or 2^53, still imports, but
// 9007199254740993 has no exact double and is refused.
const ImportCase kImports[] = {
    {&kKrUInt64TypeInfo, 4294967295ull, true, 4294967295.0, false},
    {&kKrUInt64TypeInfo, 4294967296ull, true, 4294967296.0, false},
    {&kKrUInt64TypeInfo, 9007199254740992ull, true, 9007199254740992.0, false},
    {&kKrUInt64TypeInfo, 9007199254740993ull, false, 0, false},
    {&kKrSInt64TypeInfo, static_cast<uint64_t>(-2147483648ll), true, -2147483648.0, true},
    {&kKrSInt64TypeInfo, static_cast<uint64_t>(-2147483649ll), true, -2147483649.0, false},
    {&kKrSInt64TypeInfo, static_cast<uint64_t>(-9007199254740993ll), false, 0, false},
    {&kKrSInt8TypeInfo, 0xFF, true, -1, true},
    {&kKrUInt8TypeInfo, 0xFF, true, 255, true},
    {&kKrSInt16TypeInfo, 0x8000, true, -32768, true},
    {&kKrUInt32TypeInfo, 0xFFFFFFFFu, true, 4294967295.0, false},
    {&kKrSInt32TypeInfo, 0xFFFFFFFFu, true, -1, true},
};

TEST_F(ForeignTest, ImportGivesIntegersWhereTheyFitAndRealsUpTo2To53) {
  for (const ImportCase &c : kImports) {
    SCOPED_TRACE(c.value);
    KrAutoValue<> value;
    bool ok = Import(*c.type, &c.bytes, value.out());
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
      KrAutoValue<__KrError> error(KrTestCatchError());
      EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrForeignImportErrorTypeInfo);
      EXPECT_EQ(KrTestErrorInfo(error.get(), "reason"), "numeric overflow");
      continue;
    }
    // The type code is asserted before the cast, since static_cast would not notice a value of
    // another kind.
    ASSERT_EQ(KrValueGetTypeCode(value.get()), kKrValueTypeCodeNumber);
    __KrNumber *number = static_cast<__KrNumber *>(value.get());
    EXPECT_EQ(KrNumberFetchAsReal(number), c.value);
    EXPECT_EQ(KrNumberIsInteger(number), c.integer);
  }
}

TEST_F(ForeignTest, FloatingImportWidens) {
  // 1.5 is exact in both float and double, so the widened result can be compared without a
  // tolerance.
  float f = 1.5f;
  KrAutoValue<> value;
  ASSERT_TRUE(Import(kKrFloatTypeInfo, &f, value.out()));
  EXPECT_EQ(KrNumberFetchAsReal(static_cast<__KrNumber *>(value.get())), 1.5);
}

// Descriptions against the C runtime's own printf of the same value.
TEST_F(ForeignTest, DescriptionsFollowTheirFormats) {
  struct Case {
    __KrTypeInfo **type;
    uint64_t bytes;
    std::string expected;
  };
  // The text printed for %p differs between C runtimes, so the expected pointer string is built
  // with the local one instead of being written out.
  char pointer[64];
  std::snprintf(pointer, sizeof(pointer), "<foreign pointer %p>", reinterpret_cast<void *>(0x1234));
  char real[64];
  std::snprintf(real, sizeof(real), "<foreign double %lg>", 2.5);
  // The table has to come after the two snprintf calls, because each std::string copies its buffer
  // when the row is built. Equal bytes read differently by signedness: all ones is -1 for sint64
  // and 18446744073709551615 for uintsize. The double row holds the bit pattern of 2.5, matching
  // the text above.
  const Case cases[] = {
      {&kKrCCharTypeInfo, 65, "<foreign c char 'A'>"},
      {&kKrBoolTypeInfo, 1, "<foreign bool true>"},
      {&kKrCBoolTypeInfo, 0, "<foreign c bool false>"},
      {&kKrSInt8TypeInfo, 0xFF, "<foreign 8-bit signed integer -1>"},
      {&kKrUInt8TypeInfo, 0xFF, "<foreign 8-bit unsigned integer 255>"},
      {&kKrCSLongTypeInfo, 0xFFFFFFFFu, "<foreign c signed long -1>"},
      {&kKrCULongTypeInfo, 0xFFFFFFFFu, "<foreign c unsigned long 4294967295>"},
      {&kKrSInt64TypeInfo, ~0ull, "<foreign 64-bit signed integer -1>"},
      {&kKrUIntSizeTypeInfo, ~0ull, "<foreign unsigned size 18446744073709551615>"},
      {&kKrPointerTypeInfo, 0x1234, pointer},
      {&kKrDoubleTypeInfo, 0x4004000000000000ull, real},
  };
  for (const Case &c : cases) {
    KrAutoValue<__KrForeignValue> value;
    uint64_t bytes = c.bytes;
    ASSERT_TRUE(KrForeignValueCreate(*c.type, &bytes, value.out()));
    EXPECT_EQ(KrTestUtf8Description(value.get()), c.expected);
  }
}

TEST_F(ForeignTest, FloatingValuesCompareByValue) {
  double nan = NAN, plus = 0.0, minus = -0.0;
  KrAutoValue<__KrForeignValue> a, b, c, d;
  // Both values are built from the same NaN, so their bytes match; a bytewise comparison would
  // wrongly call them equal.
  ASSERT_TRUE(KrForeignValueCreate(kKrDoubleTypeInfo, &nan, a.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrDoubleTypeInfo, &nan, b.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrDoubleTypeInfo, &plus, c.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrDoubleTypeInfo, &minus, d.out()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_TRUE(KrValueIsEqualTo(c.get(), d.get()));
  // 0.0 and -0.0 differ in the sign bit but compare equal, so their hashes have to agree as well.
  EXPECT_EQ(KrValueHash(c.get()), KrValueHash(d.get()));
}

TEST_F(ForeignTest, HashesFollowTheNumberHashes) {
  int16_t small = -7;
  // The low 32-bit word is 3 and the high word is 1, which gives the two terms expected of the
  // 64-bit hash below.
  uint64_t wide = 0x100000003ull;
  KrAutoValue<__KrForeignValue> a, b;
  ASSERT_TRUE(KrForeignValueCreate(kKrSInt16TypeInfo, &small, a.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrUInt64TypeInfo, &wide, b.out()));
  // The expected hash of -7 is built from its magnitude, 7. The unsigned products wrap modulo
  // 2^32.
  EXPECT_EQ(KrValueHash(a.get()), 7u * 0x9E3779B1u);
  EXPECT_EQ(KrValueHash(b.get()), 3u * 0x9E3779B1u + 0x9E3779B1u);
}

// Values of different sizes never compare, even through a bitwise callback.
TEST_F(ForeignTest, ValuesOfDifferentSizesAreUnequal) {
  uint64_t zero = 0;
  KrAutoValue<__KrForeignValue> a, b;
  // The shared zero is eight bytes wide, enough for either type to read from, and makes the
  // numeric contents the same so that the types are what differ.
  ASSERT_TRUE(KrForeignValueCreate(kKrUInt8TypeInfo, &zero, a.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrUInt64TypeInfo, &zero, b.out()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), b.get()));
}

TEST_F(ForeignTest, PromotionWidensInPlace) {
  struct Case {
    __KrTypeInfo **type;
    uint64_t bytes;
    uint64_t promoted;
  };
  const Case cases[] = {
      {&kKrSInt8TypeInfo, 0xFF, 0xFFFFFFFFu}, {&kKrCSShortTypeInfo, 0x8000, 0xFFFF8000u},
      {&kKrUInt8TypeInfo, 0xFF, 0xFF},        {&kKrBoolTypeInfo, 1, 1},
      {&kKrUInt16TypeInfo, 0xFFFF, 0xFFFF},
  };
  for (const Case &c : cases) {
    // The upper half is filled with junk to stand for a buffer that was not cleared. Promotion to
    // 32 bits has to produce the low half, so a signed 0xFF becomes 0xFFFFFFFF, and the comparison
    // below looks at that half alone.
    uint64_t contents = c.bytes | 0xAAAAAAAA00000000ull;
    KrForeignTypeInfoGetDescriptor(*c.type)->promote(&contents);
    EXPECT_EQ(static_cast<uint32_t>(contents), c.promoted);
  }
  float f = 0.25f;
  // Promotion writes its wider result over the source, so the caller's buffer must already have
  // the size and alignment of the promoted type; here a 4-byte float grows into an 8-byte double.
  double buffer[1];
  std::memcpy(buffer, &f, sizeof(f));
  KrForeignTypeInfoGetDescriptor(kKrFloatTypeInfo)->promote(buffer);
  EXPECT_EQ(buffer[0], 0.25);
  // A type with nothing to promote to has no callback, so a caller has to check for null before
  // calling promote.
  EXPECT_EQ(KrForeignTypeInfoGetDescriptor(kKrSInt32TypeInfo)->promote, nullptr);
}

TEST_F(ForeignTest, PointerIsUndefinedWhenNull) {
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(kKrPointerTypeInfo);
  // Starting from a non-null pointer, its own address, makes the clearing done by initialize
  // visible.
  void *pointer = &pointer;
  ASSERT_TRUE(descriptor->initialize(&pointer));
  EXPECT_EQ(pointer, nullptr);
  EXPECT_FALSE(descriptor->defined(&pointer));
  EXPECT_EQ(descriptor->doimport, nullptr);
  EXPECT_EQ(descriptor->doexport, nullptr);
}

// Each letter of the layout string describes one field, in order. The caller owns the returned
// type, which is null if creation failed.
__KrTypeInfo *Aggregate(const char *letters) {
  KrAutoValue<__KrString> layout(KrTestString(letters));
  __KrTypeInfo *type = nullptr;
  EXPECT_TRUE(KrAggregateTypeInfo(layout.get(), type));
  return type;
}

// The caller owns the returned list. The initializer list's backing array lasts until the end of
// the calling expression, long enough for the creation call.
__KrProperList *List(std::initializer_list<__KrValue *> values) {
  __KrProperList *list = nullptr;
  EXPECT_TRUE(KrProperListCreate(values.begin(), static_cast<uint32_t>(values.size()), list));
  return list;
}

// In "ar" the one-byte field is followed by seven bytes of padding so that the 8-byte pointer
// starts at 8, giving 16. In "ra" the pointer comes first and the byte sits at 8, giving 9: the
// size is not rounded up to the pointer's alignment as a C struct's would be. An empty layout is
// valid and has size 0.
TEST_F(ForeignTest, AggregateSizesAlignEachFieldWithoutTailPadding) {
  const struct {
    const char *letters;
    uint64_t size;
  } cases[] = {{"ar", 16}, {"ra", 9}, {"aiN", 16}, {"cEnq", 24}, {"", 0}};
  for (const auto &c : cases) {
    KrAutoValue<__KrTypeInfo> type(Aggregate(c.letters));
    ASSERT_TRUE(type);
    EXPECT_EQ(KrForeignTypeInfoGetDescriptor(type.get())->size, c.size) << c.letters;
    EXPECT_EQ(KrForeignTypeInfoGetDescriptor(type.get())->bridge_type, kKrProperListTypeInfo);
  }
  KrAutoValue<__KrString> bad(KrTestString("aZ"));
  KrAutoValue<__KrTypeInfo> type;
  // A letter that is not a known field type makes the call return false with no error pending, so
  // the return value is the caller's sole sign of failure.
  EXPECT_FALSE(KrAggregateTypeInfo(bad.get(), type.out()));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(ForeignTest, AggregatesExportListsAndImportThemBack) {
  KrAutoValue<__KrTypeInfo> type(Aggregate("ai"));
  KrAutoValue<__KrProperList> list(List({kKrTrue, kKrOne}));
  KrAutoValue<__KrForeignValue> value;
  ASSERT_TRUE(KrForeignValueExport(type.get(), list.get(), value.out()));
  const unsigned char *contents = static_cast<unsigned char *>(KrForeignValueGetContentsPtr(value.get()));
  EXPECT_EQ(contents[0], 1);
  uint16_t second;
  // The second field is a 16-bit integer and is aligned to offset 2, leaving byte 1 as padding.
  std::memcpy(&second, contents + 2, sizeof(second));
  EXPECT_EQ(second, 1);
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type.get());
  KrAutoValue<> back;
  ASSERT_TRUE(descriptor->doimport(descriptor, KrForeignValueGetContentsPtr(value.get()), false, back.out()));
  // Equality with the original list shows that both the boolean and the number survive the trip
  // through native bytes.
  EXPECT_TRUE(KrValueIsEqualTo(back.get(), list.get()));
  EXPECT_EQ(KrTestUtf8Description(value.get()), "<foreign aggregate>");
}

TEST_F(ForeignTest, AggregateFieldsTakeForeignValuesOfTheirOwnOrAnotherBridgedType) {
  KrAutoValue<__KrTypeInfo> type(Aggregate("ir"));
  uint8_t byte = 200;
  void *pointer = &byte;
  KrAutoValue<__KrForeignValue> small, address;
  ASSERT_TRUE(KrForeignValueCreate(kKrUInt8TypeInfo, &byte, small.out()));
  ASSERT_TRUE(KrForeignValueCreate(kKrPointerTypeInfo, &pointer, address.out()));
  // The uint8 value meets a uint16 field, so it has to be converted by way of the number both
  // types bridge to; the pointer value already has its field's type, which has no bridge to go
  // through.
  KrAutoValue<__KrProperList> list(List({small.get(), address.get()}));
  KrAutoValue<__KrForeignValue> value;
  ASSERT_TRUE(KrForeignValueExport(type.get(), list.get(), value.out()));
  // This struct matches the aggregate's layout, with i at 0 and r at 8. Its sizeof equals the
  // aggregate's 16 bytes because the pointer comes last; with the fields swapped, the struct would
  // have tail padding and the copy below would read past the contents.
  struct {
    uint16_t i;
    void *r;
  } native;
  std::memcpy(&native, KrForeignValueGetContentsPtr(value.get()), sizeof(native));
  EXPECT_EQ(native.i, 200);
  EXPECT_EQ(native.r, pointer);
  // A null element zero-fills a pointer field, which then imports as null.
  KrAutoValue<__KrProperList> nulls(List({kKrZero, kKrNull}));
  ASSERT_TRUE(KrForeignValueExport(type.get(), nulls.get(), value.out()));
  const KrForeignTypeDescriptor *descriptor = KrForeignTypeInfoGetDescriptor(type.get());
  KrAutoValue<> back;
  ASSERT_TRUE(descriptor->doimport(descriptor, KrForeignValueGetContentsPtr(value.get()), false, back.out()));
  // The pointer type has no doimport of its own, yet a null pointer field still comes back, as
  // kKrNull.
  EXPECT_EQ(KrProperListFetchElementAtIndex(static_cast<__KrProperList *>(back.get()), 1), kKrNull);
}

TEST_F(ForeignTest, AggregateExportErrors) {
  KrAutoValue<__KrTypeInfo> type(Aggregate("ai"));
  KrAutoValue<__KrForeignValue> value;
  // One element for two fields makes the export fail quietly, unlike the unsuitable elements
  // below, which raise an error.
  KrAutoValue<__KrProperList> short_list(List({kKrOne}));
  EXPECT_FALSE(KrForeignValueExport(type.get(), short_list.get(), value.out()));
  EXPECT_FALSE(KrErrorIsPending());

  KrAutoValue<__KrString> text(KrTestString("x"));
  // The first element fits its field, so the failure belongs to the second. The message counts
  // fields from one and therefore says field 2.
  KrAutoValue<__KrProperList> mismatch(List({kKrTrue, text.get()}));
  EXPECT_FALSE(KrForeignValueExport(type.get(), mismatch.get(), value.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
  EXPECT_EQ(KrValueGetTypeInfo(error.get()), kKrForeignAggregateExportErrorTypeInfo);
  EXPECT_EQ(KrTestErrorMessage(error.get()), "error exporting aggregate field 2: type mismatch");

  // 70000 exceeds 65535, the largest value of the 16-bit field.
  KrAutoValue<__KrNumber> big(Real(70000));
  KrAutoValue<__KrProperList> overflow(List({kKrTrue, big.get()}));
  EXPECT_FALSE(KrForeignValueExport(type.get(), overflow.get(), value.out()));
  error.reset(KrTestCatchError());
  // For an overflow, the reason is the complete message of the field's own export error, while the
  // mismatch above gives just a short phrase.
  EXPECT_EQ(KrTestErrorInfo(error.get(), "reason"),
            "error exporting foreign '<type: __builtin__.uint16>' value: numeric overflow");
}

// A descriptor of a caller's own: absent callbacks fail creation, and the
// description falls back to the value's address.
TEST_F(ForeignTest, CallerTypesWithoutCallbacks) {
  const uint8_t layout[] = {kKrForeignPrimitiveTypeUInt32};
  // Zero initialization leaves the callbacks and the bridge type null. The created type reports
  // the missing bridge as kKrNullTypeInfo, not as a null pointer.
  KrForeignTypeDescriptor descriptor = {};
  descriptor.size = 4;
  descriptor.layout = layout;
  descriptor.layout_count = 1;
  KrAutoValue<__KrTypeInfo> bare;
  ASSERT_TRUE(KrForeignTypeInfoCreate(&descriptor, bare.out()));
  EXPECT_EQ(KrForeignTypeInfoGetDescriptor(bare.get())->bridge_type, kKrNullTypeInfo);
  uint32_t contents = 5;
  KrAutoValue<__KrForeignValue> value;
  // Creating a value by copying needs the type's copy callback; without one the call returns false
  // and raises no error.
  EXPECT_FALSE(KrForeignValueCreate(bare.get(), &contents, value.out()));
  EXPECT_FALSE(KrErrorIsPending());

  // Adding copy alone is enough for creation to succeed. The callback borrowed from uint32 suits
  // this type because both have four bytes of contents.
  descriptor.copy = KrForeignTypeInfoGetDescriptor(kKrUInt32TypeInfo)->copy;
  KrAutoValue<__KrTypeInfo> copying;
  ASSERT_TRUE(KrForeignTypeInfoCreate(&descriptor, copying.out()));
  ASSERT_TRUE(KrForeignValueCreate(copying.get(), &contents, value.out()));
  char expected[64];
  // The fallback text contains the address of the value object, not of its contents, so it can be
  // built only after the value exists.
  std::snprintf(expected, sizeof(expected), "<foreign: %p>", static_cast<void *>(value.get()));
  EXPECT_EQ(KrTestUtf8Description(value.get()), expected);
  EXPECT_EQ(KrValueGetTypeInfo(value.get()), copying.get());
  // The two descriptors differ in the copy callback alone, and that already yields separate types.
  EXPECT_NE(copying.get(), bare.get());

  KrAutoValue<__KrForeignValue> not_foreign;
  EXPECT_FALSE(KrForeignValueCreate(kKrNumberTypeInfo, &contents, not_foreign.out()));
  KrAutoValue<__KrError> error(KrTestCatchError());
}

// The finalize callback receives nothing but the contents pointer, so the count is kept in a
// variable at namespace scope. A test using it has to zero it first.
int s_finalized = 0;

void CountFinalize(void *) { s_finalized += 1; }

// A value made by moving hands its contents to the type's finalize once, when it goes.
TEST_F(ForeignTest, MovedContentsAreFinalizedWithTheValue) {
  const uint8_t layout[] = {kKrForeignPrimitiveTypeSInt32};
  // Starting from sint32's descriptor supplies the remaining callbacks, so that the layout and
  // finalize are all that change.
  KrForeignTypeDescriptor descriptor = *KrForeignTypeInfoGetDescriptor(kKrSInt32TypeInfo);
  descriptor.layout = layout;
  descriptor.finalize = CountFinalize;
  KrAutoValue<__KrTypeInfo> type;
  ASSERT_TRUE(KrForeignTypeInfoCreate(&descriptor, type.out()));
  int32_t contents = -12;
  KrAutoValue<__KrForeignValue> value;
  ASSERT_TRUE(KrForeignValueCreateAndRelease(type.get(), &contents, value.out()));
  EXPECT_EQ(*static_cast<int32_t *>(KrForeignValueGetContentsPtr(value.get())), -12);
  // The counter is zeroed right before the release, so a finalize call made while the value was
  // being created would not be counted. The count must be 1 as soon as reset returns.
  s_finalized = 0;
  value.reset();
  EXPECT_EQ(s_finalized, 1);
}

TEST_F(ForeignTest, NotAForeignType) {
  uint32_t contents = 0;
  KrAutoValue<__KrForeignValue> not_foreign;
  EXPECT_FALSE(KrForeignValueCreate(kKrNumberTypeInfo, &contents, not_foreign.out()));
  // Unlike a foreign type that lacks callbacks, a type that is not foreign raises an error;
  // catching it here keeps TearDown from failing the test.
  KrAutoValue<__KrError> error(KrTestCatchError());
}

}  // namespace

namespace {

TEST_F(ForeignTest, ForeignTypesConformThroughTheirBridgeAndBaseTypes) {
  struct Case {
    __KrTypeInfo **source;
    __KrTypeInfo **target;
    bool conforms;
  };
  // Conformance runs both ways between a foreign type and its bridge, and between two foreign
  // types that share one: uint reaches sint through numbers. bool does not reach sint, since one
  // bridges to booleans and the other to numbers.
  const Case kCases[] = {
      {&kKrBoolTypeInfo, &kKrBooleanTypeInfo, true},  {&kKrBooleanTypeInfo, &kKrBoolTypeInfo, true},
      {&kKrSIntTypeInfo, &kKrNumberTypeInfo, true},   {&kKrNumberTypeInfo, &kKrSIntTypeInfo, true},
      {&kKrUIntTypeInfo, &kKrSIntTypeInfo, true},     {&kKrBoolTypeInfo, &kKrSIntTypeInfo, false},
      {&kKrSIntTypeInfo, &kKrBooleanTypeInfo, false}, {&kKrStringTypeInfo, &kKrSIntTypeInfo, false},
  };
  for (const Case &c : kCases) {
    EXPECT_EQ(KrTypeInfoConforms(*c.source, *c.target), c.conforms)
        << KrTestUtf8(KrNameGetString(KrNamedTypeInfoGetName(*c.source))) << " to "
        << KrTestUtf8(KrNameGetString(KrNamedTypeInfoGetName(*c.target)));
  }
  // A type without a bridge reaches its base's name through the base chain.
  KrForeignTypeDescriptor descriptor = *KrForeignTypeInfoGetDescriptor(kKrSIntTypeInfo);
  descriptor.base_type = kKrSIntTypeInfo;
  descriptor.bridge_type = kKrNullTypeInfo;
  KrAutoValue<__KrTypeInfo> derived;
  ASSERT_TRUE(KrForeignTypeInfoCreate(&descriptor, derived.out()));
  EXPECT_TRUE(KrTypeInfoConforms(*derived, kKrSIntTypeInfo));
  // The base's bridge is not inherited: the base type conforms to numbers, but the derived type,
  // with its own bridge removed, does not. It therefore cannot reach uint either, which sint does
  // through that shared bridge.
  EXPECT_FALSE(KrTypeInfoConforms(*derived, kKrNumberTypeInfo));
  EXPECT_FALSE(KrTypeInfoConforms(*derived, kKrUIntTypeInfo));
}

}  // namespace
