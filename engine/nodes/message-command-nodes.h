// The commands that send messages between scripts and choose which scripts
// hear them: send and call, dispatch, start using and library, insert and
// remove script, cancel, log and breakpoint. Each node owns what it parsed.
#pragma once

#include "engine/script/chunk.h"
#include "engine/script/expression.h"
#include "engine/script/parameter.h"
#include "engine/script/statement-nodes.h"

// call and send: to an object now or after a delay (in ticks unless the
// clause names its unit), or to another program; only send takes a script.
class KrCallCommand final : public KrStatement {
 public:
  explicit KrCallCommand(bool send) : m_send(send) {}
  ~KrCallCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  KrDelayUnit getDelayUnit() const { return m_delay_unit; }
  bool waitsForReply() const { return m_with_reply; }
  bool isToProgram() const { return m_to_program; }
  bool isSend() const { return m_send; }
  bool isSendScript() const { return m_send_script; }

 private:
  KrParseStatus parseProgram(KrScriptPoint &reader);
  void execToProgram(KrExecContext &context);

  KrExpression *m_message = nullptr;
  KrChunk *m_target = nullptr;
  KrExpression *m_program = nullptr;
  KrExpression *m_event_class = nullptr;
  KrExpression *m_delay = nullptr;
  KrDelayUnit m_delay_unit = kKrDelayUnitTicks;
  bool m_to_program = false;
  bool m_with_reply = true;
  bool m_send;
  bool m_send_script = false;
};

// dispatch [command|function] message [to object] [with arguments].
class KrDispatchCommand final : public KrStatement {
 public:
  ~KrDispatchCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool isFunction() const { return m_function; }
  uint32_t getArgumentCount() const { return m_argument_count; }

 private:
  KrExpression *m_message = nullptr;
  KrChunk *m_target = nullptr;
  KrParameter *m_arguments = nullptr;
  uint32_t m_argument_count = 0;
  bool m_function = false;
};

// What start begins, an id of the start words (table 26); library and
// "start using" share the library mode.
enum KrStartMode : uint16_t {
  kKrStartModeNone = 0,
  kKrStartModeDrag = 1,
  kKrStartModeEditing = 2,
  kKrStartModeMoving = 3,
  kKrStartModePlayer = 4,
  kKrStartModePlaying = 5,
  kKrStartModeRecording = 6,
  kKrStartModeSession = 7,
  kKrStartModeLibrary = 8,
};

// start using a stack, a stack by name or a font file; start a player, the
// editing of a group, or a session; library is start using.
class KrLibraryCommand final : public KrStatement {
 public:
  explicit KrLibraryCommand(KrStartMode mode) : m_mode(mode) {}
  ~KrLibraryCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  KrStartMode getMode() const { return m_mode; }
  bool isGlobally() const { return m_globally; }

 private:
  KrParseStatus parseLibrary(KrScriptPoint &reader);
  void execLibrary(KrExecContext &context);

  KrStartMode m_mode;
  KrChunk *m_object = nullptr;
  KrExpression *m_stack_name = nullptr;
  KrExpression *m_font_file = nullptr;
  bool m_globally = false;
};

// insert [the] script of object into front|back.
class KrInsertCommand final : public KrStatement {
 public:
  ~KrInsertCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool isFront() const { return m_front; }

 private:
  KrChunk *m_object = nullptr;
  bool m_front = false;
};

// remove [the] script of object from front|back, remove all from
// front|back, remove group from card.
class KrRemoveCommand final : public KrStatement {
 public:
  ~KrRemoveCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool isScriptForm() const { return m_script_form; }
  bool isAllForm() const { return m_all_form; }
  bool isFront() const { return m_front; }

 private:
  void execGroupFromCard(KrExecContext &context);

  KrChunk *m_object = nullptr;
  KrChunk *m_card = nullptr;
  bool m_script_form = false;
  bool m_all_form = false;
  bool m_front = false;
};

// cancel a pending message by id, or cancel printing (no id).
class KrCancelCommand final : public KrStatement {
 public:
  ~KrCancelCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool cancelsPrinting() const { return m_id == nullptr; }

 private:
  KrExpression *m_id = nullptr;
};

// log arguments: a call of the handler that "logMessage" names, when it
// names one.
class KrLogCommand final : public KrStatement {
 public:
  ~KrLogCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  uint32_t getArgumentCount() const { return m_argument_count; }

 private:
  KrParameter *m_arguments = nullptr;
  uint32_t m_argument_count = 0;
};

class KrBreakpointCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};
