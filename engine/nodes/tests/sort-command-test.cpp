// The sort command run from a stack's script over what it can sort: the
// lines or items of a field in the text of the card it was named through,
// a chunk of a field (which cannot be sorted), and a variable's lines by
// date and by the system locale's collation.
#include "engine/exec/tests/card-text-field.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/runtime/interface.h"
#include "foundation/locale.h"

namespace {

const char kStackScript[] =
    "on sortLines\n  sort lines of field \"List\" descending numeric\nend sortLines\n"
    "on sortItems\n  sort items of field \"List\"\nend sortItems\n"
    "on sortOnCard\n  sort field \"List\" of card \"b\"\nend sortOnCard\n"
    "on sortLineOf\n  sort line 1 of field \"List\"\nend sortLineOf\n"
    "on sortDates\n"
    "  put \"1710460800\" & return & \"3/13/24\" & return & \"soon\" into tText\n"
    "  sort lines of tText ascending dateTime\n"
    "  note tText\n"
    "end sortDates\n"
    "on sortWords\n"
    "  put \"b,{x,a\" into tText\n"
    "  sort items of tText international\n"
    "  note tText\n"
    "end sortWords\n";

class SortCommandTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    factory = KrTheStatementFactory;
    KrNodesInstall();
    KrAutoValue<__KrString> locale(KrTestString("en_US"));
    ASSERT_TRUE(KrLocaleCreateWithName(locale.get(), KrSystemLocale));
    work = stackOf("Work", "ab");
    setScript(work, kStackScript);
    list = control<KrTestCardTextField>(work, "List", work->getCards());
    KrCard *second = static_cast<KrCard *>(work->getCards()->nextNode());
    second->appendControl(list);
    first_id = work->getCards()->getId();
    second_id = second->getId();
  }
  void TearDown() override {
    KrTheStatementFactory = factory;
    KrLocaleRelease(KrSystemLocale);
    KrSystemLocale = nullptr;
    KrNavigationTest::TearDown();
  }
  // The first line of the errors an uncaught failure reported.
  std::string reportedError() const {
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") return queued.first.substr(0, queued.first.find('\n'));
    return "";
  }

  KrStatementFactory factory;
  KrStack *work;
  KrTestCardTextField *list;
  uint32_t first_id, second_id;
};

TEST_F(SortCommandTest, AFieldSortsTheTextOfTheCardItIsNamedThrough) {
  struct Case {
    const char *handler;
    const char *first;  // the text on the current card, then on card "b"
    const char *second;
  };
  const Case kCases[] = {
      {"sortLines", "10\n2\nabc", "b\na"},
      {"sortItems", "10\n2,abc", "b\na"},
      {"sortOnCard", "2\nabc\n10", "a\nb"},
  };
  for (const Case &c : kCases) {
    list->put(first_id, std::string(c.handler) == "sortItems" ? "abc,10\n2" : "2\nabc\n10");
    list->put(second_id, "b\na");
    EXPECT_EQ(send(work, c.handler), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    EXPECT_EQ(list->textOn(first_id), c.first) << c.handler;
    EXPECT_EQ(list->textOn(second_id), c.second) << c.handler;
  }
}

TEST_F(SortCommandTest, AChunkOfAFieldCannotBeSorted) {
  list->put(first_id, "b\na");
  EXPECT_EQ(send(work, "sortLineOf"), kKrExecStatusError);
  EXPECT_EQ(reportedError(), "551,11,3");
  EXPECT_EQ(list->textOn(first_id), "b\na");
}

// Dates of any form sort by their moment, what is no date first; words by
// the locale's collation, where punctuation comes before letters.
TEST_F(SortCommandTest, VariablesSortByDateAndByTheLocalesCollation) {
  EXPECT_EQ(send(work, "sortDates"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(send(work, "sortWords"), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "soon\n3/13/24\n1710460800 {x,a,b");
}

}  // namespace
