// The behaviour registry: the hash against python3's reading of the same
// bytes, shared and released references, the table's growth and shrinking,
// resolution through stand-in stack lookups, chains with per-object script
// locals, copies, and what goes when behaviour objects and stacks go.
#include "engine/objects/behaviour-registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/objects/script-services.h"
#include "engine/objects/tests/behaviour-stacks.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/script/exec-context.h"
#include "engine/script/handler-list.h"
#include "engine/script/tests/exec-test-text.h"
#include "engine/script/variable.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// A button whose script is compiled at once, as message sending would.
class ScriptedButton : public KrProbe<KrButton> {
 public:
  using KrProbe<KrButton>::KrProbe;
  // The handler list is made on the first call and reused by later ones, so a second compile is a
  // recompile of the same script. False means that the list could not be allocated or that the
  // text did not parse.
  bool compile(const char *text) {
    if (m_handlers == nullptr) m_handlers = new (std::nothrow) KrScriptHandlerList;
    KrAutoValue<__KrString> script(KrTestString(text));
    return m_handlers != nullptr && m_handlers->parseString(this, script.get());
  }
};

// Builds stacks, buttons and behaviour references for one test and takes them down again. The
// fixture owns what stack(), control() and user() make, so a test deletes such an object through
// destroy() only. At the end the registry must hold no reference, which makes a use left
// unreleased fail the test that left it.
class BehaviourTest : public KrObjectTest {
 protected:
  void SetUp() override {
    KrObjectTest::SetUp();
    KrTheBehaviourStackHooks = {KrTestFindStack, KrTestFindControl};
    KrObjectsInstallScriptServices();
  }
  void TearDown() override {
    // Newest first: a button is listed after its card and the card after its stack, so contents
    // are deleted before their owners.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
    objects.clear();
    // The lookup lists hold plain pointers to objects deleted just above, so they are emptied
    // before another test can search them.
    s_stacks.clear();
    s_controls.clear();
    uint32_t references, buckets;
    // Asked before KrParentScriptFinalize, which drops the table: afterwards the count would say
    // nothing about uses that were left behind.
    KrParentScriptGetRegistrySize(references, buckets);
    EXPECT_EQ(references, 0u) << "references left in the registry";
    KrParentScriptFinalize();
    KrTestInstallStackAnswers();
    KrTheScriptObjectServices = nullptr;
    // These globals outlast a test. An ASSERT that returns early from the recompile test would
    // otherwise leave KrPreserveVariables at 1 for whatever runs next.
    KrBehavioursNeedResolving = 0;
    KrPreserveVariables = 0;
    KrObjectTest::TearDown();
  }

  // The fixture keeps the name in names, so callers use the returned pointer without releasing it,
  // for as long as the test runs.
  __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), made));
    names.push_back(std::make_unique<KrAutoValue<__KrName>>(made));
    return made;
  }

  // With a main stack given, the new one becomes its substack. It goes into s_stacks as well as
  // objects, the first for lookups by name, the second for deletion at the end.
  KrStack *stack(const char *stack_name, KrStack *main = nullptr) {
    KrStack *made = make<KrStack>();
    made->setName(name(stack_name));
    if (main != nullptr) made->setParent(main);
    objects.push_back(made);
    s_stacks.push_back(made);
    return made;
  }
  // A button with an id on a card of its own in the stack.
  template <typename T = ScriptedButton>
  T *control(KrStack *owner, uint32_t id) {
    // The card gets no id of its own, which is why descriptions of these buttons read "of card id
    // 0". It is listed before its button so that the reversed teardown deletes the button first.
    KrCard *card = make<KrCard>();
    card->setParent(owner);
    objects.push_back(card);
    T *made = new T(&alive);
    made->setId(id);
    made->setParent(card);
    objects.push_back(made);
    // Fields are entered here just like buttons, so a lookup by id can come upon an object of the
    // wrong kind; the resolution test relies on that.
    s_controls.push_back(made);
    return made;
  }
  // A button with no id, card or stack. It is not entered in s_controls, so it serves as a user of
  // behaviours and not as one that a reference could find.
  KrButton *user() {
    KrButton *made = make<KrButton>();
    objects.push_back(made);
    return made;
  }
  // Taken out of both lists before deletion, or teardown would delete it a second time and a
  // lookup could return it. s_stacks is left alone, so this is for controls and users, not for
  // stacks.
  void destroy(KrObject *object) {
    std::erase(objects, object);
    std::erase(s_controls, object);
    delete object;
  }

  // The reference to the behaviour this object uses, not a reference to the object itself:
  // reference(c) is about the behaviour of c.
  KrParentScript *reference(KrObject *object) { return object->getParentScript(); }
  std::string value(KrVariable *variable) {
    // A text of its own for a missing variable, so that it is not confused with a local that
    // exists and is empty, which gives "".
    if (variable == nullptr) return "(none)";
    KrExecContext context(nullptr, nullptr, nullptr);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(variable->getValue(), text.out()));
    return KrTestText(text.get());
  }
  // The behaviour objects of the object's chain, first first.
  std::vector<KrObject *> chain(KrObject *object) {
    std::vector<KrObject *> steps;
    for (KrParentScriptUse *use = object->getParentScriptUse(); use != nullptr; use = use->getNext()) {
      // A step further down the chain still belongs to the object the chain starts from, not to
      // the behaviour before it; that is how each object can have its own locals for every step.
      EXPECT_EQ(use->getObject(), object);
      // A step whose reference is unbound adds a null pointer, so expected chains can show where a
      // chain was cut.
      steps.push_back(use->getBehaviourObject());
    }
    return steps;
  }

  // In order of creation, owners before their contents; teardown depends on this order.
  std::vector<KrObject *> objects;
  std::vector<std::unique_ptr<KrAutoValue<__KrName>>> names;
};

// python3 reads the same twelve signed bytes with the same arithmetic.
TEST_F(BehaviourTest, HashAgreesWithPython) {
  // The pairs cover zero, all bits set, and bytes above 0x7F, where signed and unsigned reading
  // differ. For {0, 0} every step leaves 0, so the hash is 0.
  std::vector<std::pair<uint32_t, uint64_t>> inputs = {
      {0, 0}, {5, 1}, {1002, 0x00007F1234567890ull}, {0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull},
      {0x80808080u, 0x8081828384858687ull}, {7, 0x0123456789ABCDEFull},
  };
  for (const char *text : {"Main", "main", "Behaviours"})
    inputs.push_back({1005, uint64_t(KrNameGetCaselessSearchKey(name(text)))});
  // Python's integers do not wrap, so each sum is masked to 32 bits. A byte above 127 counts as
  // negative: 0xFF adds -1, which turns a hash of 0 into 0xFFFFFFFF before the shifts.
  std::ostringstream script;
  script << "import sys\nM = 0xFFFFFFFF\nfor line in sys.stdin:\n"
            "    i, k = (int(x) for x in line.split())\n"
            "    h = 0\n"
            "    for b in i.to_bytes(4, 'little') + k.to_bytes(8, 'little'):\n"
            "        h = (h + (b - 256 if b > 127 else b)) & M\n"
            "        h = (h + (h << 10)) & M\n"
            "        h ^= h >> 6\n"
            "    h = (h + (h << 3)) & M\n    h ^= h >> 11\n    h = (h + (h << 15)) & M\n"
            "    print(h)\n";
  // Named by process: the release and sanitizer trees run this test at once.
  const std::string stem = testing::TempDir() + "behaviour-hash-" + std::to_string(getpid());
  const std::string script_path = stem + ".py";
  const std::string input_path = stem + ".in";
  {
    FILE *file = std::fopen(script_path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(script.str().c_str(), file);
    std::fclose(file);
    file = std::fopen(input_path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    for (const auto &[id, key] : inputs) std::fprintf(file, "%u %llu\n", id, static_cast<unsigned long long>(key));
    // Closing writes out what is still buffered; python must find the whole file when it starts
    // below.
    std::fclose(file);
  }
  FILE *python = popen(("python3 " + script_path + " < " + input_path).c_str(), "r");
  ASSERT_NE(python, nullptr);
  // The script prints one hash for each input line in the same order, so the results are read in
  // step with the inputs.
  for (const auto &[id, key] : inputs) {
    unsigned long expected = 0;
    // popen starts a shell and can succeed even without python3. A missing result therefore ends
    // the test here instead of being compared as 0.
    ASSERT_EQ(std::fscanf(python, "%lu", &expected), 1);
    EXPECT_EQ(KrParentScriptHashKey(id, key), uint32_t(expected)) << id << " " << key;
  }
  // pclose waits for the script and returns its exit status, so an exception in python after the
  // last number would show here.
  EXPECT_EQ(pclose(python), 0);
  std::remove(script_path.c_str());
  std::remove(input_path.c_str());
  // Names that differ only in case must hash alike, or the second spelling would be looked for in
  // another bucket and get a reference of its own.
  EXPECT_EQ(KrParentScriptHash(1005, name("MAIN")), KrParentScriptHash(1005, name("main")));
}

// The key of a reference is the id with the caseless name: (5, Library) and (5, LIBRARY) are one,
// (6, Library) is another, so three users make two references.
TEST_F(BehaviourTest, ReferencesAreSharedCaselesslyAndGoWithTheirLastUse) {
  KrButton *first = user();
  KrButton *second = user();
  KrButton *third = user();
  ASSERT_TRUE(first->setParentScriptReference(5, name("Library")));
  // Merely setting a reference raises the flag; nothing has been resolved at this point.
  EXPECT_EQ(KrBehavioursNeedResolving, 1);
  ASSERT_TRUE(second->setParentScriptReference(5, name("LIBRARY")));
  ASSERT_TRUE(third->setParentScriptReference(6, name("Library")));
  EXPECT_EQ(reference(first), reference(second));
  EXPECT_NE(reference(first), reference(third));
  EXPECT_EQ(reference(first)->getId(), 5u);
  uint32_t references, buckets;
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(references, 2u);

  // Taking another behaviour releases the old use; the last use takes the
  // reference with it, and a later acquire makes a new, unbound one.
  KrStack *library = stack("Library");
  KrButton *target = control(library, 6);
  ASSERT_TRUE(third->resolveParentScript());
  EXPECT_EQ(reference(third)->getObject(), target);
  // This was the only use of the reference for id 6. It goes from the registry, leaving one of
  // two, and its button loses the mark of a behaviour target.
  ASSERT_TRUE(third->setParentScriptReference(5, name("library")));
  EXPECT_EQ(reference(third), reference(first));
  EXPECT_EQ(target->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(references, 1u);
  KrButton *fourth = user();
  ASSERT_TRUE(fourth->setParentScriptReference(6, name("Library")));
  // Button 6 still exists, but the new reference does not inherit the old binding. Null and not
  // unresolvable together mean that no lookup has been made yet.
  EXPECT_EQ(reference(fourth)->getObject(), nullptr);
  EXPECT_FALSE(reference(fourth)->isUnresolvable());
}

// The uses here come straight from KrParentScriptAcquire and are not tied to the holder's own
// behaviour, so the test keeps them in a vector and releases each one itself.
TEST_F(BehaviourTest, TableDoublesPastOneReferencePerBucketAndHalvesWhenSparse) {
  KrButton *holder = user();
  __KrName *library = name("Library");
  std::vector<KrParentScriptUse *> uses;
  uint32_t references, buckets;
  for (uint32_t id = 1; id <= 1025; ++id) {
    KrParentScriptUse *use = KrParentScriptAcquire(holder, id, library);
    ASSERT_NE(use, nullptr);
    uses.push_back(use);
    KrParentScriptGetRegistrySize(references, buckets);
    // Growth comes with the reference that exceeds the bucket count: 1024 references still fit
    // 1024 buckets, and the 1025th makes it 2048.
    EXPECT_EQ(buckets, id <= 1024 ? 1024u : 2048u) << id;
  }
  // Every reference is found again after the move.
  for (uint32_t id = 1; id <= 1025; ++id) {
    // Acquiring a known key adds a use and no reference. Releasing that use at once leaves the one
    // in uses, so the registry's size does not change in this loop.
    KrParentScriptUse *again = KrParentScriptAcquire(holder, id, library);
    ASSERT_EQ(again->getParentScript(), uses[id - 1]->getParentScript()) << id;
    again->release();
  }
  // Below 5/16 of 2048 buckets (640 references) the table halves.
  while (uses.size() > 640) {
    uses.back()->release();
    uses.pop_back();
  }
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(buckets, 2048u);
  // 2048 * 5 / 16 is 640, and the limit is strict: with 640 references the table keeps its 2048
  // buckets, with 639 it halves.
  uses.back()->release();
  uses.pop_back();
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(references, 639u);
  EXPECT_EQ(buckets, 1024u);
  for (uint32_t id = 1; id <= 639; ++id) {
    KrParentScriptUse *again = KrParentScriptAcquire(holder, id, library);
    ASSERT_EQ(again->getParentScript(), uses[id - 1]->getParentScript()) << id;
    again->release();
  }
  for (KrParentScriptUse *use : uses) use->release();
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(references, 0u);
  // Even an empty registry stays at 1024 buckets, so the halving stops there.
  EXPECT_EQ(buckets, 1024u);
}

// The cases are resolved one after another in the same two stacks, and the button naming itself
// comes last, so the stack flags are checked before it can affect them.
TEST_F(BehaviourTest, ResolutionBindsButtonsAndStacksAndMarksWhatItCannotFind) {
  KrStack *main = stack("Main");
  KrStack *sub = stack("Tools", main);
  KrButton *in_sub = control(sub, 20);
  KrField *field = control<KrProbe<KrField>>(main, 21);
  KrButton *self = control(main, 22);
  ASSERT_TRUE(self->setParentScriptReference(22, name("Main")));

  struct Case {
    uint32_t id;
    const char *stack;
    KrObject *bound;
  };
  const Case cases[] = {
      {20, "tools", in_sub},  // a button of a substack
      {0, "MAIN", main},      // the stack itself
      {21, "Main", nullptr},  // a field is no behaviour
      {23, "Main", nullptr},  // no such button
      {20, "Elsewhere", nullptr},
  };
  for (const Case &c : cases) {
    KrButton *object = user();
    ASSERT_TRUE(object->setParentScriptReference(c.id, name(c.stack)));
    // True even for the cases that find nothing: a missing behaviour is reported by
    // isUnresolvable(), not by the result.
    ASSERT_TRUE(object->resolveParentScript());
    EXPECT_EQ(reference(object)->getObject(), c.bound) << c.id << " of " << c.stack;
    EXPECT_EQ(reference(object)->isUnresolvable(), c.bound == nullptr) << c.id << " of " << c.stack;
    if (c.bound != nullptr) {
      EXPECT_NE(c.bound->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0) << c.id << " of " << c.stack;
    }
  }
  EXPECT_EQ(field->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
  EXPECT_NE(sub->getStackFlags() & kKrStackFlagsHoldsBehaviours, 0u);
  // Set although no button of the main stack is bound by now: 21 and 23 were refused and self is
  // resolved only below. Main itself was bound, through id 0.
  EXPECT_NE(main->getStackFlags() & kKrStackFlagsHoldsBehaviours, 0u);

  // A button naming itself keeps its own script only.
  ASSERT_TRUE(self->resolveParentScript());
  EXPECT_TRUE(reference(self)->isUnresolvable());
  EXPECT_EQ(reference(self)->getObject(), nullptr);
  EXPECT_EQ(self->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
}

// A uses B, B uses C, C uses D: A holds three uses, each with copies of its
// behaviour's script locals of A's own.
TEST_F(BehaviourTest, ChainsGiveEveryStepLocalsOfTheFirstObject) {
  KrStack *library = stack("Library");
  ScriptedButton *b = control(library, 10);
  ScriptedButton *c = control(library, 11);
  ScriptedButton *d = control(library, 12);
  ASSERT_TRUE(b->compile("local sOne = 1\n")) << KrTestErrors(*KrParseErrors);
  ASSERT_TRUE(c->compile("local sTwo = 2, sTwoMore\n"));
  ASSERT_TRUE(d->compile("local sThree = 3\n"));
  ASSERT_TRUE(b->setParentScriptReference(11, name("Library")));
  ASSERT_TRUE(c->setParentScriptReference(12, name("Library")));
  KrButton *a = user();
  ASSERT_TRUE(a->setParentScriptReference(10, name("Library")));
  // Only a is resolved here, yet the chain of b is complete afterwards too: resolving an object
  // also resolves the behaviours it leads to.
  ASSERT_TRUE(a->resolveParentScript());
  EXPECT_EQ(chain(a), (std::vector<KrObject *>{b, c, d}));
  EXPECT_EQ(chain(b), (std::vector<KrObject *>{c, d}));

  KrParentScriptUse *step = a->getParentScriptUse();
  EXPECT_EQ(value(step->getVariable(0)), "1");
  // An index past the script's last local gives null, while a local declared without a value
  // exists and is empty, as sTwoMore shows below.
  EXPECT_EQ(step->getVariable(1), nullptr);
  step = step->getNext();
  EXPECT_EQ(value(step->getVariable(0)), "2");
  EXPECT_EQ(value(step->getVariable(1)), "");
  EXPECT_EQ(KrTestText(KrNameGetString(step->getVariable(1)->getName())), "sTwoMore");
  step = step->getNext();
  EXPECT_EQ(value(step->getVariable(0)), "3");

  // A's copy is A's alone: B's copy and the script's own local keep theirs.
  a->getParentScriptUse()->getNext()->getVariable(0)->setNumber(99);
  EXPECT_EQ(value(a->getParentScriptUse()->getNext()->getVariable(0)), "99");
  EXPECT_EQ(value(b->getParentScriptUse()->getVariable(0)), "2");
  EXPECT_EQ(value(c->getCompiledScript()->getLocals()), "2");

  // The users of D, in use order, newest first.
  KrAutoValue<__KrArray> uses;
  // reference(c) is the reference to d. Its three uses are the last steps of the chains of a, b
  // and c; a has no owner and is described as the templateButton.
  ASSERT_TRUE(reference(c)->listUses(uses.out()));
  ASSERT_EQ(KrArrayGetCount(uses.get()), 3u);
  std::vector<std::string> ids;
  for (int32_t index = 1; index <= 3; ++index) {
    __KrValue *id;
    ASSERT_TRUE(KrArrayFetchValueAtIndex(uses.get(), index, id));
    ids.push_back(KrTestText(static_cast<__KrString *>(id)));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"the templateButton", "button id 10 of card id 0 of stack \"Library\"",
                                            "button id 11 of card id 0 of stack \"Library\""}));
}

// Deleting a behaviour button leaves its users' references in place,
// unbound and without their copies; a button of that id found later binds
// them again. Removing references works the same way before a deletion.
TEST_F(BehaviourTest, BehaviourObjectsGoingLeaveTheirReferencesUnbound) {
  KrStack *library = stack("Library");
  ScriptedButton *behaviour = control(library, 10);
  ASSERT_TRUE(behaviour->compile("local sCount = 4\n"));
  KrButton *first = user();
  KrButton *second = user();
  for (KrButton *object : {first, second}) {
    ASSERT_TRUE(object->setParentScriptReference(10, name("Library")));
    ASSERT_TRUE(object->resolveParentScript());
    ASSERT_EQ(value(object->getParentScriptUse()->getVariable(0)), "4");
  }
  // A plain pointer that stays good after the button is deleted, because the uses of first and
  // second keep the reference alive.
  KrParentScript *shared = reference(first);
  EXPECT_EQ(KrParentScriptFindByObject(behaviour), shared);

  destroy(behaviour);
  EXPECT_EQ(reference(first), shared);
  EXPECT_EQ(reference(second), shared);
  EXPECT_EQ(shared->getObject(), nullptr);
  // The reference is back in the state it had before its first lookup, which lets the resolve
  // below bind it to the new button 10.
  EXPECT_FALSE(shared->isUnresolvable());
  EXPECT_EQ(first->getParentScriptUse()->getVariable(0), nullptr);

  ScriptedButton *again = control(library, 10);
  ASSERT_TRUE(again->compile("local sCount = 5\n"));
  // Only first is resolved, but the reference is shared: second gets its copies as well, with the
  // value 5 from the new script and not the earlier 4.
  ASSERT_TRUE(first->resolveParentScript());
  EXPECT_EQ(shared->getObject(), again);
  EXPECT_EQ(value(second->getParentScriptUse()->getVariable(0)), "5");

  // Bound to another object, the copies of the old one's locals go.
  ScriptedButton *other = control(library, 30);
  ASSERT_TRUE(other->compile("local sOther = 6\n"));
  // bind() takes the object it is given: button 30 is bound to a reference for id 10. Each change
  // of object makes new copies, so going back to again gives its initial 5.
  shared->bind(other);
  EXPECT_EQ(value(first->getParentScriptUse()->getVariable(0)), "6");
  shared->bind(again);
  EXPECT_EQ(value(first->getParentScriptUse()->getVariable(0)), "5");

  // The button stays alive here, so unlike after a deletion its cleared target flag can be
  // checked.
  again->removeReferences();
  EXPECT_EQ(shared->getObject(), nullptr);
  EXPECT_EQ(again->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
  EXPECT_EQ(second->getParentScriptUse()->getVariable(0), nullptr);
}

TEST_F(BehaviourTest, UnbindingAStackUnbindsOnlyItsObjects) {
  KrStack *library = stack("Library");
  KrStack *other = stack("Other");
  KrButton *in_library = control(library, 10);
  // The same id in both stacks, so unbinding by id alone would also take the button in Other and
  // fail the test.
  KrButton *in_other = control(other, 10);
  KrButton *uses_library = user();
  KrButton *uses_stack = user();
  KrButton *uses_other = user();
  ASSERT_TRUE(uses_library->setParentScriptReference(10, name("Library")));
  ASSERT_TRUE(uses_stack->setParentScriptReference(0, name("Library")));
  ASSERT_TRUE(uses_other->setParentScriptReference(10, name("Other")));
  for (KrButton *object : {uses_library, uses_stack, uses_other}) ASSERT_TRUE(object->resolveParentScript());
  EXPECT_EQ(reference(uses_stack)->getObject(), library);

  // Covers the stack as a behaviour in its own right, bound through id 0, as well as the buttons
  // inside it.
  KrParentScriptUnbindStack(library);
  EXPECT_EQ(reference(uses_library)->getObject(), nullptr);
  EXPECT_EQ(reference(uses_stack)->getObject(), nullptr);
  EXPECT_EQ(reference(uses_other)->getObject(), in_other);
  EXPECT_EQ(in_library->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
  EXPECT_EQ(library->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
  EXPECT_NE(in_other->getInternalFlags() & kKrObjectInternalBehaviourTarget, 0);
}

// A copy runs the same chain with copies of the locals of its own; the
// original's copies stay as they were.
TEST_F(BehaviourTest, CopiesTakeTheChainWithLocalsOfTheirOwn) {
  KrStack *library = stack("Library");
  ScriptedButton *b = control(library, 10);
  ScriptedButton *c = control(library, 11);
  ASSERT_TRUE(b->compile("local sOne = 1\n"));
  ASSERT_TRUE(c->compile("local sTwo = 2\n"));
  ASSERT_TRUE(b->setParentScriptReference(11, name("Library")));
  KrButton *original = user();
  ASSERT_TRUE(original->setParentScriptReference(10, name("Library")));
  ASSERT_TRUE(original->resolveParentScript());
  // Set before copying so that the two possible results differ: a copy of the current value would
  // read 7, one made from the script reads 2.
  original->getParentScriptUse()->getNext()->getVariable(0)->setNumber(7);

  KrButton *copy = new KrProbe<KrButton>(*static_cast<KrProbe<KrButton> *>(original));
  objects.push_back(copy);
  EXPECT_EQ(chain(copy), (std::vector<KrObject *>{b, c}));
  EXPECT_EQ(reference(copy), reference(original));
  EXPECT_EQ(value(copy->getParentScriptUse()->getNext()->getVariable(0)), "2");
  EXPECT_EQ(value(original->getParentScriptUse()->getNext()->getVariable(0)), "7");
  // The copy holds uses of its own, so the chain must survive the release of the original's.
  destroy(original);
  EXPECT_EQ(chain(copy), (std::vector<KrObject *>{b, c}));
}

// When the behaviour object's own behaviour changes, every user's chain
// follows once the reference rebuilds its uses.
TEST_F(BehaviourTest, RebuildingUsesFollowsANewBehaviourOfTheBehaviour) {
  KrStack *library = stack("Library");
  KrButton *b = control(library, 10);
  KrButton *c = control(library, 11);
  KrButton *e = control(library, 12);
  ASSERT_TRUE(b->setParentScriptReference(11, name("Library")));
  KrButton *a = user();
  ASSERT_TRUE(a->setParentScriptReference(10, name("Library")));
  ASSERT_TRUE(a->resolveParentScript());
  EXPECT_EQ(chain(a), (std::vector<KrObject *>{b, c}));

  ASSERT_TRUE(b->setParentScriptReference(12, name("Library")));
  ASSERT_TRUE(b->resolveParentScript());
  // Called on the reference to b, whose uses are rebuilt: the chain of a then follows b to button
  // 12 instead of button 11.
  ASSERT_TRUE(reference(a)->rebuildUses());
  EXPECT_EQ(chain(a), (std::vector<KrObject *>{b, e}));
  // The reference to c went with its last use.
  uint32_t references, buckets;
  KrParentScriptGetRegistrySize(references, buckets);
  // What remains is the reference to 10, used by a, and the one to 12, used by b and a. A use of
  // 11 left in the old chain would make it three.
  EXPECT_EQ(references, 2u);
}

// Behaviours read from a file may name each other; resolution ends, and so
// do the chains.
TEST_F(BehaviourTest, ACycleOfBehavioursIsCutWhereItCloses) {
  KrStack *library = stack("Library");
  KrButton *x = control(library, 10);
  KrButton *y = control(library, 11);
  KrButton *z = control(library, 12);
  ASSERT_TRUE(x->setParentScriptReference(11, name("Library")));
  ASSERT_TRUE(y->setParentScriptReference(12, name("Library")));
  ASSERT_TRUE(z->setParentScriptReference(10, name("Library")));
  ASSERT_TRUE(x->resolveParentScript());
  // x leads to y, y to z, and z back to x. The last step exists but is unbound, so the walk ends
  // with a null pointer instead of going round again.
  EXPECT_EQ(chain(x), (std::vector<KrObject *>{y, z, nullptr}));
  EXPECT_TRUE(reference(z)->isUnresolvable());
  for (KrButton *object : {y, z}) ASSERT_TRUE(object->resolveParentScript());
  // Starting from y gives the same cut: the reference for id 10 stays unbound, or x would follow z
  // here.
  EXPECT_EQ(chain(y), (std::vector<KrObject *>{z, nullptr}));
}

// A recompile of the behaviour with preserved variables keeps each object's
// copy of a local declared without an initial value, renumbered, and gives
// the other locals their initial values; without preserving, copies go.
TEST_F(BehaviourTest, RecompilingTheBehaviourRenumbersOrDropsTheCopies) {
  KrStack *library = stack("Library");
  ScriptedButton *behaviour = control(library, 10);
  ASSERT_TRUE(behaviour->compile("local sKept\nlocal sReset = 1\n"));
  KrButton *object = user();
  ASSERT_TRUE(object->setParentScriptReference(10, name("Library")));
  ASSERT_TRUE(object->resolveParentScript());
  // Kept through both recompiles below without another resolve: they replace the copies of the
  // locals, while the use itself stays.
  KrParentScriptUse *use = object->getParentScriptUse();
  use->getVariable(0)->setNumber(7);
  use->getVariable(1)->setNumber(8);

  KrPreserveVariables = 1;
  ASSERT_TRUE(behaviour->compile("local sNew = 3\nlocal sReset = 1\nlocal sKept\n"));
  std::string values;
  for (uint32_t index = 0; index < 3; ++index)
    values += KrTestText(KrNameGetString(use->getVariable(index)->getName())) + "=" + value(use->getVariable(index)) + ";";
  // sKept moves from index 0 to 2 and keeps 7, so copies are matched by name and not by position.
  // sReset has an initial value and goes from 8 back to 1.
  EXPECT_EQ(values, "sNew=3;sReset=1;sKept=7;");
  EXPECT_EQ(use->getVariable(3), nullptr);

  KrPreserveVariables = 0;
  // Without this the old copy would hold 7; either way an empty value after the next compile shows
  // that nothing was carried over.
  use->getVariable(2)->setNumber(9);
  ASSERT_TRUE(behaviour->compile("local sKept\n"));
  EXPECT_EQ(value(use->getVariable(0)), "");
  EXPECT_EQ(use->getVariable(1), nullptr);
}

TEST_F(BehaviourTest, ReferencesOutlastTheTableAtShutdown) {
  KrButton *object = user();
  ASSERT_TRUE(object->setParentScriptReference(10, name("Library")));
  // The table goes while object still uses its reference, which lives on outside any table.
  KrParentScriptFinalize();
  uint32_t references, buckets;
  KrParentScriptGetRegistrySize(references, buckets);
  EXPECT_EQ(buckets, 0u);
  KrButton *later = user();
  ASSERT_TRUE(later->setParentScriptReference(10, name("Library")));
  // The old reference can no longer be found by its key, so the same id and name make a second one
  // in a new table.
  EXPECT_NE(reference(later), reference(object));
  destroy(object);
  KrParentScriptGetRegistrySize(references, buckets);
  // Releasing the old reference must not remove the one with the same key that later uses, so one
  // is still counted.
  EXPECT_EQ(references, 1u);
}

}  // namespace
