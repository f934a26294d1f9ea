// The paint tools and the editing commands driven as a user drives them:
// scripts of the open stack "Home" choose a tool and click or drag over the
// image "P" at (10, 20), and the pixels it then shows are checked against
// pictures worked out here or made by ImageMagick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/images/tests/image-test-support.h"
#include "engine/nodes/nodes.h"
#include "engine/objects/image-cache.h"
#include "engine/objects/colour-palette.h"
#include "engine/objects/image-edit-paint.h"
#include "engine/objects/image-edit-rep.h"
#include "engine/objects/image.h"
#include "engine/objects/magnifier.h"
#include "engine/objects/magnify.h"
#include "engine/objects/pattern-image-list.h"
#include "engine/nodes/tests/statement-cases.h"
#include "engine/objects/tests/stack-window-fixture.h"
#include "engine/objects/undo.h"
#include "engine/render/card-drawing.h"
#include "engine/render/control-drawing.h"
#include "engine/render/graphics-context.h"
#include "engine/render/image-drawing.h"
#include "engine/render/object-drawing.h"
#include "engine/render/paint-drawing.h"
#include "engine/render/tests/graphics-context-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/event-queue.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/interface-fake.h"
#include "engine/script/chunk-object-hooks.h"
#include "graphics/context.h"
#include "graphics/paint.h"

namespace {

using kr_image_test::BitmapHolder;
using kr_image_test::CommandOutput;
using kr_image_test::MakeBitmap;
using kr_image_test::RGBA;
using kr_image_test::TempPath;
using kr_image_test::WriteFile;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
constexpr int16_t kLeft = 10, kTop = 20;
constexpr uint32_t kWidth = 40, kHeight = 30;

// The pixels of columns left to right and rows top to bottom (the far ends
// outside) take the value.
void FillRect(std::vector<uint32_t> &pixels, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value) {
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) pixels[size_t(y) * kWidth + size_t(x)] = value;
}

class PaintScreen : public KrWindowNotingScreen {
 public:
  bool wait(double, bool, bool) override { return false; }
  uint16_t getDepth() override { return depth; }
  uint16_t depth = 24;
  uint32_t windowToId(KrWindow window) override { return uint32_t(reinterpret_cast<uintptr_t>(window)); }
  // Once placed, every window's content stands at (300, 400) on a screen
  // whose pixels are coloured by their place; the points read are kept.
  bool getWindowGeometry(KrWindow window, KrRectangle &r_rectangle) override {
    r_rectangle = {300, 400, 100, 100};
    return windows_placed;
  }
  bool windows_placed = false;
  bool readScreenPixel(int16_t x, int16_t y, KrColor &r_color) override {
    pixels_read.push_back({x, y});
    r_color = {uint16_t(x), uint16_t(y), 7};
    return true;
  }
  std::vector<KrPoint> pixels_read;
};

// A change of tool ends the painting, as the engine's services have it.
class PaintingServices : public KrFakeInterfaceServices {
 public:
  void endImageEdit(KrObject *image) override { static_cast<KrImage *>(image)->finishEditing(); }
  void finishImageEditing(KrObject *image) override { static_cast<KrImage *>(image)->finishEditing(); }
};

class ImagePaintTest : public KrStackWindowTest {
 protected:
  void SetUp() override {
    KrStackWindowTest::SetUp();
    KrNodesInstall();
    KrTheInterfaceServices = &services;
    KrTheScreen = &paint_screen;
    home = makeStack("Home");
    root->addStack(home);
    page = makeCard(home);
    home->setCard(page);
    picture = makeControl<KrImage>(home, "P");
    picture->setRectangle({kLeft, kTop, 0, 0});
    page->appendControl(picture);
    setPixels(std::vector<uint32_t>(kWidth * kHeight, kWhite));
    // Painting needs a stack that may be changed.
    root->setFlag(true, kKrDispatchFlagEditingAllowed);
    ASSERT_EQ(openIn(home, kKrStackModeOwn), kKrExecStatusNormal);
    KrDefaultStack.setObject(home);
    KrModifierState = 0;
    KrDragSpeed = 0;
    KrGrid = 0;
    KrLineSize = 1;
    KrFilled = 0;
    KrCentered = 0;
    KrPenColor = {0, 0, 0};
    KrBrushColor = {0xFFFF, 0, 0};
  }
  void TearDown() override {
    KrModifierState = 0;
    KrCurrentTool = kKrToolBrowse;
    KrEditedImage.clear();
    KrPaintedImage.clear();
    KrTheUndoList.clear();
    KrGrid = 1;
    KrLineSize = 0;
    KrPolySides = 4;
    KrTheStatementFactory = {};
    KrTheChunkObjectHooks = {};
    KrTheChunkObjectPut = nullptr;
    home->close();
    root->setFlag(false, kKrDispatchFlagEditingAllowed);
    root->removeStack(home);
    KrStackWindowTest::TearDown();
  }
  void setPixels(const std::vector<uint32_t> &pixels) {
    BitmapHolder source{MakeBitmap(kWidth, kHeight, pixels)};
    ASSERT_TRUE(picture->setBitmap(source.bitmap, true));
  }
  // "" when the lines ran, else the codes of the errors.
  std::string run(const std::string &lines) {
    paint_screen.queued.clear();
    setScript(page, ("on t\n" + lines + "\nend t\n").c_str());
    const bool failed = send(page, "t") == kKrExecStatusError;
    // As the event loop does after each handler.
    if (reset_after_run) KrHandlerStateReset(false);
    return failed ? KrTestReportedCodes(paint_screen) : "";
  }
  // The pixels the image shows, row by row.
  std::vector<uint32_t> shown() {
    KrImageBitmap *bitmap;
    if (!picture->lockBitmap(bitmap)) return {};
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < bitmap->height; ++y)
      pixels.insert(pixels.end(), KrImageBitmapRow(bitmap, y), KrImageBitmapRow(bitmap, y) + bitmap->width);
    picture->unlockBitmap(bitmap);
    return pixels;
  }
  bool reset_after_run = true;
  static std::string Point(int32_t x, int32_t y) { return std::to_string(kLeft + x) + "," + std::to_string(kTop + y); }
  // A drag in pixel coordinates of the image.
  std::string drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return "drag from " + Point(x1, y1) + " to " + Point(x2, y2);
  }

  PaintScreen paint_screen;
  PaintingServices services;
  KrTestStack *home;
  KrCard *page;
  KrImage *picture;
};

// A closed outline with a wall across part of it: the bucket fills what the
// click reaches through white, in the brush colour, and nothing beyond the
// outline or past a diagonal gap; undo brings back every pixel.
TEST_F(ImagePaintTest, BucketFillsTheClosedShapeAndUndoRestoresIt) {
  std::vector<uint32_t> pixels(kWidth * kHeight, kWhite);
  const auto at = [&](uint32_t x, uint32_t y) -> uint32_t & { return pixels[y * kWidth + x]; };
  for (uint32_t x = 4; x <= 30; ++x) at(x, 3) = at(x, 25) = kBlack;
  for (uint32_t y = 3; y <= 25; ++y) at(4, y) = at(30, y) = kBlack;
  for (uint32_t x = 4; x <= 16; ++x) at(x, 14) = kBlack;
  setPixels(pixels);
  std::vector<uint32_t> expected = pixels;
  for (uint32_t y = 4; y <= 24; ++y)
    for (uint32_t x = 5; x <= 29; ++x)
      if (at(x, y) == kWhite) expected[y * kWidth + x] = kRed;
  const std::vector<uint32_t> before = shown();
  ASSERT_EQ(run("choose bucket tool\nclick at " + Point(20, 10)), "");
  EXPECT_EQ(shown(), expected);
  ASSERT_NE(picture->getEditableRep(), nullptr) << "the image is being painted";
  ASSERT_EQ(run("undo"), "");
  EXPECT_EQ(shown(), before);
  ASSERT_EQ(run("undo"), "");
  EXPECT_EQ(shown(), expected) << "a second undo redoes the fill";
  // Choosing another tool ends the painting: the pixels become the image's.
  ASSERT_EQ(run("choose browse tool"), "");
  EXPECT_EQ(picture->getEditableRep(), nullptr);
  EXPECT_EQ(shown(), expected);
}

// Shapes dragged out with the grid off: a filled rectangle covers exactly
// the rectangle of the two points, a one-pixel line exactly its row,
// "centered" grows the rectangle from the press, and Shift makes the
// rectangle square and turns the line to the nearest of 16 directions.
TEST_F(ImagePaintTest, DraggedShapesCoverTheirPixels) {
  const struct Case {
    const char *tool;
    int32_t x1, y1, x2, y2;
    bool filled, centered;
    uint16_t line_size;
    int32_t left, top, right, bottom;
    uint32_t colour;
    const char *modifiers;
  } kCases[] = {
      {"rectangle", 5, 6, 14, 9, true, false, 0, 5, 6, 14, 9, kRed, ""},
      {"rectangle", 14, 9, 5, 6, true, false, 0, 5, 6, 14, 9, kRed, ""},
      {"rectangle", 20, 15, 25, 25, true, true, 0, 15, 5, 25, 25, kRed, ""},
      {"rectangle", 5, 5, 15, 9, true, false, 0, 5, 5, 9, 9, kRed, " with shiftkey"},
      {"line", 2, 5, 12, 5, false, false, 1, 2, 5, 12, 5, kBlack, ""},
      {"line", 7, 3, 7, 20, false, false, 1, 7, 3, 7, 20, kBlack, ""},
      {"line", 5, 5, 15, 6, false, false, 1, 5, 5, 15, 5, kBlack, " with shiftkey"},
      {"curve", 2, 5, 12, 5, false, false, 1, 2, 5, 12, 5, kBlack, ""},
  };
  for (const Case &c : kCases) {
    setPixels(std::vector<uint32_t>(kWidth * kHeight, kWhite));
    KrFilled = c.filled;
    KrCentered = c.centered;
    KrLineSize = c.line_size;
    ASSERT_EQ(run(std::string("choose ") + c.tool + " tool\n" + drag(c.x1, c.y1, c.x2, c.y2) + c.modifiers), "")
        << c.tool;
    std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
    FillRect(expected, c.left, c.top, c.right + 1, c.bottom + 1, c.colour);
    EXPECT_EQ(shown(), expected) << c.tool << " " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    ASSERT_EQ(run("choose browse tool"), "");
  }
}

// A drag that steps at the drag speed rubs out each shape it drew before,
// so it leaves the pixels of one that jumps to its end.
TEST_F(ImagePaintTest, AStepwiseDragLeavesOnlyItsLastShape) {
  KrLineSize = 1;
  const std::string rectangle = "choose rectangle tool\n" + drag(2, 2, 30, 20);
  ASSERT_EQ(run(rectangle), "");
  const std::vector<uint32_t> once = shown();
  ASSERT_EQ(run("choose browse tool"), "");
  setPixels(std::vector<uint32_t>(kWidth * kHeight, kWhite));
  // The clock moves a millisecond at each reading: about 36 steps.
  clock.tick = 0.001;
  ASSERT_EQ(run("set the dragSpeed to 1000\n" + rectangle), "");
  clock.tick = 0;
  EXPECT_EQ(shown(), once);
  EXPECT_NE(once, std::vector<uint32_t>(kWidth * kHeight, kWhite));
}

// Filled round shapes: an oval (and a rounded rectangle) fills its box but
// for the corners, a regular polygon of 4 sides is the diamond around the
// press; a point well inside takes the brush colour, the box's corners and
// everything outside the box stay white (the edges are antialiased).
TEST_F(ImagePaintTest, DraggedRoundShapesFillInsideTheirBox) {
  const struct Case {
    const char *tool;
    int32_t x1, y1, x2, y2;
    int32_t left, top, right, bottom;
    int32_t inside_x, inside_y;
  } kCases[] = {
      {"oval", 4, 4, 31, 21, 4, 4, 31, 21, 5, 12},
      {"rounded rectangle", 4, 4, 31, 21, 4, 4, 31, 21, 6, 12},
      {"regular polygon", 17, 12, 27, 12, 7, 2, 27, 22, 10, 12},
  };
  KrFilled = 1;
  KrLineSize = 0;
  KrPolySides = 4;
  for (const Case &c : kCases) {
    setPixels(std::vector<uint32_t>(kWidth * kHeight, kWhite));
    ASSERT_EQ(run(std::string("choose ") + c.tool + " tool\n" + drag(c.x1, c.y1, c.x2, c.y2)), "") << c.tool;
    const std::vector<uint32_t> pixels = shown();
    const auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(at((c.left + c.right) / 2, (c.top + c.bottom) / 2), kRed) << c.tool;
    EXPECT_EQ(at(c.inside_x, c.inside_y), kRed) << c.tool;
    for (const auto &[x, y] : std::vector<std::pair<int32_t, int32_t>>{
             {c.left, c.top}, {c.right, c.top}, {c.left, c.bottom}, {c.right, c.bottom}})
      EXPECT_EQ(at(x, y), kWhite) << c.tool << " " << x << "," << y;
    for (int32_t y = 0; y < int32_t(kHeight); ++y)
      for (int32_t x = 0; x < int32_t(kWidth); ++x)
        if (x < c.left || x > c.right || y < c.top || y > c.bottom) {
          EXPECT_EQ(at(x, y), kWhite) << c.tool << " " << x << "," << y;
        }
    ASSERT_EQ(run("choose browse tool"), "");
  }
}

// What ImageMagick makes of the pixels of the image's size with the
// operation, as pixel words.
std::vector<uint32_t> Magick(const std::vector<uint32_t> &pixels, const std::string &operation) {
  BitmapHolder source{MakeBitmap(kWidth, kHeight, pixels)};
  const std::string path = TempPath("paint-magick.rgba");
  WriteFile(path, RGBA(source.bitmap));
  const std::string out = CommandOutput("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                        " -depth 8 rgba:'" + path + "' " + operation + " -depth 8 rgba:-");
  std::remove(path.c_str());
  std::vector<uint32_t> words(out.size() / 4);
  for (size_t index = 0; index < words.size(); ++index) {
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(out[index * 4 + k])); };
    words[index] = byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return words;
}

// Opaque pixels all different from their neighbours.
std::vector<uint32_t> Scrambled() {
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (uint32_t index = 0; index < pixels.size(); ++index) pixels[index] = 0xFF000000 | (index * 2654435761u >> 8);
  return pixels;
}

// A selection dragged out with the select tool, then mirrored: only the
// selected pixels change, as ImageMagick's flop of that region changes
// them.
TEST_F(ImagePaintTest, FlipOfASelectionMirrorsOnlyItsPixels) {
  const std::vector<uint32_t> pixels = Scrambled();
  setPixels(pixels);
  ASSERT_EQ(run("choose select tool\n" + drag(6, 5, 21, 18) + "\nflip horizontal"), "");
  EXPECT_EQ(shown(), Magick(pixels, "-region 15x13+6+5 -flop +region"));
}

// Turned and mirrored while it is painted, the whole image moves its pixels
// as ImageMagick's rotate and flip do (ImageMagick turns clockwise), the
// control taking the turned size around its centre; undo is no longer
// offered across the change of size.
TEST_F(ImagePaintTest, TurnsAndMirrorsOfAPaintedImageMatchImageMagick) {
  const std::vector<uint32_t> pixels = Scrambled();
  setPixels(pixels);
  ASSERT_TRUE(picture->makeEditable());
  KrEditedImage.set(picture);
  ASSERT_EQ(run("flip vertical"), "");
  const std::vector<uint32_t> flipped = Magick(pixels, "-flip");
  EXPECT_EQ(shown(), flipped);
  ASSERT_EQ(run("rotate by 90"), "");
  const KrRectangle turned = picture->getRectangle();
  EXPECT_EQ(turned.width, kHeight);
  EXPECT_EQ(turned.height, kWidth);
  EXPECT_EQ(turned.x, kLeft + 5);
  EXPECT_EQ(turned.y, kTop - 5);
  EXPECT_EQ(shown(), Magick(pixels, "-flip -rotate -90"));
  ASSERT_EQ(run("rotate by 270"), "");
  EXPECT_EQ(shown(), flipped);
  EXPECT_EQ(picture->getRectangle().x, kLeft);
}

// A turned selection floats at the turned size around its old centre, the
// image keeping its size; a selection of nothing but transparent pixels
// stays as it was.
TEST_F(ImagePaintTest, ATurnedSelectionTurnsInPlace) {
  std::vector<uint32_t> pixels(kWidth * kHeight, kWhite);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 6; ++x) pixels[(y + 10) * kWidth + x + 10] = 0xFF000000 | (y * 6 + x + 1) * 0x0A0B0C;
  FillRect(pixels, 30, 20, 36, 26, 0);
  setPixels(pixels);
  ASSERT_EQ(run("choose select tool\n" + drag(30, 20, 36, 26) + "\nrotate by 45"), "");
  KrRectangle selection = picture->getEditableRep()->getSelection();
  EXPECT_EQ(selection.x, 30);
  EXPECT_EQ(selection.y, 20);
  EXPECT_EQ(selection.width, 6);
  EXPECT_EQ(selection.height, 6);
  ASSERT_EQ(run("choose browse tool\nchoose select tool\n" + drag(10, 10, 16, 14) + "\nrotate by 90"), "");
  selection = picture->getEditableRep()->getSelection();
  EXPECT_EQ(selection.x, 11);
  EXPECT_EQ(selection.y, 9);
  EXPECT_EQ(selection.width, 4);
  EXPECT_EQ(selection.height, 6);
  EXPECT_EQ(picture->getRectangle().width, kWidth);
  ASSERT_EQ(run("choose browse tool"), "");
  std::vector<uint32_t> expected = pixels;
  FillRect(expected, 10, 10, 16, 14, 0);
  // A quarter turn counter-clockwise: (x, y) of the block goes to column y,
  // row 5 - x of the turned block.
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 6; ++x) expected[(9 + 5 - x) * kWidth + 11 + y] = pixels[(y + 10) * kWidth + x + 10];
  EXPECT_EQ(shown(), expected);
}

// A selection smaller than 3 pixels either way does not stay; a larger one
// can be moved, carrying its pixels and leaving transparency behind, and
// the moved pixels float until the painting ends.
TEST_F(ImagePaintTest, SelectionsAreDroppedWhenTinyAndCarryTheirPixels) {
  std::vector<uint32_t> pixels(kWidth * kHeight, kWhite);
  FillRect(pixels, 2, 2, 6, 6, kBlue);
  setPixels(pixels);
  ASSERT_EQ(run("choose select tool\n" + drag(2, 2, 4, 7)), "");
  ASSERT_NE(picture->getEditableRep(), nullptr);
  EXPECT_FALSE(picture->getEditableRep()->hasSelection());
  ASSERT_EQ(run(drag(2, 2, 6, 6)), "");
  ASSERT_TRUE(picture->getEditableRep()->hasSelection());
  ASSERT_EQ(run(drag(3, 3, 23, 13)), "");
  const KrRectangle moved = picture->getEditableRep()->getSelection();
  EXPECT_EQ(moved.x, 22);
  EXPECT_EQ(moved.y, 12);
  EXPECT_TRUE(picture->getEditableRep()->isFloating());
  // Ending the painting stamps the moved pixels where they were left.
  ASSERT_EQ(run("choose browse tool"), "");
  const std::vector<uint32_t> stamped = shown();
  const auto at = [&](uint32_t x, uint32_t y) { return stamped[y * kWidth + x]; };
  EXPECT_EQ(at(22, 12), kBlue);
  EXPECT_EQ(at(25, 15), kBlue);
  EXPECT_EQ(at(26, 16), kWhite);
  EXPECT_EQ(at(21, 11), kWhite);
  EXPECT_EQ(at(3, 3), 0u) << "the lifted pixels leave transparency";
}

// The pencil follows the pointer one pixel wide in the pen colour; the
// right button erases with it.
TEST_F(ImagePaintTest, PencilDrawsAndTheRightButtonErases) {
  ASSERT_EQ(run("choose pencil tool\n" + drag(3, 8, 30, 8)), "");
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  for (uint32_t x = 3; x <= 30; ++x) expected[8 * kWidth + x] = kBlack;
  EXPECT_EQ(shown(), expected);
  ASSERT_EQ(run("drag with button 3 from " + Point(3, 12) + " to " + Point(30, 12)), "");
  for (uint32_t x = 3; x <= 30; ++x) expected[12 * kWidth + x] = 0;
  EXPECT_EQ(shown(), expected);
}

// Pixels cut from a selection leave transparency; pasted, they float in the
// middle of the image until the painting ends, when they are stamped there;
// deleted, they leave transparency too.
TEST_F(ImagePaintTest, CutAndPasteMoveTheSelectedPixels) {
  std::vector<uint32_t> pixels(kWidth * kHeight, kWhite);
  for (uint32_t y = 2; y <= 12; ++y)
    for (uint32_t x = 2; x <= 12; ++x) pixels[y * kWidth + x] = (x + y) % 2 ? kBlue : kRed;
  setPixels(pixels);
  ASSERT_EQ(run("choose select tool\n" + drag(2, 2, 13, 13) + "\ncut"), "");
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  FillRect(expected, 2, 2, 13, 13, 0);
  EXPECT_EQ(shown(), expected);
  ASSERT_EQ(run("click at " + Point(30, 25) + "\npaste"), "");
  ASSERT_TRUE(picture->getEditableRep()->isFloating());
  const KrRectangle place = picture->getEditableRep()->getSelection();
  EXPECT_EQ(place.x, 14);
  EXPECT_EQ(place.y, 9);
  ASSERT_EQ(run("choose browse tool"), "");
  for (uint32_t y = 0; y <= 10; ++y)
    for (uint32_t x = 0; x <= 10; ++x) expected[(y + 9) * kWidth + x + 14] = pixels[(y + 2) * kWidth + x + 2];
  EXPECT_EQ(shown(), expected);
  // delete with nothing named clears the selected pixels of the painting.
  ASSERT_EQ(run("choose select tool\n" + drag(14, 9, 20, 15) + "\ndelete"), "");
  FillRect(expected, 14, 9, 20, 15, 0);
  EXPECT_EQ(shown(), expected);
}

// Pasted while another tool paints, the pixels float under the select tool;
// a press outside them gives the other tool back and leaves them stamped.
TEST_F(ImagePaintTest, APressOutsidePastedPixelsRestoresTheTool) {
  std::vector<uint32_t> pixels(kWidth * kHeight, kWhite);
  FillRect(pixels, 0, 0, 4, 4, kBlue);
  setPixels(pixels);
  ASSERT_EQ(run("choose select tool\n" + drag(0, 0, 4, 4) + "\ncopy\nchoose pencil tool\nclick at " + Point(39, 29) +
                "\npaste"),
            "");
  EXPECT_EQ(KrCurrentTool, kKrToolSelect);
  ASSERT_TRUE(picture->getEditableRep()->isFloating());
  ASSERT_EQ(run("click at " + Point(2, 25)), "");
  EXPECT_EQ(KrCurrentTool, 15) << "the pencil again";
  EXPECT_FALSE(picture->getEditableRep()->hasSelection());
  const std::vector<uint32_t> stamped = shown();
  EXPECT_EQ(stamped[13 * kWidth + 18], kBlue) << "the pasted pixels, centred in the image";
  EXPECT_EQ(stamped[16 * kWidth + 21], kBlue);
  EXPECT_EQ(stamped[17 * kWidth + 22], kWhite);
  EXPECT_EQ(stamped[29 * kWidth + 39], kBlack) << "the pencil's click";
  EXPECT_EQ(stamped[25 * kWidth + 2], kWhite) << "the press that gave the tool back paints nothing";

  // Cropped while pasted pixels float, the image keeps them.
  ASSERT_EQ(run("choose select tool\n" + drag(0, 0, 40, 30) + "\ndelete\npaste\ncrop image \"P\" to " +
                Point(10, 5) + "," + Point(30, 25)),
            "");
  const std::vector<uint32_t> cropped = shown();
  ASSERT_EQ(cropped.size(), size_t(20 * 20));
  EXPECT_EQ(cropped[8 * 20 + 8], kBlue) << "the pasted pixels at (18, 13) of the image";
  EXPECT_EQ(cropped[7 * 20 + 7], 0u);
}

// A polygon made by clicks: pressing its first point again closes it with
// that point; the other button ends it open. Filled, it is filled either
// way.
TEST_F(ImagePaintTest, PolygonsEndOnTheirFirstPointOrTheOtherButton) {
  const struct Case {
    const char *last_click;
    bool filled;
    uint32_t centre;
    bool closed;
  } kCases[] = {
      {"click at 15,25", false, kWhite, true},
      {"click button 3 at 15,25", false, kWhite, false},
      {"click button 3 at 15,25", true, kRed, true},
  };
  for (const Case &c : kCases) {
    setPixels(std::vector<uint32_t>(kWidth * kHeight, kWhite));
    KrFilled = c.filled;
    ASSERT_EQ(run("choose polygon tool\nclick at " + Point(5, 5) + "\nclick at " + Point(29, 5) + "\nclick at " +
                  Point(29, 25) + "\n" + c.last_click),
              "");
    ASSERT_FALSE(picture->getEditableRep()->isTracking()) << c.last_click;
    const std::vector<uint32_t> pixels = shown();
    const auto at = [&](uint32_t x, uint32_t y) { return pixels[y * kWidth + x]; };
    EXPECT_EQ(at(17, 5), kBlack) << "the first edge";
    EXPECT_EQ(at(29, 15), kBlack) << "the second edge";
    EXPECT_EQ(at(24, 10), c.centre) << c.last_click;
    // The closing edge is a slanted, antialiased line.
    EXPECT_EQ(at(17, 15) != kWhite, c.closed) << c.last_click;
    EXPECT_EQ(at(5, 20), kWhite);
    ASSERT_EQ(run("choose browse tool"), "");
  }
}

// A handler of the press's "undoChanged" that takes the pixels away leaves
// the press to end on pixels no longer the image's, and the image empty.
TEST_F(ImagePaintTest, PixelsTakenAwayDuringAPressAreLeftAlone) {
  ASSERT_EQ(run("choose bucket tool"), "");
  setScript(page, "on undoChanged\nset the text of image \"P\" to empty\nend undoChanged\n"
                  "on t\nclick at 30,30\nend t\n");
  ASSERT_NE(send(page, "t"), kKrExecStatusError);
  EXPECT_EQ(picture->getEditableRep(), nullptr);
}

// What is painted is in the image's stored data and its copies while the
// painting goes on: reading them stores the painting first.
TEST_F(ImagePaintTest, StoredDataAndCopiesHoldThePaintedPixels) {
  ASSERT_EQ(run("choose pencil tool\n" + drag(3, 8, 30, 8)), "");
  const std::vector<uint32_t> painted = shown();
  KrControl *copy = picture->clone(false, 0, false);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(static_cast<KrImage *>(copy)->getRep(), nullptr);
  EXPECT_NE(static_cast<KrImage *>(copy)->getRep()->getType(), kKrImageRepTypeEditable)
      << "the copy holds stored pixels, not the painting";
  delete copy;
  EXPECT_EQ(shown(), painted);

  ASSERT_EQ(run(drag(3, 12, 30, 12)), "");
  ASSERT_NE(picture->getEditableRep(), nullptr);
  KrAutoValue<__KrData> read;
  ASSERT_TRUE(picture->getTextData(read.out()));
  EXPECT_EQ(picture->getEditableRep(), nullptr);
  KrAutoValue<__KrData> stored;
  ASSERT_TRUE(picture->getTextData(stored.out()));
  EXPECT_TRUE(KrDataIsEqualTo(read.get(), stored.get()));
}

// The brush stamps the image of id 108, its hot spot on each pixel the
// stroke walks, in the brush colour; the eraser stamps the image of id 102
// and clears what it covers.
TEST_F(ImagePaintTest, BrushAndEraserStampTheirShapesAlongTheStroke) {
  KrImage *brush = makeControl<KrImage>(home, "Brush");
  KrImage *eraser = makeControl<KrImage>(home, "Eraser");
  for (auto [shape, id] : {std::pair{brush, 108u}, std::pair{eraser, 102u}}) {
    shape->setId(id);
    shape->setRectangle({200, 200, 0, 0});
    BitmapHolder pixels{MakeBitmap(3, 3, std::vector<uint32_t>(9, kBlack))};
    ASSERT_TRUE(shape->setBitmap(pixels.bitmap, true));
    shape->setHotSpot(2, 2);
    page->appendControl(shape);
  }
  KrPaintShapesInitialize();
  ASSERT_EQ(run("choose brush tool\n" + drag(5, 5, 20, 5)), "");
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  FillRect(expected, 4, 4, 22, 7, kRed);
  EXPECT_EQ(shown(), expected);
  ASSERT_EQ(run("choose eraser tool\n" + drag(10, 10, 10, 15)), "");
  FillRect(expected, 9, 9, 12, 17, 0);
  EXPECT_EQ(shown(), expected);
  KrPaintShapesFinalize();
}

}  // namespace

// --- Patterns, dashes, the marching outline and the magnifier ---

namespace {

// The pattern image "Pattern" of the home stack, 2 x 2: red and blue over
// blue and white.
constexpr uint32_t kPatternId = 1500;
const std::vector<uint32_t> kPatternPixels = {kRed, kBlue, kBlue, kWhite};
uint32_t PatternAt(int32_t x, int32_t y) { return kPatternPixels[size_t(y % 2) * 2 + size_t(x % 2)]; }

class PaintPatternTest : public ImagePaintTest {
 protected:
  void SetUp() override {
    ImagePaintTest::SetUp();
    saved_patterns = KrThePatternHooks;
    saved_image_patterns = KrTheImagePatternHooks;
    KrThePatternHooks = KrImageListPatternHooks();
    KrTheImagePatternHooks = KrObjectsImagePatterns();
    KrImage *pattern = makeControl<KrImage>(home, "Pattern");
    pattern->setId(kPatternId);
    pattern->setRectangle({300, 300, 0, 0});
    BitmapHolder pixels{MakeBitmap(2, 2, kPatternPixels)};
    ASSERT_TRUE(pattern->setBitmap(pixels.bitmap, true));
    page->appendControl(pattern);
  }
  void TearDown() override {
    KrPaintSettingsFinalize();
    KrBrushPattern = KrPenPattern = 136;
    KrTheImageList.clear();
    KrThePatternHooks = saved_patterns;
    KrTheImagePatternHooks = saved_image_patterns;
    ImagePaintTest::TearDown();
  }
  KrPatternHooks saved_patterns;
  KrImagePatternHooks saved_image_patterns;
};

}  // namespace

// A filled rectangle takes the brush pattern and a line the pen pattern,
// each tiled from the image's top left corner; a colour chosen after the
// pattern paints in the colour again.
TEST_F(PaintPatternTest, PatternsTileFromTheImageCorner) {
  KrFilled = 1;
  KrLineSize = 0;
  ASSERT_EQ(run("set the brushPattern to " + std::to_string(kPatternId) + "\nchoose rectangle tool\n" +
                drag(5, 6, 14, 9)),
            "");
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  for (int32_t y = 6; y <= 9; ++y)
    for (int32_t x = 5; x <= 14; ++x) expected[size_t(y) * kWidth + size_t(x)] = PatternAt(x, y);
  EXPECT_EQ(shown(), expected);

  KrLineSize = 1;
  ASSERT_EQ(run("set the penPattern to " + std::to_string(kPatternId) + "\nchoose line tool\n" + drag(2, 13, 30, 13)),
            "");
  for (int32_t x = 2; x <= 30; ++x) expected[13 * kWidth + size_t(x)] = PatternAt(x, 13);
  EXPECT_EQ(shown(), expected);

  KrLineSize = 0;
  ASSERT_EQ(run("set the brushColor to \"0,0,255\"\nchoose rectangle tool\n" + drag(20, 20, 25, 25)), "");
  FillRect(expected, 20, 20, 26, 26, kBlue);
  EXPECT_EQ(shown(), expected);
}

// "reset paint" puts the pattern number back to none: the brush then
// paints in its colour (white again) although the pattern was never given
// up by a colour.
TEST_F(PaintPatternTest, ResetPaintPaintsInTheBrushColourAgain) {
  setPixels(std::vector<uint32_t>(kWidth * kHeight, kBlack));
  ASSERT_EQ(run("set the brushPattern to " + std::to_string(kPatternId) + "\nreset paint"), "");
  KrFilled = 1;
  KrLineSize = 0;
  KrGrid = 0;
  ASSERT_EQ(run("choose rectangle tool\n" + drag(5, 6, 14, 9)), "");
  std::vector<uint32_t> expected(kWidth * kHeight, kBlack);
  FillRect(expected, 5, 6, 15, 10, kWhite);
  EXPECT_EQ(shown(), expected);
  KrGridSize = 4;
}

// The paint settings on an engine drawing context: the brush colour, or
// the brush pattern tiled from the context's corner once one is chosen;
// mode 1 leaves the fill as it was.
TEST_F(PaintPatternTest, DrawingColorsTakeTheBrushColourOrPattern) {
  ASSERT_TRUE(KrGInitialize());
  {
    KrBrushColor = {0, 0, 0xFFFF};
    KrGraphicsContext context(6, 4, true);
    KrPaintApplyDrawingColors(&context, 0);
    context.fillRect({0, 0, 6, 4}, false);
    EXPECT_EQ(KrTestPixel(context.getGContext(), 3, 2), kBlue);
    context.setForeground({0, 0, 0});
    KrPaintApplyDrawingColors(&context, 1);
    context.fillRect({0, 0, 6, 4}, false);
    EXPECT_EQ(KrTestPixel(context.getGContext(), 3, 2), kBlack);
    ASSERT_EQ(run("set the brushPattern to " + std::to_string(kPatternId)), "");
    KrPaintApplyDrawingColors(&context, 0);
    context.fillRect({0, 0, 6, 4}, false);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(KrTestPixel(context.getGContext(), x, y), PatternAt(x, y)) << x << "," << y;
  }
  KrGFinalize();
}

// Dashes of four with square ends: each dash covers five pixels, each gap
// three, along a one-pixel line; a rectangle's edges are dashed the same.
TEST_F(ImagePaintTest, DashedStrokesFollowTheDashList) {
  ASSERT_EQ(run("set the dashes to \"4,4\"\nchoose line tool\n" + drag(2, 5, 30, 5)), "");
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  for (int32_t x = 2; x <= 30; ++x)
    if ((x - 2) % 8 < 5) expected[5 * kWidth + size_t(x)] = kBlack;
  EXPECT_EQ(shown(), expected);
  ASSERT_EQ(run("set the dashes to empty\n" + drag(2, 9, 30, 9)), "");
  for (int32_t x = 2; x <= 30; ++x) expected[9 * kWidth + size_t(x)] = kBlack;
  EXPECT_EQ(shown(), expected) << "no dashes: a solid line";
}

// The selection's outline: dashes of four in black and white by turns
// along its edge pixels, moved one pixel on by each "internal" step of the
// image, which comes round again after eight.
TEST_F(ImagePaintTest, TheSelectionOutlineMarchesWithItsPhase) {
  ASSERT_EQ(run("choose select tool\n" + drag(6, 5, 21, 18)), "");
  KrEditableImageRep *editable = picture->getEditableRep();
  ASSERT_NE(editable, nullptr);
  ASSERT_TRUE(editable->hasSelection());
  ASSERT_TRUE(picture->getExtraFlag(kKrImageStateSelectionShown));
  ASSERT_TRUE(KrGInitialize());
  const int32_t left = kLeft + 6, top = kTop + 5, right = kLeft + 20;
  const uint8_t first = KrPaintGetOutlinePhase();
  for (uint32_t step = 0; step <= 8; ++step) {
    const uint8_t phase = KrPaintGetOutlinePhase();
    EXPECT_EQ(phase, (first + step) % 8);
    KrGraphicsContext context(64, 64, true);
    editable->drawSelection(&context);
    // The corner pixels are the left edge's too.
    for (int32_t x = left + 2; x < right; ++x) {
      const uint32_t along = uint32_t(x - left + phase) % 8;
      if (along % 4 == 0) continue;  // a dash's end halves the pixel
      EXPECT_EQ(KrTestPixel(context.getGContext(), x, top), along < 4 ? kBlack : kWhite)
          << "phase " << int(phase) << " x " << x;
    }
    picture->timer(KrNameInternal, nullptr);
  }
  EXPECT_EQ(KrPaintGetOutlinePhase(), (first + 9) % 8);
  // Dropped, the selection shows no more and its timer steps nothing.
  ASSERT_EQ(run("choose browse tool"), "");
  EXPECT_FALSE(picture->getExtraFlag(kKrImageStateSelectionShown));
  picture->timer(KrNameInternal, nullptr);
  EXPECT_EQ(KrPaintGetOutlinePhase(), (first + 9) % 8);
  KrGFinalize();
}

// A selection made by a script's drag shows no outline until the handler
// that dragged has ended.
TEST_F(ImagePaintTest, AScriptDragHidesTheOutlineUntilItsHandlerEnds) {
  reset_after_run = false;
  ASSERT_EQ(run("choose select tool\n" + drag(6, 5, 21, 18)), "");
  KrEditableImageRep *editable = picture->getEditableRep();
  ASSERT_NE(editable, nullptr);
  ASSERT_TRUE(editable->hasSelection());
  ASSERT_TRUE(KrGInitialize());
  const auto outlined = [&] {
    KrGraphicsContext context(64, 64, true);
    editable->drawSelection(&context);
    for (int32_t x = kLeft + 6; x <= kLeft + 20; ++x)
      if (KrTestPixel(context.getGContext(), x, kTop + 5) != 0) return true;
    return false;
  };
  EXPECT_FALSE(outlined());
  KrHandlerStateReset(false);
  EXPECT_TRUE(outlined());
  KrGFinalize();
}

namespace {

// The stack "Magnify" with its magnifier over the whole card.
class MagnifyTest : public ImagePaintTest {
 protected:
  void SetUp() override {
    ImagePaintTest::SetUp();
    magnify = windowStack("Magnify");
    root->addStack(magnify);
    lens = makeControl<KrMagnifier>(magnify, "Lens");
    lens->setRectangle({0, 0, 400, 400});
    magnify->getCurrentCard()->appendControl(lens);
  }
  void TearDown() override {
    picture->stopMagnify(true);
    magnify->close();
    root->removeStack(magnify);
    ImagePaintTest::TearDown();
  }
  KrTestStack *magnify;
  KrMagnifier *lens;
};

}  // namespace

// The magnify property opens "Magnify" at up to 32 image pixels a side, 8
// screen pixels each, the view centred in the image; painting in the
// magnifier changes the image pixel it shows, and a second image takes the
// view over without closing the stack.
TEST_F(MagnifyTest, PaintingThroughTheMagnifierLandsOnTheImagePixel) {
  ASSERT_EQ(run("set the magnify of image \"P\" to true"), "");
  EXPECT_TRUE(picture->isMagnifying());
  EXPECT_EQ(KrMagnifiedImage(), picture);
  EXPECT_EQ(KrOpenMagnifier(), lens);
  EXPECT_EQ(magnify->getMaxWidth(), kWidth * 8);
  EXPECT_EQ(magnify->getMaxHeight(), kHeight * 8);
  EXPECT_EQ(magnify->getRectangle().width, 32 * 8);
  EXPECT_EQ(magnify->getRectangle().height, kHeight * 8);
  const KrRectangle view = KrMagnifyView();
  EXPECT_EQ(view.x, 4);
  EXPECT_EQ(view.y, 0);
  EXPECT_EQ(view.width, 32);
  EXPECT_EQ(view.height, int32_t(kHeight));

  ASSERT_EQ(run("choose pencil tool"), "");
  // Magnifier pixel (3 * 8 + 5, 2 * 8 + 7) shows image pixel (4 + 3, 2).
  EXPECT_TRUE(lens->mouseMove(29, 23));
  EXPECT_TRUE(lens->mouseDown(1));
  EXPECT_TRUE(lens->mouseUp(1, false));
  std::vector<uint32_t> expected(kWidth * kHeight, kWhite);
  expected[2 * kWidth + 7] = kBlack;
  EXPECT_EQ(shown(), expected);
  // A stroke through the magnifier follows the pointer there.
  EXPECT_TRUE(lens->mouseMove(0, 80));
  EXPECT_TRUE(lens->mouseDown(1));
  EXPECT_TRUE(lens->mouseMove(8 * 10, 80));
  EXPECT_TRUE(lens->mouseUp(1, false));
  for (uint32_t x = 4; x <= 14; ++x) expected[10 * kWidth + x] = kBlack;
  EXPECT_EQ(shown(), expected);

  KrImage *other = makeControl<KrImage>(home, "Q");
  other->setRectangle({100, 100, 10, 10});
  page->appendControl(other);
  ASSERT_EQ(run("set the magnify of image \"Q\" to true"), "");
  EXPECT_FALSE(picture->isMagnifying());
  EXPECT_EQ(KrMagnifiedImage(), other);
  EXPECT_TRUE(magnify->isOpen()) << "the stack stays for the second image";
  EXPECT_EQ(magnify->getRectangle().width, 80);
  EXPECT_EQ(magnify->getMaxWidth(), 80);
  ASSERT_EQ(run("set the magnify of image \"Q\" to false"), "");
  EXPECT_EQ(KrMagnifiedImage(), nullptr);
  EXPECT_FALSE(magnify->isOpen());
  // Without a magnified image the magnifier takes nothing.
  EXPECT_FALSE(lens->mouseMove(10, 10));
  EXPECT_FALSE(lens->mouseDown(1));
}

// A view asked for near the image's right edge moves left to stay inside
// it; without a "Magnify" stack only the flag changes.
// The dropper in the magnifier reads the screen under the magnifier's own
// pixel, the image pixel's place scaled by the zoom, into the brush colour.
TEST_F(MagnifyTest, TheDropperReadsTheMagnifiersPixel) {
  ASSERT_EQ(run("set the magnify of image \"P\" to true"), "");
  ASSERT_EQ(run("choose dropper tool"), "");
  // Magnifier pixel (29, 23) shows image pixel (4 + 3, 2), whose top left
  // lies at (3 * 8, 2 * 8) in the magnifier.
  paint_screen.windows_placed = true;
  EXPECT_TRUE(lens->mouseMove(29, 23));
  EXPECT_TRUE(lens->mouseDown(1));
  lens->mouseUp(1, false);
  paint_screen.windows_placed = false;
  ASSERT_EQ(paint_screen.pixels_read.size(), 1u);
  EXPECT_EQ(paint_screen.pixels_read[0].x, 300 + 24);
  EXPECT_EQ(paint_screen.pixels_read[0].y, 400 + 16);
  EXPECT_EQ(KrBrushColor.red, 324);
  EXPECT_EQ(KrBrushColor.green, 416);
  EXPECT_EQ(KrPenColor.red, 0);
}

TEST_F(MagnifyTest, TheViewStaysInsideTheImage) {
  KrMagnifyFactor = 4;
  picture->startMagnify(38, 15);
  EXPECT_EQ(KrMagnifyView().x, int16_t(kWidth - KrMagnifyView().width));
  KrMagnifyFactor = 8;
  picture->stopMagnify(true);
  magnify->setNameFromCString("Elsewhere");
  ASSERT_EQ(run("set the magnify of image \"P\" to true"), "");
  EXPECT_TRUE(picture->isMagnifying());
  EXPECT_EQ(KrMagnifiedImage(), nullptr);
  EXPECT_FALSE(magnify->isOpen());
}

namespace {

// The rendering layer's drawing of cards, controls and the paint controls,
// for the tests that look at what the magnifier and the palette show.
class DrawnPaintControls {
 public:
  DrawnPaintControls() {
    EXPECT_TRUE(KrGInitialize());
    KrRenderInstallObjectDrawing();
    KrRenderInstallControlDrawing();
    KrRenderInstallCardDrawing();
    KrRenderInstallImageDrawing();
    KrRenderInstallPaintControlDrawing();
  }
  ~DrawnPaintControls() {
    KrRenderRemovePaintControlDrawing();
    KrRenderRemoveImageDrawing();
    KrRenderRemoveCardDrawing();
    KrRenderRemoveControlDrawing();
    KrRenderRemoveObjectDrawing();
    KrGFinalize();
  }
  DrawnPaintControls(const DrawnPaintControls &) = delete;
  DrawnPaintControls &operator=(const DrawnPaintControls &) = delete;
};

}  // namespace

// The magnifier shows each image pixel of the view as an 8 x 8 square, the
// view's outline on the image does not reach into it, and a pixel painted
// in the image shows in the magnifier at once.
TEST_F(MagnifyTest, TheMagnifierShowsTheViewEnlarged) {
  std::vector<uint32_t> pixels = Scrambled();
  setPixels(pixels);
  const DrawnPaintControls drawn;
  ASSERT_EQ(run("set the magnify of image \"P\" to true"), "");
  const KrRectangle view = KrMagnifyView();
  ASSERT_EQ(view.x, 4);
  KrGraphicsContext context(256, 240, true);
  lens->draw(&context, {0, 0, 256, 240}, false, false);
  for (const auto &[x, y] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {31, 29}, {7, 12}, {20, 3}})
    for (const auto &[dx, dy] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {7, 7}, {3, 5}})
      EXPECT_EQ(KrTestPixel(context.getGContext(), x * 8 + dx, y * 8 + dy),
                pixels[size_t(y + view.y) * kWidth + size_t(x + view.x)])
          << x << "," << y;
  ASSERT_EQ(run("choose pencil tool"), "");
  EXPECT_TRUE(lens->mouseMove(5 * 8, 6 * 8));
  EXPECT_TRUE(lens->mouseDown(1));
  EXPECT_TRUE(lens->mouseUp(1, false));
  KrGraphicsContext again(256, 240, true);
  lens->draw(&again, {0, 40, 256, 16}, false, false);
  EXPECT_EQ(KrTestPixel(again.getGContext(), 5 * 8 + 4, 6 * 8 + 4), kBlack);
  EXPECT_EQ(KrTestPixel(again.getGContext(), 6 * 8 + 4, 6 * 8 + 4), pixels[6 * kWidth + 10]);
}

// The palette's grid follows the display's depth; its cells hold the
// display's colour table inside the border, a click picks the cell under
// the pointer over the whole rectangle (the last pixel picks the last cell),
// and the picked cell is raised.
TEST_F(ImagePaintTest, TheColourPalettePicksTheCellUnderThePointer) {
  KrColorPalette *palette = makeControl<KrColorPalette>(home, "Colours");
  palette->setRectangle({100, 100, 68, 36});
  palette->setFlag(true, kKrObjectFlagShowBorder);
  palette->setFlag(false, kKrObjectFlagThreeD);
  page->appendControl(palette);
  const DrawnPaintControls drawn;
  const struct Case {
    uint16_t depth;
    uint32_t columns, rows;
  } kCases[] = {{1, 2, 1}, {2, 2, 2}, {4, 4, 4}, {6, 8, 8}, {8, 16, 16}, {24, 16, 16}};
  for (const Case &c : kCases) {
    paint_screen.depth = c.depth;
    uint32_t columns, rows;
    KrColorPalette::getGrid(c.depth, columns, rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
    ASSERT_EQ(run("choose browse tool\nclick at 167,135"), "") << c.depth;
    EXPECT_EQ(palette->getPickedColor(), KrColorPalette::getCellColor(c.columns * c.rows - 1)) << c.depth;
    // Inside the 1-pixel border: cell (column 1, row 0) is 64 / columns
    // wide from x = 101.
    ASSERT_EQ(run("click at " + std::to_string(101 + 64 / c.columns + 1) + ",101"), "");
    EXPECT_EQ(palette->getPickedColor(), KrColorPalette::getCellColor(1)) << c.depth;
    // A click on the border picks the nearest edge cell.
    ASSERT_EQ(run("click at 100,100"), "");
    EXPECT_EQ(palette->getPickedColor(), KrColorPalette::getCellColor(0)) << c.depth;
    KrGraphicsContext context(200, 200, true);
    KrRenderDrawColourPalette(palette, &context);
    for (uint32_t row = 0; row < c.rows; ++row)
      for (uint32_t column = 0; column < c.columns; ++column) {
        const int32_t x = 101 + int32_t((64 * column + 64 * (column + 1)) / (2 * c.columns));
        const int32_t y = 101 + int32_t((32 * row + 32 * (row + 1)) / (2 * c.rows));
        EXPECT_EQ(KrTestPixel(context.getGContext(), x, y), KrColorPalette::getCellColor(row * c.columns + column))
            << c.depth << ": " << column << "," << row;
      }
    // The last cell picked again is raised: its far corner takes the
    // border's shadow; the first cell's corner keeps its colour.
    ASSERT_EQ(run("click at 167,135"), "");
    KrGraphicsContext picked(200, 200, true);
    KrRenderDrawColourPalette(palette, &picked);
    const uint32_t last = KrColorPalette::getCellColor(c.columns * c.rows - 1);
    EXPECT_NE(KrTestPixel(picked.getGContext(), 164, 132), last) << c.depth;
    EXPECT_EQ(KrTestPixel(context.getGContext(), 164, 132), last) << c.depth;
    EXPECT_EQ(KrTestPixel(picked.getGContext(), 101, 101), KrColorPalette::getCellColor(0)) << c.depth;
    ASSERT_EQ(run("click at 100,100"), "");
  }
  // Under a paint tool the palette picks nothing.
  ASSERT_EQ(run("choose pencil tool\nclick at 167,135"), "");
  EXPECT_EQ(palette->getPickedColor(), KrColorPalette::getCellColor(0));
}

// Control-click with the pencil magnifies around the click and a second
// one ends it; the band around the view drags the view, which stays inside
// the image.
TEST_F(MagnifyTest, AControlClickMagnifiesAndTheBandDragsTheView) {
  KrMagnifyFactor = 4;
  ASSERT_EQ(run("choose pencil tool\nclick at " + Point(20, 15) + " with controlkey"), "");
  ASSERT_EQ(KrMagnifiedImage(), picture);
  const KrRectangle view = KrMagnifyView();
  EXPECT_EQ(view.width, 32);
  EXPECT_EQ(view.x, 4);
  EXPECT_EQ(shown(), std::vector<uint32_t>(kWidth * kHeight, kWhite)) << "the click paints nothing";
  ASSERT_EQ(run(drag(view.x - 3, 10, view.x - 5, 12)), "");
  EXPECT_EQ(KrMagnifyView().x, view.x - 2);
  EXPECT_EQ(KrMagnifyView().y, 0) << "kept inside the image";
  EXPECT_EQ(shown(), std::vector<uint32_t>(kWidth * kHeight, kWhite)) << "the drag paints nothing";
  ASSERT_EQ(run(drag(0, 10, -20, 10)), "");
  EXPECT_EQ(KrMagnifyView().x, 0);
  ASSERT_EQ(run("click at " + Point(20, 15) + " with controlkey"), "");
  EXPECT_EQ(KrMagnifiedImage(), nullptr);
  EXPECT_FALSE(picture->isMagnifying());
  EXPECT_FALSE(magnify->isOpen());
  KrMagnifyFactor = 8;
}

// The view's outline on the image: eight one-pixel rings around the view,
// striped two by two in black and white, the stripes moving out with each
// "internal2" step; a tool that does not paint ends the magnifying at the
// next step.
TEST_F(MagnifyTest, TheViewsOutlineStripesMoveUntilTheToolChanges) {
  KrMagnifyFactor = 2;
  ASSERT_EQ(run("set the magnify of image \"P\" to true"), "");
  const KrRectangle view = KrMagnifyView();
  ASSERT_EQ(view.width, 32);
  ASSERT_EQ(view.height, int32_t(kHeight));
  const DrawnPaintControls drawn;
  // The rings' left sides, on the view's middle row.
  const int32_t inner = kLeft + view.x - 1, row = kTop + view.y + view.height / 2;
  for (uint32_t step = 0; step < 4; ++step) {
    const uint32_t phase = KrPaintGetOutlinePhase();
    KrGraphicsContext context(80, 80, true);
    picture->drawMagnifyOutline(&context);
    for (int32_t ring = 0; ring < 8; ++ring)
      EXPECT_EQ(KrTestPixel(context.getGContext(), inner - ring, row), (phase + 7 - ring) & 2 ? kBlack : kWhite)
          << "phase " << phase << " ring " << ring;
    picture->timer(KrNameInternal2, nullptr);
    EXPECT_EQ(KrPaintGetOutlinePhase(), (phase + 1) % 8);
  }
  KrCurrentTool = kKrToolButton;
  picture->timer(KrNameInternal2, nullptr);
  EXPECT_FALSE(picture->isMagnifying());
  EXPECT_FALSE(magnify->isOpen());
  KrMagnifyFactor = 8;
}
