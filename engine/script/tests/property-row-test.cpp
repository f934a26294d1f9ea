// Property rows: getters and setters called through the rows' kinds, with
// range checks, optional and mixed storage, enumerations, sets, custom types
// and lists.
#include "engine/script/property-row.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/runtime/containers.h"
#include "engine/script/error-list.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// What the test's properties store natively; getters and setters reach it
// through the target.
struct Backing {
  // Rows of the 8-bit and 16-bit kinds share these 32-bit fields, so a refusal at 32768 or 256 has
  // to come from the row's kind and not from the width of the storage.
  int32_t integer = 0;
  uint32_t unsigned_integer = 0;
  // When false, GetOptionalUnsigned answers that there is no value. SetOptionalUnsigned updates it
  // on every call.
  bool has_value = true;
  // Makes the two mixed getters report mixed. No setter changes it.
  bool mixed = false;
  // Setters raise it and nothing here lowers it, so a test that has already set a value must reset
  // it before checking that a refused one never reached the setter.
  bool setter_called = false;
  bool setter_got_none = false;
  KrRectangle32 rectangle = {};
  // The three lists own their arrays, built by CopyList and freed by FreeList. The string list
  // also holds one reference on each element.
  KrPropertyList<KrExecPoint> points = {};
  KrPropertyList<int32_t> integers = {};
  KrPropertyList<__KrString *> strings = {};
  // Owns one reference, given up in TearDown. Null means that there is no string.
  __KrString *string = nullptr;
  uint32_t enumeration = 0;
  uint32_t bits = 0;
  int custom_frees = 0;
};

// The cast is unchecked: it holds because the tests that use these accessors pass the address of a
// Backing as the target.
Backing &B(void *target) { return *static_cast<Backing *>(target); }

// Gives r_to an array of its own. Whatever r_to held before is overwritten without being freed, so
// the list setters call FreeList on their field first. An empty source yields null elements and no
// allocation.
template <typename T>
bool CopyList(const KrPropertyList<T> &from, KrPropertyList<T> &r_to) {
  r_to.count = from.count;
  r_to.elements = nullptr;
  if (from.count == 0) return true;
  if (!KrMemoryNewArray(from.count, r_to.elements)) return false;
  for (uint32_t index = 0; index < from.count; ++index) {
    r_to.elements[index] = from.elements[index];
    // FreeList releases the elements of every list it is given, so a copy that merely shared the
    // pointers would release each string once too often.
    if constexpr (std::is_pointer_v<T>) KrValueRetain(r_to.elements[index]);
  }
  return true;
}

// Elements are released before the array that holds them goes. Resetting the list to empty lets
// TearDown call this again after a setter has done so, with nothing left to release.
template <typename T>
void FreeList(KrPropertyList<T> &x_list) {
  if constexpr (std::is_pointer_v<T>)
    for (uint32_t index = 0; index < x_list.count; ++index) KrValueRelease(x_list.elements[index]);
  KrMemoryDeleteArray(x_list.elements);
  x_list = {};
}

void GetInteger(KrExecContext &, void *target, void *storage) { *static_cast<int32_t *>(storage) = B(target).integer; }
// Also the setter for 16-bit rows, which still hand it a full int32_t to read.
void SetInteger(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).integer = *static_cast<int32_t *>(storage);
}
void GetUnsigned(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = B(target).unsigned_integer;
}
void SetUnsigned(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).unsigned_integer = *static_cast<uint32_t *>(storage);
}
// The storage holds a pointer to the value. A value is written through that pointer; "none" is
// told by nulling the pointer itself, which the caller sees because slot is a reference to it.
void GetOptionalUnsigned(KrExecContext &, void *target, void *storage) {
  uint32_t *&slot = *static_cast<uint32_t **>(storage);
  if (B(target).has_value)
    *slot = B(target).unsigned_integer;
  else
    slot = nullptr;
}
// One level less than in the getter: storage points straight at the value, and a null storage
// means that the property is being emptied.
void SetOptionalUnsigned(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).setter_got_none = storage == nullptr;
  B(target).has_value = storage != nullptr;
  if (storage != nullptr) B(target).unsigned_integer = *static_cast<uint32_t *>(storage);
}
// When mixed, or without a string, frame.value is left as the caller prepared it. Otherwise the
// caller receives a reference of its own.
void GetMixedString(KrExecContext &, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<__KrString *> *>(storage);
  frame.mixed = B(target).mixed;
  if (!frame.mixed && B(target).string != nullptr) frame.value = KrValueRetain(B(target).string);
}
// The value is filled in even when mixed is set, so the caller has to go by the flag and not by
// the number.
void GetMixedUnsigned(KrExecContext &, void *target, void *storage) {
  auto &frame = *static_cast<KrPropertyMixed<uint32_t> *>(storage);
  frame.mixed = B(target).mixed;
  frame.value = B(target).unsigned_integer;
}
void SetString(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  KrValueAssign(B(target).string, *static_cast<__KrString **>(storage));
}
// Retained for the caller, since the backing keeps its own reference until TearDown.
void GetString(KrExecContext &, void *target, void *storage) {
  __KrString *&slot = *static_cast<__KrString **>(storage);
  slot = B(target).string != nullptr ? KrValueRetain(B(target).string) : nullptr;
}
void GetRectangle32(KrExecContext &, void *target, void *storage) {
  *static_cast<KrRectangle32 *>(storage) = B(target).rectangle;
}
void SetRectangle32(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).rectangle = *static_cast<KrRectangle32 *>(storage);
}
// Hands out a copy, so that the caller can dispose of its array without touching backing.points.
void GetPoints(KrExecContext &, void *target, void *storage) {
  CopyList(B(target).points, *static_cast<KrPropertyList<KrExecPoint> *>(storage));
}
void SetPoints(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  // Must come before the copy, which overwrites the elements pointer and would lose the old array.
  FreeList(B(target).points);
  CopyList(*static_cast<KrPropertyList<KrExecPoint> *>(storage), B(target).points);
}
// The point-list kind hands raw arrays back and forth.
void GetRawPoints(KrExecContext &, void *target, void *storage) {
  auto &list = *static_cast<KrPropertyList<KrExecPoint> *>(storage);
  const KrPropertyList<KrExecPoint> &points = B(target).points;
  // Emptied first because the resize starts from a null array of 0 elements, and because the early
  // return below must leave a count of 0. The count is set only once the array exists.
  list = {};
  if (points.count == 0 || !KrResizeRawArray(list.elements, 0, points.count, sizeof(KrExecPoint))) return;
  list.count = points.count;
  for (uint32_t index = 0; index < points.count; ++index) list.elements[index] = points.elements[index];
}
void GetIntegers(KrExecContext &, void *target, void *storage) {
  CopyList(B(target).integers, *static_cast<KrPropertyList<int32_t> *>(storage));
}
void SetIntegers(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  FreeList(B(target).integers);
  CopyList(*static_cast<KrPropertyList<int32_t> *>(storage), B(target).integers);
}
void GetStrings(KrExecContext &, void *target, void *storage) {
  CopyList(B(target).strings, *static_cast<KrPropertyList<__KrString *> *>(storage));
}
void SetStrings(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  FreeList(B(target).strings);
  CopyList(*static_cast<KrPropertyList<__KrString *> *>(storage), B(target).strings);
}
void GetEnum(KrExecContext &, void *target, void *storage) {
  *static_cast<uint32_t *>(storage) = B(target).enumeration;
}
void SetEnum(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).enumeration = *static_cast<uint32_t *>(storage);
}
void GetBits(KrExecContext &, void *target, void *storage) { *static_cast<uint32_t *>(storage) = B(target).bits; }
void SetBits(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).bits = *static_cast<uint32_t *>(storage);
}
// One slot of every shape, kept as the setter received it.
KrExecValue g_slot = {};
// kType picks the shape of the storage: a retained value pointer for Any and Name, a whole
// KrExecValue for None, and raw bytes for the rest. The raw copy always moves
// sizeof(g_slot.bytes), even for a bool, so the storage must be that large.
template <uint32_t kType>
void GetSlot(KrExecContext &, void *, void *storage) {
  if constexpr (kType == kKrExecValueTypeAny || kType == kKrExecValueTypeName)
    *static_cast<__KrValue **>(storage) = KrValueRetain(g_slot.valueref);
  else if constexpr (kType == kKrExecValueTypeNone)
    EXPECT_TRUE(KrExecValueCopy(g_slot, *static_cast<KrExecValue *>(storage)));
  else
    memcpy(storage, g_slot.bytes, sizeof(g_slot.bytes));
}
template <uint32_t kType>
void SetSlot(KrExecContext &, void *, void *storage) {
  // Has to run while g_slot.type still describes the old contents, which is why the new type is
  // written last.
  KrExecValueRelease(g_slot);
  if constexpr (kType == kKrExecValueTypeAny || kType == kKrExecValueTypeName) {
    g_slot.valueref = KrValueRetain(*static_cast<__KrValue **>(storage));
  } else if constexpr (kType == kKrExecValueTypeNone) {
    EXPECT_TRUE(KrExecValueCopy(*static_cast<KrExecValue *>(storage), g_slot));
    // The copy brought its own type along. Going on would overwrite it with kKrExecValueTypeNone,
    // and the next read would lose the value.
    return;
  } else {
    memcpy(g_slot.bytes, storage, sizeof(g_slot.bytes));
  }
  g_slot.type = kType;
}
// Writes nothing to the storage, so the status is the only sign of failure.
void GetFails(KrExecContext &context, void *, void *) { context.setStatus(kKrExecStatusError); }

// The 1 in the last column makes "secret" a name that enumerations still read but refuse to set.
// For italic the set test expects bit 3, although its number 35 lies beyond a 32-bit mask; 3 is
// both the row's index and 35 modulo 32.
const KrEnumTypeInfoRow kStyleRows[] = {{"plain", 0, 0}, {"bold", 1, 0}, {"secret", 2, 1}, {"italic", 35, 0}};
// The 4 is the length of kStyleRows and has to change with it.
const KrEnumTypeInfo kStyles = {"Test.Styles", 4, kStyleRows};

// A custom type holding one integer parsed from "#n" text.
Backing *g_custom_backing = nullptr;
// "#12" drops its first character and stores 12. Text that is empty or lacks the "#" is refused
// before the storage is written.
bool ParseCustom(KrExecContext &, __KrString *text, void *r_storage) {
  const std::string chars = KrTestText(text);
  if (chars.empty() || chars[0] != '#') return false;
  *static_cast<int32_t *>(r_storage) = std::stoi(chars.substr(1));
  return true;
}
// The new string goes over to r_value and is not released here; SetText fills its value in the
// same way.
bool FormatCustom(KrExecContext &, void *storage, KrExecValue &r_value) {
  __KrString *text;
  if (!KrStringFormat(text, "#%d", *static_cast<int32_t *>(storage))) return false;
  KrExecValueSetFromValue(r_value, text);
  return true;
}
// An int32_t needs no freeing, so this only counts calls. It gets no target, hence the global
// pointer to the current fixture's backing.
void FreeCustom(KrExecContext &, void *) { ++g_custom_backing->custom_frees; }
// The size must match the type that the parse, format, getter and setter functions cast the
// storage to.
const KrCustomTypeInfo kCustom = {"Test.Custom", sizeof(int32_t), ParseCustom, FormatCustom, FreeCustom};
void GetCustom(KrExecContext &, void *target, void *storage) { *static_cast<int32_t *>(storage) = B(target).integer; }
void SetCustom(KrExecContext &, void *target, void *storage) {
  B(target).setter_called = true;
  B(target).integer = *static_cast<int32_t *>(storage);
}

// type_info carries no type of its own, so it has to suit the kind: a KrEnumTypeInfo for sets and
// enumerations, a KrCustomTypeInfo for custom types. A row that is only read may pass a null
// setter.
KrPropertyInfo Row(KrPropertyValueKind kind, KrPropertyGetter getter, KrPropertySetter setter,
                   const void *type_info = nullptr) {
  return KrPropertyInfo{1, 0, kind, type_info, getter, setter, 0, 0, 0};
}

class PropertyRowTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KrErrorListsCreate());
    // Each test runs in a new fixture object, so the pointer has to be renewed every time.
    g_custom_backing = &backing;
  }
  // Backing has no destructor, so what the setters stored is freed by hand, before the base class
  // tears down.
  void TearDown() override {
    KrValueRelease(backing.string);
    FreeList(backing.points);
    FreeList(backing.integers);
    FreeList(backing.strings);
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }

  std::string Errors() { return KrTestExecErrors(); }

  // Sets the row from text; true when the context's status stayed normal.
  bool SetText(const KrPropertyInfo &row, const char *text) {
    KrExecContext context(nullptr, nullptr, nullptr);
    context.setLineAndColumn(7, 3);
    KrExecValue value;
    KrExecValueSetFromValue(value, KrTestString(text));
    KrPropertyInfoCallSetter(context, row, &backing, value);
    // The text is released as soon as the setter returns, so a setter that wants to keep it must
    // hold a reference of its own.
    KrExecValueRelease(value);
    return !context.hasError();
  }

  // Reads through the row and converts the answer to a string, so one comparison covers both the
  // getter's storage and the type the row gave the result. Only for rows expected to succeed, as
  // an error in the context fails the test.
  std::string GetText(const KrPropertyInfo &row) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrExecValue result;
    KrPropertyInfoCallGetter(context, row, &backing, result);
    EXPECT_FALSE(context.hasError());
    KrExecValue text{};
    EXPECT_TRUE(context.convertExecValue(result.type, result, kKrExecValueTypeString, text));
    // Copied into a std::string before the release below ends this use of the value.
    std::string answer = KrTestText(static_cast<__KrString *>(text.valueref));
    KrExecValueRelease(text);
    return answer;
  }

  Backing backing;
};

TEST_F(PropertyRowTest, RangedKindsAcceptTheirLimitsAndRefuseBeyondWithError453) {
  struct Case {
    KrPropertyValueKind kind;
    const char *text;
    bool accepted;
  };
  // The optional and mixed kinds obey the same limits as the plain ones. 40000 is too large for 16
  // signed bits but fine for Int32, and 4000000000 exceeds the signed maximum of 2147483647 yet
  // fits UInt32.
  const Case kCases[] = {
      {kKrPropertyTypeInt16, "-32768", true},         {kKrPropertyTypeInt16, "32767", true},
      {kKrPropertyTypeInt16, "32768", false},         {kKrPropertyTypeInt16, "-32769", false},
      {kKrPropertyTypeUInt16, "65535", true},         {kKrPropertyTypeUInt16, "65536", false},
      {kKrPropertyTypeOptionalUInt8, "255", true},    {kKrPropertyTypeOptionalUInt8, "256", false},
      {kKrPropertyTypeOptionalInt16, "-32768", true}, {kKrPropertyTypeOptionalInt16, "40000", false},
      {kKrPropertyTypeMixedInt16, "32768", false},    {kKrPropertyTypeMixedOptionalUInt8, "300", false},
      {kKrPropertyTypeInt32, "40000", true},          {kKrPropertyTypeUInt32, "4000000000", true},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(testing::Message() << test.kind << " " << test.text);
    // Errors() is compared as a whole, so an error left by the previous case would spoil the next.
    KrExecErrors->clear();
    backing.setter_called = false;
    // The accessors must match the sign of the kind: -32768 kept in the unsigned field would print
    // as 4294934528.
    const bool is_signed = test.kind == kKrPropertyTypeInt16 || test.kind == kKrPropertyTypeOptionalInt16 ||
                           test.kind == kKrPropertyTypeMixedInt16 || test.kind == kKrPropertyTypeInt32;
    const KrPropertyInfo row =
        is_signed ? Row(test.kind, GetInteger, SetInteger) : Row(test.kind, GetUnsigned, SetUnsigned);
    EXPECT_EQ(SetText(row, test.text), test.accepted);
    EXPECT_EQ(backing.setter_called, test.accepted);
    EXPECT_EQ(Errors(), test.accepted ? "" : "453,7,3");
    if (test.accepted && is_signed) {
      EXPECT_EQ(std::to_string(backing.integer), test.text);
    }
    if (test.accepted && !is_signed) {
      EXPECT_EQ(std::to_string(backing.unsigned_integer), test.text);
    }
  }
}

TEST_F(PropertyRowTest, AFailedConversionCallsNoSetterAndRecordsNothing) {
  const KrPropertyInfo row = Row(kKrPropertyTypeInt32, GetInteger, SetInteger);
  // "abc" fails while being turned into a number, before any range check, so the context reports
  // an error but no 453 is recorded.
  EXPECT_FALSE(SetText(row, "abc"));
  EXPECT_FALSE(backing.setter_called);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PropertyRowTest, OptionalPropertiesSetToEmptyPassNoValueAndReadEmpty) {
  const KrPropertyInfo row = Row(kKrPropertyTypeOptionalUInt32, GetOptionalUnsigned, SetOptionalUnsigned);
  backing.unsigned_integer = 12;
  EXPECT_EQ(GetText(row), "12");
  // Empty text reaches the setter as null storage, which clears has_value; the getter then nulls
  // its slot and the row reads "". Setting "9" turns has_value on again.
  EXPECT_TRUE(SetText(row, ""));
  EXPECT_TRUE(backing.setter_got_none);
  EXPECT_EQ(GetText(row), "");
  EXPECT_TRUE(SetText(row, "9"));
  EXPECT_FALSE(backing.setter_got_none);
  EXPECT_EQ(GetText(row), "9");
}

TEST_F(PropertyRowTest, SetsIgnoreUnknownNamesAndMatchNamesExactly) {
  const KrPropertyInfo row = Row(kKrPropertyTypeSet, GetBits, SetBits, &kStyles);
  // bold gives bit 1 and italic bit 3, a mask of 10. "underline" has no row and is skipped without
  // failing the set.
  EXPECT_TRUE(SetText(row, "bold,underline,italic"));
  EXPECT_EQ(backing.bits, (1u << 1) | (1u << 3));
  EXPECT_EQ(GetText(row), "bold,italic");
  // The capital makes this an unknown name, so the set succeeds with no bits and clears what was
  // there.
  EXPECT_TRUE(SetText(row, "Bold"));
  EXPECT_EQ(backing.bits, 0u);
  EXPECT_EQ(GetText(row), "");
}

TEST_F(PropertyRowTest, EnumerationsMatchCaselesslyAndRefuseHiddenNames) {
  const KrPropertyInfo row = Row(kKrPropertyTypeEnum, GetEnum, SetEnum, &kStyles);
  EXPECT_TRUE(SetText(row, "BOLD"));
  EXPECT_EQ(backing.enumeration, 1u);
  // The refusal records 855 and leaves the 1 stored by "BOLD" in place.
  EXPECT_FALSE(SetText(row, "secret"));
  EXPECT_EQ(Errors(), "855,7,3");
  EXPECT_EQ(backing.enumeration, 1u);
  // Written past the setter, to show that a hidden name is refused only on the way in.
  backing.enumeration = 2;
  EXPECT_EQ(GetText(row), "secret");
}

TEST_F(PropertyRowTest, MixedTextReadsMixed) {
  const KrPropertyInfo row = Row(kKrPropertyTypeMixedString, GetMixedString, SetString);
  backing.string = KrTestString("Helvetica");
  EXPECT_EQ(GetText(row), "Helvetica");
  backing.mixed = true;
  EXPECT_EQ(GetText(row), "mixed");
  // The getter fills a KrPropertyMixed frame, but the setter is handed a plain string pointer, so
  // SetString serves here as well.
  EXPECT_TRUE(SetText(row, "Times"));
  // Looks at the backing directly: mixed is still true, so GetText would go on answering "mixed".
  EXPECT_EQ(KrTestText(backing.string), "Times");
}

TEST_F(PropertyRowTest, MixedFourByteValuesReadWhatTheGetterStored) {
  // The getter's frame holds a uint32_t although the kind is a 16-bit one, so the row has to read
  // the value at that width.
  const KrPropertyInfo row = Row(kKrPropertyTypeMixedUInt16, GetMixedUnsigned, SetUnsigned);
  backing.unsigned_integer = 1234;
  EXPECT_EQ(GetText(row), "1234");
  backing.mixed = true;
  EXPECT_EQ(GetText(row), "mixed");
}

TEST_F(PropertyRowTest, NoStringReadsEmpty) {
  const KrPropertyInfo row = Row(kKrPropertyTypeString, GetString, SetString);
  // A null string from the getter counts as empty text and not as an error, which GetText would
  // report.
  EXPECT_EQ(GetText(row), "");
}

TEST_F(PropertyRowTest, WidthAndHeightRectanglesReadAndSetAsBounds) {
  const KrPropertyInfo row = Row(kKrPropertyTypeRectangle32, GetRectangle32, SetRectangle32);
  backing.rectangle = {10, 20, 30, 40};
  // Right and bottom are sums: 10 + 30 = 40 and 20 + 40 = 60. Setting the same text takes the
  // differences back to width 30 and height 40.
  EXPECT_EQ(GetText(row), "10,20,40,60");
  backing.rectangle = {};
  EXPECT_TRUE(SetText(row, "10,20,40,60"));
  EXPECT_EQ(backing.rectangle.x, 10);
  EXPECT_EQ(backing.rectangle.y, 20);
  EXPECT_EQ(backing.rectangle.width, 30);
  EXPECT_EQ(backing.rectangle.height, 40);
  // Two numbers don't make a rectangle, and the refusal records 854.
  EXPECT_FALSE(SetText(row, "10,20"));
  EXPECT_EQ(Errors(), "854,7,3");
}

TEST_F(PropertyRowTest, PointListsKeepTheirBreakMarkerAsAnEmptyLine) {
  const KrPropertyInfo row = Row(kKrPropertyTypeLinesOfPoints, GetPoints, SetPoints);
  // The empty line is stored as a point of its own, equal to kKrBreakPoint, so two points and a
  // gap count 3.
  EXPECT_TRUE(SetText(row, "1,2\n\n3,4"));
  ASSERT_EQ(backing.points.count, 3u);
  EXPECT_EQ(backing.points.elements[1].x, kKrBreakPoint.x);
  EXPECT_EQ(backing.points.elements[1].y, kKrBreakPoint.y);
  EXPECT_EQ(backing.points.elements[2].y, 4);
  EXPECT_EQ(GetText(row), "1,2\n\n3,4");
  // One unreadable line fails the whole text with 849; the point-list kind in the next test
  // accepts such text.
  EXPECT_FALSE(SetText(row, "1,2\nx"));
  EXPECT_EQ(Errors(), "849,7,3");
}

TEST_F(PropertyRowTest, PointListTextKeepsWhatCanBeRead) {
  const KrPropertyInfo row = Row(kKrPropertyTypePointList, GetRawPoints, SetPoints);
  EXPECT_TRUE(SetText(row, "1,2\n\n3,4"));
  ASSERT_EQ(backing.points.count, 3u);
  EXPECT_TRUE(KrPointIsBreak(backing.points.elements[1]));
  EXPECT_EQ(GetText(row), "1,2\n\n3,4");
  // Here the bad line raises no error and the set succeeds. Only the first point is pinned down;
  // the check allows for more than one.
  EXPECT_TRUE(SetText(row, "5,6\nx"));
  EXPECT_EQ(Errors(), "");
  ASSERT_GE(backing.points.count, 1u);
  EXPECT_EQ(backing.points.elements[0].x, 5);
}

TEST_F(PropertyRowTest, IntegerAndStringListsSplitAndJoin) {
  const KrPropertyInfo integers = Row(kKrPropertyTypeItemsOfInt32s, GetIntegers, SetIntegers);
  // The empty item between the commas reads as 0, and the comma at the end adds no item: 1, 0, -3.
  EXPECT_TRUE(SetText(integers, "1,,-3,"));
  ASSERT_EQ(backing.integers.count, 3u);
  EXPECT_EQ(backing.integers.elements[1], 0);
  EXPECT_EQ(GetText(integers), "1,0,-3");
  // An item that is no number gives 453, the code that the range checks use.
  EXPECT_FALSE(SetText(integers, "1,a"));
  EXPECT_EQ(Errors(), "453,7,3");

  const KrPropertyInfo strings = Row(kKrPropertyTypeLinesOfStrings, GetStrings, SetStrings);
  EXPECT_TRUE(SetText(strings, "a\n\nc"));
  ASSERT_EQ(backing.strings.count, 3u);
  EXPECT_EQ(KrTestText(backing.strings.elements[1]), "");
  EXPECT_EQ(GetText(strings), "a\n\nc");
  // Empty text means no strings at all, not one empty string, while the empty line within "a\n\nc"
  // above does count.
  EXPECT_TRUE(SetText(strings, ""));
  EXPECT_EQ(backing.strings.count, 0u);
  EXPECT_EQ(GetText(strings), "");
}

TEST_F(PropertyRowTest, CustomTypesParseFormatAndFreeTheirStorage) {
  const KrPropertyInfo row = Row(kKrPropertyTypeCustom, GetCustom, SetCustom, &kCustom);
  backing.integer = 5;
  EXPECT_EQ(GetText(row), "#5");
  // One free for the storage the getter filled; the set below adds another for the storage that
  // was parsed into.
  EXPECT_EQ(backing.custom_frees, 1);
  EXPECT_TRUE(SetText(row, "#12"));
  EXPECT_EQ(backing.integer, 12);
  EXPECT_EQ(backing.custom_frees, 2);
  backing.setter_called = false;
  // Without the "#" ParseCustom refuses, and the setter must not run on storage that was never
  // filled.
  EXPECT_FALSE(SetText(row, "12"));
  EXPECT_FALSE(backing.setter_called);
}

TEST_F(PropertyRowTest, EveryShapeRoundTripsThroughItsSlot) {
  // Stands in for the colour parser and knows a single text. Its parts widen from 8 to 16 bits by
  // a factor of 257, so 128 becomes 0x8080.
  KrTheExecColorParser = [](__KrString *text, KrColor &r_color) {
    if (KrTestText(text) != "255,128,0") return false;
    r_color = KrColor{0xFFFF, 0x8080, 0};
    return true;
  };
  struct Case {
    KrPropertyInfo row;
    const char *text;
    const char *read;  // what the getter then answers as text
  };
  // In each row the getter and the setter take the same kType, because both interpret the one
  // g_slot. "TRUE" read back as "true" shows that the value passed through a bool and wasn't kept
  // as text.
  const Case kCases[] = {
      {Row(kKrPropertyTypeAny, GetSlot<kKrExecValueTypeAny>, SetSlot<kKrExecValueTypeAny>), "any text", "any text"},
      {Row(kKrPropertyTypeName, GetSlot<kKrExecValueTypeName>, SetSlot<kKrExecValueTypeName>), "Word", "Word"},
      {Row(kKrPropertyTypeExecValue, GetSlot<kKrExecValueTypeNone>, SetSlot<kKrExecValueTypeNone>), "kept", "kept"},
      {Row(kKrPropertyTypeBool, GetSlot<kKrExecValueTypeBool>, SetSlot<kKrExecValueTypeBool>), "TRUE", "true"},
      {Row(kKrPropertyTypeDouble, GetSlot<kKrExecValueTypeDouble>, SetSlot<kKrExecValueTypeDouble>), "2.25", "2.25"},
      {Row(kKrPropertyTypeChar, GetSlot<kKrExecValueTypeChar>, SetSlot<kKrExecValueTypeChar>), "q", "q"},
      {Row(kKrPropertyTypePoint, GetSlot<kKrExecValueTypePoint>, SetSlot<kKrExecValueTypePoint>), "3,-4", "3,-4"},
      {Row(kKrPropertyTypeRectangle, GetSlot<kKrExecValueTypeRectangle>, SetSlot<kKrExecValueTypeRectangle>),
       "1,2,11,22", "1,2,11,22"},
      {Row(kKrPropertyTypeColor, GetSlot<kKrExecValueTypeColor>, SetSlot<kKrExecValueTypeColor>), "255,128,0",
       "255,128,0"},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    EXPECT_TRUE(SetText(test.row, test.text));
    EXPECT_EQ(GetText(test.row), test.read);
  }
  // g_slot and the colour hook are globals that TearDown doesn't touch, so they are put back here
  // for later tests.
  KrExecValueRelease(g_slot);
  KrTheExecColorParser = nullptr;
}

TEST_F(PropertyRowTest, ASetWithoutATextFormCallsNoSetter) {
  const KrPropertyInfo row = Row(kKrPropertyTypeSet, GetBits, SetBits, &kStyles);
  KrAutoValue<__KrProperList> list;
  ASSERT_TRUE(KrProperListCreateMutable(list.out()));
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value;
  // The extra reference belongs to value, which is released below, while the auto value gives up
  // its own at the end of the test.
  KrExecValueSetFromValue(value, KrValueRetain(list.get()));
  KrPropertyInfoCallSetter(context, row, &backing, value);
  KrExecValueRelease(value);
  // The failure shows in the context's status alone: no setter call and no recorded error.
  EXPECT_TRUE(context.hasError());
  EXPECT_FALSE(backing.setter_called);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PropertyRowTest, FailingGettersAndReadOnlyKindsAnswerErrors) {
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue result;
  KrPropertyInfoCallGetter(context, Row(kKrPropertyTypeInt32, GetFails, nullptr), &backing, result);
  EXPECT_TRUE(context.hasError());
  // After a failed getter the result has the type None, so there is nothing to convert or release.
  EXPECT_EQ(result.type, kKrExecValueTypeNone);
  // The row does carry a setter; it is the read-only kind that stops it from being called.
  EXPECT_FALSE(SetText(Row(kKrPropertyTypeUInt32ReadOnly, GetUnsigned, SetUnsigned), "1"));
  EXPECT_FALSE(backing.setter_called);
}

TEST(PropertyListTextTest, SplittingAndJoiningFollowTheDelimiters) {
  struct Case {
    const char *text;
    uint32_t count;
    bool ok;
  };
  // A delimiter closes an item, so a trailing one opens no other: "1,2," counts 2, "," counts one
  // empty item and "1,," counts 2. Only text without any characters counts 0.
  const Case kCases[] = {
      {"", 0, true},  {"1", 1, true},   {"1,2", 2, true},  {"1,2,", 2, true},
      {",", 1, true}, {"1,,", 2, true}, {"1,x", 0, false},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.text);
    KrAutoValue<__KrString> text(KrTestString(test.text));
    // Starts at a count that no row expects, so the empty text passes only if the split really
    // writes 0.
    uint32_t count = 99;
    double *reals = nullptr;
    EXPECT_EQ(KrStringSplitToReals(text.get(), ',', count, reals), test.ok);
    if (test.ok) {
      EXPECT_EQ(count, test.count);
    }
    // reals starts as null and is freed for failing rows too.
    KrMemoryDeleteArray(reals);
  }
  const double kReals[] = {1.5, -2};
  KrAutoValue<__KrString> joined;
  ASSERT_TRUE(KrStringJoinReals(kReals, 2, '\n', joined.out()));
  // Each real is written with six decimals, so 1.5 becomes 1.500000.
  EXPECT_EQ(KrTestText(joined.get()), "1.500000\n-2.000000");
  // Joining no reals succeeds with an empty string, replacing the text from the first join.
  ASSERT_TRUE(KrStringJoinReals(kReals, 0, '\n', joined.out()));
  EXPECT_EQ(KrTestText(joined.get()), "");
}

}  // namespace
