// The statement nodes of the command words of table 3 that the script core
// does not make itself: one class per command, and one class for the
// commands that differ only in a value fixed at construction. A node's
// fields start as its command's parse expects to find them; until a
// command's own parse and run exist, its node parses as the base does and
// its run reports that it is missing.
#pragma once

#include "engine/script/expression.h"
#include "engine/script/keyword-table.h"
#include "engine/script/statement-nodes.h"
#include "engine/nodes/general-commands.h"
#include "engine/nodes/general-interface-commands.h"
#include "engine/nodes/filter-node.h"
#include "engine/nodes/visual-effect-node.h"

// Window modes of stacks, as go accepts them after "as" and the window-mode
// commands fix them.
enum KrWindowMode : uint16_t {
  kKrWindowModeClosed = 0,
  kKrWindowModeTopLevel = 1,
  kKrWindowModeTopLevelLocked = 2,
  kKrWindowModeModeless = 3,
  kKrWindowModePalette = 4,
  kKrWindowModeModal = 5,
  kKrWindowModeSheet = 6,
  kKrWindowModePulldown = 7,
  kKrWindowModePopup = 8,
  kKrWindowModeOption = 9,
  kKrWindowModeDrawer = 13,
  // None given: the stack's own mode.
  kKrWindowModeOwn = 16,
};

// The commands with nothing fixed at construction.
class KrAcceptStatement final : public KrStatement {};
class KrCompactStatement final : public KrStatement {};
class KrCropStatement final : public KrStatement {};
class KrExportStatement final : public KrStatement {};
class KrFlipStatement final : public KrStatement {};
class KrImportStatement final : public KrStatement {};
class KrKillStatement final : public KrStatement {};
class KrLaunchStatement final : public KrStatement {};
class KrLoadStatement final : public KrStatement {};
class KrPostStatement final : public KrStatement {};
class KrRecordStatement final : public KrStatement {};
class KrRenameStatement final : public KrStatement {};
class KrReplyStatement final : public KrStatement {};
class KrRequestStatement final : public KrStatement {};
class KrRotateStatement final : public KrStatement {};
class KrUnloadStatement final : public KrStatement {};
class KrStopStatement final : public KrStatement {};  // release, stop

// _internal: the words after it choose a command of the build flavour's
// table or the engine's own, which then parses and runs as the statement.
class KrInternalStatement final : public KrStatement {
 public:
  ~KrInternalStatement() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrStatement *m_command = nullptr;
};

// encrypt and decrypt.
class KrEncryptStatement final : public KrStatement {
 public:
  explicit KrEncryptStatement(bool decrypt) : m_decrypt(decrypt) {}
  bool isDecrypt() const { return m_decrypt; }

 private:
  bool m_decrypt;
};

// define and undefine.
class KrDefineStatement final : public KrStatement {
 public:
  explicit KrDefineStatement(bool define) : m_define(define) {}
  bool isDefine() const { return m_define; }

 private:
  bool m_define;
};

// play and prepare: a player is looked up on the card (the background
// when the parse reads "background"), by name or number unless "id" is
// read.
enum KrPlayerReferenceForm : uint16_t {
  kKrPlayerById = 27,
  kKrPlayerByNameOrNumber = 28,
};
class KrPlayStatement final : public KrStatement {
 public:
  explicit KrPlayStatement(bool prepare) : m_prepare(prepare) {}
  bool isPrepare() const { return m_prepare; }
  KrChunkId getOwnerType() const { return m_owner_type; }
  KrPlayerReferenceForm getReferenceForm() const { return m_reference_form; }

 private:
  bool m_prepare;
  KrChunkId m_owner_type = kKrChunkCard;
  KrPlayerReferenceForm m_reference_form = kKrPlayerByNameOrNumber;
};

class KrSecureStatement final : public KrStatement {
 public:
  bool verifies() const { return m_with_verification; }

 private:
  bool m_with_verification = true;
};
