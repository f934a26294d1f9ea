// print: every form compiles into its form, bad forms fail at parse with
// their numbers, and the forms run from a stack's script print its cards
// and marks through the printer in use.
#include "engine/nodes/print-node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/tests/parsed-statement.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/render/tests/accepting-printer.h"
#include "engine/script/variable.h"

namespace {

// Logs the card areas and marks it is given, as the device would get them.
class NotingPrinter final : public KrAcceptingTestPrinter {
 public:
  // Entries stand in call order; the device appends here too, through a reference, so one list
  // shows how job, page and mark calls interleave.
  std::vector<std::string> log;
  // The name is handed out with its own reference, hence the retain on the shared empty string.
  bool platformGetPrinterName(__KrString *&r_name) override {
    r_name = KrValueRetain(kKrEmptyString);
    return true;
  }
  // Defined after NotingDevice, since it needs that class complete to create one.
  int32_t platformStartJob(__KrString *, KrPrinterDevice *&r_device) override;
  // Ends the life of the device that platformStartJob created with new. The log belongs to the
  // printer, so its entries outlive the device.
  int32_t platformFinishJob(KrPrinterDevice *device) override {
    log.push_back("end");
    delete device;
    return kKrPrinterDone;
  }
};

std::string Rect(const KrPrinterRectangle &r) {
  return std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + "," + std::to_string(int(r.right)) + "," +
         std::to_string(int(r.bottom));
}

class NotingDevice final : public KrPrinterDevice {
 public:
  explicit NotingDevice(std::vector<std::string> &log) : m_log(log) {}
  const char *getError() override { return nullptr; }
  int32_t cancel() override { return kKrPrinterCancelled; }
  int32_t showPage() override { return note("page"); }
  // Hands back a null context, so no drawing target exists; what a test can see of a card is its
  // source area and the area it was mapped to.
  int32_t beginPage(const KrPrinterRectangle &source, const KrPrinterRectangle &destination,
                    KrMetaContext *&r_context) override {
    r_context = nullptr;
    return note("card " + Rect(source) + " to " + Rect(destination));
  }
  // Logs nothing, which keeps a printed card to the single entry made by beginPage.
  int32_t endPage(KrMetaContext *) override { return kKrPrinterDone; }
  int32_t addAnchor(__KrString *name, double x, double y) override {
    return note("anchor " + KrTestText(name) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  int32_t addLink(__KrString *target, const KrPrinterRectangle &area, uint32_t kind) override {
    return note("link " + std::to_string(kind) + " " + KrTestText(target) + " " + Rect(area));
  }
  int32_t addBookmark(__KrString *title, double x, double y, int32_t depth, bool closed) override {
    return note("bookmark " + KrTestText(title) + " " + std::to_string(depth) + " " + std::to_string(int(x)) + "," +
                std::to_string(int(y)) + (closed ? " closed" : " open"));
  }

 private:
  // Reports success after logging, so a mark or card never stops the job from the device's side;
  // failures seen in these tests come from the statements.
  int32_t note(const std::string &call) {
    m_log.push_back(call);
    return kKrPrinterDone;
  }
  // Refers to the printer's own list, so the printer must outlive the device.
  std::vector<std::string> &m_log;
};

int32_t NotingPrinter::platformStartJob(__KrString *, KrPrinterDevice *&r_device) {
  log.push_back("start");
  r_device = new NotingDevice(log);
  return kKrPrinterDone;
}

class PrintNodeTest : public KrStackNodesTest, protected KrParsedStatement {
 protected:
  // The base class goes first because work, used below, comes from it. The printer is in place
  // before any script runs, as both the default and the current one.
  void SetUp() override {
    KrStackNodesTest::SetUp();
    printer.initialize();
    KrDefaultPrinter = KrCurrentPrinter = &printer;
    // The fake interface services keep no cursors.
    KrLockCursor = 1;
    work->open();
    // A card shown takes its stack's size.
    work->setRectangle({0, 0, 100, 50});
    // The cards form a ring: nextNode of the last leads back to the first. The test stands at the
    // end of the loop because the first card is also the stop mark; a while loop would size none.
    KrCard *card = work->getCards();
    do {
      card->setRectangle({0, 0, 100, 50});
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != work->getCards());
  }
  // Undoes SetUp, with the printer pointers cleared before finalize so that no global still names
  // a finalized printer.
  void TearDown() override {
    work->close();
    KrLockCursor = 0;
    KrDefaultPrinter = KrCurrentPrinter = nullptr;
    printer.finalize();
    KrStackNodesTest::TearDown();
  }
  // What the printer was given by the lines run from the stack's script.
  std::string printed(const std::string &lines) {
    // Cleared first, so the answer covers this run alone. Calls are joined with "; ", and a run
    // that reaches no printer call gives an empty text.
    printer.log.clear();
    runIn(lines);
    std::string text;
    for (const std::string &call : printer.log) text += (text.empty() ? "" : "; ") + call;
    return text;
  }

  // Every line of the errors the last run reported, each after a space.
  std::string reportedCodes() const {
    // Takes the first errorDialog message in the queue. With the added spaces a number can be
    // sought as " 404,", which matches at the start of a line but not inside a longer number or in
    // a later field.
    for (const QueueScreen::Queued &queued : screen.queued)
      if (queued.message == "errorDialog") {
        std::string text = " " + queued.first;
        // Each newline becomes a newline and a space, so the search resumes two characters on,
        // past both; "a\nb" turns into " a\n b".
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
          text.replace(at, 1, "\n ");
        return text;
      }
    return "";
  }

  NotingPrinter printer;
};

TEST_F(PrintNodeTest, EveryStatementParsesIntoItsForm) {
  struct Case {
    const char *statement;
    uint16_t form;
  };
  // Ranges, target areas and a named stack do not change the form: they stay kCardOrStack. "print
  // page" is another spelling of "print break", while the three kinds of link target each get a
  // form of their own.
  const Case kCases[] = {
      {"print", KrPrintCommand::kCardOrStack},
      {"print this card", KrPrintCommand::kCardOrStack},
      {"print card 2 from 0,0 to 10,10", KrPrintCommand::kCardOrStack},
      {"print this card into 0,0,200,200", KrPrintCommand::kCardOrStack},
      {"print card 1 into rect \"0,0,20,20\"", KrPrintCommand::kCardOrStack},
      {"print stack \"Work\"", KrPrintCommand::kCardOrStack},
      {"print from 0,0 to 5,5", KrPrintCommand::kCardOrStack},
      {"print all cards", KrPrintCommand::kAllCards},
      {"print all cards of stack \"Work\" from 1,1 to 9,9", KrPrintCommand::kAllCards},
      {"print marked cards", KrPrintCommand::kMarkedCards},
      {"print break", KrPrintCommand::kBreak},
      {"print page", KrPrintCommand::kBreak},
      {"print 3 cards", KrPrintCommand::kCountCards},
      {"print anchor \"top\" at 10,20", KrPrintCommand::kAnchor},
      {"print link to \"top\" with rect \"0,0,5,5\"", KrPrintCommand::kLink},
      {"print link to anchor \"top\" with rect \"0,0,5,5\"", KrPrintCommand::kLinkToAnchor},
      {"print link to url \"http://x\" with rect \"0,0,5,5\"", KrPrintCommand::kLinkToUrl},
      {"print bookmark \"t\"", KrPrintCommand::kBookmark},
      {"print bookmark \"t\" with level 2 at 3,4 initially closed", KrPrintCommand::kBookmark},
      {"print bookmark \"t\" initially (\"open\")", KrPrintCommand::kBookmark},
      {"print unicode bookmark \"t\" initially open", KrPrintCommand::kUnicodeBookmark},
  };
  for (const Case &c : kCases) {
    const KrPrintCommand *node = parsed<KrPrintCommand>(c.statement);
    // Asserted rather than expected, since the next line reads through the pointer.
    ASSERT_NE(node, nullptr) << c.statement;
    EXPECT_EQ(node->getForm(), c.form) << c.statement;
  }
}

TEST_F(PrintNodeTest, BadFormsFailAtParse) {
  struct Case {
    const char *statement;
    const char *last_error;
  };
  // The further a statement gets before it breaks off, the later its number: "from" alone gives
  // 286, a first point without "to" gives 288, and "to" without a point gives 289.
  const Case kCases[] = {
      {"print all", "285"},
      {"print marked wibble", "285"},
      {"print card 1 from", "286"},
      {"print card 1 from 0,0", "288"},
      {"print card 1 from 0,0 to", "289"},
      {"print card 1 into", "287"},
      {"print anchor", "486"},
      {"print anchor \"a\"", "487"},
      {"print anchor \"a\" at", "488"},
      {"print link", "489"},
      {"print link to", "490"},
      {"print link to url u", "491"},
      {"print link to u with", "491"},
      {"print link to u with rect", "492"},
      {"print bookmark", "499"},
      {"print bookmark t with 2", "500"},
      {"print bookmark t with level", "501"},
      {"print bookmark t at", "502"},
      {"print unicode t", "503"},
      {"print bookmark t initially", "504"},
  };
  for (const Case &c : kCases) {
    const std::string codes = errors(c.statement);
    // Only the last code counts, as earlier ones may come before it. When there is a single code,
    // rfind finds no space and returns npos, which plus one wraps to 0 and keeps the whole text.
    EXPECT_EQ(codes.substr(codes.rfind(' ') + 1), c.last_error) << c.statement << ": " << codes;
  }
}

TEST_F(PrintNodeTest, TheFormsPrintTheirCardsIntoTheirAreas) {
  struct Case {
    const char *lines;
    const char *printed;
  };
  // With no target area the card keeps its size from 72,72: 72+100 and 72+50 give 172,122, and the
  // 20 by 10 part ends at 92,82. A target area is filled as given, even when 100 by 50 becomes 200
  // by 200. A second card on the same row starts at 208, 36 past the first one's right edge.
  const Case kCases[] = {
      {"print this card", "start; card 0,0,100,50 to 72,72,172,122; end"},
      {"print this card into 0,0,200,200", "start; card 0,0,100,50 to 0,0,200,200; end"},
      {"print card 2 from 10,10 to 30,20", "start; card 10,10,30,20 to 72,72,92,82; end"},
      {"print 2 cards",
       "start; card 0,0,100,50 to 72,72,172,122; card 0,0,100,50 to 208,72,308,122; end"},
  };
  for (const Case &c : kCases) EXPECT_EQ(printed(c.lines), c.printed) << c.lines;
  // Every card of the stack, whether named as the stack or as all cards.
  for (const char *lines : {"print all cards", "print stack \"Work\"", "print all cards of this stack"}) {
    printed(lines);
    // Start and end take two of the seven entries, leaving five between them.
    EXPECT_EQ(printer.log.size(), 7u) << lines;
  }
}

TEST_F(PrintNodeTest, MarksReachTheDeviceAndBadPartsStopTheRun) {
  // A mark printed outside an open job gets a job of its own, just as a card does.
  EXPECT_EQ(printed("print anchor \"top\" at 10,20"), "start; anchor top 10,20; end");
  EXPECT_EQ(printed("print link to url \"http://x\" with rect \"1,2,3,4\""), "start; link 2 http://x 1,2,3,4; end");
  EXPECT_EQ(printed("print bookmark \"Ch\" with level 2 at 3,4 initially closed"),
            "start; bookmark Ch 2 3,4 closed; end");
  // The state comes from a variable, so it is matched when the statement runs, and without regard
  // to case. With no level and no place given, the device receives depth 0 at 0,0.
  EXPECT_EQ(printed("put \"OPEN\" into s\nprint bookmark \"Ch\" initially s"), "start; bookmark Ch 0 0,0 open; end");
  struct Case {
    const char *lines;
    const char *error;
  };
  // These parse, and fail only when their values are evaluated or their object is looked up.
  const Case kCases[] = {
      {"put \"ajar\" into s\nprint bookmark \"Ch\" initially s", "727"},
      {"print bookmark \"Ch\" at \"x\"", "726"},
      {"print anchor \"a\" at \"x\"", "712"},
      {"print link to \"a\" with rect \"x\"", "715"},
      {"print \"x\" cards", "404"},
      {"print card 1 from \"x\" to 1,1", "403"},
      {"print card 1 into \"x\"", "405"},
      {"print field 1", "412"},
      {"print all cards of card 1", "412"},
  };
  for (const Case &c : kCases) {
    // An empty log means not even "start" was noted: the failure comes before a job is begun.
    EXPECT_EQ(printed(c.lines), "") << c.lines;
    EXPECT_TRUE(reportedCodes().find(std::string(" ") + c.error + ",") != std::string::npos)
        << c.lines << ": " << reportedCodes();
  }
}

TEST_F(PrintNodeTest, PrintsBetweenOpenAndClosePrintingJoinOneJob) {
  const std::string card = "card 0,0,100,50 to 72,72,172,122";
  EXPECT_EQ(printed("print this card\nprint this card"), "start; " + card + "; end; start; " + card + "; end");
  // One start and one end enclose both prints. After the break the second card is placed at 72,72
  // again.
  EXPECT_EQ(printed("open printing\nprint this card\nprint break\nprint this card\nclose printing"),
            "start; " + card + "; page; " + card + "; end");
  // Without the system's dialog the dialog form is cancelled and opens no
  // job: the print is a job of its own.
  for (const char *opening : {"open printing with dialog", "open printing with dialog as sheet"})
    EXPECT_EQ(printed(std::string(opening) + "\nif the result is \"Cancel\" then print this card"),
              "start; " + card + "; end")
        << opening;
  // Each opening above was either closed or never took effect; a nesting left over would make
  // later prints join a job that nobody ends.
  EXPECT_EQ(printer.getJobNesting(), 0u);
  // No printer for a document format: the job is not opened.
  const KrCustomPrinterFactory factory = KrTheCustomPrinterFactory;
  // The factory is a global, so it is swapped just for the next two runs and put back afterwards.
  KrTheCustomPrinterFactory = KrNoCustomPrinters;
  EXPECT_EQ(printed("open printing to pdf \"/tmp/x.pdf\" with options \"\""), "");
  // Four characters take in the comma, so the whole number is compared.
  EXPECT_EQ(reported().substr(0, 4), "709,");
  // Options given as an array reach the same refusal as options given as text.
  EXPECT_EQ(printed("put 1 into o[\"a\"]\nopen printing to pdf \"/tmp/x.pdf\" with options o"), "");
  EXPECT_EQ(reported().substr(0, 4), "709,");
  KrTheCustomPrinterFactory = factory;
  EXPECT_EQ(printer.getJobNesting(), 0u);
}

}  // namespace
