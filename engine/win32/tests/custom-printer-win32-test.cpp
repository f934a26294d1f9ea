// The document printer against a sink of the test's own that writes down
// every call it gets, as a side library would receive them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/font.h"
#include "engine/runtime/path.h"
#include "engine/runtime/system.h"
#include "engine/runtime/tests/upper-layers-stand-in.h"
#include "engine/win32/custom-printer-win32.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/array.h"
#include "foundation/foundation.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/system.h"

namespace {

class RecordingSink final : public KrCustomPrintSink {
 public:
  std::vector<std::string> calls;
  const char *error = nullptr;
  bool groups = true;
  std::vector<std::vector<uint32_t>> paths;
  std::vector<KrCustomPrintTransform> transforms;
  std::vector<double> paint;
  std::string document;
  std::string glyph_text;
  std::vector<uint32_t> clusters;
  bool *destroyed = nullptr;

  void destroy() override {
    if (destroyed != nullptr) *destroyed = true;
    delete this;
  }
  bool canPaint(const KrCustomPrintPaint &) override { return true; }
  bool canDrawImage(const KrCustomPrintImage &) override { return true; }
  bool canBeginGroup(const KrCustomPrintGroup &) override { return groups; }
  const char *getError() override { return error; }
  bool beginDocument(const KrCustomPrintDocument &d) override {
    document = std::string(d.title) + "|" + (d.output_file != nullptr ? d.output_file : "-");
    for (uint32_t i = 0; i < d.option_count; ++i) document += std::string("|") + d.option_keys[i] + "=" + d.option_values[i];
    return log("beginDocument");
  }
  bool cancelDocument() override { return log("cancelDocument"); }
  bool endDocument() override { return log("endDocument"); }
  bool beginPage(const KrCustomPrintPage &page) override {
    return log("beginPage " + std::to_string(int(page.width)) + "x" + std::to_string(int(page.height)));
  }
  bool endPage() override { return log("endPage"); }
  bool beginGroup(const KrCustomPrintGroup &group) override {
    return log("beginGroup " + std::to_string(group.blend_mode) + " " + std::to_string(int(group.opacity * 255 + 0.5)));
  }
  bool endGroup() override { return log("endGroup"); }
  bool fillPath(const KrCustomPrintPath &path, bool, const KrCustomPrintPaint &p, const KrCustomPrintTransform &t,
                const KrCustomPrintRectangle &) override {
    keep(path, p, t);
    return log("fillPath");
  }
  bool strokePath(const KrCustomPrintPath &path, const KrCustomPrintStroke &, const KrCustomPrintPaint &p,
                  const KrCustomPrintTransform &t, const KrCustomPrintRectangle &) override {
    keep(path, p, t);
    return log("strokePath");
  }
  bool drawImage(const KrCustomPrintImage &image, const KrCustomPrintTransform &,
                 const KrCustomPrintRectangle &) override {
    return log("drawImage " + std::to_string(image.format));
  }
  bool drawGlyphs(const KrPrintGlyph *, uint32_t glyph_count, const char *text, uint32_t length,
                  const uint32_t *cluster_values, const KrCustomPrintFont &, const KrCustomPrintPaint &,
                  const KrCustomPrintTransform &, const KrCustomPrintRectangle &) override {
    glyph_text.append(text, length);
    clusters.insert(clusters.end(), cluster_values, cluster_values + length);
    return log("drawGlyphs " + std::to_string(glyph_count));
  }
  bool makeAnchor(const KrCustomPrintPoint &, const char *name) override { return log(std::string("anchor ") + name); }
  bool makeLink(const KrCustomPrintRectangle &, const char *target, uint32_t kind) override {
    return log("link " + std::string(target) + " " + std::to_string(kind));
  }
  bool makeBookmark(const KrCustomPrintPoint &, const char *title, uint32_t, bool) override {
    return log(std::string("bookmark ") + title);
  }

 private:
  bool log(const std::string &call) {
    calls.push_back(call);
    return true;
  }
  void keep(const KrCustomPrintPath &path, const KrCustomPrintPaint &p, const KrCustomPrintTransform &t) {
    std::vector<uint32_t> commands;
    for (const uint32_t *c = path.commands; *c != 0; ++c) commands.push_back(*c);
    paths.push_back(commands);
    transforms.push_back(t);
    paint = {double(p.kind), p.solid.red, p.solid.green, p.solid.blue};
  }
};

__KrString *Text(const char *text) {
  __KrString *string = nullptr;
  return KrStringCreateWithCString(text, string) ? string : nullptr;
}

class CustomPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KrTestInstallUpperLayerStandIns();
    // The system layer too: it loads libraries.
    static const bool s_started = KrInitialize() && KrSInitialize();
    ASSERT_TRUE(s_started);
    if (KrTheSystem.get() != KrSystemInterfaceCreate()) {
      KrTheSystem = KrSystemInterfaceCreate();
      ASSERT_TRUE(KrTheSystem->initialize());
    }
    system.initialize();
    system.setPaperSize(595, 842);
    system.setPageOrientation(kKrPrinterLandscape);
    system.setMargins(10, 20, 30, 40);
    system.setCopies(5);
    KrCurrentPrinter = &system;
  }
  void TearDown() override {
    delete printer;
    KrCurrentPrinter = nullptr;
    system.finalize();
  }
  void Make(__KrArray *options = nullptr) {
    sink = new RecordingSink;
    __KrString *kind = Text("PDF"), *path = Text("out.pdf");
    ASSERT_TRUE(KrCustomPrinterMakeWithSink(kind, path, options, sink, printer));
    KrValueRelease(kind);
    KrValueRelease(path);
  }
  KrPrinterDevice *Start() {
    __KrString *job = Text("job");
    KrPrinterDevice *device = nullptr;
    EXPECT_EQ(printer->platformStartJob(job, device), kKrPrinterDone);
    KrValueRelease(job);
    return device;
  }
  template <typename Draw>
  int32_t Area(KrPrinterDevice &device, Draw draw) {
    KrMetaContext *context = nullptr;
    int32_t answer = device.beginPage({0, 0, 100, 100}, {50, 60, 250, 260}, context);
    if (answer != kKrPrinterDone || context == nullptr) return answer;
    draw(*context);
    return device.endPage(context);
  }
  KrNullPrinter system;
  KrPrinter *printer = nullptr;
  RecordingSink *sink = nullptr;
};

TEST_F(CustomPrinterTest, TakesThePageSettingsOfThePrinterInUse) {
  Make();
  EXPECT_EQ(printer->getPaperWidth(), 595);
  EXPECT_EQ(printer->getPaperHeight(), 842);
  EXPECT_EQ(printer->getPageOrientation(), kKrPrinterLandscape);
  int32_t left, top, right, bottom;
  printer->getMargins(left, top, right, bottom);
  EXPECT_EQ(left + top + right + bottom, 100);
  EXPECT_EQ(printer->getCopies(), 1);
  KrRectangle printable = printer->getPrintableRectangle(), paper = printer->getPaperRectangle();
  EXPECT_EQ(std::memcmp(&printable, &paper, sizeof paper), 0);
  EXPECT_EQ(paper.width, 842);
  __KrString *name, *other = Text("other"), *pdf = Text("pdf");
  ASSERT_TRUE(printer->platformGetPrinterName(name));
  EXPECT_TRUE(KrStringIsEqualToCString(name, "pdf", kKrStringOptionCompareCaseless));
  EXPECT_TRUE(printer->platformSelectPrinter(pdf));
  EXPECT_FALSE(printer->platformSelectPrinter(other));
  EXPECT_TRUE(printer->platformLoadSettings(nullptr, 0));
  const uint8_t data[1] = {1};
  EXPECT_FALSE(printer->platformLoadSettings(data, 1));
  EXPECT_EQ(printer->platformPrintDialog(false, nullptr), kKrPrinterDialogUnavailable);
  KrValueRelease(name);
  KrValueRelease(other);
  KrValueRelease(pdf);
}

TEST_F(CustomPrinterTest, OnlyThePdfKindIsMade) {
  bool destroyed = false;
  auto *refused = new RecordingSink;
  refused->destroyed = &destroyed;
  __KrString *kind = Text("ps");
  KrPrinter *made = nullptr;
  EXPECT_FALSE(KrCustomPrinterMakeWithSink(kind, nullptr, nullptr, refused, made));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(made, nullptr);
  KrValueRelease(kind);
}

TEST_F(CustomPrinterTest, TheDocumentCarriesItsTitleFileAndOptions) {
  __KrArray *options;
  ASSERT_TRUE(KrArrayCreateMutable(options));
  __KrString *author = Text("me");
  ASSERT_TRUE(KrArrayStoreValue(options, false, KrNAME("author"), author));
  Make(options);
  KrPrinterDevice *device = Start();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(sink->document, "job|out.pdf|author=me");
  // A break before anything is drawn still makes a page.
  EXPECT_EQ(device->showPage(), kKrPrinterDone);
  EXPECT_EQ(printer->platformFinishJob(device), kKrPrinterDone);
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"beginDocument", "beginPage 842x595", "endPage", "endDocument"}));

  // An option that is neither a string nor a name fails the job unasked.
  __KrNumber *number;
  ASSERT_TRUE(KrNumberCreateWithInteger(3, number));
  ASSERT_TRUE(KrArrayStoreValue(options, false, KrNAME("copies"), number));
  delete printer;
  Make(options);
  __KrString *job = Text("job");
  KrPrinterDevice *failed = nullptr;
  EXPECT_EQ(printer->platformStartJob(job, failed), kKrPrinterFailed);
  EXPECT_TRUE(sink->calls.empty());
  KrValueRelease(job);
  KrValueRelease(number);
  KrValueRelease(author);
  KrValueRelease(options);
}

TEST_F(CustomPrinterTest, ShapesBecomePathsInPagePoints) {
  Make();
  KrPrinterDevice *device = Start();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(Area(*device,
                 [](KrMetaContext &context) {
                   context.setForeground({0xffff, 0, 0});
                   context.fillRect({10, 10, 20, 20}, false);
                   context.setLineAttributes(1, kKrLineStyleSolid, 1, 1);
                   context.drawRect({0, 50, 40, 1}, false);
                 }),
            kKrPrinterDone);
  EXPECT_EQ(printer->platformFinishJob(device), kKrPrinterDone);
  EXPECT_EQ(sink->calls,
            (std::vector<std::string>{"beginDocument", "beginPage 842x595", "fillPath", "strokePath", "endPage",
                                      "endDocument"}));
  ASSERT_EQ(sink->paths.size(), 2u);
  EXPECT_EQ(sink->paths[0], (std::vector<uint32_t>{2, 3, 3, 3, 1}));
  // An outline one unit high is a line, not a rectangle.
  EXPECT_EQ(sink->paths[1], (std::vector<uint32_t>{2, 3}));
  // 100 card units onto 200 points from (50, 60).
  EXPECT_EQ(sink->transforms[0].xx, 2);
  EXPECT_EQ(sink->transforms[0].yy, 2);
  EXPECT_EQ(sink->transforms[0].x0, 50);
  EXPECT_EQ(sink->transforms[0].y0, 60);
}

TEST_F(CustomPrinterTest, OnlyGroupsThatChangeSomethingBecomeSinkGroups) {
  Make();
  KrPrinterDevice *device = Start();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(Area(*device,
                 [](KrMetaContext &context) {
                   context.begin(true);
                   context.fillRect({0, 0, 10, 10}, false);
                   context.end();
                   context.setOpacity(128);
                   context.begin(true);
                   context.fillRect({0, 0, 10, 10}, false);
                   context.end();
                 }),
            kKrPrinterDone);
  EXPECT_EQ(printer->platformFinishJob(device), kKrPrinterDone);
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"beginDocument", "beginPage 842x595", "fillPath",
                                                   "beginGroup 2 128", "fillPath", "endGroup", "endPage",
                                                   "endDocument"}));
}

TEST_F(CustomPrinterTest, TextGoesAsGlyphRunsWithAClusterPerUtf8Byte) {
  Make();
  KrFont *font = nullptr;
  ASSERT_TRUE(KrFontCreate(KrNAME("DejaVu Sans"), kKrFontFlagPrinter, 12, font));
  KrPrinterDevice *device = Start();
  ASSERT_NE(device, nullptr);
  __KrString *text;
  const char16_t units[] = u"A\U0001D11E";
  ASSERT_TRUE(KrStringCreateWithChars(units, 3, text));
  EXPECT_EQ(Area(*device, [&](KrMetaContext &context) { context.drawText(5, 20, text, font, false, 0, 0); }),
            kKrPrinterDone);
  EXPECT_EQ(printer->platformFinishJob(device), kKrPrinterDone);
  EXPECT_EQ(sink->glyph_text, "A\xF0\x9D\x84\x9E");
  ASSERT_EQ(sink->clusters.size(), 5u);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(sink->clusters[i], sink->clusters[1]);
  KrValueRelease(text);
  KrFontRelease(font);
}

TEST_F(CustomPrinterTest, AfterACancelOrAnErrorTheSinkHearsNothingMore) {
  Make();
  KrPrinterDevice *device = Start();
  ASSERT_NE(device, nullptr);
  sink->error = "disk full";
  EXPECT_EQ(device->showPage(), kKrPrinterFailed);
  sink->error = nullptr;
  EXPECT_EQ(device->cancel(), kKrPrinterCancelled);
  size_t heard = sink->calls.size();
  EXPECT_EQ(device->showPage(), kKrPrinterCancelled);
  __KrString *name = Text("top");
  EXPECT_EQ(device->addAnchor(name, 1, 2), kKrPrinterCancelled);
  EXPECT_EQ(sink->calls.size(), heard);
  EXPECT_EQ(sink->calls.back(), "cancelDocument");
  EXPECT_EQ(printer->platformFinishJob(device), kKrPrinterCancelled);
  KrValueRelease(name);
}

// The side library of the test tree, loaded from the working folder as the
// engine loads the real one.
TEST_F(CustomPrinterTest, TheSideLibraryMakesTheSinkOfEachPrinter) {
  // The library sits beside the program, here the test's folder.
  KrPathEngineFolderHook = [](__KrString *&r_folder) {
    KrSystemGetCurrentFolder(r_folder);
    return true;
  };
  __KrString *kind = Text("pdf"), *other = Text("svg"), *path = Text("out.pdf");
  KrPrinter *made = nullptr;
  EXPECT_FALSE(KrCustomPrinterMake(other, path, nullptr, made));
  ASSERT_TRUE(KrCustomPrinterMake(kind, path, nullptr, made));
  auto calls = reinterpret_cast<const char *(*)()>(
      reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"qivpdfprinter.dll"), "KrFakeSinkCalls")));
  ASSERT_NE(calls, nullptr);
  __KrString *job = Text("from the library");
  KrPrinterDevice *device = nullptr;
  ASSERT_EQ(made->platformStartJob(job, device), kKrPrinterDone);
  EXPECT_EQ(device->showPage(), kKrPrinterDone);
  EXPECT_EQ(made->platformFinishJob(device), kKrPrinterDone);
  delete made;
  EXPECT_STREQ(calls(), "create;beginDocument from the library;beginPage;endPage;endDocument;destroy;");
  KrValueRelease(job);
  KrValueRelease(kind);
  KrValueRelease(other);
  KrValueRelease(path);
}

}  // namespace
