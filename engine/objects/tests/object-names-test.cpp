// Object names: every form of the name and id properties over small object
// trees (named and unnamed objects, stacks with and without a file, a
// substack, HyperCard addressing, templates), and setting and comparing names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/tests/object-fixture.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// Builds loose object trees by owner links and owns what it builds. Objects made through add are
// deleted in TearDown, so a test must not delete one itself.
class ObjectNamesTest : public KrObjectTest {
 protected:
  void TearDown() override {
    // Children first, so that no owner dies under a living child.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
    objects.clear();
    KrObjectTest::TearDown();
  }

  // An object of the class with an id, an optional name and an owner.
  template <typename T>
  T *add(uint32_t id, const char *name, KrObject *owner) {
    T *object = make<T>();
    object->setId(id);
    // A null name leaves the object unnamed, which is the state that makes the name forms fall
    // back to the id. The owner is set through the parent link alone; the object is not appended
    // to any list of the owner.
    if (name != nullptr) {
      EXPECT_TRUE(object->setNameFromCString(name));
    }
    if (owner != nullptr) object->setParent(owner);
    objects.push_back(object);
    return object;
  }

  // Returns the formatted text and releases the string that formatName hands out. An empty answer
  // is legitimate, as for an unnamed stack without a file, so a failed call is reported as a test
  // failure instead of being left to look like one. The pending error is reset so that it does not
  // reach the next case.
  std::string text(KrObject *object, uint32_t form) {
    __KrString *result = nullptr;
    if (!object->formatName(form, 0, result)) {
      ADD_FAILURE() << "form " << form << " failed";
      KrErrorReset();
      return "";
    }
    std::string answer = KrTestText(result);
    KrValueRelease(result);
    return answer;
  }

  std::vector<KrObject *> objects;
};

constexpr uint32_t kName = kKrNameFormName;
constexpr uint32_t kShortName = kKrNameFormShortName;
constexpr uint32_t kAbbrName = kKrNameFormAbbreviatedName;
constexpr uint32_t kLongName = kKrNameFormLongName;
constexpr uint32_t kId = kKrNameFormId;
constexpr uint32_t kShortId = kKrNameFormShortId;
constexpr uint32_t kAbbrId = kKrNameFormAbbreviatedId;
constexpr uint32_t kLongId = kKrNameFormLongId;
// Differs from the long name where the stack has a file: the long name of the filed stack shows
// the path, this form shows the name Filed.
constexpr uint32_t kStackName = kKrNameFormLongStackName;

// The trees: stack "Main" with no file and its substacks, stack "Filed"
// with a file, and stack "HC" under HyperCard addressing; the objects are
// found by a tag.
TEST_F(ObjectNamesTest, FormsOverObjectTrees) {
  KrStack *main = add<KrStack>(1001, "Main", nullptr);
  KrCard *intro = add<KrCard>(1002, "Intro", main);
  KrCard *unnamed_card = add<KrCard>(1003, nullptr, main);
  KrGroup *panel = add<KrGroup>(1004, "Panel", intro);
  KrButton *ok = add<KrButton>(1005, "OK", panel);
  KrButton *unnamed_button = add<KrButton>(1006, nullptr, intro);
  KrField *notes = add<KrField>(1007, "Notes", unnamed_card);
  KrAudioClip *beep = add<KrAudioClip>(1008, "Beep", main);
  // The id is above 2147483647, the largest signed 32-bit number. Formatting it as signed would
  // print -1294967296, so this object holds the id to unsigned output.
  KrButton *large_id = add<KrButton>(3000000000u, nullptr, intro);
  KrStack *sub = add<KrStack>(1010, "Sub", main);
  KrCard *sub_card = add<KrCard>(1011, nullptr, sub);
  KrStack *unnamed_sub = add<KrStack>(1012, nullptr, main);
  KrStack *unnamed_main = add<KrStack>(1013, nullptr, nullptr);

  KrStack *filed = add<KrStack>(2001, "Filed", nullptr);
  KrAutoValue<__KrString> path(KrTestString("C:/Projects/filed.krs"));
  filed->setFileName(path.get());
  KrCard *filed_card = add<KrCard>(2002, "Start", filed);
  KrButton *filed_button = add<KrButton>(2003, "Go", filed_card);
  KrStack *filed_sub = add<KrStack>(2004, "Help", filed);

  KrStack *hc = add<KrStack>(3001, "HC", nullptr);
  // The flag sits on the stack, and the controls and groups below must find it by walking up their
  // owners.
  hc->setFlag(true, kKrStackFlagHCAddressing);
  KrCard *hc_card = add<KrCard>(3002, "One", hc);
  // This group belongs to the stack directly while card_group belongs to a card. That difference
  // in owner makes the long id read bkgnd id 3003 for the one and group id 3006 for the other.
  KrGroup *background = add<KrGroup>(3003, "Bg", hc);
  KrField *bg_field = add<KrField>(3004, "Title", background);
  KrField *card_field = add<KrField>(3005, "Body", hc_card);
  KrGroup *card_group = add<KrGroup>(3006, nullptr, hc_card);

  // Having no owner is what marks these as templates. The long forms then give the template's
  // name, while the plain name form still falls back to the id, which is 0.
  KrButton *template_button = add<KrButton>(0, nullptr, nullptr);
  KrColorPalette *template_palette = add<KrColorPalette>(0, nullptr, nullptr);

  struct Case {
    KrObject *object;
    uint32_t form;
    const char *text;
  };
  // A long form joins the object's own part to that of each owner up to the main stack. For the OK
  // button, the long id runs through button 1005, group 1004 and card 1002, then ends in the
  // stack's name, since a stack in a long form is given by file or name and not by id. A stack
  // with neither has no long form and gives an empty text without an error.
  const Case cases[] = {
      // A named button inside a group on a named card.
      {ok, kName, "button \"OK\""},
      {ok, kShortName, "OK"},
      {ok, kAbbrName, "button \"OK\""},
      {ok, kLongName, "button \"OK\" of group \"Panel\" of card \"Intro\" of stack \"Main\""},
      {ok, kId, "1005"},
      {ok, kShortId, "1005"},
      {ok, kAbbrId, "button id 1005"},
      {ok, kLongId, "button id 1005 of group id 1004 of card id 1002 of stack \"Main\""},
      {ok, kStackName, "button \"OK\" of group \"Panel\" of card \"Intro\" of stack \"Main\""},
      // Without a name every name form falls back to the id.
      {unnamed_button, kName, "button id 1006"},
      {unnamed_button, kShortName, "button id 1006"},
      {unnamed_button, kAbbrName, "button id 1006"},
      {unnamed_button, kLongName, "button id 1006 of card \"Intro\" of stack \"Main\""},
      {unnamed_card, kLongName, "card id 1003 of stack \"Main\""},
      {notes, kLongName, "field \"Notes\" of card id 1003 of stack \"Main\""},
      {notes, kLongId, "field id 1007 of card id 1003 of stack \"Main\""},
      {beep, kName, "audioclip \"Beep\""},
      {beep, kLongName, "audioclip \"Beep\" of stack \"Main\""},
      {large_id, kShortId, "3000000000"},
      {large_id, kAbbrId, "button id 3000000000"},
      // Stacks: by name, by file, substacks by name after their main stack.
      {main, kName, "stack \"Main\""},
      {main, kAbbrId, "stack id 1001"},
      {main, kLongName, "stack \"Main\""},
      {main, kLongId, "stack \"Main\""},
      {unnamed_main, kLongName, ""},
      {unnamed_main, kName, "stack id 1013"},
      {sub, kLongId, "stack \"Sub\" of stack \"Main\""},
      {sub, kLongName, "stack \"Sub\" of stack \"Main\""},
      {sub_card, kLongId, "card id 1011 of stack \"Sub\" of stack \"Main\""},
      {unnamed_sub, kLongId, ""},
      {filed, kLongName, "stack \"C:/Projects/filed.krs\""},
      {filed, kLongId, "stack \"C:/Projects/filed.krs\""},
      {filed, kStackName, "stack \"Filed\""},
      {filed, kShortName, "Filed"},
      {filed_button, kLongId, "button id 2003 of card id 2002 of stack \"C:/Projects/filed.krs\""},
      {filed_button, kStackName, "button \"Go\" of card \"Start\" of stack \"Filed\""},
      {filed_sub, kLongId, "stack \"Help\" of stack \"C:/Projects/filed.krs\""},
      // HyperCard addressing: card and background controls, backgrounds.
      {bg_field, kName, "bkgnd field \"Title\""},
      {bg_field, kAbbrId, "bkgnd field id 3004"},
      {bg_field, kLongName, "bkgnd field \"Title\" of bkgnd \"Bg\" of stack \"HC\""},
      {card_field, kName, "card field \"Body\""},
      {card_field, kLongId, "card field id 3005 of card id 3002 of stack \"HC\""},
      {background, kName, "group \"Bg\""},
      {background, kLongId, "bkgnd id 3003 of stack \"HC\""},
      {card_group, kLongId, "group id 3006 of card id 3002 of stack \"HC\""},
      // Templates have no owner.
      {template_button, kLongName, "the templateButton"},
      {template_button, kLongId, "the templateButton"},
      {template_button, kName, "button id 0"},
      {template_palette, kLongName, "the templateColorPalette"},
  };
  for (const Case &c : cases) EXPECT_EQ(text(c.object, c.form), c.text) << "form " << c.form << " of " << c.text;
}

TEST_F(ObjectNamesTest, DeadOwnerReadsAsTemplate) {
  KrStack *stack = add<KrStack>(1001, "Main", nullptr);
  // Made without add because the test deletes the card itself; in the vector it would be deleted a
  // second time. It is given no id, hence the card id 0 in the first expectation.
  KrCard *card = make<KrCard>();
  card->setParent(stack);
  KrButton *button = add<KrButton>(1003, "B", card);
  EXPECT_EQ(text(button, kLongName), "button \"B\" of card id 0 of stack \"Main\"");
  delete card;
  // The button's link to its deleted card must read as no owner at all, not as a stale pointer.
  // The long form then treats the button as a template even though it has a name and an id.
  EXPECT_EQ(text(button, kLongName), "the templateButton");
  EXPECT_EQ(text(button, kName), "button \"B\"");
}

TEST_F(ObjectNamesTest, UnknownFormFailsWithAnError) {
  KrButton *button = add<KrButton>(5, "B", nullptr);
  // The numbers are not name forms, so formatName must refuse each one and raise an error.
  // Resetting the error in each round makes the next check see a new error and not the last one.
  // The text helper is avoided, since it counts a refusal as a test failure.
  for (uint32_t form : {0u, 216u, 225u, 742u, 744u}) {
    __KrString *result = nullptr;
    EXPECT_FALSE(button->formatName(form, 0, result)) << form;
    EXPECT_TRUE(KrErrorIsPending()) << form;
    KrErrorReset();
  }
}

TEST_F(ObjectNamesTest, NamesCompareCaselessly) {
  KrButton *button = add<KrButton>(5, "Next Page", nullptr);
  __KrName *same;
  ASSERT_TRUE(KrNameCreateWithNativeChars("NEXT page", 9, same));
  __KrName *other;
  // A name that merely begins the button's name must not match, so the comparison covers the whole
  // length.
  ASSERT_TRUE(KrNameCreateWithNativeChars("Next", 4, other));
  EXPECT_TRUE(button->hasName(same));
  EXPECT_FALSE(button->hasName(other));
  // Setting a null name leaves the button equal to the empty name, and its name form goes back to
  // the id.
  button->setName(nullptr);
  EXPECT_TRUE(button->hasName(kKrEmptyName));
  EXPECT_EQ(text(button, kName), "button id 5");
  // Creating a name hands the test a reference of its own, which it has to release.
  KrValueRelease(same);
  KrValueRelease(other);
}

}  // namespace
