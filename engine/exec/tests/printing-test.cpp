// The printing commands and printer properties: the page-range and output
// texts read and written back, the checks before printing, and a custom
// printer in use for exactly one job.
#include "engine/exec/printing.h"
#include "engine/exec/printing-reset.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/tests/stack-navigation-fixture.h"
#include "engine/render/tests/accepting-printer.h"
#include "engine/runtime/secure-mode.h"
#include "engine/script/exec-errors.h"
#include "engine/script/variable.h"

namespace {

// Every job of it starts and finishes, and the pages it is given are
// counted; a device hands out no context, so nothing is drawn.
class CountingPrinter final : public KrAcceptingTestPrinter {
 public:
  // The counter goes up here and down in the destructor, so it holds the number of such printers
  // now alive. The fixture's own printer passes no counter and is left out of that number.
  explicit CountingPrinter(int *alive = nullptr) : m_alive(alive) {
    if (m_alive != nullptr) *m_alive += 1;
  }
  ~CountingPrinter() override {
    if (m_alive != nullptr) *m_alive -= 1;
  }
  int jobs = 0;
  int finished = 0;
  int pages = 0;

  bool platformGetPrinterName(__KrString *&r_name) override {
    // Whether a counter was given also tells the two printers apart: the one from MakeCustom
    // answers "pdf" and the fixture's member "system".
    r_name = KrTestString(m_alive != nullptr ? "pdf" : "system");
    return true;
  }
  // The body stands below CountingDevice, because creating a device needs that class to be
  // complete.
  int32_t platformStartJob(__KrString *, KrPrinterDevice *&r_device) override;
  int32_t platformFinishJob(KrPrinterDevice *device) override {
    finished += 1;
    // Frees the device that platformStartJob created with new for this job, so each job has a
    // device of its own.
    delete device;
    return kKrPrinterDone;
  }

 private:
  // Not owned and may be null. What it points to must outlive the printer, since the destructor
  // still writes through it.
  int *m_alive;
};

// Every step but cancel reports success, so a job runs to its end. The page count is kept in the
// printer and not here, because the device is deleted when the job finishes and the tests read the
// count afterwards.
class CountingDevice final : public KrPrinterDevice {
 public:
  explicit CountingDevice(CountingPrinter &printer) : m_printer(printer) {}
  const char *getError() override { return nullptr; }
  int32_t cancel() override { return kKrPrinterCancelled; }
  int32_t showPage() override { return kKrPrinterDone; }
  int32_t beginPage(const KrPrinterRectangle &, const KrPrinterRectangle &, KrMetaContext *&r_context) override {
    r_context = nullptr;
    return kKrPrinterDone;
  }
  int32_t endPage(KrMetaContext *) override {
    // Counted when the page ends, so a page that was begun but not ended does not show in the
    // total.
    m_printer.pages += 1;
    return kKrPrinterDone;
  }
  int32_t addAnchor(__KrString *, double, double) override { return kKrPrinterDone; }
  int32_t addLink(__KrString *, const KrPrinterRectangle &, uint32_t) override { return kKrPrinterDone; }
  int32_t addBookmark(__KrString *, double, double, int32_t, bool) override { return kKrPrinterDone; }

 private:
  CountingPrinter &m_printer;
};

int32_t CountingPrinter::platformStartJob(__KrString *, KrPrinterDevice *&r_device) {
  jobs += 1;
  r_device = new CountingDevice(*this);
  return kKrPrinterDone;
}

// Rises to 1 when MakeCustom creates a printer and is back at 0 once that printer is deleted.
// Tests check this number to learn of the deletion, because s_custom is not reset and must not be
// followed after the job has closed.
int s_custom_alive = 0;
CountingPrinter *s_custom = nullptr;

// Only "pdf" is accepted. Any other format returns false and leaves r_printer untouched, which the
// "epub" case below sees as the error for a missing custom printer. The tests never delete the
// printer made here; they expect the engine to do so when its job ends.
bool MakeCustom(__KrString *format, __KrString *, __KrArray *, KrPrinter *&r_printer) {
  if (KrTestText(format) != "pdf") return false;
  s_custom = new CountingPrinter(&s_custom_alive);
  s_custom->initialize();
  r_printer = s_custom;
  return true;
}

class PrintingTest : public KrNavigationTest {
 protected:
  void SetUp() override {
    KrNavigationTest::SetUp();
    system_printer.initialize();
    // The counting printer is both the default and the current one, so ordinary prints land in its
    // counts and a test can tell by address whether it is in use again.
    KrDefaultPrinter = KrCurrentPrinter = &system_printer;
    KrTheCustomPrinterFactory = MakeCustom;
    book = stackOf("Book", "abc");
    book->open();
    KrDefaultStack.setObject(book);
  }
  void TearDown() override {
    // Comes before the check of the count, so that the check is made with the default printer
    // restored. The two printer pointers are then cleared before the printer they point to is
    // finalized.
    KrPrinterRestoreDefault();
    EXPECT_EQ(s_custom_alive, 0);
    KrDefaultPrinter = KrCurrentPrinter = nullptr;
    KrTheCustomPrinterFactory = KrNoCustomPrinters;
    system_printer.finalize();
    // These two are global and would otherwise carry a restriction over into the next test.
    KrSecurityRestrictions = 0;
    KrSecureMode = 0;
    book->close();
    KrNavigationTest::TearDown();
  }

  // The number of the first execution error, the list emptied.
  uint32_t takeError() {
    const std::string text = KrTestErrorListText(KrExecErrors);
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    // The text starts with the error number, and stoul stops at the first character that is not a
    // digit. An empty list is answered with 0 beforehand, since stoul throws on empty text.
    return text.empty() ? 0 : uint32_t(std::stoul(text));
  }
  // A value of the custom type read from the text and written back; the
  // error number instead when the text does not read.
  std::string roundTrip(const KrCustomTypeInfo &type, const char *text) {
    // The value's type is known only through its type info, so it is parsed into raw bytes: 16 of
    // them, aligned to 8. A custom type larger than that needs a bigger buffer here.
    alignas(8) unsigned char storage[16] = {};
    EXPECT_LE(type.size, sizeof(storage));
    KrAutoValue<__KrString> source(KrTestString(text));
    // After a failed parse there is no value, so nothing is formatted or freed.
    if (!type.parse(context, source.get(), storage)) return "error " + std::to_string(takeError());
    KrExecValue value = {};
    EXPECT_TRUE(type.format(context, storage, value));
    type.free(context, storage);
    const std::string written = KrTestText(static_cast<__KrString *>(value.valueref));
    KrExecValueRelease(value);
    return written;
  }
  std::string result() {
    __KrValue *value = Krresult->getValue();
    // A result that is missing or is not a string reads as empty text.
    if (value == nullptr || KrValueGetTypeCode(value) != kKrValueTypeCodeString) return "";
    return KrTestText(reinterpret_cast<__KrString *>(value));
  }

  CountingPrinter system_printer;
  KrStack *book = nullptr;
  // One context serves the whole test, so an error status stays on it until takeError or setStatus
  // clears it.
  KrExecContext context{nullptr, nullptr, nullptr};
};

struct TextCase {
  const char *text;
  const char *written;
};

// In "1-4,3-8,10" the first two ranges overlap and become 1-8, while 10 stays apart because 9 is
// missing. Neighbours such as 2 and 3 join as well, a reversed range is turned round, and empty
// text means all pages.
const TextCase kRangeCases[] = {
    {"1-3,5", "1-3,5"},     {"1-3,5,", "1-3,5"},  {"7", "7"},           {"current", "current"},
    {"Selection", "selection"}, {"", "all"},      {"ALL", "all"},
    // Kept sorted and merged, so that the printer's halving search finds
    // every page.
    {"9,1-2", "1-2,9"},     {"5-3", "3-5"},       {"1-4,3-8,10", "1-8,10"}, {"2,3", "2-3"},
    {"1-x", "error 438"},   {"a", "error 438"},
};

TEST_F(PrintingTest, PageRangesReadBackSortedAndMerged) {
  for (const TextCase &c : kRangeCases)
    EXPECT_EQ(roundTrip(kKrPrintingPrinterPageRangeTypeInfo, c.text), c.written) << c.text;
}

// The keywords match in any case and are written back in lower case, while the path after "file:"
// keeps its own case and may be empty.
const TextCase kOutputCases[] = {
    {"preview", "preview"},
    {"DEVICE", "device"},
    {"file:C:/out/report.ps", "file:C:/out/report.ps"},
    {"File:", "file:"},
    {"system", "error 438"},
    {"printer", "error 438"},
};

TEST_F(PrintingTest, TheOutputDeviceReadsBack) {
  for (const TextCase &c : kOutputCases)
    EXPECT_EQ(roundTrip(kKrPrinterPrintDeviceOutputTypeInfo, c.text), c.written) << c.text;
}

TEST_F(PrintingTest, PrintingIsRefusedInSecureModeAndFromAClosedStack) {
  KrSecurityRestrictions = kKrSecurityPrinting;
  // The refusal is recorded by the script services, which this test has
  // not installed; the statement fails all the same.
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  EXPECT_TRUE(context.hasError());
  // Cleared between the two commands; otherwise the second hasError check would pass on the first
  // refusal alone.
  context.setStatus(kKrExecStatusNormal);
  KrPrintingExecOpenPrinting(context);
  EXPECT_TRUE(context.hasError());
  context.setStatus(kKrExecStatusNormal);
  KrSecurityRestrictions = 0;

  book->close();
  // No stack is given, so the default stack set in SetUp is meant, which is the book just closed.
  KrPrintingExecPrintAllCards(context, nullptr, false, nullptr);
  EXPECT_EQ(takeError(), uint32_t(kKrExecErrorPrintingStackNotOpen));
  book->open();
  // None of the refused commands started a job, so the successful print below must bring the count
  // to exactly 1.
  EXPECT_EQ(system_printer.jobs, 0);

  KrPrintingExecPrintAllCards(context, nullptr, false, nullptr);
  EXPECT_EQ(takeError(), 0u);
  EXPECT_EQ(system_printer.jobs, 1);
  EXPECT_EQ(system_printer.pages, 3);
}

// The first two prints make two jobs of one page each. The open then holds one card and two more
// in a single third job, which gives 3 jobs and 2 + 1 + 2 = 5 pages.
TEST_F(PrintingTest, TwoPrintsAreTwoJobsUnlessPrintingIsOpen) {
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  EXPECT_EQ(system_printer.jobs, 2);
  KrPrintingExecOpenPrinting(context);
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  KrPrintingExecPrintCards(context, 2, nullptr);
  KrPrintingExecClosePrinting(context);
  EXPECT_EQ(system_printer.jobs, 3);
  EXPECT_EQ(system_printer.pages, 5);
}

TEST_F(PrintingTest, ACustomPrinterServesOneJobAndTheSystemPrinterReturns) {
  KrAutoValue<__KrString> pdf(KrTestString("pdf"));
  KrAutoValue<__KrString> path(KrTestString("/tmp/out.pdf"));
  KrPrintingExecOpenPrintingToFormat(context, pdf.get(), path.get(), nullptr);
  ASSERT_EQ(takeError(), 0u);
  // An ASSERT, because s_custom is followed below and would be null or left over from an earlier
  // job if no printer had been made.
  ASSERT_EQ(KrCurrentPrinter, s_custom);
  KrAutoValue<__KrString> name;
  KrPrintingGetPrinterName(context, name.out());
  EXPECT_EQ(KrTestText(name.get()), "pdf");
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  // Has to be read before the close, which deletes this printer.
  EXPECT_EQ(s_custom->pages, 1);
  KrPrintingExecClosePrinting(context);
  EXPECT_EQ(KrCurrentPrinter, &system_printer);
  EXPECT_EQ(s_custom_alive, 0);
  KrPrintingGetPrinterName(context, name.out());
  EXPECT_EQ(KrTestText(name.get()), "system");

  // A cancelled custom job keeps its printer until the job's own close, so
  // that its later prints do not reach the system printer.
  KrPrintingExecOpenPrintingToFormat(context, pdf.get(), path.get(), nullptr);
  KrPrintingExecCancelPrinting(context);
  EXPECT_EQ(result(), "Cancel");
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  EXPECT_EQ(system_printer.jobs, 0);
  KrPrintingExecClosePrinting(context);
  EXPECT_EQ(KrCurrentPrinter, &system_printer);

  KrAutoValue<__KrString> other(KrTestString("epub"));
  KrPrintingExecOpenPrintingToFormat(context, other.get(), path.get(), nullptr);
  EXPECT_EQ(takeError(), uint32_t(kKrExecErrorPrintingNoCustomPrinter));
  EXPECT_EQ(KrCurrentPrinter, &system_printer);
}

// The three settings are first moved away from the values expected at the end. Printing is left
// open on purpose, so that the reset itself must finish the job: nesting falls to 0 and finished
// rises to 1.
TEST_F(PrintingTest, ResetEndsTheJobAndPutsEverySettingBack) {
  KrPrintingSetPrintScale(context, 0.5);
  KrPrintingSetPrintRotated(context, true);
  KrPrintingSetPrintCopies(context, 3);
  KrPrintingExecOpenPrinting(context);
  KrPrintingExecPrintCard(context, nullptr, nullptr);
  KrPrintingExecResetPrinting(context);
  EXPECT_EQ(system_printer.getJobNesting(), 0u);
  EXPECT_EQ(system_printer.finished, 1);
  double scale;
  bool rotated;
  int32_t copies;
  uint32_t page_storage = 0;
  // Starts out pointing at real storage, so the null found at the end must have come from the
  // getter, which reports no page number outside a job.
  uint32_t *page = &page_storage;
  KrPrintingGetPrintScale(context, scale);
  KrPrintingGetPrintRotated(context, rotated);
  KrPrintingGetPrintCopies(context, copies);
  KrPrintingGetPrintPageNumber(context, page);
  EXPECT_EQ(scale, 1.0);
  EXPECT_FALSE(rotated);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(page, nullptr);
}

}  // namespace
