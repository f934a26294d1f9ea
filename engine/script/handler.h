// Script handlers: one compiled handler of a script with its parameters, its
// declared locals, globals and constants and its statements. Each run keeps
// its variables in a frame of its own on the machine stack, which the run's
// context points to and variable reference nodes reach by index; the
// handler knows the innermost one for those who have no context.
#pragma once

#include "engine/script/handler-list.h"
#include "engine/script/parameter.h"
#include "engine/script/var-ref.h"

// Set when the last handler that ended passed its message.
extern uint8_t KrMessagePassed;

class KrScriptHandler {
 public:
  KrScriptHandler(KrScriptHandlerKind kind, bool is_private);
  KrScriptHandler(const KrScriptHandler &) = delete;
  KrScriptHandler &operator=(const KrScriptHandler &) = delete;
  ~KrScriptHandler();

  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *block) noexcept;

  // Header, body and end; the handler word has been read. False after
  // recording the errors; the caller frees the handler then.
  bool parse(KrScriptPoint &reader, bool property_handler);
  // One activation with the evaluated arguments.
  KrExecStatus exec(KrExecContext &context, KrParameter *arguments);

  // Names: a new reference node for a variable the handler sees.
  bool findVariable(__KrName *name, KrVarRef *&r_node);
  bool addLocal(__KrName *name, __KrValue *initial_value);
  bool addGlobal(__KrName *name);
  bool findConstant(__KrName *name, KrExpression *&r_node);
  bool addConstant(__KrName *name, __KrValue *value);

  // The innermost activation. Its locals are had when the first of them is
  // reached, and each gets its starting value when it is, so that an
  // activation pays only for the locals it uses; null when out of memory or
  // while the handler is not running.
  KrVariable *getLocalVariable(uint16_t index) {
    if (index >= m_innermost->local_count && !reachLocals(index)) return nullptr;
    KrVariable *variable = m_innermost->locals[index];
    if (variable->name == nullptr && !initLocalVariable(index, variable)) return nullptr;
    return variable;
  }
  KrContainer *getParameterContainer(uint16_t index) const {
    return index < m_innermost->container_count ? m_innermost->containers[index] : nullptr;
  }
  KrVarRef *getItReference() const { return m_it; }
  uint16_t getParamCount() const { return m_innermost->argument_count; }
  // 0 is the handler's name; past the containers, empty.
  bool getParam(KrExecContext &context, uint32_t number, __KrValue *&r_value);
  // Lines of the parameter names, the local names, the script locals' names
  // and (when asked) the globals, each comma-separated.
  bool getVariableNames(bool include_globals, __KrString *&r_names);
  bool getLocalNames(__KrString *&r_names);

  uint32_t countStatements() const;

  __KrName *getName() const { return m_name; }
  // The caseless key of the name, which handler lists sort and search by.
  uintptr_t getNameKey() const { return m_name_key; }
  KrScriptHandlerKind getKind() const { return m_kind; }
  bool isPrivate() const { return m_private != 0; }
  bool isPropertyHandler() const { return m_property != 0; }
  bool hasKeyParameter() const { return m_key_parameter != 0; }
  uint16_t getHeaderLine() const { return m_header_line; }
  uint16_t getEndLine() const { return m_end_line; }
  uint16_t getRunningCount() const { return m_running; }
  KrScriptHandlerList *getHandlerList() const { return m_handler_list; }
  KrStatement *getStatements() const { return m_statements; }
  uint16_t getParameterCount() const { return m_parameter_count; }
  __KrName *getParameterName(uint16_t index) const { return m_parameters[index].name; }
  uint16_t getLocalCount() const { return m_local_count; }
  __KrName *getLocalName(uint16_t index) const { return m_locals[index].name; }
  uint16_t getGlobalCount() const { return m_global_count; }
  KrVariable *getGlobal(uint16_t index) const { return m_globals[index]; }
  uint16_t getConstantCount() const { return m_constant_count; }
  __KrName *getConstantName(uint16_t index) const { return m_constants[index].name; }

 private:
  struct Declared {
    __KrName *name;
    __KrValue *value;  // a local's initial value (or null), a constant's value
  };
  struct Parameter {
    __KrName *name;
    uint8_t by_reference;
  };
  // The records of one activation's arguments, made the first time the
  // handler runs at a depth of recursion and kept for the activations at
  // that depth: a by-value argument's container, bound to its variable once,
  // and the variable, whose name the handler lends.
  struct Frame {
    KrContainer **containers;
    uint8_t *owned;
    KrContainer *by_value;
    KrVariable *variables;
    uint16_t capacity;
  };

  bool parseHeader(KrScriptPoint &reader);
  bool addParameter(KrScriptPoint &reader, __KrName *name);
  bool parseBody(KrScriptPoint &reader);
  bool bindArguments(KrExecContext &context, KrParameter *arguments, KrActivation &x_activation);
  static bool bindByValue(KrExecContext &context, KrParameter *argument, KrVariable &x_variable);
  // The frame for the running depth with room for count arguments.
  bool takeFrame(uint16_t count, Frame *&r_frame);
  bool makeFrame(uint16_t capacity, Frame *&r_frame);
  static void freeFrame(Frame *frame);
  bool makeLocalVariable(uint16_t index, KrVariable *&r_variable);
  // Gives the local's name and starting value to a zeroed record.
  bool initLocalVariable(uint16_t index, KrVariable *variable);
  bool reachLocals(uint16_t index);
  bool makeActivationLocals();
  void freeActivationLocals(KrActivation &x_activation);
  void dropDeclarations(uint16_t declared_locals, uint16_t declared_constants);
  void releaseArguments(const KrActivation &activation) const;

  KrScriptHandlerList *m_handler_list = nullptr;
  KrStatement *m_statements = nullptr;
  // The locals' records of activations that ended, m_spare_size each, a
  // stack from which later activations (as deep as recursion went) take
  // theirs, so that a call allocates nothing for its locals.
  KrVariable ***m_spare_locals = nullptr;
  uint32_t m_spare_count = 0;
  uint32_t m_spare_capacity = 0;
  uint16_t m_spare_size = 0;
  // The argument frames, one for each depth of recursion reached so far.
  Frame **m_frames = nullptr;
  uint32_t m_frame_count = 0;
  uint32_t m_frame_capacity = 0;
  KrVariable **m_globals = nullptr;
  // The innermost running activation, or m_idle while none runs.
  KrActivation *m_innermost = &m_idle;
  KrActivation m_idle;
  Declared *m_locals = nullptr;
  Parameter *m_parameters = nullptr;
  Declared *m_constants = nullptr;
  uint16_t m_global_count = 0;
  uint16_t m_local_count = 0;
  uint16_t m_parameter_count = 0;
  uint16_t m_by_reference_count = 0;
  uint16_t m_constant_count = 0;
  uint16_t m_running = 0;
  uint16_t m_header_line = 0;
  uint16_t m_end_line = 0;
  __KrName *m_name = nullptr;
  uintptr_t m_name_key = 0;
  uint8_t m_property = 0;
  uint8_t m_key_parameter = 0;
  uint8_t m_private = 0;
  KrScriptHandlerKind m_kind;
  KrVarRef *m_it = nullptr;
};
