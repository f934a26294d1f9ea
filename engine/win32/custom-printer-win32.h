// The document printer: prints one job into a document that a side library
// writes (PDF), replaying each recorded card area as the library's path
// fills and strokes, images, glyph runs and transparency groups, and
// rasterising at four times the resolution what the library cannot take.
#pragma once

#include "engine/render/meta-context.h"
#include "engine/render/printer.h"
#include "engine/win32/custom-printer.h"

class KrCustomPrinter final : public KrPrinter {
 public:
  // Takes the sink over; the options are copied.
  KrCustomPrinter(__KrString *kind, KrCustomPrintSink *sink, __KrArray *options);
  ~KrCustomPrinter() override;

  void platformInitialize() override {}
  void platformFinalize() override {}
  bool platformSelectPrinter(__KrString *name) override;
  bool platformLoadSettings(const uint8_t *, uint32_t length) override { return length == 0; }
  bool platformGetPrinterName(__KrString *&r_name) override;
  bool platformSaveSettings(__KrData *&r_data) override;
  void platformApplySettings() override {}
  int32_t platformPrintDialog(bool, KrStack *) override { return kKrPrinterDialogUnavailable; }
  int32_t platformPageSetupDialog(bool, KrStack *) override { return kKrPrinterDialogUnavailable; }
  int32_t platformStartJob(__KrString *job_name, KrPrinterDevice *&r_device) override;
  int32_t platformFinishJob(KrPrinterDevice *device) override;

 private:
  __KrString *m_kind;
  KrCustomPrintSink *m_sink;
  __KrArray *m_options = nullptr;
};

// Makes the printer of a document kind ("pdf", any case) writing to the
// path, with the side library its sink comes from, and the page settings of
// the printer in use; false when the kind is another or the library, its
// entry or its sink is missing. Installed as the engine's custom printer
// factory.
bool KrCustomPrinterMake(__KrString *kind, __KrString *path, __KrArray *options, KrPrinter *&r_printer);
// The same over a sink the caller made.
bool KrCustomPrinterMakeWithSink(__KrString *kind, __KrString *path, __KrArray *options, KrCustomPrintSink *sink,
                                 KrPrinter *&r_printer);
void KrCustomPrinterInstall();
