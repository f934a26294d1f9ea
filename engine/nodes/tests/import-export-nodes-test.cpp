// import and export: every form compiles, each clause that fails records
// its own number, what a parse kept (formats, palettes), and runs against
// a stack that reach the operations and their errors.
#include "engine/nodes/import-export-nodes.h"
#include "engine/nodes/tests/parsed-statement.h"
#include "engine/nodes/tests/window-nodes-fixture.h"
#include "engine/objects/widget.h"

namespace {

// Two bases serve two kinds of test: the stack fixture runs lines against the stack work, and
// KrParsedStatement hands back the node a statement parsed into, so that its getters can be read
// without running it.
class ImportExportNodesTest : public KrStackNodesTest, protected KrParsedStatement {
 protected:
  void SetUp() override {
    KrStackNodesTest::SetUp();
    // The card is opened before the runs, since imports without an into clause place their objects
    // there and the tests look them up on it.
    work->getCurrentCard()->open();
  }
  // The numbers of the errors the last run reported, innermost first.
  std::string recorded() const {
    // Each code gets a space in front and the whole string one at the end, so a caller can search
    // for a number between spaces. Errors "873,4,5" and "191,2,1" give " 873 191 ", in which " 87
    // " is not found. With nothing reported the result is a single space.
    std::string codes;
    for (const QueueScreen::Queued &queued : screen.queued) {
      if (queued.message != "errorDialog") continue;
      // The text of an errorDialog message has a line for each error, with the number before the
      // first comma. A line without a comma is taken whole, because find then gives npos.
      std::istringstream listed(queued.first);
      std::string line;
      while (std::getline(listed, line)) codes += " " + line.substr(0, line.find(','));
    }
    return codes + " ";
  }
};

TEST_F(ImportExportNodesTest, EveryFormCompiles) {
  // These are compiled and not run, so the files, windows and displays they name need not exist.
  // Where a form writes to or reads from a variable, a local line declares it first.
  const char *const kStatements[] = {
      "import paint from file \"/tmp/a.png\"",
      "import png from file \"a.png\" with mask \"m.pbm\"",
      "import gif from file \"a.gif\" into card 1",
      "import jpeg from file \"a.jpg\" in group 1",
      "import audioclip from file \"a.wav\"",
      "import ac from file \"a.aiff\"",
      "import videoclip from file \"a.mov\"",
      "import eps from file \"a.eps\"",
      "import stack from file \"a.stack\"",
      "local x\n  import widget from array x",
      "local x\n  import widget from array x into card 2",
      "import snapshot",
      "import snapshot at size \"10,10\"",
      "import snapshot from rect \"0,0,10,10\"",
      "import snapshot from rectangle \"0,0,10,10\" of window 12",
      "import snapshot from window 12 of display \"main\"",
      "import snapshot from stack \"Work\" at size \"5,5\"",
      "import snapshot from button 1",
      "import snapshot from button 1 with effects",
      "import snapshot from rect \"0,0,2,2\" of button 1 without effects at size \"4,4\"",
      "export image 1 to file \"a.png\" as png",
      "export png to file \"a.png\"",
      "local x\n  export image 1 to x as bmp",
      "export image 1 to file \"a.gif\" with mask \"m.pbm\" as gif",
      "export image 1 to file \"a.raw\" as raw",
      "export image 1 to file \"a.raw\" as raw rgba",
      "export image 1 to file \"a.raw\" as raw with palette \"1,2,3\"",
      "export image 1 to file \"a.gif\" as gif with standard palette",
      "export image 1 to file \"a.png\" as png with optimized palette",
      "export image 1 to file \"a.png\" as png with 16 color palette",
      "export image 1 to file \"a.png\" as png with 16 color optimized palette",
      "local m\n  export image 1 with metadata m to file \"a.jpg\" as jpeg",
      "local m\n  export image 1 and metadata m to file \"a.jpg\" as jpeg",
      "export snapshot to file \"a.png\" as png",
      "local x\n  export snapshot from rect \"0,0,1,1\" of window 3 to x",
      "local x\n  export snapshot from window 3 of display \"d\" at size \"2,2\" to x as bmp",
      "local x, m\n  export snapshot from button 1 with metadata m to x as png",
      "local x\n  export snapshot from button 1 with effects at size \"2,2\" to x",
      "local x\n  export widget 1 to array x",
  };
  // EXPECT instead of ASSERT lets the loop go on after a failure, so one run lists all the forms
  // that no longer compile.
  for (const char *statement : kStatements) EXPECT_EQ(errors(statement), "") << statement;
}

// Only the last number of a failed parse is compared. A reader called for an inner expression may
// put its own numbers in front, and those may change without touching this table.
struct ParseCase {
  const char *statement;
  const char *last_error;
};

// The number each clause records when it fails; the readers it calls may
// record theirs before it.
TEST_F(ImportExportNodesTest, EachFailureRecordsItsNumber) {
  // The cases cut a statement off at successive points, so the number tells which part was
  // missing: export image 1 to file without a name ends in 102, export image 1 to without a target
  // in 105. The palette clause ends in 482 wherever it breaks off, and the import snapshot clauses
  // all end in 191.
  const ParseCase kCases[] = {
      {"import", "197"},
      {"import foo from file \"a\"", "193"},
      {"import paint file \"a\"", "195"},
      {"import paint from \"a\"", "194"},
      {"import paint from file", "191"},
      {"import paint from file \"a\" with", "196"},
      {"import paint from file \"a\" with mask", "192"},
      {"import widget from array", "565"},
      {"import paint from file \"a\" into", "65"},
      {"import snapshot from rect", "191"},
      {"import snapshot from window", "191"},
      {"import snapshot from window 1 of display", "191"},
      {"import snapshot from button 1 with", "191"},
      {"import snapshot from button 1 without", "191"},
      {"import snapshot at", "191"},
      {"import snapshot at size", "191"},
      {"export", "108"},
      {"export to file \"a\"", "104"},
      {"export image 1", "107"},
      {"export image 1 to file", "102"},
      {"export image 1 to", "105"},
      {"export image 1 to file \"a\" with", "106"},
      {"export image 1 to file \"a\" with mask", "103"},
      {"export image 1 to file \"a\" as", "104"},
      {"export image 1 to file \"a\" as png with", "482"},
      {"export image 1 to file \"a\" as png with standard", "482"},
      {"export image 1 to file \"a\" as png with optimized", "482"},
      {"export image 1 to file \"a\" as png with palette", "482"},
      {"export image 1 to file \"a\" as png with 16 palette", "482"},
      {"export image 1 to file \"a\" as png with 16 color", "482"},
      {"export widget 1 to array", "566"},
      {"export image 1 with metadata", "191"},
      {"export snapshot from rect to file \"a\"", "104"},
      {"export snapshot from window to file \"a\"", "191"},
      {"export snapshot from window 1 of display to file \"a\"", "104"},
      {"export snapshot from button 1 with to file \"a\"", "191"},
      {"export snapshot at size to file \"a\"", "191"},
  };
  for (const ParseCase &each : kCases) {
    const std::string got = errors(each.statement);
    // The errors come as numbers parted by spaces. The last one starts after the last space, or at
    // 0 when there is just one: "99 191" gives "191", and "197" stays "197". A statement that
    // compiles gives an empty string, which matches no case.
    const std::string last = got.substr(got.rfind(' ') == std::string::npos ? 0 : got.rfind(' ') + 1);
    EXPECT_EQ(last, each.last_error) << each.statement << " gave " << got;
  }
}

// A plain raw writes ARGB, or palette indexes with a custom palette; a
// channel order after raw is the format.
TEST_F(ImportExportNodesTest, TheFormatAndPaletteComeFromTheirWords) {
  // The count field says whether a number stood before the word color, which the node keeps apart
  // from the kind of palette.
  struct Case {
    const char *statement;
    uint16_t format;
    KrExportPaletteKind palette;
    bool count;
  };
  // Plain raw becomes indexed when a custom palette follows, while raw abgr stays Abgr with the
  // same clause. A number before color leaves the kind at optimized and only sets the count.
  // Without an as clause the format is 0, but export bmp takes it from the word after export.
  const Case kCases[] = {
      {"export image 1 to file \"a\" as raw", kKrImportExportArgb, kKrExportPaletteNone, false},
      {"export image 1 to file \"a\" as raw bgra", kKrImportExportBgra, kKrExportPaletteNone, false},
      {"export image 1 to file \"a\" as raw with palette \"0,0,0\"", kKrImportExportRawIndexed,
       kKrExportPaletteCustom, false},
      {"export image 1 to file \"a\" as raw abgr with palette \"0,0,0\"", kKrImportExportAbgr,
       kKrExportPaletteCustom, false},
      {"export image 1 to file \"a\" as gif with standard palette", kKrImportExportGif, kKrExportPaletteStandard,
       false},
      {"export image 1 to file \"a\" as png with optimized palette", kKrImportExportPng, kKrExportPaletteOptimized,
       false},
      {"export image 1 to file \"a\" as png with 8 color optimized palette", kKrImportExportPng,
       kKrExportPaletteOptimized, true},
      {"export bmp to file \"a\"", kKrImportExportBmp, kKrExportPaletteNone, false},
      {"export image 1 to file \"a\"", 0, kKrExportPaletteNone, false},
  };
  for (const Case &each : kCases) {
    auto *node = parsed<KrExportCommand>(each.statement);
    // This must be an ASSERT, since the checks after it dereference the node. A statement that
    // fails to parse therefore ends the whole test, and the cases behind it are not tried.
    ASSERT_NE(node, nullptr) << each.statement;
    EXPECT_EQ(node->getFormat(), each.format) << each.statement;
    EXPECT_EQ(node->getPaletteKind(), each.palette) << each.statement;
    EXPECT_EQ(node->hasColorCount(), each.count) << each.statement;
  }
  // The word with can open either an effects clause or a metadata clause after a snapshot's
  // object. Here it must lead to metadata and leave with_effects false; the import below shows the
  // other reading.
  auto *snapshot = parsed<KrExportCommand>("export snapshot from button 1 with metadata \"\" to file \"a\" as png");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_TRUE(snapshot->hasMetadata());
  EXPECT_FALSE(snapshot->getSnapshot().with_effects);
  auto *effects = parsed<KrImportCommand>("import snapshot from button 1 with effects");
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(effects->getSnapshot().with_effects);
}

TEST_F(ImportExportNodesTest, AWidgetComesBackAsTheArrayItWasImportedFrom) {
  // The import leaves the new widget in it, and the script keeps that in w to name the widget for
  // the export. The result goes into a second array e, so the noted values must have passed
  // through the widget and cannot be left over from d.
  ASSERT_EQ(runIn("put \"org.example.clock\" into d[\"$kind\"]\n"
                  "  put 12 into d[\"$state\"][\"hour\"]\n"
                  "  import widget from array d\n"
                  "  put it into w\n"
                  "  export w to array e\n"
                  "  note e[\"$kind\"] & \"/\" & e[\"$state\"][\"hour\"]\n"
                  "  note the number of elements of e[\"$state\"]"),
            kKrExecStatusNormal)
      << KrTestErrorListText(KrExecErrors);
  // The size is unsigned, so without this check size() - 2 would wrap round on a shorter log and
  // index far outside it.
  ASSERT_GE(s_log.size(), 2u);
  EXPECT_EQ(s_log[s_log.size() - 2], "org.example.clock/12");
  // The state went in with the single key hour, so a count of 1 shows that the export added no key
  // of its own to it.
  EXPECT_EQ(s_log.back(), "1");
  // The lookup asks for the last widget on the card, so a non-null result is one and the cast to
  // KrWidget below holds.
  KrControl *made = work->getCurrentCard()->getChild(kKrChunkLast, nullptr, kKrObjectTypeWidget, 0);
  ASSERT_NE(made, nullptr);
  KrAutoValue<__KrName> kind;
  ASSERT_TRUE(static_cast<KrWidget *>(made)->getKind(kind.out()));
  EXPECT_EQ(KrTestText(KrNameGetString(kind.get())), "org.example.clock");
}

// The error may stand anywhere among the recorded numbers, unlike in ParseCase, where it has to be
// the last.
struct RunCase {
  const char *lines;
  const char *error;
};

TEST_F(ImportExportNodesTest, RunsStopWithTheirNumbers) {
  // The cases run in order on one stack, and what one creates is still there for the next. The
  // export from an empty card must therefore stay ahead of the cases that create an image. In the
  // first two cases the description lacks $state and then $kind, and both give 873.
  const RunCase kCases[] = {
      // A description without its state, or of no array at all.
      {"put \"k\" into d[\"$kind\"]\n  import widget from array d", "873"},
      {"put \"x\" into d[\"$state\"][\"a\"]\n  import widget from array d", "873"},
      // Nothing to export on an empty card, and a button is no image.
      {"export png to x", "191"},
      {"create button \"b\"\n  export button \"b\" to x as png", "192"},
      {"export button \"nothing\" to x", "191"},
      // The array form needs an object that exists.
      {"export button \"nothing\" to array x", "191"},
      // A file that is not there.
      {"import paint from file \"/nonexistent/a.png\"", "262"},
      {"import audioclip from file \"/nonexistent/a.wav\"", "262"},
      // An import into something that is neither a group nor a card.
      {"create button \"b\"\n  import paint from file \"/nonexistent/a.png\" into button \"b\"", "131"},
      {"import snapshot from window \"twelve\"", "261"},
      {"export snapshot from window \"twelve\" to x", "191"},
      // Palettes are checked before anything is encoded.
      {"create image\n  export image 1 to x as png with 0 color palette", "706"},
      {"create image\n  export image 1 to x as png with 257 color palette", "706"},
      {"create image\n  export image 1 to x as raw with palette \"\"", "705"},
      {"create image\n  export image 1 to x as raw with palette \"red\" & return & \"no colour\"", "705"},
  };
  for (const RunCase &each : kCases) {
    // Both checks are needed: the status shows that the run stopped, the search that it stopped
    // for the expected reason. The spaces round the number keep 131 from matching inside a longer
    // one.
    EXPECT_EQ(runIn(each.lines), kKrExecStatusError) << each.lines;
    EXPECT_NE(recorded().find(" " + std::string(each.error) + " "), std::string::npos)
        << each.lines << "\n"
        << recorded();
  }
}

TEST_F(ImportExportNodesTest, NothingIsImportedIntoAStackThatCannotChange) {
  // With the flag set, the missing file gives 264 and not the 262 it gives in the test above, so
  // the stack is checked before the file is looked for.
  work->setFlag(true, kKrStackFlagCantModify);
  runIn("import paint from file \"/nonexistent/a.png\"");
  EXPECT_EQ(reported().substr(0, 4), "264,");
  // Both keys are present here, so what is refused is the change to the stack and not an
  // incomplete description, which would give 873.
  runIn("put \"k\" into d[\"$kind\"]\n  put \"\" into d[\"$state\"]\n  import widget from array d");
  EXPECT_EQ(reported().substr(0, 4), "134,");
  // The flag is put back so that the fixture takes down a stack that can be changed, as it set it
  // up.
  work->setFlag(false, kKrStackFlagCantModify);
}

}  // namespace
