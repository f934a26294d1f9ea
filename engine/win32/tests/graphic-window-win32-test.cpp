// A polygon's point dragged by its handle in a stack window, through the
// real Windows message queue and window procedure: posted mouse messages
// press on the handle, move it and let go, and the graphic's points and
// rectangle follow. The graphic notes the messages it is sent.
// The fixture first: the Windows headers make "interface" a keyword.
#include "engine/win32/tests/button-window.h"

#include <string>

#include "engine/objects/graphic-editor.h"
#include "engine/objects/graphic.h"
#include "engine/runtime/tests/rectangle-text.h"

namespace {

// Notes the press and release with their button, and leaves them unhandled
// as a graphic without a script does.
class NotingGraphic : public KrGraphic {
 public:
  KrExecStatus handleMessage(uint32_t kind, __KrName *name, KrParameter *parameters, KrObject *passing) override {
    const std::string message = KrTestText(KrNameGetString(name));
    if (message == "mouseDown" || message == "mouseUp" || message == "mouseRelease")
      s_log.push_back(message + KrTestNotedParameter(parameters));
    return KrGraphic::handleMessage(kind, name, parameters, passing);
  }
};

class GraphicWindowTest : public KrButtonWindowTest {
 protected:
  void SetUp() override {
    KrButtonWindowTest::SetUp();
    openWindow(L"KrTestGraphicWindow");
    shape = make<NotingGraphic>();
    ASSERT_TRUE(shape->setNameFromCString("Outline"));
    shape->setId(windowed->newObjectId());
    shape->setStyle(kKrGraphicStylePolygon);
    shape->setPointList({{40, 40}, {120, 40}, {120, 100}, {40, 40}});
    shape->fitToPoints();
    windowed->appendControl(shape);
    page->appendControl(shape);
    shape->setEditMode(kKrGraphicEditPolygon);
    showStack();
  }
  void post(UINT message, WPARAM wparam, int x, int y) { KrButtonWindowTest::post(message, wparam, MAKELPARAM(x, y)); }

  KrGraphic *shape = nullptr;
};

TEST_F(GraphicWindowTest, PostedMouseMessagesDragAPolygonPointByItsHandle) {
  EXPECT_EQ(KrTestRectText(shape->getRectangle()), "39,39,82,62");
  // A press two pixels off the corner 120,100, still on its handle.
  post(WM_MOUSEMOVE, 0, 122, 101);
  post(WM_LBUTTONDOWN, MK_LBUTTON, 122, 101);
  pump();
  post(WM_MOUSEMOVE, MK_LBUTTON, 140, 120);
  pump();
  EXPECT_EQ(KrTestPointsText(shape->getPointList()), "40,40 120,40 138,119 40,40") << "the point follows the pointer";
  post(WM_MOUSEMOVE, MK_LBUTTON, 162, 151);
  post(WM_LBUTTONUP, 0, 162, 151);
  pump();
  EXPECT_EQ(KrTestPointsText(shape->getPointList()), "40,40 120,40 160,150 40,40");
  EXPECT_EQ(KrTestRectText(shape->getRectangle()), "39,39,122,112") << "the rectangle follows the points";
  // The release lies on the moved handle, outside the rectangle.
  EXPECT_EQ(log(), "mouseDown 1 mouseRelease 1");

  // The first point drags the last one with it: the outline stays closed.
  s_log.clear();
  post(WM_MOUSEMOVE, 0, 40, 40);
  post(WM_LBUTTONDOWN, MK_LBUTTON, 40, 40);
  post(WM_MOUSEMOVE, MK_LBUTTON, 30, 60);
  post(WM_LBUTTONUP, 0, 30, 60);
  pump();
  EXPECT_EQ(KrTestPointsText(shape->getPointList()), "30,60 120,40 160,150 30,60");
}

}  // namespace
