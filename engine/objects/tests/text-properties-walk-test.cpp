// The object table's text rows walked on a control of a card: each is read,
// set, set back and refused a bad value, in its plain, effective and keyed
// forms.
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

class TextPropertiesWalkTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    home = makeStack("Home");
    page = makeCard(home);
    shape = makeControl<KrGraphic>(home, "Shape");
    page->appendControl(shape);
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrPropertyWalker walker{context};
  KrTestStack *home;
  KrCard *page;
  KrGraphic *shape;
};

TEST_F(TextPropertiesWalkTest, TextRows) {
  const KrPropertyWalkRow kRows[] = {
      {.word = "textFont", .value = "Courier,Japanese", .expected = "Courier"},
      {.word = "textFont", .effective = true},
      {.word = "textSize", .value = "18", .bad = "huge", .errors = "error"},
      {.word = "textSize", .effective = true},
      {.word = "textStyle", .value = "bold, italic", .expected = "bold,italic", .bad = "bold,shiny",
       .errors = "346,0,0,bold,shiny"},
      {.word = "textStyle", .effective = true},
      {.word = "textStyle", .value = "true", .bad = "maybe", .errors = "error", .key = "underline"},
      {.word = "textHeight", .value = "20", .bad = "70000", .errors = "453,0,0"},
      {.word = "textHeight", .effective = true},
      {.word = "textAlign", .value = "center", .bad = "middle", .errors = "855,0,0"},
      {.word = "textAlign", .value = "right"},
      {.word = "textAlign", .effective = true},
      {.word = "encoding"},
  };
  walker.walk(shape, kRows);
}

}  // namespace
