// The printer's jobs over a platform and device that write down what they
// are asked: one document per job however the requests nest, the texts a
// cancelled or failed job leaves, where cards land on pages, which pages
// print, and the settings the platform keeps.
#include "engine/render/printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/render/meta-context.h"
#include "engine/script/variable.h"

namespace {

// The cast cuts off fractions, which keeps the expected texts short. It also means that an edge at
// 172.5 would read 172, so the 173 in the scaled layout case shows that the printer rounded the
// size up itself.
std::string Rect(const KrPrinterRectangle &r) {
  return std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + "," + std::to_string(int(r.right)) + "," +
         std::to_string(int(r.bottom));
}

// A recording context that is never replayed.
class PageContext final : public KrMetaContext {
 public:
  PageContext() : KrMetaContext(KrRectangle{0, 0, 612, 792}) {}
  bool canRenderMark(const KrMark *) override { return false; }
  void renderMark(const KrMark *) override {}
  bool beginComposite(KrRectangle, KrGContext *&) override { return false; }
  void endComposite(KrRegion *) override {}
};

// Answers done unless told to fail a step, and logs every call.
class LogDevice final : public KrPrinterDevice {
 public:
  // Both are references to the printer's members, so device calls land in the same log as start
  // and finish, in order, and a change to fail takes effect at once. The printer must outlive the
  // device.
  LogDevice(std::vector<std::string> &log, std::string &fail) : m_log(log), m_fail(fail) {}
  // The failure test expects "printing failed" as the result, so this text would stand out if it
  // were passed on instead.
  const char *getError() override { return "device text"; }
  int32_t cancel() override { return note("cancel", kKrPrinterCancelled); }
  int32_t showPage() override { return note("showPage"); }
  int32_t beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                    KrMetaContext *&r_context) override {
    r_context = new PageContext;
    return note("beginPage " + Rect(source) + " " + Rect(destination));
  }
  int32_t endPage(KrMetaContext *context) override {
    // The context was made in beginPage and its ownership comes back here, so it must not be used
    // after this call, whether or not the step is told to fail.
    delete context;
    return note("endPage");
  }
  int32_t addAnchor(__KrString *name, double x, double y) override {
    return note("anchor " + KrTestText(name) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  int32_t addLink(__KrString *target, const KrPrinterRectangle &area, uint32_t kind) override {
    return note("link " + KrTestText(target) + " " + Rect(area) + " " + std::to_string(kind));
  }
  int32_t addBookmark(__KrString *title, double, double, int32_t depth, bool closed) override {
    return note("bookmark " + KrTestText(title) + " " + std::to_string(depth) + (closed ? " closed" : " open"));
  }

 private:
  int32_t note(const std::string &call, int32_t answer = kKrPrinterDone) {
    m_log.push_back(call);
    // The call is logged before this check, so a failed step still appears in the log. The match
    // is on the start of the text: "beginPage" also catches the call with its rectangles. An empty
    // fail has to be ruled out first, because every text starts with the empty one.
    if (!m_fail.empty() && call.rfind(m_fail, 0) == 0) return kKrPrinterFailed;
    return answer;
  }
  std::vector<std::string> &m_log;
  std::string &m_fail;
};

class LogPrinter final : public KrPrinter {
 public:
  std::vector<std::string> log;
  // A call whose name starts so answers failure.
  std::string fail;
  int32_t dialog_answer = kKrPrinterDialogAccepted;
  int applied = 0;

  void platformInitialize() override {}
  void platformFinalize() override {}
  bool platformSelectPrinter(__KrString *name) override { return KrTestText(name) == "Laser"; }
  // Only empty settings are accepted, which matches what platformSaveSettings hands out. Any other
  // length counts as settings for a printer that is not known.
  bool platformLoadSettings(const uint8_t *, uint32_t length) override { return length == 0; }
  bool platformGetPrinterName(__KrString *&r_name) override {
    r_name = KrTestString("Laser");
    return true;
  }
  bool platformSaveSettings(__KrData *&r_data) override {
    r_data = KrValueRetain(kKrEmptyData);
    return true;
  }
  void platformApplySettings() override {
    applied += 1;
    // Leaves 18 points free on each side, so a paper width of 612 gives a printable width of 576.
    // Tests can tell from this number which paper size was applied last.
    setPrintableRectangle({18, 18, uint16_t(getPaperWidth() - 36), uint16_t(getPaperHeight() - 36)});
    clearSettingsChanged();
  }
  int32_t platformPrintDialog(bool, KrStack *) override { return dialog_answer; }
  int32_t platformPageSetupDialog(bool, KrStack *) override { return dialog_answer; }
  int32_t platformStartJob(__KrString *name, KrPrinterDevice *&r_device) override {
    log.push_back("start " + KrTestText(name));
    // There is no device yet at this point, so this failure is answered without one and nothing is
    // left to finish.
    if (fail == "start") return kKrPrinterFailed;
    r_device = new LogDevice(log, fail);
    return kKrPrinterDone;
  }
  int32_t platformFinishJob(KrPrinterDevice *device) override {
    log.push_back("finish");
    // The device is deleted even when the answer is failure, so the printer must drop its pointer
    // after this call in either case.
    delete device;
    return fail == "finish" ? kKrPrinterFailed : kKrPrinterDone;
  }
};

class PrinterTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    printer.initialize();
  }
  void TearDown() override {
    // The printer is finalized before the base fixture is taken down, the reverse of the order in
    // SetUp.
    printer.finalize();
    KrNavigationTest::TearDown();
  }

  // A stack of the cards, each 200 by 100, the default stack.
  KrStack *cards(const char *letters, uint16_t width = 200, uint16_t height = 100) {
    KrStack *made = stackOf("Book", letters);
    KrCard *card = made->getCards();
    // The cards form a ring, so the walk ends when it is back at the first one. The test comes
    // after the body, since testing first would stop before any card was sized.
    do {
      card->setRectangle({0, 0, width, height});
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != made->getCards());
    KrDefaultStack.setObject(made);
    return made;
  }
  std::string result() {
    KrAutoValue<> value;
    if (!Krresult->copyValue(value.out()) || value.get() == nullptr) return "";
    // An emptied result holds the empty value, which is no string.
    if (KrValueGetTypeCode(value.get()) != kKrValueTypeCodeString) return "";
    return KrTestText(static_cast<__KrString *>(value.get()));
  }
  // The calls of kind (a prefix), in order.
  std::vector<std::string> calls(const std::string &kind) const {
    std::vector<std::string> found;
    for (const std::string &call : printer.log)
      if (call.rfind(kind, 0) == 0) found.push_back(call);
    return found;
  }
  using Calls = std::vector<std::string>;

  LogPrinter printer;
};

// With no job open, printCard opens one, prints and closes it again, which leaves the nesting at
// 0. The card lands at the margins: 72 + 200 = 272 and 72 + 100 = 172. A second print starts a
// second document.
TEST_F(PrinterTest, APrintOutsideOpenPrintingIsAJobOfItsOwn) {
  KrStack *book = cards("a");
  printer.printCard(book->getCurrentCard(), nullptr);
  EXPECT_EQ(printer.log, (Calls{"start Book", "beginPage 0,0,200,100 72,72,272,172", "endPage", "finish"}));
  EXPECT_EQ(printer.getJobNesting(), 0u);
  printer.log.clear();
  printer.printCard(book->getCurrentCard(), nullptr);
  EXPECT_EQ(calls("start").size(), 1u);
  EXPECT_EQ(calls("finish").size(), 1u);
}

// Only the outermost open and close count, so the first closeJob must not finish the document. The
// second card goes one gutter to the right of the first, 272 + 36 = 308, and shares its page, as
// no showPage comes between them.
TEST_F(PrinterTest, NestedRequestsMakeOneDocumentPlacedSideBySide) {
  KrStack *book = cards("ab");
  printer.openJob();
  printer.openJob();
  printer.printCard(book->getCurrentCard(), nullptr);
  printer.printCard(book->getCurrentCard(), nullptr);
  printer.closeJob();
  EXPECT_TRUE(calls("finish").empty());
  printer.closeJob();
  EXPECT_EQ(printer.log, (Calls{"start Book", "beginPage 0,0,200,100 72,72,272,172", "endPage",
                                "beginPage 0,0,200,100 308,72,508,172", "endPage", "finish"}));
}

// After the cancel no page reaches the device, though it is still finished, once. The text has to
// survive the later print requests and the close, because a script reads it after the job. The
// next job starts afresh and empties it.
TEST_F(PrinterTest, ACancelledJobPrintsNothingMoreAndSaysCancelUntilItsLastClose) {
  KrStack *book = cards("a");
  printer.openJob();
  printer.cancelJob();
  EXPECT_EQ(result(), "Cancel");
  printer.printCard(book->getCurrentCard(), nullptr);
  printer.newPage();
  EXPECT_EQ(result(), "Cancel");
  printer.closeJob();
  EXPECT_EQ(result(), "Cancel");
  EXPECT_EQ(printer.log, (Calls{"start Book", "cancel", "finish"}));
  printer.log.clear();
  printer.printCard(book->getCurrentCard(), nullptr);
  EXPECT_EQ(calls("start").size(), 1u);
  EXPECT_EQ(result(), "");
}

// Each step fails in turn, with a good print after it to show that no failed state is carried
// over. A start that fails has no device and so logs no finish; the other steps log one. After
// each failure the nesting is back at 0, so the next print opens a new job.
TEST_F(PrinterTest, FailuresBecomePrintingFailedAndFinishTheDeviceAtOnce) {
  const char *steps[] = {"start", "beginPage", "endPage", "finish"};
  for (const char *step : steps) {
    SCOPED_TRACE(step);
    KrStack *book = cards("a");
    printer.log.clear();
    printer.fail = step;
    printer.printCard(book->getCurrentCard(), nullptr);
    EXPECT_EQ(result(), "printing failed");
    EXPECT_EQ(printer.getJobNesting(), 0u);
    EXPECT_EQ(printer.getJobStatus(), kKrPrinterJobRunning);
    // The device never outlives the failure, and is finished only once.
    EXPECT_LE(calls("finish").size(), 1u);
    printer.fail.clear();
    printer.log.clear();
    printer.printCard(book->getCurrentCard(), nullptr);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(calls("endPage").size(), 1u);
  }
}

TEST_F(PrinterTest, TheNullPrinterFailsEveryJob) {
  KrStack *book = cards("a");
  KrNullPrinter null;
  null.initialize();
  null.printCard(book->getCurrentCard(), nullptr);
  EXPECT_EQ(result(), "printing failed");
  __KrString *reply = nullptr;
  // Turns the system's dialogs off, so that choosePrinter has to answer with its fixed text. The
  // reply belongs to the caller, who releases it.
  KrSystemPrintSelector = 1;
  EXPECT_TRUE(null.choosePrinter(false, reply));
  EXPECT_EQ(KrTestText(reply), "non-system page setup dialogs not supported");
  KrValueRelease(reply);
  null.finalize();
}

struct LayoutCase {
  const char *name;
  bool rows_first;
  double scale;
  uint16_t width, height;
  int count;
  // The destinations, and where a new page began before a card.
  std::vector<std::string> placed;
};

// Letter paper, margins 72, gutters 36: the area is 72..540 by 72..720.
const LayoutCase kLayoutCases[] = {
    {"rows", true, 1.0, 200, 100, 4,
     {"72,72,272,172", "308,72,508,172", "72,208,272,308", "308,208,508,308"}},
    {"columns", false, 1.0, 200, 250, 3, {"72,72,272,322", "72,358,272,608", "308,72,508,322"}},
    {"larger than the page", true, 1.0, 600, 800, 2, {"72,72,672,872", "page", "72,72,672,872"}},
    {"page full", true, 1.0, 400, 300, 3, {"72,72,472,372", "72,408,472,708", "page", "72,72,472,372"}},
    {"scaled up to whole points", true, 0.5, 201, 101, 2, {"72,72,173,123", "209,72,310,123"}},
};

// In rows, a third card would start at 508 + 36 = 544, past 540, so it drops to 172 + 36 = 208. In
// columns, a third card of 250 would reach 894, past 720, so it moves right to 308. With 400 by
// 300 cards the next row would start at 744, which needs a new page. A card too large for any page
// still goes at the top left of one, and only the card after it causes a break.
TEST_F(PrinterTest, CardsFillRowsOrColumnsAndBreakPagesWhenFull) {
  for (const LayoutCase &c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    KrStack *book = cards("abcd", c.width, c.height);
    printer.log.clear();
    printer.setRowsFirst(c.rows_first);
    printer.setScale(c.scale);
    // The count may be smaller than the stack, which has four cards here, so it also decides where
    // printing stops.
    printer.printCards(book, uint32_t(c.count), nullptr);
    std::vector<std::string> placed;
    for (const std::string &call : printer.log) {
      if (call == "showPage") placed.push_back("page");
      // The destination is the last word of the logged call, because Rect writes no spaces.
      if (call.rfind("beginPage", 0) == 0) placed.push_back(call.substr(call.rfind(' ') + 1));
    }
    EXPECT_EQ(placed, c.placed);
    // The stack is back on the card it showed.
    EXPECT_EQ(book->getCurrentCard(), book->getCards());
  }
}

TEST_F(PrinterTest, PagesOutsideTheRangesAreCountedButNeitherDrawnNorShown) {
  // The printing area is 468 by 648, so each 400 by 600 card fills a page and card numbers equal
  // page numbers.
  KrStack *book = cards("abcd", 400, 600);
  const KrPrinterPageRange ranges[] = {{2, 3}};
  ASSERT_TRUE(printer.setRanges(1, ranges));
  printer.openJob();
  int32_t page = 0;
  ASSERT_TRUE(printer.getPageNumber(page));
  EXPECT_EQ(page, 1);
  printer.printStack(book, false, nullptr);
  ASSERT_TRUE(printer.getPageNumber(page));
  // Skipped pages still move the count on: four cards end on page 4 though only two were drawn.
  // The number can be read only while a job is open, as the check after closeJob shows.
  EXPECT_EQ(page, 4);
  printer.closeJob();
  EXPECT_FALSE(printer.getPageNumber(page));
  // Pages 2 and 3 are drawn; the breaks after pages 2 and 3 are shown.
  EXPECT_EQ(calls("endPage").size(), 2u);
  EXPECT_EQ(calls("showPage").size(), 2u);
  // "current" and "selection" print every page.
  for (int32_t count : {kKrPrinterRangesCurrent, kKrPrinterRangesSelection}) {
    // These constants take the place of a count, so no list goes with them.
    ASSERT_TRUE(printer.setRanges(count, nullptr));
    printer.log.clear();
    printer.printStack(book, false, nullptr);
    EXPECT_EQ(calls("endPage").size(), 4u);
  }
}

// The current card is an unmarked one, so printing has to move to b before it draws anything;
// starting where the stack stands would print a page too many. Afterwards the marked filter is off
// again and the stack is back on its first card.
TEST_F(PrinterTest, MarkedCardsStartAtTheFirstMarkedOne) {
  KrStack *book = cards("abcd");
  for (char letter : {'b', 'd'}) cardNamed(book, letter)->setMarked(true);
  printer.printStack(book, true, nullptr);
  EXPECT_EQ(calls("endPage").size(), 2u);
  EXPECT_FALSE(book->isMarkedFilter());
  EXPECT_EQ(book->getCurrentCard(), cardNamed(book, 'a'));
}

TEST_F(PrinterTest, MarksGoToTheDeviceOfAPrintedPage) {
  cards("a");
  KrAutoValue<__KrString> name(KrTestString("top"));
  printer.printAnchor(name.get(), 10, 20);
  // The rectangle is given as position and size but reaches the device as edges: {1, 2, 3, 4}
  // becomes 1, 2, 1 + 3 = 4 and 2 + 4 = 6.
  printer.printLink(name.get(), {1, 2, 3, 4}, kKrPrinterLinkAnchor);
  printer.printBookmark(name.get(), 0, 0, 2, true);
  EXPECT_EQ(calls("anchor"), (Calls{"anchor top 10,20"}));
  EXPECT_EQ(calls("link"), (Calls{"link top 1,2,4,6 1"}));
  EXPECT_EQ(calls("bookmark"), (Calls{"bookmark top 2 closed"}));
}

TEST_F(PrinterTest, TheJobNameIsTheTitleOnceSetEvenWhenEmpty) {
  KrStack *book = cards("a");
  printer.printCard(book->getCurrentCard(), nullptr);
  KrAutoValue<__KrString> title(KrTestString("Report"));
  printer.setTitle(title.get());
  printer.printCard(book->getCurrentCard(), nullptr);
  // An empty title is still a title, so it must not fall back to the stack's name. The last logged
  // start therefore ends right after its space.
  printer.setTitle(kKrEmptyString);
  printer.printCard(book->getCurrentCard(), nullptr);
  EXPECT_EQ(calls("start"), (Calls{"start Book", "start Report", "start "}));
}

// Settings are applied on the first read that needs them and not again until one of them changes.
// Margins do not count, nor does setting the paper size it already has, so the count stays at 1.
// The new size of 792 wide has to be applied before the read answers 792 - 36 = 756.
TEST_F(PrinterTest, SettingsThePlatformKeepsAreAppliedBeforeTheyAreRead) {
  EXPECT_EQ(printer.getPrintableRectangle().width, 576);
  EXPECT_EQ(printer.applied, 1);
  printer.getFeatures();
  printer.setMargins(1, 2, 3, 4);
  printer.setPaperSize(612, 792);
  EXPECT_EQ(printer.applied, 1);
  printer.setPaperSize(792, 1224);
  EXPECT_EQ(printer.getPrintableRectangle().width, 756);
  EXPECT_EQ(printer.applied, 2);
  printer.setPaperScale(std::nan(""));
  EXPECT_TRUE(printer.getSettingsChanged());
}

TEST_F(PrinterTest, ThePaperRectangleTurnsWithTheOrientationAndShrinksWithTheScale) {
  struct Case {
    int32_t orientation;
    double scale;
    uint16_t width, height;
  };
  // The landscape orientations swap width and height, and the scale then divides both: 792 / 2 =
  // 396 and 612 / 2 = 306. The reverse orientations have the same size as their plain ones.
  const Case kCases[] = {{kKrPrinterPortrait, 1, 612, 792},
                         {kKrPrinterLandscape, 1, 792, 612},
                         {kKrPrinterReverseLandscape, 2, 396, 306},
                         {kKrPrinterReversePortrait, 3, 204, 264}};
  for (const Case &c : kCases) {
    printer.setPageOrientation(c.orientation);
    printer.setPaperScale(c.scale);
    const KrRectangle paper = printer.getPaperRectangle();
    EXPECT_EQ(paper.width, c.width);
    EXPECT_EQ(paper.height, c.height);
  }
  // A negative scale is not taken, and the scale still reads 1.
  printer.setScale(-1);
  EXPECT_EQ(printer.getScale(), 1.0);
}

TEST_F(PrinterTest, UnknownPrintersAndDialogAnswersLeaveTheirTexts) {
  KrAutoValue<__KrString> name(KrTestString("Nowhere"));
  printer.setPrinterName(name.get());
  EXPECT_EQ(result(), "unknown printer");
  KrAutoValue<__KrData> junk;
  ASSERT_TRUE(KrDataCreateWithBytes("x", 1, junk.out()));
  // Without this the text left by setPrinterName would satisfy the next check, whatever
  // setPrinterSettings did.
  Krresult->clear();
  printer.setPrinterSettings(junk.get());
  EXPECT_EQ(result(), "unknown printer");

  // Without the system's dialogs (the plain screen has none) the answer is
  // always the same text.
  KrSystemPrintSelector = 1;
  __KrString *reply = nullptr;
  ASSERT_TRUE(printer.choosePaper(false, reply));
  EXPECT_EQ(KrTestText(reply), "non-system page setup dialogs not supported");
  KrValueRelease(reply);
}

}  // namespace
