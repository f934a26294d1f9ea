// Builds compiled module images byte by byte from the image format, apart
// from the reader's own schema, so that tests and the fuzz seeds can make
// well-formed modules and then damage them. Each table is kept as its
// encoded entries and a count; Raw* appends bytes as they stand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace KrTestModule {

using Bytes = std::vector<uint8_t>;

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC
// 02. The loop tests at its end so that 0 still gives one byte. A 32-bit value takes at most five
// bytes; 0xFFFFFFFF is FF FF FF FF 0F.
inline void Uint(Bytes &out, uint32_t value) {
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
}

// The length counts bytes, not characters, and no terminator follows; an empty text is the single
// byte 0.
inline void Text(Bytes &out, std::string_view text) {
  Uint(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The two arguments must be different vectors, since a vector cannot insert a range of itself.
inline void Append(Bytes &out, const Bytes &more) { out.insert(out.end(), more.begin(), more.end()); }

// One instruction, in the short form up to 14 operands and the long one after.
inline Bytes Op(uint32_t opcode, std::initializer_list<uint32_t> operands) {
  Bytes out;
  const auto count = static_cast<uint32_t>(operands.size());
  if (count < 15) {
    // The operand count takes the high four bits and the opcode the low four: Op(3, {1, 0}) is 23
    // 01 00. The opcode is not masked, so one above 15 would spill into the count.
    out.push_back(static_cast<uint8_t>(count << 4 | opcode));
  } else {
    // A high nibble of 15 marks the long form, and the next byte holds the count less 15: 15
    // operands write 0 there. That byte reaches 255, so 270 operands are the most this form can
    // state.
    out.push_back(static_cast<uint8_t>(0xF0 | opcode));
    out.push_back(static_cast<uint8_t>(count - 15));
  }
  // Operands vary in length, so an instruction's size depends on their values. This matters when
  // working out jump displacements and addresses by hand.
  for (uint32_t operand : operands) Uint(out, operand);
  return out;
}

// Folds the sign into the lowest bit so that short jumps either way stay short: 5 becomes 10 and
// -3 becomes 7. The displacement must be above INT32_MIN, which cannot be negated.
inline uint32_t Jump(int32_t displacement) {
  return displacement >= 0 ? static_cast<uint32_t>(displacement) * 2 : static_cast<uint32_t>(-displacement) * 2 + 1;
}

// Value encodings of the constant pool.
inline Bytes NullValue() { return {0}; }
inline Bytes TrueValue() { return {1}; }
// The sign lives in the tag byte and the number is written as a magnitude, so 42 is 06 2A and
// minus 42 is 07 2A.
inline Bytes IntegerValue(uint32_t magnitude, bool negative = false) {
  Bytes out{static_cast<uint8_t>(negative ? 7 : 6)};
  Uint(out, magnitude);
  return out;
}
inline Bytes StringValue(std::string_view text) {
  Bytes out{13};
  Text(out, text);
  return out;
}

// Entries differ in length, so the number of entries cannot be worked out from the bytes and is
// kept beside them. Whoever appends to the bytes must raise the count too.
struct Table {
  uint32_t count = 0;
  Bytes bytes;
  void Write(Bytes &out) const {
    Uint(out, count);
    Append(out, bytes);
  }
};

// Type table tags and definition kinds of the format.
enum : uint32_t { kDefined = 0, kForeign = 1, kOptional = 2, kHandlerType = 3, kRecord = 4, kForeignHandlerType = 5 };
// These start at 1, unlike the type tags, and the reading tests expect a definition tagged 0 to be
// refused. An import entry states the kind it wants with the same numbers.
enum : uint32_t {
  kExternal = 1,
  kType = 2,
  kConstant = 3,
  kVariable = 4,
  kHandler = 5,
  kForeignHandler = 6,
  kProperty = 7,
  kEvent = 8,
  kSyntax = 9,
  kGroup = 10,
};
// A variadic parameter is written like the others, but the finished type description leaves it out
// of its parameter count.
enum : uint32_t { kIn = 0, kOut = 1, kInOut = 2, kVariadic = 3 };

// The type is an index into the type table. An empty name means unnamed, though one named
// parameter makes HandlerType write a name for all of them.
struct Parameter {
  uint32_t mode;
  uint32_t type;
  std::string name;
};

// The adding methods return the index of the new entry within its own table, and later entries
// refer to it by that number. No reference is checked, so a test can point an entry at itself, at
// a later one or past the end.
class Builder {
 public:
  explicit Builder(std::string name, uint32_t kind = 0) : m_name(std::move(name)), m_kind(kind) {}

  uint32_t Dependency(std::string_view name, uint32_t version = 0) {
    Text(m_dependencies.bytes, name);
    Uint(m_dependencies.bytes, version);
    return m_dependencies.count++;
  }
  // The bytes must hold exactly one encoded value, because the count rises by one whatever they
  // contain.
  uint32_t Value(const Bytes &encoded) {
    Append(m_values.bytes, encoded);
    return m_values.count++;
  }

  // Types.
  uint32_t DefinedType(uint32_t definition) { return TypeEntry(kDefined, [&](Bytes &b) { Uint(b, definition); }); }
  uint32_t ForeignType(std::string_view binding) { return TypeEntry(kForeign, [&](Bytes &b) { Text(b, binding); }); }
  uint32_t OptionalType(uint32_t type) { return TypeEntry(kOptional, [&](Bytes &b) { Uint(b, type); }); }
  uint32_t HandlerType(std::initializer_list<Parameter> parameters, uint32_t return_type, bool foreign = false) {
    return TypeEntry(foreign ? kForeignHandlerType : kHandlerType, [&](Bytes &b) {
      Uint(b, static_cast<uint32_t>(parameters.size()));
      bool named = false;
      for (const Parameter &parameter : parameters) {
        Uint(b, parameter.mode);
        Uint(b, parameter.type);
        named = named || !parameter.name.empty();
      }
      Uint(b, return_type);
      // Names are written for all parameters or for none. With x and y the count is 2 and both
      // texts follow; with no names it is 0 and nothing follows.
      Uint(b, named ? static_cast<uint32_t>(parameters.size()) : 0);
      if (named)
        for (const Parameter &parameter : parameters) Text(b, parameter.name);
    });
  }
  uint32_t RecordType(std::initializer_list<std::pair<std::string_view, uint32_t>> fields) {
    return TypeEntry(kRecord, [&](Bytes &b) {
      Uint(b, static_cast<uint32_t>(fields.size()));
      for (const auto &[name, type] : fields) {
        Text(b, name);
        Uint(b, type);
      }
    });
  }
  // Counts as one entry whatever the bytes hold, which lets a test plant an unknown tag or an
  // impossible count.
  uint32_t RawType(const Bytes &bytes) {
    Append(m_types.bytes, bytes);
    return m_types.count++;
  }

  uint32_t Export(std::string_view name, uint32_t definition) {
    Text(m_exports.bytes, name);
    Uint(m_exports.bytes, definition);
    return m_exports.count++;
  }
  // The result indexes the import table. Handlers and exports refer to definitions instead, so
  // pass it to External first and use the index that gives.
  uint32_t Import(uint32_t dependency, uint32_t kind, std::string_view name) {
    Uint(m_imports.bytes, dependency);
    Uint(m_imports.bytes, kind);
    Text(m_imports.bytes, name);
    return m_imports.count++;
  }

  // Definitions, each with its name in "definition_names".
  uint32_t External(uint32_t import, std::string_view name = "") { return Single(kExternal, import, name); }
  uint32_t TypeDefinition(uint32_t type, std::string_view name = "") { return Single(kType, type, name); }
  uint32_t Constant(uint32_t value, std::string_view name = "") { return Single(kConstant, value, name); }
  uint32_t Variable(uint32_t type, std::string_view name = "") { return Single(kVariable, type, name); }
  uint32_t Event(uint32_t type, std::string_view name = "") { return Single(kEvent, type, name); }
  // A handler over explicit byte addresses.
  uint32_t HandlerAt(uint32_t signature, std::initializer_list<std::pair<uint32_t, std::string_view>> locals,
                     uint32_t start, uint32_t finish, std::string_view name = "", uint32_t attributes = 0) {
    return DefinitionEntry(kHandler, name, [&](Bytes &b) {
      Uint(b, signature);
      Uint(b, static_cast<uint32_t>(locals.size()));
      // Types and names are two parallel lists, each with its own count, so the number of locals
      // is written twice.
      for (const auto &local : locals) Uint(b, local.first);
      Uint(b, static_cast<uint32_t>(locals.size()));
      for (const auto &local : locals) Text(b, local.second);
      Uint(b, start);
      Uint(b, finish);
      Uint(b, attributes);
    });
  }
  // A handler whose code is appended to the bytecode here.
  uint32_t Handler(uint32_t signature, std::initializer_list<std::pair<uint32_t, std::string_view>> locals,
                   std::initializer_list<Bytes> code, std::string_view name = "") {
    // Taken before the code is appended, so the handler covers the bytes from here up to, but not
    // including, the size afterwards.
    const auto start = static_cast<uint32_t>(m_bytecode.size());
    for (const Bytes &instruction : code) Append(m_bytecode, instruction);
    return HandlerAt(signature, locals, start, static_cast<uint32_t>(m_bytecode.size()), name);
  }
  uint32_t ForeignHandler(uint32_t signature, std::string_view binding, std::string_view name = "") {
    return DefinitionEntry(kForeignHandler, name, [&](Bytes &b) {
      Uint(b, signature);
      Text(b, binding);
    });
  }
  // Both are definition indexes plus one, leaving 0 to mean there is none: a variable at index 3
  // is passed as 4.
  uint32_t Property(uint32_t getter, uint32_t setter, std::string_view name = "") {
    return DefinitionEntry(kProperty, name, [&](Bytes &b) {
      Uint(b, getter);
      Uint(b, setter);
    });
  }
  uint32_t Syntax(uint32_t variable_count, uint32_t handler, std::string_view name = "") {
    return DefinitionEntry(kSyntax, name, [&](Bytes &b) {
      Uint(b, variable_count);
      // The number of methods; this builder writes one for each syntax.
      Uint(b, 1);
      Uint(b, handler);
      Uint(b, 0);
    });
  }
  uint32_t Group(std::initializer_list<uint32_t> handlers, std::string_view name = "") {
    return DefinitionEntry(kGroup, name, [&](Bytes &b) {
      Uint(b, static_cast<uint32_t>(handlers.size()));
      for (uint32_t handler : handlers) Uint(b, handler);
    });
  }
  uint32_t RawDefinition(const Bytes &bytes, std::string_view name = "") {
    Append(m_definitions.bytes, bytes);
    // Raw entries are named as well, so that the name list stays in step with the definitions
    // after them.
    m_names.emplace_back(name);
    return m_definitions.count++;
  }

  // Adds bytes that belong to no handler yet; a later Handler starts after them, while HandlerAt
  // can point into them.
  void Code(const Bytes &bytes) { Append(m_bytecode, bytes); }
  uint32_t CodeSize() const { return static_cast<uint32_t>(m_bytecode.size()); }
  // Writes "definition_names" empty.
  void DropNames() { m_keep_names = false; }
  uint32_t SourceFile(std::string_view name) {
    m_files.emplace_back(name);
    return static_cast<uint32_t>(m_files.size() - 1);
  }
  // Positions are written in the order of the calls and are not sorted. The address is a byte
  // offset into the bytecode.
  void Position(uint32_t address, uint32_t file, uint32_t line) {
    Uint(m_positions.bytes, address);
    Uint(m_positions.bytes, file);
    Uint(m_positions.bytes, line);
    m_positions.count++;
  }

  // The order of these writes is the format itself, and a test compares this output with what the
  // module writer produces. Nothing is consumed, so it can be called again after more entries are
  // added.
  Bytes Record() const {
    Bytes out;
    Uint(out, m_kind);
    Text(out, m_name);
    m_dependencies.Write(out);
    m_values.Write(out);
    m_types.Write(out);
    m_exports.Write(out);
    m_imports.Write(out);
    m_definitions.Write(out);
    // A size in bytes, where the tables write a number of entries.
    Uint(out, static_cast<uint32_t>(m_bytecode.size()));
    Append(out, m_bytecode);
    // Dropping the names still writes a count of 0, so that the source files after it are found in
    // their place.
    Uint(out, m_keep_names ? static_cast<uint32_t>(m_names.size()) : 0);
    if (m_keep_names)
      for (const std::string &name : m_names) Text(out, name);
    Uint(out, static_cast<uint32_t>(m_files.size()));
    for (const std::string &file : m_files) Text(out, file);
    m_positions.Write(out);
    return out;
  }

  Bytes Image() const {
    Bytes out{'B', 'X', 2, 0};
    Append(out, Record());
    return out;
  }

 private:
  // The entry's index is the count before it is raised. The callback writes straight into the
  // table, so it must not add another type; a nested call in the arguments is finished before this
  // one starts.
  template <typename Fields>
  uint32_t TypeEntry(uint32_t tag, Fields fields) {
    Uint(m_types.bytes, tag);
    fields(m_types.bytes);
    return m_types.count++;
  }
  template <typename Fields>
  uint32_t DefinitionEntry(uint32_t tag, std::string_view name, Fields fields) {
    Uint(m_definitions.bytes, tag);
    fields(m_definitions.bytes);
    m_names.emplace_back(name);
    return m_definitions.count++;
  }
  uint32_t Single(uint32_t tag, uint32_t index, std::string_view name) {
    return DefinitionEntry(tag, name, [&](Bytes &b) { Uint(b, index); });
  }

  std::string m_name;
  uint32_t m_kind;
  Table m_dependencies, m_values, m_types, m_exports, m_imports, m_definitions, m_positions;
  Bytes m_bytecode;
  // Element i names definition i, an empty text included.
  std::vector<std::string> m_names;
  std::vector<std::string> m_files;
  bool m_keep_names = true;
};

}  // namespace KrTestModule
