// The portable parts of printed text: the font-link table's values read from
// their bytes, as the registry holds them (terminated or not, with entries
// that name no face), and glyph runs built from pieces in either direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/win32/printed-text.h"
#include "foundation/foundation.h"

namespace {

TEST(PrintedTextLinks, ValuesGiveTheSecondPartOfEachEntry) {
  struct Case {
    std::string bytes;
    std::vector<std::string> links;
  };
  const Case kCases[] = {
      {std::string("MSGOTHIC.TTC,MS UI Gothic\0SIMSUN.TTC,SimSun\0\0", 45), {"MS UI Gothic", "SimSun"}},
      {std::string("SIMSUN.TTC,SimSun,128,96\0\0", 26), {"SimSun"}},
      {std::string("tahoma.ttf\0a.ttf,Face\0\0", 23), {"Face"}},
      {"a.ttf,Unterminated", {"Unterminated"}},
      {std::string("a.ttf,First\0\0b.ttf,AfterTheEnd\0\0", 32), {"First"}},
      {std::string("a.ttf,\0", 7), {""}},
      {"", {}},
      {std::string("\0\0", 2), {}},
  };
  ASSERT_TRUE(KrInitialize());
  for (const Case &c : kCases) {
    KrPrintFontLink *link = nullptr;
    ASSERT_TRUE(KrPrintFontLinkParse("Tahoma", c.bytes.data(), uint32_t(c.bytes.size()), link));
    EXPECT_STREQ(link->face, "Tahoma");
    std::vector<std::string> links(link->links, link->links + link->link_count);
    EXPECT_EQ(links, c.links) << c.bytes;
    KrPrintFontLinkFree(link);
  }
}

struct Piece {
  std::u16string characters;
  std::vector<uint16_t> clusters, glyphs;
  std::vector<int32_t> advances;
};

struct Delivered {
  std::vector<uint32_t> glyphs;
  std::vector<double> x;
  std::vector<uint16_t> clusters;
};

bool Deliver(void *data, const KrPrintRun &run) {
  auto &delivered = *static_cast<Delivered *>(data);
  for (uint32_t i = 0; i < run.glyph_count; ++i) {
    delivered.glyphs.push_back(run.glyphs[i].id);
    delivered.x.push_back(run.glyphs[i].x);
  }
  delivered.clusters.assign(run.clusters, run.clusters + run.character_count);
  return true;
}

TEST(PrintedTextRuns, PiecesJoinInVisualOrderWhateverTheirDirection) {
  struct Case {
    uint8_t level;
    std::vector<Piece> pieces;
    uint16_t size;
    Delivered expected;
  };
  const Case kCases[] = {
      // Left to right: pieces follow each other.
      {0, {{u"ab", {0, 1}, {10, 11}, {5, 6}}, {u"c", {0}, {12}, {7}}}, 256, {{10, 11, 12}, {0, 5, 11}, {0, 1, 2}}},
      // Right to left: each piece is reversed and goes in front, so the
      // first character ends up rightmost.
      {1, {{u"\u05d0\u05d1", {0, 1}, {20, 21}, {5, 6}}, {u"\u05d2", {0}, {22}, {7}}}, 256,
       {{22, 21, 20}, {0, 7, 13}, {2, 1, 0}}},
      // A ligature of two characters right to left: both name its glyph.
      {1, {{u"\u0644\u0627", {0, 0}, {30}, {9}}, {u"\u0628", {0}, {31}, {4}}}, 20, {{31, 30}, {0, 4 * 20 / 256.0}, {1, 1, 0}}},
      // Positions are scaled from 256 units to the size.
      {2, {{u"12", {0, 1}, {40, 41}, {256, 128}}}, 10, {{40, 41}, {0, 10}, {0, 1}}},
  };
  for (const Case &c : kCases) {
    KrPrintGlyphRun run = {};
    run.level = c.level;
    for (const Piece &piece : c.pieces) {
      std::vector<KrPrintGlyphOffset> offsets(piece.glyphs.size(), KrPrintGlyphOffset{0, 0});
      ASSERT_TRUE(KrPrintGlyphRunAppend(run, piece.characters.data(), uint32_t(piece.characters.size()),
                                        piece.clusters.data(), piece.glyphs.data(), piece.advances.data(),
                                        offsets.data(), uint32_t(piece.glyphs.size())));
    }
    Delivered delivered;
    ASSERT_TRUE(KrPrintGlyphRunDeliver(run, c.size, nullptr, Deliver, &delivered));
    EXPECT_EQ(delivered.glyphs, c.expected.glyphs) << int(c.level);
    EXPECT_EQ(delivered.x, c.expected.x) << int(c.level);
    EXPECT_EQ(delivered.clusters, c.expected.clusters) << int(c.level);
    KrPrintGlyphRunFree(run);
  }
}

TEST(PrintedTextRuns, ARunStopsShortOfSixteenBitClusters) {
  std::vector<uint16_t> glyphs(40000, 7), clusters(40000);
  std::vector<int32_t> advances(40000, 1);
  std::vector<KrPrintGlyphOffset> offsets(40000, KrPrintGlyphOffset{0, 0});
  std::u16string characters(40000, u'x');
  for (uint16_t i = 0; i < 40000; ++i) clusters[i] = i;
  KrPrintGlyphRun run = {};
  ASSERT_TRUE(KrPrintGlyphRunAppend(run, characters.data(), 40000, clusters.data(), glyphs.data(), advances.data(),
                                    offsets.data(), 40000));
  EXPECT_FALSE(KrPrintGlyphRunAppend(run, characters.data(), 40000, clusters.data(), glyphs.data(), advances.data(),
                                     offsets.data(), 40000));
  EXPECT_EQ(run.glyph_count, 40000u);
  EXPECT_EQ(run.character_count, 40000u);
  KrPrintGlyphRunFree(run);
}

}  // namespace
