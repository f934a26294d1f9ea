// Putting values into the message box: replacing, appending and prepending
// by the put's code, and refusing the codes of other destinations.
#include "engine/exec/message-box.h"
#include "engine/script/tests/handler-fixture.h"

namespace {

// Each case seeds the shared message box variable, puts a second text into it by code, then checks
// both the returned flag and the text read back.
class MessageBoxTest : public KrHandlerTest {
 protected:
  // The check is not fatal because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  static std::string box() {
    KrAutoValue<__KrString> text;
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_TRUE(context.convertToString(KrMessageBoxVariable->getValue(), text.out()));
    return KrTestText(text.get());
  }
};

TEST_F(MessageBoxTest, EachCodeStoresItsWay) {
  struct Case {
    uint32_t code;
    bool stored;
    const char *box;
  };
  const Case kCases[] = {
      {1, true, "new"}, {2, true, "oldnew"}, {3, true, "newold"}, {4, true, "new"},
      {0, false, "old"}, {5, false, "old"}, {6, false, "old"}, {7, false, "old"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrString> old_text(KrTestString("old"));
    KrAutoValue<__KrString> new_text(KrTestString("new"));
    // The variable outlives each round; without this reset, code 2 would append to the "new" left
    // by code 1 and give "newnew".
    ASSERT_TRUE(KrMessageBoxVariable->setValue(old_text.get()));
    KrExecContext context(nullptr, nullptr, nullptr);
    EXPECT_EQ(KrInterfaceExecPutIntoMessage(context, test.code, new_text.get()), test.stored) << test.code;
    EXPECT_EQ(box(), test.box) << test.code;
  }
}

}  // namespace
