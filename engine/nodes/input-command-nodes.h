// The commands that simulate the user's input (beep, click, drag, type,
// focus), edit text (replace, undo, redo) and save and revert stacks. Each
// keeps what its parse read and at run time evaluates it and calls one
// interface operation (the strings domain's replace for a plain container).
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/expression.h"

class KrBeepCommand final : public KrStatement {
 public:
  ~KrBeepCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool hasCount() const { return m_count != nullptr; }

 private:
  KrExpression *m_count = nullptr;
};

// click and drag: with the first mouse button and no modifier key unless
// the parse reads others.
class KrMouseCommand : public KrStatement {
 public:
  ~KrMouseCommand() override;
  uint16_t getButton() const { return m_button; }
  uint16_t getModifiers() const { return m_modifiers; }
  bool hasButton() const { return m_button_expression != nullptr; }

 protected:
  // The optional "with" and "button" clause before the points.
  KrParseStatus parseButton(KrScriptPoint &reader, uint16_t code);
  // "with" and the modifier keys, when "with" follows the points.
  KrParseStatus parseModifiers(KrScriptPoint &reader);
  // The button to press: the clause's, else the first.
  bool evalButton(KrExecContext &context, uint16_t code, uint32_t &r_button);

  KrExpression *m_button_expression = nullptr;
  uint16_t m_modifiers = 0;

 private:
  uint16_t m_button = 1;
};

class KrClickCommand final : public KrMouseCommand {
 public:
  ~KrClickCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_location = nullptr;
};

class KrDragCommand final : public KrMouseCommand {
 public:
  ~KrDragCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_start = nullptr;
  KrExpression *m_end = nullptr;
};

class KrTypeCommand final : public KrStatement {
 public:
  ~KrTypeCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getModifiers() const { return m_modifiers; }

 private:
  KrExpression *m_text = nullptr;
  uint16_t m_modifiers = 0;
};

// focus [on] nothing | object: without an object the card of the focused
// stack loses the focus.
class KrFocusCommand final : public KrStatement {
 public:
  ~KrFocusCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isNothing() const { return m_target == nullptr; }

 private:
  KrChunk *m_target = nullptr;
};

// save stack [as path] [with newest format | with format version].
class KrSaveCommand final : public KrStatement {
 public:
  ~KrSaveCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool hasPath() const { return m_path != nullptr; }
  bool hasVersion() const { return m_version != nullptr; }
  bool isNewest() const { return m_newest; }

 private:
  KrParseStatus parseWith(KrScriptPoint &reader);

  KrChunk *m_stack = nullptr;
  KrExpression *m_path = nullptr;
  KrExpression *m_version = nullptr;
  bool m_newest = false;
};

// revert [stack]: without a stack the top stack.
class KrRevertCommand final : public KrStatement {
 public:
  ~KrRevertCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool hasStack() const { return m_stack != nullptr; }

 private:
  KrChunk *m_stack = nullptr;
};

// How replace treats the styles of a field's text: a plain replace in the
// container's text, or through the field keeping or replacing the styles.
enum KrReplaceStyles : uint8_t {
  kKrReplaceStylesNone = 0,
  kKrReplaceStylesPreserving = 1,
  kKrReplaceStylesReplacing = 2,
};

// replace pattern [with] replacement [in] container [preserving | replacing
// styles].
class KrReplaceCommand final : public KrStatement {
 public:
  ~KrReplaceCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrReplaceStyles getStyles() const { return m_styles; }

 private:
  KrExpression *m_pattern = nullptr;
  KrExpression *m_replacement = nullptr;
  KrChunk *m_container = nullptr;
  KrReplaceStyles m_styles = kKrReplaceStylesNone;
};

// undo and redo stand alone; redo does nothing.
class KrUndoCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

class KrRedoCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};
