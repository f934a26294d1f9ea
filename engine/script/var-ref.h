// Variable references: the expression node for a variable named in a script,
// with the bracketed keys after its name. At run time the node resolves to a
// container (the variable and the evaluated key path) through which every
// read and write of the variable goes.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/variable.h"

enum KrVarRefKind : uint8_t {
  kKrVarRefKindVariable = 0,  // bound directly, or the handler's local number index
  kKrVarRefKindParameter = 1,  // the container bound to the handler's parameter number index
};

// The variables of one running activation of a handler: a flat frame on the
// machine stack of the handler's run, which the run's context points to and
// in which the handler's variable references find their locals and
// parameters by index. The handler knows its innermost one for those who
// reach it without a context.
struct KrActivation {
  KrScriptHandler *handler = nullptr;
  KrContainer **containers = nullptr;
  // Which of the containers the activation made (by-value parameters).
  uint8_t *owned = nullptr;
  // The variables of the by-value arguments by parameter number, those
  // containers' own, which references reach without the containers.
  KrVariable *values = nullptr;
  // Each record is all zero until the local is first reached.
  KrVariable **locals = nullptr;
  uint16_t container_count = 0;
  uint16_t local_count = 0;
  uint16_t argument_count = 0;
  // The handler's local declarations when the activation began; those
  // made while it runs go with it.
  uint16_t declared_locals = 0;
};

// What references reach through the frames: the copies of script locals
// that the context's behaviour use gives, and the locals and parameters of
// references made without a handler; a reference made by a handler reaches
// that handler's running activation itself. The handlers' own by default;
// tests may install stand-ins (null: no copy, local or parameter resolves).
class KrVarRefFrames {
 public:
  virtual KrVariable *getLocal(KrScriptHandler *handler, uint16_t index) = 0;
  virtual KrContainer *getParameterContainer(KrScriptHandler *handler, uint16_t index) = 0;
  // The object's own copy of script-local variable number index.
  virtual KrVariable *getBehaviourVariable(KrParentScriptUse *use, uint16_t index) = 0;

 protected:
  ~KrVarRefFrames() = default;
};
extern KrVarRefFrames *KrTheVarRefFrames;
// The handlers' own frames, the default of KrTheVarRefFrames.
extern KrVarRefFrames *const KrHandlerVarRefFrames;

// Where a handler's local lives: its number in the activation that the
// context of the handler's run points to.
struct KrLocalSlot {
  // No local's number: the slot of a node that names none.
  static constexpr uint16_t kNone = UINT16_MAX;
  uint16_t index = kNone;
  bool isSet() const { return index != kNone; }
  // The local once the running activation has reached it; null before, when
  // the rules of resolution say where it is.
  KrVariable *findReached(const KrExecContext &context) const {
    const KrActivation *frame = context.getFrame();
    if (index >= frame->local_count) return nullptr;
    KrVariable *local = frame->locals[index];
    return local->name != nullptr ? local : nullptr;
  }
};

// An operand read without evaluation: a number written in the script or a
// handler's local named without keys. Statements that compute on locals in
// place keep one per operand.
struct KrLocalNumber {
  KrLocalSlot local;
  const double *literal = nullptr;
  // Settles the operand at parse; false for a node of any other kind.
  bool find(KrExpression *node);
  // Its number; false while the local is not reached or holds anything but a
  // number.
  bool read(const KrExecContext &context, double &r_number) const {
    if (literal != nullptr) {
      r_number = *literal;
      return true;
    }
    const KrVariable *source = local.findReached(context);
    if (source == nullptr || source->value.type != kKrExecValueTypeDouble) return false;
    r_number = source->value.real;
    return true;
  }
};

class KrVarRef : public KrExpression {
 public:
  // Bound directly to a variable (a global or one of the engine's own).
  explicit KrVarRef(KrVariable *variable);
  // Script-local variable number index.
  KrVarRef(KrVariable *variable, uint16_t index);
  // The handler's local or parameter number index; a parameter declared
  // by value is bound to a variable of its own in every activation.
  KrVarRef(KrScriptHandler *handler, KrVarRefKind kind, uint16_t index, bool by_value = false);
  // Frees the key expressions.
  ~KrVarRef() override;

  // Reads the bracketed keys after the name: errors 442 (no key expression,
  // or a 256th key) and 443 (no closing bracket). A token that opens no key
  // is left for the caller.
  KrParseStatus parseKeys(KrScriptPoint &reader);
  // Takes over one more key expression; false when out of memory.
  bool addKey(KrExpression *key);

  void eval(KrExecContext &context, KrExecValue &r_value) override;
  // A number the whole variable holds inline is read as it is, and so is
  // an element that is a number under a key that a variable holds.
  void evalForNumber(KrExecContext &context, KrExecValue &r_value) override {
    if (peekWholeNumber(context, r_value.real)) {
      r_value.type = kKrExecValueTypeDouble;
      return;
    }
    evalElementForNumber(context, r_value);
  }
  // That number, without evaluation; false when the node has keys or its
  // variable holds anything else (or has its value still to be made).
  [[gnu::always_inline]] bool peekWholeNumber(KrExecContext &context, double &r_number) {
    KrVariable *variable = findWholeVariable(context);
    if (variable == nullptr || variable->flags.deferred != 0 || variable->value.type != kKrExecValueTypeDouble)
      return false;
    r_number = variable->value.real;
    return true;
  }
  bool evalContainer(KrExecContext &context, KrContainer &r_container) override;
  KrVarRef *getVarRef() override { return this; }
  // The container the node names now; r_container comes in empty and is
  // cleared by the caller when this fails (execution error 620 for a key).
  bool resolve(KrExecContext &context, KrContainer &r_container);

  // Resolve, then store (into, after, before) with the change hooks, or the
  // container operation of the same name.
  bool set(KrExecContext &context, __KrValue *value, KrStoreMode mode);
  bool setTyped(KrExecContext &context, KrExecValue &x_value, KrStoreMode mode);
  bool replaceRange(KrExecContext &context, __KrValue *value, KrRange range);
  bool deleteRange(KrExecContext &context, KrRange range);
  bool remove(KrExecContext &context);

  // Without evaluating keys: the variable (none for a parameter), the
  // parameter's bound container (none otherwise) and its path.
  KrVariable *getVariable(KrExecContext &context);
  KrContainer *getParameterContainer(KrExecContext &context);
  KrKeyPath getParameterPath(KrExecContext &context);

  // Act on the bound variable or the handler's local itself: never through
  // keys, a behaviour's copy or a parameter; no hooks.
  bool setNativeString(const char *chars, uint32_t length);
  void clear();
  void endUnquotedLiteral();

  uint32_t getKeyCount() const { return m_key_count; }
  KrExpression *getKey(uint32_t index) const { return m_key_count == 1 ? m_key : m_keys[index]; }
  KrVarRefKind getKind() const { return KrVarRefKind(m_kind); }
  uint16_t getIndex() const { return m_index; }
  KrScriptHandler *getHandler() const { return m_handler; }
  bool isScriptLocal() const { return m_script_local != 0; }
  bool isPlain() const { return m_plain != 0; }
  // The variable a keyless node names as a whole (a parameter's when it is
  // bound to one without keys), or null. A deferred variable's value may not
  // have been made yet.
  [[gnu::always_inline]] KrVariable *findWholeVariable(KrExecContext &context) {
    // A keyless bound variable, or by-value parameter or local of the
    // running handler, the most read, straight from the context's frame;
    // the rest by the rules of resolution.
    const KrActivation *frame = context.getFrame();
    if (m_whole_slot == kWholeValue && m_index < frame->container_count) return &frame->values[m_index];
    if (m_whole_slot == kWholeBound) return m_variable;
    if (m_whole_slot == kWholeLocal && m_index < frame->local_count && frame->locals[m_index]->name != nullptr)
      return frame->locals[m_index];
    return m_key_count == 0 ? findWholeVariableAsResolved(context) : nullptr;
  }
  // Whether the node names one of its handler's locals without keys, which
  // its local slot then reaches.
  bool isWholeLocal() const { return m_access == kAccessLocal && m_key_count == 0; }
  KrLocalSlot getLocalSlot() const { return {m_index}; }
  // Made for a handler other than the one whose context will evaluate it
  // (the debugger's variables): the node reaches the handler's innermost
  // activation through the handler, never the context's frame.
  void reachThroughHandler() {
    if (m_access == kAccessBound) return;
    m_access = kAccessResolved;
    m_whole_slot = kWholeNone;
  }

 protected:
  // The variable of a kind-0 node, by the rules of resolution. A bound
  // variable, and a local the running activation has reached, are had
  // without a call.
  KrVariable *findVariable(KrExecContext &context) {
    if (m_access == kAccessBound) return m_variable;
    if (m_access == kAccessLocal) {
      const KrActivation *frame = context.getFrame();
      if (m_index < frame->local_count) {
        KrVariable *local = frame->locals[m_index];
        if (local->name != nullptr) return local;
      }
    }
    return findVariableAsResolved(context);
  }
  KrVariable *findVariableAsResolved(KrExecContext &context);
  KrVariable *findWholeVariableAsResolved(KrExecContext &context);
  // The same for a parameter bound to a whole variable.
  KrVariable *findWholeParameter(KrExecContext &context) {
    const KrActivation *frame = context.getFrame();
    const bool in_frame = m_access != kAccessResolved && m_index < frame->container_count;
    if (in_frame && m_access == kAccessValue) return &frame->values[m_index];
    KrContainer *bound = in_frame ? frame->containers[m_index] : getParameterContainer(context);
    return bound != nullptr && !bound->hasPath() ? bound->getVariable() : nullptr;
  }
  // The handler's local or parameter, or the frames' for a node made
  // without a handler.
  KrVariable *getLocal();
  KrContainer *getBoundContainer();
  KrVariable *getDirectVariable();
  void evalElementForNumber(KrExecContext &context, KrExecValue &r_value);
  // A node of one key that is a variable holding a whole number (the
  // element under a counter): its variable and the key, had without
  // evaluating or making anything; false for every other node and value.
  bool findIndexedVariable(KrExecContext &context, KrVariable *&r_variable, KrArrayKey &r_key);

  // How a node finds its variable: bound directly, the handler's local,
  // by-value parameter or by-reference parameter in the context's frame, or
  // by the longer rules (script locals, which a behaviour's use replaces
  // with the object's copies, the handler's innermost activation, and
  // stand-in frames).
  enum : uint8_t { kAccessBound, kAccessLocal, kAccessValue, kAccessReference, kAccessResolved };
  // What a keyless node names: a bound variable, the handler's local or
  // by-value parameter, or (none) what the rules of resolution find.
  enum : uint8_t { kWholeNone, kWholeBound, kWholeLocal, kWholeValue };

  KrVariable *m_variable = nullptr;
  KrScriptHandler *m_handler = nullptr;
  union {
    KrExpression *m_key = nullptr;
    KrExpression **m_keys;
  };
  // The only key when it is a variable named without keys, borrowed.
  KrVarRef *m_key_variable = nullptr;
  uint16_t m_index = 0;
  uint8_t m_key_count = 0;
  uint8_t m_kind = kKrVarRefKindVariable;
  uint8_t m_script_local = 0;
  uint8_t m_plain = 1;
  uint8_t m_access = kAccessResolved;
  uint8_t m_whole_slot = kWholeNone;
};

// A reference to a deferred variable: its value callback runs before the
// first evaluation.
class KrDeferredVarRef final : public KrVarRef {
 public:
  explicit KrDeferredVarRef(KrVariable *variable) : KrVarRef(variable) {}
  void eval(KrExecContext &context, KrExecValue &r_value) override;
  bool evalContainer(KrExecContext &context, KrContainer &r_container) override;

 private:
  bool force(KrExecContext &context);
};

inline bool KrExpression::findNumber(KrExecContext &context, double &r_number) {
  if (m_known_number != nullptr) {
    r_number = *m_known_number;
    return true;
  }
  return findHeldNumber(context, r_number);
}

inline bool KrExpression::findHeldNumber(KrExecContext &context, double &r_number) {
  return m_is_var_ref != 0 && static_cast<KrVarRef *>(this)->peekWholeNumber(context, r_number);
}
