// Scrollbars written in a stack file and read back through the root keep
// their style, values, range and number format in every form the record has
// had (counted text before 7000, no extended block before 2700); the values
// travel scaled to 0-65535; records of 2000 and before give back the focus
// border; a record cut short anywhere is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/objects/card.h"
#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/scrollbar.h"
#include "engine/objects/tests/record-bytes.h"
#include "engine/objects/tests/stack-file-io-fixture.h"
#include "engine/runtime/stream.h"

namespace {

// Bars are added to the stack "saved", written to a file or to plain bytes, and read into other
// objects to compare. Properties are set and read on the object by their ids, with no script in
// between.
class ScrollbarRecordTest : public KrSavedStackTest {
 protected:
  void SetUp() override {
    KrSavedStackTest::SetUp();
    saved->setRectangle({10, 20, 300, 200});
  }
  KrScrollbar *addBar(const char *bar_name) { return addControl<KrScrollbar>(bar_name, {4, 4, 200, 24}); }
  // A failed read gives a text that no test expects, so it shows up as a mismatch in the
  // comparison.
  std::string get(KrObject *object, uint32_t id) {
    KrAutoValue<__KrString> value;
    if (!object->getStringProp(context, 0, id, false, value.out())) return "<error>";
    return KrTestText(value.get());
  }
  // A refused set is noted with its text but does not end the test.
  void set(KrObject *object, uint32_t id, const char *text) {
    KrAutoValue<__KrString> value(KrTestString(text));
    EXPECT_TRUE(object->setStringProp(context, 0, id, false, value.get())) << text;
  }

  // All three parts are null, so the properties used here must work without a running handler or
  // target.
  KrExecContext context{nullptr, nullptr, nullptr};
};

TEST_F(ScrollbarRecordTest, ScrollbarsReadBackFromAStackFile) {
  // The style is set before showValue because a plain scrollbar would not keep it, and the range
  // before the position so that the position is held against the right limits.
  KrScrollbar *scale = addBar("Scale");
  set(scale, kKrPropertyStyle, "scale");
  set(scale, kKrPropertyShowvalue, "true");
  set(scale, kKrPropertyStartvalue, "-100");
  set(scale, kKrPropertyEndvalue, "100");
  set(scale, kKrPropertyNumberformat, "0.0");
  set(scale, kKrPropertyThumbpos, "50");
  set(scale, kKrPropertyPageinc, "20");
  set(scale, kKrPropertyLineinc, "5");
  KrScrollbar *plain = addBar("Plain");
  set(plain, kKrPropertyThumbsize, "4096");
  set(plain, kKrPropertyThumbpos, "1234");
  // The range runs down from 1000 to 0, which makes the scaled distance and the signs of the
  // increments worth checking.
  KrScrollbar *reversed = addBar("Reversed");
  set(reversed, kKrPropertyStartvalue, "1000");
  set(reversed, kKrPropertyEndvalue, "0");
  set(reversed, kKrPropertyThumbsize, "100");
  set(reversed, kKrPropertyThumbpos, "300");
  KrScrollbar *untouched = addBar("Untouched");
  // The same four bars are written in each version, from the oldest format to the newest, so what
  // is expected below must hold for all the record's forms.
  for (uint32_t version : {uint32_t(kKrFileVersionOldest), uint32_t(kKrFileVersionExtended), 5500u,
                           uint32_t(kKrFileVersionNewest)}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(saved, path, int32_t(version)), kKrIOStatusSuccess) << result();
    KrStack *loaded = nullptr;
    ASSERT_EQ(load(path, loaded), kKrIOStatusSuccess) << result();
    ASSERT_NE(loaded, nullptr);
    KrScrollbar *read = findControl<KrScrollbar>(loaded, kKrObjectTypeScrollbar, "Scale");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(get(read, kKrPropertyStyle), "scale");
    EXPECT_EQ(get(read, kKrPropertyShowvalue), "true");
    EXPECT_EQ(get(read, kKrPropertyStartvalue), "-100");
    EXPECT_EQ(get(read, kKrPropertyEndvalue), "100");
    EXPECT_EQ(get(read, kKrPropertyNumberformat), "0.0");
    // In -100..100 the value 50 is 150/200 of the way, stored as 49151 of 65535. It comes back as
    // about 49.9992, and the format's one decimal rounds that to 50.
    EXPECT_EQ(get(read, kKrPropertyThumbpos), "50") << "read as the format rounds it";
    // One stored step in a range of 200 is 200 / 65535, about 0.003, so 0.01 leaves room for the
    // loss.
    EXPECT_NEAR(read->getPageIncrement(), 20, 0.01);
    EXPECT_NEAR(read->getLineIncrement(), 5, 0.01);
    KrScrollbar *read_plain = findControl<KrScrollbar>(loaded, kKrObjectTypeScrollbar, "Plain");
    ASSERT_NE(read_plain, nullptr);
    // The default range is as wide as the stored scale, so nothing is lost and the values can be
    // compared exactly.
    EXPECT_EQ(read_plain->getThumbPosition(), 1234) << "the default range is stored as it is";
    EXPECT_EQ(read_plain->getThumbSize(), 4096);
    EXPECT_FALSE(read_plain->getFlag(kKrScrollbarFlagCustomRange));
    KrScrollbar *read_reversed = findControl<KrScrollbar>(loaded, kKrObjectTypeScrollbar, "Reversed");
    ASSERT_NE(read_reversed, nullptr);
    // The distance from the start is 700 of 1000, stored as 45874, which reads back as about
    // 300.008. A step here is about 0.015.
    EXPECT_NEAR(read_reversed->getThumbPosition(), 300, 0.1);
    EXPECT_NEAR(read_reversed->getThumbSize(), 100, 0.1) << "the thumb of a reversed range keeps its size";
    // The sign of the increment has to follow the range again after loading.
    EXPECT_LT(read_reversed->getLineIncrement(), 0);
    KrScrollbar *read_untouched = findControl<KrScrollbar>(loaded, kKrObjectTypeScrollbar, "Untouched");
    ASSERT_NE(read_untouched, nullptr);
    // With this flag clear the record holds no values, and the defaults must stand after the load.
    EXPECT_FALSE(read_untouched->getFlag(kKrScrollbarFlagValuesSet));
    EXPECT_EQ(read_untouched->getThumbSize(), 8192);
    // Each pass destroys the stack it loaded, so that copies don't pile up from one version to the
    // next.
    root->destroyStack(loaded, true);
  }
  (void)untouched;
}

TEST_F(ScrollbarRecordTest, TheValuesAreStoredScaledToSixteenBits) {
  KrScrollbar plain;
  KrScrollbar *bar = &plain;
  bar->setRectangle({0, 0, 200, 20});
  set(bar, kKrPropertyStartvalue, "-10");
  set(bar, kKrPropertyEndvalue, "10");
  set(bar, kKrPropertyThumbsize, "0");
  set(bar, kKrPropertyThumbpos, "0");
  // A record of the base part alone, with the same flags, version and rectangle. Its length tells
  // where the scrollbar's own bytes begin.
  const std::string base = KrTestBaseRecord<KrScrollbar>(bar->getFlags(), kKrFileVersionNewest, bar->getRectangle());
  const std::string record = KrTestRecordOf(bar, kKrFileVersionNewest);
  // The four values take 2 bytes each, so at least 8 bytes must follow the base.
  ASSERT_GE(record.size(), base.size() + 8);
  // The value 0 lies 10/20 along the range, which scales to 32767.5. The fraction is dropped and
  // the high byte comes first.
  EXPECT_EQ(record.substr(base.size(), 2), KrTestBE16(32767)) << "the middle of -10..10";
  KrScrollbar read;
  ASSERT_EQ(KrTestLoadRecord(&read, record, kKrFileVersionNewest), kKrIOStatusSuccess);
  // The lost half step shows on reading: the value comes back as about -0.00015 instead of 0.
  EXPECT_NEAR(read.getThumbPosition(), 32767 * 20.0 / 65535 - 10, 1e-9) << "just below the middle";

  set(bar, kKrPropertyEndvalue, "-10");
  const std::string empty_range = KrTestRecordOf(bar, kKrFileVersionNewest);
  // With start and end both -10 there is no width to scale by, so all four values are written as 0
  // rather than divided by 0.
  EXPECT_EQ(empty_range.substr(base.size(), 8), std::string(8, '\0')) << "a range of 0 stores zeros";
}

// Records made by hand as files of older versions held them.
TEST_F(ScrollbarRecordTest, OlderRecordsReadAsTheirFilesMeant) {
  const uint32_t kValues = uint32_t(kKrScrollbarFlagValuesSet) | kKrObjectFlagVisible;
  // The extra flag tells the reader that range texts and the format's numbers follow the four
  // values.
  const uint32_t kRange = kValues | kKrScrollbarFlagCustomRange;
  // Against a range of 0..200, 16384 reads as 16384 / 65535 * 200, about 50, and 6553 as about 20.
  // Without a range the numbers stand as they are. The first is the position, the second the thumb
  // size.
  const std::string values = KrTestBE16(16384) + KrTestBE16(6553) + KrTestBE16(655) + KrTestBE16(6553);
  struct Case {
    const char *what;
    uint32_t version;
    uint32_t flags;
    KrRectangle stored;
    std::string after_base;
    double position;
    double thumb;
    KrRectangle rectangle;
  };
  // In the 2000 records the stored rectangle includes the border. With traversal on, 2 comes off
  // each side: 200 by 24 at 10,10 becomes 196 by 20 at 12,12. A horizontal scale showing its value
  // loses 4 more on each side, 6 in all, so 200 by 30 becomes 188 by 18 at 16,16. The 2400 record
  // keeps its rectangle.
  const Case kCases[] = {
      {"5500: counted range texts", 5500, kRange, {0, 0, 200, 20},
       values + KrTestCounted("0") + KrTestCounted("200") + KrTestBE16(0) + KrTestBE16(1) + KrTestBE16(0), 50.0,
       20.0, {0, 0, 200, 20}},
      {"5500: a range text that is no number counts 0", 5500, kRange, {0, 0, 200, 20},
       values + KrTestCounted("x") + KrTestCounted("200") + KrTestBE16(0) + KrTestBE16(0) + KrTestBE16(0), 50.0,
       20.0, {0, 0, 200, 20}},
      {"2400: values without a range", 2400, kValues, {0, 0, 200, 20}, values, 16384, 6553, {0, 0, 200, 20}},
      {"2400: no values", 2400, kKrObjectFlagVisible, {0, 0, 200, 20}, "", 0, 8192, {0, 0, 200, 20}},
      {"2000: traversal takes back the focus border", 2000, kValues | kKrObjectFlagTraversalOn, {10, 10, 200, 24},
       values, 16384, 6553, {12, 12, 196, 20}},
      {"2000: a horizontal bar showing its value takes back 4 more", 2000,
       kValues | kKrObjectFlagTraversalOn | kKrScrollbarFlagShowValue | kKrScrollbarFlagScale, {10, 10, 200, 30},
       values, 16384, 6553, {16, 16, 188, 18}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    KrScrollbar bar;
    // The base part is written by the helper in the case's version, and the scrollbar's part is
    // added by hand, so the reader is tested apart from the writer.
    const std::string bytes = KrTestBaseRecord<KrScrollbar>(c.flags, c.version, c.stored) + c.after_base;
    ASSERT_EQ(KrTestLoadRecord(&bar, bytes, c.version), kKrIOStatusSuccess);
    EXPECT_NEAR(bar.getThumbPosition(), c.position, 0.01);
    EXPECT_NEAR(bar.getThumbSize(), c.thumb, 0.01);
    const KrRectangle read = bar.getRectangle();
    EXPECT_EQ(read.x, c.rectangle.x);
    EXPECT_EQ(read.y, c.rectangle.y);
    EXPECT_EQ(read.width, c.rectangle.width);
    EXPECT_EQ(read.height, c.rectangle.height);
  }
}

// The extended block opens with a part of the scrollbar's own, which the
// reader skips whatever it holds.
TEST_F(ScrollbarRecordTest, TheOwnPartOfTheExtendedBlockIsSkipped) {
  KrScrollbar bar;
  // An empty part and one of 6 bytes are tried; the reader has to go by the length in the tag.
  for (uint32_t length : {0u, 6u}) {
    SCOPED_TRACE(length);
    KrStream *stream = KrMemoryStreamCreate();
    {
      // The inner block ends the output object before the bytes are taken from the stream it
      // writes to.
      KrObjectOutputStream output(stream);
      ASSERT_EQ(output.writeTag(3, length), kKrIOStatusSuccess);
      for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(output.writeUInt8(0xAB), kKrIOStatusSuccess);
      // Flushed first, so that what is still buffered reaches the stream before its bytes are
      // taken.
      ASSERT_EQ(output.flush(true), kKrIOStatusSuccess);
    }
    const std::string bytes = KrTestTakeBytes(stream);
    KrMemoryStream *input_stream = KrMemoryStreamCreateWithData(bytes.data(), uint32_t(bytes.size()));
    {
      // The reader is gone at the end of this block, before the stream beneath it is closed.
      KrObjectInputStream input(input_stream, uint32_t(bytes.size()), true);
      // The length given is that of the whole block, so nothing but the scrollbar's own part is
      // there to be read.
      EXPECT_EQ(bar.loadExtendedData(input, kKrFileVersionNewest, uint32_t(bytes.size())), kKrIOStatusSuccess);
    }
    KrStreamClose(input_stream);
  }
}

// Every record cut short fails with the stream's status.
TEST_F(ScrollbarRecordTest, ARecordCutShortIsRefused) {
  // Range texts, a format and values are all set, so the record has its optional parts and the
  // cuts fall inside them too.
  KrScrollbar *bar = addBar("Bar");
  set(bar, kKrPropertyStartvalue, "5");
  set(bar, kKrPropertyEndvalue, "500");
  set(bar, kKrPropertyNumberformat, "0.00");
  set(bar, kKrPropertyThumbsize, "10");
  set(bar, kKrPropertyThumbpos, "7");
  // 2400 has counted text and no extended block; the newest version has the other form of both.
  for (uint32_t version : {2400u, uint32_t(kKrFileVersionNewest)}) {
    const std::string whole = KrTestRecordOf(bar, version);
    KrTestExpectEveryCutRefused<KrScrollbar>(whole, version);
    KrScrollbar read;
    // The uncut record must load, or the refusals above would prove nothing about the cuts.
    ASSERT_EQ(KrTestLoadRecord(&read, whole, version), kKrIOStatusSuccess);
    EXPECT_EQ(get(&read, kKrPropertyEndvalue), "500");
    // In 5..500 the value 7 is stored as 264 and reads back as about 6.994, within one step of 495
    // / 65535.
    EXPECT_NEAR(read.getThumbPosition(), 7, 0.01);
  }
}

}  // namespace
