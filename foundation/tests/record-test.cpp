// Records: creation against record typeinfos and its conformance errors,
// fetches and stores by caseless field name, copies, the round trip through
// arrays, and the value core's equality, hash and description of records.
#include <string>
#include <vector>

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/record.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/typeinfo.h"

namespace {

using AutoRecord = KrAutoValue<__KrRecord>;
using AutoType = KrAutoValue<__KrTypeInfo>;
using AutoValue = KrAutoValue<__KrValue>;

// Turns a null string, or one that gives no C string, into "", since building a std::string from a
// null pointer is undefined. The result is a copy, so it stays valid after the source string is
// released.
std::string Text(__KrString *string) {
  const char *text = string != nullptr ? KrStringGetCString(string) : nullptr;
  return text != nullptr ? text : "";
}

// The message of the pending error, which is cleared; empty when none.
std::string CatchMessage() {
  // KrErrorCatch hands the pending error to the caller, who then owns it. The message has to be
  // copied out before the release below, because the error may go away with it.
  __KrError *error = nullptr;
  if (!KrErrorCatch(error)) return "";
  std::string message = Text(KrErrorGetMessage(error));
  KrValueRelease(error);
  return message;
}

// The caller owns the returned string; the tests put it straight into an AutoValue.
__KrValue *String(const char *text) { return KrTestString(text); }

// Fixture with two record types. m_type has the fields Width (number) and label (string), neither
// of which accepts kKrNull. m_optional_type has the single field count, an optional number, so a
// record of it conforms even when nothing has been stored.
class RecordTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    // Has to come before optional_fields is filled in, as that table takes the pointer held by
    // m_optional_number.
    ASSERT_TRUE(KrOptionalTypeInfoCreate(kKrNumberTypeInfo, m_optional_number.out()));
    // Field names are given in mixed case so that every lookup below is caseless.
    const KrRecordTypeFieldInfo fields[] = {{KrNAME("Width"), kKrNumberTypeInfo},
                                            {KrNAME("label"), kKrStringTypeInfo}};
    ASSERT_TRUE(KrRecordTypeInfoCreate(fields, 2, m_type.out()));
    const KrRecordTypeFieldInfo optional_fields[] = {{KrNAME("count"), m_optional_number.get()}};
    ASSERT_TRUE(KrRecordTypeInfoCreate(optional_fields, 1, m_optional_type.out()));
  }

  // Builds an immutable m_type record and passes its one reference to the caller, who must release
  // it or wrap it in an AutoRecord. The two values are released when this returns; the record
  // lives on because it holds references of its own.
  __KrRecord *Make(int32_t width, const char *label) {
    AutoValue values[] = {AutoValue(KrTestNumber(width)), AutoValue(String(label))};
    // KrRecordCreate takes bare pointers matched to fields by position: index 0 is Width, index 1
    // is label.
    __KrValue *raw[] = {values[0].get(), values[1].get()};
    __KrRecord *record = nullptr;
    EXPECT_TRUE(KrRecordCreate(m_type.get(), raw, 2, record));
    return record;
  }

  // Returns the value borrowed from the record: don't release it, and don't use it after the
  // record is gone. The check is an EXPECT because gtest's ASSERT macros can only be used in
  // functions returning void.
  __KrValue *Fetch(__KrRecord *record, __KrName *field) {
    __KrValue *value = nullptr;
    EXPECT_TRUE(KrRecordFetchValue(record, field, value));
    return value;
  }

  AutoType m_optional_number;
  AutoType m_type;
  AutoType m_optional_type;
};

TEST_F(RecordTest, CreatedRecordsHoldTheirValuesUnderCaselessNames) {
  AutoRecord record(Make(12, "twelve"));
  EXPECT_FALSE(KrRecordIsMutable(record.get()));
  EXPECT_EQ(KrValueGetTypeInfo(record.get()), m_type.get());
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(Fetch(record.get(), KrNAME("width")))), 12);
  EXPECT_EQ(Text(static_cast<__KrString *>(Fetch(record.get(), KrNAME("LABEL")))), "twelve");

  // An unknown field makes the fetch return false without raising an error, so callers can't rely
  // on a pending error after every false.
  __KrValue *value = nullptr;
  EXPECT_FALSE(KrRecordFetchValue(record.get(), KrNAME("height"), value));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(RecordTest, IteratesFieldsInOrder) {
  AutoRecord record(Make(3, "three"));
  // Iteration starts from a cursor of 0, and each successful call moves it on: 0 to 1 for Width, 1
  // to 2 for label. The third call returns false and leaves it at 2.
  uintptr_t cursor = 0;
  __KrName *field = nullptr;
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrRecordIterate(record.get(), cursor, field, value));
  EXPECT_EQ(field, KrNAME("Width"));
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)), 3);
  ASSERT_TRUE(KrRecordIterate(record.get(), cursor, field, value));
  EXPECT_EQ(field, KrNAME("label"));
  EXPECT_FALSE(KrRecordIterate(record.get(), cursor, field, value));
  EXPECT_EQ(cursor, 2u);
}

TEST_F(RecordTest, CreationRefusesTooFewValues) {
  AutoValue width(KrTestNumber(1));
  // One value for the two fields of m_type.
  __KrValue *values[] = {width.get()};
  AutoRecord record;
  EXPECT_FALSE(KrRecordCreate(m_type.get(), values, 1, record.out()));
  EXPECT_EQ(CatchMessage(), "record does not conform to target type: not enough fields");
}

TEST_F(RecordTest, CreationRefusesAValueOfAnotherType) {
  AutoValue width(KrTestNumber(5));
  // A number in the position of the string field. Its value, 6, is what the message below shows in
  // describing the refused value.
  AutoValue wrong(KrTestNumber(6));
  __KrValue *values[] = {width.get(), wrong.get()};
  AutoRecord record;
  EXPECT_FALSE(KrRecordCreate(m_type.get(), values, 2, record.out()));
  // Caught by hand rather than with CatchMessage, because the error's typeinfo and info array are
  // checked as well. The holder keeps the error alive until the end of the test, and with it the
  // values borrowed from its info.
  __KrError *error = nullptr;
  ASSERT_TRUE(KrErrorCatch(error));
  KrAutoValue<__KrError> holder(error);
  EXPECT_EQ(KrValueGetTypeInfo(error), kKrGenericErrorTypeInfo);
  EXPECT_EQ(Text(KrErrorGetMessage(error)),
            "record field 6 does not conform to target type <type: brindlex.lang.string>");
  __KrValue *info = nullptr;
  ASSERT_TRUE(KrArrayFetchValue(KrErrorGetInfo(error), false, KrNAME("field"), info));
  // Compares pointers: the info carries the refused value itself, not a copy.
  EXPECT_EQ(info, wrong.get());
  ASSERT_TRUE(KrArrayFetchValue(KrErrorGetInfo(error), false, KrNAME("type"), info));
  EXPECT_EQ(info, kKrStringTypeInfo);
}

// A record has no description to put into the message, so the error falls
// back to a plain reason instead of leaving nothing pending.
TEST_F(RecordTest, ANestedRecordOfTheWrongTypeStillRaisesAnError) {
  const KrRecordTypeFieldInfo fields[] = {{KrNAME("inner"), m_type.get()}};
  AutoType outer;
  ASSERT_TRUE(KrRecordTypeInfoCreate(fields, 1, outer.out()));
  AutoValue count(KrTestNumber(1));
  // A number conforms to the optional number field, so the inner record is valid in itself. It is
  // refused below only because its typeinfo is not the m_type that the outer field asks for.
  __KrValue *inner_values[] = {count.get()};
  AutoRecord other;
  ASSERT_TRUE(KrRecordCreate(m_optional_type.get(), inner_values, 1, other.out()));
  __KrValue *values[] = {other.get()};
  AutoRecord record;
  EXPECT_FALSE(KrRecordCreate(outer.get(), values, 1, record.out()));
  EXPECT_EQ(CatchMessage(), "record field does not conform to target type");
}

TEST_F(RecordTest, CreationNeedsARecordTypeinfo) {
  AutoValue width(KrTestNumber(1));
  __KrValue *values[] = {width.get()};
  AutoRecord record;
  EXPECT_FALSE(KrRecordCreate(kKrNumberTypeInfo, values, 1, record.out()));
  EXPECT_EQ(CatchMessage(), "record does not conform to target type: not a record type");

  // A named typeinfo that is not bound yet fails with an error type of its own, not with the "not
  // a record type" message. Mutable creation takes no values, so only the typeinfo can be at
  // fault.
  AutoType unbound;
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("record.test.Unbound"), unbound.out()));
  EXPECT_FALSE(KrRecordCreateMutable(unbound.get(), record.out()));
  __KrError *error = nullptr;
  ASSERT_TRUE(KrErrorCatch(error));
  EXPECT_EQ(KrValueGetTypeInfo(error), kKrUnboundTypeErrorTypeInfo);
  KrValueRelease(error);
}

TEST_F(RecordTest, ValuesPastTheFieldsAreNotTaken) {
  AutoValue width(KrTestNumber(100000));
  AutoValue label(String("l"));
  AutoValue extra(KrTestNumber(200000));
  __KrValue *values[] = {width.get(), label.get(), extra.get()};
  // Read before creation, so that the comparison shows whether the record took a reference to the
  // surplus third value.
  uint32_t references = KrValueGetRetainCount(extra.get());
  AutoRecord record;
  ASSERT_TRUE(KrRecordCreate(m_type.get(), values, 3, record.out()));
  EXPECT_EQ(KrValueGetRetainCount(extra.get()), references);
  // One reference belongs to the AutoValue and one to the record.
  EXPECT_EQ(KrValueGetRetainCount(width.get()), 2u);
}

TEST_F(RecordTest, StoresCheckTheFieldType) {
  AutoRecord record;
  // Mutable creation doesn't check conformance: both fields start as kKrNull although neither type
  // is optional. Stores and copies do the checking later.
  ASSERT_TRUE(KrRecordCreateMutable(m_type.get(), record.out()));
  EXPECT_TRUE(KrRecordIsMutable(record.get()));
  EXPECT_EQ(Fetch(record.get(), KrNAME("width")), kKrNull);

  AutoValue number(KrTestNumber(7));
  EXPECT_FALSE(KrRecordStoreValue(record.get(), KrNAME("label"), number.get()));
  EXPECT_EQ(CatchMessage(), "record field 7 does not conform to target type <type: brindlex.lang.string>");
  // A refused store leaves the field as it was.
  EXPECT_EQ(Fetch(record.get(), KrNAME("label")), kKrNull);

  EXPECT_TRUE(KrRecordStoreValue(record.get(), KrNAME("WIDTH"), number.get()));
  EXPECT_EQ(Fetch(record.get(), KrNAME("Width")), number.get());
  // As with fetches, an unknown field gives false and no error, while a value of the wrong type
  // raises one.
  EXPECT_FALSE(KrRecordStoreValue(record.get(), KrNAME("depth"), number.get()));
  EXPECT_FALSE(KrErrorIsPending());
}

TEST_F(RecordTest, ImmutableRecordsRefuseStores) {
  AutoRecord record(Make(1, "one"));
  AutoValue number(KrTestNumber(2));
  EXPECT_FALSE(KrRecordStoreValue(record.get(), KrNAME("width"), number.get()));
  EXPECT_EQ(CatchMessage(), "an immutable record cannot be changed");
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(Fetch(record.get(), KrNAME("width")))), 1);
}

// kKrNull conforms only to optional types, so a mutable record with fields
// still unset cannot be frozen by a copy.
TEST_F(RecordTest, CopiesCheckConformance) {
  AutoRecord unset;
  ASSERT_TRUE(KrRecordCreateMutable(m_type.get(), unset.out()));
  AutoRecord copy;
  // Both fields are unset, and the message names the number type, so the failure reported is that
  // of Width, the first field.
  EXPECT_FALSE(KrRecordCopy(unset.get(), copy.out()));
  EXPECT_EQ(CatchMessage(), "record field <null> does not conform to target type <type: brindlex.lang.number>");

  AutoRecord optional;
  ASSERT_TRUE(KrRecordCreateMutable(m_optional_type.get(), optional.out()));
  ASSERT_TRUE(KrRecordCopy(optional.get(), copy.out()));
  EXPECT_FALSE(KrRecordIsMutable(copy.get()));
  EXPECT_EQ(Fetch(copy.get(), KrNAME("count")), kKrNull);
}

TEST_F(RecordTest, CopiesOfImmutableRecordsAreTheRecordItself) {
  AutoRecord record(Make(1, "one"));
  AutoRecord copy;
  ASSERT_TRUE(KrRecordCopy(record.get(), copy.out()));
  EXPECT_EQ(copy.get(), record.get());
  // KrRecordCopyAndRelease uses up one reference of its argument. The extra retain pays for it, so
  // that the AutoRecord still owns its own.
  KrValueRetain(record.get());
  AutoRecord passed;
  ASSERT_TRUE(KrRecordCopyAndRelease(record.get(), passed.out()));
  EXPECT_EQ(passed.get(), record.get());
  // The count goes 1 after Make, 2 with copy, 3 with the retain, and stays at 3 because the
  // releasing copy hands that reference on to passed. The holders are record, copy and passed.
  EXPECT_EQ(KrValueGetRetainCount(record.get()), 3u);
}

TEST_F(RecordTest, MutableCopiesDoNotShareValues) {
  AutoRecord record(Make(1, "one"));
  AutoRecord changed;
  ASSERT_TRUE(KrRecordMutableCopy(record.get(), changed.out()));
  EXPECT_NE(changed.get(), record.get());
  EXPECT_TRUE(KrRecordIsMutable(changed.get()));
  AutoValue two(KrTestNumber(2));
  ASSERT_TRUE(KrRecordStoreValue(changed.get(), KrNAME("width"), two.get()));
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(Fetch(record.get(), KrNAME("width")))), 1);

  // A mutable source can't be shared the way an immutable one is: the copy must be a new record,
  // or the store of three below would show through in frozen.
  AutoRecord frozen;
  ASSERT_TRUE(KrRecordCopy(changed.get(), frozen.out()));
  EXPECT_NE(frozen.get(), changed.get());
  AutoValue three(KrTestNumber(3));
  ASSERT_TRUE(KrRecordStoreValue(changed.get(), KrNAME("width"), three.get()));
  EXPECT_EQ(Fetch(frozen.get(), KrNAME("width")), two.get());

  // The retain raises the count to 2 and the releasing call brings it back to 1. Thawing makes a
  // new record even here, since an immutable one must not become mutable under its holder.
  KrValueRetain(record.get());
  AutoRecord thawed;
  ASSERT_TRUE(KrRecordMutableCopyAndRelease(record.get(), thawed.out()));
  EXPECT_NE(thawed.get(), record.get());
  EXPECT_TRUE(KrRecordIsMutable(thawed.get()));
  EXPECT_EQ(KrValueGetRetainCount(record.get()), 1u);
}

TEST_F(RecordTest, ReleasingCopyFreezesARecordHeldOnce) {
  // Bare pointers, because the releasing copy consumes the only reference; an AutoRecord around
  // the source would release it a second time. The optional type is needed since freezing checks
  // conformance and count is still unset.
  __KrRecord *record = nullptr;
  ASSERT_TRUE(KrRecordCreateMutable(m_optional_type.get(), record));
  __KrRecord *frozen = nullptr;
  ASSERT_TRUE(KrRecordCopyAndRelease(record, frozen));
  // With no other holder the record is frozen in place, so both pointers name one object and a
  // single release is due.
  EXPECT_EQ(frozen, record);
  EXPECT_FALSE(KrRecordIsMutable(frozen));
  KrValueRelease(frozen);

  AutoRecord shared;
  ASSERT_TRUE(KrRecordCreateMutable(m_optional_type.get(), shared.out()));
  // A second reference means someone else may still store into the record. The call then has to
  // make a separate copy, leave the source mutable and drop just the reference it was given, from
  // 2 to 1.
  KrValueRetain(shared.get());
  AutoRecord copy;
  ASSERT_TRUE(KrRecordCopyAndRelease(shared.get(), copy.out()));
  EXPECT_NE(copy.get(), shared.get());
  EXPECT_TRUE(KrRecordIsMutable(shared.get()));
  EXPECT_EQ(KrValueGetRetainCount(shared.get()), 1u);
}

TEST_F(RecordTest, RoundTripsThroughArrays) {
  AutoRecord record(Make(640, "wide"));
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrRecordEncodeAsArray(record.get(), array.out()));
  EXPECT_FALSE(KrArrayIsMutable(array.get()));
  EXPECT_EQ(KrArrayGetCount(array.get()), 2u);
  __KrValue *value = nullptr;
  // The key is found although the field was declared as Width: passing false makes the array
  // lookup ignore case.
  ASSERT_TRUE(KrArrayFetchValue(array.get(), false, KrNAME("WIDTH"), value));
  EXPECT_EQ(value, Fetch(record.get(), KrNAME("width")));

  AutoRecord decoded;
  ASSERT_TRUE(KrRecordDecodeFromArray(array.get(), m_type.get(), decoded.out()));
  EXPECT_FALSE(KrRecordIsMutable(decoded.get()));
  EXPECT_NE(decoded.get(), record.get());
  // The decoded record is another object but equal by content, and equal values must hash alike.
  EXPECT_TRUE(KrValueIsEqualTo(decoded.get(), record.get()));
  EXPECT_EQ(KrValueHash(decoded.get()), KrValueHash(record.get()));
}

TEST_F(RecordTest, DecodingNeedsEveryFieldWithItsType) {
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(KrArrayCreateMutable(array.out()));
  AutoValue number(KrTestNumber(9));
  ASSERT_TRUE(KrArrayStoreValue(array.get(), false, KrNAME("width"), number.get()));
  AutoRecord decoded;
  // The array has no entry for label. A missing field makes decoding fail without an error, unlike
  // the wrong type tried next.
  EXPECT_FALSE(KrRecordDecodeFromArray(array.get(), m_type.get(), decoded.out()));
  EXPECT_FALSE(KrErrorIsPending());

  ASSERT_TRUE(KrArrayStoreValue(array.get(), false, KrNAME("Label"), number.get()));
  EXPECT_FALSE(KrRecordDecodeFromArray(array.get(), m_type.get(), decoded.out()));
  EXPECT_EQ(CatchMessage(), "record field 9 does not conform to target type <type: brindlex.lang.string>");

  AutoValue label(String("nine"));
  // The caseless store replaces the number kept under Label, so decoding now finds a string there.
  ASSERT_TRUE(KrArrayStoreValue(array.get(), false, KrNAME("LABEL"), label.get()));
  ASSERT_TRUE(KrRecordDecodeFromArray(array.get(), m_type.get(), decoded.out()));
  EXPECT_EQ(Fetch(decoded.get(), KrNAME("label")), label.get());
}

TEST_F(RecordTest, EqualityNeedsTheSameTypeinfo) {
  AutoRecord a(Make(1, "x"));
  AutoRecord b(Make(1, "x"));
  AutoRecord c(Make(2, "x"));
  EXPECT_TRUE(KrValueIsEqualTo(a.get(), b.get()));
  EXPECT_EQ(KrValueHash(a.get()), KrValueHash(b.get()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), c.get()));

  // Same fields, another typeinfo.
  const KrRecordTypeFieldInfo fields[] = {{KrNAME("Width"), kKrNumberTypeInfo}, {KrNAME("label"), kKrStringTypeInfo}};
  AutoType twin;
  ASSERT_TRUE(KrRecordTypeInfoCreate(fields, 2, twin.out()));
  // Uses the very values of the first record, so that the typeinfo is all that sets the two
  // records apart. They are borrowed, and the new record takes its own references.
  __KrValue *values[] = {Fetch(a.get(), KrNAME("width")), Fetch(a.get(), KrNAME("label"))};
  AutoRecord d;
  ASSERT_TRUE(KrRecordCreate(twin.get(), values, 2, d.out()));
  EXPECT_FALSE(KrValueIsEqualTo(a.get(), d.get()));

  // Records have no description, so this returns false and there is nothing to release.
  __KrString *description = nullptr;
  EXPECT_FALSE(KrValueCopyDescription(a.get(), description));
}

// A record keeps the fields it was made with even when its named typeinfo is
// bound anew to a record type of another shape.
TEST_F(RecordTest, NamedTypeinfosMayBeReboundUnderARecord) {
  AutoType named;
  ASSERT_TRUE(KrNamedTypeInfoCreate(KrNAME("record.test.Point"), named.out()));
  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), m_optional_type.get()));
  AutoRecord record;
  ASSERT_TRUE(KrRecordCreateMutable(named.get(), record.out()));
  // The record reports the named typeinfo it was created with, not the record type that name was
  // bound to.
  EXPECT_EQ(KrValueGetTypeInfo(record.get()), named.get());

  // From here on the name stands for the Width and label shape, while the existing record was laid
  // out with count.
  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));
  ASSERT_TRUE(KrNamedTypeInfoBind(named.get(), m_type.get()));
  AutoValue count(KrTestNumber(4));
  ASSERT_TRUE(KrRecordStoreValue(record.get(), KrNAME("count"), count.get()));
  __KrValue *value = nullptr;
  // label belongs to the newly bound type, but the record looks names up among the fields it was
  // made with.
  EXPECT_FALSE(KrRecordFetchValue(record.get(), KrNAME("label"), value));
  AutoRecord copy;
  // The copy is checked against the record's own fields as well: count holds 4, a valid optional
  // number, so it succeeds despite the new binding.
  ASSERT_TRUE(KrRecordCopy(record.get(), copy.out()));
  EXPECT_EQ(Fetch(copy.get(), KrNAME("count")), count.get());
  ASSERT_TRUE(KrNamedTypeInfoUnbind(named.get()));
}

}  // namespace
