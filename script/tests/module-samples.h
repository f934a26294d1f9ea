// Sample modules made with the builder: well-formed images that the tests
// check become usable and that seed the module reader's fuzz target.
#pragma once

#include <utility>
#include <vector>

#include "script/tests/module-builder.h"

namespace KrTestModule {

// Foreign type bindings the samples use; a reader's host maps them to the
// foundation's type getters.
inline const char *const kSampleTypeBindings[] = {"KrAnyTypeInfo", "KrNumberTypeInfo", "KrStringTypeInfo"};

// Each block uses a fresh builder, so indexes start again from 0. The images go into the list in
// the order that the last block depends on.
inline std::vector<std::pair<const char *, Bytes>> Samples() {
  std::vector<std::pair<const char *, Bytes>> samples;
  {
    Builder b("com.example.sample.Empty");
    samples.emplace_back("empty", b.Image());
  }
  {
    Builder b("com.example.sample.Code", 2);
    uint32_t any = b.ForeignType("KrAnyTypeInfo");
    uint32_t number = b.ForeignType("KrNumberTypeInfo");
    uint32_t text = b.ForeignType("KrStringTypeInfo");
    b.OptionalType(number);
    b.RecordType({{"x", number}, {"label", text}});
    uint32_t signature = b.HandlerType({{kIn, any, "a"}, {kInOut, number, "b"}}, any);
    uint32_t none = b.HandlerType({}, any);
    uint32_t key = b.Value(StringValue("key"));
    uint32_t one = b.Value(IntegerValue(1));
    b.Value(TrueValue());
    uint32_t variable = b.Variable(number, "total");
    uint32_t size = b.TypeDefinition(number, "Size");
    // A defined type refers to a definition, which in turn refers to a type, so the definition has
    // to be added first.
    b.DefinedType(size);
    uint32_t file = b.SourceFile("sample.bxb");
    b.Position(0, file, 1);
    // Displacements count from the start of the jumping instruction. The eight instructions start
    // at 0, 3, 6, 10, 14, 17, 19 and 22, so Jump(5) at 14 and Jump(2) at 17 both land on 19.
    // Changing an operand to one that needs more bytes moves these targets.
    uint32_t first = b.Handler(signature, {{text, "t"}},
                               {Op(3, {2, key}), Op(3, {3, one}), Op(11, {4, 2, 3}), Op(10, {5, 0, 4}),
                                Op(1, {0, Jump(5)}), Op(0, {Jump(2)}), Op(9, {1, variable}), Op(5, {5})},
                               "first");
    // Asked for before the next handler is added, so the address is 24, where that handler will
    // start.
    b.Position(b.CodeSize(), file, 9);
    uint32_t second = b.Handler(none, {}, {Op(8, {0, first}), Op(8, {1, variable}), Op(12, {0, 1}), Op(5, {})},
                                "second");
    uint32_t group = b.Group({first, second}, "");
    b.Export("first", first);
    b.Export("second", second);
    b.Export("Total", b.Property(variable + 1, variable + 1, "Total"));
    b.Export("Size", size);
    b.Handler(none, {}, {Op(6, {group, 0}), Op(6, {first, 0, 0, 1}), Op(5, {0})}, "caller");
    samples.emplace_back("code", b.Image());
  }
  {
    Builder b("com.example.sample.Importer");
    uint32_t dependency = b.Dependency("com.example.sample.Code");
    // The import becomes a definition of this module, which the call below can then name.
    uint32_t handler = b.External(b.Import(dependency, kHandler, "second"), "second");
    uint32_t any = b.ForeignType("KrAnyTypeInfo");
    b.Handler(b.HandlerType({}, any), {}, {Op(6, {handler, 0}), Op(5, {0})}, "call");
    // The importer follows what it imports in one stream.
    Bytes both = samples.back().second;
    Append(both, b.Image());
    samples.emplace_back("importer", both);
  }
  return samples;
}

}  // namespace KrTestModule
