// Linked queues, interval lists, raw arrays and byte buffers, checked against
// the standard containers holding the same contents.
#include "engine/runtime/containers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <vector>

namespace {

struct Node {
  Node *next = nullptr;
  int value = 0;
};

// An owner whose first field is the head, as the queue users keep it.
struct Queue {
  Node *head = nullptr;
  int other = 0;
};

std::deque<int> Values(const Node *head) {
  std::deque<int> values;
  for (const Node *node = head; node != nullptr; node = node->next) values.push_back(node->value);
  return values;
}

enum class QueueOp { kPush, kPushFront, kPop, kRemove };

// Every step of a scripted run ends with the list equal to the deque.
struct QueueStep {
  QueueOp op;
  int value;
};

const QueueStep kQueueSteps[] = {
    {QueueOp::kPush, 1},      {QueueOp::kPush, 2},      {QueueOp::kPop, 0},    {QueueOp::kPushFront, 3},
    {QueueOp::kPush, 4},      {QueueOp::kRemove, 4},    {QueueOp::kPush, 5},   {QueueOp::kRemove, 3},
    {QueueOp::kPushFront, 6}, {QueueOp::kRemove, 2},    {QueueOp::kPop, 0},    {QueueOp::kPop, 0},
    {QueueOp::kPushFront, 7}, {QueueOp::kPush, 8},      {QueueOp::kPush, 9},   {QueueOp::kRemove, 8},
};

TEST(LinkedQueueTest, FollowsADequeThroughEveryOperation) {
  std::vector<Node> nodes(10);
  for (int i = 0; i < 10; ++i) nodes[i].value = i;
  Queue queue;
  std::deque<int> expected;
  for (const QueueStep &step : kQueueSteps) {
    Node *node = &nodes[step.value];
    switch (step.op) {
      case QueueOp::kPush:
        node->next = nullptr;
        KrLinkedQueuePush(&queue, node);
        expected.push_back(step.value);
        break;
      case QueueOp::kPushFront:
        node->next = nullptr;
        KrLinkedQueuePushFront(queue.head, node);
        expected.push_front(step.value);
        break;
      case QueueOp::kPop: {
        Node *popped = KrLinkedQueuePop(queue.head);
        EXPECT_EQ(popped->value, expected.front());
        expected.pop_front();
        break;
      }
      case QueueOp::kRemove: {
        size_t at = 0;
        while (expected[at] != step.value) ++at;
        Node *neighbour = KrLinkedQueueRemove(queue.head, node);
        if (at == 0) {
          EXPECT_EQ(neighbour, queue.head);
        } else {
          ASSERT_NE(neighbour, nullptr);
          EXPECT_EQ(neighbour->value, expected[at - 1]);
        }
        expected.erase(expected.begin() + at);
        break;
      }
    }
    EXPECT_EQ(Values(queue.head), expected);
  }
  EXPECT_EQ(queue.other, 0);
}

TEST(LinkedQueueTest, PopLeavesTheNodesLinkAndRemoveIgnoresStrangers) {
  Node a, b, stranger;
  a.value = 1;
  b.value = 2;
  Queue queue;
  KrLinkedQueuePush(&queue, &a);
  EXPECT_EQ(queue.head, &a);
  KrLinkedQueuePush(&queue, &b);
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(KrLinkedQueuePop(queue.head), &a);
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(KrLinkedQueueRemove(queue.head, &stranger), nullptr);
  EXPECT_EQ(queue.head, &b);
  Node *empty = nullptr;
  EXPECT_EQ(KrLinkedQueueRemove(empty, &a), nullptr);
  EXPECT_EQ(KrLinkedQueuePop(empty), nullptr);
}

std::vector<std::pair<int32_t, int32_t>> Intervals(const KrInterval *intervals, int32_t count) {
  std::vector<std::pair<int32_t, int32_t>> list;
  for (int32_t i = 0; i < count; ++i) list.emplace_back(intervals[i].first, intervals[i].last);
  return list;
}

struct IntervalCase {
  std::vector<std::pair<int32_t, int32_t>> adds;
  std::vector<std::pair<int32_t, int32_t>> expected;
};

const IntervalCase kIntervalCases[] = {
    {{{3, 5}}, {{3, 5}}},
    {{{3, 5}, {7, 9}}, {{3, 5}, {7, 9}}},
    {{{3, 5}, {7, 9}, {6, 6}}, {{3, 9}}},
    {{{3, 5}, {1, 1}}, {{1, 1}, {3, 5}}},
    {{{3, 5}, {1, 1}, {2, 2}}, {{1, 5}}},
    {{{3, 5}, {4, 4}}, {{3, 5}}},
    {{{1, 2}, {10, 12}, {20, 22}, {0, 30}}, {{0, 30}}},
    {{{1, 2}, {10, 12}, {20, 22}, {11, 19}}, {{1, 2}, {10, 22}}},
    {{{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}}, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}}},
    {{{INT32_MIN, -1}, {0, INT32_MAX}}, {{INT32_MIN, INT32_MAX}}},
};

TEST(IntervalListTest, AddsMergeOverlappingAndTouchingIntervals) {
  for (const IntervalCase &c : kIntervalCases) {
    KrInterval *intervals = nullptr;
    int32_t count = 0;
    for (auto [first, last] : c.adds) ASSERT_TRUE(KrIntervalListAdd(intervals, count, first, last));
    EXPECT_EQ(Intervals(intervals, count), c.expected);
    std::free(intervals);
  }
}

// Random adds against the set of covered values: the list stays sorted,
// disjoint and non-adjacent, and answers membership as the set does.
TEST(IntervalListTest, AgreesWithASetOfCoveredValues) {
  std::mt19937 random(12345);
  for (int round = 0; round < 50; ++round) {
    KrInterval *intervals = nullptr;
    int32_t count = 0;
    std::set<int32_t> covered;
    for (int add = 0; add < 12; ++add) {
      int32_t first = static_cast<int32_t>(random() % 60);
      int32_t last = first + static_cast<int32_t>(random() % 6);
      ASSERT_TRUE(KrIntervalListAdd(intervals, count, first, last));
      for (int32_t v = first; v <= last; ++v) covered.insert(v);
      for (int32_t i = 1; i < count; ++i) EXPECT_GT(intervals[i].first, intervals[i - 1].last + 1);
      for (int32_t v = -2; v < 70; ++v)
        EXPECT_EQ(KrIntervalListContains(intervals, count, v), covered.count(v) != 0) << v;
    }
    std::free(intervals);
  }
}

TEST(IntervalListTest, ContainsChecksBothBounds) {
  const KrInterval list[] = {{1, 5}, {9, 9}};
  for (int32_t v : {1, 5, 9}) EXPECT_TRUE(KrIntervalListContains(list, 2, v)) << v;
  for (int32_t v : {0, 6, 10}) EXPECT_FALSE(KrIntervalListContains(list, 2, v)) << v;
  EXPECT_FALSE(KrIntervalListContains(nullptr, 0, 0));
}

TEST(RawArrayTest, KeepsTheFirstElementsOfTheShorterCount) {
  uint32_t *array = nullptr;
  ASSERT_TRUE(KrResizeRawArray(array, 0, 4, sizeof *array));
  for (uint32_t i = 0; i < 4; ++i) array[i] = 100 + i;
  ASSERT_TRUE(KrResizeRawArray(array, 4, 2, sizeof *array));
  EXPECT_EQ(array[0], 100u);
  EXPECT_EQ(array[1], 101u);
  ASSERT_TRUE(KrResizeRawArray(array, 2, 4, sizeof *array));
  EXPECT_EQ(array[0], 100u);
  EXPECT_EQ(array[1], 101u);
  array[2] = array[3] = 0;
  KrRawArrayFree(array);
}

TEST(ByteBufferTest, CapacityFollowsTheLength) {
  struct Case {
    uint64_t length;
    uint64_t capacity;
  };
  const Case kCases[] = {{0, 0},          {1, 4096},       {4096, 4096},     {4097, 8192},
                         {65536, 65536},  {65537, 131072}, {70000, 131072}, {131073, 196608}};
  for (const Case &c : kCases) EXPECT_EQ(KrByteBufferCapacity(c.length), c.capacity) << c.length;
}

TEST(ByteBufferTest, AppendsLikeAVector) {
  void *buffer = nullptr;
  uint64_t length = 0;
  std::vector<unsigned char> expected;
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    uint32_t item_size = 1 + random() % 7;
    uint32_t item_count = random() % 700;
    std::vector<unsigned char> items(item_size * item_count);
    for (unsigned char &byte : items) byte = static_cast<unsigned char>(random());
    ASSERT_EQ(KrByteBufferAppend(buffer, length, items.data(), item_size, item_count), kKrIOStatusSuccess);
    expected.insert(expected.end(), items.begin(), items.end());
    ASSERT_EQ(length, expected.size());
    EXPECT_EQ(std::memcmp(buffer, expected.data(), expected.size()), 0);
  }
  std::free(buffer);
}

}  // namespace
