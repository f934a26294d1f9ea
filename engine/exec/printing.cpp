// The printing commands: the checks before a print, the choice of what is
// printed, the busy cursor while the printer works, and the swap between
// the system printer and a custom printer for a job in a document format.
#include "engine/exec/printing.h"

#include "engine/exec/dialogs.h"
#include "engine/exec/printing-reset.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/runtime/interface.h"
#include "engine/script/exec-errors.h"

namespace {

// The running object's stack wears the busy cursor while the printer works.
class BusyCursor {
 public:
  // The stack is null when nothing runs or the running object has no stack, and the cursor calls
  // get that null as it is. Make one only after the checks have passed, so that a refused print
  // never shows the busy cursor.
  explicit BusyCursor(KrExecContext &context)
      : m_stack(context.getObject() != nullptr ? context.getObject()->getStack() : nullptr) {
    KrCursorSetBusy(m_stack, false);
  }
  // A copy would clear the busy cursor a second time, and while the first one is still at work.
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
  ~BusyCursor() { KrCursorClearBusy(m_stack, false); }

 private:
  KrObject *m_stack;
};

// What printing cards needs first: the printer allowed, a printer at all,
// and the stack printed from open.
bool CheckPrinting(KrExecContext &context, KrStack *stack) {
  if (!context.ensurePrinting()) return false;
  // A missing printer, a missing stack and a closed stack all give the same error, so the print
  // commands below need no null checks of their own.
  if (KrCurrentPrinter == nullptr || stack == nullptr || stack->getMode() == kKrStackModeClosed) {
    context.throwError(kKrExecErrorPrintingStackNotOpen);
    return false;
  }
  // Emptied before the printing starts, not after it, because the printer may leave its own
  // outcome in the result.
  context.setTheResultToEmpty();
  return true;
}

// Marks belong to the document and not to a stack, so unlike CheckPrinting this asks for no open
// stack and leaves the result alone.
bool CheckMarks(KrExecContext &context) {
  if (!context.ensurePrinting()) return false;
  if (KrCurrentPrinter != nullptr) return true;
  context.throwError(kKrExecErrorPrintingStackNotOpen);
  return false;
}

KrStack *StackOf(KrCard *card) { return card != nullptr ? card->getStack() : nullptr; }

// Null when there is no default stack. StackOf passes that null on and CheckPrinting turns it into
// the error, so callers can chain the three without testing in between.
KrCard *DefaultCard() {
  KrStack *stack = KrDefaultStack.getObject();
  return stack != nullptr ? stack->getCurrentCard() : nullptr;
}

// Without a printer this does nothing and throws nothing, unlike the opening with a dialog.
void OpenJob(KrExecContext &context) {
  if (!context.ensurePrinting()) return;
  if (KrCurrentPrinter != nullptr) KrCurrentPrinter->openJob();
}

}  // namespace

// A to point left of or above the from point gives a size of 0, not a negative one that would wrap
// in the unsigned fields. From (10,20) to (110,70) is 100 by 50; from (50,50) to (30,80) has a
// width of -20, which becomes 0, and a height of 30.
KrRectangle KrPrintingAreaFromPoints(KrPoint from, KrPoint to) {
  const int32_t width = int32_t(to.x) - from.x;
  const int32_t height = int32_t(to.y) - from.y;
  return {from.x, from.y, static_cast<uint16_t>(width < 0 ? 0 : width), static_cast<uint16_t>(height < 0 ? 0 : height)};
}

void KrPrintingExecOpenPrinting(KrExecContext &context) { OpenJob(context); }

void KrPrintingExecOpenPrintingWithDialog(KrExecContext &context, bool sheet) {
  if (!context.ensurePrinting()) return;
  if (KrCurrentPrinter == nullptr) {
    context.throwError(kKrExecErrorPrintingStackNotOpen);
    return;
  }
  KrAutoValue<__KrString> reply;
  if (!KrCurrentPrinter->choosePrinter(sheet, reply.out())) {
    // A dialog that fails sets only the error status and leaves the result as it was; a cancelled
    // one is no error and is handled below.
    context.setStatus(kKrExecStatusError);
    return;
  }
  // Any text in the reply means no job is opened. Null and empty both mean go ahead.
  if (reply.get() != nullptr && !KrStringIsEmpty(reply.get())) {
    context.setTheResultToCString("Cancel");
    return;
  }
  context.setTheResultToEmpty();
  KrCurrentPrinter->openJob();
}

void KrPrintingExecOpenPrintingToFormat(KrExecContext &context, __KrString *format, __KrString *path,
                                        __KrArray *options) {
  if (!context.ensurePrinting()) return;
  KrPrinter *printer = nullptr;
  // The new printer is made before the one in use is touched, so a format that cannot be served
  // leaves the present printer and its job as they were.
  if (!KrTheCustomPrinterFactory(format, path, options, printer) || printer == nullptr) {
    KrErrorReset();
    context.throwError(kKrExecErrorPrintingNoCustomPrinter);
    return;
  }
  // A custom printer whose job was never closed finishes its document
  // first.
  KrPrinterRestoreDefault();
  // This has to follow the restore, which would otherwise take the new printer out of use again.
  KrCurrentPrinter = printer;
  KrCurrentPrinter->openJob();
}

void KrPrintingExecClosePrinting(KrExecContext &) {
  if (KrCurrentPrinter == nullptr) return;
  KrCurrentPrinter->closeJob();
  // Requests nest: after two opens the first close leaves a nesting of 1 and the custom printer in
  // place, and the second brings it to 0 and the system printer back.
  if (KrCurrentPrinter->getJobNesting() == 0) KrPrinterRestoreDefault();
}

// A cancelled job stays open, printing nothing, until its closes end it; a
// custom printer stays in use until then, so that the print commands of
// the cancelled job do not start a job on the system printer.
void KrPrintingExecCancelPrinting(KrExecContext &) {
  if (KrCurrentPrinter == nullptr) return;
  KrCurrentPrinter->cancelJob();
  if (KrCurrentPrinter->getJobNesting() == 0) KrPrinterRestoreDefault();
}

void KrPrintingExecResetPrinting(KrExecContext &) {
  if (KrCurrentPrinter == nullptr) return;
  // Reset goes to the printer in use, so it must come before the default printer is restored.
  KrCurrentPrinter->resetAll();
  KrPrinterRestoreDefault();
}

void KrPrintingExecPrintBreak(KrExecContext &context) {
  // A page break prints no card, yet it too needs the default stack to be open.
  if (!CheckPrinting(context, KrDefaultStack.getObject())) return;
  BusyCursor busy(context);
  KrCurrentPrinter->newPage();
}

void KrPrintingExecPrintAllCards(KrExecContext &context, KrStack *stack, bool marked_only, const KrRectangle *area) {
  // The default is filled in before the check, so that the check sees the stack that will be
  // printed.
  if (stack == nullptr) stack = KrDefaultStack.getObject();
  if (!CheckPrinting(context, stack)) return;
  BusyCursor busy(context);
  KrCurrentPrinter->printStack(stack, marked_only, area);
}

void KrPrintingExecPrintCard(KrExecContext &context, KrCard *card, const KrRectangle *area) {
  if (card == nullptr) card = DefaultCard();
  if (!CheckPrinting(context, StackOf(card))) return;
  BusyCursor busy(context);
  KrCurrentPrinter->printCard(card, area);
}

void KrPrintingExecPrintCardIntoRect(KrExecContext &context, KrCard *card, const KrRectangle *area,
                                     KrRectangle destination) {
  if (card == nullptr) card = DefaultCard();
  if (!CheckPrinting(context, StackOf(card))) return;
  BusyCursor busy(context);
  KrCurrentPrinter->printCardIntoRect(card, area, destination);
}

void KrPrintingExecPrintCards(KrExecContext &context, uint32_t count, const KrRectangle *area) {
  KrStack *stack = KrDefaultStack.getObject();
  if (!CheckPrinting(context, stack)) return;
  BusyCursor busy(context);
  KrCurrentPrinter->printCards(stack, count, area);
}

void KrPrintingExecPrintAnchor(KrExecContext &context, __KrString *name, KrPoint point) {
  if (CheckMarks(context)) KrCurrentPrinter->printAnchor(name, point.x, point.y);
}

void KrPrintingExecPrintLink(KrExecContext &context, uint32_t kind, __KrString *target, KrRectangle area) {
  if (CheckMarks(context)) KrCurrentPrinter->printLink(target, area, kind);
}

void KrPrintingExecPrintBookmark(KrExecContext &context, __KrString *title, KrPoint point, uint32_t level,
                                 bool closed) {
  // Levels above the signed range are held at its top, as a plain cast could turn them negative:
  // 3000000000 becomes 2147483647, while 5 stays 5.
  const int32_t depth = level > 0x7fffffffu ? 0x7fffffff : int32_t(level);
  if (CheckMarks(context)) KrCurrentPrinter->printBookmark(title, point.x, point.y, depth, closed);
}

namespace {

// Runs either dialog through a member pointer. On success the reply is never null: a dialog that
// leaves none gets a retained empty string, so the caller owns a reference in both cases. False
// means no printer or a failed dialog.
bool ReplyOf(bool (KrPrinter::*choose)(bool, __KrString *&), bool sheet, __KrString *&r_reply) {
  if (KrCurrentPrinter == nullptr || !(KrCurrentPrinter->*choose)(sheet, r_reply)) return false;
  if (r_reply == nullptr) r_reply = KrValueRetain(kKrEmptyString);
  return true;
}

bool PrintDialog(bool sheet, __KrString *&r_reply) { return ReplyOf(&KrPrinter::choosePrinter, sheet, r_reply); }
bool PageSetupDialog(bool sheet, __KrString *&r_reply) { return ReplyOf(&KrPrinter::choosePaper, sheet, r_reply); }

}  // namespace

void KrPrintingInstall() {
  KrTheSystemDialogs.print_dialog = PrintDialog;
  KrTheSystemDialogs.page_setup_dialog = PageSetupDialog;
}
