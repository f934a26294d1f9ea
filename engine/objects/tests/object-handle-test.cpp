// Handles empty when their object goes, whichever way it goes, and the proxy
// record lives exactly as long as its last handle (the sanitizer build checks
// both the reads after the object and the record's release).
#include "engine/objects/object-handle.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/objects/tests/object-fixture.h"

namespace {

using ObjectHandleTest = KrObjectTest;

TEST_F(ObjectHandleTest, HandleReadsNullAfterTheObjectIsDestroyed) {
  KrObject *button = make<KrButton>();
  KrObjectHandle handle(button);
  KrObjectHandle copy = handle;
  EXPECT_EQ(handle.getObject(), button);
  EXPECT_TRUE(copy.isValid());
  delete button;
  EXPECT_EQ(handle.getObject(), nullptr);
  EXPECT_FALSE(copy.isValid());
  EXPECT_FALSE(handle.isEmpty());
}

TEST_F(ObjectHandleTest, HandleReadsNullOnceReferencesAreRemoved) {
  KrObject *button = make<KrButton>();
  KrObjectHandle handle(button);
  button->removeReferences();
  EXPECT_EQ(handle.getObject(), nullptr);
  // A handle made afterwards does not see the object either.
  KrObjectHandle late(button);
  EXPECT_TRUE(late.isEmpty());
  delete button;
}

TEST_F(ObjectHandleTest, AssigningTheSameObjectKeepsOneReference) {
  KrObject *button = make<KrButton>();
  KrObjectHandle handle;
  handle.setObject(button);
  handle.setObject(button);
  handle = handle;
  delete button;
  // One release frees the record; a count raised twice would leak it.
  handle.clear();
  EXPECT_TRUE(handle.isEmpty());
}

TEST_F(ObjectHandleTest, CopiesMovesAndSwaps) {
  KrObject *first = make<KrButton>();
  KrObject *second = make<KrField>();
  KrObjectHandle a(first), b(second);
  KrObjectHandle moved(std::move(a));
  EXPECT_TRUE(a.isEmpty());
  EXPECT_EQ(moved.getObject(), first);
  moved.swap(b);
  EXPECT_EQ(moved.getObject(), second);
  EXPECT_EQ(b.getObject(), first);
  b = moved;
  EXPECT_EQ(b.getObject(), second);
  moved = std::move(b);
  EXPECT_EQ(moved.getObject(), second);
  moved.setObject(nullptr);
  EXPECT_TRUE(moved.isEmpty());
  delete first;
  delete second;
}

TEST_F(ObjectHandleTest, TypedHandleAnswersItsClass) {
  KrStack *stack = make<KrStack>();
  KrObjectHandleOf<KrStack> handle(stack);
  EXPECT_EQ(handle.getObject(), stack);
  EXPECT_EQ(handle->newObjectId(), 1002u);
  delete stack;
  EXPECT_EQ(handle.getObject(), nullptr);
}

TEST_F(ObjectHandleTest, PartReference) {
  KrObject *button = make<KrButton>();
  KrObject *field = make<KrField>();
  KrObjectPartRef ref(button, 1003);
  uint32_t part = 0;
  EXPECT_EQ(ref.get(part), button);
  EXPECT_EQ(part, 1003u);
  KrObjectPartRef other;
  other.assign(field, 7);
  ref.swap(other);
  EXPECT_EQ(ref.get(part), field);
  EXPECT_EQ(part, 7u);
  KrObjectPartRef copy = other;
  delete button;
  EXPECT_EQ(copy.get(part), nullptr);
  EXPECT_EQ(part, 1003u);
  ref.clear();
  EXPECT_EQ(ref.getObject(), nullptr);
  EXPECT_EQ(ref.getPart(), 0u);
  delete field;
}

}  // namespace
