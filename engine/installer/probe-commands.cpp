// The system probe and notification commands: their parses, and their runs
// over the system services the program installed. None of them reports a
// message; a failed evaluation raises the command's own error.
#include "engine/installer/probe-commands.h"

#include "engine/installer/installer-commands.h"
#include "engine/script/exec-errors.h"
#include "foundation/list.h"

KrProbeServices KrTheProbeServices;
KR_WIRING_TABLE(KrTheProbeServices, KrProbeServices);

KrProbeServices KrInstallerNoProbeServices() {
  return {[](KrProcessVisitor, void *) { return true; }, [](uint32_t, KrModuleVisitor, void *) { return true; },
          [](__KrString *) { return false; }, [](__KrString *) { return false; }, [](__KrString *, __KrString *) {}};
}

KrProbeOperandCommand::~KrProbeOperandCommand() { delete m_operand; }

// A missing operand fails the parse with the expression parser's own error.
KrParseStatus KrProbeOperandCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_operand) != kKrParseStatusNormal) return kKrParseStatusError;
  return kKrParseStatusNormal;
}

namespace {

// What a walk over the processes carries: the module asked for, the lines
// made so far, whether the process being looked at has the module, and
// whether a line could not be added.
struct KrTaskListState {
  __KrString *module;
  __KrList *lines;
  bool found;
  bool out_of_memory;
};

bool VisitModule(void *context, __KrString *module_path) {
  auto &state = *static_cast<KrTaskListState *>(context);
  state.found = KrStringIsEqualTo(module_path, state.module, kKrStringOptionCompareCaseless);
  return !state.found;
}

bool VisitProcess(void *context, uint32_t process_id, __KrString *image_path, __KrString *description) {
  auto &state = *static_cast<KrTaskListState *>(context);
  state.found = false;
  KrTheProbeServices.processHasModule(process_id, VisitModule, &state);
  if (state.found && !KrListAppendFormat(state.lines, "%@,%@", image_path, description)) state.out_of_memory = true;
  return !state.out_of_memory;
}

}  // namespace

KrExecStatus KrListTasksWithModuleCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> module;
  if (!context.evalExprAsString(m_operand, kKrExecErrorTasksModule, module.out())) return context.getStatus();
  KrAutoValue<__KrList> lines;
  if (!KrListCreateMutable('\n', lines.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return context.getStatus();
  }
  KrTaskListState state = {module.get(), lines.get(), false, false};
  KrTheProbeServices.processListUsingModule(VisitProcess, &state);
  KrAutoValue<__KrString> text;
  if (state.out_of_memory || !KrListCopyAsString(lines.get(), text.out())) {
    context.throwError(kKrExecErrorOutOfMemory);
    return context.getStatus();
  }
  context.setTheResultToValue(text.get());
  return context.getStatus();
}

namespace {

// The result becomes true or false: whether the system's probe lets the
// thing the operand names be deleted.
using KrDeleteProbe = KrHook<bool(__KrString *)> KrProbeServices::*;
KrExecStatus ExecDeleteProbe(KrExecContext &context, KrExpression *operand, uint16_t code, KrDeleteProbe probe) {
  KrAutoValue<__KrString> name;
  if (!context.evalExprAsString(operand, code, name.out())) return context.getStatus();
  const bool may = (KrTheProbeServices.*probe)(name.get());
  context.setTheResultToValue(may ? kKrTrue : kKrFalse);
  return context.getStatus();
}

}  // namespace

KrExecStatus KrCanDeleteKeyCommand::exec(KrExecContext &context) {
  return ExecDeleteProbe(context, m_operand, kKrExecErrorCanDeleteKeyKey, &KrProbeServices::registryCanDeleteKey);
}

KrExecStatus KrCanDeleteFileCommand::exec(KrExecContext &context) {
  return ExecDeleteProbe(context, m_operand, kKrExecErrorCanDeleteFilePath, &KrProbeServices::fileCanDelete);
}

KrExecStatus KrBounceCommand::exec(KrExecContext &context) { return context.getStatus(); }

KrShowBalloonCommand::~KrShowBalloonCommand() {
  delete m_title;
  delete m_text;
}

KrParseStatus KrShowBalloonCommand::parse(KrScriptPoint &reader) {
  initPosition(reader);
  if (reader.parseExpression(false, true, m_title) != kKrParseStatusNormal ||
      reader.parseExpression(false, true, m_text) != kKrParseStatusNormal)
    return kKrParseStatusError;
  return kKrParseStatusNormal;
}

namespace {

// An operand as a string, or none when there is no operand. A failed
// evaluation adds no error of its own: it leaves the context's status as the
// expression left it.
bool EvalOptionalText(KrExecContext &context, KrExpression *operand, KrAutoValue<__KrString> &r_text) {
  if (operand == nullptr) return true;
  KrExecValue value = {};
  if (!KrExpressionEvalAs(operand, context, kKrExecValueTypeString, value)) return false;
  r_text.reset(static_cast<__KrString *>(value.valueref));
  return true;
}

}  // namespace

KrExecStatus KrShowBalloonCommand::exec(KrExecContext &context) {
  KrAutoValue<__KrString> title;
  KrAutoValue<__KrString> text;
  if (!EvalOptionalText(context, m_title, title) || !EvalOptionalText(context, m_text, text))
    return context.getStatus();
  KrTheProbeServices.trayShowBalloon(title.get(), text.get());
  return context.getStatus();
}

namespace {

template <typename T>
KrStatement *Make() {
  return new (std::nothrow) T;
}

}  // namespace

KrStatement *KrListTasksWithModuleCommandCreate() { return Make<KrListTasksWithModuleCommand>(); }
KrStatement *KrCanDeleteKeyCommandCreate() { return Make<KrCanDeleteKeyCommand>(); }
KrStatement *KrCanDeleteFileCommandCreate() { return Make<KrCanDeleteFileCommand>(); }
KrStatement *KrBounceCommandCreate() { return Make<KrBounceCommand>(); }
KrStatement *KrBounceCancelCommandCreate() { return Make<KrBounceCancelCommand>(); }
KrStatement *KrShowBalloonCommandCreate() { return Make<KrShowBalloonCommand>(); }
