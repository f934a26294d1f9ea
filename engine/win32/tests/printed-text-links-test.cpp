// The font-link table's values read from their bytes, as the registry holds
// them: terminated or not, with entries that name no face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/win32/printed-text.h"
#include "foundation/foundation.h"

namespace {

// Hands raw registry-style bytes to KrPrintFontLinkParse and compares the faces of the resulting
// link with the expected list, in order.
TEST(PrintedTextLinks, ValuesGiveTheSecondPartOfEachEntry) {
  struct Case {
    std::string bytes;
    std::vector<std::string> links;
  };
  // An explicit length keeps the zeros written inside a literal, where a plain string would end at
  // the first one. 45 is 25 characters, a zero, 17 characters and the two closing zeros.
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
    // Empty bytes must parse too, giving a link with no faces.
    ASSERT_TRUE(KrPrintFontLinkParse("Tahoma", c.bytes.data(), uint32_t(c.bytes.size()), link));
    EXPECT_STREQ(link->face, "Tahoma");
    std::vector<std::string> links(link->links, link->links + link->link_count);
    EXPECT_EQ(links, c.links) << c.bytes;
    KrPrintFontLinkFree(link);
  }
}

}  // namespace
