// A group's properties set and read by a stack's script: every row of the
// group's table answers, the read-only rows refuse a value, and the hilite
// of a radio button set by a script unhilites the group's other radio
// buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/button.h"
#include "engine/objects/group.h"

namespace {

// Puts three radio buttons, A, B and C, into one group and works on the group's properties through
// scripts. The first test sets each row and reads it back, then names the hilited button by
// number, by name and by id, which must agree. The second checks that refused sets stop the
// script, and the third that radio behaviour decides whether a new hilite clears the old one.
// Button order matters throughout, since a hilited button's number is its place in the group.
class GroupPropertiesScriptTest : public KrStackNodesTest {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    KrCard *card = work->getCurrentCard();
    group = control<KrGroup>(work, "Box", card);
    for (const char *name : {"A", "B", "C"}) {
      KrButton *button = control<KrButton>(work, name);
      // The button was made as a control of the stack, so it is taken out there before the group
      // receives it; it must not stand in two lists.
      work->removeControl(button);
      // The style takes several flag bits. They are all cleared before the radio bits go in, or
      // bits of the old style could mix with the new one.
      button->setFlag(false, kKrButtonFlagStyle);
      button->setFlag(true, kKrButtonStyleRadio);
      group->appendControl(button);
    }
    group->getControls()->setRectangle({10, 10, 40, 20});
  }

  KrGroup *group = nullptr;
};

TEST_F(GroupPropertiesScriptTest, EveryRowSetsAndReadsBack) {
  struct Case {
    const char *property;
    const char *set;
    const char *reads;
  };
  // Some rows do not read back what was set: showPict stays true, both scrolls stay at 0, and the
  // name "c" finds button C whatever its case. Rows that switch something both ways end on the
  // value the later checks run with, so updates are left unlocked and radio behaviour on.
  const Case kCases[] = {
      {"cantDelete", "true", "true"},
      {"dontSearch", "true", "true"},
      {"radioBehavior", "false", "false"},
      {"radioBehavior", "true", "true"},
      {"tabGroupBehavior", "true", "true"},
      {"showName", "true", "true"},
      {"showPict", "false", "true"},
      {"label", "\"Choices\"", "Choices"},
      {"title", "\"Options\"", "Options"},
      {"unboundedHScroll", "true", "true"},
      {"unboundedVScroll", "true", "true"},
      {"hScrollbar", "true", "true"},
      {"vScrollbar", "true", "true"},
      {"scrollbarWidth", "18", "18"},
      {"hScroll", "5", "0"},
      {"vScroll", "5", "0"},
      {"backgroundBehavior", "true", "true"},
      {"bgBehavior", "false", "false"},
      {"sharedBehavior", "true", "true"},
      {"boundingRect", "\"0,0,200,150\"", "0,0,200,150"},
      {"boundingRect", "empty", ""},
      {"backSize", "\"120,80\"", "120,80"},
      {"selectGroupedControls", "false", "false"},
      {"lockUpdates", "true", "true"},
      {"lockUpdates", "false", "false"},
      {"clipsToRect", "true", "true"},
      {"hilitedButton", "2", "2"},
      {"hilitedButtonName", "\"c\"", "C"},
  };
  for (const Case &c : kCases) {
    const std::string word = c.property;
    EXPECT_EQ(run("set the " + word + " of group \"Box\" to " + c.set), "") << word;
    EXPECT_EQ(value("the " + word + " of group \"Box\""), c.reads) << word;
  }
  const std::string id = value("the id of button \"B\"");
  // The table left C hilited, so setting B's id has to move the hilite, and the number then reads
  // 2 for the second button.
  EXPECT_EQ(run("set the hilitedButtonId of group 1 to " + id), "");
  EXPECT_EQ(value("the hilitedButtonId of group 1"), id);
  EXPECT_EQ(value("the hilitedButton of group 1"), "2");
  // The title row came after the label row and the label now reads "Options": 7 characters of 2
  // bytes each make 14.
  EXPECT_EQ(value("the length of the unicodeLabel of group 1"), "14") << "Options in UTF-16";
  EXPECT_EQ(value("the childControlNames of group 1"), "A\nB\nC");
  EXPECT_EQ(value("the controlNames of group 1"), "A\nB\nC");
  EXPECT_EQ(value("the cardNames of group 1"), "a");
  EXPECT_EQ(value("the number of lines of the controlIds of group 1"), "3");
}

TEST_F(GroupPropertiesScriptTest, ReadOnlyRowsAndBadValuesStopTheScript) {
  for (const char *word : {"formattedRect", "formattedWidth", "cardIds", "controlNames", "childControlIds"})
    EXPECT_NE(run(std::string("set the ") + word + " of group 1 to 3").find("error"), std::string::npos) << word;
  for (const char *word : {"radioBehavior", "lockUpdates", "clipsToRect"}) {
    // The value is read before the bad set, so the check holds whichever way the earlier state
    // happens to be.
    const std::string before = value(std::string("the ") + word + " of group 1");
    EXPECT_NE(run(std::string("set the ") + word + " of group 1 to \"maybe\"").find("error"), std::string::npos)
        << word;
    EXPECT_EQ(value(std::string("the ") + word + " of group 1"), before) << word;
  }
}

TEST_F(GroupPropertiesScriptTest, AScriptsHiliteOfARadioButtonUnhilitesTheGroupsOthers) {
  // Only a hilite that shows, on an open card, moves the others.
  work->getCurrentCard()->open();
  EXPECT_EQ(run("set the hilite of button \"A\" to true"), "");
  EXPECT_EQ(run("set the hilite of button \"B\" to true"), "");
  // The three answers are joined without a separator, so "falsetruefalse" means that only B is
  // hilited.
  EXPECT_EQ(value("the hilite of button \"A\" & the hilite of button \"B\" & the hilite of button \"C\""),
            "falsetruefalse");
  EXPECT_EQ(value("the hilitedButtonName of group \"Box\""), "B");
  // With radio behaviour off, hiliting C leaves B alone, and both read true.
  EXPECT_EQ(run("set the radioBehavior of group 1 to false\nset the hilite of button \"C\" to true"), "");
  EXPECT_EQ(value("the hilite of button \"B\" & the hilite of button \"C\""), "truetrue");
}

}  // namespace
