// The commands that move between cards and stacks and show stacks in
// window modes: go, the window-mode commands (toplevel, modeless, palette,
// modal, sheet, drawer, pulldown, popup, option), push and pop, and lock
// and unlock. Each keeps what its parse read and at run time evaluates it
// and calls the interface operations (the engine's and the clipboard's for
// some lock forms).
#pragma once

#include <cstdint>

#include "engine/nodes/command-nodes.h"
#include "engine/script/chunk.h"
#include "engine/script/expression.h"

class KrVisualCommand;

// The special destinations of go, as keyword table 11 numbers them.
enum KrGoForm : uint16_t {
  kKrGoFormNone = 0,
  kKrGoFormStart = 1,
  kKrGoFormBack = 2,
  kKrGoFormForth = 3,
  kKrGoFormFinish = 4,
  kKrGoFormHome = 5,
  kKrGoFormHelp = 7,
  // Ordinals keep their chunk ids (9 recent to 25 any); then these.
  kKrGoFormById = 27,
  kKrGoFormByName = 28,
};

// One part of a go destination: its form, its kind (41 stack, 45
// background, 46 card) and the expression of the by-id and by-name forms.
struct KrGoDesignator {
  uint16_t form = kKrGoFormNone;
  uint16_t kind = 0;
  KrExpression *expression = nullptr;
  KrGoDesignator *next = nullptr;
};

class KrGoCommand final : public KrStatement {
 public:
  ~KrGoCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  KrWindowMode getMode() const { return KrWindowMode(m_mode); }
  uint32_t getVisibility() const { return m_visibility; }
  bool isMarked() const { return m_marked; }
  bool isThisStackWindow() const { return m_this_stack_window; }
  bool hasWindow() const { return m_window != nullptr; }
  // The stack designators, outermost first.
  const KrGoDesignator *getStacks() const { return m_stacks; }
  const KrGoDesignator &getBackground() const { return m_background; }
  const KrGoDesignator &getCard() const { return m_card; }
  bool isWidgetForm() const { return m_widget != nullptr; }

 private:
  // Reads one part of a destination at the object word of the kind.
  KrParseStatus parseObject(KrScriptPoint &reader, uint16_t kind, uint16_t ordinal);
  KrParseStatus parseAs(KrScriptPoint &reader);
  KrParseStatus parseIn(KrScriptPoint &reader);
  // The stack the designators name, and the card a name may deliver with
  // it; false with an execution error.
  bool resolveStack(KrExecContext &context, KrStack *&r_stack, KrCard *&r_card);
  bool resolveCard(KrExecContext &context, KrStack *stack, KrCard *&x_card, bool &r_done);

  uint32_t m_visibility = 0;
  KrGoDesignator *m_stacks = nullptr;
  KrGoDesignator m_background;
  KrGoDesignator m_card;
  KrExpression *m_window = nullptr;
  bool m_this_stack_window = false;
  uint16_t m_mode = kKrWindowModeOwn;
  bool m_marked = false;
  KrChunk *m_widget = nullptr;
  uint16_t m_widget_direction = kKrGoFormBack;
};

// toplevel, modeless, palette, modal, sheet, drawer, pulldown, popup and
// option.
class KrSubwindowCommand final : public KrStatement {
 public:
  explicit KrSubwindowCommand(KrWindowMode mode) : m_mode(mode) {}
  ~KrSubwindowCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrWindowMode getMode() const { return m_mode; }

 private:
  void execDrawer(KrExecContext &context, KrStack *stack, __KrName *name);

  KrWindowMode m_mode;
  KrChunk *m_target = nullptr;
  KrExpression *m_widget_kind = nullptr;
  KrExpression *m_at = nullptr;
  KrExpression *m_parent = nullptr;
  bool m_this_stack = false;
  KrExpression *m_aligned = nullptr;
  KrExpression *m_properties = nullptr;
};

// A drawer's side (5 right, 6 left, 7 top, 8 bottom, else 0) and alignment
// (5 right, 10 bottom, 6 top, 1 left, else 3 centred) from the texts of its
// "at" and "aligned" clauses (null for none); without an alignment the
// position gives both, as side,alignment. False when out of memory.
bool KrSubwindowDrawerPlacement(__KrString *at, __KrString *aligned, uint32_t &r_side, uint32_t &r_alignment);

class KrPushCommand final : public KrStatement {
 public:
  ~KrPushCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_card = nullptr;
  bool m_recent = false;
};

class KrPopCommand final : public KrStatement {
 public:
  ~KrPopCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  uint16_t m_preposition = 0;
  KrChunk *m_destination = nullptr;
};

// What lock and unlock act on: the words of table 14, and the screen
// locked for a visual effect.
enum KrLockTarget : uint16_t {
  kKrLockColormap = 1,
  kKrLockCursor = 2,
  kKrLockErrors = 3,
  kKrLockMenus = 4,
  kKrLockMessages = 5,
  kKrLockMoves = 6,
  kKrLockRecent = 7,
  kKrLockScreen = 8,
  kKrLockScreenForEffect = 9,
  kKrLockClipboard = 10,
};

class KrLockCommand final : public KrStatement {
 public:
  ~KrLockCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrLockTarget getTarget() const { return m_target; }

 private:
  KrLockTarget m_target = kKrLockScreen;
  KrExpression *m_area = nullptr;
};

class KrUnlockCommand final : public KrStatement {
 public:
  ~KrUnlockCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  KrLockTarget getTarget() const { return m_target; }

 private:
  KrLockTarget m_target = kKrLockScreen;
  KrVisualCommand *m_effect = nullptr;
};
