// Proper lists: creation, copy-on-write between mutable lists and their
// copies, insertion and removal, searches, the two sorts, conversions and the
// value core's equality, hash and description of lists.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/array.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/tests/foundation-fixture.h"
#include "foundation/tests/string-units.h"
#include "foundation/value-private.h"

namespace {

using ProperListTest = KrFoundationTest;
using Ints = std::vector<int32_t>;
using Operation = std::function<bool(__KrProperList *)>;

// Owns the numbers of a run of integers and shows them as values.
class Numbers {
 public:
  // KrTestNumber hands over a reference for each number, and the destructor gives each of them
  // back.
  explicit Numbers(const Ints &values) {
    for (int32_t value : values) m_values.push_back(KrTestNumber(value));
  }
  // A copy would hold the same pointers without references of its own, and both destructors would
  // release them.
  Numbers(const Numbers &) = delete;
  Numbers &operator=(const Numbers &) = delete;
  ~Numbers() {
    for (__KrValue *value : m_values) KrValueRelease(value);
  }
  // The pointers are borrowed and last only as long as this object. A list built from them has to
  // keep its own references.
  __KrValue *const *data() const { return m_values.data(); }
  uint32_t size() const { return static_cast<uint32_t>(m_values.size()); }

 private:
  std::vector<__KrValue *> m_values;
};

// The numbers are released on return, so the list holds the only references left. Tests rely on
// this when they expect a retain count of 1 for an element. The caller owns the list.
__KrProperList *Immutable(const Ints &values) {
  Numbers numbers(values);
  __KrProperList *list = nullptr;
  EXPECT_TRUE(KrProperListCreate(numbers.data(), numbers.size(), list));
  return list;
}

// Starts from an empty mutable list and pushes the run in one call, so an empty set of values also
// exercises a push of zero elements.
__KrProperList *Mutable(const Ints &values) {
  __KrProperList *list = nullptr;
  EXPECT_TRUE(KrProperListCreateMutable(list));
  Numbers numbers(values);
  EXPECT_TRUE(KrProperListPushElementsOntoBack(list, numbers.data(), numbers.size()));
  return list;
}

// Walks the list through its iterator, with the cursor starting at 0 and moved on by each call.
// The elements are cast without a check, so the list must hold numbers only.
Ints IntsOf(__KrProperList *list) {
  Ints values;
  uintptr_t cursor = 0;
  __KrValue *element;
  while (KrProperListIterate(list, cursor, element))
    values.push_back(KrNumberFetchAsInteger(static_cast<__KrNumber *>(element)));
  return values;
}

int32_t IntOf(__KrValue *value) { return KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)); }

// Gives the description as UTF-16 units. After a failure the placeholder text makes the comparison
// fail instead of passing a null string on.
std::u16string Describe(__KrValue *value) {
  __KrString *description = nullptr;
  EXPECT_TRUE(KrValueCopyDescription(value, description));
  KrAutoValue<__KrString> holder(description);
  return description != nullptr ? KrTestUnitsOf(description) : u"<failed>";
}

__KrString *MutableString(const char *text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateMutable(0, string));
  EXPECT_TRUE(KrStringAppendNativeChars(string, text, static_cast<uint32_t>(std::char_traits<char>::length(text))));
  return string;
}

TEST_F(ProperListTest, QueriesAnswerForEveryIndex) {
  KrAutoValue<__KrProperList> list(Immutable({10, 20, 30}));
  EXPECT_FALSE(KrProperListIsMutable(list.get()));
  EXPECT_EQ(KrProperListGetLength(list.get()), 3u);
  EXPECT_FALSE(KrProperListIsEmpty(list.get()));
  EXPECT_EQ(IntOf(KrProperListFetchHead(list.get())), 10);
  EXPECT_EQ(IntOf(KrProperListFetchTail(list.get())), 30);
  EXPECT_EQ(IntOf(KrProperListFetchElementAtIndex(list.get(), 1)), 20);
  // An index at or past the length answers kKrNull and is not an error. The largest index is tried
  // too, where adding one would wrap to 0.
  EXPECT_EQ(KrProperListFetchElementAtIndex(list.get(), 3), kKrNull);
  EXPECT_EQ(KrProperListFetchElementAtIndex(list.get(), UINT32_MAX), kKrNull);
  EXPECT_EQ(IntsOf(list.get()), (Ints{10, 20, 30}));
  // The cursor is the index of the next element, so starting at 3 in a list of three ends the walk
  // at once.
  uintptr_t cursor = 3;
  __KrValue *element;
  EXPECT_FALSE(KrProperListIterate(list.get(), cursor, element));
}

TEST_F(ProperListTest, EmptyListHasNullHeadAndTail) {
  EXPECT_TRUE(KrProperListIsEmpty(kKrEmptyProperList));
  EXPECT_FALSE(KrProperListIsMutable(kKrEmptyProperList));
  EXPECT_EQ(KrProperListFetchHead(kKrEmptyProperList), kKrNull);
  EXPECT_EQ(KrProperListFetchTail(kKrEmptyProperList), kKrNull);
  KrAutoValue<__KrProperList> made(Immutable({}));
  // A list made from no elements must equal the shared empty list. The test does not ask for it to
  // be the same object.
  EXPECT_TRUE(KrValueIsEqualTo(made.get(), kKrEmptyProperList));
}

TEST_F(ProperListTest, ApplyStopsAtTheFirstFalse) {
  KrAutoValue<__KrProperList> list(Immutable({1, 2, 3, 4}));
  struct Visit {
    Ints seen;
    int32_t stop;
  };
  // The callback has no captures, so it can be passed as a plain function pointer, and its state
  // travels through the context. It returns false on the element equal to stop.
  auto visit = [](void *context, __KrValue *element) {
    Visit &v = *static_cast<Visit *>(context);
    v.seen.push_back(IntOf(element));
    return IntOf(element) != v.stop;
  };
  // No element is 0, so this visit runs to the end. With stop 2 below, the walk ends after 1 and
  // 2: the element that answers false has been seen, and the ones after it have not.
  Visit all = {{}, 0};
  EXPECT_TRUE(KrProperListApply(list.get(), visit, &all));
  EXPECT_EQ(all.seen, (Ints{1, 2, 3, 4}));
  Visit stopped = {{}, 2};
  EXPECT_FALSE(KrProperListApply(list.get(), visit, &stopped));
  EXPECT_EQ(stopped.seen, (Ints{1, 2}));
}

// An immutable list must not change through its elements, so creation puts a frozen copy in the
// slot when it is given a mutable string. The string passed in is still held by the test, so it
// cannot be frozen itself.
TEST_F(ProperListTest, CreateFreezesMutableElements) {
  KrAutoValue<__KrString> string(MutableString("abc"));
  __KrValue *values[] = {string.get()};
  __KrProperList *list = nullptr;
  ASSERT_TRUE(KrProperListCreate(values, 1, list));
  KrAutoValue<__KrProperList> holder(list);
  __KrString *element = static_cast<__KrString *>(KrProperListFetchHead(list));
  EXPECT_FALSE(KrStringIsMutable(element));
  EXPECT_TRUE(KrValueIsEqualTo(element, string.get()));
  // The mutable string given stays mutable and apart from the element.
  EXPECT_TRUE(KrStringIsMutable(string.get()));
  ASSERT_TRUE(KrStringAppendNativeChars(string.get(), "d", 1));
  EXPECT_EQ(KrTestUnitsOf(element), u"abc");
}

TEST_F(ProperListTest, CreateAndReleaseTakesOverTheBuffer) {
  __KrValue **buffer = nullptr;
  // The list takes over both this buffer and the references in it, so it must come from the Kr
  // allocator and the test neither frees it nor releases the numbers.
  ASSERT_TRUE(KrMemoryNewArray(2, buffer));
  buffer[0] = KrTestNumber(5);
  buffer[1] = KrTestNumber(6);
  __KrValue *first = buffer[0];
  __KrProperList *list = nullptr;
  ASSERT_TRUE(KrProperListCreateAndRelease(buffer, 2, list));
  KrAutoValue<__KrProperList> holder(list);
  EXPECT_EQ(IntsOf(list), (Ints{5, 6}));
  // The same object with a count of 1 shows that the references were moved into the list.
  // Retaining them again would leave a count of 2.
  EXPECT_EQ(KrProperListFetchHead(list), first);
  EXPECT_EQ(KrValueGetRetainCount(first), 1u);
}

TEST_F(ProperListTest, MutationsGiveTheExpectedElements) {
  // The operations below capture these values by reference, so they have to outlive the table.
  KrAutoValue<__KrValue> nine(KrTestNumber(9));
  Numbers pair({7, 8});
  KrAutoValue<__KrProperList> other(Immutable({7, 8}));
  struct Case {
    const char *name;
    Operation operation;
    Ints expected;
  };
  // Runs keep their own order, even at the front: pushing {7, 8} gives 7, 8, 0 and not 8, 7, 0. An
  // index equal to the length is valid for insertion, as is removing zero elements there.
  // InsertElements takes the count before the index, so 2, 4 means two elements at index 4.
  const Case kCases[] = {
      {"push front", [&](__KrProperList *l) { return KrProperListPushElementOntoFront(l, nine.get()); },
       {9, 0, 1, 2, 3, 4}},
      {"push back", [&](__KrProperList *l) { return KrProperListPushElementOntoBack(l, nine.get()); },
       {0, 1, 2, 3, 4, 9}},
      {"push run front",
       [&](__KrProperList *l) { return KrProperListPushElementsOntoFront(l, pair.data(), pair.size()); },
       {7, 8, 0, 1, 2, 3, 4}},
      {"push run back", [&](__KrProperList *l) { return KrProperListPushElementsOntoBack(l, pair.data(), pair.size()); },
       {0, 1, 2, 3, 4, 7, 8}},
      {"push empty run", [&](__KrProperList *l) { return KrProperListPushElementsOntoBack(l, pair.data(), 0); },
       {0, 1, 2, 3, 4}},
      {"insert at 2", [&](__KrProperList *l) { return KrProperListInsertElement(l, nine.get(), 2); },
       {0, 1, 9, 2, 3, 4}},
      {"insert at end", [&](__KrProperList *l) { return KrProperListInsertElement(l, nine.get(), 5); },
       {0, 1, 2, 3, 4, 9}},
      {"insert run at 4", [&](__KrProperList *l) { return KrProperListInsertElements(l, pair.data(), 2, 4); },
       {0, 1, 2, 3, 7, 8, 4}},
      {"insert list at 1", [&](__KrProperList *l) { return KrProperListInsertList(l, other.get(), 1); },
       {0, 7, 8, 1, 2, 3, 4}},
      {"append list", [&](__KrProperList *l) { return KrProperListAppendList(l, other.get()); },
       {0, 1, 2, 3, 4, 7, 8}},
      {"append empty list", [&](__KrProperList *l) { return KrProperListAppendList(l, kKrEmptyProperList); },
       {0, 1, 2, 3, 4}},
      {"remove 0", [&](__KrProperList *l) { return KrProperListRemoveElement(l, 0); }, {1, 2, 3, 4}},
      {"remove 4", [&](__KrProperList *l) { return KrProperListRemoveElement(l, 4); }, {0, 1, 2, 3}},
      {"remove run 1+3", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 1, 3); }, {0, 4}},
      {"remove all", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 0, 5); }, {}},
      {"remove none at end", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 5, 0); },
       {0, 1, 2, 3, 4}},
      {"reverse", [&](__KrProperList *l) { return KrProperListReverse(l); }, {4, 3, 2, 1, 0}},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    // Each change works on a mutable copy, which must leave the original as it was.
    KrAutoValue<__KrProperList> original(Immutable({0, 1, 2, 3, 4}));
    __KrProperList *list = nullptr;
    ASSERT_TRUE(KrProperListMutableCopy(original.get(), list));
    KrAutoValue<__KrProperList> holder(list);
    ASSERT_TRUE(test.operation(list));
    EXPECT_EQ(IntsOf(list), test.expected);
    EXPECT_EQ(IntsOf(original.get()), (Ints{0, 1, 2, 3, 4}));
  }
}

TEST_F(ProperListTest, BadIndexesAndImmutableListsFailWithAnError) {
  KrAutoValue<__KrValue> nine(KrTestNumber(9));
  __KrValue *popped = nullptr;
  struct Case {
    const char *name;
    Operation operation;
  };
  // With three elements, index 3 would still be a valid insertion, so 4 is the first bad one. A
  // bad start fails even when there is nothing to insert or remove. For the last case 2 +
  // UINT32_MAX wraps to 1 in 32 bits, which would look like a valid end if the check simply added
  // the two.
  const Case kCases[] = {
      {"insert past the end", [&](__KrProperList *l) { return KrProperListInsertElement(l, nine.get(), 4); }},
      {"insert run past the end",
       [&](__KrProperList *l) { return KrProperListInsertElements(l, &popped, 0, UINT32_MAX); }},
      {"insert list past the end",
       [&](__KrProperList *l) { return KrProperListInsertList(l, kKrEmptyProperList, 5); }},
      {"remove at the end", [&](__KrProperList *l) { return KrProperListRemoveElement(l, 3); }},
      {"remove run across the end", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 2, 2); }},
      {"remove run past the end", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 4, 0); }},
      {"remove run wrapping around", [&](__KrProperList *l) { return KrProperListRemoveElements(l, 2, UINT32_MAX); }},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    KrAutoValue<__KrProperList> list(Mutable({1, 2, 3}));
    EXPECT_FALSE(test.operation(list.get()));
    // Dropping the error confirms that one was raised and clears it, so that the next case cannot
    // pass on an error left over from this one.
    EXPECT_TRUE(KrTestDropError());
    EXPECT_EQ(IntsOf(list.get()), (Ints{1, 2, 3}));
  }
  // Popping from an empty list is an error for both ends, unlike fetching the head or tail, which
  // answers kKrNull. The out parameter must stay as it was.
  KrAutoValue<__KrProperList> empty(Mutable({}));
  EXPECT_FALSE(KrProperListPopFront(empty.get(), popped));
  EXPECT_TRUE(KrTestDropError());
  EXPECT_FALSE(KrProperListPopBack(empty.get(), popped));
  EXPECT_TRUE(KrTestDropError());
  EXPECT_EQ(popped, nullptr);
}

TEST_F(ProperListTest, ImmutableListsRefuseEveryChange) {
  KrAutoValue<__KrValue> nine(KrTestNumber(9));
  __KrValue *popped = nullptr;
  // Neither comparison should matter, since the sorts must refuse an immutable list first.
  auto compare = [](const void *, const void *) { return 0; };
  auto stable_compare = [](void *, __KrValue *, __KrValue *) { return 0; };
  const Operation kOperations[] = {
      [&](__KrProperList *l) { return KrProperListPushElementOntoBack(l, nine.get()); },
      [&](__KrProperList *l) { return KrProperListInsertList(l, l, 0); },
      [&](__KrProperList *l) { return KrProperListRemoveElement(l, 0); },
      [&](__KrProperList *l) { return KrProperListPopFront(l, popped); },
      [&](__KrProperList *l) { return KrProperListReverse(l); },
      [&](__KrProperList *l) { return KrProperListSort(l, false, compare); },
      [&](__KrProperList *l) { return KrProperListStableSort(l, false, stable_compare, nullptr); },
  };
  KrAutoValue<__KrProperList> list(Immutable({1, 2}));
  for (const Operation &operation : kOperations) {
    EXPECT_FALSE(operation(list.get()));
    EXPECT_TRUE(KrTestDropError());
    // The empty list is a shared constant, so a change that slipped through would show up wherever
    // it is used. Sorting or reversing it would alter nothing, yet it must still be refused.
    EXPECT_FALSE(operation(kKrEmptyProperList));
    EXPECT_TRUE(KrTestDropError());
  }
  EXPECT_EQ(IntsOf(list.get()), (Ints{1, 2}));
  EXPECT_TRUE(KrProperListIsEmpty(kKrEmptyProperList));
}

TEST_F(ProperListTest, PopsHandTheListsReferenceToTheCaller) {
  KrAutoValue<__KrProperList> list(Mutable({1, 2, 3}));
  __KrValue *front = nullptr;
  __KrValue *back = nullptr;
  ASSERT_TRUE(KrProperListPopFront(list.get(), front));
  // A popped element belongs to the caller, so each one goes into a holder at once.
  KrAutoValue<> front_holder(front);
  ASSERT_TRUE(KrProperListPopBack(list.get(), back));
  KrAutoValue<> back_holder(back);
  EXPECT_EQ(IntOf(front), 1);
  EXPECT_EQ(IntOf(back), 3);
  // A count of 1 means that the list's own reference was handed over. A pop that retained the
  // element and also kept or leaked the list's reference would leave 2.
  EXPECT_EQ(KrValueGetRetainCount(front), 1u);
  EXPECT_EQ(KrValueGetRetainCount(back), 1u);
  EXPECT_EQ(IntsOf(list.get()), (Ints{2}));
}

// A mutable list keeps the very object it is given, even a mutable string. One reference belongs
// to the test and one to the list, which makes 2. Freezing waits until the list itself is copied
// or made immutable.
TEST_F(ProperListTest, PushingRetainsWithoutCopying) {
  KrAutoValue<__KrString> string(MutableString("a"));
  KrAutoValue<__KrProperList> list(Mutable({}));
  ASSERT_TRUE(KrProperListPushElementOntoBack(list.get(), string.get()));
  EXPECT_EQ(KrProperListFetchHead(list.get()), string.get());
  EXPECT_EQ(KrValueGetRetainCount(string.get()), 2u);
}

TEST_F(ProperListTest, AListAddedToItselfGoesInWhole) {
  KrAutoValue<__KrProperList> doubled(Mutable({1, 2, 3}));
  // The elements to add have to be settled before the list grows. Otherwise the source would
  // change, or its buffer would move, while it is being read.
  ASSERT_TRUE(KrProperListAppendList(doubled.get(), doubled.get()));
  EXPECT_EQ(IntsOf(doubled.get()), (Ints{1, 2, 3, 1, 2, 3}));
  KrAutoValue<__KrProperList> inserted(Mutable({1, 2, 3}));
  // Opening a gap at index 1 moves part of the source as well. The result must be 1, then the
  // whole old list 1, 2, 3, then the remaining 2, 3.
  ASSERT_TRUE(KrProperListInsertList(inserted.get(), inserted.get(), 1));
  EXPECT_EQ(IntsOf(inserted.get()), (Ints{1, 1, 2, 3, 2, 3}));
  // The same through a list that shares the buffer.
  KrAutoValue<__KrProperList> shared(Mutable({4, 5}));
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopy(shared.get(), copy));
  KrAutoValue<__KrProperList> copy_holder(copy);
  // Appending has to part the two lists first, so the copy keeps its two elements while they are
  // also being added to the list it came from.
  ASSERT_TRUE(KrProperListAppendList(shared.get(), copy));
  EXPECT_EQ(IntsOf(shared.get()), (Ints{4, 5, 4, 5}));
  EXPECT_EQ(IntsOf(copy), (Ints{4, 5}));
}

TEST_F(ProperListTest, ChangesOnEitherSideOfACopyStayOnThatSide) {
  using Maker = bool (*)(__KrProperList *, __KrProperList *&);
  struct Case {
    const char *name;
    bool mutable_source;
    Maker make;
  };
  // Covers both directions of sharing: a mutable list whose buffer is also behind a copy, and a
  // mutable copy that stands on an immutable list.
  const Case kCases[] = {
      {"copy of a mutable list", true, KrProperListCopy},
      {"mutable copy of a mutable list", true, KrProperListMutableCopy},
      {"mutable copy of an immutable list", false, KrProperListMutableCopy},
  };
  KrAutoValue<__KrValue> three(KrTestNumber(3));
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    KrAutoValue<__KrProperList> source(test.mutable_source ? Mutable({1, 2}) : Immutable({1, 2}));
    __KrProperList *copy = nullptr;
    ASSERT_TRUE(test.make(source.get(), copy));
    KrAutoValue<__KrProperList> copy_holder(copy);
    bool copy_mutable = KrProperListIsMutable(copy);
    // Only the mutable copies can be changed. The removal from the copy and the push onto the
    // source both happen before anything is compared, so a change leaking either way is seen: the
    // source must read 1, 2, 3 and the copy only 2.
    if (copy_mutable) {
      ASSERT_TRUE(KrProperListRemoveElement(copy, 0));
    }
    if (test.mutable_source) {
      ASSERT_TRUE(KrProperListPushElementOntoBack(source.get(), three.get()));
    }
    EXPECT_EQ(IntsOf(source.get()), test.mutable_source ? (Ints{1, 2, 3}) : (Ints{1, 2}));
    EXPECT_EQ(IntsOf(copy), copy_mutable ? (Ints{2}) : (Ints{1, 2}));
  }
}

// Copying does not duplicate the elements again while nothing has changed: the second call hands
// out the same immutable list with another reference. The list copied from stays mutable
// throughout.
TEST_F(ProperListTest, CopiesBeforeAnyChangeAreOneList) {
  KrAutoValue<__KrProperList> list(Mutable({1, 2}));
  __KrProperList *copy = nullptr;
  __KrProperList *again = nullptr;
  ASSERT_TRUE(KrProperListCopy(list.get(), copy));
  KrAutoValue<__KrProperList> copy_holder(copy);
  ASSERT_TRUE(KrProperListCopy(list.get(), again));
  KrAutoValue<__KrProperList> again_holder(again);
  EXPECT_EQ(again, copy);
  EXPECT_FALSE(KrProperListIsMutable(copy));
  EXPECT_TRUE(KrProperListIsMutable(list.get()));
}

TEST_F(ProperListTest, MutableListChangesOnceItsCopyIsGone) {
  KrAutoValue<__KrProperList> list(Mutable({1, 2}));
  __KrValue *first = KrProperListFetchHead(list.get());
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopy(list.get(), copy));
  // With the copy released, the mutable list is the only holder of the shared contents when it
  // changes next.
  KrValueRelease(copy);
  KrAutoValue<__KrValue> three(KrTestNumber(3));
  ASSERT_TRUE(KrProperListPushElementOntoBack(list.get(), three.get()));
  EXPECT_EQ(IntsOf(list.get()), (Ints{1, 2, 3}));
  // The first element is the same object with a count of 1, so the push took the contents back
  // without leaving a second reference behind.
  EXPECT_EQ(KrProperListFetchHead(list.get()), first);
  EXPECT_EQ(KrValueGetRetainCount(first), 1u);
}

TEST_F(ProperListTest, CopyAndReleaseFreezesASoleListInPlace) {
  KrAutoValue<__KrString> string(MutableString("a"));
  __KrProperList *list = Mutable({});
  ASSERT_TRUE(KrProperListPushElementOntoBack(list, string.get()));
  // Leaves the list as the only holder of the string, and the list in turn has only the reference
  // passed to the call below.
  string.reset();
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopyAndRelease(list, copy));
  KrAutoValue<__KrProperList> holder(copy);
  // Nobody else holds the list, so it can be frozen where it stands and no second list is made.
  // The string inside must be frozen along with it, as an immutable list may not have a mutable
  // element.
  EXPECT_EQ(copy, list);
  EXPECT_FALSE(KrProperListIsMutable(copy));
  EXPECT_FALSE(KrStringIsMutable(static_cast<__KrString *>(KrProperListFetchHead(copy))));
}

TEST_F(ProperListTest, CopyAndReleaseOfASharedListLeavesTheOtherHolderMutable) {
  KrAutoValue<__KrProperList> list(Mutable({1}));
  // The extra reference is the one that the next call consumes. It brings the count to 2, so the
  // list has another holder and must not be frozen in place.
  KrValueRetain(list.get());
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopyAndRelease(list.get(), copy));
  KrAutoValue<__KrProperList> holder(copy);
  EXPECT_NE(copy, list.get());
  // Back to the holder's single reference: the call used up exactly the one it was given.
  EXPECT_EQ(KrValueGetRetainCount(list.get()), 1u);
  EXPECT_TRUE(KrProperListIsMutable(list.get()));
  // An indirect list hands out its target and lets itself go.
  __KrProperList *indirect = nullptr;
  // A mutable copy of an immutable list refers to that list until it is changed. Copying it back
  // therefore gives the original object, and the reference to the indirect list is used up, so it
  // needs no holder.
  ASSERT_TRUE(KrProperListMutableCopy(copy, indirect));
  __KrProperList *target = nullptr;
  ASSERT_TRUE(KrProperListCopyAndRelease(indirect, target));
  KrAutoValue<__KrProperList> target_holder(target);
  EXPECT_EQ(target, copy);
}

TEST_F(ProperListTest, MutableCopyAndReleaseReusesASoleList) {
  __KrProperList *list = Immutable({1, 2});
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListMutableCopyAndRelease(list, copy));
  KrAutoValue<__KrProperList> holder(copy);
  // The opposite of freezing in place: an immutable list with a single reference becomes mutable
  // without a new object. The removal that follows shows that it really accepts changes.
  EXPECT_EQ(copy, list);
  EXPECT_TRUE(KrProperListIsMutable(copy));
  ASSERT_TRUE(KrProperListRemoveElement(copy, 0));
  EXPECT_EQ(IntsOf(copy), (Ints{2}));
}

TEST_F(ProperListTest, CopyingFreezesNestedMutableLists) {
  KrAutoValue<__KrProperList> inner(Mutable({1}));
  KrAutoValue<__KrProperList> outer(Mutable({}));
  ASSERT_TRUE(KrProperListPushElementOntoBack(outer.get(), inner.get()));
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopy(outer.get(), copy));
  KrAutoValue<__KrProperList> copy_holder(copy);
  // The copy must reach into the nested list, because an immutable outer list around a mutable
  // inner one could still change. Since the test and the outer list both hold inner, the copy gets
  // a separate frozen list for it.
  auto *frozen = static_cast<__KrProperList *>(KrProperListFetchHead(copy));
  EXPECT_FALSE(KrProperListIsMutable(frozen));
  KrAutoValue<__KrValue> two(KrTestNumber(2));
  // The inner list stays mutable after the copy, and the element pushed here must appear in it and
  // not in the frozen one.
  ASSERT_TRUE(KrProperListPushElementOntoBack(inner.get(), two.get()));
  EXPECT_EQ(IntsOf(frozen), (Ints{1}));
  EXPECT_EQ(IntsOf(inner.get()), (Ints{1, 2}));
}

TEST_F(ProperListTest, InternedCopyLeavesTheInterTableWhenTheMutableListChanges) {
  // Long enough that the table's probe for an emptied list, from slot 0,
  // would not reach the entry.
  Ints values(30);
  for (int32_t i = 0; i < 30; ++i) values[i] = i;
  KrAutoValue<__KrProperList> list(Mutable(values));
  // Taken as a baseline, since the table may already hold values from elsewhere. The checks look
  // at differences from this number only.
  uint32_t interned = KrInterTableGetCount();
  __KrValue *unique = nullptr;
  ASSERT_TRUE(KrValueInter(list.get(), unique));
  EXPECT_EQ(KrInterTableGetCount(), interned + 1);
  // Only the mutable list holds the interned list now; changing the list lets
  // it go, and the table must find it by the elements it was entered with.
  KrValueRelease(unique);
  // Removing an element leaves 29 of the 30. The interned list with the old 30 has no holder left
  // and must leave the table, which brings the count back to the baseline.
  ASSERT_TRUE(KrProperListRemoveElement(list.get(), 0));
  EXPECT_EQ(KrProperListGetLength(list.get()), 29u);
  EXPECT_EQ(KrInterTableGetCount(), interned);
  // Interning an equal list afterwards checks that the table still works: an entry left behind for
  // the dropped list would be found here.
  KrAutoValue<__KrProperList> equal(Immutable(values));
  __KrValue *found = nullptr;
  ASSERT_TRUE(KrValueInter(equal.get(), found));
  KrAutoValue<> found_holder(found);
  EXPECT_EQ(IntsOf(static_cast<__KrProperList *>(found)), values);
}

TEST_F(ProperListTest, MutableCopyAndReleaseLeavesAnInternedListAlone) {
  KrAutoValue<__KrProperList> list(Immutable({1, 2}));
  __KrValue *unique = nullptr;
  ASSERT_TRUE(KrValueInter(list.get(), unique));
  // Interning an immutable list that has no equal in the table returns the list itself. The
  // release that follows gives back the reference from interning, so only the one in list remains.
  ASSERT_EQ(unique, list.get());
  KrValueRelease(unique);
  __KrProperList *copy = nullptr;
  // The list has a single reference, so it would qualify for reuse were it not interned. Making it
  // mutable in place would change the elements under its entry in the table, so a different list
  // must come back.
  ASSERT_TRUE(KrProperListMutableCopyAndRelease(list.take(), copy));
  KrAutoValue<__KrProperList> holder(copy);
  EXPECT_NE(copy, unique);
  EXPECT_TRUE(KrProperListIsMutable(copy));
}

// The searches over one signature: the needle's first number is the element
// searched for, and the "after" forms take the range's offset.
using Search = bool (*)(__KrProperList *list, __KrProperList *needle, KrRange range, uint32_t &r_found);

// An adapter that gives the element search the shape of the list searches, so that one table can
// hold them all. The needle's head is only borrowed.
bool FirstIndex(__KrProperList *list, __KrProperList *needle, KrRange range, uint32_t &r_found) {
  return KrProperListFirstIndexOfElementInRange(list, KrProperListFetchHead(needle), range, r_found);
}
bool LastIndex(__KrProperList *list, __KrProperList *needle, KrRange range, uint32_t &r_found) {
  return KrProperListLastIndexOfElementInRange(list, KrProperListFetchHead(needle), range, r_found);
}
// This form has no window length, so only the offset of the range is passed on and the length in
// the table is ignored.
bool FirstIndexAfter(__KrProperList *list, __KrProperList *needle, KrRange range, uint32_t &r_found) {
  return KrProperListFirstIndexOfElement(list, KrProperListFetchHead(needle), range.offset, r_found);
}
// Unlike the element adapters, this one passes the whole needle, and it too ignores the length of
// the range.
bool FirstOffsetAfter(__KrProperList *list, __KrProperList *needle, KrRange range, uint32_t &r_found) {
  return KrProperListFirstOffsetOfList(list, needle, range.offset, r_found);
}

TEST_F(ProperListTest, SearchesCountFromTheClampedStart) {
  KrAutoValue<__KrProperList> list(Immutable({0, 1, 2, 1, 2, 7, 1, 2}));
  constexpr uint32_t kAll = UINT32_MAX;
  constexpr uint32_t kNotFound = UINT32_MAX;
  struct Case {
    const char *name;
    Search search;
    Ints needle;
    KrRange range;
    uint32_t found;
  };
  // Results count from the start of the range. Searching for 7 from offset 3 finds index 5 and
  // answers 5 - 3 = 2. The window {2, 3} covers indexes 2 to 4, where the last 2 is at index 4 and
  // again gives 2. A run must lie wholly inside the window: {7, 1} starts at index 5 but needs
  // index 6, which the window {0, 6} leaves out.
  const Case kCases[] = {
      {"first element", FirstIndex, {1}, {0, kAll}, 1},
      {"last element", LastIndex, {1}, {0, kAll}, 6},
      {"element after 3", FirstIndexAfter, {7}, {3, 0}, 2},
      {"first element in a window", FirstIndex, {1}, {2, 3}, 1},
      {"last element in a window", LastIndex, {2}, {2, 3}, 2},
      {"missing element", FirstIndex, {9}, {0, kAll}, kNotFound},
      {"element outside the window", FirstIndex, {7}, {0, 5}, kNotFound},
      {"element past the end", FirstIndex, {2}, {8, 4}, kNotFound},
      {"element in an empty window", LastIndex, {0}, {0, 0}, kNotFound},
      {"first run", KrProperListFirstOffsetOfListInRange, {1, 2}, {0, kAll}, 1},
      {"last run", KrProperListLastOffsetOfListInRange, {1, 2}, {0, kAll}, 6},
      {"run after 2", FirstOffsetAfter, {1, 2}, {2, 0}, 1},
      {"run after 4", FirstOffsetAfter, {1, 2}, {4, 0}, 2},
      {"last run in a window", KrProperListLastOffsetOfListInRange, {1, 2}, {0, 6}, 3},
      {"whole list", KrProperListFirstOffsetOfListInRange, {0, 1, 2, 1, 2, 7, 1, 2}, {0, kAll}, 0},
      {"run matching in part", KrProperListFirstOffsetOfListInRange, {2, 7, 2}, {0, kAll}, kNotFound},
      {"empty run", KrProperListFirstOffsetOfListInRange, {}, {0, kAll}, kNotFound},
      {"empty run from the back", KrProperListLastOffsetOfListInRange, {}, {0, kAll}, kNotFound},
      {"run longer than the window", KrProperListFirstOffsetOfListInRange, {1, 2, 7}, {3, 2}, kNotFound},
      {"run cut by the window", KrProperListFirstOffsetOfListInRange, {7, 1}, {0, 6}, kNotFound},
  };
  for (const Case &test : kCases) {
    SCOPED_TRACE(test.name);
    KrAutoValue<__KrProperList> needle(Immutable(test.needle));
    // Starting from kNotFound lets the last check cover failures too: a search that finds nothing
    // must leave the variable untouched.
    uint32_t found = kNotFound;
    EXPECT_EQ(test.search(list.get(), needle.get(), test.range, found), test.found != kNotFound);
    EXPECT_EQ(found, test.found);
  }
}

TEST_F(ProperListTest, PrefixesAndSuffixes) {
  KrAutoValue<__KrProperList> list(Immutable({1, 2, 3}));
  struct Case {
    Ints other;
    bool begins;
    bool ends;
  };
  // An empty list counts as both a prefix and a suffix, although the searches above never find an
  // empty run. A list longer than the one tested is neither, even if its first elements agree.
  const Case kCases[] = {
      {{}, true, true},        {{1}, true, false},         {{3}, false, true},
      {{1, 2, 3}, true, true}, {{1, 2, 3, 4}, false, false}, {{2}, false, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrProperList> other(Immutable(test.other));
    EXPECT_EQ(KrProperListBeginsWithList(list.get(), other.get()), test.begins);
    EXPECT_EQ(KrProperListEndsWithList(list.get(), other.get()), test.ends);
  }
}

TEST_F(ProperListTest, ElementKinds) {
  KrAutoValue<__KrProperList> numbers(Immutable({1, 2}));
  KrAutoValue<__KrString> string(KrTestString("s"));
  __KrValue *mixed_values[] = {KrProperListFetchHead(numbers.get()), string.get()};
  __KrProperList *mixed = nullptr;
  ASSERT_TRUE(KrProperListCreate(mixed_values, 2, mixed));
  KrAutoValue<__KrProperList> mixed_holder(mixed);
  // Starts with a code that none of the calls should answer, so the check below shows that the
  // empty list does set it, to the null type.
  KrValueTypeCode code = kKrValueTypeCodeForeignValue;
  EXPECT_TRUE(KrProperListIsHomogeneous(kKrEmptyProperList, code));
  EXPECT_EQ(code, kKrValueTypeCodeNull);
  EXPECT_TRUE(KrProperListIsHomogeneous(numbers.get(), code));
  EXPECT_EQ(code, kKrValueTypeCodeNumber);
  EXPECT_FALSE(KrProperListIsHomogeneous(mixed, code));
  // With no element to contradict it, the empty list passes for a list of strings.
  EXPECT_TRUE(KrProperListIsListOfType(kKrEmptyProperList, kKrValueTypeCodeString));
  EXPECT_TRUE(KrProperListIsListOfType(numbers.get(), kKrValueTypeCodeNumber));
  EXPECT_FALSE(KrProperListIsListOfType(mixed, kKrValueTypeCodeNumber));
}

TEST_F(ProperListTest, SublistsClampTheirRange) {
  KrAutoValue<__KrProperList> list(Immutable({0, 1, 2, 3}));
  struct Case {
    KrRange range;
    Ints expected;
  };
  // A range past the end gives an empty list and not an error. In the last case 3 + (UINT32_MAX -
  // 2) is 2^32, which wraps to 0, so the length has to be cut to what remains after the offset:
  // one element, the 3.
  const Case kCases[] = {
      {{1, 2}, {1, 2}},
      {{2, UINT32_MAX}, {2, 3}},
      {{0, 0}, {}},
      {{4, 1}, {}},
      {{9, 3}, {}},
      {{UINT32_MAX, UINT32_MAX}, {}},
      {{3, UINT32_MAX - 2}, {3}},
  };
  for (const Case &test : kCases) {
    __KrProperList *sublist = nullptr;
    ASSERT_TRUE(KrProperListCopySublist(list.get(), test.range, sublist));
    KrAutoValue<__KrProperList> holder(sublist);
    EXPECT_FALSE(KrProperListIsMutable(sublist));
    EXPECT_EQ(IntsOf(sublist), test.expected);
  }
}

// The quicksort passes pointers to the slots and not the elements themselves, so each argument
// needs one more dereference than in the stable sort's comparison.
int CompareSlots(const void *left, const void *right) {
  return KrNumberCompareTo(*static_cast<__KrNumber *const *>(left), *static_cast<__KrNumber *const *>(right));
}

TEST_F(ProperListTest, QuicksortOrdersDistinctElements) {
  // A fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(7);
  Ints values(100);
  for (int32_t &value : values) value = static_cast<int32_t>(random() % 100000);
  std::sort(values.begin(), values.end());
  // Only neighbouring duplicates are dropped, which is why the sort comes first. Distinct values
  // leave a single correct order, so the test does not depend on how this sort treats ties.
  values.erase(std::unique(values.begin(), values.end()), values.end());
  Ints shuffled = values;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  for (bool descending : {false, true}) {
    // Each direction starts from the same shuffled order, so the second pass does not begin with
    // an already sorted list.
    KrAutoValue<__KrProperList> list(Mutable(shuffled));
    ASSERT_TRUE(KrProperListSort(list.get(), descending, CompareSlots));
    Ints expected = values;
    if (descending) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(IntsOf(list.get()), expected);
  }
}

// Elements are key * 1000 + position; the sorts look at the key only.
int CompareKeys(void *, __KrValue *left, __KrValue *right) { return IntOf(left) / 1000 - IntOf(right) / 1000; }

TEST_F(ProperListTest, StableSortKeepsEqualElementsInOrder) {
  std::mt19937 random(11);
  // Includes the empty list, a single element and odd lengths, where the halves of a merge are
  // uneven. The largest position is 200, which stays below 1000 and so never spills into the key.
  for (uint32_t count : {0u, 1u, 2u, 3u, 7u, 64u, 201u}) {
    Ints values;
    // Only five keys exist, so the longer lists are full of ties. An element of 3007 has key 3 and
    // stood at position 7, which lets the comparison below see whether tied elements changed
    // places.
    for (uint32_t i = 0; i < count; ++i) values.push_back(static_cast<int32_t>(random() % 5) * 1000 + i);
    for (bool descending : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << (descending ? " descending" : " ascending"));
      KrAutoValue<__KrProperList> list(Mutable(values));
      ASSERT_TRUE(KrProperListStableSort(list.get(), descending, CompareKeys, nullptr));
      Ints expected = values;
      std::stable_sort(expected.begin(), expected.end(), [descending](int32_t a, int32_t b) {
        // Strict comparison in both directions keeps ties in their original order. A descending
        // result is therefore not the ascending one reversed.
        return descending ? a / 1000 > b / 1000 : a / 1000 < b / 1000;
      });
      EXPECT_EQ(IntsOf(list.get()), expected);
    }
  }
}

TEST_F(ProperListTest, StableSortOfTiesTakesTheFirstHalfFirst) {
  // b1 and b2 share a key; a sorts before them.
  const int32_t b1 = 2000, a = 1001, b2 = 2002;
  struct Case {
    bool descending;
    Ints expected;
  };
  // The keys are 2, 1, 2. Ascending, a moves to the front. Descending, b1 has to stay ahead of b2,
  // where reversing the ascending order would give b2, b1, a.
  const Case kCases[] = {{false, {a, b1, b2}}, {true, {b1, b2, a}}};
  for (const Case &test : kCases) {
    KrAutoValue<__KrProperList> list(Mutable({b1, a, b2}));
    ASSERT_TRUE(KrProperListStableSort(list.get(), test.descending, CompareKeys, nullptr));
    EXPECT_EQ(IntsOf(list.get()), test.expected);
  }
}

TEST_F(ProperListTest, SortingLeavesCopiesAsTheyWere) {
  KrAutoValue<__KrProperList> list(Mutable({3000, 1000, 2000}));
  __KrProperList *copy = nullptr;
  ASSERT_TRUE(KrProperListCopy(list.get(), copy));
  KrAutoValue<__KrProperList> holder(copy);
  ASSERT_TRUE(KrProperListSort(list.get(), false, CompareSlots));
  EXPECT_EQ(IntsOf(list.get()), (Ints{1000, 2000, 3000}));
  // A second copy makes the list share its contents again, so that the stable sort also has to
  // part from a copy before it moves anything. Each copy must keep the order from the moment it
  // was taken.
  __KrProperList *sorted = nullptr;
  ASSERT_TRUE(KrProperListCopy(list.get(), sorted));
  KrAutoValue<__KrProperList> sorted_holder(sorted);
  ASSERT_TRUE(KrProperListStableSort(list.get(), true, CompareKeys, nullptr));
  EXPECT_EQ(IntsOf(list.get()), (Ints{3000, 2000, 1000}));
  EXPECT_EQ(IntsOf(sorted), (Ints{1000, 2000, 3000}));
  EXPECT_EQ(IntsOf(copy), (Ints{3000, 1000, 2000}));
}

TEST_F(ProperListTest, MapTakesOverResultsAndReleasesThemOnFailure) {
  KrAutoValue<__KrProperList> list(Immutable({1, 2, 3}));
  // The callback gives the list a new reference for each result. A count of 1 on a mapped element
  // below shows that it was taken over and not retained once more.
  auto twice = [](void *, __KrValue *element, __KrValue *&r_value) {
    r_value = KrTestNumber(IntOf(element) * 2);
    return true;
  };
  __KrProperList *mapped = nullptr;
  ASSERT_TRUE(KrProperListMap(list.get(), twice, mapped, nullptr));
  KrAutoValue<__KrProperList> holder(mapped);
  EXPECT_FALSE(KrProperListIsMutable(mapped));
  EXPECT_EQ(IntsOf(mapped), (Ints{2, 4, 6}));
  EXPECT_EQ(KrValueGetRetainCount(KrProperListFetchHead(mapped)), 1u);
  // Hands the elements back until the third, where it fails.
  auto same_until_three = [](void *, __KrValue *element, __KrValue *&r_value) {
    // Fails without setting r_value, so there are just two results to undo at this point.
    if (IntOf(element) == 3) return false;
    r_value = KrValueRetain(element);
    return true;
  };
  __KrProperList *failed = nullptr;
  EXPECT_FALSE(KrProperListMap(list.get(), same_until_three, failed, nullptr));
  EXPECT_EQ(failed, nullptr);
  // The first two elements were retained by the callback, so they return to 1 only if the failed
  // map released them. The third was never retained.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(KrValueGetRetainCount(KrProperListFetchElementAtIndex(list.get(), i)), 1u);
}

TEST_F(ProperListTest, ConvertsToAnArrayKeyedFromOne) {
  KrAutoValue<__KrString> x(KrTestString("x"));
  KrAutoValue<__KrString> y(KrTestString("y"));
  __KrValue *values[] = {x.get(), y.get()};
  __KrProperList *list = nullptr;
  ASSERT_TRUE(KrProperListCreate(values, 2, list));
  KrAutoValue<__KrProperList> holder(list);
  __KrArray *array = nullptr;
  ASSERT_TRUE(KrProperListConvertToArray(list, array));
  KrAutoValue<__KrArray> array_holder(array);
  EXPECT_FALSE(KrArrayIsMutable(array));
  EXPECT_EQ(KrArrayGetCount(array), 2u);
  __KrValue *value = nullptr;
  ASSERT_TRUE(KrArrayFetchValueAtIndex(array, 1, value));
  // The array refers to the same string objects as the list. Its keys run from 1 to the length, so
  // 2 fetches the second string and index 0 is absent.
  EXPECT_EQ(value, x.get());
  ASSERT_TRUE(KrArrayFetchValueAtIndex(array, 2, value));
  EXPECT_EQ(value, y.get());
  EXPECT_FALSE(KrArrayFetchValueAtIndex(array, 0, value));
}

TEST_F(ProperListTest, DescriptionJoinsElementDescriptions) {
  KrAutoValue<__KrValue> number(KrTestNumber(42));
  KrAutoValue<__KrString> string(KrTestString("a"));
  KrAutoValue<__KrProperList> inner(Immutable({1}));
  __KrValue *values[] = {number.get(), string.get(), inner.get()};
  __KrProperList *list = nullptr;
  ASSERT_TRUE(KrProperListCreate(values, 3, list));
  KrAutoValue<__KrProperList> holder(list);
  // The expected text is built from the descriptions of the elements, so the test fixes only the
  // brackets, the separator and the nesting, and not how a number or a string is shown.
  std::u16string expected =
      u"[" + Describe(number.get()) + u", " + Describe(string.get()) + u", " + Describe(inner.get()) + u"]";
  EXPECT_EQ(Describe(list), expected);
  EXPECT_EQ(Describe(inner.get()), u"[" + Describe(KrProperListFetchHead(inner.get())) + u"]");
  EXPECT_EQ(Describe(kKrEmptyProperList), u"[]");
  // A string list shows a proper list by its description.
  __KrList *joined = nullptr;
  // The list has a single entry, so its own delimiter never appears and the text must match the
  // proper list's description exactly.
  ASSERT_TRUE(KrListCreateMutable(',', joined));
  KrAutoValue<__KrList> joined_holder(joined);
  ASSERT_TRUE(KrListAppend(joined, list));
  __KrString *text = nullptr;
  ASSERT_TRUE(KrListCopyAsString(joined, text));
  KrAutoValue<__KrString> text_holder(text);
  EXPECT_EQ(KrTestUnitsOf(text), expected);
}

TEST_F(ProperListTest, ValueCoreComparesByElementsAndHashesByCount) {
  struct Case {
    Ints a;
    Ints b;
    bool equal;
  };
  // The hash is just the element count, so {1, 2} and {2, 1} both hash to 2 while being unequal.
  // Equal lists must share a hash, but a shared hash proves nothing about equality.
  const Case kCases[] = {
      {{}, {}, true},         {{1, 2}, {1, 2}, true},  {{1, 2}, {2, 1}, false},
      {{1, 2}, {1}, false},   {{1}, {1, 2}, false},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrProperList> a(Immutable(test.a));
    // One side is immutable and the other mutable, so equality and hash must not depend on that.
    KrAutoValue<__KrProperList> b(Mutable(test.b));
    EXPECT_EQ(KrValueIsEqualTo(a.get(), b.get()), test.equal);
    EXPECT_EQ(KrProperListIsEqualTo(a.get(), b.get()), test.equal);
    EXPECT_EQ(KrValueHash(a.get()), test.a.size());
    EXPECT_EQ(KrValueHash(b.get()), test.b.size());
  }
  // Through an indirect list too.
  KrAutoValue<__KrProperList> list(Mutable({5, 6}));
  __KrValue *copy = nullptr;
  // Copying leaves the mutable list standing on the immutable copy. Comparison and hash have to
  // follow it to the elements, and so still give 2.
  ASSERT_TRUE(KrValueCopy(list.get(), copy));
  KrAutoValue<> copy_holder(copy);
  EXPECT_FALSE(KrProperListIsMutable(static_cast<__KrProperList *>(copy)));
  EXPECT_TRUE(KrValueIsEqualTo(list.get(), copy));
  EXPECT_EQ(KrValueHash(list.get()), 2u);
}

}  // namespace
