// The selection as a whole: who may join it with whom, deleting it with
// undo and redo, grouping it, and copying and cutting it to a clipboard
// that notes what it was given, the pickle read back to check it.
#include "engine/objects/object-pickle.h"
#include "engine/objects/tests/control-edit-fixture.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"

namespace {

// A stack whose scripts may not be read.
class KrLockedStack : public KrTestStack {
 public:
  using KrTestStack::KrTestStack;
  // This answer is what makes the selection refuse to cut from the stack, as the locked stack test
  // shows.
  bool isUnlocked() override { return false; }
};

// What the clipboard was given.
struct Clipboard {
  // When false, both hooks return false, as if there were no clipboard to be had.
  bool available = true;
  // Given back through r_stored while the hook itself still returns true: the clipboard was
  // reached but did not take the data.
  bool takes = true;
  // Counts each call that reached the clipboard, also those it then did not take.
  int stores = 0;
  // Kept only to be compared with the selected image; the clipboard does not own it.
  KrObject *image = nullptr;
  std::vector<std::string> names;
  // The last pickle taken, which paste reads back.
  __KrData *pickle = nullptr;
};
// The hooks are plain functions with no fixture to reach, so what they note is kept at file level
// and reset by SetUp for each test.
Clipboard s_clipboard;

// The caller gets a reference of its own, and the clipboard keeps its one. A null pickle with a
// true result means that the clipboard is there but empty.
bool ReadObjects(__KrData *&r_pickle) {
  if (!s_clipboard.available) return false;
  r_pickle = s_clipboard.pickle != nullptr ? KrValueRetain(s_clipboard.pickle) : nullptr;
  return true;
}

// Keeps a reference to the pickle for a later paste, and unpickles it at once to note the names,
// so tests check what was really packed and not just what was selected.
bool StoreObjects(__KrData *pickle, KrObject *image, bool &r_stored) {
  if (!s_clipboard.available) return false;
  s_clipboard.stores += 1;
  s_clipboard.image = image;
  s_clipboard.names.clear();
  KrValueRelease(s_clipboard.pickle);
  s_clipboard.pickle = KrValueRetain(pickle);
  KrObject *ring = KrObjectUnpickle(pickle, nullptr);
  // Each removal takes one object out and moves the ring on; it is null after the last one, which
  // ends the loop.
  while (ring != nullptr) {
    KrObject *object = ring->removeFrom(ring);
    s_clipboard.names.push_back(KrEditTest::nameOfObject(object));
    // The unpickled objects are copies that belong to this function, so each is deleted once its
    // name is noted.
    KrObjectPickleDelete(object);
  }
  r_stored = s_clipboard.takes;
  return true;
}

class SelectedObjectsTest : public KrEditTest {
 protected:
  void SetUp() override {
    KrEditTest::SetUp();
    // This overwrites the pickle pointer without releasing it, which relies on the last TearDown
    // having done so.
    s_clipboard = {};
    // Starting from the hooks of no clipboard leaves everything but storing and reading objects
    // without a real clipboard behind it.
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrTheSelectionClipboardHooks.store_objects = StoreObjects;
    KrTheSelectionClipboardHooks.read_objects = ReadObjects;
  }
  void TearDown() override {
    // The hooks are taken away before the pickle is released, so that the base TearDown cannot
    // reach it through them.
    KrTheSelectionClipboardHooks = KrTestNoClipboard();
    KrValueRelease(s_clipboard.pickle);
    KrEditTest::TearDown();
  }
  // The cast relies on the result being a string, which holds for the messages that cut leaves
  // there.
  static std::string result() {
    KrAutoValue<> value;
    EXPECT_TRUE(Krresult->copyValue(value.out()));
    return KrTestText(static_cast<__KrString *>(value.get()));
  }
  // The names come in the order of selection, which may differ from the layer order that layers
  // gives.
  std::string selection() {
    std::vector<KrObjectHandle> objects;
    KrTheSelection.snapshot(objects);
    std::string text;
    for (const KrObjectHandle &held : objects) text += (text.empty() ? "" : " ") + nameOf(held.getObject());
    return text;
  }
};

TEST_F(SelectedObjectsTest, ObjectsOfOneStackJoinAndAnyOtherStartsAfresh) {
  ASSERT_TRUE(page->setNameFromCString("P"));
  KrEditButton *a = place("A", {0, 0, 10, 10});
  KrEditButton *b = place("B", {20, 0, 10, 10});
  KrTestStack *other = makeStack("Other");
  KrCard *far_card = makeCard(other);
  KrButton *far = makeButton(other, "Far");
  far_card->appendControl(far);
  // The second argument says whether the object is told of the change; with false nothing is
  // queued, as the count of messages below shows.
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  EXPECT_EQ(selection(), "A B");
  // A card after a button keeps the button; a button after the card does
  // not keep the card.
  KrTheSelection.add(page, false);
  EXPECT_EQ(selection(), "A B P");
  EXPECT_EQ(KrTheSelection.first(), a);
  KrTheSelection.replace(page);
  KrTheSelection.add(a, false);
  EXPECT_EQ(selection(), "A");
  // The flag on the object has to go together with its place in the list.
  EXPECT_FALSE(page->getExtraFlag(kKrObjectStateSelected));
  KrTheSelection.add(far, true);
  EXPECT_EQ(selection(), "Far");
  EXPECT_FALSE(a->getExtraFlag(kKrObjectStateSelected));
  // The replace and the last add told their objects.
  EXPECT_EQ(queued(), "selectedObjectChanged selectedObjectChanged");
  KrAutoValue<__KrString> ids;
  ASSERT_TRUE(KrTheSelection.listLongIds(ids.out()));
  EXPECT_NE(KrTestText(ids.get()).find("button id " + std::to_string(far->getId())), std::string::npos);
}

TEST_F(SelectedObjectsTest, DeletingTheSelectionUndoesInReverseAndRedoes) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  place("B", {20, 0, 10, 10});
  KrEditButton *c = place("C", {40, 0, 10, 10});
  // C is selected before A, against the layer order, so the test can tell which of the two orders
  // undo follows.
  KrTheSelection.add(c, false);
  KrTheSelection.add(a, false);
  // Cleared so that the log and the queue hold only what the deletion sends.
  s_log.clear();
  edit_screen.queued.clear();
  ASSERT_TRUE(KrTheSelection.deleteSelection());
  EXPECT_EQ(layers(page), "B");
  EXPECT_TRUE(KrTheSelection.isEmpty());
  EXPECT_EQ(log(), "deleteButton undoChanged deleteButton undoChanged");
  // Two objects go, but the change of selection is told once.
  EXPECT_EQ(queued(), "selectedObjectChanged");
  ASSERT_EQ(KrTheUndoList.firstRecord()->kind, kKrUndoDeleted);
  EXPECT_EQ(KrTheUndoList.firstObject(), c);
  // C goes back to layer 3 first, then A to layer 1.
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(layers(page), "A B C");
  EXPECT_EQ(selection(), "C A");
  // The list has moved on to A's record, so the next undo starts from the other end.
  EXPECT_EQ(KrTheUndoList.firstObject(), a);
  // Undoing again deletes both objects once more, and a third time puts them back.
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(layers(page), "B");
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(layers(page), "A B C");
  // The list frees what it kept: the stack owns them again here, and the
  // end of the test frees them with it.
}

TEST_F(SelectedObjectsTest, NothingIsDeletedUnlessEverythingMayGo) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  KrEditButton *b = place("B", {20, 0, 10, 10});
  // With nothing selected there is nothing to delete, which counts as false.
  EXPECT_FALSE(KrTheSelection.deleteSelection());
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  // Without a parent B may not be deleted. A could go, but the check covers the whole selection
  // before anything is removed, so A stays too.
  b->setParent(nullptr);
  EXPECT_FALSE(KrTheSelection.allDeletable());
  EXPECT_FALSE(KrTheSelection.deleteSelection());
  // B is still listed on the card, so its parent is put back before the test goes on.
  b->setParent(page);
  EXPECT_EQ(layers(page), "A B");
  // A selected card is only deselected.
  KrTheSelection.replace(page);
  // The result is true although nothing was deleted.
  ASSERT_TRUE(KrTheSelection.deleteSelection());
  EXPECT_EQ(layers(page), "A B");
  EXPECT_FALSE(page->getExtraFlag(kKrObjectStateSelected));
}

TEST_F(SelectedObjectsTest, GroupingKeepsTheLayerOrderAndRefusesMixedOwners) {
  KrField *field = place<KrProbe<KrField>>("F", {0, 0, 10, 10});
  KrEditButton *button = place("B", {20, 0, 10, 10});
  // The button is selected first, yet the group below holds F before B, as the card did.
  KrTheSelection.add(button, false);
  KrTheSelection.add(field, false);
  KrGroup *group = nullptr;
  // The two numbers are the place that a failure is reported at: 3 and 4 come back in the error
  // text "782,3,4" further down.
  ASSERT_TRUE(KrTheSelection.group(3, 4, group));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(layers(page), "[F B]");
  EXPECT_EQ(KrTheSelection.first(), group);
  EXPECT_FALSE(KrTheSelection.contains(button));
  EXPECT_NE(group->getId(), 0u);
  // A button of the card with one inside the group.
  KrEditButton *loose = place("L", {60, 0, 10, 10});
  KrTheSelection.replace(loose);
  // Both are in one stack, so they may be selected together, but their owners differ: the card for
  // L and the group for B.
  KrTheSelection.add(button, false);
  ASSERT_FALSE(KrTheSelection.group(3, 4, group));
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "782,3,4");
  // A background.
  KrExecErrors->clear();
  KrGroup *background = makeGroup(home, "Bg", {}, true);
  page->appendControl(background);
  KrTheSelection.replace(background);
  ASSERT_FALSE(KrTheSelection.group(5, 6, group));
  EXPECT_EQ(KrTestErrorListText(KrExecErrors), "723,5,6");
  EXPECT_EQ(layers(page), "[F B] L Bg[]");
  // Nothing to group is no failure.
  KrTheSelection.clear(false);
  // True with a null group is a possible outcome, so a caller has to check the group before using
  // it.
  ASSERT_TRUE(KrTheSelection.group(1, 1, group));
  EXPECT_EQ(group, nullptr);
}

TEST_F(SelectedObjectsTest, GroupingGivesBackTheGroupUngroupKept) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  KrEditButton *b = place("B", {20, 0, 10, 10});
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  KrGroup *group = nullptr;
  ASSERT_TRUE(KrTheSelection.group(1, 1, group));
  // Naming the group makes it recognisable when it comes back.
  ASSERT_TRUE(group->setNameFromCString("G"));
  const uint32_t id = group->getId();
  // Ungrouping empties the group but does not free it. The pointer stays good, and grouping below
  // returns the same object with its id and name.
  home->ungroup(group);
  EXPECT_EQ(layers(page), "A B");
  KrTheSelection.replace(a);
  KrTheSelection.add(b, false);
  KrGroup *again = nullptr;
  ASSERT_TRUE(KrTheSelection.group(1, 1, again));
  EXPECT_EQ(again, group);
  EXPECT_EQ(again->getId(), id);
  EXPECT_EQ(layers(page), "G[A B]");
}

TEST_F(SelectedObjectsTest, CopyingPicklesTheSelectionAndASingleImageGoesAsAnImageToo) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  KrImage *image = place<KrProbe<KrImage>>("I", {20, 0, 10, 10});
  // An empty selection fails before the clipboard is called, as the count of 0 shows.
  EXPECT_FALSE(KrTheSelection.copy());
  EXPECT_EQ(s_clipboard.stores, 0);
  KrTheSelection.add(image, false);
  ASSERT_TRUE(KrTheSelection.copy());
  // The hook is handed the selected image itself, not a copy of it.
  EXPECT_EQ(s_clipboard.image, image);
  EXPECT_EQ(s_clipboard.names, std::vector<std::string>{"I"});
  KrTheSelection.add(a, false);
  ASSERT_TRUE(KrTheSelection.copy());
  // As soon as a second object is selected, no image is offered beside the pickle.
  EXPECT_EQ(s_clipboard.image, nullptr);
  EXPECT_EQ(s_clipboard.names, (std::vector<std::string>{"I", "A"}));
  EXPECT_EQ(layers(page), "A I");
  // A clipboard that cannot be had takes nothing.
  s_clipboard.available = false;
  EXPECT_FALSE(KrTheSelection.cut());
  // Here the hooks themselves are those of no clipboard, and copying must fail just the same.
  KrTheSelectionClipboardHooks = KrTestNoClipboard();
  EXPECT_FALSE(KrTheSelection.copy());
  EXPECT_EQ(layers(page), "A I");
}

TEST_F(SelectedObjectsTest, CutDeletesOnlyWhatTheClipboardTook) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  KrEditButton *b = place("B", {20, 0, 10, 10});
  KrTheSelection.add(a, false);
  KrTheSelection.add(b, false);
  s_clipboard.takes = false;
  // Cut returns true even though the clipboard took nothing. The refusal is told in the result,
  // and both buttons stay.
  ASSERT_TRUE(KrTheSelection.cut());
  EXPECT_EQ(result(), "can't write to clipboard");
  EXPECT_EQ(layers(page), "A B");
  s_clipboard.takes = true;
  s_log.clear();
  edit_screen.queued.clear();
  ASSERT_TRUE(KrTheSelection.cut());
  EXPECT_EQ(s_clipboard.names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(layers(page), "");
  // No undoChanged appears between the messages, unlike when the selection is deleted.
  EXPECT_EQ(log(), "deleteButton deleteButton");
  EXPECT_TRUE(KrTheSelection.isEmpty());
  EXPECT_EQ(queued(), "selectedObjectChanged");
  // Cut objects wait in their deletion pool, not in the undo list.
  EXPECT_TRUE(KrTheUndoList.isEmpty());
  // The cut buttons are still waiting in the pool; draining it here lets them go before the
  // fixture is taken down.
  KrDeletionPoolDrain();
}

TEST_F(SelectedObjectsTest, ObjectsOfALockedStackAreNeitherCopiedNorCut) {
  // Made by hand because makeStack gives a KrTestStack. It therefore needs the setup written out:
  // a name, the root as parent, and a place in the fixture's list of objects.
  auto *locked = new KrLockedStack(&alive);
  ASSERT_TRUE(locked->setNameFromCString("Locked"));
  locked->setParent(root);
  objects.push_back(locked);
  KrCard *locked_card = makeCard(locked);
  KrButton *secret = makeButton(locked, "Secret");
  locked_card->appendControl(secret);
  KrTheSelection.add(secret, false);
  EXPECT_FALSE(KrTheSelection.cut());
  EXPECT_EQ(result(), "can't cut object (stack is password protected)");
  // The refusal comes before the clipboard is reached, so nothing of the locked stack is handed
  // over.
  EXPECT_EQ(s_clipboard.stores, 0);
  EXPECT_EQ(layers(locked_card), "Secret");
}

}  // namespace

namespace {

TEST_F(SelectedObjectsTest, TheStacksEditingKeysDeleteAndUndo) {
  KrEditButton *a = place("A", {0, 0, 10, 10});
  place("B", {20, 0, 10, 10});
  KrTheSelection.add(a, false);
  KrAutoValue<__KrString> text(KrTestString(""));
  ASSERT_TRUE(home->keyDown(text.get(), kKrKeyBackSpace));
  EXPECT_EQ(layers(page), "B");
  // The modifier is read from a global and not passed with the key, so the same key now undoes the
  // deletion.
  KrModifierState = kKrModifierOption;
  ASSERT_TRUE(home->keyDown(text.get(), kKrKeyBackSpace));
  EXPECT_EQ(layers(page), "A B");
  EXPECT_TRUE(KrTheSelection.contains(a));
}

}  // namespace

namespace {

TEST_F(SelectedObjectsTest, PastingPlacesCopiesOfWhatWasCopiedAndSelectsThem) {
  KrEditButton *a = place("A", {10, 10, 40, 20});
  // Starts as A and not null, so the check after the failed paste shows that paste itself cleared
  // it.
  KrObject *last = a;
  // An empty clipboard pastes nothing.
  EXPECT_FALSE(root->paste(last, true));
  EXPECT_EQ(last, nullptr);
  KrTheSelection.add(a, false);
  ASSERT_TRUE(KrTheSelection.copy());
  s_log.clear();
  // The paste is not an explicit one here, which is enough while the pointer tool is chosen.
  ASSERT_TRUE(root->paste(last, false));
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last, a);
  EXPECT_EQ(nameOf(last), "A");
  // The copy must not share an id with A, as both are now in the same stack.
  EXPECT_NE(last->getId(), a->getId());
  EXPECT_EQ(layers(page), "A A");
  EXPECT_EQ(KrTheSelection.first(), last);
  // The selection is replaced, not added to.
  EXPECT_FALSE(KrTheSelection.contains(a));
  // Only the new object is announced; the original gets no message.
  EXPECT_EQ(log(), "newButton");
  // Without the pointer tool only an explicit paste pastes.
  KrCurrentTool = kKrToolBrowse;
  EXPECT_FALSE(root->paste(last, false));
  EXPECT_EQ(layers(page), "A A");
  ASSERT_TRUE(root->paste(last, true));
  EXPECT_EQ(layers(page), "A A A");
  // A stack that is not open to be edited takes nothing, and the copies
  // read go again (the sanitizer build sees any that stay).
  home->close();
  // Paste returns true here too, so only the null in last tells that nothing was placed.
  ASSERT_TRUE(root->paste(last, true));
  EXPECT_EQ(last, nullptr);
}

}  // namespace
