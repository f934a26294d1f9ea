// The Windows printer: the engine's printer over the print spooler and GDI.
// It keeps the chosen printer's name and a private copy of its device mode,
// translates the engine's settings into the device mode and back, shows the
// common print and page-setup dialogs, keeps printerSettings as a tagged
// block, and prints each job through a device that replays the recorded card
// areas with GDI calls, compositing what GDI cannot draw.
#pragma once

#include <windows.h>

#include "engine/render/meta-context.h"
#include "engine/render/printer.h"

class KrWin32Printer final : public KrPrinter {
 public:
  KrWin32Printer() = default;
  ~KrWin32Printer() override;

  void platformInitialize() override;
  void platformFinalize() override;
  bool platformSelectPrinter(__KrString *name) override;
  bool platformLoadSettings(const uint8_t *bytes, uint32_t length) override;
  bool platformGetPrinterName(__KrString *&r_name) override;
  bool platformSaveSettings(__KrData *&r_data) override;
  void platformApplySettings() override;
  int32_t platformPrintDialog(bool window_modal, KrStack *owner) override;
  int32_t platformPageSetupDialog(bool window_modal, KrStack *owner) override;
  int32_t platformStartJob(__KrString *job_name, KrPrinterDevice *&r_device) override;
  int32_t platformFinishJob(KrPrinterDevice *device) override;

  // The printer's device context, mapped so that one logical unit is one
  // point; fresh replaces the one there is. Null when it cannot be made.
  HDC getContext(bool fresh);

 private:
  // Takes over the printer and a device mode: the settings are pulled from
  // it and it replaces the private copy, which the printer keeps.
  void pull(const char16_t *name, DEVMODEW *mode);
  void push();
  bool selectNamed(const char16_t *name, const DEVMODEW *stored);
  void dropContext();
  // The dialogs' global blocks of the current state, and their choices
  // taken over.
  bool makeDialogBlocks(HGLOBAL &r_mode, HGLOBAL &r_names);
  void applyDialogBlocks(HGLOBAL mode, HGLOBAL names);

  bool m_valid = false;
  char16_t *m_name = nullptr;
  DEVMODEW *m_mode = nullptr;
  HDC m_context = nullptr;
  bool m_context_in_use = false;
  bool m_context_stale = false;
};

// The printer the Windows screen makes; initialising it selects the default
// printer.
KrPrinter *KrWin32PrinterCreate();
