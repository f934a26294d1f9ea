// The system probes and notifications of the installer's command table:
// listing the processes that use a module, testing whether a registry key or
// a file may be deleted, and the tray balloon. The statements are portable;
// the system answers come through KrProbeServices, which the Windows program
// installs at start-up.
#pragma once

#include <cstdint>

#include "engine/runtime/wiring.h"
#include "engine/script/expression.h"
#include "foundation/foundation.h"

// One process of a walk: its id, the full path of its executable and that
// file's description (empty when it has none). False stops the walk.
using KrProcessVisitor = bool (*)(void *context, uint32_t process_id, __KrString *image_path,
                                  __KrString *description);
// One module of a process: the full path of its file. False stops the walk.
using KrModuleVisitor = bool (*)(void *context, __KrString *module_path);

struct KrProbeServices {
  // Visits every process whose executable path can be read, in the order the
  // system lists them; the last visit's answer (true when none was visited),
  // false when the processes could not be listed.
  KrHook<bool(KrProcessVisitor visit, void *context)> processListUsingModule;
  // Visits every module of the process; false when a visit answered false.
  KrHook<bool(uint32_t process_id, KrModuleVisitor visit, void *context)> processHasModule;
  // Whether the key ("HKCU\", "HKCR\" or "HKLM\" and a path) may be deleted;
  // a key that does not exist may.
  KrHook<bool(__KrString *key)> registryCanDeleteKey;
  // Whether the existing file may be deleted now.
  KrHook<bool(__KrString *path)> fileCanDelete;
  // A balloon on the program's tray icon, when it has one; either text may
  // be none.
  KrHook<void(__KrString *title, __KrString *text)> trayShowBalloon;
};
KR_HOOK_TABLE_MEMBERS(KrProbeServices, "processListUsingModule", "processHasModule", "registryCanDeleteKey",
                      "fileCanDelete", "trayShowBalloon");
extern KrProbeServices KrTheProbeServices;
// The services of a system without them: no process is listed, nothing may
// be deleted and no balloon shows.
KrProbeServices KrInstallerNoProbeServices();

// A command of one expression operand, which its parse requires.
class KrProbeOperandCommand : public KrStatement {
 public:
  ~KrProbeOperandCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;

 protected:
  KrExpression *m_operand = nullptr;
};

// listTasksWithModule module: the result is one line per process that has
// loaded the module (its full path, compared caselessly), its executable's
// path, a comma and that file's description.
class KrListTasksWithModuleCommand final : public KrProbeOperandCommand {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

// canDeleteKey key and canDeleteFile path: the result is true or false.
class KrCanDeleteKeyCommand final : public KrProbeOperandCommand {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};
class KrCanDeleteFileCommand final : public KrProbeOperandCommand {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};

// bounce and bounceCancel: accepted, and they do nothing.
class KrBounceCommand : public KrStatement {
 public:
  KrExecStatus exec(KrExecContext &context) override;
};
class KrBounceCancelCommand final : public KrBounceCommand {};

// showBalloon title text: two expressions with only white space between.
class KrShowBalloonCommand final : public KrStatement {
 public:
  ~KrShowBalloonCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_title = nullptr;
  KrExpression *m_text = nullptr;
};
