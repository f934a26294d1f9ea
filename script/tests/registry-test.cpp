// Making modules usable: dependencies found and made usable first, cycles
// refused, imports resolved against exports, type tables turned into type
// descriptions; and the questions asked of a module's exports.
#include <gtest/gtest.h>

#include "foundation/name.h"
#include "foundation/proper-list.h"
#include "script/instance.h"
#include "script/registry.h"
#include "script/tests/module-samples.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

// Reached through the binding "MakeType:list": the part after the colon arrives as the argument.
// Any other argument raises an error of its own, which a test below expects to see unchanged.
bool MakeBoolList(__KrString *argument, __KrTypeInfo *&r_type) {
  if (KrTestText(argument) != "list") return KrErrorThrowGeneric(KrSTR("constructor refused"));
  // The caller receives a reference of its own, so the shared type is retained before it is handed
  // over.
  r_type = KrValueRetain(KrProperListTypeInfo());
  return true;
}

// Two built-in modules registered before the machine starts: one that
// becomes usable at start-up, running its initialiser, and one whose code is
// malformed, which stays loaded and unusable without failing start-up.
int s_startup_initialised = 0;
// The registration below keeps pointers into these bytes, so they live at namespace scope and
// stand above it: objects in one source file are initialised from top to bottom.
const Bytes kStartupImage = [] {
  Builder b("com.example.builtin.Startup");
  // The foreign type is an argument of the call, so it is added first and becomes type 0; the
  // handler type is type 1.
  b.Handler(b.HandlerType({}, b.ForeignType("KrAnyTypeInfo")), {}, {Op(5, {})}, "run");
  return b.Image();
}();
const Bytes kBrokenImage = [] {
  Builder b("com.example.builtin.Broken");
  // A displacement of 0 makes the instruction jump to itself. The image reads without trouble and
  // is refused only when it is to be made usable.
  b.Handler(b.HandlerType({}, b.ForeignType("KrAnyTypeInfo")), {}, {Op(0, {Jump(0)})}, "spin");
  return b.Image();
}();
// The initialiser counts its calls and succeeds, since the count is above 0 after being raised.
KrScriptBuiltinModuleInfo s_startup = {nullptr, nullptr, kStartupImage.data(), kStartupImage.size(),
                                       [] { return ++s_startup_initialised > 0; }, [] {}, nullptr};
KrScriptBuiltinModuleInfo s_broken = {nullptr, nullptr, kBrokenImage.data(), kBrokenImage.size(), nullptr, nullptr,
                                      nullptr};
// The value is there only so that this runs during static initialisation, before any test. The any
// type is entered first because the modules' foreign types are looked up when the machine starts,
// ahead of the fixture's SetUp.
const bool s_registered = [] {
  KrTestSelfSymbols()["KrAnyTypeInfo"] = reinterpret_cast<void *>(&KrAnyTypeInfo);
  KrScriptRegisterBuiltinModule(&s_startup);
  KrScriptRegisterBuiltinModule(&s_broken);
  // A second registration changes nothing.
  KrScriptRegisterBuiltinModule(&s_startup);
  return true;
}();

// Modules loaded through Load stay loaded for the whole test, so each needs a name of its own.
// Tests that reuse a name in a loop use a holder inside the loop instead.
class RegistryTest : public KrFoundationTest {
 protected:
  // Foreign type bindings are resolved by name among the program's own symbols, and these entries
  // stand in for the real symbol lookup. The two Type entries exercise a constructor and a getter
  // that yields nothing.
  void SetUp() override {
    KrTestSelfSymbols()["KrNumberTypeInfo"] = reinterpret_cast<void *>(&KrNumberTypeInfo);
    KrTestSelfSymbols()["KrStringTypeInfo"] = reinterpret_cast<void *>(&KrStringTypeInfo);
    KrTestSelfSymbols()["MakeType"] = reinterpret_cast<void *>(&MakeBoolList);
    // The plus turns the lambda into a plain function pointer, which the cast requires.
    KrTestSelfSymbols()["NoType"] = reinterpret_cast<void *>(+[]() -> __KrTypeInfo * { return nullptr; });
    KrTestSelfSymbols()["KrAnyTypeInfo"] = reinterpret_cast<void *>(&KrAnyTypeInfo);
  }
  // Loads a module that the test releases at its end.
  KrScriptModule *Load(const Builder &b) {
    KrScriptModule *module = KrTestLoad(b.Image());
    EXPECT_NE(module, nullptr) << KrTestTakeErrorMessage();
    // Kept in load order, which TearDown walks backwards.
    m_held.push_back(module);
    return module;
  }
  void TearDown() override {
    // Released newest first, so a module goes before the earlier ones it may import from.
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) KrScriptReleaseModule(*it);
    KrFoundationTest::TearDown();
  }
  // An empty text means success, so one comparison checks both the outcome and the reason. On
  // failure the pending error is taken.
  std::string Ensure(KrScriptModule *module) {
    return KrScriptEnsureModuleIsUsable(module) ? "" : KrTestTakeErrorMessage();
  }

 private:
  std::vector<KrScriptModule *> m_held;
};

std::string NameText(__KrName *name) { return KrTestText(KrNameGetString(name)); }

// A library exporting a number type "Count", a constant "Answer" and a
// handler "twice" (and, not exported, a type "Hidden").
Builder Library(const char *name, uint32_t kind = 2) {
  // Definitions are Count 0, Hidden 1, Answer 2, twice 3 and say 4, and the number type is type 0.
  // Tests below use some of these indexes directly, so new entries belong at the end.
  Builder b(name, kind);
  uint32_t number = b.ForeignType("KrNumberTypeInfo");
  uint32_t count = b.TypeDefinition(number, "Count");
  b.DefinedType(count);
  uint32_t hidden = b.TypeDefinition(number, "Hidden");
  b.DefinedType(hidden);
  uint32_t signature = b.HandlerType({{kIn, number, "x"}}, number);
  b.Export("Count", count);
  // The calls finish from the inside out: the value is added, then the constant that refers to it,
  // then the export that refers to the constant.
  b.Export("Answer", b.Constant(b.Value(IntegerValue(42)), "Answer"));
  b.Export("twice", b.Handler(signature, {}, {Op(5, {0})}, "twice"));
  b.Export("say", b.ForeignHandler(b.HandlerType({}, number, true), "c:puts", "say"));
  return b;
}

// A module importing one definition of the kind from a dependency.
Builder Importer(const char *name, const char *dependency, uint32_t kind, const char *definition) {
  // The dependency, the import and the external definition are added in that order by the nested
  // calls, each passing its index outwards. Nothing here checks that the dependency exists.
  Builder b(name);
  b.External(b.Import(b.Dependency(dependency), kind, definition), definition);
  return b;
}

TEST_F(RegistryTest, RefusesModulesWhoseDependenciesCannotBeUsed) {
  // Kind 3 is a widget module, which other modules may not depend on.
  Load(Library("com.example.Widget", 3));
  Load(Library("com.example.Lib"));
  struct Case {
    const char *what;
    Builder importer;
    const char *message;
  };
  // Names match without regard to case, and the messages spell a dependency as the importer wrote
  // it. Hidden is defined in the library but not exported, so it counts as not found. An import of
  // a handler accepts a foreign handler too, while an import of a constant does not accept a
  // handler.
  const Case cases[] = {
      {"missing dependency", Importer("com.example.A", "com.example.Missing", kType, "Count"),
       "com.example.A not usable - dependent module not found com.example.Missing"},
      {"widget dependency", Importer("com.example.B", "com.example.Widget", kType, "Count"),
       "com.example.B not usable - depends on widget module com.example.Widget"},
      {"import not exported", Importer("com.example.C", "COM.EXAMPLE.LIB", kType, "Hidden"),
       "com.example.C not usable - COM.EXAMPLE.LIB.Hidden not found"},
      {"import of the wrong kind", Importer("com.example.D", "com.example.Lib", kType, "answer"),
       "com.example.D not usable - com.example.Lib.answer expected to be type, but is constant"},
      {"handler satisfied by a foreign handler", Importer("com.example.E", "com.example.Lib", kHandler, "SAY"), ""},
      {"handler satisfied by a handler", Importer("com.example.F", "com.example.Lib", kHandler, "twice"), ""},
      {"a handler is not a constant", Importer("com.example.G", "com.example.Lib", kConstant, "twice"),
       "com.example.G not usable - com.example.Lib.twice expected to be constant, but is handler"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KrScriptModule *module = Load(c.importer);
    EXPECT_EQ(Ensure(module), c.message);
    // The usable flag must agree with the message: set when there is none and clear otherwise.
    EXPECT_EQ((module->flags & kKrScriptModuleFlagUsable) != 0, *c.message == '\0');
    // The mark that the work is under way must be gone after success and failure alike, or a later
    // attempt would take it for a cycle.
    EXPECT_EQ(module->flags & kKrScriptModuleFlagEnsuring, 0u);
  }
}

TEST_F(RegistryTest, RefusesCyclesAndLetsBothModulesBeTriedAgain) {
  // Loading succeeds although CycleB is not there yet; dependencies are looked for only when a
  // module is made usable.
  KrScriptModule *a = Load(Importer("com.example.CycleA", "com.example.CycleB", kConstant, "x"));
  KrScriptModule *b = Load(Importer("com.example.CycleB", "com.example.CycleA", kConstant, "y"));
  EXPECT_EQ(Ensure(a), "cyclic module dependency");
  // Neither module may keep a flag from the failed attempt. The repeated attempts, from either
  // end, must reach the same error again and not succeed or report something else.
  EXPECT_EQ(a->flags, 0u);
  EXPECT_EQ(b->flags, 0u);
  EXPECT_EQ(Ensure(b), "cyclic module dependency");
  EXPECT_EQ(Ensure(a), "cyclic module dependency");
}

TEST_F(RegistryTest, ResolvesImportsThroughOneReExport) {
  KrScriptModule *lib = Load(Library("com.example.Origin"));
  Builder middle("com.example.Middle");
  // The external definition stands for Origin's Count, and exporting it offers that type again
  // under this module's name.
  uint32_t reexport = middle.External(middle.Import(middle.Dependency("com.example.Origin"), kType, "Count"), "Count");
  middle.DefinedType(reexport);
  middle.Export("Count", reexport);
  Load(middle);
  Builder top("com.example.Top");
  uint32_t external = top.External(top.Import(top.Dependency("com.example.Middle"), kType, "count"), "count");
  top.DefinedType(external);
  KrScriptModule *module = Load(top);
  ASSERT_EQ(Ensure(module), "");
  const KrScriptImportedDefinition &import = module->record.imported_definitions[0];
  // The import leads to the module that defines the type, not to the one in the middle. Count is
  // definition 0 because Library adds it first.
  EXPECT_EQ(import.resolved_module, lib);
  EXPECT_EQ(import.resolved_definition, lib->record.definitions[0]);
  // Over a builtin type, itself named, the exported type is an alias.
  __KrTypeInfo *type = module->record.types[0]->typeinfo;
  ASSERT_TRUE(KrTypeInfoIsAlias(type));
  // The name comes from the defining module and its export, so neither the middle module nor the
  // lower-case spelling in the importer appears in it.
  EXPECT_EQ(NameText(KrAliasTypeInfoGetName(type)), "com.example.Origin.Count");
}

// The table is built so that entries refer only to earlier ones. The variables hold type indexes
// or definition indexes, and only the type indexes may be used with the types array below.
TEST_F(RegistryTest, DescribesTheTypeTable) {
  Builder b("com.example.Types");
  uint32_t number = b.ForeignType("KrNumberTypeInfo");
  uint32_t string = b.ForeignType("KrStringTypeInfo");
  uint32_t record = b.RecordType({{"width", number}, {"label", string}});
  uint32_t exported = b.TypeDefinition(record, "Size");
  uint32_t hidden = b.TypeDefinition(string, "Label");
  // A definition and the type entry that refers to it have separate indexes: Size is definition 0,
  // while its type entry is type 3.
  uint32_t exported_type = b.DefinedType(exported);
  uint32_t hidden_type = b.DefinedType(hidden);
  uint32_t optional = b.OptionalType(number);
  uint32_t aliased = b.TypeDefinition(optional, "Maybe");
  uint32_t aliased_type = b.DefinedType(aliased);
  uint32_t handler = b.HandlerType({{kIn, number, "n"}, {kInOut, string, "s"}, {kVariadic, number, ""}}, string);
  uint32_t foreign = b.HandlerType({{kOut, number, ""}}, number, true);
  uint32_t constructed = b.ForeignType("MakeType:list");
  b.Export("Size", exported);
  b.Export("Maybe", aliased);
  KrScriptModule *module = Load(b);
  ASSERT_EQ(Ensure(module), "");
  KrScriptType **types = module->record.types;

  EXPECT_EQ(types[number]->typeinfo, KrNumberTypeInfo());
  __KrTypeInfo *size = types[exported_type]->typeinfo;
  // An exported definition over a record, which has no name of its own, becomes a named type bound
  // to that record.
  ASSERT_TRUE(KrTypeInfoIsNamed(size));
  EXPECT_EQ(NameText(KrNamedTypeInfoGetName(size)), "com.example.Types.Size");
  EXPECT_EQ(KrNamedTypeInfoGetBoundTypeInfo(size), types[record]->typeinfo);
  __KrTypeInfo *label = types[hidden_type]->typeinfo;
  // A definition that is not exported becomes an alias with an empty name, and its target is still
  // the type beneath.
  ASSERT_TRUE(KrTypeInfoIsAlias(label));
  EXPECT_EQ(NameText(KrAliasTypeInfoGetName(label)), "");
  EXPECT_EQ(KrAliasTypeInfoGetTarget(label), KrStringTypeInfo());
  ASSERT_TRUE(KrTypeInfoIsOptional(types[optional]->typeinfo));
  __KrTypeInfo *maybe = types[aliased_type]->typeinfo;
  // An exported definition over an optional type is an alias that carries the full name, not a
  // named type.
  ASSERT_TRUE(KrTypeInfoIsAlias(maybe));
  EXPECT_EQ(NameText(KrAliasTypeInfoGetName(maybe)), "com.example.Types.Maybe");
  ASSERT_TRUE(KrTypeInfoIsRecord(types[record]->typeinfo));
  EXPECT_EQ(KrRecordTypeInfoGetFieldCount(types[record]->typeinfo), 2u);
  EXPECT_EQ(NameText(KrRecordTypeInfoGetFieldName(types[record]->typeinfo, 1)), "label");
  __KrTypeInfo *signature = types[handler]->typeinfo;
  ASSERT_TRUE(KrTypeInfoIsHandler(signature));
  // Three parameters were written, but the last is variadic and is reported by the flag below
  // instead of in the count.
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(signature), 2u);
  EXPECT_TRUE(KrHandlerTypeInfoIsVariadic(signature));
  EXPECT_EQ(KrHandlerTypeInfoGetParameterMode(signature, 1), kKrHandlerTypeFieldModeInOut);
  EXPECT_FALSE(KrHandlerTypeInfoIsForeign(signature));
  EXPECT_TRUE(KrHandlerTypeInfoIsForeign(types[foreign]->typeinfo));
  // The part before the colon is looked up as a constructor and the part after it is passed in, so
  // this is the very type that MakeBoolList returns.
  EXPECT_EQ(types[constructed]->typeinfo, KrProperListTypeInfo());
}

TEST_F(RegistryTest, RefusesForeignTypesThatDoNotResolve) {
  struct Case {
    const char *binding;
    const char *message;
  };
  // A number is an index into a built-in module's shims, and this module has none. A getter that
  // is found but returns null fails like one that is missing. The constructor's own error comes
  // through without the module's name in front.
  const Case cases[] = {
      {"12", "com.example.Foreign not usable - unable to resolve foreign type '12'"},
      {"NoSuchGetter", "com.example.Foreign not usable - unable to resolve foreign type 'NoSuchGetter'"},
      {"Nope:x", "com.example.Foreign not usable - unable to resolve foreign type constructor 'Nope:x'"},
      {"MakeType:other", "constructor refused"},
      {"NoType", "com.example.Foreign not usable - unable to resolve foreign type 'NoType'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.binding);
    Builder b("com.example.Foreign");
    b.ForeignType(c.binding);
    // The holder is inside the loop because all cases use one module name, and a second load is
    // refused while the first is still there.
    KrTestModuleHolder held(KrTestLoad(b.Image()));
    ASSERT_NE(held.module, nullptr);
    EXPECT_EQ(Ensure(held.module), c.message);
  }
}

TEST_F(RegistryTest, RefusesTypeEntriesThatReferToLaterOrMissingEntries) {
  struct Case {
    const char *what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*add)(Builder &b);
  };
  // A type entry may refer only to entries before it: entry 0 cannot be an optional of 0, and a
  // record at 0 cannot use type 1 even though that type exists.
  const Case cases[] = {
      {"an optional of itself", [](Builder &b) { b.OptionalType(0); }},
      {"a record of a later type",
       [](Builder &b) {
         // Type 1 is the foreign type added on the next line, so the index is within the table but
         // comes too late.
         b.RecordType({{"x", 1}});
         b.ForeignType("KrNumberTypeInfo");
       }},
      {"a defined type of a constant", [](Builder &b) { b.DefinedType(b.Constant(b.Value(TrueValue()))); }},
      {"a defined type past the definitions", [](Builder &b) { b.DefinedType(3); }},
      {"a return type past the table", [](Builder &b) { b.HandlerType({}, 5); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b("com.example.Order");
    c.add(b);
    KrTestModuleHolder held(KrTestLoad(b.Image()));
    // Reading accepts these images; the references are checked only when the module is made
    // usable.
    ASSERT_NE(held.module, nullptr);
    EXPECT_EQ(Ensure(held.module), "com.example.Order is not valid - malformed bytecode");
  }
}

TEST_F(RegistryTest, SharesOneInstanceOfALibraryAmongItsImporters) {
  // Kind 2 is a library, which has one instance for all that import it.
  KrScriptModule *lib = Load(Library("com.example.Shared"));
  KrScriptModule *importers[] = {Load(Importer("com.example.I1", "com.example.Shared", kConstant, "Answer")),
                                 Load(Importer("com.example.I2", "com.example.Shared", kConstant, "Answer")),
                                 Load(Importer("com.example.I3", "com.example.Shared", kHandler, "twice"))};
  for (KrScriptModule *importer : importers) ASSERT_EQ(Ensure(importer), "");
  KrScriptInstance *shared = lib->shared_instance;
  ASSERT_NE(shared, nullptr);
  for (KrScriptModule *importer : importers) EXPECT_EQ(importer->record.dependencies[0].instance, shared);
  // One reference for each of the three importers and none besides. The library module itself is
  // held twice, by the test's load and by this one instance, however many importers there are.
  EXPECT_EQ(shared->object.references, 3u);
  // Each instance holds its module.
  EXPECT_EQ(KrScriptGetModuleRetainCount(lib), 2u);

  // A widget module is not shared: each request makes a new instance, and the caller drops it.
  KrScriptModule *widget = Load(Library("com.example.Gadget", 3));
  ASSERT_EQ(Ensure(widget), "");
  KrScriptInstance *one, *two;
  ASSERT_TRUE(KrScriptModuleNewInstance(widget, one));
  ASSERT_TRUE(KrScriptModuleNewInstance(widget, two));
  EXPECT_NE(one, two);
  KrScriptInstanceDrop(one);
  KrScriptInstanceDrop(two);
  KrScriptModule *unusable = Load(Importer("com.example.Lost", "com.example.None", kType, "T"));
  // This module was never made usable, so the request gives false and leaves no error pending.
  EXPECT_FALSE(KrScriptModuleNewInstance(unusable, one));
  EXPECT_FALSE(KrErrorIsPending());
}

// These are at namespace scope because the callbacks are plain function pointers and cannot
// capture anything.
bool s_initialize_answer = true;
int s_initialize_calls = 0;
int s_finalize_calls = 0;
__KrTypeInfo *s_shim_type = nullptr;

// A shim receives a place for the result and the arguments. A type getter takes none, so the
// arguments pointer is null.
void TypeShim(void *r_result, void **arguments) {
  EXPECT_EQ(arguments, nullptr);
  *static_cast<__KrTypeInfo **>(r_result) = s_shim_type;
}

TEST_F(RegistryTest, RunsTheBuiltinInitialiserAndBindsTypesByShimIndex) {
  // The array is static because the module keeps using it after the test body: TearDown releases
  // the module later. Slot 0 is empty, and the binding "1" below selects TypeShim.
  static const KrScriptBuiltinShim shims[] = {nullptr, &TypeShim};
  s_shim_type = KrStringTypeInfo();
  Builder b("com.example.Builtin");
  b.ForeignType("1");
  KrScriptModule *module = Load(b);
  // Attached after loading and before the first attempt to make the module usable, which is when
  // the callbacks and shims are needed.
  KrScriptAttachBuiltinModuleCallbacks(
      module,
      [] {
        ++s_initialize_calls;
        // Gives true when allowed to succeed; otherwise it raises the error and passes on the
        // false that raising returns.
        return s_initialize_answer || KrErrorThrowGeneric(KrSTR("not today"));
      },
      [] { ++s_finalize_calls; }, shims);
  s_initialize_answer = false;
  EXPECT_EQ(Ensure(module), "not today");
  s_initialize_answer = true;
  EXPECT_EQ(Ensure(module), "");
  // The refused attempt and the one after it each ran the initialiser, so a failure does not count
  // as having been initialised.
  EXPECT_EQ(s_initialize_calls, 2);
  EXPECT_EQ(module->record.types[0]->typeinfo, KrStringTypeInfo());
  EXPECT_EQ(Ensure(module), "");
  // Asking again about a usable module does not run the initialiser a second time.
  EXPECT_EQ(s_initialize_calls, 2);
}

TEST_F(RegistryTest, AnswersQuestionsAboutExports) {
  Builder b = Library("com.example.Asked");
  // Type 0 is the number type that Library adds first.
  uint32_t number = 0;
  uint32_t variable = b.Variable(number, "level");
  uint32_t getter_signature = b.HandlerType({}, number);
  uint32_t getter = b.Handler(getter_signature, {}, {Op(5, {})}, "getLevel");
  // Both sides refer to the variable, so the property can be read and set. The next one has a
  // handler as its getter and no setter.
  b.Export("Level", b.Property(variable + 1, variable + 1, "Level"));
  b.Export("Computed", b.Property(getter + 1, 0, "Computed"));
  b.Export("changed", b.Event(getter_signature, "changed"));
  // No module of this name is loaded yet, which keeps this one unusable until the second half of
  // the test.
  b.Dependency("__builtin__");
  KrScriptModule *module = Load(b);

  KrScriptDefinition *definition;
  // The Lookup questions read the exports alone and are answered before the module is usable.
  // Their names match without regard to case.
  EXPECT_TRUE(KrScriptModuleLookupHandler(module, KrNAME("TWICE"), definition));
  // A foreign handler is not found as a handler, although it satisfies an import of one; the
  // general lookup finds it.
  EXPECT_FALSE(KrScriptModuleLookupHandler(module, KrNAME("say"), definition));
  EXPECT_TRUE(KrScriptModuleLookupDefinition(module, KrNAME("say"), definition));
  EXPECT_EQ(definition->kind, kKrScriptDefinitionKindForeignHandler);
  EXPECT_FALSE(KrScriptModuleLookupConstant(module, KrNAME("twice"), definition));
  EXPECT_TRUE(KrScriptModuleLookupProperty(module, KrNAME("level"), definition));
  EXPECT_TRUE(KrScriptModuleLookupEvent(module, KrNAME("Changed"), definition));

  struct ListCase {
    bool (*list)(KrScriptModule *, __KrProperList *&);
    std::vector<std::string> names;
  };
  // Names come in export order and in their exported spelling. The foreign handler say is missing
  // from the handlers, and the dependency is listed although it is not loaded.
  const ListCase lists[] = {
      {KrScriptModuleListConstants, {"Answer"}},
      {KrScriptModuleListHandlers, {"twice"}},
      {KrScriptModuleListProperties, {"Level", "Computed"}},
      {KrScriptModuleListEvents, {"changed"}},
      {KrScriptModuleListDependencies, {"__builtin__"}},
  };
  for (const ListCase &c : lists) {
    KrAutoValue<__KrProperList> list;
    ASSERT_TRUE(c.list(module, list.out()));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < KrProperListGetLength(list.get()); ++i)
      names.push_back(NameText(static_cast<__KrName *>(KrProperListFetchElementAtIndex(list.get(), i))));
    EXPECT_EQ(names, c.names);
  }

  // The Find questions wait for the module to be usable.
  __KrValue *value;
  // A module that is not usable gives false without an error, so the caller cannot tell this from
  // a constant that does not exist.
  EXPECT_FALSE(KrScriptModuleFindConstant(module, KrNAME("answer"), value));
  EXPECT_FALSE(KrErrorIsPending());
  // An empty module is enough to satisfy the dependency. It is loaded but not made usable here;
  // ensuring the other module does that on the way.
  KrScriptModule *builtin = Load(Builder("__builtin__"));
  ASSERT_EQ(Ensure(module), "");
  ASSERT_TRUE(KrScriptModuleFindConstant(module, KrNAME("answer"), value));
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)), 42);
  __KrTypeInfo *get, *set;
  ASSERT_TRUE(KrScriptModuleFindPropertyTypes(module, KrNAME("Level"), get, set));
  // For a variable both types are the variable's own. For Computed the type is what its getter
  // returns, and the missing setter gives null.
  EXPECT_EQ(get, KrNumberTypeInfo());
  EXPECT_EQ(set, KrNumberTypeInfo());
  ASSERT_TRUE(KrScriptModuleFindPropertyTypes(module, KrNAME("Computed"), get, set));
  EXPECT_EQ(get, KrNumberTypeInfo());
  EXPECT_EQ(set, nullptr);
  __KrTypeInfo *type;
  ASSERT_TRUE(KrScriptModuleFindHandlerType(module, KrNAME("twice"), type));
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(type), 1u);
  ASSERT_TRUE(KrScriptModuleFindEventType(module, KrNAME("changed"), type));
  EXPECT_EQ(KrHandlerTypeInfoGetParameterCount(type), 0u);
  KrAutoValue<__KrProperList> parameters;
  ASSERT_TRUE(KrScriptModuleListHandlerParameters(module, KrNAME("twice"), parameters.out()));
  ASSERT_EQ(KrProperListGetLength(parameters.get()), 1u);
  EXPECT_EQ(NameText(static_cast<__KrName *>(KrProperListFetchElementAtIndex(parameters.get(), 0))), "x");
  (void)builtin;
}

TEST_F(RegistryTest, ReadsAndMakesUsableTheBuiltinModulesAtStartUp) {
  std::vector<KrScriptModule *> seen;
  // The callback is a plain function pointer, so the list travels through the context argument.
  ASSERT_TRUE(KrScriptForEachBuiltinModule(
      [](void *context, KrScriptModule *module) {
        static_cast<std::vector<KrScriptModule *> *>(context)->push_back(module);
        return true;
      },
      &seen));
  // Three registrations were made, but the repeated one adds no entry.
  ASSERT_EQ(seen.size(), 2u);
  // The newest registration comes first.
  EXPECT_EQ(seen[0], s_broken.module);
  EXPECT_EQ(seen[1], s_startup.module);
  EXPECT_EQ(NameText(KrScriptModuleName(s_startup.module)), "com.example.builtin.Startup");
  EXPECT_NE(s_startup.module->flags & kKrScriptModuleFlagUsable, 0u);
  // The module became usable once, at start-up, so its initialiser ran exactly once.
  EXPECT_EQ(s_startup_initialised, 1);
  // The failed module keeps no flags, stays in the loaded list and gives its reason when asked
  // again.
  EXPECT_EQ(s_broken.module->flags, 0u);
  KrScriptModule *found;
  EXPECT_TRUE(KrScriptFindLoadedModule(KrNAME("com.example.builtin.broken"), found));
  EXPECT_EQ(Ensure(s_broken.module), "com.example.builtin.Broken is not valid - malformed bytecode");
}

TEST_F(RegistryTest, LoadsForeignLibrariesThroughTheInstalledLoader) {
  KrScriptModule *module = Load(Builder("com.example.Libraries"));
  // Starts as a value that is not null, so that a call which leaves the result alone cannot pass
  // the check below by accident.
  __KrSLibrary *library = reinterpret_cast<__KrSLibrary *>(1);
  // An empty name is the program's own image, whatever loader is installed.
  ASSERT_TRUE(KrScriptLoadForeignLibrary(module, kKrEmptyString, library));
  EXPECT_EQ(library, KrScriptGetSelfLibrary());
  // With no loader the name is a path, which the stand-in system cannot load.
  EXPECT_FALSE(KrScriptLoadForeignLibrary(module, KrSTR("libnone"), library));
  // Static because the loader is a plain function pointer and cannot capture a local variable.
  static KrScriptModule *s_asked_for = nullptr;
  KrScriptSetLibraryLoader([](KrScriptModule *asking, __KrString *name, __KrSLibrary *&r_library) {
    s_asked_for = asking;
    // The library is null even on success; the test checks only that the loader is asked, on
    // behalf of which module, and that its answer is returned.
    r_library = nullptr;
    return KrTestText(name) == "libfound";
  });
  EXPECT_TRUE(KrScriptLoadForeignLibrary(module, KrSTR("libfound"), library));
  EXPECT_EQ(s_asked_for, module);
  EXPECT_FALSE(KrScriptLoadForeignLibrary(module, KrSTR("libnone"), library));
  // The loader is set for the whole program, so it is taken out again to keep it from later tests.
  KrScriptSetLibraryLoader(nullptr);
}

// The samples seed the fuzz target, so each must get through to usable.
TEST_F(RegistryTest, MakesEverySampleModuleUsable) {
  for (const auto &[name, image] : KrTestModule::Samples()) {
    SCOPED_TRACE(name);
    KrAutoValue<__KrData> data(KrTestData(image));
    // Declared inside the loop so that its modules are released before the next sample: the
    // importer's stream contains the Code module again, and a copy still loaded would have it
    // refused.
    KrAutoScriptObjectRefArrayBase modules;
    ASSERT_TRUE(KrScriptCreateModulesFromData(data.get(), modules)) << KrTestTakeErrorMessage();
    // In the importer's stream the Code module is first, so the importer finds its dependency
    // already loaded.
    for (uint32_t i = 0; i < modules.Count(); ++i)
      EXPECT_EQ(Ensure(reinterpret_cast<KrScriptModule *>(modules[i])), "");
  }
  // Only the built-in modules are left.
  KrScriptModule *found;
  // Finding nothing shows that the arrays' release was the last hold on the samples, with no
  // instance or import keeping one loaded.
  EXPECT_FALSE(KrScriptFindLoadedModule(KrNAME("com.example.sample.Code"), found));
}

}  // namespace
