// The visual command run from scripts: what it queues for every clause, an
// effect name held in a variable and read again, its parse and execution
// errors, and the queue played and emptied by a card change.
#include "engine/exec/interface-visual-effects.h"
#include "engine/nodes/tests/nodes-script-fixture.h"
#include "engine/objects/stack.h"

namespace {

std::string Text(__KrString *string) { return string == nullptr ? "(none)" : KrTestText(string); }

// One queued effect as "kind/direction/speed/destination name|sound|key=value,...".
std::string Describe(const KrVisualEffect &effect) {
  std::string text = std::to_string(effect.kind) + "/" + std::to_string(effect.direction) + "/" +
                     std::to_string(effect.speed) + "/" + std::to_string(effect.destination) + " " +
                     Text(effect.name) + "|" + Text(effect.sound) + "|";
  for (size_t i = 0; i < effect.parameters.size(); ++i)
    text += (i == 0 ? "" : ",") + Text(effect.parameters[i].key) + "=" + Text(effect.parameters[i].value);
  return text;
}

// The first field of each line of an error list.
std::string Numbers(const std::string &errors) {
  std::string numbers;
  for (size_t at = 0; at < errors.size();) {
    const size_t end = errors.find('\n', at);
    numbers += (numbers.empty() ? "" : " ") + errors.substr(at, errors.find(',', at) - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return numbers;
}

class VisualEffectNodeTest : public KrNodesScriptTest {
 protected:
  void TearDown() override {
    KrInterfaceDropVisualEffects();
    KrNodesScriptTest::TearDown();
  }
  // The queued effects, one a line, or the failure with the numbers of its
  // trace, innermost first (the handler and the script add the last two).
  std::string queued(const std::string &lines) {
    KrInterfaceDropVisualEffects();
    const std::string text = run(lines);
    for (const char *kind : {"parse", "error"})
      if (text.rfind(std::string(kind) + ": ", 0) == 0) return kind + (" " + Numbers(text.substr(7)));
    std::string effects;
    for (const KrVisualEffect &effect : KrVisualEffectQueue) effects += (effects.empty() ? "" : "\n") + Describe(effect);
    return effects;
  }
  struct Case {
    const char *lines;
    const char *queued;
  };
  template <size_t kCount>
  void expectAll(const Case (&cases)[kCount]) {
    for (const Case &test : cases) EXPECT_EQ(queued(test.lines), test.queued) << test.lines;
  }
};

TEST_F(VisualEffectNodeTest, QueuesTheWordsOfEveryClause) {
  const Case kCases[] = {
      {"visual effect dissolve slowly", "17/0/31/38 dissolve|(none)|"},
      {"visual dissolve", "17/0/32/38 dissolve|(none)|"},
      {"visual effect wipe left very fast to black", "27/8/34/37 wipe|(none)|"},
      {"visual iris open very slowly to gray", "18/4/30/39 iris|(none)|"},
      {"visual effect iris close very normal", "18/3/30/38 iris|(none)|"},
      {"visual push up very", "20/10/29/38 push|(none)|"},
      {"visual scroll down fast to white", "22/7/33/41 scroll|(none)|"},
      {"visual zoom in to inverse", "28/5/32/40 zoom|(none)|"},
      {"visual effect barn door open", "14/4/32/38 barn|(none)|"},
      {"visual effect dissolve \"slowly\"", "17/0/31/38 dissolve|(none)|"},
      {"visual effect \"barn door\" close", "14/3/32/38 barn door|(none)|"},
      {"visual effect sparkle", "0/0/32/38 sparkle|(none)|"},
      {"visual dissolve\nvisual wipe right", "17/0/32/38 dissolve|(none)|\n27/9/32/38 wipe|(none)|"},
  };
  expectAll(kCases);
}

TEST_F(VisualEffectNodeTest, QueuesSoundAndOptionsInTheOrderWritten) {
  const Case kCases[] = {
      {"visual dissolve with sound \"boing\"", "17/0/32/38 dissolve|boing|"},
      {"visual dissolve with sound \"\"", "17/0/32/38 dissolve|(none)|"},
      {"put \"a\" into s\nvisual curl with sound s and angle 45 and target id 3",
       "47/0/32/38 curl|a|angle=45,target=id 3"},
      {"visual flip with axis \"x\" and speed (2 * 3)", "48/0/32/38 flip|(none)|axis=x,speed=6"},
  };
  expectAll(kCases);
}

// The effect name is read again when the command runs: its words stand in
// for the statement's, and the statement's stand where it names none.
TEST_F(VisualEffectNodeTest, ReadsAnEffectNameHeldInAVariable) {
  const Case kCases[] = {
      {"put \"dissolve slowly\" into v\nvisual v", "17/0/31/38 dissolve slowly|(none)|"},
      {"put \"wipe\" into v\nvisual v right", "27/9/32/38 wipe|(none)|"},
      {"put \"wipe up\" into v\nvisual v right", "27/10/32/38 wipe up|(none)|"},
      {"put \"wipe to black\" into v\nvisual v fast to white", "27/0/33/37 wipe to black|(none)|"},
      {"put \"wipe very fast\" into v\nvisual effect v slowly", "27/0/34/38 wipe very fast|(none)|"},
      {"put \"my own effect\" into v\nvisual v left", "0/8/32/38 my own effect|(none)|"},
      {"put \"wipe left right\" into v\nvisual v", "27/8/32/38 wipe left right|(none)|"},
  };
  expectAll(kCases);
}

// The words of one run's text take part in that run only.
TEST_F(VisualEffectNodeTest, ARunLeavesTheStatementsOwnClausesAsTheyWere) {
  EXPECT_EQ(queued("repeat for each item e in \"wipe up to black,wipe,barn door fast\"\n"
                   "  visual e left\nend repeat"),
            "27/10/32/37 wipe up to black|(none)|\n27/8/32/38 wipe|(none)|\n14/8/33/38 barn door fast|(none)|");
}

TEST_F(VisualEffectNodeTest, ReportsItsParseAndExecutionErrors) {
  const Case kCases[] = {
      {"visual wipe left right", "parse 444 166 165"},
      {"visual effect iris open close", "parse 444 166 165"},
      {"visual", "parse 114 448 166 165"},
      {"visual effect", "parse 114 448 166 165"},
      {"visual dissolve sideways", "parse 448 166 165"},
      {"visual dissolve \"sideways\"", "parse 448 166 165"},
      {"visual dissolve with sound", "parse 114 448 166 165"},
      {"visual dissolve with", "parse 471 166 165"},
      {"visual dissolve with 5", "parse 471 166 165"},
      {"visual dissolve with size id", "parse 114 471 166 165"},
      {"visual dissolve with sound \"a\" and", "parse 471 166 165"},
      {"visual (1 / 0)", "error 153 239 623 241 219"},
      {"visual dissolve with sound (1 / 0)", "error 153 239 623 241 219"},
      {"visual dissolve with size 1 and shade (1 / 0)", "error 153 239 623 241 219"},
  };
  expectAll(kCases);
  EXPECT_TRUE(KrVisualEffectQueue.empty());
}

// Going to a card asks the queue through the stack's hooks, which play and
// empty it, or drop it while the screen is locked.
TEST_F(VisualEffectNodeTest, ACardChangePlaysAndEmptiesTheQueue) {
  EXPECT_EQ(queued("visual dissolve\nvisual wipe"), "17/0/32/38 dissolve|(none)|\n27/0/32/38 wipe|(none)|");
  ASSERT_NE(KrTheVisualEffectHooks.effects_queued.get(), nullptr);
  EXPECT_TRUE(KrTheVisualEffectHooks.effects_queued());
  EXPECT_FALSE(KrTheVisualEffectHooks.play(nullptr, {0, 0, 10, 10}));
  EXPECT_FALSE(KrTheVisualEffectHooks.effects_queued());

  EXPECT_EQ(queued("visual dissolve"), "17/0/32/38 dissolve|(none)|");
  KrTheVisualEffectHooks.drop();
  EXPECT_TRUE(KrVisualEffectQueue.empty());
}

}  // namespace
