// The commands that make, copy, remove, arrange, select, show and move
// objects: create (new), clone, delete (clear), copy, cut, paste, group,
// ungroup, place, select, show, hide, move, disable, enable, hilite,
// dehilite (unhilite) and grab. The nodes keep what their parse read; at run
// time they resolve their chunks and hand the objects to one interface
// operation (or a files, engine or pasteboard one for the forms of those).
#pragma once

#include "engine/script/chunk.h"
#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"
#include "engine/script/var-ref.h"

class KrVisualCommand;

class KrCloneCommand final : public KrStatement {
 public:
  ~KrCloneCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isVisible() const { return m_visible; }

 private:
  KrChunk *m_target = nullptr;
  KrExpression *m_name = nullptr;
  bool m_visible = true;
};

// copy and cut parse and run alike; the run asks which it is.
class KrCopyCommand : public KrStatement {
 public:
  ~KrCopyCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  virtual bool isCut() const { return false; }

 private:
  KrChunk *m_targets = nullptr;
  KrChunk *m_destination = nullptr;
};
class KrCutCommand final : public KrCopyCommand {
 public:
  bool isCut() const override { return true; }
};

// create and new: the kind is an object word of table 8 (0 until the parse
// reads one); what they make is visible unless an invisible word is read.
class KrCreateCommand final : public KrStatement {
 public:
  ~KrCreateCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getKind() const { return m_kind; }
  bool isVisible() const { return m_visible; }
  bool isFolder() const { return m_folder; }
  bool isAlias() const { return m_alias; }
  bool isScriptOnlyStack() const { return m_script_only; }

 private:
  // The container, when one was written, resolved to an object of one of
  // the kinds (error 131 for none or another kind).
  bool resolveContainer(KrExecContext &context, uint32_t first_kind, uint32_t second_kind, KrObject *&r_object);

  uint16_t m_kind = 0;
  bool m_folder = false;
  bool m_visible = true;
  bool m_alias = false;
  bool m_script_only = false;
  KrExpression *m_name = nullptr;
  KrExpression *m_alias_target = nullptr;
  KrExpression *m_widget_kind = nullptr;
  KrChunk *m_container = nullptr;
};

// delete and clear: a variable, the session, a file, folder or URL, or a
// list of objects or chunks (the selection when there is none).
class KrClearCommand final : public KrStatement {
 public:
  ~KrClearCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  void deleteVariableChunks(KrExecContext &context);
  void deleteObjects(KrExecContext &context);

  KrChunk *m_targets = nullptr;
  KrExpression *m_path = nullptr;
  bool m_folder = false;
  bool m_url = false;
  bool m_session = false;
  KrVarRef *m_variable = nullptr;
};

// disable, enable, hilite, dehilite and unhilite set one boolean property
// of the first object named, or mark the menu item a chunk of a button
// names.
class KrDisableCommand final : public KrStatement {
 public:
  explicit KrDisableCommand(uint16_t command_id);
  ~KrDisableCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrPropertyId getProperty() const { return m_property; }
  bool getValue() const { return m_value; }

 private:
  KrChunk *m_targets = nullptr;
  KrPropertyId m_property;
  bool m_value;
};

class KrGrabCommand final : public KrStatement {
 public:
  ~KrGrabCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_targets = nullptr;
};

class KrGroupCommand final : public KrStatement {
 public:
  ~KrGroupCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_targets = nullptr;
};

class KrUngroupCommand final : public KrStatement {
 public:
  ~KrUngroupCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_target = nullptr;
};

class KrPasteCommand final : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

// place group onto card.
class KrPlaceCommand final : public KrStatement {
 public:
  ~KrPlaceCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_group = nullptr;
  KrChunk *m_card = nullptr;
};

// select: objects, text of a field or button (before or after a chunk, or
// all of it), or nothing ("select empty"). The preposition stays "at"
// when none is written.
class KrSelectCommand final : public KrStatement {
 public:
  ~KrSelectCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getPreposition() const { return m_preposition; }

 private:
  void selectText(KrExecContext &context);

  uint16_t m_preposition = kKrPrepositionAt;
  bool m_text = false;
  KrChunk *m_targets = nullptr;
};

// What show and hide act on: the ids of the words of table 23, an object
// (2) when the command names none, and the cards forms of show.
enum KrShowForm : uint16_t {
  kKrShowFormAllCards = 1,
  kKrShowFormObject = 2,
  kKrShowFormBackground = 3,
  kKrShowFormBreak = 4,
  kKrShowFormCards = 5,
  kKrShowFormGroups = 6,
  kKrShowFormMarkedCards = 7,
  kKrShowFormMenuBar = 8,
  kKrShowFormMessageBox = 9,
  kKrShowFormTool = 10,
  kKrShowFormPicture = 11,
  kKrShowFormTaskBar = 12,
  kKrShowFormTitleBar = 13,
  kKrShowFormWindow = 14,
};

// show and hide share their parse; only show reads a location, a count of
// cards and the forms of all and marked cards. A "with visual effect"
// clause is a visual command of the node's own, run as the object changes.
class KrShowCommand : public KrStatement {
 public:
  ~KrShowCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrShowForm getForm() const { return m_form; }
  bool isCard() const { return m_card; }
  virtual bool isHide() const { return false; }

 protected:
  KrShowForm m_form = kKrShowFormObject;
  KrChunk *m_target = nullptr;
  KrExpression *m_location = nullptr;
  bool m_card = false;
  KrVisualCommand *m_effect = nullptr;

 private:
  KrParseStatus parseObject(KrScriptPoint &reader);
  KrParseStatus parseEffect(KrScriptPoint &reader);
  void showObject(KrExecContext &context);
};
class KrHideCommand final : public KrShowCommand {
 public:
  KrExecStatus exec(KrExecContext &context) override;
  bool isHide() const override { return true; }
};

// move object [from point] to|relative points [in time unit]
// [without messages|waiting].
class KrMoveCommand final : public KrStatement {
 public:
  ~KrMoveCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isRelative() const { return m_relative; }
  bool sendsMessages() const { return m_messages; }
  bool waits() const { return m_waiting; }
  uint16_t getDurationUnit() const { return m_duration_unit; }

 private:
  KrChunk *m_target = nullptr;
  KrExpression *m_from = nullptr;
  KrExpression *m_to = nullptr;
  bool m_relative = false;
  KrExpression *m_duration = nullptr;
  uint16_t m_duration_unit = 0;
  bool m_messages = true;
  bool m_waiting = true;
};
