// The undo list itself: which object each record reverts, what freeing a
// record frees, the order of undo and redo, and records whose object went.
#include "engine/objects/tests/control-edit-fixture.h"

namespace {

// Notes each undo and each record freed, and turns the record round by
// negating its offset.
class KrNotingButton : public KrEditButton {
 public:
  using KrEditButton::KrEditButton;
  void undo(KrUndoRecord *record) override {
    s_log.push_back("undo " + KrTestText(KrNameGetString(getName())) + " " + std::to_string(record->dx));
    record->dx = int16_t(-record->dx);
  }
  void freeUndo(KrUndoRecord *record) override {
    s_log.push_back("free " + KrTestText(KrNameGetString(getName())) + " " + std::to_string(record->dx));
  }
};

using UndoTest = KrEditTest;

KrUndoRecord *Moved(int16_t dx) {
  auto *record = new KrUndoRecord(kKrUndoMoved);
  record->dx = dx;
  return record;
}

TEST_F(UndoTest, UndoRunsFrontToBackAndTheNextUndoTheOtherWay) {
  auto *a = place<KrNotingButton>("A", {0, 0, 10, 10});
  auto *b = place<KrNotingButton>("B", {20, 0, 10, 10});
  EXPECT_FALSE(KrTheUndoList.undo());
  KrTheUndoList.add(a, Moved(1));
  KrTheUndoList.add(b, Moved(2));
  EXPECT_EQ(log(), "undoChanged undoChanged");
  s_log.clear();
  ASSERT_TRUE(KrTheUndoList.undo());
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(log(), "undo A 1 undo B 2 undo B -2 undo A -1");
  EXPECT_EQ(KrTheUndoList.firstObject(), a);
  EXPECT_EQ(KrTheUndoList.firstRecord()->dx, 1);
  s_log.clear();
  KrTheUndoList.removeObject(b);
  EXPECT_EQ(log(), "free B 2");
  EXPECT_EQ(KrTheUndoList.firstObject(), a);
  s_log.clear();
  KrTheUndoList.clear();
  EXPECT_EQ(log(), "free A 1");
  EXPECT_TRUE(KrTheUndoList.isEmpty());
  // Without a default stack no card hears of a change.
  KrDefaultStack.clear();
  s_log.clear();
  KrTheUndoList.add(a, Moved(3));
  EXPECT_EQ(log(), "");
}

TEST_F(UndoTest, ARecordWhoseObjectWentIsDroppedWithoutAWord) {
  auto *a = place<KrNotingButton>("A", {0, 0, 10, 10});
  auto *b = place<KrNotingButton>("B", {20, 0, 10, 10});
  KrTheUndoList.add(a, Moved(1));
  KrTheUndoList.add(b, Moved(2));
  // B is deleted by a script: its references go, and the object later.
  b->removeReferences();
  s_log.clear();
  ASSERT_TRUE(KrTheUndoList.undo());
  EXPECT_EQ(log(), "undo A 1");
  EXPECT_EQ(KrTheUndoList.firstObject(), a);
  KrTheUndoList.removeObject(a);
  EXPECT_TRUE(KrTheUndoList.isEmpty());
}

TEST_F(UndoTest, FreeingARecordDestroysWhatItKept) {
  const int before = alive;
  // A deleted button, which only the record keeps.
  KrEditButton *deleted = place("D", {0, 0, 10, 10});
  ASSERT_TRUE(deleted->deleteObject(true));
  auto *record = new KrUndoRecord(kKrUndoDeleted);
  record->card_id = page->getId();
  record->layer = 1;
  KrTheUndoList.add(deleted, record);
  // A text edit's record owning objects of its own.
  KrEditButton *edited = place("E", {0, 0, 10, 10});
  auto *owning = new KrUndoRecord(4);
  owning->objects = new KrEditButton(&alive);
  (new KrEditButton(&alive))->appendTo(owning->objects);
  KrTheUndoList.add(edited, owning);
  EXPECT_EQ(alive, before + 4);
  KrTheUndoList.clear();
  EXPECT_EQ(alive, before + 1);
}

}  // namespace
