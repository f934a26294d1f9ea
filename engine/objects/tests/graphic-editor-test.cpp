// A graphic's handle editors driven through the card's mouse input: the
// edit mode that makes them, the gradient's three handles dragged with and
// without shift, the polygon's points dragged (a closed piece staying
// closed), presses that the script or a missing handle keeps from the
// editor, hits on handles, and an editor whose gradient went away.
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/gradient.h"
#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/runtime/tests/rectangle-text.h"
#include "engine/script/keyword-table.h"

namespace {

// A break between two pieces of a polygon shows as "|" in this text.
std::string Text(const std::vector<KrPoint> &points) { return KrTestPointsText(points); }

std::string Text(KrPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The fixture puts one graphic on the card and drives it as a user would: properties go through
// the keyword table, and the pointer goes through the page, which passes it to the script and then
// to the editor. Tests compare the resulting points as text.
class GraphicEditorTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    shape = new KrProbe<KrGraphic>(&alive);
    ASSERT_TRUE(shape->setNameFromCString("Shape"));
    shape->setId(home->newObjectId());
    // The default gradient of this rectangle: from 50,50, to 80,50, via
    // 50,80.
    shape->setRectangle({10, 10, 80, 80});
    // The shape belongs to home and is also placed on the page. TearDown undoes this in reverse
    // and deletes the shape only when neither lists it any more.
    home->appendControl(shape);
    page->appendControl(shape);
    shape->open();
    // Messages in the first list are noted and passed on, those in the second are noted and kept.
    // The press has to be passed on for the editor to get it.
    setScript(shape, KrNotingHandlers({"mouseDown", "mouseUp", "mouseRelease"}, {"mouseMove"}).c_str());
    KrCurrentTool = kKrToolBrowse;
  }
  void TearDown() override {
    // The selection is emptied while the shape still exists, so that it cannot be left holding a
    // deleted control.
    KrTheSelection.clear(false);
    shape->close();
    page->removeControl(shape, true);
    home->removeControl(shape);
    delete shape;
    KrEditTest::TearDown();
  }

  std::string get(const char *word) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value;
    // An unknown word and a failed read both give "<error>", which no property in these tests
    // reads as.
    if (entry == nullptr || !shape->getStringProp(context, 0, entry->id, false, value.out())) return "<error>";
    return KrTestText(value.get());
  }
  void set(const char *word, const std::string &text) {
    const KrKeywordEntry *entry = nullptr;
    // A failed ASSERT leaves only this helper. The test itself carries on, so look at the first
    // failure reported.
    ASSERT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    KrAutoValue<__KrString> value(KrTestString(text.c_str()));
    EXPECT_TRUE(shape->setStringProp(context, 0, entry->id, false, value.get())) << word << " " << text;
  }
  void setGradientKey(const char *key, const char *text) {
    KrAutoValue<__KrName> key_name(name(key));
    KrAutoValue<__KrString> value(KrTestString(text));
    // Failure is judged by the context, where the error is recorded.
    shape->setGradientValue(context, false, key_name.get(), value.get());
    ASSERT_FALSE(context.hasError()) << key;
  }
  std::string gradient() const {
    const KrGradient *g = shape->getFillGradient();
    if (g == nullptr) return "none";
    return Text(g->from) + " " + Text(g->to) + " " + Text(g->via);
  }

  // The pointer on the card: moved there, pressed, moved on and released.
  void moveTo(int16_t x, int16_t y) {
    // The pointer's place is kept in globals as well as passed to the page, and the two must
    // agree.
    KrMouseX = x;
    KrMouseY = y;
    page->mouseMove(x, y);
  }
  void drag(KrPoint from, KrPoint to) {
    // The move comes before the press so that the page knows which control lies under the pointer.
    moveTo(from.x, from.y);
    KrButtonState = 1;
    page->mouseDown(1);
    // Stopping halfway splits the drag into two moves, so an editor that added up its steps
    // wrongly would end in the wrong place.
    moveTo(int16_t((from.x + to.x) / 2), int16_t((from.y + to.y) / 2));
    moveTo(to.x, to.y);
    KrButtonState = 0;
    page->mouseUp(1, false);
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrGraphic *shape = nullptr;
};

TEST_F(GraphicEditorTest, TheEditModeMakesAnEditorOnlyForAGradientThatExists) {
  EXPECT_EQ(get("editMode"), "none");
  set("editMode", "fillGradient");
  // Asking for an editor without a gradient is not an error: the set succeeds and the mode stays
  // at none.
  EXPECT_EQ(get("editMode"), "none") << "no fill gradient, no editor";
  EXPECT_EQ(shape->getEditor(), nullptr);
  setGradientKey("type", "radial");
  set("editMode", "fillGradient");
  EXPECT_EQ(get("editMode"), "fillgradient");
  set("editMode", "strokeGradient");
  // The request also ends the fill gradient's editor and does not leave the former mode standing.
  EXPECT_EQ(get("editMode"), "none") << "no stroke gradient";
  set("editMode", "polygon");
  // The polygon mode depends on no gradient, and it is accepted here before the style has been set
  // to polygon.
  EXPECT_EQ(get("editMode"), "polygon");
  set("editMode", "none");
  EXPECT_EQ(shape->getEditor(), nullptr);
}

TEST_F(GraphicEditorTest, DraggingAGradientHandleMovesItsPoints) {
  struct Case {
    const char *what;
    KrPoint press, release;
    bool shift;
    const char *expected;  // from, to and via afterwards
  };
  // The distance between press and handle is kept: pressing (51, 52) holds the handle at (50, 50)
  // by (1, 2), so a release at (61, 57) puts it at (60, 55). Moving to turns and stretches via
  // about from: when to goes from (30, 0) to (0, 30) relative to from, via goes from (0, 30) to
  // (-30, 0), which is 20,50. Shift moves the one handle alone.
  const Case kCases[] = {
      {"from carries the whole gradient", {51, 52}, {61, 57}, false, "60,55 90,55 60,85"},
      {"from alone with shift", {51, 52}, {61, 57}, true, "60,55 80,50 50,80"},
      {"a quarter turn of to turns via a quarter", {80, 50}, {50, 80}, false, "50,50 50,80 20,50"},
      {"to twice as long stretches via twice", {80, 50}, {110, 50}, false, "50,50 110,50 50,110"},
      {"to alone with shift", {80, 50}, {90, 40}, true, "50,50 90,40 50,80"},
      {"via alone", {50, 80}, {40, 70}, false, "50,50 80,50 40,70"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    set("fillGradient", "");
    // The gradient was just emptied, so this makes a new one with default points. The mode then
    // has to be switched off and on, because an editor does not take up a gradient made after it.
    setGradientKey("type", "linear");
    set("editMode", "none");
    set("editMode", "fillGradient");
    KrModifierState = c.shift ? kKrModifierShift : 0;
    s_log.clear();
    drag(c.press, c.release);
    KrModifierState = 0;
    EXPECT_EQ(gradient(), c.expected);
    // The press passed on by the script reaches the editor; each step of
    // the drag tells the script where the pointer is.
    const std::string noted = log();
    // Searching backwards from position 0 finds a match only at the start, so the press must be
    // the first message noted.
    EXPECT_EQ(noted.rfind("mouseDown 1", 0), 0u) << noted;
    EXPECT_NE(noted.find("mouseMove " + std::to_string(c.release.x)), std::string::npos) << noted;
    // The message on release depends on where the pointer is: (110, 50) lies right of the shape,
    // which ends at 90, and gives mouseRelease in place of mouseUp.
    const bool inside = KrRectContainsPoint(shape->getRectangle(), c.release.x, c.release.y);
    EXPECT_NE(noted.find(inside ? "mouseUp 1" : "mouseRelease 1"), std::string::npos) << noted;
    EXPECT_FALSE(shape->getExtraFlag(kKrControlStateMouseDown));
  }
}

TEST_F(GraphicEditorTest, WhereViaAndToOverlapAPressTakesVia) {
  setGradientKey("to", "50,80");
  set("editMode", "fillGradient");
  drag({50, 80}, {30, 90});
  // Had the press taken to, via would have turned with it and to would have left 50,80.
  EXPECT_EQ(gradient(), "50,50 50,80 30,90");
}

TEST_F(GraphicEditorTest, APressTheScriptTakesOrThatMissesTheHandlesIsNotTheEditors) {
  setGradientKey("type", "linear");
  set("editMode", "fillGradient");
  // The press is inside the shape but far from the three handles.
  drag({20, 20}, {40, 40});
  EXPECT_EQ(gradient(), "50,50 80,50 50,80") << "no handle under the press";
  setScript(shape, KrNotingHandlers({"mouseUp"}, {"mouseDown", "mouseMove"}).c_str());
  // This press is exactly on the from handle, so only the script's keeping mouseDown can explain
  // that nothing moves.
  drag({50, 50}, {60, 60});
  EXPECT_EQ(gradient(), "50,50 80,50 50,80") << "the script handled the press";
}

TEST_F(GraphicEditorTest, DraggingAPolygonPointMovesItAndKeepsAClosedPieceClosed) {
  struct Case {
    const char *what;
    const char *points;
    KrPoint press, release;
    const char *expected;
  };
  // As with gradients, the grip is kept: (21, 19) is off by (1, -1), so a release at (31, 24)
  // gives (30, 25). Only a piece whose first and last points coincide moves both, and an empty
  // line starts a new piece that is judged by itself.
  const Case kCases[] = {
      {"a middle point", "20,20\n60,20\n60,60\n20,20", {60, 60}, {70, 80}, "20,20 60,20 70,80 20,20"},
      {"the first point of a closed piece drags its last",
       "20,20\n60,20\n60,60\n20,20",
       {21, 19},
       {31, 24},
       "30,25 60,20 60,60 30,25"},
      {"the first point of an open piece alone", "20,20\n60,20\n60,60", {20, 20}, {30, 30}, "30,30 60,20 60,60"},
      {"a closed piece after a break",
       "20,20\n30,20\n\n50,50\n70,50\n50,50",
       {50, 50},
       {55, 40},
       "20,20 30,20 | 55,40 70,50 55,40"},
  };
  // With this tool a press would normally select the shape, which makes it visible whether the
  // editor came first.
  KrCurrentTool = kKrToolPointer;
  // In each case the mode is off while the points are replaced, so the editor is made for the new
  // points.
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    set("style", "polygon");
    set("editMode", "none");
    set("points", c.points);
    set("editMode", "polygon");
    drag(c.press, c.release);
    EXPECT_EQ(Text(shape->getPointList()), c.expected);
    EXPECT_FALSE(shape->getExtraFlag(kKrControlStateSelected)) << "the editor took the press, not the pointer tool";
  }
}

TEST_F(GraphicEditorTest, TheRectangleFollowsADraggedPoint) {
  KrCurrentTool = kKrToolPointer;
  set("style", "polygon");
  set("points", "20,20\n60,20\n60,60");
  set("editMode", "polygon");
  // The points span 40 each way and the stroke adds 1 on every side, giving 42. After the drag
  // they span 70 and 75, hence 72 and 77.
  EXPECT_EQ(rect(shape), "19,19,42,42");
  drag({60, 60}, {90, 95});
  EXPECT_EQ(rect(shape), "19,19,72,77");
  EXPECT_EQ(get("points"), "20,20\n60,20\n90,95");
}

TEST_F(GraphicEditorTest, AHandleIsAHitWhereTheShapeIsNot) {
  // An unfilled rectangle is hit on its frame only; the gradient's from
  // handle lies in its middle.
  setGradientKey("type", "linear");
  // The rectangle alone misses here, so the hits below must come from the handle.
  EXPECT_FALSE(shape->intersectsRect({50, 50, 1, 1}));
  set("editMode", "fillGradient");
  EXPECT_TRUE(shape->intersectsRect({50, 50, 1, 1}));
  EXPECT_TRUE(shape->intersectsRect({53, 53, 1, 1})) << "the square reaches 4 less and 3 more";
  EXPECT_FALSE(shape->intersectsRect({54, 54, 1, 1})) << "its right and bottom edges lie outside it";
  // The result is the handle's index, 0 for from, or -1 for none. The square starts at 50 - 4 =
  // 46, so 45 is just outside.
  EXPECT_EQ(shape->getEditor()->hitTest(46, 46), 0);
  EXPECT_EQ(shape->getEditor()->hitTest(45, 46), -1);
}

TEST_F(GraphicEditorTest, AnEditorWhoseGradientWentAwayShowsNoHandlesUntilTheModeIsSetAgain) {
  setGradientKey("type", "linear");
  set("editMode", "fillGradient");
  set("backColor", "red");
  // Setting a plain colour removes the gradient, but the editor stays and must cope with having
  // nothing to edit.
  EXPECT_EQ(shape->getFillGradient(), nullptr);
  KrGraphicEditor *editor = shape->getEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getHandleBounds().width, 0);
  EXPECT_EQ(editor->hitTest(50, 50), -1);
  // Returning false tells the caller that the press was not taken.
  EXPECT_FALSE(editor->mouseDown(50, 50, 1));
  setGradientKey("type", "linear");
  EXPECT_EQ(editor->hitTest(50, 50), -1) << "a new gradient is not the one it edited";
  set("editMode", "fillGradient");
  // The editor is fetched again because setting the mode may have replaced the object that the
  // older pointer refers to.
  ASSERT_NE(shape->getEditor(), nullptr);
  EXPECT_EQ(shape->getEditor()->hitTest(50, 50), 0);
  // Emptying the property takes the gradient away too.
  set("fillGradient", "");
  EXPECT_EQ(shape->getEditor()->hitTest(50, 50), -1);
}

}  // namespace
