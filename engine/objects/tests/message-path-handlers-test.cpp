// What development tools read of the message path: the objects a message
// would pass, each once with its behaviours, and the handlers of all their
// scripts, private ones of the object itself only.
#include <memory>
#include <sstream>

#include "engine/objects/object-path-list.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/runtime/interface.h"
#include "foundation/proper-list.h"

namespace {

class MessagePathHandlersTest : public KrScriptedTreeTest {
 protected:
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
    KrObjectPathList *list = nullptr;
    EXPECT_TRUE(KrObjectCollectMessagePath(object, list));
    std::unique_ptr<KrObjectPathList> held(list);
    std::string text;
    for (uint32_t index = 0; index < list->getCount(); ++index) {
      const std::string word = nameOf(list->get(index));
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
    for (uint32_t index = 0; lines.get() != nullptr && index < KrProperListGetLength(lines.get()); ++index)
      answer.push_back(KrTestText(static_cast<__KrString *>(KrProperListFetchElementAtIndex(lines.get(), index))));
    return answer;
  }
};

TEST_F(MessagePathHandlersTest, ThePathRunsFromTheFrontScriptsToTheStacksInUse) {
  ASSERT_TRUE(KrScriptListAppend(KrFrontScripts, front));
  useBehaviour(button, 1);
  useBehaviour(group, 1);
  KrStack *in_use[] = {library, stack};
  KrStacksInUse = in_use;
  KrStacksInUseCount = 2;
  EXPECT_EQ(path(button), "Front OK B1 - - Main dispatch Library")
      << "the group's behaviour B1 and the stack in use Main only once";
  EXPECT_EQ(path(library), "Front Library dispatch Main") << "the object is not added again as a stack in use";

  KrScriptListMarkRemoved(front, KrFrontScripts);
  EXPECT_EQ(path(button), "OK B1 - - Main dispatch Library") << "a removed front script is not on the path";
}

TEST_F(MessagePathHandlersTest, HandlersOfThePathListPrivateOnesOfTheObjectOnly) {
  setScript(button, "on mouseUp\nend mouseUp\nprivate command secret\nend secret\n");
  setScript(group, "private command hidden\nend hidden\non grouped\nend grouped\n");
  setScript(behaviour, "function shared\nend shared\n");
  setScript(card, "on carded\nend carded\n");
  useBehaviour(button, 1);

  const std::vector<std::string> lines = handlers(button);
  std::vector<std::string> names;
  for (const std::string &line : lines) {
    std::istringstream words(line);
    std::string kind, handler;
    words >> kind >> handler;
    names.push_back(kind + " " + handler);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"M mouseUp", "PM secret", "F shared", "M grouped", "M carded"}));
  KrAutoValue<__KrString> long_id;
  ASSERT_TRUE(button->formatName(kKrNameFormLongId, 0, long_id.out()));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(KrTestText(long_id.get())), std::string::npos) << "each object's first line names it";
  EXPECT_EQ(lines[1].find("button"), std::string::npos) << lines[1];
}

}  // namespace
