#!/usr/bin/env python3
"""Writes the compiled images of the built-in modules as C++ byte arrays.

Each module is described below by its interface: its dependencies, the types
it imports, its foreign types (bound by shim index), the aliases of them, its
foreign handlers with their signatures and shim indexes, and its syntax
definitions. The image is a module file: the header "BX" 2 0, then the
module record with every count and index as an unsigned LEB128 number and
every text as its length and UTF-8 bytes.

usage: make-builtin-images.py OUTPUT.cpp
"""
import sys

IN, OUT, INOUT = 0, 1, 2
# Type table tags and definition kinds of the format.
DEFINED, FOREIGN, OPTIONAL, FOREIGN_HANDLER_TYPE = 0, 1, 2, 5
EXTERNAL, TYPE, FOREIGN_HANDLER, SYNTAX = 1, 2, 6, 9


def uint(out, value):
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return


def text(out, string):
    encoded = string.encode("utf-8")
    uint(out, len(encoded))
    out.extend(encoded)


class Table:
    def __init__(self):
        self.count = 0
        self.bytes = bytearray()

    def add(self):
        self.count += 1
        return self.count - 1

    def write(self, out):
        uint(out, self.count)
        out.extend(self.bytes)


class Module:
    def __init__(self, name, dependencies=()):
        self.name = name
        self.dependencies = Table()
        self.dependency_index = {}
        self.types = Table()
        self.exports = Table()
        self.imports = Table()
        self.definitions = Table()
        self.names = []
        self.type_of = {}  # caseless type name -> type table index
        self.signatures = {}
        for dependency in dependencies:
            text(self.dependencies.bytes, dependency)
            uint(self.dependencies.bytes, 0)
            self.dependency_index[dependency] = self.dependencies.add()

    def definition(self, kind, name, fields, public=True):
        uint(self.definitions.bytes, kind)
        self.definitions.bytes.extend(fields)
        self.names.append(name)
        index = self.definitions.add()
        if public:
            text(self.exports.bytes, name)
            uint(self.exports.bytes, index)
            self.exports.add()
        return index

    def type_entry(self, tag, fields):
        uint(self.types.bytes, tag)
        self.types.bytes.extend(fields)
        return self.types.add()

    def defined(self, name, definition):
        fields = bytearray()
        uint(fields, definition)
        self.type_of[name.lower()] = self.type_entry(DEFINED, fields)

    def imports_types(self, dependency, names):
        for name in names:
            fields = bytearray()
            uint(fields, self.dependency_index[dependency])
            uint(fields, TYPE)
            text(fields, name)
            self.imports.bytes.extend(fields)
            imported = self.imports.add()
            external = bytearray()
            uint(external, imported)
            self.defined(name, self.definition(EXTERNAL, name, external, public=False))

    def optional(self, name):
        fields = bytearray()
        uint(fields, self.type_of[name.lower()])
        self.type_of["optional " + name.lower()] = self.type_entry(OPTIONAL, fields)

    def foreign_type(self, name, index):
        binding = bytearray()
        text(binding, str(index))
        fields = bytearray()
        uint(fields, self.type_entry(FOREIGN, binding))
        self.defined(name, self.definition(TYPE, name, fields))

    def alias(self, name, of):
        fields = bytearray()
        uint(fields, self.type_of[of.lower()])
        self.defined(name, self.definition(TYPE, name, fields))

    def signature(self, parameters, result):
        key = (tuple(parameters), result)
        if key not in self.signatures:
            fields = bytearray()
            uint(fields, len(parameters))
            for mode, _, type_name in parameters:
                uint(fields, mode)
                uint(fields, self.type_of[type_name.lower()])
            uint(fields, self.type_of[result.lower()])
            uint(fields, len(parameters))
            for _, name, _ in parameters:
                text(fields, name)
            self.signatures[key] = self.type_entry(FOREIGN_HANDLER_TYPE, fields)
        return self.signatures[key]

    def foreign_handler(self, name, parameters, result, index):
        fields = bytearray()
        uint(fields, self.signature(parameters, result))
        text(fields, str(index))
        return self.definition(FOREIGN_HANDLER, name, fields)

    def syntax(self, name, handler):
        fields = bytearray()
        uint(fields, 0)  # variables
        uint(fields, 1)  # one method
        uint(fields, self.names.index(handler))
        uint(fields, 0)  # no argument codes
        self.definition(SYNTAX, name, fields)

    def image(self):
        out = bytearray(b"BX\x02\x00")
        uint(out, 0)  # a plain module
        text(out, self.name)
        self.dependencies.write(out)
        uint(out, 0)  # no constants
        self.types.write(out)
        self.exports.write(out)
        self.imports.write(out)
        self.definitions.write(out)
        uint(out, 0)  # no bytecode
        uint(out, len(self.names))
        for name in self.names:
            text(out, name)
        uint(out, 0)  # no source files
        uint(out, 0)  # no positions
        return bytes(out)


def builtin():
    m = Module("__builtin__")
    for index, name in enumerate(["any", "undefined", "boolean", "number", "string", "data", "array", "list",
                                  "bool", "sint", "uint", "float", "double", "pointer"]):
        m.foreign_type(name, index)
    m.foreign_handler("RepeatCounted", [(INOUT, "count", "uint")], "bool", 14)
    for index, name, parameter in [(15, "RepeatUpToCondition", "limit"), (16, "RepeatUpToIterate", "step"),
                                   (17, "RepeatDownToCondition", "limit"), (18, "RepeatDownToIterate", "step")]:
        result = "double" if name.endswith("Iterate") else "bool"
        m.foreign_handler(name, [(IN, "counter", "double"), (IN, parameter, "double")], result, index)
    m.foreign_handler("Throw", [(IN, "reason", "string")], "undefined", 19)
    return m


# The foreign types without the three C string types, which the program does
# not have yet: (name, shim index, aliases).
FOREIGN_TYPES = [
    ("Bool", 8, []), ("UInt8", 624, []), ("SInt8", 625, ["Int8"]), ("UInt16", 626, []),
    ("SInt16", 627, ["Int16"]), ("UInt32", 628, []), ("SInt32", 629, ["Int32"]), ("UInt64", 630, []),
    ("SInt64", 631, ["Int64"]), ("Float32", 11, ["CFloat"]), ("Float64", 12, ["CDouble"]), ("Pointer", 13, []),
    ("UIntSize", 632, []), ("SIntSize", 633, ["IntSize"]), ("UIntPtr", 634, []), ("SIntPtr", 635, ["IntPtr"]),
    ("NaturalUInt", 636, []), ("NaturalSInt", 637, []), ("NaturalFloat", 638, []), ("CBool", 639, []),
    ("CChar", 640, []), ("CUChar", 641, []), ("CSChar", 642, []), ("CUShort", 643, []),
    ("CSShort", 644, ["CShort"]), ("CUInt", 645, []), ("CSInt", 646, ["CInt"]), ("CULong", 647, []),
    ("CSLong", 648, ["CLong"]), ("CULongLong", 649, []), ("CSLongLong", 650, ["CLongLong"]),
    ("BXSInt", 9, ["BXInt", "BXIndex"]), ("BXUInt", 10, ["BXUIndex"]),
]


def foreign():
    m = Module("com.brindlex.foreign")
    for name, index, aliases in FOREIGN_TYPES:
        m.foreign_type(name, index)
        for alias in aliases:
            m.alias(alias, name)
    return m


def arithmetic():
    m = Module("com.brindlex.arithmetic", ["com.brindlex.foreign", "__builtin__"])
    m.imports_types("__builtin__", ["undefined", "Number", "String", "List"])
    m.imports_types("com.brindlex.foreign", ["BXSInt", "BXInt", "Float64", "CDouble", "CBool"])
    families = [("Integer", "BXSInt"), ("Real", "Float64"), ("Number", "Number")]
    index = 460
    for verb, preposition, target_first in [("Add", "To", False), ("Subtract", "From", False),
                                            ("Multiply", "By", True), ("Divide", "By", True)]:
        for family, type_name in families:
            value, target = (IN, "Value", type_name), (INOUT, "Target", type_name)
            parameters = [target, value] if target_first else [value, target]
            m.foreign_handler(f"KrArithmeticExec{verb}{family}{preposition}{family}", parameters, "undefined", index)
            index += 1
    for sign in ["Plus", "Minus"]:
        for family, type_name in families:
            m.foreign_handler(f"KrArithmeticEval{sign}{family}", [(IN, "Operand", type_name), (OUT, "Value", type_name)],
                              "undefined", index)
            index += 1
    binary = [(IN, "Left", None), (IN, "Right", None), (OUT, "Value", None)]
    for operator in ["Plus", "Minus", "Times", "Over", "Mod", "Wrap"]:
        for family, type_name in families:
            m.foreign_handler(f"KrArithmeticEval{family}{operator}{family}",
                              [(mode, name, type_name) for mode, name, _ in binary], "undefined", index)
            index += 1
    comparisons = ["{f}IsGreaterThan{f}", "{f}IsGreaterThanOrEqualTo{f}", "{f}IsLessThan{f}",
                   "{f}IsLessThanOrEqualTo{f}", "EqualTo{f}", "NotEqualTo{f}"]
    for comparison in comparisons:
        for family, type_name in families:
            m.foreign_handler("KrArithmeticEval" + comparison.format(f=family),
                              [(IN, "Left", type_name), (IN, "Right", type_name), (OUT, "Value", "CBool")],
                              "undefined", index)
            index += 1
    m.optional("Number")
    m.optional("List")
    m.foreign_handler("KrArithmeticEvalNumberFormattedAsString", [(IN, "Target", "Number"), (OUT, "Value", "String")],
                      "undefined", 514)
    m.foreign_handler("KrArithmeticEvalStringParsedAsNumber",
                      [(IN, "Target", "String"), (OUT, "Value", "optional Number")], "undefined", 515)
    m.foreign_handler("KrArithmeticExecFormatNumberAsString", [(IN, "Target", "Number")], "String", 516)
    m.foreign_handler("KrArithmeticExecParseStringAsNumber", [(IN, "Target", "String")], "optional Number", 517)
    m.foreign_handler("KrArithmeticEvalListOfStringParsedAsListOfNumber",
                      [(IN, "Target", "List"), (OUT, "Value", "optional List")], "undefined", 518)
    m.foreign_handler("KrArithmeticExecParseListOfStringAsListOfNumber", [(IN, "Target", "List")], "optional List",
                      519)
    for syntax, handler in [
            ("AddNumberTo", "ExecAddNumberToNumber"), ("SubtractNumberFrom", "ExecSubtractNumberFromNumber"),
            ("MultiplyNumberBy", "ExecMultiplyNumberByNumber"), ("DivideNumberBy", "ExecDivideNumberByNumber"),
            ("PlusUnaryOperator", "EvalPlusNumber"), ("MinusUnaryOperator", "EvalMinusNumber"),
            ("PlusOperator", "EvalNumberPlusNumber"), ("MinusOperator", "EvalNumberMinusNumber"),
            ("TimesOperator", "EvalNumberTimesNumber"), ("OverOperator", "EvalNumberOverNumber"),
            ("ModOperator", "EvalNumberModNumber"), ("WrapOperator", "EvalNumberWrapNumber"),
            ("NumberIsGreaterThanNumber", "EvalNumberIsGreaterThanNumber"),
            ("NumberIsGreaterThanOrEqualToNumber", "EvalNumberIsGreaterThanOrEqualToNumber"),
            ("NumberIsLessThanNumber", "EvalNumberIsLessThanNumber"),
            ("NumberIsLessThanOrEqualToNumber", "EvalNumberIsLessThanOrEqualToNumber"),
            ("NumberIsEqualToNumber", "EvalEqualToNumber"), ("NumberIsNumber", "EvalEqualToNumber"),
            ("NumberIsNotNumber", "EvalNotEqualToNumber"),
            ("NumberFormattedAsString", "EvalNumberFormattedAsString"),
            ("FormatNumberAsString", "ExecFormatNumberAsString"),
            ("StringParsedAsNumber", "EvalStringParsedAsNumber"), ("ParseStringAsNumber", "ExecParseStringAsNumber"),
            ("ListOfStringParsedAsListOfNumber", "EvalListOfStringParsedAsListOfNumber"),
            ("ParseListOfStringAsListOfNumber", "ExecParseListOfStringAsListOfNumber")]:
        m.syntax(syntax, "KrArithmetic" + handler)
    return m


# In registration-list order, first the head of the list.
MODULES = [("Builtin", builtin), ("Arithmetic", arithmetic), ("Foreign", foreign)]


def main():
    lines = ["// Generated by script/make-builtin-images.py; do not edit.",
             '#include "script/builtin-images.h"', ""]
    for word, make in MODULES:
        image = make().image()
        body = ",".join(str(byte) for byte in image)
        lines.append(f"const uint8_t kKrScriptBuiltinImage{word}[{len(image)}] = {{{body}}};")
        lines.append(f"const uint64_t kKrScriptBuiltinImage{word}Size = {len(image)};")
    with open(sys.argv[1], "w", encoding="utf-8") as output:
        output.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
