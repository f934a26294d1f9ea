// The object table's flag and number properties through getProp and
// setProp on real objects: a new object's defaults, what each setter
// stores (low bytes, clamps, the two forms of shadow), which changes redraw
// an open control, the read-only forms, the properties array in both
// directions, and the audio clip's size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/objects/property-table.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/selected-objects.h"
#include "engine/objects/widget.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/array.h"

namespace {

// What the redraw machinery was asked for.
struct RedrawLog {
  int all = 0;
  // The margins in the order of the calls, so a test can tell which one belonged to which change.
  std::vector<int16_t> outsets;
  std::vector<KrRectangle> dirty;
  int locks = 0;
  int unlocks = 0;
};
// Static because the hook lambdas capture nothing and can reach only objects of static storage. It
// outlives a test, so SetUp starts it afresh.
RedrawLog s_redraws;

// Gives each test a stack with one card and a graphic on it, and puts recorders in place of the
// redraw hooks. The tests speak to the objects as a script would: get and set look a word up in
// the keyword table and pass texts through the string forms of the property calls, so parsing,
// storing and formatting are all covered by one comparison.
class ObjectPropertiesTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    s_redraws = RedrawLog();
    // The whole set of hooks is kept, not just those replaced here, because some tests install
    // further ones in their bodies and rely on TearDown to undo them.
    saved_hooks = KrTheRedrawHooks;
    KrTheRedrawHooks.redraw_all = [](KrControl *) { s_redraws.all += 1; };
    KrTheRedrawHooks.redraw_outset = [](KrControl *, int16_t margin) { s_redraws.outsets.push_back(margin); };
    KrTheRedrawHooks.dirty_card_rect = [](KrCard *, KrRectangle rectangle) { s_redraws.dirty.push_back(rectangle); };
    KrTheRedrawHooks.lock_screen = [] { s_redraws.locks += 1; };
    KrTheRedrawHooks.unlock_screen = [] { s_redraws.unlocks += 1; };
    home = makeStack("Home");
    page = makeCard(home);
    shape = makeControl<KrGraphic>(home, "Shape");
    // The graphic is the first control on the card; the tests that count layers and walk the
    // card's references depend on that.
    page->appendControl(shape);
  }
  void TearDown() override {
    // Put back first, so that whatever the base tears down no longer reaches the recorders.
    KrTheRedrawHooks = saved_hooks;
    KrCardTest::TearDown();
  }

  // Yields 0 for a word that is unknown or is a keyword of another kind than a property. The test
  // of the properties lists uses that 0 as its sign of a bad key.
  static uint32_t idOf(const char *word) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    // The check for null is needed because a failed EXPECT_TRUE does not leave the function.
    return entry != nullptr && entry->type == kKrTokenTypeProperty ? entry->id : 0;
  }
  std::string get(KrObject *object, const char *word, bool effective = false) {
    KrAutoValue<__KrString> value;
    // Errors are put in angle brackets so that a failed read cannot pass for a property's text, as
    // with "<564,0,0>" for a script that may not be read.
    if (!object->getStringProp(context, 0, idOf(word), effective, value.out())) return "<" + takeErrors() + ">";
    return KrTestText(value.get());
  }
  // "" when the set went through, else the errors it recorded.
  std::string set(KrObject *object, const char *word, const char *text, bool effective = false) {
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(KrStringCreateWithCString(text, value.out()));
    if (object->setStringProp(context, 0, idOf(word), effective, value.get())) return "";
    return takeErrors();
  }
  // Empties the list and sets the context back to normal. One context serves all calls of a test,
  // so an error left in place would show up in the result of a later call.
  std::string takeErrors() {
    std::string errors = KrTestExecErrors();
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    return errors;
  }

  // An array of the keys and texts, to set as properties.
  static __KrArray *arrayOf(std::initializer_list<std::pair<const char *, const char *>> entries) {
    // The new array belongs to the caller. Handing it to setProperties ends that ownership, which
    // is why the tests can build it inside the call.
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    for (const auto &[key_text, value_text] : entries) {
      KrAutoValue<__KrName> key;
      KrAutoValue<__KrString> value;
      EXPECT_TRUE(KrNameCreateWithNativeChars(key_text, uint32_t(std::strlen(key_text)), key.out()));
      EXPECT_TRUE(KrStringCreateWithCString(value_text, value.out()));
      EXPECT_TRUE(KrArrayStoreValue(array, false, key.get(), value.get()));
    }
    return array;
  }
  // The entry of the properties array under the key, "<none>" without one.
  std::string entry(__KrArray *array, const char *key_text) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(key_text, uint32_t(std::strlen(key_text)), key.out()));
    __KrValue *value = nullptr;
    // A missing key has a text of its own because an entry may hold the empty text, as the name of
    // an unnamed object does.
    if (!KrArrayFetchValue(array, true, key.get(), value)) return "<none>";
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(value, text.out()));
    return KrTestText(text.get());
  }
  // Takes over the array and releases it whether or not the set succeeds. An empty result says
  // only that the call as a whole went through; errors recorded along the way stay in the list for
  // the test to look at.
  std::string setProperties(KrObject *object, __KrArray *array) {
    const bool done = object->setValueProp(context, 0, kKrPropertyProperties, false, array);
    KrValueRelease(array);
    return done ? "" : takeErrors();
  }

  KrRedrawHooks saved_hooks;
  // Shared by get, set and the direct property calls, so its status has to be normal again before
  // the next call; takeErrors sees to that.
  KrExecContext context{nullptr, nullptr, nullptr};
  KrTestStack *home;
  KrCard *page;
  // A control with only the object's own rows and defaults, which a
  // graphic's rows of the same names override, on the card.
  KrWidget *makePlain() {
    KrWidget *plain = makeControl<KrWidget>(home, "Plain");
    page->appendControl(plain);
    return plain;
  }

  KrGraphic *shape;
};

// Uses a plain widget because a graphic has its own defaults for some of these words, such as a
// lineSize of 1 and filled being false. Several words are two names for one field: opaque and
// filled, or borderWidth, lineSize, penWidth and penHeight.
TEST_F(ObjectPropertiesTest, ANewObjectHasTheDefaults) {
  KrWidget *plain = makePlain();
  struct Case {
    const char *word;
    const char *expected;
  };
  const Case kCases[] = {
      {"showBorder", "true"},   {"showPen", "true"},        {"opaque", "true"},         {"filled", "true"},
      {"threeD", "true"},       {"shadow", "false"},        {"borderWidth", "2"},       {"lineSize", "2"},
      {"penWidth", "2"},        {"penHeight", "2"},         {"shadowOffset", "4"},      {"ink", "srcCopy"},
      {"blendLevel", "0"},      {"lockLoc", "false"},       {"showFocusBorder", "true"}, {"traversalOn", "false"},
      {"selected", "false"},    {"cantSelect", "false"},
  };
  for (const Case &item : kCases) EXPECT_EQ(get(plain, item.word), item.expected) << item.word;
}

TEST_F(ObjectPropertiesTest, SettersStoreWhatTheFieldsHold) {
  KrWidget *plain = makePlain();
  struct Case {
    const char *word;
    const char *value;
    const char *read_word;
    const char *expected;
  };
  // The rows show what is kept of a number. A blend level is capped at 100. A border width keeps
  // its low byte, so 300 becomes 300 - 256 = 44. A shadow offset is a signed byte, so 200 becomes
  // 200 - 256 = -56 while -3 stays as it is. Rows that read another word than they set prove that
  // both words share one field.
  const Case kCases[] = {
      {"blendLevel", "150", "blendLevel", "100"},
      {"blendLevel", "30", "blendLevel", "30"},
      {"borderWidth", "300", "borderWidth", "44"},
      {"lineSize", "5", "borderWidth", "5"},
      {"penHeight", "7", "penWidth", "7"},
      {"shadowOffset", "-3", "shadowOffset", "-3"},
      {"shadowOffset", "200", "shadowOffset", "-56"},
      {"filled", "false", "opaque", "false"},
      {"showPen", "false", "showBorder", "false"},
      {"ink", "blendmultiply", "ink", "blendMultiply"},
      {"lockLocation", "true", "locked", "true"},
      {"showFocusBorder", "false", "showFocusBorder", "false"},
      {"traversalOn", "true", "traversalOn", "true"},
      {"threeD", "false", "threeD", "false"},
  };
  for (const Case &item : kCases) {
    EXPECT_EQ(set(plain, item.word, item.value), "") << item.word;
    EXPECT_EQ(get(plain, item.read_word), item.expected) << item.word << " " << item.value;
  }
  // The option bit has the opposite sense of the property: showFocusBorder false, set by a row
  // above, turns the hiding bit on.
  EXPECT_EQ(plain->getOptionFlags() & kKrObjectOptionHideFocusBorder, kKrObjectOptionHideFocusBorder);
}

TEST_F(ObjectPropertiesTest, ShadowTakesAFlagOrAnOffset) {
  // A number does two things at once: it turns the shadow on and becomes its offset.
  EXPECT_EQ(set(shape, "shadow", "6"), "");
  EXPECT_EQ(get(shape, "shadow"), "true");
  EXPECT_EQ(get(shape, "shadowOffset"), "6");
  EXPECT_EQ(set(shape, "shadow", "false"), "");
  EXPECT_EQ(get(shape, "shadow"), "false");
  EXPECT_EQ(get(shape, "shadowOffset"), "6") << "the boolean form keeps the offset";
  EXPECT_EQ(set(shape, "shadow", "2.6"), "");
  EXPECT_EQ(get(shape, "shadowOffset"), "3") << "to the nearest integer";
  // The number is larger than a byte, so 263 - 256 = 7 is what remains.
  EXPECT_EQ(set(shape, "shadow", "263"), "");
  EXPECT_EQ(get(shape, "shadowOffset"), "7") << "the low 8 bits";
}

TEST_F(ObjectPropertiesTest, BadValuesAreRefusedAndChangeNothing) {
  struct Case {
    const char *word;
    const char *value;
    const char *errors;
    const char *unchanged;
  };
  // Numbers are checked before they are cut to a byte. A shadow of 263 is accepted elsewhere, but
  // 40000, above the signed 16-bit limit of 32767, is refused like a word that is no boolean. A
  // border width of 70000, above 65535, is refused too, though 300 is taken and cut.
  const Case kCases[] = {
      {"shadow", "maybe", "352,0,0", "false"},
      {"shadow", "40000", "352,0,0", "false"},
      {"borderWidth", "70000", "453,0,0", "2"},
      {"ink", "paint", "855,0,0", "srcCopy"},
  };
  for (const Case &item : kCases) {
    EXPECT_EQ(set(shape, item.word, item.value), item.errors) << item.word << " " << item.value;
    EXPECT_EQ(get(shape, item.word), item.unchanged) << item.word;
  }
  // The shadow word reads back only the flag, so the offset is checked on its own: the refused
  // 40000 must not have reached it.
  EXPECT_EQ(shape->getShadowOffset(), 4);
}

TEST_F(ObjectPropertiesTest, ReadOnlyFormsAnswer361) {
  // The last argument asks for the effective form, which can be read but not set. The same word
  // without it can be set, as the next test does on a group.
  EXPECT_EQ(set(shape, "cantSelect", "true", true), "361,0,0");
  EXPECT_EQ(get(shape, "cantSelect"), "false");
  EXPECT_EQ(set(shape, "properties", "", true), "361,0,0");
}

TEST_F(ObjectPropertiesTest, EffectiveCantSelectLooksAtTheGroups) {
  KrGroup *group = makeGroup(home, "Frame", {shape});
  page->appendControl(group);
  // The group's own bit is what changes; the graphic inside keeps its own value of false, and only
  // its effective form takes the group into account.
  EXPECT_EQ(set(group, "cantSelect", "true"), "");
  EXPECT_EQ(get(shape, "cantSelect"), "false");
  EXPECT_EQ(get(shape, "cantSelect", true), "true");
  EXPECT_EQ(get(group, "cantSelect", true), "true");
}

TEST_F(ObjectPropertiesTest, SelectedAndTraversalFollowTheStateBits) {
  EXPECT_EQ(set(shape, "selected", "true"), "");
  EXPECT_TRUE(shape->getExtraFlag(kKrObjectStateSelected));
  // Selecting has two effects that must agree: the state bit on the object and its membership in
  // the global selection.
  EXPECT_TRUE(KrTheSelection.contains(shape));
  EXPECT_EQ(get(shape, "selected"), "true");
  EXPECT_EQ(set(shape, "selected", "false"), "");
  EXPECT_FALSE(shape->getExtraFlag(kKrObjectStateSelected));
  EXPECT_FALSE(KrTheSelection.contains(shape));

  // The flag and the focus are set directly, so that the first set below finds traversal already
  // on and has to leave the focus alone.
  shape->setFlag(true, kKrObjectFlagTraversalOn);
  shape->setExtraFlag(true, kKrObjectStateFocused);
  EXPECT_EQ(set(shape, "traversalOn", "true"), "");
  EXPECT_TRUE(shape->getExtraFlag(kKrObjectStateFocused));
  EXPECT_EQ(set(shape, "traversalOn", "false"), "");
  EXPECT_FALSE(shape->getExtraFlag(kKrObjectStateFocused)) << "the focus goes with traversal";
}

TEST_F(ObjectPropertiesTest, OnlyChangesOfAnOpenControlRedraw) {
  KrWidget *plain = makePlain();
  struct Case {
    const char *word;
    const char *value;
    int redraws;
  };
  // The rows run in order on one control, so each starts from the state the rows before it left. A
  // border, opaque, ink or blend value that is already held redraws nothing, while borderWidth 2,
  // shadowOffset 4 and cantSelect false redraw although they are the defaults. After shadow true,
  // shadow 9 finds the flag already on and asks for no redraw. Selecting does not go through this
  // hook.
  const Case kCases[] = {
      {"showBorder", "true", 0},  {"showBorder", "false", 1}, {"opaque", "false", 1},
      {"opaque", "false", 0},      {"threeD", "true", 0},      {"lockLoc", "true", 1},
      {"borderWidth", "2", 1},    {"shadowOffset", "4", 1},   {"shadow", "true", 1},
      {"shadow", "9", 0},         {"ink", "srcCopy", 0},      {"ink", "srcOr", 1},
      {"cantSelect", "false", 1}, {"blendLevel", "0", 0},     {"blendLevel", "20", 1},
      {"traversalOn", "true", 1}, {"selected", "true", 0},
  };
  plain->open();
  for (const Case &item : kCases) {
    // Cleared for each row, so that the count is that of one set alone.
    s_redraws.all = 0;
    EXPECT_EQ(set(plain, item.word, item.value), "");
    EXPECT_EQ(s_redraws.all, item.redraws) << item.word << " " << item.value;
  }
  // From here on the control is closed, and a real change of showBorder from false to true must
  // stay silent.
  plain->close();
  s_redraws.all = 0;
  EXPECT_EQ(set(plain, "showBorder", "true"), "");
  EXPECT_EQ(set(page, "blendLevel", "50"), "");
  EXPECT_EQ(s_redraws.all, 0) << "a closed control and a card draw with their window";
}

TEST_F(ObjectPropertiesTest, FocusBorderRedrawsTheMarginItHad) {
  class BorderedShape : public KrProbe<KrGraphic> {
   public:
    using KrProbe<KrGraphic>::KrProbe;
    // The margin follows the option bit, so it differs before and after a change: 3 with the
    // border, 0 without it.
    uint16_t getDrawMargin() override { return (getOptionFlags() & kKrObjectOptionHideFocusBorder) ? 0 : 3; }
  };
  auto *framed = new BorderedShape(&alive);
  framed->setParent(home);
  home->appendControl(framed);
  framed->open();
  EXPECT_EQ(set(framed, "showFocusBorder", "false"), "");
  EXPECT_EQ(set(framed, "showFocusBorder", "true"), "");
  // Each redraw uses the margin from before the change. Hiding the border reports 3, the area the
  // border still covers on the screen; showing it again reports 0.
  EXPECT_EQ(s_redraws.outsets, (std::vector<int16_t>{3, 0}));
  framed->close();
}

TEST_F(ObjectPropertiesTest, ABlendLevelOfAControlInItsOwnLayerMarksItsAreaDirty) {
  shape->setRectangle({10, 20, 30, 40});
  // With this layer flag on, a change of the blend level goes to the dirty rectangle of the card
  // and not to the redraw of the whole control.
  shape->setLayerFlag(true, kKrLayerFlagBlendDirty);
  shape->open();
  home->setCard(page);
  EXPECT_EQ(set(shape, "blendLevel", "40"), "");
  EXPECT_EQ(s_redraws.all, 0);
  // Has to stop the test on failure, because the lines below read the first element.
  ASSERT_EQ(s_redraws.dirty.size(), 1u);
  const KrRectangle visible = shape->getVisibleRect();
  EXPECT_EQ(s_redraws.dirty[0].x, visible.x);
  EXPECT_EQ(s_redraws.dirty[0].y, visible.y);
  EXPECT_EQ(s_redraws.dirty[0].width, visible.width);
  EXPECT_EQ(s_redraws.dirty[0].height, visible.height);
  shape->close();
}

// Every key of the properties lists is a property word the keyword table
// knows, so that each can be read and set by its text.
TEST_F(ObjectPropertiesTest, PropertiesListsHoldPropertyWords) {
  for (uint32_t type : {kKrObjectTypeStack, kKrObjectTypeCard, kKrObjectTypeGroup, kKrObjectTypeButton,
                        kKrObjectTypeField, kKrObjectTypeImage, kKrObjectTypeGraphic, kKrObjectTypeScrollbar,
                        kKrObjectTypePlayer, kKrObjectTypeEPS, kKrObjectTypeColorPalette, kKrObjectTypeAudioClip,
                        kKrObjectTypeVideoClip}) {
    const char *const *keys;
    uint32_t count;
    // Stops at the first type without a list, since keys and count would not be usable in the
    // loop.
    ASSERT_TRUE(KrObjectPropertiesKeys(type, keys, count)) << type;
    for (uint32_t index = 0; index < count; ++index) EXPECT_NE(idOf(keys[index]), 0u) << keys[index];
  }
  const char *const *keys;
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint32_t count = 1;
  EXPECT_TRUE(KrObjectPropertiesKeys(kKrObjectTypeWidget, keys, count));
  EXPECT_EQ(count, 0u);
  // No list at all is a different answer from an empty one: a magnifier gives false, a widget
  // gives true with no keys.
  EXPECT_FALSE(KrObjectPropertiesKeys(kKrObjectTypeMagnifier, keys, count));
}

TEST_F(ObjectPropertiesTest, PropertiesReadTheClassListUnderItsKeys) {
  // The shadow is turned on so that its absence from the array below can only come from the
  // graphic's list, not from the flag being off.
  shape->setFlag(true, kKrObjectFlagShadow);
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(shape->getArrayProp(context, 0, kKrPropertyProperties, false, array.out())) << KrTestExecErrors();
  struct Case {
    const char *key;
    const char *expected;
  };
  const Case kCases[] = {
      // A graphic's own line size and fill.
      {"name", "Shape"},     {"blendLevel", "0"},       {"borderWidth", "2"}, {"lineSize", "1"},
      {"ink", "srcCopy"},    {"lockLoc", "false"},      {"filled", "false"},  {"shadowOffset", "4"},
      {"cantSelect", "false"}, {"showFocusBorder", "true"}, {"traversalOn", "false"},
      {"shadow", "<none>"},  // not in a graphic's list
  };
  for (const Case &item : kCases) EXPECT_EQ(entry(array.get(), item.key), item.expected) << item.key;
  // The entries alone would not show this, as a property that fails to read merely leaves its key
  // out.
  EXPECT_EQ(KrTestExecErrors(), "") << "what a class lacks is skipped without an error";
  EXPECT_FALSE(context.hasError());

  KrGraphic *unnamed = makeControl<KrGraphic>(home, "");
  ASSERT_TRUE(unnamed->getArrayProp(context, 0, kKrPropertyProperties, false, array.out()));
  EXPECT_EQ(entry(array.get(), "name"), "") << "the short name of an unnamed object";
}

TEST_F(ObjectPropertiesTest, EffectivePropertiesTakeTheEffectiveForms) {
  KrGroup *group = makeGroup(home, "Frame", {shape});
  page->appendControl(group);
  // The bit is set on the group, not on the graphic, so the two arrays differ in this entry only
  // through the effective flag of the call.
  group->setOptionFlag(true, kKrObjectOptionCantSelect);
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(shape->getArrayProp(context, 0, kKrPropertyProperties, true, array.out()));
  EXPECT_EQ(entry(array.get(), "cantSelect"), "true");
  ASSERT_TRUE(shape->getArrayProp(context, 0, kKrPropertyProperties, false, array.out()));
  EXPECT_EQ(entry(array.get(), "cantSelect"), "false");
}

TEST_F(ObjectPropertiesTest, MagnifiersHaveNoPropertiesAndWidgetsAnEmptyArray) {
  KrAutoValue<__KrString> text;
  KrMagnifier *magnifier = makeControl<KrMagnifier>(home, "Lens");
  // Asking for the properties of an object without a list still succeeds, and the result is empty
  // text.
  ASSERT_TRUE(magnifier->getStringProp(context, 0, kKrPropertyProperties, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");
  KrWidget *widget = makeControl<KrWidget>(home, "Gadget");
  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(widget->getArrayProp(context, 0, kKrPropertyProperties, false, array.out()));
  EXPECT_TRUE(KrArrayIsEmpty(array.get()));
}

TEST_F(ObjectPropertiesTest, SettingPropertiesSkipsWhatIsNoPropertyAndTheId) {
  const uint32_t id = shape->getId();
  // Good and bad entries are mixed on purpose: the unknown word, the id and the unknown ink have
  // to be passed over while the border width and the shadow around them still take effect.
  EXPECT_EQ(setProperties(shape, arrayOf({{"bogus", "1"},
                                          {"id", "5000"},
                                          {"borderWidth", "7"},
                                          {"shadow", "6"},
                                          {"ink", "no such ink"},
                                          {"accelKey", "x"}})),
            "");
  EXPECT_EQ(shape->getId(), id);
  EXPECT_EQ(get(shape, "borderWidth"), "7");
  EXPECT_EQ(get(shape, "shadowOffset"), "6");
  EXPECT_EQ(get(shape, "ink"), "srcCopy");
  // An empty result from setProperties does not prove this, because it leaves the list untouched
  // when the call succeeds.
  EXPECT_EQ(KrTestExecErrors(), "") << "failures of single properties are not recorded";
  // The screen is locked once around the whole array, not once per property, so the changes appear
  // together.
  EXPECT_EQ(s_redraws.locks, 1);
  EXPECT_EQ(s_redraws.unlocks, 1);
}

// The keys set first are found by their exact text; in the second pass
// their ids are skipped, so a key that differs only in case sets nothing.
TEST_F(ObjectPropertiesTest, FirstKeysAreMatchedByCase) {
  // This spelling misses the first pass, which compares exact text, and the second pass skips it
  // by its id, so the control stays unlocked.
  EXPECT_EQ(setProperties(shape, arrayOf({{"LockLoc", "true"}})), "");
  EXPECT_EQ(get(shape, "lockLoc"), "false");
  // The longer synonym is also among the first keys when it is spelled exactly.
  EXPECT_EQ(setProperties(shape, arrayOf({{"lockLocation", "true"}})), "");
  EXPECT_EQ(get(shape, "lockLoc"), "true");
  EXPECT_EQ(setProperties(shape, arrayOf({{"THREED", "false"}})), "");
  EXPECT_EQ(get(shape, "threeD"), "false") << "any other word is matched caselessly";
}

// Setting lockLoc and width together locks the left edge before the width
// changes, whatever order the array holds them in.
TEST_F(ObjectPropertiesTest, SettingPropertiesPutsLockLocFirst) {
  shape->setRectangle({10, 10, 100, 40});
  // With the lock first, the left edge stays at 10 and the right one becomes 10 + 50 = 60. Had the
  // width gone first, the control would have shrunk about its centre to 35,10,85,50.
  EXPECT_EQ(setProperties(shape, arrayOf({{"width", "50"}, {"lockLoc", "true"}})), "");
  EXPECT_EQ(get(shape, "rect"), "10,10,60,50");
  shape->setFlag(false, kKrObjectFlagLocked);
  // The rectangle is 100 wide with its centre at 50, so a width of 50 then gives 25 to 75. In the
  // other order the rectangle would simply have replaced the width.
  EXPECT_EQ(setProperties(shape, arrayOf({{"rect", "0,0,100,40"}, {"width", "50"}})), "");
  EXPECT_EQ(get(shape, "rect"), "25,0,75,40") << "the rectangle before the width";
}

TEST_F(ObjectPropertiesTest, SizeKeepsTheCentreUnlessLocked) {
  struct Case {
    bool locked;
    const char *word;
    const char *value;
    const char *rect;
  };
  // The control is set up as x, y, width and height, but rect reads left, top, right and bottom.
  // Unlocked, width 50 moves the left edge by (100 - 50) / 2 = 25 to 35. An odd difference rounds
  // down: width 101 gives a left edge of 9. Width 0 becomes 1, hence 59 to 60. The words for edges
  // and corners move the control and keep its size, so right 300 puts the left edge at 200.
  const Case kCases[] = {
      {false, "width", "50", "35,10,85,50"},  {true, "width", "50", "10,10,60,50"},
      {false, "height", "20", "10,20,110,40"}, {true, "height", "20", "10,10,110,30"},
      {false, "width", "101", "9,10,110,50"}, {false, "width", "0", "59,10,60,50"},
      {true, "width", "1", "10,10,11,50"},     {false, "right", "300", "200,10,300,50"},
      {false, "bottom", "0", "10,-40,110,0"},  {false, "loc", "0,0", "-50,-20,50,20"},
      {false, "topLeft", "1,2", "1,2,101,42"}, {false, "botRight", "1,2", "-99,-38,1,2"},
      {false, "topRight", "1,2", "-99,2,1,42"}, {false, "bottomLeft", "1,2", "1,-38,101,2"},
      {false, "left", "-5", "-5,10,95,50"},    {false, "top", "7", "10,7,110,47"},
  };
  for (const Case &item : kCases) {
    // Put back for each row, because the rows before have moved or resized the control.
    shape->setRectangle({10, 10, 100, 40});
    shape->setFlag(item.locked, kKrObjectFlagLocked);
    EXPECT_EQ(set(shape, item.word, item.value), "") << item.word;
    EXPECT_EQ(get(shape, "rect"), item.rect) << item.word << " " << item.value << (item.locked ? " locked" : "");
  }
  shape->setRectangle({10, 10, 100, 40});
  // The location is the centre: 10 + 100 / 2 = 60 and 10 + 40 / 2 = 30.
  EXPECT_EQ(get(shape, "loc"), "60,30");
  EXPECT_EQ(get(shape, "bottomRight"), "110,50");
}

TEST_F(ObjectPropertiesTest, EffectiveGeometryKeepsTheDrawMargin) {
  class MarginShape : public KrProbe<KrGraphic> {
   public:
    using KrProbe<KrGraphic>::KrProbe;
    uint16_t getDrawMargin() override { return 4; }
  };
  auto *framed = new MarginShape(&alive);
  framed->setParent(home);
  home->appendControl(framed);
  framed->setRectangle({10, 10, 100, 40});
  // The effective rectangle is larger by the margin on each side: 10 - 4 = 6, 110 + 4 = 114 and 50
  // + 4 = 54.
  EXPECT_EQ(get(framed, "rect", true), "6,6,114,54");
  // Setting takes the margin off again, so the control itself becomes 4,4,104,44.
  EXPECT_EQ(set(framed, "rect", "0,0,108,48", true), "");
  EXPECT_EQ(get(framed, "rect"), "4,4,104,44");
  // An effective width of 58 less two margins of 4 leaves 50, and the unlocked control shrinks
  // about its centre from 4 to 104 down to 29 to 79.
  EXPECT_EQ(set(framed, "width", "58", true), "");
  EXPECT_EQ(get(framed, "rect"), "29,4,79,44");
  EXPECT_EQ(set(framed, "left", "0", true), "");
  EXPECT_EQ(get(framed, "left"), "4");
}

TEST_F(ObjectPropertiesTest, TheSameRectangleDoesNothing) {
  static int moves;
  // The counter is static so that the hook can reach it without a capture, and is therefore
  // cleared at each run of the test.
  moves = 0;
  KrTheRedrawHooks.set_rect = [](KrControl *control, KrRectangle rectangle, bool) {
    moves += 1;
    // The hook stands in for the real move, so it has to store the rectangle itself; otherwise the
    // control would stay where it was.
    control->setRectangle(rectangle);
  };
  shape->setRectangle({10, 10, 100, 40});
  EXPECT_EQ(set(shape, "rect", "10,10,110,50"), "");
  // The width of 100 is the one the control already has, so the resulting rectangle is equal and
  // the hook is not called.
  EXPECT_EQ(set(shape, "width", "100"), "");
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(set(shape, "left", "11"), "");
  EXPECT_EQ(moves, 1) << "a control moves through the redraw machinery";
}

TEST_F(ObjectPropertiesTest, VisibilityFollowsTheGroups) {
  static int shown;
  shown = 0;
  KrTheRedrawHooks.redraw_visibility = [](KrControl *, KrRectangle) { shown += 1; };
  KrGroup *group = makeGroup(home, "Frame", {shape});
  page->appendControl(group);
  EXPECT_EQ(get(shape, "visible"), "true");
  EXPECT_EQ(set(group, "visible", "false"), "");
  // Hiding the group leaves the graphic's own flag alone. Only the effective form combines the
  // two, and invisible is its opposite.
  EXPECT_EQ(get(shape, "visible"), "true");
  EXPECT_EQ(get(shape, "visible", true), "false");
  EXPECT_EQ(get(shape, "invisible", true), "true");
  EXPECT_EQ(get(group, "hidden"), "true");
  EXPECT_EQ(set(group, "invisible", "false"), "");
  EXPECT_EQ(get(shape, "visible", true), "true");
  EXPECT_EQ(set(shape, "visible", "false", true), "361,0,0") << "the effective form is read-only";
  EXPECT_EQ(shown, 0) << "closed controls are not redrawn";

  shape->open();
  EXPECT_EQ(set(shape, "vis", "false"), "");
  EXPECT_EQ(set(shape, "vis", "false"), "");
  EXPECT_EQ(set(shape, "vis", "true"), "");
  // Three sets but two changes: the second false finds the control already hidden.
  EXPECT_EQ(shown, 2) << "once per change";
  shape->close();
}

TEST_F(ObjectPropertiesTest, DisablingTheFocusedControlTakesTheFocusAway) {
  KrTestButton *button = makeButton(home, "Go");
  page->appendControl(button);
  home->setCard(page);
  // The focus is recorded in two places, on the card and as a state bit of the button. Both are
  // set by hand here so that the button is truly the focused control.
  page->setKeyFocus(button);
  button->setExtraFlag(true, kKrObjectStateFocused);
  s_log.clear();
  EXPECT_EQ(set(button, "enabled", "false"), "");
  EXPECT_EQ(get(button, "disabled"), "true");
  // The focus leaves with its usual message, and disabling sends nothing else that is logged.
  EXPECT_EQ(s_log, (std::vector<std::string>{"focusOut Go"}));
  EXPECT_EQ(set(button, "disabled", "false"), "");
  EXPECT_EQ(get(button, "enabled"), "true");
}

TEST_F(ObjectPropertiesTest, AudioClipSizeCountsEverySampleByte) {
  KrAudioClip *clip = make<KrAudioClip>();
  EXPECT_EQ(get(clip, "size"), "0");
  // More than 65535 bytes, so a size kept or shown in 16 bits would come out wrong.
  const std::vector<uint8_t> samples(70000, 0x80);
  ASSERT_TRUE(clip->setSamples(samples.data(), uint32_t(samples.size())));
  EXPECT_EQ(get(clip, "size"), "70000");
  EXPECT_EQ(set(clip, "size", "12"), "361,0,0");
  EXPECT_EQ(clip->getSize(), 70000u);

  auto *copy = new KrAudioClip(*clip);
  EXPECT_EQ(copy->getSize(), 70000u);
  // The copy has a buffer of its own, so each clip can be deleted without touching the other's
  // samples.
  EXPECT_NE(copy->getSamples(), clip->getSamples());
  // The last byte shows that the copy goes to the very end of the buffer.
  EXPECT_EQ(copy->getSamples()[69999], 0x80);
  delete copy;
  delete clip;
}

TEST_F(ObjectPropertiesTest, AudioClipLoudnessAndDestination) {
  KrAudioClip *clip = make<KrAudioClip>();
  EXPECT_EQ(get(clip, "playLoudness"), "100");
  EXPECT_EQ(get(clip, "playDestination"), "internal");
  EXPECT_EQ(set(clip, "playLoudness", "150"), "");
  EXPECT_EQ(get(clip, "playLoudness"), "100");
  // The flag stands for a loudness other than the full one. 150 is capped at 100, which is the
  // default, so the flag stays off; 0 is a real setting and turns it on.
  EXPECT_FALSE(clip->getFlag(kKrAudioClipFlagLoudness));
  EXPECT_EQ(set(clip, "playLoudness", "0"), "");
  EXPECT_EQ(get(clip, "playLoudness"), "0");
  EXPECT_TRUE(clip->getFlag(kKrAudioClipFlagLoudness));
  EXPECT_EQ(set(clip, "playDestination", "external"), "");
  EXPECT_TRUE(clip->getFlag(kKrAudioClipFlagExternal));
  EXPECT_EQ(get(clip, "playDestination"), "external");
  // A word that the clip's own table lacks is looked up in the table of the general object.
  EXPECT_EQ(get(clip, "borderWidth"), "2") << "the object table behind the clip's";

  KrAutoValue<__KrArray> array;
  ASSERT_TRUE(clip->setNameFromCString("Chime"));
  ASSERT_TRUE(clip->getArrayProp(context, 0, kKrPropertyProperties, false, array.out()));
  EXPECT_EQ(entry(array.get(), "name"), "Chime");
  EXPECT_EQ(entry(array.get(), "playLoudness"), "0");
  delete clip;
}

TEST_F(ObjectPropertiesTest, VideoClipFrameRateScaleAndBytes) {
  KrVideoClip *clip = make<KrVideoClip>();
  // Without its flag the frame rate reads as empty, not as 0, and setting the empty text clears
  // the flag again. The scale below differs: unset, it reads as 1.
  EXPECT_EQ(get(clip, "frameRate"), "");
  EXPECT_EQ(set(clip, "frameRate", "25"), "");
  EXPECT_EQ(get(clip, "frameRate"), "25");
  EXPECT_TRUE(clip->getFlag(kKrVideoClipFlagFrameRate));
  EXPECT_EQ(set(clip, "frameRate", ""), "");
  EXPECT_EQ(get(clip, "frameRate"), "");
  EXPECT_FALSE(clip->getFlag(kKrVideoClipFlagFrameRate));
  EXPECT_EQ(get(clip, "scale"), "1");
  EXPECT_FALSE(clip->getFlag(kKrVideoClipFlagScale));
  EXPECT_EQ(set(clip, "scale", "1.5"), "");
  EXPECT_EQ(get(clip, "scale"), "1.5");
  EXPECT_TRUE(clip->getFlag(kKrVideoClipFlagScale));
  EXPECT_EQ(set(clip, "dontRefresh", "true"), "");
  EXPECT_TRUE(clip->getFlag(kKrVideoClipFlagDontRefresh));
  EXPECT_EQ(set(clip, "text", "RIFF movie"), "");
  // The size is counted from the bytes of the text: four letters, a blank and five letters make
  // 10.
  EXPECT_EQ(get(clip, "size"), "10");
  EXPECT_EQ(get(clip, "textData"), "RIFF movie");
  EXPECT_NE(set(clip, "size", "3"), "") << "size is read-only";
  EXPECT_EQ(get(clip, "size"), "10");
  delete clip;
}

}  // namespace

namespace {

// Adds a button whose script notes the arguments of the idChanged and nameChanged messages. One
// change therefore shows in the log as two entries, the old value and then the new one, and an
// empty log means that no message was sent.
class IdentityPropertiesTest : public ObjectPropertiesTest {
 protected:
  void SetUp() override {
    ObjectPropertiesTest::SetUp();
    first = makeButton(home, "First");
    page->appendControl(first);
    setScript(first,
              "on idChanged old, new\n note old\n note new\nend idChanged\n"
              "on nameChanged old, new\n note old\n note new\nend nameChanged\n");
    home->setCard(page);
    // Drops whatever the building of the objects logged, so that the tests can compare the whole
    // log.
    s_log.clear();
  }
  KrTestButton *first;
};

TEST_F(IdentityPropertiesTest, SettingTheIdKeepsItUniqueInTheStack) {
  const uint32_t id = first->getId();
  EXPECT_EQ(set(first, "id", std::to_string(id).c_str()), "");
  EXPECT_EQ(set(first, "id", "0"), "");
  EXPECT_TRUE(s_log.empty()) << "the same id or 0 sends nothing";

  EXPECT_EQ(set(first, "id", "5000"), "");
  EXPECT_EQ(s_log, (std::vector<std::string>{std::to_string(id), "5000"}));
  // The graphic is the card's first reference and the button the second. The card finds its
  // controls by id, so its reference has to change along with the object.
  EXPECT_EQ(page->getControlRefs()->next()->getId(), 5000u) << "the card's reference follows";
  EXPECT_EQ(makeButton(home, "Next")->getId(), 5001u) << "the stack hands out higher ids still";

  // An id that another object of the stack holds is refused, and the error carries that id at its
  // end.
  EXPECT_EQ(set(first, "id", std::to_string(shape->getId()).c_str()), "257,0,0," + std::to_string(shape->getId()));
  EXPECT_EQ(first->getId(), 5000u);
  // While a background is being edited, ids cannot be changed, even to a free one. Passing null
  // below ends the editing.
  home->editBackground(makeGroup(home, "Back", {}, true));
  EXPECT_EQ(set(first, "id", "7000"), "710,0,0");
  home->editBackground(nullptr);
  EXPECT_EQ(first->getId(), 5000u);
}

TEST_F(IdentityPropertiesTest, EveryCardShowingABackgroundFollowsItsNewId) {
  KrGroup *back = makeGroup(home, "Back", {}, true);
  page->appendControl(back);
  KrCard *other = makeCard(home);
  other->appendControl(back);
  KrCard *plain = makeCard(home);
  const uint32_t old_id = back->getId();
  // The background's parent is one card, yet the other card shows it too; following the parent
  // alone would leave a stale id there.
  back->setParent(page);
  EXPECT_EQ(set(back, "id", "6000"), "");
  EXPECT_TRUE(page->hasControlId(6000) && other->hasControlId(6000));
  EXPECT_FALSE(other->hasControlId(old_id));
  EXPECT_FALSE(plain->hasControlId(6000)) << "a card without the background gains nothing";
}

TEST_F(IdentityPropertiesTest, NamesLoseTheirLineFeedsAndAnnounceChanges) {
  // The line feed becomes an underscore before the name is stored, and the message reports the
  // stored form.
  EXPECT_EQ(set(first, "name", "two\nlines"), "");
  EXPECT_EQ(get(first, "name"), "button \"two_lines\"");
  EXPECT_EQ(s_log, (std::vector<std::string>{"First", "two_lines"}));
  s_log.clear();
  first->open();
  s_redraws.all = 0;
  EXPECT_EQ(set(first, "name", "two_lines"), "");
  EXPECT_TRUE(s_log.empty()) << "the same name sends nothing";
  EXPECT_EQ(s_redraws.all, 1) << "but an open control is redrawn";
  first->close();
}

TEST_F(IdentityPropertiesTest, NameAndIdForms) {
  // The name property gives the object's type and its quoted name; the bare name is the short form
  // read further down.
  EXPECT_EQ(get(shape, "name"), "graphic \"Shape\"");
  EXPECT_EQ(get(shape, "altId"), "0");
  EXPECT_EQ(set(shape, "altId", "70000"), "");
  // The alternate id keeps 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(get(shape, "altId"), "4464");
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(shape->getStringProp(context, 0, kKrPropertyShortName, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "Shape");
  ASSERT_TRUE(shape->getStringProp(context, 0, kKrPropertyOwner, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), get(page, "name")) << "a control on a card is the card's";
  ASSERT_TRUE(shape->getStringProp(context, 0, kKrPropertyShortId, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), std::to_string(shape->getId()));
  // Of the other forms of id and name it is the short id that can be written; the abbreviated and
  // long ones in the list below are read-only.
  ASSERT_TRUE(shape->setUIntProp(context, 0, kKrPropertyShortId, false, 8000));
  EXPECT_EQ(shape->getId(), 8000u) << "the short id sets the id";

  const uint32_t kReadOnly[] = {kKrPropertyAbbreviatedId, kKrPropertyLongId,  kKrPropertyShortName,
                                kKrPropertyAbbreviatedName, kKrPropertyLongName, kKrPropertyOwner,
                                kKrPropertyLongOwner,       kKrPropertyNum};
  for (uint32_t id : kReadOnly) {
    EXPECT_FALSE(shape->setStringProp(context, 0, id, false, KrSTR("x"))) << id;
    EXPECT_EQ(takeErrors(), "361,0,0") << id;
  }
}

TEST_F(IdentityPropertiesTest, TheOwnerOfAnOrphanIsEmpty) {
  KrGraphic *owner = make<KrGraphic>();
  KrGraphic *orphan = make<KrGraphic>();
  // Setting the parent does not make the orphan one of the owner's controls, so it outlives the
  // owner and is deleted separately at the end.
  orphan->setParent(owner);
  delete owner;
  KrAutoValue<__KrString> text;
  // The owner is gone by now, and the read has to notice this and give empty text, not an error.
  ASSERT_TRUE(orphan->getStringProp(context, 0, kKrPropertyOwner, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "");
  delete orphan;
}

TEST_F(IdentityPropertiesTest, NumbersCountTheTypeAndLayersEveryControl) {
  KrField *field = makeControl<KrField>(home, "Between");
  page->appendControl(field);
  KrTestButton *second = makeButton(home, "Second");
  page->appendControl(second);
  // The number counts controls of one type, so the field between the buttons does not matter: this
  // is the second button and the field is the first field. The layer counts all controls on the
  // card.
  EXPECT_EQ(get(second, "number"), "2");
  EXPECT_EQ(get(field, "number"), "1");
  EXPECT_EQ(get(second, "layer"), "4") << "the graphic, the first button, the field, then this";
  EXPECT_EQ(set(second, "layer", "bottom"), "345,0,0") << "a closed card keeps its layers";
  page->open();
  EXPECT_EQ(set(second, "layer", "bottom"), "");
  EXPECT_EQ(get(second, "layer"), "1");
  // Moving the button to the bottom puts it before the first button as well, so its number changes
  // with its layer.
  EXPECT_EQ(get(second, "number"), "1");
  EXPECT_EQ(set(second, "layer", "top"), "");
  EXPECT_EQ(get(second, "layer"), "4");
  EXPECT_EQ(set(second, "layer", "middle"), "349,0,0");
  EXPECT_EQ(get(second, "layer"), "4");
  page->close();
}

}  // namespace

namespace {

using TextPropertiesTest = ObjectPropertiesTest;

TEST_F(TextPropertiesTest, StylesReadBackInTheirOwnOrder) {
  struct Case {
    const char *value;
    const char *expected;
  };
  // The names read back in a fixed order, whatever order they were given in. plain clears the
  // styles named with it. box and threedbox exclude each other and the later one wins. group is a
  // synonym that reads back as link. The empty text leaves the object without a style of its own,
  // which is not the same as plain.
  const Case kCases[] = {
      {"bold, italic", "bold,italic"},
      {"italic,plain", "plain"},
      {"box,threedbox", "threedbox"},
      {"threedbox,box", "box"},
      {"UNDERLINE,strikeout,group", "underline,strikeout,link"},
      {"oblique,condensed,light", "light,oblique,condensed"},
      {"italic,oblique", "italic"},
      {"medium,normal", "plain"},
      {"", ""},
  };
  for (const Case &item : kCases) {
    EXPECT_EQ(set(shape, "textStyle", item.value), "") << item.value;
    EXPECT_EQ(get(shape, "textStyle"), item.expected) << item.value;
  }
  // One unknown name refuses the whole list, so bold is not applied either, and the error carries
  // the text as it was given.
  EXPECT_EQ(set(shape, "textStyle", "bold,shiny"), "346,0,0,bold,shiny");
  EXPECT_EQ(set(shape, "textStyle", "bold ,italic"), "346,0,0,bold ,italic") << "only leading blanks are skipped";
  EXPECT_EQ(get(shape, "textStyle"), "");
}

TEST_F(TextPropertiesTest, EffectiveAttributesComeFromTheOwners) {
  EXPECT_EQ(get(shape, "textStyle"), "");
  EXPECT_EQ(get(shape, "textStyle", true), "plain");
  EXPECT_EQ(set(home, "textStyle", "bold"), "");
  EXPECT_EQ(set(home, "textFont", "Courier,Japanese"), "");
  EXPECT_EQ(get(home, "textFont"), "Courier") << "what follows a comma is a language";
  EXPECT_EQ(set(page, "textSize", "18"), "");
  EXPECT_EQ(get(shape, "textStyle", true), "bold");
  EXPECT_EQ(get(shape, "textFont"), "");
  // The graphic has no font of its own, so the search goes up through the card, which has only a
  // size, to the stack.
  EXPECT_EQ(get(shape, "textFont", true), "Courier");
  EXPECT_EQ(get(shape, "textSize"), "");
  EXPECT_EQ(get(shape, "textSize", true), "18");
  EXPECT_EQ(set(shape, "textFont", ""), "");
  EXPECT_EQ(set(home, "textFont", ""), "");
  EXPECT_EQ(get(home, "textFont"), "");
  // Emptying the font removes that one attribute: of the own attributes in the mask, the stack
  // keeps the style it was given above.
  EXPECT_EQ(home->getFontFlags() & kKrObjectFontOwnAttributes, kKrObjectFontOwnStyle);
  EXPECT_EQ(set(shape, "textFont", "Times", true), "361,0,0");
}

TEST_F(TextPropertiesTest, TextSizeClearsTheTextHeight) {
  EXPECT_EQ(set(shape, "textHeight", "20"), "");
  EXPECT_EQ(get(shape, "textHeight"), "20");
  // The height goes because it was chosen for the old size; from then on the effective height
  // follows the size.
  EXPECT_EQ(set(shape, "textSize", "12"), "");
  EXPECT_EQ(get(shape, "textHeight"), "");
  EXPECT_EQ(get(shape, "textHeight", true), "16") << "derived from the size";
  EXPECT_EQ(get(shape, "textSize"), "12");
  EXPECT_EQ(set(shape, "textSize", ""), "");
  EXPECT_EQ(get(shape, "textSize"), "");
  EXPECT_EQ(shape->getFontAttributes(), nullptr) << "the last own attribute gone, the record goes";
}

TEST_F(TextPropertiesTest, KeyedStylesChangeOneAttribute) {
  // Reads one style by its key when value is null and sets it otherwise. The results are made
  // std::string explicitly because all returns of a lambda without a declared type must agree.
  const auto keyed = [this](const char *word, const bool *value) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(word, uint32_t(std::strlen(word)), key.out()));
    KrExecValue slot = {};
    if (value != nullptr) {
      slot.boolean = *value;
      slot.type = kKrExecValueTypeBool;
      return shape->setProp(context, 0, kKrPropertyTextstyle, key.get(), false, slot) ? std::string() : takeErrors();
    }
    if (!shape->getProp(context, 0, kKrPropertyTextstyle, key.get(), false, slot)) return takeErrors();
    return std::string(slot.boolean ? "true" : "false");
  };
  const bool on = true, off = false;
  EXPECT_EQ(keyed("bold", nullptr), "false");
  EXPECT_EQ(keyed("Bold", &on), "");
  EXPECT_EQ(get(shape, "textStyle"), "bold");
  EXPECT_EQ(keyed("bold", nullptr), "true");
  EXPECT_EQ(keyed("condensed", &on), "");
  EXPECT_EQ(keyed("italic", &on), "");
  EXPECT_EQ(get(shape, "textStyle"), "bold,italic,condensed");
  EXPECT_EQ(keyed("bold", &off), "");
  EXPECT_EQ(keyed("condensed", &off), "");
  EXPECT_EQ(keyed("italic", &off), "");
  // Taking the last style away leaves the object with a style of its own, so it reads plain and
  // not the empty text of an object that inherits.
  EXPECT_EQ(get(shape, "textStyle"), "plain");
  EXPECT_EQ(keyed("shiny", nullptr), "346,0,0,shiny");
  EXPECT_EQ(keyed("shiny", &on), "346,0,0,shiny");
  EXPECT_EQ(get(shape, "textStyle"), "plain");
}

TEST_F(TextPropertiesTest, AlignmentEncodingThemeAndScriptStatus) {
  KrWidget *plain = makePlain();
  EXPECT_EQ(get(plain, "textAlign"), "left");
  EXPECT_EQ(get(shape, "textAlign"), "center") << "a graphic centres its label";
  EXPECT_EQ(set(shape, "textAlign", "center"), "");
  EXPECT_EQ(get(shape, "textAlign", true), "center");
  EXPECT_EQ(set(shape, "textAlign", ""), "");
  // Emptying the alignment gives left, not the centred default the graphic began with.
  EXPECT_EQ(get(shape, "textAlign"), "left");
  EXPECT_EQ(set(shape, "textAlign", "middle"), "855,0,0");

  EXPECT_EQ(get(shape, "encoding"), "native");
  EXPECT_EQ(set(shape, "encoding", "unicode"), "361,0,0");

  EXPECT_EQ(get(shape, "theme"), "");
  // The object's own theme stays empty; the effective form asks the owners and falls back to
  // native when none of them has one.
  EXPECT_EQ(get(shape, "theme", true), "native");
  EXPECT_EQ(set(home, "theme", "legacy"), "");
  EXPECT_EQ(get(shape, "theme", true), "legacy");
  EXPECT_EQ(set(shape, "themeClass", "checkbox"), "");
  EXPECT_EQ(get(shape, "themeClass", true), "checkbox");

  EXPECT_EQ(get(shape, "scriptStatus"), "compiled");
  setScript(shape, "on mouseUp\n  beep\nend mouseUp\n");
  // Reading the status does not compile the script: it stays uncompiled until parseScript is
  // called below.
  EXPECT_EQ(get(shape, "scriptStatus"), "uncompiled");
  setScript(shape, "on mouseUp\n  if\nend mouseUp\n");
  shape->parseScript(false, true);
  EXPECT_EQ(get(shape, "scriptStatus"), "error");
  EXPECT_EQ(set(shape, "scriptStatus", "compiled"), "361,0,0");
}

}  // namespace

namespace {

using ScriptPropertiesTest = ObjectPropertiesTest;

// Reports itself locked whatever its state, so that reading and writing the scripts of its
// controls are both refused.
class LockedStack : public KrProbe<KrStack> {
 public:
  using KrProbe<KrStack>::KrProbe;
  bool isUnlocked() override { return false; }
};

TEST_F(ScriptPropertiesTest, ScriptsEndWithALineFeedAndReportCompileErrorsInTheResult) {
  EXPECT_EQ(set(shape, "script", "on mouseUp\n  note 1\nend mouseUp"), "");
  // The missing line feed at the end has been added; the empty script set later gets none and
  // stays empty.
  EXPECT_EQ(get(shape, "script"), "on mouseUp\n  note 1\nend mouseUp\n");
  EXPECT_EQ(get(shape, "scriptStatus"), "compiled") << "an object with an id compiles at once";

  EXPECT_EQ(set(shape, "script", "on mouseUp\n  if\nend mouseUp\n"), "") << "a failed compilation is no failed set";
  EXPECT_EQ(get(shape, "scriptStatus"), "error");
  KrAutoValue<> result;
  // The set itself succeeds when the script does not compile, so the result is where a script
  // learns about it. The texts are moved there, which leaves the list of parse errors empty.
  ASSERT_TRUE(Krresult->eval(context, result.out()));
  KrAutoValue<__KrString> text;
  ASSERT_TRUE(context.convertToString(result.get(), text.out()));
  EXPECT_NE(KrTestText(text.get()), "") << "the parse errors";
  EXPECT_EQ(KrParseErrors->getCount(), 0u);

  EXPECT_EQ(set(shape, "script", ""), "");
  EXPECT_EQ(get(shape, "script"), "");
  EXPECT_EQ(shape->getHandlerBits(), 0u);
}

TEST_F(ScriptPropertiesTest, ARunningScriptAndALockedStackKeepTheirScripts) {
  EXPECT_EQ(set(shape, "script", "on a\nend a\n"), "");
  // Marks the object as having a handler in progress; until endHandler its script may not be
  // replaced under the running code.
  shape->beginHandler();
  EXPECT_EQ(set(shape, "script", "on b\nend b\n"), "360,0,0");
  shape->endHandler();
  EXPECT_EQ(get(shape, "script"), "on a\nend a\n");

  auto *locked = new LockedStack(&alive);
  locked->setParent(root);
  objects.push_back(locked);
  KrGraphic *hidden = makeControl<KrGraphic>(locked, "Hidden");
  EXPECT_EQ(get(hidden, "script"), "<564,0,0>");
  EXPECT_EQ(set(hidden, "script", "on b\nend b\n"), "564,0,0");
}

TEST_F(ScriptPropertiesTest, BehaviorReadsItsReferenceAndEmptyRemovesIt) {
  EXPECT_EQ(get(shape, "behavior"), "");
  KrAutoValue<__KrName> library(name("Library"));
  ASSERT_TRUE(shape->setParentScriptReference(1003, library.get()));
  // With an id the reference names a button of the stack, and with id 0 it names the stack itself.
  // behavior and parentScript read the same reference.
  EXPECT_EQ(get(shape, "parentScript"), "button id 1003 of stack \"Library\"");
  ASSERT_TRUE(shape->setParentScriptReference(0, library.get()));
  EXPECT_EQ(get(shape, "behavior"), "stack \"Library\"");
  EXPECT_EQ(set(shape, "behavior", ""), "") << "the empty text takes the behaviour away";
  EXPECT_EQ(get(shape, "behavior"), "");
}

}  // namespace

namespace {

TEST_F(ScriptPropertiesTest, DevelopmentToolsReadTheCompiledScript) {
  EXPECT_EQ(get(shape, "qivAvailableVariables"), "");
  EXPECT_EQ(set(shape, "script",
                "local alpha, beta\nglobal gamma\nfunction twice x\n  local y\n  return x\nend twice\n"
                "on mouseUp\nend mouseUp\n"),
            "");
  const std::string handlers = get(shape, "qivAvailableHandlers");
  EXPECT_NE(handlers.find("twice"), std::string::npos) << handlers;
  EXPECT_NE(handlers.find("mouseUp"), std::string::npos) << handlers;
  // One line feed between two handlers means one line for each, with none after the last.
  EXPECT_EQ(std::count(handlers.begin(), handlers.end(), '\n'), 1) << handlers;
  // The script's local variables share the first line and its globals follow on the second. The y
  // declared inside twice is not among them.
  EXPECT_EQ(get(shape, "qivAvailableVariables"), "alpha,beta\ngamma");

  // Reads the variables of one handler by a key made of a kind letter, a comma and the handler's
  // name, so "F,twice" means the function twice. Its answer includes both the parameter x and the
  // local y.
  const auto keyed = [this](const char *word) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(word, uint32_t(std::strlen(word)), key.out()));
    KrExecValue value;
    EXPECT_TRUE(shape->getProp(context, 0, kKrPropertyQivavailablevariables, key.get(), false, value));
    KrAutoValue<> held;
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.execValueToValue(value.type, value, held.out()) &&
                context.convertToString(held.get(), text.out()));
    return KrTestText(text.get());
  };
  const std::string variables = keyed("F,twice");
  EXPECT_NE(variables.find('x'), std::string::npos) << variables;
  EXPECT_NE(variables.find('y'), std::string::npos) << variables;
  EXPECT_EQ(keyed("Ftwice"), "") << "no comma";
  EXPECT_EQ(keyed("M,twice"), "") << "no message handler of the name";
  EXPECT_EQ(set(shape, "qivAvailableHandlers", "x"), "361,0,0");

  KrAutoValue<__KrArray> uses;
  ASSERT_TRUE(shape->getArrayProp(context, 0, kKrPropertyQivbehavioruses, false, uses.out()));
  EXPECT_TRUE(KrArrayIsEmpty(uses.get())) << "nobody's behaviour";
  EXPECT_EQ(get(shape, "penBack"), "");
  EXPECT_EQ(set(shape, "fillBack", "red"), "");
  EXPECT_EQ(get(shape, "fillBack"), "");
}

}  // namespace
