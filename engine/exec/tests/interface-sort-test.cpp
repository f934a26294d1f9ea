// The sort command's interface operations: a field's lines or items sorted
// in the text of the card it was reached through (a plain field in its
// paragraphs), error 551 where nothing can be sorted, and date keys
// through the dates domain.
#include <string>

#include "engine/exec/dates.h"
#include "engine/exec/interface-sort.h"
#include "engine/exec/tests/card-text-field.h"
#include "engine/exec/tests/time-zone.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/keyword-table.h"
#include "engine/script/sort.h"

namespace {

using CardTextField = KrTestCardTextField;

class InterfaceSortTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    KrExecErrors->clear();
  }
  void TearDown() override {
    KrTheSortDateConverter = nullptr;
    KrCardTest::TearDown();
  }
  // The numbers of the execution errors recorded, innermost first, emptied
  // with the status for the next step.
  std::string takeErrors(KrExecContext &context) {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrExecErrors->copyAsString(text.out()));
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    const std::string errors = KrTestText(text.get());
    std::string numbers;
    for (size_t start = 0; start < errors.size(); start = errors.find('\n', start) + 1) {
      numbers += (numbers.empty() ? "" : " ") + errors.substr(start, errors.find(',', start) - start);
      if (errors.find('\n', start) == std::string::npos) break;
    }
    return numbers;
  }
};

TEST_F(InterfaceSortTest, AFieldSortsTheTextOfTheCardItWasReachedThrough) {
  KrTestStack *home = makeStack("Home");
  auto *field = makeControl<CardTextField>(home, "List");
  struct Case {
    uint32_t chunk;
    bool ascending;
    uint32_t type;
    const char *text;
    const char *sorted;
  };
  const Case kCases[] = {
      {kKrChunkLine, true, kKrSortTypeText, "pear\nApple\nfig\n", "Apple\nfig\npear\n"},
      {kKrChunkLine, false, kKrSortTypeNumeric, "10\nabc\n2", "10\n2\nabc"},
      {kKrChunkItem, true, kKrSortTypeNumeric, "3,1,2", "1,2,3"},
  };
  for (const Case &c : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    field->put(7, c.text);
    field->put(8, "b\na");
    KrInterfaceExecSortField(context, field, 7, c.chunk, c.ascending, c.type, nullptr);
    EXPECT_EQ(context.getStatus(), kKrExecStatusNormal) << c.text;
    EXPECT_EQ(field->textOn(7), c.sorted);
    EXPECT_EQ(field->textOn(8), "b\na");
  }
  // A plain field sorts the paragraphs it holds.
  auto *plain = makeControl<KrField>(home, "Plain");
  KrExecContext context(nullptr, nullptr, nullptr);
  KrAutoValue<__KrString> lines(KrTestString("b\nc\na")), sorted;
  ASSERT_TRUE(plain->setText(context, 0, lines.get()));
  KrInterfaceExecSortField(context, plain, 0, kKrChunkLine, true, kKrSortTypeText, nullptr);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  ASSERT_TRUE(plain->getText(context, 0, sorted.out()));
  EXPECT_EQ(KrTestText(sorted.get()), "a\nb\nc");
}

TEST_F(InterfaceSortTest, WhatCannotBeSortedRaisesError551) {
  KrTestStack *home = makeStack("Home");
  KrExecContext context(nullptr, nullptr, nullptr);

  // Without a stack, and with the default stack gone.
  KrDefaultStack.clear();
  KrInterfaceExecSortCardsOfStack(context, nullptr, true, kKrSortTypeText, nullptr, false);
  EXPECT_EQ(takeErrors(context), "551");

  auto *field = makeControl<CardTextField>(home, "List");
  field->put(0, "b,a");
  KrAutoValue<__KrString> empty(KrTestString(""));
  context.setItemDelimiter(empty.get());
  KrInterfaceExecSortField(context, field, 0, kKrChunkItem, true, kKrSortTypeText, nullptr);
  EXPECT_EQ(takeErrors(context), "551");
  EXPECT_EQ(field->textOn(0), "b,a");
}

// Date keys come from any form the dates domain reads; what is no date is
// first when ascending, last when descending.
TEST_F(InterfaceSortTest, DateKeysComeFromAnyDateForm) {
  KrTestTimeZone zone("UTC");
  KrTheSortDateConverter = KrDatesSortKey;
  KrTestStack *home = makeStack("Home");
  auto *field = makeControl<CardTextField>(home, "List");
  struct Case {
    bool ascending;
    const char *sorted;
  };
  const Case kCases[] = {
      {true, "soon\n3/13/24\nThu, 14 Mar 2024 01:00:00 +0100\n1710460800"},
      {false, "1710460800\nThu, 14 Mar 2024 01:00:00 +0100\n3/13/24\nsoon"},
  };
  for (const Case &c : kCases) {
    KrExecContext context(nullptr, nullptr, nullptr);
    field->put(0, "1710460800\n3/13/24\nsoon\nThu, 14 Mar 2024 01:00:00 +0100");
    KrInterfaceExecSortField(context, field, 0, kKrChunkLine, c.ascending, kKrSortTypeDateTime, nullptr);
    EXPECT_EQ(field->textOn(0), c.sorted);
  }
}

}  // namespace
