// What development tools read of scripts and the message path: the objects
// a message would pass, each once with its behaviours, the handlers of all
// their scripts (private ones of the object itself only), and the
// structured descriptions of scripts.
#include <map>
#include <memory>
#include <sstream>

#include "engine/objects/object-path-list.h"
#include "engine/objects/script-lists.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"
#include "foundation/array.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"

namespace {

// Turns what the tools read into plain text or lists of text, so that a test compares a whole
// answer at once and a failure prints both sides.
class MessagePathHandlersTest : public KrScriptedTreeTest {
 protected:
  // The stacks in use are a global pointer and count, and a test may point them at an array on its
  // own stack. That array is gone once the test body returns, so both are cleared before the base
  // class takes the tree down.
  void TearDown() override {
    KrStacksInUse = nullptr;
    KrStacksInUseCount = 0;
    KrScriptedTreeTest::TearDown();
  }

  static std::string nameOf(KrObject *object) {
    return object->getName() != nullptr ? KrTestText(KrNameGetString(object->getName())) : "";
  }
  // The path's objects by name ("-" for an unnamed one).
  std::string path(KrObject *object) {
    // The collector hands back a new list through the reference, and the unique_ptr below frees it
    // when the text is built.
    KrObjectPathList *list = nullptr;
    EXPECT_TRUE(KrObjectCollectMessagePath(object, list));
    std::unique_ptr<KrObjectPathList> held(list);
    std::string text;
    for (uint32_t index = 0; index < list->getCount(); ++index) {
      const std::string word = nameOf(list->get(index));
      // The space goes in front of each word but the first, so a button "OK" in an unnamed group
      // gives "OK -".
      text += (text.empty() ? "" : " ") + (word.empty() ? std::string("-") : word);
    }
    return text;
  }
  // The effective handler listing, one line each.
  std::vector<std::string> handlers(KrObject *object) {
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrProperList> lines;
    object->listMessagePathHandlers(context, lines.out());
    EXPECT_FALSE(context.hasError());
    std::vector<std::string> answer;
    // A listing that was never set counts as empty, so the loop tests the pointer before it asks
    // for the length.
    for (uint32_t index = 0; lines.get() != nullptr && index < KrProperListGetLength(lines.get()); ++index)
      answer.push_back(KrTestText(static_cast<__KrString *>(KrProperListFetchElementAtIndex(lines.get(), index))));
    return answer;
  }

  // A value as text: arrays as {key=value ...} in key order, proper lists
  // as [a b].
  static std::string show(__KrValue *value) {
    // Calls itself for the elements of lists and arrays, so a nested description comes out as one
    // line of text.
    switch (KrValueGetTypeCode(value)) {
      case kKrValueTypeCodeBoolean:
        return value == kKrTrue ? "true" : "false";
      case kKrValueTypeCodeNumber:
        // Numbers are shown as integers, which is enough for line numbers and for a constant such
        // as 10; a fraction would not show.
        return std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
      case kKrValueTypeCodeName:
        return KrTestText(KrNameGetString(static_cast<__KrName *>(value)));
      case kKrValueTypeCodeString:
        return KrTestText(static_cast<__KrString *>(value));
      case kKrValueTypeCodeProperList: {
        std::string text = "[";
        auto *list = static_cast<__KrProperList *>(value);
        for (uint32_t index = 0; index < KrProperListGetLength(list); ++index)
          text += (index == 0 ? "" : " ") + show(KrProperListFetchElementAtIndex(list, index));
        return text + "]";
      }
      case kKrValueTypeCodeArray: {
        // The map sorts the entries by key text, so the expected strings do not depend on the
        // order in which the array hands out its keys.
        std::map<std::string, std::string> entries;
        uintptr_t position = 0;
        __KrName *key;
        __KrValue *element;
        while (KrArrayIterate(static_cast<__KrArray *>(value), position, key, element))
          entries[KrTestText(KrNameGetString(key))] = show(element);
        std::string text = "{";
        // A text of length 1 holds just the opening brace, so the first entry gets no space before
        // it.
        for (const auto &[key_text, element_text] : entries)
          text += (text.size() == 1 ? "" : " ") + key_text + "=" + element_text;
        return text + "}";
      }
      default:
        return "?";
    }
  }
  // Reads the script description property through the same call for both forms; `effective`
  // chooses between the object's own script and its whole path. A failed read gives the error list
  // in angle brackets, so the comparison fails with the reason in view.
  std::string description(KrObject *object, bool effective) {
    KrExecContext context(object, nullptr, nullptr);
    KrAutoValue<> value;
    if (!object->getValueProp(context, 0, kKrPropertyQivscriptdescription, effective, value.out()))
      return "<" + KrTestErrorListText(KrExecErrors) + ">";
    return show(value.get());
  }
};

// For the button the path is the front script, the button, its behaviour B1, the unnamed group and
// card, the stack Main, the dispatch object and then the stacks in use. The group's use of B1 adds
// nothing, as B1 already stands after the button.
TEST_F(MessagePathHandlersTest, ThePathRunsFromTheFrontScriptsToTheStacksInUse) {
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
  useBehaviour(button, 1);
  useBehaviour(group, 1);
  // Main comes second here but is already on the button's path as its parent, so this list adds
  // Library alone. From Library it is the other way round: Library is skipped and Main is added
  // after dispatch.
  KrStack *in_use[] = {library, stack};
  KrStacksInUse = in_use;
  KrStacksInUseCount = 2;
  EXPECT_EQ(path(button), "Front OK B1 - - Main dispatch Library")
      << "the group's behaviour B1 and the stack in use Main only once";
  EXPECT_EQ(path(library), "Front Library dispatch Main") << "the object is not added again as a stack in use";

  // The entry is marked as removed, and the path has to pass over such a mark.
  KrScriptListMarkRemoved(front, KrFrontScripts);
  EXPECT_EQ(path(button), "OK B1 - - Main dispatch Library") << "a removed front script is not on the path";
}

// An object's handlers come before its behaviour's, and those before its parents'. The button's
// private `secret` is listed, while the group's private `hidden` is not, since a message from the
// button could not reach it.
TEST_F(MessagePathHandlersTest, HandlersOfThePathListPrivateOnesOfTheObjectOnly) {
  setScript(button, "on mouseUp\nend mouseUp\nprivate command secret\nend secret\n");
  setScript(group, "private command hidden\nend hidden\non grouped\nend grouped\n");
  setScript(behaviour, "function shared\nend shared\n");
  setScript(card, "on carded\nend carded\n");
  useBehaviour(button, 1);

  const std::vector<std::string> lines = handlers(button);
  std::vector<std::string> names;
  for (const std::string &line : lines) {
    // A line starts with the kind and the handler's name, and the words after them are dropped
    // here. The kind is M for a message handler and F for a function, with a P in front when it is
    // private: `private command secret` gives "PM secret".
    std::istringstream words(line);
    std::string kind, handler;
    words >> kind >> handler;
    names.push_back(kind + " " + handler);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"M mouseUp", "PM secret", "F shared", "M grouped", "M carded"}));
  // The object is named by its long id on the first of its lines. The second line belongs to the
  // same button, so it must not contain the word "button" again.
  KrAutoValue<__KrString> long_id;
  ASSERT_TRUE(button->formatName(kKrNameFormLongId, 0, long_id.out()));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(KrTestText(long_id.get())), std::string::npos) << "each object's first line names it";
  EXPECT_EQ(lines[1].find("button"), std::string::npos) << lines[1];
}

TEST_F(MessagePathHandlersTest, AScriptIsDescribedWithItsDeclarationsAndHandlers) {
  setScript(button,
            "constant kLimit = 10\nlocal sCount\nglobal gShared\n"
            "on mouseUp pButton\n  global gClick\n  local tX\nend mouseUp\n"
            "private function helper a, b\nend helper\n"
            "getprop size\nend size\n");
  EXPECT_EQ(description(button, false),
            "{constants={kLimit=10} globals=[gShared] "
            "handlers={helper={constants=[] end_line=9 globals=[] is_private=true locals=[it] parameters=[a b] "
            "start_line=8 type=function} "
            "mouseUp={constants=[] end_line=7 globals=[gClick] is_private=false locals=[it tX] "
            "parameters=[pButton] start_line=4 type=command} "
            "size={constants=[] end_line=11 globals=[] is_private=false locals=[it] parameters=[] start_line=10 "
            "type=getprop}} "
            "locals=[sCount] valid=true}");

  // The `if` has no condition, so the script does not compile and its description holds nothing
  // but valid=false. A card without a script is valid, with every part empty.
  setScript(group, "on mouseUp\n  if\nend mouseUp\n");
  EXPECT_EQ(description(group, false), "{valid=false}");
  EXPECT_EQ(description(card, false), "{constants={} globals=[] handlers={} locals=[] valid=true}")
      << "no script";
}

// The keys are places on the path: 1 the button, 2 the group, 3 the card, 4 the stack. The first
// entry has the full description with private handlers, the stack's has its handlers and validity
// but no constants, globals or locals.
TEST_F(MessagePathHandlersTest, TheEffectiveDescriptionListsThePathUnderNumbers) {
  setScript(button, "on mouseUp\nend mouseUp\nprivate command mine\nend mine\n");
  setScript(stack, "private command theirs\nend theirs\non opened\nend opened\n");
  KrAutoValue<__KrString> button_id, stack_id;
  ASSERT_TRUE(button->formatName(kKrNameFormLongId, 0, button_id.out()));
  ASSERT_TRUE(stack->formatName(kKrNameFormLongId, 0, stack_id.out()));
  const std::string text = description(button, true);
  // Searching backwards from position 0 can match at the start alone, so this tests how the text
  // begins. `mine` is the first handler because show() sorts the names.
  EXPECT_EQ(text.rfind("{1={description={constants={} globals=[] handlers={mine=", 0), 0u) << text;
  EXPECT_NE(text.find("object=" + KrTestText(button_id.get()) + "}"), std::string::npos) << text;
  EXPECT_NE(text.find("4={description={handlers={opened={end_line=4 is_private=false parameters=[] start_line=3 "
                      "type=command}} valid=true} object=" +
                      KrTestText(stack_id.get()) + "}"),
            std::string::npos)
      << "the stack's private handler is left out: " << text;
}

}  // namespace
