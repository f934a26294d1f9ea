// Reading compiled module images: every table of the record read into the
// module, the header and encoding faults refused with their messages, and
// several images in one stream.
#include <gtest/gtest.h>

#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/stream.h"
#include "script/tests/vm-fixture.h"

namespace {

using namespace KrTestModule;

class ModuleReadTest : public KrFoundationTest {};

std::string NameText(__KrName *name) { return KrTestText(KrNameGetString(name)); }

// A module with an entry of every type and definition kind.
Builder FullModule(const char *name) {
  // The numbers written out below depend on the order of these calls. Types 0 to 4 are foreign,
  // optional, handler, record and foreign handler; definitions 0 to 9 follow the definition kinds
  // 1 to 10. A call inserted in between shifts the indexes the tests expect.
  Builder b(name, 2);
  b.Dependency("com.example.base", 3);
  b.Value(IntegerValue(42));
  b.Value(StringValue("hello"));
  uint32_t number = b.ForeignType("KrNumberTypeInfo");
  b.OptionalType(number);
  uint32_t signature = b.HandlerType({{kIn, number, "x"}, {kOut, number, "y"}}, number);
  b.RecordType({{"left", number}, {"right", number}});
  b.HandlerType({{kIn, number, ""}}, number, true);
  uint32_t imported = b.Import(0, kType, "Thing");
  b.External(imported, "Thing");
  b.TypeDefinition(number, "Count");
  b.Constant(0, "Answer");
  uint32_t variable = b.Variable(number, "total");
  // The two instructions encode to 23 01 00 and 15 01, five bytes in all, so the second starts at
  // address 3, where the second position below points.
  uint32_t handler = b.Handler(signature, {{number, "t"}}, {Op(3, {1, 0}), Op(5, {1})}, "twice");
  // Type 4 is the foreign handler type added last above.
  b.ForeignHandler(4, "c:puts", "say");
  // The variable is definition 3, so the getter is stored as 4. The 0 says that there is no
  // setter.
  b.Property(variable + 1, 0, "Total");
  b.Event(signature, "changed");
  b.Syntax(1, handler, "");
  b.Group({handler}, "");
  b.Export("twice", handler);
  b.Export("Answer", 4);
  uint32_t file = b.SourceFile("full.bxb");
  b.Position(0, file, 7);
  b.Position(3, file, 8);
  return b;
}

TEST_F(ModuleReadTest, ReadsEveryTableOfTheRecord) {
  Builder b = FullModule("com.example.Full");
  // Everything below reads memory owned by the module, so the holder has to last to the end of the
  // test.
  KrTestModuleHolder held(KrTestLoad(b.Image()));
  KrScriptModule *module = held.module;
  ASSERT_NE(module, nullptr) << KrTestTakeErrorMessage();
  EXPECT_EQ(module->object.kind, kKrScriptObjectKindModule);
  EXPECT_EQ(module->object.references, 1u);
  // Reading alone does not make a module usable, so no flag is set yet.
  EXPECT_EQ(module->flags, 0u);
  const KrScriptModuleRecord &r = module->record;
  EXPECT_EQ(r.module_kind, kKrScriptModuleKindLibrary);
  EXPECT_TRUE(KrScriptIsModuleLibrary(module));
  EXPECT_EQ(NameText(r.name), "com.example.Full");
  // Counts are asserted rather than expected before their table is indexed: a wrong count ends the
  // test here instead of reading past the table.
  ASSERT_EQ(r.dependency_count, 1u);
  EXPECT_EQ(NameText(r.dependencies[0].name), "com.example.base");
  EXPECT_EQ(r.dependencies[0].version, 3u);
  ASSERT_EQ(r.value_count, 2u);
  EXPECT_EQ(KrNumberFetchAsInteger(static_cast<__KrNumber *>(r.values[0])), 42);
  EXPECT_EQ(KrTestText(static_cast<__KrString *>(r.values[1])), "hello");

  ASSERT_EQ(r.type_count, 5u);
  const uint32_t kinds[] = {kKrScriptTypeKindForeign, kKrScriptTypeKindOptional, kKrScriptTypeKindHandler,
                            kKrScriptTypeKindRecord, kKrScriptTypeKindForeignHandler};
  // Entries share a common header with the kind, and the casts below rely on the kinds checked
  // here.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(r.types[i]->kind, kinds[i]) << i;
  EXPECT_EQ(KrTestText(reinterpret_cast<KrScriptForeignType *>(r.types[0])->binding), "KrNumberTypeInfo");
  auto *signature = reinterpret_cast<KrScriptHandlerType *>(r.types[2]);
  ASSERT_EQ(signature->parameter_count, 2u);
  EXPECT_EQ(signature->parameters[1].mode, kKrHandlerTypeFieldModeOut);
  ASSERT_EQ(signature->parameter_name_count, 2u);
  EXPECT_EQ(NameText(signature->parameter_names[0]), "x");
  auto *record_type = reinterpret_cast<KrScriptRecordType *>(r.types[3]);
  ASSERT_EQ(record_type->field_count, 2u);
  EXPECT_EQ(NameText(record_type->fields[1].name), "right");
  // The one parameter of this type has an empty name, so the builder wrote a name count of 0
  // although there is a parameter.
  EXPECT_EQ(reinterpret_cast<KrScriptHandlerType *>(r.types[4])->parameter_name_count, 0u);

  ASSERT_EQ(r.imported_definition_count, 1u);
  EXPECT_EQ(r.imported_definitions[0].kind, kKrScriptDefinitionKindType);
  EXPECT_EQ(NameText(r.imported_definitions[0].name), "Thing");
  ASSERT_EQ(r.definition_count, 10u);
  const uint32_t definition_kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The kinds run from 1 to 10 because FullModule adds one definition of each in that order.
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(r.definitions[i]->kind, definition_kinds[i]) << i;
  auto *handler = reinterpret_cast<KrScriptHandlerDefinition *>(r.definitions[4]);
  EXPECT_EQ(handler->start_address, 0u);
  // There is only one handler, so its code is the whole of the bytecode, from 0 to 5.
  EXPECT_EQ(handler->finish_address, r.bytecode_size);
  ASSERT_EQ(handler->local_type_count, 1u);
  EXPECT_EQ(NameText(handler->local_names[0]), "t");
  EXPECT_EQ(KrTestText(reinterpret_cast<KrScriptForeignHandlerDefinition *>(r.definitions[5])->binding), "c:puts");
  // The stored form is kept as it was read: variable 3 plus one.
  EXPECT_EQ(reinterpret_cast<KrScriptPropertyDefinition *>(r.definitions[6])->getter, 4u);
  auto *syntax = reinterpret_cast<KrScriptSyntaxDefinition *>(r.definitions[8]);
  ASSERT_EQ(syntax->method_count, 1u);
  EXPECT_EQ(syntax->methods[0].handler, 4u);
  EXPECT_EQ(reinterpret_cast<KrScriptGroupDefinition *>(r.definitions[9])->handler_count, 1u);
  EXPECT_EQ(NameText(KrScriptModuleDefinitionName(module, r.definitions[4])), "twice");
  // A definition named with an empty text gives the empty name.
  EXPECT_EQ(NameText(KrScriptModuleDefinitionName(module, r.definitions[8])), "");

  ASSERT_EQ(r.exported_definition_count, 2u);
  EXPECT_EQ(NameText(r.exported_definitions[1].name), "Answer");
  ASSERT_EQ(r.source_file_count, 1u);
  EXPECT_EQ(NameText(r.source_files[0]), "full.bxb");
  ASSERT_EQ(r.position_count, 2u);
  EXPECT_EQ(r.positions[1].address, 3u);
  EXPECT_EQ(r.positions[1].line, 8u);
}

// A round trip through reader and writer: a field that either of them drops, reorders or encodes
// differently shows up as a difference in the bytes.
TEST_F(ModuleReadTest, WritesTheRecordItReadToTheSameBytes) {
  Builder b = FullModule("com.example.Rewritten");
  KrTestModuleHolder held(KrTestLoad(b.Image()));
  ASSERT_NE(held.module, nullptr) << KrTestTakeErrorMessage();
  KrAutoValue<__KrStream> stream;
  ASSERT_TRUE(KrMemoryOutputStreamCreate(stream.out()));
  ASSERT_TRUE(KrScriptWriteModuleRecord(stream.get(), held.module));
  void *bytes;
  size_t length;
  ASSERT_TRUE(KrMemoryOutputStreamFinish(stream.get(), bytes, length));
  // The bytes are copied out first, because the finished buffer is the test's to free on the next
  // line.
  const Bytes written(static_cast<uint8_t *>(bytes), static_cast<uint8_t *>(bytes) + length);
  KrMemoryDeallocate(bytes);
  // Compared with the record and not the image, since the writer puts out no four-byte header.
  EXPECT_EQ(written, b.Record());
}

TEST_F(ModuleReadTest, RefusesMalformedImagesWithTheirMessages) {
  // The smallest well-formed image, with a name and empty tables. The damaged copies below differ
  // from it in a single byte, so the refusal can only come from that byte.
  const Bytes good = Builder("com.example.Header").Image();
  struct Case {
    const char *what;
    Bytes image;
    const char *message;  // null: false with no error pending
  };
  Bytes wrong_magic = good, version = good, fourth = good;
  wrong_magic[1] = 'Y';
  version[2] = 1;
  fourth[3] = 1;
  Builder bad_type("com.example.BadType");
  // Type tags end at 5, so 6 is the first unknown one.
  bad_type.RawType({6, 0});
  Builder bad_definition("com.example.BadDefinition");
  // Definition tags end at 10, so 11 is the first unknown one.
  bad_definition.RawDefinition({11, 0});
  Builder kind_zero("com.example.KindZero");
  kind_zero.RawDefinition({0});
  Builder huge_count("com.example.Huge");
  // Tag 3 is a handler type, and the five bytes after it encode 4294967295 parameters. The image
  // ends long before that many, so the reader has to fail on the missing bytes and not trust the
  // count.
  huge_count.RawType({3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
  // Input shorter than the four header bytes is refused without an error, while a bad or lonely
  // header raises one. Both return null, so only the message tells them apart.
  const Case cases[] = {
      {"empty", {}, nullptr},
      {"three bytes", {'B', 'X', 2}, nullptr},
      {"wrong magic", wrong_magic, "not a module"},
      {"version 1", version, "module format not supported"},
      {"fourth byte 1", fourth, "module format not supported"},
      {"header alone", {'B', 'X', 2, 0}, "error reading module"},
      {"unknown type tag", bad_type.Image(), "error reading module"},
      {"unknown definition tag", bad_definition.Image(), "error reading module"},
      {"definition tag 0", kind_zero.Image(), "error reading module"},
      {"parameter count beyond the bytes", huge_count.Image(), "error reading module"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KrTestLoad(c.image), nullptr);
    EXPECT_EQ(KrTestTakeErrorMessage(), c.message != nullptr ? c.message : "");
  }
  // A refused image must leave no half-read module in the loaded list.
  EXPECT_EQ(KrScriptLoadedModules(), nullptr);
}

TEST_F(ModuleReadTest, RefusesEveryTruncationOfAFullImage) {
  const Bytes image = FullModule("com.example.Cut").Image();
  // Starts at 4 because shorter inputs raise no error, and stops one byte short of the whole
  // image, which would load. The full module puts cuts inside each kind of table entry.
  for (size_t length = 4; length < image.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(KrTestLoad(Bytes(image.begin(), image.begin() + length)), nullptr);
    EXPECT_EQ(KrTestTakeErrorMessage(), "error reading module");
  }
  EXPECT_EQ(KrScriptLoadedModules(), nullptr);
}

// Plain pointers are used in place of holders because the moment of each release is what is being
// tested.
TEST_F(ModuleReadTest, EntersModulesInTheLoadedListUntilReleased) {
  KrScriptModule *first = KrTestLoad(Builder("com.example.One").Image());
  KrScriptModule *second = KrTestLoad(Builder("com.example.Two").Image());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The newest module is at the head of the list.
  EXPECT_EQ(KrScriptLoadedModules(), second);
  KrScriptModule *found = nullptr;
  // Module names are compared without regard to case, which is also why the third load below is
  // refused.
  EXPECT_TRUE(KrScriptFindLoadedModule(KrNAME("COM.EXAMPLE.ONE"), found));
  EXPECT_EQ(found, first);

  KrTestModuleHolder again(KrTestLoad(Builder("Com.Example.One").Image()));
  EXPECT_EQ(again.module, nullptr);
  EXPECT_EQ(KrTestTakeErrorMessage(), "module already loaded");

  // Releasing the older module must unlink it from behind the newer one and leave the head as it
  // was.
  KrScriptReleaseModule(first);
  EXPECT_FALSE(KrScriptFindLoadedModule(KrNAME("com.example.One"), found));
  EXPECT_EQ(KrScriptLoadedModules(), second);
  KrScriptReleaseModule(second);
  EXPECT_EQ(KrScriptLoadedModules(), nullptr);
}

TEST_F(ModuleReadTest, ReadsSeveralImagesFromOneStream) {
  // Images are joined with no separator or length between them; the next begins where the record
  // before it ends.
  Bytes stream = Builder("com.example.A").Image();
  Append(stream, Builder("com.example.B").Image());
  KrAutoValue<__KrData> data(KrTestData(stream));
  KrAutoScriptObjectRefArrayBase modules;
  EXPECT_TRUE(KrScriptCreateModulesFromData(data.get(), modules));
  ASSERT_EQ(modules.Count(), 2u);
  EXPECT_EQ(NameText(KrScriptModuleName(reinterpret_cast<KrScriptModule *>(modules[1]))), "com.example.B");
}

// Failure is reported, yet the modules already read stay in the array, so a caller must not take
// false to mean that nothing was loaded.
TEST_F(ModuleReadTest, StopsAtTheFirstFailureOfSeveralKeepingWhatWasRead) {
  struct Case {
    const char *what;
    Bytes tail;
    const char *message;
  };
  // Two leftover bytes are too few for a header, so that case fails with no message, just as a
  // short image does by itself.
  const Case cases[] = {
      {"same name in another case", Builder("COM.EXAMPLE.FIRST").Image(), "module already loaded"},
      {"trailing garbage", {'g', 'a', 'r', 'b', 'a', 'g', 'e'}, "not a module"},
      {"fewer than four bytes left", {'B', 'X'}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = Builder("com.example.First").Image();
    Append(stream, c.tail);
    KrAutoValue<__KrData> data(KrTestData(stream));
    {
      // The inner block releases the module before the single read below; were it still loaded,
      // the same name would be refused as already loaded.
      KrAutoScriptObjectRefArrayBase modules;
      EXPECT_FALSE(KrScriptCreateModulesFromData(data.get(), modules));
      EXPECT_EQ(KrTestTakeErrorMessage(), c.message);
      ASSERT_EQ(modules.Count(), 1u);
      EXPECT_EQ(NameText(KrScriptModuleName(reinterpret_cast<KrScriptModule *>(modules[0]))), "com.example.First");
    }
    // One image alone ignores what follows it.
    KrTestModuleHolder alone(nullptr);
    EXPECT_TRUE(KrScriptCreateModuleFromData(data.get(), alone.module));
  }
  // No data at all also gives false with no error, rather than success with zero modules.
  KrAutoValue<__KrData> empty(KrTestData({}));
  KrAutoScriptObjectRefArrayBase modules;
  EXPECT_FALSE(KrScriptCreateModulesFromData(empty.get(), modules));
  EXPECT_EQ(KrTestTakeErrorMessage(), "");
  EXPECT_EQ(modules.Count(), 0u);
}

TEST_F(ModuleReadTest, ReadsAModuleThatKeepsNoDefinitionNames) {
  Builder b("com.example.Nameless");
  // The value is added first, as the argument of the call, so the constant refers to value 0.
  b.Constant(b.Value(TrueValue()), "lost");
  b.DropNames();
  KrTestModuleHolder held(KrTestLoad(b.Image()));
  ASSERT_NE(held.module, nullptr) << KrTestTakeErrorMessage();
  // With the name list empty, asking for a definition's name gives the empty name and does not
  // index the missing list.
  EXPECT_EQ(NameText(KrScriptModuleDefinitionName(held.module, held.module->record.definitions[0])), "");
}

}  // namespace
