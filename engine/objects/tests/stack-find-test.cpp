// The stack's lookups: cards by every chunk code with and without the card
// filters, backgrounds, controls by id through the id cache before and
// after they go, clips, and objects and stacks looked for in the stack, its
// family and the root's other stacks, also while a background is edited.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/objects/tests/card-fixture.h"
#include "engine/script/chunk.h"

namespace {

// A stack whose card filters and background editing the tests set.
class KrFindStack : public KrTestStack {
 public:
  using KrTestStack::KrTestStack;
  // The filter is kept as the group's id, with 0 standing for no filter, so passing null turns it
  // off.
  void filterBackground(KrGroup *group) { m_background_filter = group != nullptr ? group->getId() : 0; }
  void filterMarked(bool on) { setExtraFlag(on, kKrStackStateMarkedCardsOnly); }
  // Background editing as it stands once set up: the cards and controls
  // aside, one editing card with the current card's id showing the group's
  // (here no) children.
  void startEditing(KrGroup *group) {
    // The lists and the current card are stored before the members are cleared below; stopEditing
    // puts them back from these saved members, and the lookups made meanwhile have to read them.
    m_saved_cards = m_cards;
    m_saved_controls = m_controls;
    m_saved_current_card = getCurrentCard();
    m_edited_background = group;
    m_cards = nullptr;
    m_controls = nullptr;
    auto *editing = new KrCard;
    // Sharing the id lets a test tell which of the two cards an id lookup answers with, the
    // editing one or the one set aside.
    editing->setId(m_saved_current_card->getId());
    editing->setParent(this);
    // m_cards is null here, so the editing card becomes the whole list.
    editing->appendTo(m_cards);
    m_current_card.setObject(editing);
  }
  // Must follow startEditing: m_cards then holds just the editing card, which this deletes.
  // Without that call the delete would hit the stack's real cards and the saved members would
  // overwrite the lists.
  void stopEditing() {
    delete m_cards;
    m_cards = m_saved_cards;
    m_controls = m_saved_controls;
    // Until this line m_current_card still refers to the editing card deleted above.
    m_current_card.setObject(m_saved_current_card);
    m_saved_cards = nullptr;
    m_saved_controls = nullptr;
    m_saved_current_card = nullptr;
    m_edited_background = nullptr;
  }
};

class StackFindTest : public KrCardTest {
 protected:
  // Main: cards one to five, the current card three. The background BG
  // (holding the button Inner) is on two, three and five, the group G2 on
  // four, the button OK on one and the field Note on three.
  void SetUp() override {
    KrCardTest::SetUp();
    main = makeFindStack("Main");
    const char *kNames[] = {"one", "two", "three", "four", "five"};
    for (int index = 0; index < 5; ++index) {
      cards[index] = makeCard(main);
      ASSERT_TRUE(cards[index]->setNameFromCString(kNames[index]));
    }
    // The tests look cards up by id, so the cards get ids from the stack that holds them.
    for (KrCard *each : cards) each->setId(main->newObjectId());
    ok = makeButton(main, "OK");
    inner = makeButton(main, "Inner");
    background = makeGroup(main, "BG", {inner}, true);
    own = makeGroup(main, "G2", {});
    note = makeControl<KrField>(main, "Note");
    cards[0]->appendControl(ok);
    for (int index : {1, 2, 4}) cards[index]->appendControl(background);
    cards[3]->appendControl(own);
    cards[2]->appendControl(note);
    // The relative lookups start from the current card. Three, in the middle, has neighbours on
    // both sides and shows both a background and a field of its own.
    ASSERT_TRUE(main->setCard(cards[2]));
  }
  void TearDown() override {
    // The listed stacks leave the root before the base class tears down, so during that step the
    // root lists none of them.
    for (KrStack *each : main_stacks) root->removeStack(each);
    KrCardTest::TearDown();
  }

  // The stack has the root as its parent but is not in the root's list of stacks; makeMainStack
  // adds it there. It goes into objects, unlike a substack, which is handed to its owner instead.
  KrFindStack *makeFindStack(const char *stack_name) {
    auto *made = new KrFindStack(&alive);
    EXPECT_TRUE(made->setNameFromCString(stack_name));
    made->setParent(root);
    objects.push_back(made);
    return made;
  }
  // A main stack the root lists.
  KrFindStack *makeMainStack(const char *stack_name) {
    KrFindStack *made = makeFindStack(stack_name);
    root->addStack(made);
    main_stacks.push_back(made);
    return made;
  }
  KrFindStack *makeSubstack(KrStack *owner, const char *stack_name) {
    auto *made = new KrFindStack(&alive);
    EXPECT_TRUE(made->setNameFromCString(stack_name));
    owner->appendSubstack(made);
    return made;
  }
  // The list is chosen at compile time: with a plain if, both calls would have to compile for both
  // clip types. A type other than KrAudioClip goes to the video clips.
  template <typename T>
  T *makeClip(KrStack *owner, const char *clip_name) {
    T *made = make<T>();
    EXPECT_TRUE(made->setNameFromCString(clip_name));
    if constexpr (std::is_same_v<T, KrAudioClip>)
      owner->appendAudioClip(made);
    else
      owner->appendVideoClip(made);
    return made;
  }
  // The returned holder lives until the end of the full expression it is created in, so
  // text(...).get() may be passed straight to a call but must not be kept in a variable.
  static KrAutoValue<__KrString> text(const std::string &value) { return KrAutoValue<__KrString>(KrTestString(value.c_str())); }
  static KrAutoValue<__KrName> asName(const std::string &value) { return KrAutoValue<__KrName>(name(value.c_str())); }
  KrCard *card(uint32_t chunk, const std::string &expression = "") {
    return main->getCard(chunk, text(expression).get(), kKrObjectTypeCard);
  }
  // The by-id chunk codes take the id as text in the expression, which is what the case tables
  // need.
  static std::string idText(KrObject *object) { return std::to_string(object->getId()); }
  // Reads the mark on the object itself; lookupCachedId asks the stack's cache. The tests use
  // both, since the two have to agree.
  static bool cached(KrObject *object) { return (object->getEditTracking() & kKrObjectEditInIdCache) != 0; }

  KrFindStack *main;
  KrCard *cards[5];
  KrTestButton *ok;
  KrTestButton *inner;
  KrGroup *background;
  KrGroup *own;
  KrField *note;
  std::vector<KrStack *> main_stacks;
};

TEST_F(StackFindTest, EveryChunkCodeFindsItsCard) {
  struct Case {
    uint32_t chunk;
    // A std::string rather than a pointer, because idText returns a temporary that the table has
    // to own.
    std::string expression;
    const char *card;
  };
  // First + 4 is the fifth card and First + 5 is past the end, as is the tenth; \"-\" is what
  // nameOf gives for no object. Numbers in an expression count from 1, so 0 and 6 find nothing.
  // Names ignore case, and a type word in front must say card. \"Window\" gives the current card
  // although no card has that name, and 4000 is an id no card has.
  const Case kCases[] = {
      {kKrChunkSelectorThis, "", "three"},
      {kKrChunkSelectorFirst, "", "one"},
      {kKrChunkSelectorFirst + 4, "", "five"},
      {kKrChunkSelectorFirst + 5, "", "-"},
      {kKrChunkSelectorTenth, "", "-"},
      {kKrChunkSelectorLast, "", "five"},
      {kKrChunkSelectorMiddle, "", "three"},
      {kKrChunkSelectorNext, "", "four"},
      {kKrChunkSelectorPrevious, "", "two"},
      {kKrChunkSelectorById, idText(cards[3]), "four"},
      {kKrChunkSelectorById, "4000", "-"},
      {kKrChunkSelectorById, "four", "-"},
      {kKrChunkSelectorByExpression, "2", "two"},
      {kKrChunkSelectorByExpression, "0", "-"},
      {kKrChunkSelectorByExpression, "6", "-"},
      {kKrChunkSelectorByExpression, "FOUR", "four"},
      {kKrChunkSelectorByExpression, "card \"four\"", "four"},
      {kKrChunkSelectorByExpression, "button \"four\"", "-"},
      {kKrChunkSelectorByExpression, "Window", "three"},
      {kKrChunkSelectorByExpression, "six", "-"},
      {kKrChunkSelectorRecent, "", "-"},
      {kKrChunkSelectorRange, "", "-"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(nameOf(card(test.chunk, test.expression)), test.card) << test.chunk << " " << test.expression;
  std::set<std::string> seen;
  // The pick is random, so one draw proves little. If the five cards are equally likely, 64 draws
  // all giving the same card have a chance of (1/5)^63, so the check for more than one name does
  // not fail by luck.
  for (int draw = 0; draw < 64; ++draw) seen.insert(nameOf(card(kKrChunkSelectorAny)));
  EXPECT_EQ(seen.count("-"), 0u);
  EXPECT_GT(seen.size(), 1u);
  // The last argument is the type wanted; with a group asked for, even the current card is not
  // given.
  EXPECT_EQ(main->getCard(kKrChunkSelectorThis, nullptr, kKrObjectTypeGroup), nullptr);
}

TEST_F(StackFindTest, NextAndPreviousWrapAroundTheCards) {
  ASSERT_TRUE(main->setCard(cards[4]));
  EXPECT_EQ(nameOf(card(kKrChunkSelectorNext)), "one");
  ASSERT_TRUE(main->setCard(cards[0]));
  EXPECT_EQ(nameOf(card(kKrChunkSelectorPrevious)), "five");
  KrFindStack *single = makeFindStack("Single");
  KrCard *only = makeCard(single);
  // With one card the walk wraps straight back to where it started, so the card is its own next.
  EXPECT_EQ(single->getCard(kKrChunkSelectorNext, nullptr, kKrObjectTypeCard), only);
  // The sole card is not marked, so no card passes the filter. The walk has to end after one round
  // with null instead of circling on or giving the current card.
  single->filterMarked(true);
  EXPECT_EQ(single->getCard(kKrChunkSelectorNext, nullptr, kKrObjectTypeCard), nullptr);
  EXPECT_EQ(single->getCard(kKrChunkSelectorFirst, nullptr, kKrObjectTypeCard), nullptr);
}

TEST_F(StackFindTest, TheFiltersDecideWhichCardsCount) {
  struct Case {
    bool marked_only;
    bool on_background;
    uint32_t chunk;
    const char *expression;
    const char *card;
  };
  // Marked: one, two, four and five. Holding BG: two, three and five.
  const Case kCases[] = {
      {true, false, kKrChunkSelectorMiddle, "", "four"},
      {true, false, kKrChunkSelectorNext, "", "four"},
      {true, false, kKrChunkSelectorPrevious, "", "two"},
      {true, false, kKrChunkSelectorByExpression, "3", "four"},
      {true, false, kKrChunkSelectorByExpression, "three", "-"},
      {false, true, kKrChunkSelectorByExpression, "2", "three"},
      {false, true, kKrChunkSelectorLast, "", "five"},
      {false, true, kKrChunkSelectorMiddle, "", "three"},
      {false, true, kKrChunkSelectorFirst, "", "two"},
      {false, true, kKrChunkSelectorByExpression, "one", "-"},
      {true, true, kKrChunkSelectorFirst, "", "two"},
      {true, true, kKrChunkSelectorByExpression, "2", "five"},
      {true, true, kKrChunkSelectorNext, "", "five"},
  };
  // The current card three stays unmarked, so next and previous start from a card that does not
  // pass the filter itself. The middle is the card at count / 2 counted from zero: of the four
  // marked cards 4 / 2 = 2 gives four, of the three with BG 3 / 2 = 1 gives three. With both
  // filters on just two and five remain, so number 2 and next are both five.
  for (int index : {0, 1, 3, 4}) cards[index]->setMarked(true);
  for (const Case &test : kCases) {
    // Both filters are set for each case, also when off, so that no case inherits the one before.
    main->filterMarked(test.marked_only);
    main->filterBackground(test.on_background ? background : nullptr);
    EXPECT_EQ(nameOf(card(test.chunk, test.expression)), test.card)
        << test.marked_only << test.on_background << " " << test.chunk << " " << test.expression;
  }
  main->filterMarked(true);
  main->filterBackground(nullptr);
  uint16_t count = 0;
  ASSERT_TRUE(main->countObjects(kKrObjectTypeCard, nullptr, count));
  EXPECT_EQ(count, 4);
  // The count includes the card given but still skips the filtered ones: one, two and four make 3,
  // although four is the fourth card.
  ASSERT_TRUE(main->countObjects(kKrObjectTypeCard, cards[3], count));
  EXPECT_EQ(count, 3);
  // No marked card at all: nothing comes next.
  for (KrCard *each : cards) each->setMarked(false);
  EXPECT_EQ(card(kKrChunkSelectorNext), nullptr);
  EXPECT_EQ(card(kKrChunkSelectorLast), nullptr);
}

TEST_F(StackFindTest, CardIdsTryTheCurrentCardFirstAndHonourTheFilters) {
  // Card five now answers to card four's id as well, so the id alone fits two cards and the order
  // of the search decides between them.
  cards[4]->setAltId(uint16_t(cards[3]->getId()));
  ASSERT_TRUE(main->setCard(cards[4]));
  EXPECT_EQ(main->getCardById(cards[3]->getId()), cards[4]);
  // With card one current, neither match is the current card, and the walk meets four, whose own
  // id it is, before five.
  ASSERT_TRUE(main->setCard(cards[0]));
  EXPECT_EQ(main->getCardById(cards[3]->getId()), cards[3]);
  cards[1]->setAltId(77);
  EXPECT_EQ(main->getCardById(77), cards[1]);
  main->filterMarked(true);
  EXPECT_EQ(main->getCardById(cards[3]->getId()), nullptr);
  // The cached and plain id lookups know no filters.
  EXPECT_EQ(main->getCardByIdCached(cards[3]->getId()), cards[3]);
  // The lookup just made put the card in the cache, so the one below can be answered from there;
  // the marked filter is still on and the card is still unmarked.
  EXPECT_TRUE(cached(cards[3]));
  EXPECT_EQ(main->getCardByIdCached(cards[3]->getId()), cards[3]);
  EXPECT_EQ(main->findCardById(cards[4]->getId()), cards[4]);
  // Id 0 finds a card rather than none: card one, which is both the first and the current card at
  // this point.
  EXPECT_EQ(main->findCardById(0), cards[0]);
  EXPECT_EQ(main->getCardByIdCached(4000), nullptr);
}

TEST_F(StackFindTest, AStackWithoutCardsGetsOneToFind) {
  KrFindStack *empty = makeFindStack("Empty");
  // makeFindStack adds no card, so this lookup has to create one. The checks below show it linked
  // in fully: head of the list, alone in it, current, and with the stack as its parent.
  KrCard *found = empty->getCard(kKrChunkSelectorThis, nullptr, kKrObjectTypeCard);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(empty->getCards(), found);
  EXPECT_TRUE(found->isAlone());
  EXPECT_EQ(empty->getCurrentCard(), found);
  EXPECT_EQ(found->getParent(), empty);
  // A second lookup gives the same card and does not create another.
  EXPECT_EQ(empty->getCard(kKrChunkSelectorFirst, nullptr, kKrObjectTypeCard), found);
}

TEST_F(StackFindTest, WhileABackgroundIsEditedCardsAndGroupsAreThoseSetAside) {
  // Taken before editing starts, because getCurrentCard gives the editing card from then on.
  KrCard *current = main->getCurrentCard();
  main->startEditing(background);
  KrCard *editing = main->getCurrentCard();
  ASSERT_NE(editing, current);
  // A name matching no card ends after one pass over the cards set aside.
  EXPECT_EQ(card(kKrChunkSelectorByExpression, "six"), nullptr);
  // The stack's own list holds just the unnamed editing card now, so a name or a position can be
  // found in the saved list alone, while \"this\" still means the editing card.
  EXPECT_EQ(nameOf(card(kKrChunkSelectorByExpression, "four")), "four");
  EXPECT_EQ(nameOf(card(kKrChunkSelectorFirst)), "one");
  EXPECT_EQ(card(kKrChunkSelectorThis), editing);
  // The editing card has the id of the card set aside, which is found.
  EXPECT_EQ(main->getCardById(current->getId()), current);
  EXPECT_EQ(main->findCardById(current->getId()), current);
  EXPECT_EQ(main->getBackground(kKrChunkSelectorThis, nullptr, kKrObjectTypeGroup), background);
  // Next is counted from BG, the group being edited, through the groups set aside, where G2
  // follows it.
  EXPECT_EQ(main->getBackgroundRelative(kKrChunkSelectorNext), own);
  // m_controls is null during editing, so these two are found through the saved controls.
  EXPECT_EQ(main->getControlById(kKrObjectTypeButton, ok->getId()), ok);
  EXPECT_EQ(main->getControlById(kKrObjectTypeControl, own->getId()), own);
  // Gives the stack its real cards and controls back and deletes the editing card before the
  // fixture is torn down.
  main->stopEditing();
}

TEST_F(StackFindTest, BackgroundsByEveryChunkCode) {
  struct Case {
    int current;
    uint32_t chunk;
    std::string expression;
    const char *group;
  };
  // Main has two groups, BG then G2, so from BG both next and previous wrap to G2. First and its
  // offsets walk the stack's groups whatever card is current, but last depends on that card: on
  // three it is BG although G2 comes later in the stack, and on one it is none. An id or a name
  // belonging to a button finds nothing.
  const Case kCases[] = {
      {2, kKrChunkSelectorThis, "", "BG"},
      {2, kKrChunkSelectorFirst, "", "BG"},
      {2, kKrChunkSelectorFirst + 1, "", "G2"},
      {2, kKrChunkSelectorFirst + 2, "", "-"},
      {2, kKrChunkSelectorLast, "", "BG"},
      {2, kKrChunkSelectorNext, "", "G2"},
      {2, kKrChunkSelectorPrevious, "", "G2"},
      {2, kKrChunkSelectorById, idText(own), "G2"},
      {2, kKrChunkSelectorById, idText(ok), "-"},
      {2, kKrChunkSelectorByExpression, "2", "G2"},
      {2, kKrChunkSelectorByExpression, "0", "-"},
      {2, kKrChunkSelectorByExpression, "g2", "G2"},
      {2, kKrChunkSelectorByExpression, "group \"BG\"", "BG"},
      {2, kKrChunkSelectorByExpression, "OK", "-"},
      {2, kKrChunkSelectorRecent, "", "-"},
      {3, kKrChunkSelectorThis, "", "G2"},
      {3, kKrChunkSelectorNext, "", "BG"},
      // A card that shows no background: numbers still walk the stack's
      // groups, but there is no next one.
      {0, kKrChunkSelectorThis, "", "-"},
      {0, kKrChunkSelectorNext, "", "-"},
      {0, kKrChunkSelectorFirst, "", "BG"},
      {0, kKrChunkSelectorByExpression, "1", "BG"},
      {0, kKrChunkSelectorLast, "", "-"},
  };
  for (const Case &test : kCases) {
    // The case's current card is an index into cards, so 2 is card three, 3 is card four and 0 is
    // card one.
    ASSERT_TRUE(main->setCard(cards[test.current]));
    EXPECT_EQ(nameOf(main->getBackground(test.chunk, text(test.expression).get(), kKrObjectTypeGroup)), test.group)
        << test.current << " " << test.chunk << " " << test.expression;
  }
  EXPECT_EQ(main->getBackground(kKrChunkSelectorFirst, nullptr, kKrObjectTypeButton), nullptr);
  // The last case left card one current, which shows no group: a lookup by id or name does not
  // need the group on the current card, while the relative lookup below finds none.
  EXPECT_EQ(main->getBackgroundById(background->getId()), background);
  EXPECT_EQ(main->getBackgroundByName(text("BG").get()), background);
  EXPECT_EQ(main->getBackgroundRelative(kKrChunkSelectorLast), nullptr);
  // A stack with a card but no groups gives none, even for the first.
  KrFindStack *bare = makeFindStack("Bare");
  makeCard(bare);
  EXPECT_EQ(bare->getBackground(kKrChunkSelectorFirst, nullptr, kKrObjectTypeGroup), nullptr);
}

TEST_F(StackFindTest, ControlsFoundByIdOnceAreFoundThroughTheCacheUntilTheyGo) {
  // Without descent the walk does not reach a group's child.
  EXPECT_EQ(main->getControlById(kKrObjectTypeButton, inner->getId(), false), nullptr);
  // A lookup that fails leaves no trace in the cache.
  EXPECT_FALSE(cached(inner));
  // Descent is on when the argument is left out, so the walk enters BG, finds the button and
  // caches it.
  EXPECT_EQ(main->getControlById(kKrObjectTypeButton, inner->getId()), inner);
  EXPECT_TRUE(cached(inner));
  // The same call that failed above now succeeds, because the cache is asked before the walk and
  // does not care how deep the object sits.
  EXPECT_EQ(main->getControlById(kKrObjectTypeButton, inner->getId(), false), inner);
  EXPECT_EQ(main->lookupCachedId(inner->getId()), inner);
  // The cached object answers only for its own type or any control.
  EXPECT_EQ(main->getControlById(kKrObjectTypeControl, inner->getId(), false), inner);
  EXPECT_EQ(main->getControlById(kKrObjectTypeField, inner->getId()), nullptr);
  // A cached card is never answered for a control.
  ASSERT_EQ(main->getCardByIdCached(cards[1]->getId()), cards[1]);
  // The card is in the cache under this id, so the type has to be checked on a hit; even asking
  // for a card by type gives nothing here, since a card is not a control.
  EXPECT_EQ(main->getControlById(kKrObjectTypeControl, cards[1]->getId()), nullptr);
  EXPECT_EQ(main->getControlById(kKrObjectTypeCard, cards[1]->getId()), nullptr);

  // Deleted behind the cache's back: never answered.
  const uint32_t inner_id = inner->getId();
  // The button leaves its group before it is deleted, so the group keeps no pointer to it, and its
  // id was read beforehand because the object is gone afterwards.
  background->removeControl(inner, true);
  delete inner;
  // A cache that still held the entry would return a pointer to freed memory.
  EXPECT_EQ(main->lookupCachedId(inner_id), nullptr);
  EXPECT_EQ(main->getControlById(kKrObjectTypeButton, inner_id), nullptr);
  // Removing its references takes an object out of the cache.
  ASSERT_EQ(main->getControlById(kKrObjectTypeField, note->getId()), note);
  ASSERT_TRUE(cached(note));
  // The field itself lives on, so its id can still be read below; just its cache entry and the
  // mark on it go.
  note->removeReferences();
  EXPECT_FALSE(cached(note));
  EXPECT_EQ(main->lookupCachedId(note->getId()), nullptr);
}

// A card's own id lookups go through the stack's cache too, which answers
// only for a control of that card in the part asked for.
TEST_F(StackFindTest, ACardsIdLookupTakesTheCachedControlOnlyWhenItIsTheCardsOwn) {
  // The first call finds Inner by walking into BG and caches it, so the next ones start from a
  // cached object. The last argument is the part of the card to search, 0 meaning either.
  EXPECT_EQ(cards[2]->getChildById(inner->getId(), kKrObjectTypeButton, 0), inner);
  EXPECT_TRUE(cached(inner));
  EXPECT_EQ(cards[2]->getChildById(inner->getId(), kKrObjectTypeButton, 0), inner);
  // Inner sits in the group BG and so belongs to the background part: asked for there it is found,
  // asked for in the card part it is refused despite being cached.
  EXPECT_EQ(cards[2]->getChildById(inner->getId(), kKrObjectTypeControl, kKrPartBackground), inner);
  EXPECT_EQ(cards[2]->getChildById(inner->getId(), kKrObjectTypeButton, kKrPartCard), nullptr);
  EXPECT_EQ(cards[2]->getChildById(inner->getId(), kKrObjectTypeField, 0), nullptr);
  // Card four shows G2 and not BG, so the cached button is not one of its controls.
  EXPECT_EQ(cards[3]->getChildById(inner->getId(), kKrObjectTypeButton, 0), nullptr);
  EXPECT_EQ(cards[2]->getChildById(note->getId(), kKrObjectTypeField, 0), note);
  EXPECT_TRUE(cached(note));
}

TEST_F(StackFindTest, ControlsByNameWithOrWithoutTheTypeWord) {
  struct Case {
    uint32_t type;
    const char *name;
    const char *found;
  };
  // A type word in the name has to agree with the type asked for, so field \"OK\" finds no button.
  // The control type takes a field as well, and Inner is found although it sits inside a group.
  const Case kCases[] = {
      {kKrObjectTypeButton, "OK", "OK"},     {kKrObjectTypeButton, "ok", "OK"},
      {kKrObjectTypeButton, "button \"OK\"", "OK"}, {kKrObjectTypeButton, "field \"OK\"", "-"},
      {kKrObjectTypeControl, "Note", "Note"}, {kKrObjectTypeField, "OK", "-"},
      {kKrObjectTypeButton, "Inner", "Inner"}, {kKrObjectTypeGroup, "BG", "BG"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(nameOf(main->getControlByName(test.type, text(test.name).get())), test.found) << test.name;
}

TEST_F(StackFindTest, ClipsByIdNameNumberAndChunk) {
  KrAudioClip *clips[] = {makeClip<KrAudioClip>(main, "chime"), makeClip<KrAudioClip>(main, "bell"),
                          makeClip<KrAudioClip>(main, "gong")};
  // Video clips are kept apart from audio clips: intro is the last of its own kind, and its id or
  // name asked for as an audio clip finds nothing.
  KrVideoClip *movie = makeClip<KrVideoClip>(main, "intro");
  struct Case {
    uint32_t type;
    uint32_t chunk;
    std::string expression;
    const char *clip;
  };
  // Numbers follow the order in which the clips were appended, so \"3\" is gong, and the middle of
  // three is 3 / 2 = 1 from zero, bell. Clips have no current one, so \"this\" gives none, as does
  // a type that is no clip.
  const Case kCases[] = {
      {kKrObjectTypeAudioClip, kKrChunkSelectorFirst, "", "chime"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorFirst + 2, "", "gong"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorFirst + 3, "", "-"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorLast, "", "gong"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorMiddle, "", "bell"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorById, idText(clips[1]), "bell"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorById, idText(movie), "-"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, "3", "gong"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, "0", "-"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, "BELL", "bell"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, "audioclip \"bell\"", "bell"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorByExpression, "intro", "-"},
      {kKrObjectTypeAudioClip, kKrChunkSelectorThis, "", "-"},
      {kKrObjectTypeVideoClip, kKrChunkSelectorLast, "", "intro"},
      {kKrObjectTypeVideoClip, kKrChunkSelectorById, idText(movie), "intro"},
      {kKrObjectTypeButton, kKrChunkSelectorFirst, "", "-"},
  };
  for (const Case &test : kCases)
    EXPECT_EQ(nameOf(main->getClip(test.chunk, text(test.expression).get(), test.type)), test.clip)
        << test.type << " " << test.chunk << " " << test.expression;
  KrObject *found = nullptr;
  // A number is accepted as a name here too, so \"2\" is bell; the clip comes back through the
  // last argument and the return value says whether there is one.
  EXPECT_TRUE(main->getClipByName(kKrObjectTypeAudioClip, text("2").get(), found));
  EXPECT_EQ(found, clips[1]);
  EXPECT_FALSE(main->getClipByName(kKrObjectTypeVideoClip, text("chime").get(), found));
  EXPECT_EQ(main->getClipById(kKrObjectTypeAudioClip, clips[2]->getId()), clips[2]);
  uint16_t count = 0;
  // The video clip is not counted, so the result is 3 and not 4.
  ASSERT_TRUE(main->countObjects(kKrObjectTypeAudioClip, nullptr, count));
  EXPECT_EQ(count, 3);
}

// Main with the substacks Sub and Sub2 and the main stack Other beside it:
// each holds a button and Sub and Other an audio clip, all of distinct ids.
class StackFamilyTest : public StackFindTest {
 protected:
  void SetUp() override {
    StackFindTest::SetUp();
    // Putting main in this list makes the inherited TearDown take it off the root again, like the
    // stacks from makeMainStack.
    main_stacks.push_back(main);
    root->addStack(main);
    // The order matters: Sub becomes substack 1 and Sub2 substack 2, and the lookups by number and
    // the counts rely on it.
    sub = makeSubstack(main, "Sub");
    sub2 = makeSubstack(main, "Sub2");
    other = makeMainStack("Other");
    for (KrStack *each : {static_cast<KrStack *>(sub), static_cast<KrStack *>(sub2), static_cast<KrStack *>(other)})
      makeCard(each);
    sub_button = place(sub, "SubButton", 5001);
    sibling_button = place(sub2, "SiblingButton", 5002);
    far_button = place(other, "Far", 5003);
    sub_clip = makeClip<KrAudioClip>(sub, "subchime");
    sub_clip->setId(5004);
    far_clip = makeClip<KrAudioClip>(other, "farchime");
    far_clip->setId(5005);
  }
  // The button goes on the owner's current card, so the owner must have a card first, which the
  // loop in SetUp sees to.
  KrTestButton *place(KrStack *owner, const char *button_name, uint32_t id) {
    KrTestButton *made = makeButton(owner, button_name);
    made->setId(id);
    owner->getCurrentCard()->appendControl(made);
    return made;
  }

  KrFindStack *sub;
  KrFindStack *sub2;
  KrFindStack *other;
  KrTestButton *sub_button;
  KrTestButton *sibling_button;
  KrTestButton *far_button;
  KrAudioClip *sub_clip;
  KrAudioClip *far_clip;
};

TEST_F(StackFamilyTest, ObjectsAreLookedForInTheStackItsFamilyAndTheRootsStacks) {
  struct Case {
    KrStack *from;
    uint32_t type;
    std::string reference;
    bool by_id;
    const char *found;
  };
  // The search widens from the stack asked to its main stack and substacks and then to the root's
  // other stacks, so Sub finds OK in Main and Other finds SubButton in a substack of Main. The
  // type is checked throughout: 5003 is a button and no field. A name made of digits is taken as
  // an id, so \"5003\" gives Far, while id 0 finds nothing.
  const Case kCases[] = {
      {main, kKrObjectTypeButton, idText(ok), true, "OK"},
      {sub, kKrObjectTypeButton, idText(ok), true, "OK"},
      {sub, kKrObjectTypeButton, "5002", true, "SiblingButton"},
      {main, kKrObjectTypeButton, "5001", true, "SubButton"},
      {main, kKrObjectTypeButton, "5003", true, "Far"},
      {other, kKrObjectTypeButton, "5001", true, "SubButton"},
      {main, kKrObjectTypeField, "5003", true, "-"},
      {main, kKrObjectTypeButton, "0", true, "-"},
      {main, kKrObjectTypeAudioClip, "5004", true, "subchime"},
      {main, kKrObjectTypeAudioClip, "5005", true, "farchime"},
      {sub2, kKrObjectTypeButton, "SubButton", false, "SubButton"},
      {sub, kKrObjectTypeButton, "OK", false, "OK"},
      {main, kKrObjectTypeButton, "button \"Far\"", false, "Far"},
      {main, kKrObjectTypeButton, "5003", false, "Far"},
      {main, kKrObjectTypeAudioClip, "farchime", false, "farchime"},
      {other, kKrObjectTypeAudioClip, "subchime", false, "subchime"},
      {main, kKrObjectTypeButton, "Nowhere", false, "-"},
  };
  for (const Case &test : kCases) {
    // Just the chosen branch is evaluated, so a name such as \"Nowhere\" does not reach
    // std::stoul, which would throw on it.
    KrObject *found = test.by_id ? test.from->getObjectById(test.type, uint32_t(std::stoul(test.reference)))
                                 : test.from->getObjectByName(test.type, text(test.reference).get());
    EXPECT_EQ(nameOf(found), test.found) << nameOf(test.from) << " " << test.type << " " << test.reference;
  }
}

TEST_F(StackFamilyTest, StacksAreFoundByNameNumberFileNameAndAltId) {
  // Set before the lookups, since one case finds Other by this path instead of its name.
  other->setFileName(text("/stacks/other.stack").get());
  struct Case {
    KrStack *from;
    const char *name;
    KrStack *found;
  };
  // Numbers count Main's substacks from 1, so \"2\" is Sub2 and 0 and 3 are none. A substack is
  // also found from Other, which is not in its family.
  const Case kCases[] = {
      {sub, "Sub", sub},      {sub, "sub2", sub2},     {main, "2", sub2},      {main, "Sub", sub},
      {sub, "Main", main},    {sub, "Other", other},   {sub, "stack \"Other\"", other},
      {main, "/stacks/other.stack", other},           {main, "0", nullptr},   {main, "3", nullptr},
      {other, "Sub", sub},    {main, "Nowhere", nullptr},
  };
  for (const Case &test : kCases) {
    EXPECT_EQ(test.from->findStackByName(asName(test.name).get()), test.found) << nameOf(test.from) << " " << test.name;
    EXPECT_EQ(test.from->findStackByString(text(test.name).get()), test.found) << test.name;
  }
  EXPECT_EQ(sub->findSubstackByName(asName("Sub2").get()), sub2);
  // The substack lookups stay within the family: from Sub they reach its sibling but not the main
  // stack Other.
  EXPECT_EQ(sub->findSubstackByName(asName("Other").get()), nullptr);

  sub2->setAltId(7);
  other->setAltId(9);
  EXPECT_EQ(sub->findSubstackByAltId(7), sub2);
  EXPECT_EQ(sub2->findSubstackByAltId(7), sub2);
  // Alt id 9 belongs to Other, so it takes the wider findStackByAltId to reach it.
  EXPECT_EQ(sub->findSubstackByAltId(9), nullptr);
  EXPECT_EQ(sub->findStackByAltId(9), other);
  // Main and Sub were given no alt id, and asking for 0 must not match such a stack.
  EXPECT_EQ(main->findStackByAltId(0), nullptr);

  // The last argument decides whether the alt id counts: 9 fits with it and not without, where the
  // stack's own id is needed.
  EXPECT_EQ(other->matchesId(kKrObjectTypeStack, 9, true), other);
  EXPECT_EQ(other->matchesId(kKrObjectTypeStack, 9, false), nullptr);
  EXPECT_EQ(other->matchesId(kKrObjectTypeStack, other->getId(), false), other);
  EXPECT_EQ(other->matchesId(kKrObjectTypeCard, other->getId(), false), nullptr);
  // The name is right, but a stack does not answer when a card is asked for.
  EXPECT_EQ(other->matchesName(kKrObjectTypeCard, asName("Other").get()), nullptr);
}

TEST_F(StackFamilyTest, CountingSubstacksGroupsAndTheCurrentCardsControls) {
  struct Case {
    uint32_t type;
    KrObject *up_to;
    uint16_t count;
  };
  // The object given is counted too, so up to Sub makes 1. Type 45 counts the groups of the stack,
  // BG and G2, while the control types count what the current card three shows: BG, Inner and Note
  // make 3 controls, with one field, one button and one group among them. OK is on card one and is
  // left out.
  const Case kCases[] = {
      {kKrObjectTypeStack, nullptr, 2},   {kKrObjectTypeStack, sub, 1},
      {45, nullptr, 2},                   {45, background, 1},
      {kKrObjectTypeCard, nullptr, 5},    {kKrObjectTypeCard, cards[1], 2},
      {kKrObjectTypeControl, nullptr, 3}, {kKrObjectTypeField, nullptr, 1},
      {kKrObjectTypeButton, nullptr, 1},  {kKrObjectTypeGroup, nullptr, 1},
  };
  for (const Case &test : kCases) {
    // Starts at a value no case expects, so a call that succeeds without setting the count is
    // noticed.
    uint16_t count = 99;
    ASSERT_TRUE(main->countObjects(test.type, test.up_to, count));
    EXPECT_EQ(count, test.count) << test.type;
  }
  // G2 is on card four and OK on card one, so of these two just the first is contained.
  EXPECT_TRUE(main->cardContainsControl(cards[3]->getId(), own->getId()));
  EXPECT_FALSE(main->cardContainsControl(cards[3]->getId(), ok->getId()));
  // An unknown card id means the current card.
  EXPECT_TRUE(main->cardContainsControl(4000, note->getId()));
}

}  // namespace
