// Scripts that put text into fields and buttons: the put statement reaches
// the objects' text through the chunk, with the engine's nodes installed as
// the program installs them.
#include "engine/exec/tests/text-holding.h"
#include "engine/nodes/tests/nodes-card-fixture.h"

namespace {

class PutObjectTextTest : public KrNodesCardTest {
 protected:
  void SetUp() override {
    KrNodesCardTest::SetUp();
    notes = KrTestPlaceTextHolding<KrField>(&alive, home, page, "Notes");
    label = KrTestPlaceTextHolding<KrButton>(&alive, home, page, "Label");
  }

  KrTextHolding<KrField> *notes;
  KrTextHolding<KrButton> *label;
};

TEST_F(PutObjectTextTest, PutsChangeTheTextOfFieldsAndButtons) {
  notes->setText("one\ntwo");
  label->setText("OK");
  setScript(page,
            "on mouseUp\n  put \"TWO\" into line 2 of field \"Notes\"\n  put \"four\" into line 4 of field 1\n"
            "  put \"!\" after button \"Label\"\n  put \"[\" before char 1 of button 1\n"
            "  note line 2 of field 1\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusNormal) << KrTestErrorListText(KrExecErrors);
  EXPECT_EQ(notes->text(), "one\nTWO\n\nfour");
  EXPECT_EQ(label->text(), "[OK!");
  EXPECT_EQ(log(), "TWO");
}

TEST_F(PutObjectTextTest, APutIntoACardIsRefused) {
  setScript(page, "on mouseUp\n  put \"x\" into me\nend mouseUp");
  EXPECT_EQ(send(page, "mouseUp", true), kKrExecStatusError);
  EXPECT_EQ(KrTestErrorListText(KrExecErrors).substr(0, 3), "97,");
}

}  // namespace
