// The engine functions that name objects, run in handlers of real objects:
// me, the target in its three forms, owner, and the pending messages.
#include <string>

#include "engine/exec/engine-scripts.h"
#include "engine/exec/tests/text-field.h"
#include "engine/nodes/tests/nodes-card-fixture.h"

namespace {

class EngineFunctionObjectsTest : public KrNodesCardTest {
 protected:
  void SetUp() override {
    KrNodesCardTest::SetUp();
    ASSERT_TRUE(page->setNameFromCString("Page"));
    field = makeControl<KrTestTextField>(home, "Notes");
    field->setText("hello there");
    ok = makeButton(home, "OK");
    page->appendControl(field);
    page->appendControl(ok);
  }
  std::string sent(KrObject *target) {
    s_log.clear();
    const KrExecStatus status = send(target, "mouseUp", true);
    EXPECT_EQ(status, kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
    return log();
  }

  KrTestTextField *field;
  KrTestButton *ok;
};

// A message the field passes on reaches the card: me is the card, the target
// the field by name, and the plain word target the field's text.
TEST_F(EngineFunctionObjectsTest, MeAndTheTarget) {
  setScript(page, "on mouseUp\n  note me & \"|\" & the target & \"|\" & target() & \"|\" & target\nend mouseUp");
  EXPECT_EQ(sent(field), "card \"Page\"|field \"Notes\"|field \"Notes\"|hello there");
  // A button's plain target is its name.
  EXPECT_EQ(sent(ok), "card \"Page\"|button \"OK\"|button \"OK\"|button \"OK\"");
  // A field's own handler sees its text as me.
  setScript(field, "on mouseUp\n  note me\nend mouseUp");
  EXPECT_EQ(sent(field), "hello there");
}

TEST_F(EngineFunctionObjectsTest, TheOwnerOfAnObject) {
  setScript(page, "on mouseUp\n  note the owner of field \"Notes\" & \"|\" & owner(me)\nend mouseUp");
  EXPECT_EQ(sent(page), "card \"Page\"|stack \"Home\"");
  // An object that is not there stops the handler.
  setScript(page, "on mouseUp\n  note the owner of field \"Missing\"\nend mouseUp");
  s_log.clear();
  EXPECT_NE(send(page, "mouseUp", true), kKrExecStatusNormal);
  EXPECT_EQ(log(), "");
}

// The text run as an object's script sees that object as me.
TEST_F(EngineFunctionObjectsTest, TheValueOfTextForAnObject) {
  setScript(page, "on mouseUp\n  note value(\"me\", field \"Notes\") & \"|\" & value(\"me\")\nend mouseUp");
  EXPECT_EQ(sent(page), "hello there|card \"Page\"");
  setScript(page, "on mouseUp\n  note value(\"me\", field \"Missing\")\nend mouseUp");
  s_log.clear();
  EXPECT_NE(send(page, "mouseUp", true), kKrExecStatusNormal);
  EXPECT_NE(KrTestErrorListText(KrExecErrors).find("619,"), std::string::npos) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(log(), "");
}

TEST_F(EngineFunctionObjectsTest, TheFrontAndBackScripts) {
  setScript(page, "on mouseUp\n  note the frontscripts & \"|\" & backscripts()\nend mouseUp");
  EXPECT_EQ(sent(page), "|");
  setScript(ok, "on mouseDown\nend mouseDown");
  KrExecContext context(page, nullptr, nullptr);
  KrEngineExecInsertScript(context, ok, kKrScriptListFront);
  ASSERT_FALSE(context.hasError());
  // The button's long id, then nothing behind the bar.
  const std::string got = sent(page);
  EXPECT_EQ(got.rfind("button id " + std::to_string(ok->getId()) + " of ", 0), 0u) << got;
  EXPECT_TRUE(got.ends_with("of stack \"Home\"|")) << got;
}

TEST_F(EngineFunctionObjectsTest, PendingMessagesOfObjectsThatExist) {
  KrAutoValue<__KrName> later(name("doLater"));
  ASSERT_TRUE(screen.insertPendingMessage(field, later.get(), 12.5, 7, nullptr));
  ASSERT_TRUE(screen.insertPendingMessage(ok, later.get(), 20, 0, nullptr));
  setScript(page, "on mouseUp\n  note the pendingmessages\nend mouseUp");
  const std::string got = sent(page);
  // Only the message with an id is listed.
  EXPECT_EQ(got, "7,12.5,doLater,field \"Notes\" of card \"Page\" of stack \"Home\"");
  // The queue holds the controls' handles until the messages go.
  screen.cancelMessages(field, nullptr, nullptr);
  screen.cancelMessages(ok, nullptr, nullptr);
}

}  // namespace
