// Rings of list nodes: each operation's effect on the list and on the links,
// read back by walking the ring both ways.
#include "engine/objects/list-node.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Node : KrListNode {
  explicit Node(char name) : name(name) {}
  char name;
};

// The names forwards from the list's first node, then a check that walking
// backwards gives the same ring.
std::string Walk(Node *list) {
  if (list == nullptr) return "";
  std::string forwards, backwards;
  const KrListNode *node = list;
  do {
    forwards += static_cast<const Node *>(node)->name;
    node = node->nextNode();
  } while (node != list);
  node = list;
  do {
    node = node->previousNode();
    backwards.insert(backwards.begin(), static_cast<const Node *>(node)->name);
  } while (node != list);
  EXPECT_EQ(forwards, backwards);
  return forwards;
}

class ListNodeTest : public ::testing::Test {
 protected:
  Node a{'a'}, b{'b'}, c{'c'}, d{'d'};
  Node *list = nullptr;

  void TearDown() override {
    // The nodes unlink themselves; the list must not outlive them.
    list = nullptr;
  }
};

TEST_F(ListNodeTest, AppendAndInsertFirst) {
  a.appendTo(list);
  EXPECT_EQ(Walk(list), "a");
  b.appendTo(list);
  c.insertAsFirst(list);
  d.appendTo(list);
  EXPECT_EQ(Walk(list), "cabd");
}

TEST_F(ListNodeTest, InsertAsFirstIntoEmptyList) {
  a.insertAsFirst(list);
  EXPECT_EQ(list, &a);
  EXPECT_TRUE(a.isAlone());
}

TEST_F(ListNodeTest, RemoveMovesTheListOnAndEmptiesIt) {
  a.appendTo(list);
  b.appendTo(list);
  EXPECT_EQ(a.removeFrom(list), &a);
  EXPECT_TRUE(a.isAlone());
  EXPECT_EQ(Walk(list), "b");
  b.removeFrom(list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(ListNodeTest, RemoveFromTheMiddleKeepsTheFirst) {
  for (Node *node : {&a, &b, &c}) node->appendTo(list);
  b.removeFrom(list);
  EXPECT_EQ(Walk(list), "ac");
}

TEST_F(ListNodeTest, MoveToFront) {
  for (Node *node : {&a, &b, &c}) node->appendTo(list);
  c.moveToFront(list);
  EXPECT_EQ(Walk(list), "cab");
  c.moveToFront(list);
  EXPECT_EQ(Walk(list), "cab");
}

// a b in the list, c d in another ring.
TEST_F(ListNodeTest, SplicingCarriesTheWholeRing) {
  struct Case {
    void (*splice)(Node &a, Node &b, Node &c);
    const char *ring;
  };
  const Case cases[] = {
      {[](Node &, Node &b, Node &c) { c.insertBefore(&b); }, "acdb"},
      {[](Node &a, Node &, Node &c) { a.joinRing(&c); }, "abcd"},
  };
  for (const Case &test : cases) {
    Node a{'a'}, b{'b'}, c{'c'}, d{'d'};
    Node *first = nullptr, *other = nullptr;
    a.appendTo(first);
    b.appendTo(first);
    c.appendTo(other);
    d.appendTo(other);
    test.splice(a, b, c);
    EXPECT_EQ(Walk(first), test.ring);
  }
}

TEST(ListNodeLifetime, DestroyedNodeLeavesItsRing) {
  Node a{'a'};
  Node *list = nullptr;
  a.appendTo(list);
  {
    Node b{'b'};
    b.appendTo(list);
    Node copy(b);
    EXPECT_TRUE(copy.isAlone());
  }
  EXPECT_EQ(Walk(list), "a");
}

}  // namespace
