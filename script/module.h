// Compiled extension modules in memory: the reference-counted script object
// header, the module record laid out as its pickle schema reads it, the
// run-time state beside it, and the readers that turn images into modules.
#pragma once

#include "foundation/pickle.h"
#include "foundation/stream.h"
#include "foundation/system.h"
#include "foundation/typeinfo.h"
#include "script/foreign-call.h"

// The header of every object of the virtual machine. Kind 1 is reserved.
enum KrScriptObjectKind : uint32_t {
  kKrScriptObjectKindModule = 2,
  kKrScriptObjectKindInstance = 3,
};

struct KrScriptObject {
  uint32_t references;
  uint32_t kind;
};

struct KrScriptModule;
struct KrScriptInstance;

// A built-in module's native entry: result storage and argument pointers.
using KrScriptBuiltinShim = void (*)(void *r_result, void **arguments);

// Kind 1 is read and treated as a plain module.
enum KrScriptModuleKind : uint32_t {
  kKrScriptModuleKindPlain = 0,
  kKrScriptModuleKindLibrary = 2,
  kKrScriptModuleKindWidget = 3,
};

// A record's fields come first, as the schema reads them; the members after
// them are run-time state that reading leaves zero.
struct KrScriptDependency {
  __KrName *name;
  uint32_t version;
  KrScriptInstance *instance;  // owned once the module is usable
};

struct KrScriptExportedDefinition {
  __KrName *name;
  uint32_t index;
};

struct KrScriptDefinition;

struct KrScriptImportedDefinition {
  uint32_t module;  // index into the dependencies
  uint32_t kind;    // the definition kind expected
  __KrName *name;
  KrScriptModule *resolved_module;
  KrScriptDefinition *resolved_definition;
};

struct KrScriptPosition {
  uint32_t address;
  uint32_t file;
  uint32_t line;
};

// Type table entries. Every alternative starts with the common part, whose
// first member is the tag the reader stores.
enum KrScriptTypeKind : uint32_t {
  kKrScriptTypeKindDefined = 0,
  kKrScriptTypeKindForeign = 1,
  kKrScriptTypeKindOptional = 2,
  kKrScriptTypeKindHandler = 3,
  kKrScriptTypeKindRecord = 4,
  kKrScriptTypeKindForeignHandler = 5,
};

struct KrScriptType {
  uint32_t kind;
  __KrTypeInfo *typeinfo;  // the resolved description, owned
};

struct KrScriptDefinedType {
  KrScriptType base;
  uint32_t index;
};

struct KrScriptForeignType {
  KrScriptType base;
  __KrString *binding;
};

struct KrScriptOptionalType {
  KrScriptType base;
  uint32_t type;
};

struct KrScriptHandlerParameter {
  uint32_t mode;
  uint32_t type;
};

// Both the handler and the foreign handler signature.
struct KrScriptHandlerType {
  KrScriptType base;
  KrScriptHandlerParameter *parameters;
  uint32_t parameter_count;
  uint32_t return_type;
  __KrName **parameter_names;
  uint32_t parameter_name_count;
};

struct KrScriptRecordTypeField {
  __KrName *name;
  uint32_t type;
};

struct KrScriptRecordType {
  KrScriptType base;
  KrScriptRecordTypeField *fields;
  uint32_t field_count;
};

// Definition table entries, tagged by their kind.
enum KrScriptDefinitionKind : uint32_t {
  kKrScriptDefinitionKindUnknown = 0,
  kKrScriptDefinitionKindExternal = 1,
  kKrScriptDefinitionKindType = 2,
  kKrScriptDefinitionKindConstant = 3,
  kKrScriptDefinitionKindVariable = 4,
  kKrScriptDefinitionKindHandler = 5,
  kKrScriptDefinitionKindForeignHandler = 6,
  kKrScriptDefinitionKindProperty = 7,
  kKrScriptDefinitionKindEvent = 8,
  kKrScriptDefinitionKindSyntax = 9,
  kKrScriptDefinitionKindGroup = 10,
};

struct KrScriptDefinition {
  uint32_t kind;
};

struct KrScriptExternalDefinition {
  KrScriptDefinition base;
  uint32_t index;  // into the imported definitions
};

// Type, variable and event definitions: one type index. A variable gets its
// instance slot when the module is validated.
struct KrScriptTypedDefinition {
  KrScriptDefinition base;
  uint32_t type;
  uint32_t slot;
};

struct KrScriptConstantDefinition {
  KrScriptDefinition base;
  uint32_t value;
};

constexpr uint32_t kKrScriptHandlerAttributeUnsafe = 1u << 0;

struct KrScriptHandlerDefinition {
  KrScriptDefinition base;
  uint32_t type;
  uint32_t *local_types;
  uint32_t local_type_count;
  __KrName **local_names;
  uint32_t local_name_count;
  uint32_t start_address;
  uint32_t finish_address;
  uint32_t attributes;
  uint32_t register_count;  // set by validation
  struct KrScriptHandlerPlan *plan;  // made on the first call
};

// The arithmetic module's number operators and comparisons, which the
// interpreter runs on its registers itself once a handler bound to one of
// their shims is recognised; the answers are the shims' own.
enum class KrScriptNumberOperation : uint8_t {
  kNone,
  kPlus,
  kMinus,
  kTimes,
  kOver,
  kMod,
  kWrap,
  kGreaterThan,
  kGreaterThanOrEqual,
  kLessThan,
  kLessThanOrEqual,
  kEqual,
  kNotEqual,
};

constexpr bool KrScriptNumberOperationIsComparison(KrScriptNumberOperation operation) {
  return operation >= KrScriptNumberOperation::kGreaterThan;
}

struct KrScriptForeignHandlerDefinition {
  KrScriptDefinition base;
  uint32_t type;
  __KrString *binding;
  // What it calls once bound on first use (foreign-handler.cpp); unbound
  // until then.
  KrScriptForeignCallable callable;
  bool ui_thread;
  // Set when binding recognised the operation; a comparison's result is a
  // foreign value of the truth type.
  KrScriptNumberOperation number_operation;
  __KrTypeInfo *truth_type;  // not owned: the module's type table holds it
};

// Getter and setter are definition indexes plus one; 0 is none.
struct KrScriptPropertyDefinition {
  KrScriptDefinition base;
  uint32_t getter;
  uint32_t setter;
};

struct KrScriptSyntaxMethod {
  uint32_t handler;
  uint32_t *arguments;
  uint32_t argument_count;
};

struct KrScriptSyntaxDefinition {
  KrScriptDefinition base;
  uint32_t variable_count;
  KrScriptSyntaxMethod *methods;
  uint32_t method_count;
};

struct KrScriptGroupDefinition {
  KrScriptDefinition base;
  uint32_t *handlers;
  uint32_t handler_count;
};

struct KrScriptModuleRecord {
  uint32_t module_kind;
  __KrName *name;
  KrScriptDependency *dependencies;
  uint32_t dependency_count;
  __KrValue **values;
  uint32_t value_count;
  KrScriptType **types;
  uint32_t type_count;
  KrScriptExportedDefinition *exported_definitions;
  uint32_t exported_definition_count;
  KrScriptImportedDefinition *imported_definitions;
  uint32_t imported_definition_count;
  KrScriptDefinition **definitions;
  uint32_t definition_count;
  uint8_t *bytecode;
  uint32_t bytecode_size;
  __KrName **definition_names;
  uint32_t definition_name_count;
  __KrName **source_files;
  uint32_t source_file_count;
  KrScriptPosition *positions;
  uint32_t position_count;
};

enum KrScriptModuleFlags : uint32_t {
  kKrScriptModuleFlagUsable = 1u << 0,
  kKrScriptModuleFlagEnsuring = 1u << 1,
};

struct KrScriptModule {
  KrScriptObject object;
  KrScriptModuleRecord record;
  uint32_t flags;
  uint32_t slot_count;
  KrScriptInstance *shared_instance;  // not owned
  KrScriptModule *next_loaded;        // not owned
  bool (*builtin_initialize)();
  void (*builtin_finalize)();
  const KrScriptBuiltinShim *shims;
  __KrArray *libraries;  // library name -> loaded library value
  struct KrScriptDecodedCode *decoded;  // made when its code first runs
};

extern const KrPickleRecordInfo kKrScriptModuleRecordInfo;

// Reading images: a 4-byte header ("BX", version 2, 0) and a module record.
// A module read is in the loaded-module list and the caller holds its one
// reference; nothing in it is checked until it is made usable.
[[nodiscard]] bool KrScriptCreateModuleFromStream(__KrStream *stream, KrScriptModule *&r_module);
[[nodiscard]] bool KrScriptCreateModuleFromData(__KrData *data, KrScriptModule *&r_module);

// A growable array of owned object references, released with the holder.
class KrAutoScriptObjectRefArrayBase {
 public:
  KrAutoScriptObjectRefArrayBase() = default;
  KrAutoScriptObjectRefArrayBase(const KrAutoScriptObjectRefArrayBase &) = delete;
  KrAutoScriptObjectRefArrayBase &operator=(const KrAutoScriptObjectRefArrayBase &) = delete;
  ~KrAutoScriptObjectRefArrayBase();

  // Takes over the caller's reference.
  [[nodiscard]] bool Push(KrScriptObject *object);
  uint32_t Count() const { return m_count; }
  KrScriptObject *operator[](uint32_t index) const { return m_objects[index]; }

 private:
  KrScriptObject **m_objects = nullptr;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};

// Images back to back until the stream has nothing left; on a failure the
// modules read before it stay in the array.
[[nodiscard]] bool KrScriptCreateModulesFromStream(__KrStream *stream, KrAutoScriptObjectRefArrayBase &x_modules);
[[nodiscard]] bool KrScriptCreateModulesFromData(__KrData *data, KrAutoScriptObjectRefArrayBase &x_modules);

// The record alone, without the header.
[[nodiscard]] bool KrScriptWriteModuleRecord(__KrStream *stream, KrScriptModule *module);
[[nodiscard]] bool KrScriptReadModuleRecord(__KrStream *stream, KrScriptModule *module);
void KrScriptReleaseModuleRecord(KrScriptModule *module);

// Objects: made zero-filled with one reference; the last release destroys.
[[nodiscard]] bool KrScriptCreateObject(KrScriptObjectKind kind, size_t size, KrScriptObject *&r_object);
KrScriptObject *KrScriptRetainObject(KrScriptObject *object);
void KrScriptReleaseObject(KrScriptObject *object);
void KrScriptReleaseObjectArray(KrScriptObject *const *objects, uint32_t count);
void KrScriptDestroyObject(KrScriptObject *object);

KrScriptModule *KrScriptRetainModule(KrScriptModule *module);
void KrScriptReleaseModule(KrScriptModule *module);
uint32_t KrScriptGetModuleRetainCount(KrScriptModule *module);

// The loaded-module list, newest first; names are unique caselessly.
KrScriptModule *KrScriptLoadedModules();
// Caseless; the module is not retained.
[[nodiscard]] bool KrScriptFindLoadedModule(__KrName *name, KrScriptModule *&r_module);

__KrName *KrScriptModuleName(KrScriptModule *module);
[[nodiscard]] bool KrScriptIsModuleLibrary(KrScriptModule *module);
[[nodiscard]] bool KrScriptIsModuleWidget(KrScriptModule *module);
// The definition's name, or the empty name when the module keeps none.
__KrName *KrScriptModuleDefinitionName(KrScriptModule *module, KrScriptDefinition *definition);
// The index of a definition in its module's table.
uint32_t KrScriptModuleDefinitionIndex(KrScriptModule *module, KrScriptDefinition *definition);
