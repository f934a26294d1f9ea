// The object table's identity, script, visibility, geometry and theme rows
// walked on a button of an open card: each is read, set, set back and
// refused a bad value, or refuses to be set when it only reads.
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

// Puts two buttons on an open card and sends one of them, "OK", through tables of property rows.
// Each test builds its own table and hands it to the shared walker, which takes the button and the
// rows together. The other button is there to own an id that the tested one must not be given.
// Since the fixture is built anew for each test, values set by one table do not reach the next.
class IdentityPropertiesWalkTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    other = makeButton(home, "Other", {0, 0, 20, 20});
    page->appendControl(other);
    button = makeButton(home, "OK", {10, 20, 100, 50});
    page->appendControl(button);
    home->setCard(page);
    // The card is opened once both buttons are on it and it is the stack's current card, so the
    // rows run against open controls.
    page->open();
  }
  void TearDown() override {
    // The card is closed while the base fixture's objects still exist, undoing the open in SetUp.
    page->close();
    KrCardTest::TearDown();
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  // Must stay declared after context, since members are initialised in declaration order and the
  // walker is built from it.
  KrPropertyWalker walker{context};
  KrTestStack *home;
  KrCard *page;
  KrTestButton *other;
  KrTestButton *button;
};

// The name reads in a form it cannot be set back from; its setter has a
// test of its own.
TEST_F(IdentityPropertiesWalkTest, IdentityRows) {
  // The rows hold bare character pointers, so both strings are named locals that live until the
  // walk is over. The other button's id serves as the bad value and also ends the expected error.
  const std::string taken = std::to_string(other->getId());
  const std::string refused = "257,0,0," + taken;
  // The altId row shows a value that wraps to 16 bits: 70000 - 65536 = 4464.
  const KrPropertyWalkRow kRows[] = {
      {.word = "id", .value = "5000", .bad = taken.c_str(), .errors = refused.c_str()},
      {.word = "short id", .value = "5001", .bad = "x", .errors = "error"},
      {.word = "abbreviated id"},
      {.word = "long id"},
      {.word = "short name"},
      {.word = "abbreviated name"},
      {.word = "long name"},
      {.word = "altId", .value = "70000", .expected = "4464", .bad = "x", .errors = "error"},
      {.word = "layer", .value = "1", .bad = "middle", .errors = "349,0,0"},
      {.word = "number"},
      {.word = "owner"},
      {.word = "short owner"},
      {.word = "abbreviated owner"},
      {.word = "long owner"},
  };
  walker.walk(button, kRows);
}

TEST_F(IdentityPropertiesWalkTest, ScriptRows) {
  // The script is set without a final newline and is expected back with one. Several words appear
  // twice, plain and then in the effective form or with a key, because each form is a separate
  // request.
  const KrPropertyWalkRow kRows[] = {
      {.word = "script", .value = "on mouseUp\nend mouseUp", .expected = "on mouseUp\nend mouseUp\n"},
      {.word = "scriptStatus"},
      {.word = "qivAvailableHandlers"},
      {.word = "qivAvailableHandlers", .effective = true},
      {.word = "qivAvailableVariables"},
      {.word = "qivAvailableVariables", .key = "M,mouseUp"},
      {.word = "qivScriptDescription"},
      {.word = "qivScriptDescription", .effective = true},
      {.word = "qivBehaviorUses"},
  };
  walker.walk(button, kRows);
}

TEST_F(IdentityPropertiesWalkTest, VisibilityAndGeometryRows) {
  // Malformed text, such as three numbers for a rectangle or one for a point, expects a plain
  // "error", while numbers out of range, such as a height of 70000, expect 453,0,0. A height of 0
  // is no error: it is accepted and reads back as 1.
  const KrPropertyWalkRow kRows[] = {
      {.word = "visible", .value = "false", .bad = "maybe", .errors = "error"},
      {.word = "visible", .effective = true},
      {.word = "invisible", .value = "true", .bad = "maybe", .errors = "error"},
      {.word = "invisible", .effective = true},
      {.word = "enabled", .value = "false", .bad = "maybe", .errors = "error"},
      {.word = "disabled", .value = "true", .bad = "maybe", .errors = "error"},
      {.word = "rect", .value = "5,6,205,106", .bad = "1,2,3", .errors = "error"},
      {.word = "rect", .value = "5,6,205,106", .bad = "1,2,3", .errors = "error", .effective = true},
      {.word = "loc", .value = "200,100", .bad = "here", .errors = "error"},
      {.word = "loc", .value = "200,100", .effective = true},
      {.word = "width", .value = "40", .bad = "wide", .errors = "error"},
      {.word = "width", .value = "1", .expected = "1", .effective = true},
      {.word = "height", .value = "0", .expected = "1", .bad = "70000", .errors = "453,0,0"},
      {.word = "height", .value = "60", .effective = true},
      {.word = "left", .value = "-20", .bad = "40000", .errors = "453,0,0"},
      {.word = "right", .value = "300"},
      {.word = "top", .value = "7"},
      {.word = "bottom", .value = "400", .effective = true},
      {.word = "topLeft", .value = "1,2", .bad = "1", .errors = "error"},
      {.word = "topRight", .value = "300,2"},
      {.word = "bottomLeft", .value = "1,200", .effective = true},
      {.word = "bottomRight", .value = "300,200"},
  };
  walker.walk(button, kRows);
}

TEST_F(IdentityPropertiesWalkTest, ThemeRows) {
  // Unknown names expect 855,0,0 for both properties, not the plain "error" that malformed
  // geometry gives. The effective rows carry no value, so they give the walker nothing to set.
  const KrPropertyWalkRow kRows[] = {
      {.word = "theme", .value = "legacy", .bad = "fancy", .errors = "855,0,0"},
      {.word = "theme", .effective = true},
      {.word = "themeClass", .value = "checkbox", .bad = "toaster", .errors = "855,0,0"},
      {.word = "themeClass", .effective = true},
  };
  walker.walk(button, kRows);
}

}  // namespace
