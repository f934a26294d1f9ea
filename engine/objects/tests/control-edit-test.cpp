// Editing controls with the pointer tool: the selection handles, the press
// that selects and starts a drag, resizing with its grid, ratio, square,
// flip and centre rules, drawing out a new control, placing new and pasted
// controls with their messages, deletion and the undo of each.
#include "engine/objects/tests/control-edit-fixture.h"

namespace {

using ControlEditTest = KrEditTest;

// The button spans x 100 to 140 and y 100 to 120, and the rows read as bits: 0x100 left, 0x200
// right, 0x400 top, 0x800 bottom. A corner joins two of them, so the top left gives 0x500 and the
// bottom right 0xA00. A point 5 pixels out from the corner still hits the handle, one 6 pixels out
// gives 0.
TEST_F(ControlEditTest, EachHandleGivesItsEdgesAndTheGrabOffsets) {
  struct Case {
    const char *name;
    int16_t x, y;
    uint32_t bits;
    // The distance from the pointer to the grabbed edge, counted inward: x - 100 on the left, 140
    // - x on the right, and likewise y - 100 and 120 - y. So 103 on the left edge gives 3 and 141
    // on the right gives -1.
    int16_t grab_x, grab_y;
  };
  const Case kCases[] = {
      {"top left", 100, 100, 0x500, 0, 0},
      {"top middle", 120, 101, 0x400, -1, 1},
      {"top right", 139, 99, 0x600, 1, -1},
      {"middle left", 103, 110, 0x100, 3, -1},
      {"middle right", 140, 110, 0x200, 0, -1},
      {"bottom left", 98, 121, 0x900, -2, -1},
      {"bottom middle", 118, 120, 0x800, -1, 0},
      {"bottom right", 141, 121, 0xA00, -1, -1},
      {"a pixel outside the handle", 95, 95, 0x500, -5, -5},
      {"two pixels outside", 94, 94, 0, -1, -1},
      {"inside", 120, 110, 0, -1, -1},
  };
  KrEditButton *button = place("A", {100, 100, 40, 20});
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    // Seeded with -1 because sizeHandleAt writes only the axes of the edges it grabs. The middle
    // left row therefore expects 3 in x and the untouched -1 in y, and a miss leaves both. Some
    // rows also reach -1 by sum, as 120 - 121 at the bottom right.
    KrGrabOffsetX = KrGrabOffsetY = -1;
    EXPECT_EQ(button->sizeHandleAt(c.x, c.y), c.bits);
    EXPECT_EQ(KrGrabOffsetX, c.grab_x);
    EXPECT_EQ(KrGrabOffsetY, c.grab_y);
  }
  // On a tiny control every handle overlaps: the last one wins.
  button->setRectangle({100, 100, 2, 2});
  // The control ends at 102,102, so 101,101 lies within reach of each handle, and the answer is
  // the bottom right one.
  EXPECT_EQ(button->sizeHandleAt(101, 101), 0xA00u);
  button->setFlag(true, kKrControlFlagLockLoc);
  // The point that just gave 0xA00 gives nothing once this flag is set, so a locked control cannot
  // be resized by its handles.
  EXPECT_EQ(button->sizeHandleAt(101, 101), 0u);
}

// The steps build on each other: A alone, then A and B, then B alone, then A alone, and last a
// press that B's own script takes. Reordering them changes what the later checks start from.
TEST_F(ControlEditTest, APressSelectsUnlessAHandlerTakesItAndShiftAddsOrRemoves) {
  KrEditButton *a = place("A", {0, 0, 20, 20});
  KrEditButton *b = place("B", {50, 0, 20, 20});
  // The middle of the 20 by 20 button, as far from its edges as a point can be, so the press
  // selects and does not take a handle.
  pressOn(a, 10, 10);
  releaseOn(a);
  EXPECT_EQ(KrTheSelection.first(), a);
  // This state is global and lasts until it is set back to 0 below, so the press after this one,
  // on the selected A, also counts as shifted.
  KrModifierState = kKrModifierShift;
  pressOn(b, 60, 10);
  releaseOn(b);
  EXPECT_TRUE(KrTheSelection.contains(a) && KrTheSelection.contains(b));
  // Shift on a selected control, off its handles, takes it out.
  pressOn(a, 10, 10);
  releaseOn(a);
  EXPECT_FALSE(KrTheSelection.contains(a));
  // The control carries its own selected flag beside the selection list, and the two have to
  // change together.
  EXPECT_FALSE(a->getExtraFlag(kKrControlStateSelected));
  // Without shift the pressed control becomes the only one.
  KrModifierState = 0;
  pressOn(a, 10, 10);
  releaseOn(a);
  EXPECT_FALSE(KrTheSelection.contains(b));
  EXPECT_EQ(KrTheSelection.first(), a);
  // A mouseDown handler that takes the press leaves the selection alone.
  setScript(b, "on mouseDown\n  note \"mine\"\nend mouseDown\n");
  s_log.clear();
  pressOn(b, 60, 10);
  releaseOn(b);
  // The handler ends the press but not the release: mouseUp still goes out and, as B has no
  // handler for it, reaches the card, which notes it with button 1.
  EXPECT_EQ(log(), "mine mouseUp 1");
  EXPECT_FALSE(KrTheSelection.contains(b));
}

// The press only marks the controls as moving; mouseMove shifts them, and the release ends the
// drag and sends the messages. The press needs the controls selected beforehand so that both take
// part.
TEST_F(ControlEditTest, ADragMovesTheSelectionOnTheGridAndUndoesAndRedoes) {
  KrGrid = 1;
  KrGridSize = 4;
  KrEditButton *a = place("A", {0, 0, 40, 40});
  KrEditButton *b = place("B", {60, 60, 40, 40});
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  pressOn(a, 20, 20);
  EXPECT_TRUE(a->getExtraFlag(kKrControlStateMoving));
  // The first object lands on the grid, the others keep their distance.
  a->mouseMove(33, 32);
  // The pointer went from 20,20 to 33,32, which would put A at 13,12. On the grid of 4 that
  // becomes 12,12, and B is shifted by the same 12,12 from 60,60 to 72,72 without being snapped by
  // itself.
  EXPECT_EQ(rect(a), "12,12,40,40");
  EXPECT_EQ(rect(b), "72,72,40,40");
  s_log.clear();
  releaseOn(a);
  // Two objects moved and two undoChanged arrive, yet moveControl and mouseUp come once, for the
  // control that was pressed.
  EXPECT_EQ(log(), "undoChanged undoChanged moveControl mouseUp 1");
  EXPECT_FALSE(a->getExtraFlag(kKrControlStateMoving));
  // One step covers the whole drag, so a single call takes both controls back.
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(rect(a), "0,0,40,40");
  EXPECT_EQ(rect(b), "60,60,40,40");
  // A second call to undo puts the move on again: the step stays in the list and works in both
  // directions.
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(rect(a), "12,12,40,40");
  EXPECT_EQ(rect(b), "72,72,40,40");
  // A press and release without a move records nothing.
  KrTheUndoList.clear();
  // A stands at 12,12 after the redo, so 32,32 is its middle again.
  pressOn(a, 32, 32);
  releaseOn(a);
  EXPECT_TRUE(KrTheUndoList.isEmpty());
}

// Which key copies depends on the look: control under Motif, option under Macintosh. Shift held
// together with control turns the copying off, and the drag then moves the original.
TEST_F(ControlEditTest, ADragWithTheDuplicateKeyMovesACopy) {
  struct Case {
    uint16_t look;
    uint16_t modifiers;
    bool copies;
  };
  const Case kCases[] = {
      {kKrLookAndFeelMotif, kKrModifierControl, true},
      {kKrLookAndFeelMotif, kKrModifierControl | kKrModifierShift, false},
      {kKrLookAndFeelMotif, kKrModifierOption, false},
      {kKrLookAndFeelMacintosh, kKrModifierOption, true},
      {kKrLookAndFeelMacintosh, kKrModifierControl, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.look) + " " + std::to_string(c.modifiers));
    KrEditButton *a = place("A", {0, 0, 40, 40});
    KrLookAndFeel = c.look;
    KrModifierState = c.modifiers;
    pressOn(a, 20, 20);
    a->mouseMove(40, 20);
    // The drag goes on with the copy when one is made, so the mouse control tells which object
    // moves. The later move and release have to go to it and not to the control first pressed.
    KrControl *moved = KrMouseControl.getObject();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved != a, c.copies);
    // The grid is off in the fixture, so the 20 pixels from 20,20 to 40,20 arrive unrounded.
    EXPECT_EQ(rect(moved), "20,0,40,40");
    EXPECT_EQ(rect(a), c.copies ? "0,0,40,40" : "20,0,40,40");
    EXPECT_EQ(KrTheSelection.first(), moved);
    EXPECT_EQ(a->getExtraFlag(kKrControlStateSelected), !c.copies);
    releaseOn(moved);
    // The button placed above fills one layer, so a second layer exists exactly when a copy was
    // made.
    EXPECT_EQ(page->getControlAtLayer(2) != nullptr, c.copies);
    // The undo list and the selection are emptied before the controls are deleted, so that neither
    // still refers to one of them.
    KrTheUndoList.clear();
    KrTheSelection.clear(false);
    // Asking for layer 1 again works because a removal moves the rest down. The loop takes one
    // round without a copy and two with one, and ends on null.
    while (KrControl *control = page->getControlAtLayer(1)) {
      page->removeControl(control, true);
      home->removeControl(control);
      delete control;
    }
  }
}

TEST_F(ControlEditTest, ResizingFollowsTheEdgesRatioSquareFlipAndCentre) {
  struct Case {
    const char *name;
    int16_t press_x, press_y;
    int16_t to_x, to_y;
    uint16_t modifiers;
    uint8_t centred;
    const char *rectangle;
    // The edges held after the move, which may differ from those pressed. Past the opposite edge
    // the hold changes sides: 0x200 pressed and dragged from 140 to 90 becomes 0x100, with the
    // width stopped at 0 and a flip call noted.
    uint32_t bits;
    const char *log;
  };
  // The smaller change decides. With shift, 180,200 asks for 80 by 100 from 40 by 20, factors 2
  // and 5, and gives 80 by 40; 200,105 asks for 100 by 5 and gives 10 by 5. With option, 60,90
  // from the top left asks for 80 by 30 and gives 30 by 30, the corner at 140,120 staying put,
  // hence 110,90. Centred, 10 pixels to the right also add 10 on the left: 90 and width 60.
  const Case kCases[] = {
      {"right edge", 140, 110, 160, 110, 0, 0, "100,100,60,20", 0x200, ""},
      {"left edge", 100, 110, 90, 300, 0, 0, "90,100,50,20", 0x100, ""},
      {"left edge stops at the right", 100, 110, 150, 110, 0, 0, "140,100,0,20", 0x200, "flipH 140,100"},
      {"right past left flips", 140, 110, 90, 110, 0, 0, "100,100,0,20", 0x100, "flipH 100,100"},
      {"bottom past top flips", 120, 120, 120, 50, 0, 0, "100,100,40,0", 0x400, "flipV 100,100"},
      {"shift keeps the ratio", 140, 120, 180, 200, kKrModifierShift, 0, "100,100,80,40", 0xA00, ""},
      {"shift keeps the ratio of a flat drag", 140, 120, 200, 105, kKrModifierShift, 0, "100,100,10,5", 0xA00, ""},
      {"option squares", 140, 120, 180, 130, kKrModifierOption, 0, "100,100,30,30", 0xA00, ""},
      {"option squares from the top left", 100, 100, 60, 90, kKrModifierOption, 0, "110,90,30,30", 0x500, ""},
      {"centred", 140, 110, 150, 110, 0, 1, "90,100,60,20", 0x200, ""},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    KrEditButton *button = place<KrEditButton>("A", {100, 100, 40, 20});
    KrTheSelection.add(button, false);
    KrCentered = c.centred;
    pressOn(button, c.press_x, c.press_y);
    // The press stores the handle's bits in the state flags. Asking sizeHandleAt again at the same
    // point writes the same grab offsets, so the check does not disturb the drag.
    ASSERT_EQ(button->getStateFlags() & kKrControlStateResizing, button->sizeHandleAt(c.press_x, c.press_y));
    // Set after the press, so that the press is a plain one and the modifier bears on the move
    // alone.
    KrModifierState = c.modifiers;
    s_log.clear();
    button->mouseMove(c.to_x, c.to_y);
    EXPECT_EQ(rect(button), c.rectangle);
    EXPECT_EQ(button->getStateFlags() & kKrControlStateResizing, c.bits);
    EXPECT_EQ(log(), c.log);
    KrModifierState = 0;
    s_log.clear();
    releaseOn(button);
    EXPECT_EQ(log(), "resizeControl mouseUp 1");
    EXPECT_EQ(button->getStateFlags() & kKrControlStatePointerBits, 0u);
    // The press recorded the rectangle; undo brings it back, and redoes.
    ASSERT_TRUE(KrTheUndoList.undo());
    EXPECT_EQ(rect(button), "100,100,40,20");
    ASSERT_TRUE(KrTheUndoList.undo());
    EXPECT_EQ(rect(button), c.rectangle);
    KrTheUndoList.clear();
    KrTheSelection.clear(false);
    page->removeControl(button, true);
  }
}

// The card starts the new control on mouseDown and keeps it as its mouse control. The drag sizes
// it, and newButton waits for the release, when the size is final.
TEST_F(ControlEditTest, TheButtonToolDrawsOutAButtonThatAnnouncesItselfOnRelease) {
  KrCurrentTool = kKrToolButton;
  KrGrid = 1;
  KrMouseX = 21;
  KrMouseY = 31;
  KrButtonState = 1;
  page->mouseMove(21, 31);
  ASSERT_TRUE(page->mouseDown(1));
  KrControl *made = page->getMouseControl();
  ASSERT_NE(made, nullptr);
  // On the grid of 4 the press at 21,31 becomes 20,32, and the control starts out 8 by 8.
  EXPECT_EQ(rect(made), "20,32,8,8");
  EXPECT_EQ(KrTheSelection.first(), made);
  made->mouseMove(50, 60);
  // The corner follows the pointer on the grid: 50 becomes 52 and 60 stays, so the size is 52 - 20
  // = 32 by 60 - 32 = 28.
  EXPECT_EQ(rect(made), "20,32,32,28");
  s_log.clear();
  KrButtonState = 0;
  // The release is given to the card, which passes it on to the control it is drawing out.
  page->mouseUp(1, false);
  EXPECT_EQ(log(), "newButton mouseUp 1");
  EXPECT_FALSE(made->getExtraFlag(kKrControlStateCreating));
  KrTheSelection.clear(false);
  page->removeControl(made, true);
  home->removeControl(made);
  delete made;
}

TEST_F(ControlEditTest, AttachPlacesTheControlAndSendsItsNewMessages) {
  struct Case {
    uint32_t placement;
    KrRectangle rectangle;
    const char *placed;
  };
  // The card is 200 by 100, so centring a 40 by 20 control gives 80,40, but only from -1,-1, the
  // position of a control not yet placed; 10,10 is kept. The offset adds 32 both ways, and the
  // last placement changes nothing, not even -1,-1.
  const Case kCases[] = {
      {kKrPlacementCentre, {-1, -1, 40, 20}, "80,40,40,20"},
      {kKrPlacementCentre, {10, 10, 40, 20}, "10,10,40,20"},
      {kKrPlacementOffset, {10, 10, 40, 20}, "42,42,40,20"},
      {kKrPlacementNone, {-1, -1, 40, 20}, "-1,-1,40,20"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.placed);
    auto *made = new KrEditButton(&alive);
    made->setRectangle(c.rectangle);
    // Set before attach, which is not told the card and finds it through the parent.
    made->setParent(page);
    s_log.clear();
    ASSERT_TRUE(made->attach(c.placement, true));
    EXPECT_EQ(rect(made), c.placed);
    EXPECT_NE(made->getId(), 0u);
    // With true as its second argument attach leaves the control hidden.
    EXPECT_FALSE(made->getFlag(kKrObjectFlagVisible));
    EXPECT_EQ(page->getControlAtLayer(1), made);
    EXPECT_EQ(log(), "newButton");
    page->removeControl(made, true);
    home->removeControl(made);
    delete made;
  }
  // A group also announces itself as a background, and gives its children
  // ids.
  KrGroup *group = make<KrGroup>();
  auto *child = new KrEditButton(&alive);
  group->appendControl(child);
  group->setParent(page);
  s_log.clear();
  // The child joined the group before the group had an owner, so attach has to go down into the
  // group to number it, and the two ids must differ.
  ASSERT_TRUE(group->attach(kKrPlacementNone, false));
  EXPECT_EQ(log(), "newGroup newBackground");
  EXPECT_NE(child->getId(), 0u);
  EXPECT_NE(child->getId(), group->getId());
}

TEST_F(ControlEditTest, DeletingAGroupSendsBothMessagesAndUndoBringsItBackSelected) {
  KrEditButton *bottom = place("Bottom", {0, 0, 10, 10});
  KrEditButton *inside = place("In", {20, 20, 10, 10});
  KrGroup *group = makeGroup(home, "G", {inside});
  // The button was placed on the card and then taken into the group, so it leaves the card, or it
  // would stand there twice.
  page->removeControl(inside, true);
  page->appendControl(group);
  place("Top", {50, 50, 10, 10});
  ASSERT_EQ(layers(page), "Bottom G[In] Top");
  s_log.clear();
  ASSERT_TRUE(group->deleteObject(true));
  EXPECT_EQ(log(), "deleteGroup deleteBackground");
  EXPECT_EQ(layers(page), "Bottom Top");
  // deleteObject makes no undo record by itself, so the test builds the one an undoable deletion
  // needs: the card's id and layer 2, between Bottom and Top. From here the list holds the removed
  // group.
  auto *record = new KrUndoRecord(kKrUndoDeleted);
  record->card_id = page->getId();
  record->layer = 2;
  KrTheUndoList.add(group, record);
  s_log.clear();
  edit_screen.queued.clear();
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(layers(page), "Bottom G[In] Top");
  EXPECT_TRUE(KrTheSelection.contains(group));
  // This message is queued for later and not sent at once, so it shows in the screen's queue and
  // not in the log.
  EXPECT_EQ(queued(), "selectedObjectChanged");
  // The record changes its kind with each undo. As restored, its next undo deletes the group again
  // and turns it back to deleted.
  EXPECT_EQ(KrTheUndoList.firstRecord()->kind, kKrUndoRestored);
  // The handles of the group's children reach them again.
  EXPECT_EQ(inside->getParent(), group);
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(layers(page), "Bottom Top");
  EXPECT_EQ(KrTheUndoList.firstRecord()->kind, kKrUndoDeleted);
  (void)bottom;
}

TEST_F(ControlEditTest, AControlThatCannotGoIsNotDeleted) {
  KrEditButton *button = place("A", {0, 0, 10, 10});
  // Without a live owner.
  button->setParent(nullptr);
  EXPECT_FALSE(button->deleteObject(true));
  // The parent is put back before the layers are read; the refused deletion must have left the
  // card's list as it was.
  button->setParent(page);
  EXPECT_EQ(layers(page), "A");
}

TEST_F(ControlEditTest, APastedControlLandsOnTheCardAndBecomesTheSelection) {
  struct Case {
    KrRectangle rectangle;
    const char *placed;
  };
  // A control stays where it was if enough of it shows on the 200 by 100 card. At 170,85 a part of
  // 30 by 15 shows and it stays; at 190,95 only 10 by 5 shows, and it is centred at 80,40 like the
  // one wholly outside at 300.
  const Case kCases[] = {
      {{10, 10, 40, 20}, "10,10,40,20"},
      {{300, 10, 40, 20}, "80,40,40,20"},
      {{170, 85, 40, 20}, "170,85,40,20"},
      {{190, 95, 40, 20}, "80,40,40,20"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.placed);
    auto *pasted = new KrEditButton(&alive);
    pasted->setRectangle(c.rectangle);
    // An id brought along from the copied control must not survive, since it may belong to another
    // object of this stack.
    pasted->setId(77);
    s_log.clear();
    pasted->placePasted();
    EXPECT_EQ(rect(pasted), c.placed);
    // The test sets no parent, so placePasted has to find the open card itself.
    EXPECT_EQ(pasted->getParent(), page);
    EXPECT_NE(pasted->getId(), 77u);
    EXPECT_EQ(KrTheSelection.first(), pasted);
    EXPECT_EQ(log(), "newButton");
    KrTheSelection.clear(false);
    page->removeControl(pasted, true);
    home->removeControl(pasted);
    delete pasted;
  }
  // Nothing is pasted into a stack that is not open to be edited.
  home->close();
  auto *pasted = new KrEditButton(&alive);
  pasted->placePasted();
  EXPECT_EQ(page->getControlAtLayer(1), nullptr);
  delete pasted;
}

}  // namespace
