// The Windows printer's job device and the recording context of its card
// areas: the device drives the document and its pages on the printer's
// device context; each card area is recorded into a meta context whose marks
// are then drawn as GDI shapes, text and bitmaps, and whatever GDI cannot
// draw (groups, paths, turned images) is rasterised at four times the
// resolution and copied onto the page.
#pragma once

#include <windows.h>

#include "engine/render/meta-context.h"
#include "engine/render/printer.h"

// The card area a page's recording covers: the source rectangle out to
// whole units.
KrRectangle KrPrinterSourceClip(const KrPrinterRectangle &source);

class KrWin32PrinterDevice final : public KrPrinterDevice {
 public:
  explicit KrWin32PrinterDevice(HDC context) : m_context(context) {}
  ~KrWin32PrinterDevice() override;

  // Starts the document; the output file (an engine path) or none.
  int32_t start(__KrString *job_name, __KrString *output_file);
  // Ends an open page and the document.
  int32_t finish();

  const char *getError() override { return m_error; }
  int32_t cancel() override;
  int32_t showPage() override;
  int32_t beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                    KrMetaContext *&r_context) override;
  int32_t endPage(KrMetaContext *context) override;
  int32_t addAnchor(__KrString *, double, double) override { return kKrPrinterDone; }
  int32_t addLink(__KrString *, const KrPrinterRectangle &, uint32_t) override { return kKrPrinterDone; }
  int32_t addBookmark(__KrString *, double, double, int32_t, bool) override { return kKrPrinterDone; }

 private:
  int32_t fail(const char *error);

  HDC m_context;
  const char *m_error = nullptr;
  bool m_page_open = false;
  KrPrinterRectangle m_source = {};
  KrPrinterRectangle m_destination = {};
};

class KrWin32MetaContext final : public KrMetaContext {
 public:
  KrWin32MetaContext(KrRectangle page, HDC context) : KrMetaContext(page), m_context(context) {}

  bool canRenderMark(const KrMark *mark) override;
  void renderMark(const KrMark *mark) override;
  bool beginComposite(KrRectangle bounds, KrGContext *&r_context) override;
  void endComposite(KrRegion *region) override;

 private:
  void drawShape(const KrMark *mark, bool stroked, bool dashed);

  HDC m_context;
  KrRectangle m_composite_rectangle = {};
  HBITMAP m_composite_bitmap = nullptr;
  KrGContext *m_composite = nullptr;
};
