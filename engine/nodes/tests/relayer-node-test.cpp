// relayer in scripts of a card holding the buttons A, B and C and the
// group G of X and Y, bottom first: each parse error, each relation and
// target form, moves into and out of groups, and each refusal, which
// leaves the layers as they were.
#include "engine/nodes/relayer-node.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/nodes/tests/nodes-card-fixture.h"
#include "engine/nodes/tests/statement-cases.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/object-services.h"

namespace {

const KrStatementCase kParseCases[] = {
    {"relayer", "519"},
    {"relayer button 1 to front", "521"},
    {"relayer button 1 to the middle", "520"},
    {"relayer button 1 to", "520"},
    {"relayer button 1", "521"},
    {"relayer button 1 before", "521"},
    {"relayer button 1 after layer", "521"},
    {"relayer button 1 to back of", "521"},
};

using RelayerParseTest = KrStackNodesTest;

TEST_F(RelayerParseTest, EachParseErrorHasItsNumber) {
  KrTestExpectEachParseEnds(kParseCases, std::size(kParseCases), [this](const std::string &s) { return errors(s); });
  for (const char *statement :
       {"relayer button 1 to front of this card", "relayer button 1 to back of group 1",
        "relayer button 1 before button 3", "relayer button 1 after layer 2", "relayer button 1 after the layer 2",
        "relayer button 1 to front of owner", "relayer button 1 to back of the owner", "relayer button 1 layer 2"})
    EXPECT_EQ(errors(statement), "") << statement;
}

class RelayerRunTest : public KrNodesCardTest {
 protected:
  void SetUp() override {
    KrNodesCardTest::SetUp();
    // A second card, shown when made: the first is shown again.
    other = makeCard(home);
    home->setCard(page);
    for (const char *each : {"A", "B", "C", "X", "Y"}) page->appendControl(makeButton(home, each));
    KrControl *x = home->getControlByName(kKrObjectTypeButton, Text("X"));
    KrControl *y = home->getControlByName(kKrObjectTypeButton, Text("Y"));
    page->removeControl(x, true);
    page->removeControl(y, true);
    page->appendControl(makeGroup(home, "G", {x, y}));
    ASSERT_EQ(layers(page), "A B C G[X Y]");
  }
  static __KrString *Text(const char *text) {
    static KrAutoValue<__KrString> kept;
    kept.reset(KrTestString(text));
    return kept.get();
  }
  // The layers after the statement, or "error" and the codes of the run.
  std::string relayer(const std::string &statement) {
    KrExecErrors->clear();
    screen.queued.clear();
    setScript(page, ("on t\n" + statement + "\nend t\n").c_str());
    if (send(page, "t") != kKrExecStatusError) return layers(page);
    return KrTestReportedCodes(screen);
  }

  KrCard *other;
};

// Each statement moves the layers the one before it left.
TEST_F(RelayerRunTest, EachRelationAndTarget) {
  const KrStatementCase kSteps[] = {
      {"relayer button \"A\" to front of this card", "B C G[X Y] A"},
      {"relayer button \"A\" to back of this card", "A B C G[X Y]"},
      // Directly below the target, directly above it, above the last.
      {"relayer button \"A\" before button \"C\"", "B A C G[X Y]"},
      {"relayer button \"B\" after button \"C\"", "A C B G[X Y]"},
      {"relayer button \"B\" after group \"G\"", "A C G[X Y] B"},
      // No relation goes below the target. Layer 1 is A, then 2, then 1.
      {"relayer button \"C\" layer 1", "C A G[X Y] B"},
      {"relayer button \"C\" after layer 2", "A C G[X Y] B"},
      {"relayer button \"B\" before layer 1", "B A C G[X Y]"},
      {"relayer button \"Y\" to back of owner", "B A C G[Y X]"},
      // Into the group and out of it.
      {"relayer button \"A\" to front of group \"G\"", "B C G[Y X A]"},
      {"relayer button \"B\" before button \"X\"", "C G[Y B X A]"},
      {"relayer button \"X\" to front of this card", "C G[Y B A] X"},
      {"relayer button \"Y\" before button \"C\"", "Y C G[B A] X"},
      {"relayer button \"A\" to back of the owner", "Y C G[A B] X"},
  };
  for (const KrStatementCase &step : kSteps) EXPECT_EQ(relayer(step.statement), step.expected) << step.statement;
}

TEST_F(RelayerRunTest, RefusalsMoveNothing) {
  const KrStatementCase kCases[] = {
      {"relayer group \"G\" to front of group \"G\"", "error 775"},
      {"relayer this card to front of this card", "error 770"},
      {"relayer button \"A\" to front of card 2", "error 771"},
      {"relayer button \"A\" to front of button \"B\"", "error 767"},
      {"relayer button \"A\" before this card", "error 774"},
      {"relayer button \"A\" after layer 99", "error 768"},
      {"relayer button \"A\" after layer \"top\"", "error 773"},
      {"relayer button \"A\" after button \"Nowhere\"", "error 89 768"},
      {"relayer button \"Nowhere\" after button \"A\"", "error 89 769"},
  };
  KrTestExpectEachBegins(kCases, std::size(kCases), [this](const std::string &statement) {
    const std::string got = relayer(statement);
    EXPECT_EQ(layers(page), "A B C G[X Y]") << statement;
    return got;
  });
}

// The pointer follows the new order: inside its container, when the
// pointer is over the moved control on the card's stack, the card gets a
// move there; into another container, the card hears that the pointer left
// it and, once the control is in its new place, a move at the pointer,
// which finds the control now on top under it.
TEST_F(RelayerRunTest, ThePointerFollowsTheNewOrder) {
  KrMouseX = 5;
  KrMouseY = 5;
  KrTheObjectServices->setMouseStack(home);
  s_log.clear();
  EXPECT_EQ(relayer("relayer button \"A\" to front of this card"), "B C G[X Y] A");
  EXPECT_EQ(log().substr(0, 6), "move A");
  KrTheObjectServices->setMouseStack(nullptr);
  s_log.clear();
  EXPECT_EQ(relayer("relayer button \"A\" to back of this card"), "A B C G[X Y]");
  EXPECT_EQ(log(), "") << "the pointer is over another stack";

  page->setExtraFlag(true, kKrCardStateMouseInside);
  s_log.clear();
  EXPECT_EQ(relayer("relayer button \"X\" to front of this card"), "A B C G[Y] X");
  EXPECT_EQ(log().substr(0, 6), "move X");
  // Without the pointer inside nothing moves.
  page->setExtraFlag(false, kKrCardStateMouseInside);
  s_log.clear();
  EXPECT_EQ(relayer("relayer button \"X\" to back of group \"G\""), "A B C G[X Y]");
  EXPECT_EQ(log(), "");
  KrMouseX = KrMouseY = 0;
}

// resolve image sees an image as the object does: in the stacks of its
// behaviours first, then in its own stack.
TEST_F(RelayerRunTest, ResolveFindsImagesThroughTheBehaviours) {
  KrImage *pic = make<KrImage>();
  ASSERT_TRUE(pic->setNameFromCString("pic"));
  pic->setId(library->newObjectId());
  library->appendControl(pic);
  KrAutoValue<__KrString> long_id;
  ASSERT_TRUE(pic->formatName(kKrNameFormLongId, 0, long_id.out()));
  KrControl *a = home->getControlByName(kKrObjectTypeButton, Text("A"));
  useBehaviour(a, 1);
  const std::string id = std::to_string(pic->getId());
  setScript(a, ("on t\n  resolve image \"pic\" relative to me\n  note it\n"
                "  resolve image id " + id + " relative to me\n  note it\n"
                "  resolve image \"none\" relative to me\n  note \"[\" & it & \"]\"\nend t\n").c_str());
  s_log.clear();
  EXPECT_EQ(send(a, "t"), kKrExecStatusNormal);
  const std::string found = KrTestText(long_id.get());
  EXPECT_EQ(log(), found + " " + found + " []");
}

}  // namespace
