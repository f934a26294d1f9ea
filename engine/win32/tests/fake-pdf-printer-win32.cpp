// A stand-in for the PDF printer's side library: its sink writes every call
// down, and the test reads the calls back through the second entry point.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine/win32/custom-printer.h"

namespace {

// A plain buffer: a library of this kind may be loaded without its static
// constructors having run.
char s_calls[1024];

void Note(const char *call) {
  std::strncat(s_calls, call, sizeof s_calls - std::strlen(s_calls) - 2);
  std::strncat(s_calls, ";", sizeof s_calls - std::strlen(s_calls) - 1);
}

class FakeSink final : public KrCustomPrintSink {
 public:
  void destroy() override {
    Note("destroy");
    delete this;
  }
  bool canPaint(const KrCustomPrintPaint &) override { return true; }
  bool canDrawImage(const KrCustomPrintImage &) override { return true; }
  bool canBeginGroup(const KrCustomPrintGroup &) override { return true; }
  const char *getError() override { return nullptr; }
  bool beginDocument(const KrCustomPrintDocument &document) override {
    return note(std::string("beginDocument ") + document.title);
  }
  bool cancelDocument() override { return note("cancelDocument"); }
  bool endDocument() override { return note("endDocument"); }
  bool beginPage(const KrCustomPrintPage &) override { return note("beginPage"); }
  bool endPage() override { return note("endPage"); }
  bool beginGroup(const KrCustomPrintGroup &) override { return note("beginGroup"); }
  bool endGroup() override { return note("endGroup"); }
  bool fillPath(const KrCustomPrintPath &, bool, const KrCustomPrintPaint &, const KrCustomPrintTransform &,
                const KrCustomPrintRectangle &) override {
    return note("fillPath");
  }
  bool strokePath(const KrCustomPrintPath &, const KrCustomPrintStroke &, const KrCustomPrintPaint &,
                  const KrCustomPrintTransform &, const KrCustomPrintRectangle &) override {
    return note("strokePath");
  }
  bool drawImage(const KrCustomPrintImage &, const KrCustomPrintTransform &, const KrCustomPrintRectangle &) override {
    return note("drawImage");
  }
  bool drawGlyphs(const KrPrintGlyph *, uint32_t, const char *, uint32_t, const uint32_t *, const KrCustomPrintFont &,
                  const KrCustomPrintPaint &, const KrCustomPrintTransform &,
                  const KrCustomPrintRectangle &) override {
    return note("drawGlyphs");
  }
  bool makeAnchor(const KrCustomPrintPoint &, const char *name) override {
    return note(std::string("makeAnchor ") + name);
  }
  bool makeLink(const KrCustomPrintRectangle &, const char *, uint32_t) override { return note("makeLink"); }
  bool makeBookmark(const KrCustomPrintPoint &, const char *, uint32_t, bool) override { return note("makeBookmark"); }

 private:
  static bool note(const std::string &call) {
    Note(call.c_str());
    return true;
  }
};

}  // namespace

extern "C" KrCustomPrintSink *KrCustomPrinterCreate() {
  Note("create");
  return new FakeSink;
}

extern "C" const char *KrFakeSinkCalls() { return s_calls; }
