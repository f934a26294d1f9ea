// Reading compiled module images: the module record's pickle schema and the
// readers of one image or several back to back. The reader checks only the
// header and the record's encoding; indexes and code are checked when the
// module is made usable.
#include <cstddef>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "script/module.h"
#include "script/registry-private.h"

namespace {

#define FIELD(kind, record, member) {kKrPickleFieldKind##kind, #member, offsetof(record, member), 0, {nullptr}}
#define ARRAY(kind, record, member, count, nested) \
  {kKrPickleFieldKind##kind, #member, offsetof(record, member), offsetof(record, count), {nested}}
#define ENUM(record, member, values) \
  {kKrPickleFieldKindEnum, #member, offsetof(record, member), 0, {.value_count = values}}
#define RECORD(type, fields) {sizeof(type), {fields}}

const KrPickleRecordField kDependencyFields[] = {FIELD(Name, KrScriptDependency, name),
                                                 FIELD(UInt, KrScriptDependency, version), {}};
const KrPickleRecordInfo kDependencyInfo = RECORD(KrScriptDependency, kDependencyFields);

const KrPickleRecordField kExportFields[] = {FIELD(Name, KrScriptExportedDefinition, name),
                                             FIELD(UInt, KrScriptExportedDefinition, index), {}};
const KrPickleRecordInfo kExportInfo = RECORD(KrScriptExportedDefinition, kExportFields);

const KrPickleRecordField kImportFields[] = {FIELD(UInt, KrScriptImportedDefinition, module),
                                             ENUM(KrScriptImportedDefinition, kind, 11),
                                             FIELD(Name, KrScriptImportedDefinition, name), {}};
const KrPickleRecordInfo kImportInfo = RECORD(KrScriptImportedDefinition, kImportFields);

const KrPickleRecordField kPositionFields[] = {FIELD(UInt, KrScriptPosition, address),
                                               FIELD(UInt, KrScriptPosition, file),
                                               FIELD(UInt, KrScriptPosition, line), {}};
const KrPickleRecordInfo kPositionInfo = RECORD(KrScriptPosition, kPositionFields);

// The type table.
const KrPickleRecordField kDefinedTypeFields[] = {FIELD(UInt, KrScriptDefinedType, index), {}};
const KrPickleRecordField kForeignTypeFields[] = {FIELD(String, KrScriptForeignType, binding), {}};
const KrPickleRecordField kOptionalTypeFields[] = {FIELD(UInt, KrScriptOptionalType, type), {}};
const KrPickleRecordField kParameterFields[] = {ENUM(KrScriptHandlerParameter, mode, 4),
                                                FIELD(UInt, KrScriptHandlerParameter, type), {}};
const KrPickleRecordInfo kParameterInfo = RECORD(KrScriptHandlerParameter, kParameterFields);
const KrPickleRecordField kHandlerTypeFields[] = {
    ARRAY(RecordArray, KrScriptHandlerType, parameters, parameter_count, &kParameterInfo),
    FIELD(UInt, KrScriptHandlerType, return_type),
    ARRAY(NameArray, KrScriptHandlerType, parameter_names, parameter_name_count, nullptr),
    {}};
const KrPickleRecordField kRecordFieldFields[] = {FIELD(Name, KrScriptRecordTypeField, name),
                                                  FIELD(UInt, KrScriptRecordTypeField, type), {}};
const KrPickleRecordInfo kRecordFieldInfo = RECORD(KrScriptRecordTypeField, kRecordFieldFields);
const KrPickleRecordField kRecordTypeFields[] = {
    ARRAY(RecordArray, KrScriptRecordType, fields, field_count, &kRecordFieldInfo), {}};

const KrPickleRecordInfo kDefinedTypeInfo = RECORD(KrScriptDefinedType, kDefinedTypeFields);
const KrPickleRecordInfo kForeignTypeInfo = RECORD(KrScriptForeignType, kForeignTypeFields);
const KrPickleRecordInfo kOptionalTypeInfo = RECORD(KrScriptOptionalType, kOptionalTypeFields);
const KrPickleRecordInfo kHandlerTypeInfo = RECORD(KrScriptHandlerType, kHandlerTypeFields);
const KrPickleRecordInfo kRecordTypeInfo = RECORD(KrScriptRecordType, kRecordTypeFields);
const KrPickleVariantCase kTypeCases[] = {
    {kKrScriptTypeKindDefined, &kDefinedTypeInfo},   {kKrScriptTypeKindForeign, &kForeignTypeInfo},
    {kKrScriptTypeKindOptional, &kOptionalTypeInfo}, {kKrScriptTypeKindHandler, &kHandlerTypeInfo},
    {kKrScriptTypeKindRecord, &kRecordTypeInfo},     {kKrScriptTypeKindForeignHandler, &kHandlerTypeInfo},
    {-1, nullptr}};
// The tag is the first member of every alternative.
const KrPickleRecordInfo kTypeVariantInfo = {offsetof(KrScriptType, kind), {.cases = kTypeCases}};

// The definition table.
const KrPickleRecordField kExternalFields[] = {FIELD(UInt, KrScriptExternalDefinition, index), {}};
const KrPickleRecordField kTypedFields[] = {FIELD(UInt, KrScriptTypedDefinition, type), {}};
const KrPickleRecordField kConstantFields[] = {FIELD(UInt, KrScriptConstantDefinition, value), {}};
const KrPickleRecordField kHandlerFields[] = {
    FIELD(UInt, KrScriptHandlerDefinition, type),
    ARRAY(UIntArray, KrScriptHandlerDefinition, local_types, local_type_count, nullptr),
    ARRAY(NameArray, KrScriptHandlerDefinition, local_names, local_name_count, nullptr),
    FIELD(UInt, KrScriptHandlerDefinition, start_address),
    FIELD(UInt, KrScriptHandlerDefinition, finish_address),
    ENUM(KrScriptHandlerDefinition, attributes, 2),
    {}};
const KrPickleRecordField kForeignHandlerFields[] = {FIELD(UInt, KrScriptForeignHandlerDefinition, type),
                                                     FIELD(String, KrScriptForeignHandlerDefinition, binding), {}};
const KrPickleRecordField kPropertyFields[] = {FIELD(UInt, KrScriptPropertyDefinition, getter),
                                               FIELD(UInt, KrScriptPropertyDefinition, setter), {}};
const KrPickleRecordField kMethodFields[] = {
    FIELD(UInt, KrScriptSyntaxMethod, handler),
    ARRAY(UIntArray, KrScriptSyntaxMethod, arguments, argument_count, nullptr), {}};
const KrPickleRecordInfo kMethodInfo = RECORD(KrScriptSyntaxMethod, kMethodFields);
const KrPickleRecordField kSyntaxFields[] = {
    FIELD(UInt, KrScriptSyntaxDefinition, variable_count),
    ARRAY(RecordArray, KrScriptSyntaxDefinition, methods, method_count, &kMethodInfo), {}};
const KrPickleRecordField kGroupFields[] = {
    ARRAY(UIntArray, KrScriptGroupDefinition, handlers, handler_count, nullptr), {}};

const KrPickleRecordInfo kExternalInfo = RECORD(KrScriptExternalDefinition, kExternalFields);
const KrPickleRecordInfo kTypedInfo = RECORD(KrScriptTypedDefinition, kTypedFields);
const KrPickleRecordInfo kConstantInfo = RECORD(KrScriptConstantDefinition, kConstantFields);
const KrPickleRecordInfo kHandlerInfo = RECORD(KrScriptHandlerDefinition, kHandlerFields);
const KrPickleRecordInfo kForeignHandlerInfo = RECORD(KrScriptForeignHandlerDefinition, kForeignHandlerFields);
const KrPickleRecordInfo kPropertyInfo = RECORD(KrScriptPropertyDefinition, kPropertyFields);
const KrPickleRecordInfo kSyntaxInfo = RECORD(KrScriptSyntaxDefinition, kSyntaxFields);
const KrPickleRecordInfo kGroupInfo = RECORD(KrScriptGroupDefinition, kGroupFields);
const KrPickleVariantCase kDefinitionCases[] = {
    {kKrScriptDefinitionKindExternal, &kExternalInfo},
    {kKrScriptDefinitionKindType, &kTypedInfo},
    {kKrScriptDefinitionKindConstant, &kConstantInfo},
    {kKrScriptDefinitionKindVariable, &kTypedInfo},
    {kKrScriptDefinitionKindHandler, &kHandlerInfo},
    {kKrScriptDefinitionKindForeignHandler, &kForeignHandlerInfo},
    {kKrScriptDefinitionKindProperty, &kPropertyInfo},
    {kKrScriptDefinitionKindEvent, &kTypedInfo},
    {kKrScriptDefinitionKindSyntax, &kSyntaxInfo},
    {kKrScriptDefinitionKindGroup, &kGroupInfo},
    {-1, nullptr}};
const KrPickleRecordInfo kDefinitionVariantInfo = {offsetof(KrScriptDefinition, kind), {.cases = kDefinitionCases}};

using R = KrScriptModuleRecord;
const KrPickleRecordField kModuleFields[] = {
    ENUM(R, module_kind, 4),
    FIELD(Name, R, name),
    ARRAY(RecordArray, R, dependencies, dependency_count, &kDependencyInfo),
    ARRAY(ValueArray, R, values, value_count, nullptr),
    ARRAY(VariantArray, R, types, type_count, &kTypeVariantInfo),
    ARRAY(RecordArray, R, exported_definitions, exported_definition_count, &kExportInfo),
    ARRAY(RecordArray, R, imported_definitions, imported_definition_count, &kImportInfo),
    ARRAY(VariantArray, R, definitions, definition_count, &kDefinitionVariantInfo),
    ARRAY(Bytes, R, bytecode, bytecode_size, nullptr),
    ARRAY(NameArray, R, definition_names, definition_name_count, nullptr),
    ARRAY(NameArray, R, source_files, source_file_count, nullptr),
    ARRAY(RecordArray, R, positions, position_count, &kPositionInfo),
    {}};

constexpr uint8_t kImageVersion = 2;
constexpr size_t kHeaderSize = 4;

bool Fail(__KrString *message) { return KrErrorThrowGeneric(message); }

bool WithDataStream(__KrData *data, bool (*read)(__KrStream *, void *), void *context) {
  KrAutoValue<__KrStream> stream;
  return KrMemoryInputStreamCreate(KrDataGetBytePtr(data), KrDataGetLength(data), stream.out()) &&
         read(stream.get(), context);
}

}  // namespace

const KrPickleRecordInfo kKrScriptModuleRecordInfo = RECORD(KrScriptModuleRecord, kModuleFields);

bool KrScriptWriteModuleRecord(__KrStream *stream, KrScriptModule *module) {
  return KrPickleWrite(stream, &kKrScriptModuleRecordInfo, &module->record);
}

bool KrScriptReadModuleRecord(__KrStream *stream, KrScriptModule *module) {
  return KrPickleRead(stream, &kKrScriptModuleRecordInfo, &module->record);
}

void KrScriptReleaseModuleRecord(KrScriptModule *module) { KrPickleRelease(&kKrScriptModuleRecordInfo, &module->record); }

bool KrScriptCreateModuleFromStream(__KrStream *stream, KrScriptModule *&r_module) {
  uint8_t header[kHeaderSize];
  if (!KrStreamRead(stream, header, kHeaderSize)) return false;
  if (header[0] != 'B' || header[1] != 'X') return Fail(KrSTR("not a module"));
  if (header[2] != kImageVersion || header[3] != 0) return Fail(KrSTR("module format not supported"));

  KrScriptObject *object;
  if (!KrScriptCreateObject(kKrScriptObjectKindModule, sizeof(KrScriptModule), object)) return false;
  auto *module = reinterpret_cast<KrScriptModule *>(object);
  // The reader releases what it read when it fails, so the object only needs freeing.
  if (!KrScriptReadModuleRecord(stream, module)) {
    KrMemoryDelete(module);
    return KrErrorIsPending() || Fail(KrSTR("error reading module"));
  }
  KrScriptModule *existing;
  if (KrScriptFindLoadedModule(module->record.name, existing)) {
    KrScriptReleaseModuleRecord(module);
    KrMemoryDelete(module);
    return Fail(KrSTR("module already loaded"));
  }
  KrScriptLinkLoadedModule(module);
  r_module = module;
  return true;
}

bool KrScriptCreateModuleFromData(__KrData *data, KrScriptModule *&r_module) {
  return WithDataStream(
      data,
      [](__KrStream *stream, void *context) {
        return KrScriptCreateModuleFromStream(stream, *static_cast<KrScriptModule **>(context));
      },
      &r_module);
}

bool KrScriptCreateModulesFromStream(__KrStream *stream, KrAutoScriptObjectRefArrayBase &x_modules) {
  for (;;) {
    KrScriptModule *module;
    if (!KrScriptCreateModuleFromStream(stream, module)) return false;
    if (!x_modules.Push(&module->object)) {
      KrScriptReleaseModule(module);
      return false;
    }
    uint64_t left;
    if (!KrStreamGetAvailableForRead(stream, left)) return false;
    if (left == 0) return true;
  }
}

bool KrScriptCreateModulesFromData(__KrData *data, KrAutoScriptObjectRefArrayBase &x_modules) {
  return WithDataStream(
      data,
      [](__KrStream *stream, void *context) {
        return KrScriptCreateModulesFromStream(stream, *static_cast<KrAutoScriptObjectRefArrayBase *>(context));
      },
      &x_modules);
}

KrAutoScriptObjectRefArrayBase::~KrAutoScriptObjectRefArrayBase() {
  KrScriptReleaseObjectArray(m_objects, m_count);
  KrMemoryDeleteArray(m_objects);
}

bool KrAutoScriptObjectRefArrayBase::Push(KrScriptObject *object) {
  if (m_count == m_capacity) {
    uint32_t capacity = m_capacity == 0 ? 4 : m_capacity * 2;
    if (!KrMemoryResizeArray(capacity, m_objects, m_capacity)) return false;
  }
  m_objects[m_count++] = object;
  return true;
}
