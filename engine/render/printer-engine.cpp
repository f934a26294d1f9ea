// The engine's two printer references: the system printer the screen makes
// at open, and the printer in use, which a custom printer replaces for the
// length of one job.
#include <new>

#include "engine/render/printer.h"
#include "engine/runtime/display.h"
#include "engine/runtime/printer-hooks.h"

namespace {

bool OpenPrinters() {
  KrPrinter *printer = KrTheScreen->createPrinter();
  if (printer == nullptr) printer = new (std::nothrow) KrNullPrinter;
  if (printer == nullptr) return KrErrorThrowOutOfMemory();
  printer->initialize();
  KrDefaultPrinter = KrCurrentPrinter = printer;
  return true;
}

void ClosePrinters() {
  KrPrinterRestoreDefault();
  if (KrDefaultPrinter == nullptr) return;
  KrDefaultPrinter->finalize();
  delete KrDefaultPrinter;
  KrDefaultPrinter = KrCurrentPrinter = nullptr;
}

}  // namespace

void KrPrinterRestoreDefault() {
  if (KrCurrentPrinter != KrDefaultPrinter && KrCurrentPrinter != nullptr) {
    while (KrCurrentPrinter->getJobNesting() > 0) KrCurrentPrinter->closeJob();
    KrCurrentPrinter->finalize();
    delete KrCurrentPrinter;
  }
  KrCurrentPrinter = KrDefaultPrinter;
}

void KrRenderInstallPrinter() { KrThePrinterHooks = {OpenPrinters, ClosePrinters}; }
