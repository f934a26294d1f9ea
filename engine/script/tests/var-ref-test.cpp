// Variable references: bracketed keys parse into key expressions, and resolve
// to containers whose paths name array elements, through by-reference
// parameters and behaviours' copies too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/script-point.h"
#include "engine/script/tests/variable-test-text.h"
#include "engine/script/var-ref.h"
#include "foundation/tests/foundation-fixture.h"

namespace {

// The handler frames and behaviour copies that a running call would give.
class FakeFrames : public KrVarRefFrames {
 public:
  // An index past the end gives null, so a test lists just the slots it needs.
  KrVariable *getLocal(KrScriptHandler *, uint16_t index) override { return index < locals.size() ? locals[index] : nullptr; }
  KrContainer *getParameterContainer(KrScriptHandler *, uint16_t index) override {
    return index < parameters.size() ? parameters[index] : nullptr;
  }
  // Any use other than first_use gets the second copy, and the variable's index is ignored, so a
  // test can tell two objects apart but not two variables of one behaviour.
  KrVariable *getBehaviourVariable(KrParentScriptUse *use, uint16_t) override {
    return use == first_use ? first_copy : second_copy;
  }

  std::vector<KrVariable *> locals;
  std::vector<KrContainer *> parameters;
  KrParentScriptUse *first_use = nullptr;
  KrVariable *first_copy = nullptr;
  KrVariable *second_copy = nullptr;
};

// The fixture owns what the helpers make: values and names go into one list and variables into
// another, and TearDown frees both, so tests use the pointers without releasing them. The nodes
// are the exception and are deleted by the test or by Resolved.
class VarRefTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KrErrorListsCreate());
    ASSERT_TRUE(KrVariableCreateWithName(Name("v"), variable));
    // The frames are a global that references consult when they run, so the earlier pointer is
    // kept and put back in TearDown.
    handlers_frames = KrTheVarRefFrames;
    KrTheVarRefFrames = &frames;
  }
  void TearDown() override {
    KrTheVarRefFrames = handlers_frames;
    // Variables go before the values, so the names they were created with are still held while
    // they are destroyed.
    for (KrVariable *made : made_variables) KrVariableDestroy(made);
    KrVariableDestroy(variable);
    for (__KrValue *value : values) KrValueRelease(value);
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }
  __KrName *Name(const char *text) {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), name));
    values.push_back(name);
    return name;
  }
  __KrString *String(const char *text) {
    values.push_back(KrTestString(text));
    return static_cast<__KrString *>(values.back());
  }
  __KrNumber *Number(int32_t number) {
    __KrNumber *value = nullptr;
    EXPECT_TRUE(KrNumberCreateWithInteger(number, value));
    values.push_back(value);
    return value;
  }
  // An array of the given keys, each holding its value.
  __KrArray *Array(std::vector<std::pair<__KrName *, __KrValue *>> pairs) {
    __KrArray *array = nullptr;
    EXPECT_TRUE(KrArrayCreateMutable(array));
    for (auto &pair : pairs) EXPECT_TRUE(KrArrayStoreValue(array, false, pair.first, pair.second));
    values.push_back(array);
    return array;
  }
  KrVariable *Variable(const char *name) {
    KrVariable *made = nullptr;
    EXPECT_TRUE(KrVariableCreateWithName(Name(name), made));
    made_variables.push_back(made);
    return made;
  }
  // A reference to `variable` whose keys come from the given key text.
  KrVarRef *Parse(const char *keys, KrParseStatus expected = kKrParseStatusNormal) {
    // The node comes back even when parsing fails, and the caller must delete it in both cases.
    // The reader is a member so that a test can go on reading where the keys ended.
    KrVarRef *node = new (std::nothrow) KrVarRef(variable);
    EXPECT_TRUE(reader.initWithText(String(keys)));
    EXPECT_EQ(node->parseKeys(reader), expected);
    return node;
  }
  // A reference to the variable with literal keys of the given values.
  KrVarRef *WithKeys(KrVarRef *node, std::vector<__KrValue *> keys) {
    // The literal is handed over to the node, and the test keeps no pointer to it.
    for (__KrValue *key : keys) EXPECT_TRUE(node->addKey(new (std::nothrow) KrLiteral(key)));
    return node;
  }
  // This deletes the node it is given, so it suits nodes made for a single check. The path is read
  // after the deletion, which means the container must not depend on the node's own keys.
  std::string Resolved(KrVarRef *node) {
    KrContainer container;
    bool resolved = node->resolve(context, container);
    delete node;
    return resolved ? Path(container) : "failed";
  }
  std::string Path(const KrContainer &container) {
    std::string path;
    const KrKeyPath keys = container.getPath();
    for (size_t i = 0; i < keys.size; ++i) {
      KrAutoValue<__KrName> key;
      EXPECT_TRUE(KrArrayKeyCopyName(keys[i], key.out()));
      // A slash goes before every key, so no keys at all gives "" while one key with an empty name
      // gives "/".
      path += "/" + KrTestText(KrNameGetString(key.get()));
    }
    return path;
  }

  KrExecContext context{nullptr, nullptr, nullptr};
  KrScriptPoint reader;
  FakeFrames frames;
  KrVarRefFrames *handlers_frames = nullptr;
  KrVariable *variable = nullptr;
  std::vector<KrVariable *> made_variables;
  std::vector<__KrValue *> values;
};

TEST_F(VarRefTest, BracketedKeysParseAndTheNextTokenIsLeftForTheCaller) {
  struct Case {
    const char *text;
    uint32_t keys;
    const char *path;
    const char *left;  // the token after the keys, or null at the end
  };
  // The first two cases have no key, which is a plain reference and no error. In "[1 + 2]+" the
  // plus inside the brackets belongs to the key, which evaluates to 3, and the one after them
  // belongs to the caller.
  const Case kCases[] = {
      {"", 0, "", nullptr},
      {"next", 0, "", "next"},
      {"[\"a\"]", 1, "/a", nullptr},
      {"[\"a\"][\"b\"] then", 2, "/a/b", "then"},
      {" [\"a\"] [\"b\"] [\"c\"]", 3, "/a/b/c", nullptr},
      {"[1 + 2]+", 1, "/3", "+"},
      {"[\"x\" & \"y\"]\nmore", 1, "/xy", nullptr},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrVarRef *node = Parse(c.text);
    EXPECT_EQ(node->getKeyCount(), c.keys);
    KrContainer container;
    ASSERT_TRUE(node->resolve(context, container));
    EXPECT_EQ(container.getVariable(), variable);
    EXPECT_EQ(Path(container), c.path);
    KrCharClass token_class;
    // To know that no further key follows, parseKeys has to look at the next token. This read
    // shows that it gives the token back, since otherwise "then" would be lost.
    KrParseStatus status = reader.next(token_class);
    if (c.left == nullptr) {
      EXPECT_NE(status, kKrParseStatusNormal);
    } else {
      ASSERT_EQ(status, kKrParseStatusNormal);
      EXPECT_EQ(KrTestText(reader.getTokenString()), c.left);
    }
    delete node;
  }
  EXPECT_EQ(KrTestErrors(*KrParseErrors), "");
}

TEST_F(VarRefTest, MalformedKeysAreParseErrors) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case kCases[] = {
      {"[]", "442"},
      {"[\"a\"", "443"},
      {"[\"a\" \"b\"]", "443"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.text);
    KrParseErrors->clear();
    // Parse itself checks the status; the node it returns is of no use after the error but still
    // has to be deleted.
    delete Parse(c.text, kKrParseStatusError);
    EXPECT_TRUE(KrTestRecorded(*KrParseErrors, c.error)) << KrTestErrors(*KrParseErrors);
  }
  std::string many;
  // A reference takes at most 255 keys. The text with 255 parses, and one more "[1]" gives the
  // same error number as an empty pair of brackets.
  for (int i = 0; i < 255; ++i) many += "[1]";
  KrParseErrors->clear();
  KrVarRef *node = Parse(many.c_str());
  EXPECT_EQ(node->getKeyCount(), 255u);
  delete node;
  many += "[1]";
  delete Parse(many.c_str(), kKrParseStatusError);
  EXPECT_TRUE(KrTestRecorded(*KrParseErrors, "442")) << KrTestErrors(*KrParseErrors);
}

TEST_F(VarRefTest, KeysThatAreSequencesNumbersOrTextAddressTheSameElement) {
  __KrName *a = Name("a");
  __KrName *b = Name("b");
  __KrName *one = Name("1");
  __KrName *two = Name("2");
  // An array whose keys run 1, 2 and so on is a sequence, and as a key it stands for its elements
  // in turn, so {1: a, 2: b} means the same as [a][b].
  __KrArray *sequence = Array({{one, a}, {two, b}});
  // Element 1 is itself a sequence and is unfolded in place: {1: {1: a}, 2: "b"} gives a and then
  // b.
  __KrArray *nested = Array({{one, Array({{one, a}})}, {two, String("b")}});
  struct Case {
    const char *name;
    std::vector<__KrValue *> keys;
    const char *path;
  };
  // A number and a text with the same digits must lead to the same name, 2. The empty array has no
  // elements to unfold, yet it is not dropped: it counts as one key with an empty name, hence "/".
  const std::vector<Case> kCases = {
      {"two names", {a, b}, "/a/b"},
      {"a sequence", {sequence}, "/a/b"},
      {"a nested sequence", {nested}, "/a/b"},
      {"a sequence after a key", {Number(7), sequence}, "/7/a/b"},
      {"a number", {Number(2)}, "/2"},
      {"a text", {String("2")}, "/2"},
      {"the empty array", {kKrEmptyArray}, "/"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Resolved(WithKeys(new (std::nothrow) KrVarRef(variable), c.keys)), c.path);
  }
  EXPECT_EQ(KrTestErrors(*KrExecErrors), "");

  // Storing through one form and reading through another finds the element.
  KrVarRef *writer = WithKeys(new (std::nothrow) KrVarRef(variable), {a, b});
  ASSERT_TRUE(writer->set(context, String("found"), kKrStoreModeInto));
  delete writer;
  // The writer used two keys and this one uses a single sequence, so finding the text shows that
  // both end at the same element and not just at paths that print alike.
  KrVarRef *reader_node = WithKeys(new (std::nothrow) KrVarRef(variable), {sequence});
  KrExecValue value{};
  reader_node->eval(context, value);
  EXPECT_EQ(context.getStatus(), kKrExecStatusNormal);
  ASSERT_EQ(value.type, kKrExecValueTypeAny);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(value.valueref)), "found");
  // The value from eval belongs to the caller, who must release it.
  KrExecValueRelease(value);
  delete reader_node;
}

TEST_F(VarRefTest, AnArrayKeyThatIsNoSequenceIsAnExecutionError) {
  // Key 2 is missing between 1 and 3, so the array is not a sequence and cannot be turned into a
  // path.
  __KrArray *gapped = Array({{Name("1"), Name("a")}, {Name("3"), Name("b")}});
  KrVarRef *node = WithKeys(new (std::nothrow) KrVarRef(variable), {gapped});
  KrExecValue value{};
  node->eval(context, value);
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  EXPECT_TRUE(KrTestRecorded(*KrExecErrors, "620")) << KrTestErrors(*KrExecErrors);
  // The error of eval would otherwise still be in the context when set is tried, and set has to
  // find the bad key by itself.
  context.setStatus(kKrExecStatusNormal);
  EXPECT_FALSE(node->set(context, String("x"), kKrStoreModeInto));
  // The keys are resolved before anything is stored, so a failed set leaves the variable
  // untouched.
  EXPECT_TRUE(variable->isUnset());
  delete node;
}

TEST_F(VarRefTest, AParameterByReferenceKeepsTheCallersPathAndExtendsIt) {
  KrVariable *caller = Variable("caller");
  KrContainer bound;
  bound.setVariable(caller);
  ASSERT_TRUE(KrContainerAppendKey(bound, Name("x")));
  // Slot 0 stays null for the unbound parameter at the end of the test, and slot 1 stands for a
  // call that passed caller["x"] by reference.
  frames.parameters = {nullptr, &bound};
  KrVarRef *node = WithKeys(new (std::nothrow) KrVarRef(nullptr, kKrVarRefKindParameter, 1), {Name("y")});
  // A parameter by reference has no variable of its own; it is reached through the container that
  // the caller bound.
  EXPECT_EQ(node->getVariable(context), nullptr);
  EXPECT_EQ(node->getParameterContainer(context), &bound);
  // This is the caller's part of the path, x, without the node's own key y. The two are joined
  // when the reference is resolved, giving /x/y.
  EXPECT_EQ(node->getParameterPath(context).size, 1u);
  ASSERT_TRUE(node->set(context, String("deep"), kKrStoreModeInto));
  __KrName *path[] = {Name("x"), Name("y")};
  // The value is looked up in the caller's variable directly, with a path built by hand, so the
  // check does not rely on the reference that wrote it.
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(caller->getValueAt(KrKeyPath(path, 2), false))), "deep");
  KrContainer container;
  ASSERT_TRUE(node->resolve(context, container));
  EXPECT_EQ(container.getVariable(), caller);
  EXPECT_EQ(Path(container), "/x/y");
  delete node;

  // A parameter without a bound container does not resolve.
  KrVarRef *unbound = new (std::nothrow) KrVarRef(nullptr, kKrVarRefKindParameter, 0);
  EXPECT_EQ(Resolved(unbound), "failed");
}

TEST_F(VarRefTest, HandlerLocalsAndBehaviourCopiesAreFoundAtRunTime) {
  KrVariable *local = Variable("local");
  frames.locals = {local};
  // The node has no variable, just an index, and asks the frames for the local when it is used.
  // One node can so serve many calls of the same handler.
  KrVarRef *local_node = new (std::nothrow) KrVarRef(nullptr, kKrVarRefKindVariable, 0);
  EXPECT_EQ(local_node->getVariable(context), local);
  ASSERT_TRUE(local_node->setNativeString("abc", 3));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(local->getValue())), "abc");
  local_node->clear();
  EXPECT_TRUE(local->isUnset());
  delete local_node;

  // Two objects sharing one behaviour each see their own copy.
  KrVariable *shared = Variable("shared");
  frames.first_copy = Variable("shared");
  frames.second_copy = Variable("shared");
  // The fake frames compare these addresses and never look behind them, so two distinct ints can
  // stand for two uses of a behaviour.
  int marks[2];
  frames.first_use = reinterpret_cast<KrParentScriptUse *>(&marks[0]);
  KrVarRef *node = new (std::nothrow) KrVarRef(shared, 4);
  EXPECT_TRUE(node->isScriptLocal());
  KrExecContext first(nullptr, nullptr, nullptr);
  first.setParentScriptUse(frames.first_use);
  KrExecContext second(nullptr, nullptr, nullptr);
  second.setParentScriptUse(reinterpret_cast<KrParentScriptUse *>(&marks[1]));
  ASSERT_TRUE(node->set(first, String("one"), kKrStoreModeInto));
  ASSERT_TRUE(node->set(second, String("two"), kKrStoreModeInto));
  // The fixture's context has no use of a behaviour set, so this write goes to the shared variable
  // itself. That makes three stores through one node, told apart by the context alone.
  ASSERT_TRUE(node->set(context, String("own"), kKrStoreModeInto));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(frames.first_copy->getValue())), "one");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(frames.second_copy->getValue())), "two");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(shared->getValue())), "own");
  // The direct setters never go to a behaviour's copy.
  ASSERT_TRUE(node->setNativeString("direct", 6));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(shared->getValue())), "direct");
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(frames.first_copy->getValue())), "one");
  delete node;
}

TEST_F(VarRefTest, WritesThroughAReferenceUseModesRangesAndRemoval) {
  KrVarRef *node = new (std::nothrow) KrVarRef(variable);
  EXPECT_TRUE(node->isPlain());
  EXPECT_EQ(node->getVarRef(), node);
  // The variable holds its own name, as one used like an unquoted word would. Ending that state
  // drops the name; if it stayed, the text built below would still contain the "v".
  ASSERT_TRUE(variable->setValue(variable->getName()));
  variable->flags.unquotedLiteral = 1;
  node->endUnquotedLiteral();
  ASSERT_TRUE(node->set(context, String("middle"), kKrStoreModeBefore));
  ASSERT_TRUE(node->set(context, String("<"), kKrStoreModeBefore));
  KrExecValue tail{};
  tail.sint = 5;
  tail.type = kKrExecValueTypeInteger;
  // The integer is turned into text to be added after the rest, so "middle", then "<" before it,
  // then 5 after it make "<middle5".
  ASSERT_TRUE(node->setTyped(context, tail, kKrStoreModeAfter));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(variable->getValue())), "<middle5");
  // The range is an offset and a length counted from 0: {1, 6} covers "middle" in "<middle5" and
  // gives "<M5", and {0, 1} then removes the "<".
  ASSERT_TRUE(node->replaceRange(context, String("M"), KrRange{1, 6}));
  ASSERT_TRUE(node->deleteRange(context, KrRange{0, 1}));
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(variable->getValue())), "M5");
  ASSERT_TRUE(node->remove(context));
  EXPECT_TRUE(variable->isUnset());
  delete node;

  // A set flag is enough to make a reference more than plain, though the variable and the node are
  // otherwise like those above.
  variable->flags.messageBox = 1;
  KrVarRef *message_box = variable->newVarRef();
  EXPECT_FALSE(message_box->isPlain());
  delete message_box;
}

TEST_F(VarRefTest, ADeferredReferenceRunsTheCallbackBeforeItsFirstUse) {
  struct Calls {
    int count = 0;
    uint8_t answer = kKrExecStatusNormal;
  } calls;
  KrDeferredVariable *deferred = nullptr;
  ASSERT_TRUE(KrVariableCreateDeferred(
      Name("late"),
      [](void *context, KrVariable *target) -> uint8_t {
        Calls *calls = static_cast<Calls *>(context);
        calls->count += 1;
        // The callback stores how often it has run, so a second run would show as a 2 in the value
        // as well as in the count.
        target->setNumber(calls->count);
        return calls->answer;
      },
      &calls, deferred));
  // Deferred or not, it is destroyed with the other variables in TearDown.
  made_variables.push_back(deferred);
  KrVarRef *node = deferred->newVarRef();
  // The second round finds the variable already filled and must not run the callback again.
  for (int i = 0; i < 2; ++i) {
    KrExecValue value{};
    node->eval(context, value);
    EXPECT_EQ(value.type, kKrExecValueTypeDouble);
    EXPECT_EQ(value.real, 1);
  }
  EXPECT_EQ(calls.count, 1);
  delete node;

  calls.answer = kKrExecStatusError;
  // Setting the flag makes the variable wait for its callback once more, this time with an answer
  // that fails.
  deferred->flags.deferred = 1;
  KrVarRef *failing = deferred->newVarRef();
  KrContainer container;
  // The callback runs for a container as it does for a value, and its error both fails the call
  // and becomes the status of the context.
  EXPECT_FALSE(failing->evalContainer(context, container));
  EXPECT_EQ(context.getStatus(), kKrExecStatusError);
  delete failing;
}

}  // namespace
