// A printer platform that accepts every printer, setting and dialog and
// keeps no settings, for tests whose printers differ only in their name and
// in the device a job prints to.
#pragma once

#include "engine/render/printer.h"

class KrAcceptingTestPrinter : public KrPrinter {
 public:
  void platformInitialize() override {}
  void platformFinalize() override {}
  bool platformSelectPrinter(__KrString *) override { return true; }
  bool platformLoadSettings(const uint8_t *, uint32_t) override { return true; }
  bool platformSaveSettings(__KrData *&r_data) override {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  void platformApplySettings() override { clearSettingsChanged(); }
  int32_t platformPrintDialog(bool, KrStack *) override { return kKrPrinterDialogAccepted; }
  int32_t platformPageSetupDialog(bool, KrStack *) override { return kKrPrinterDialogAccepted; }
};
