// Paragraph layout over a stand-in text engine whose advances differ from
// character to character and from size to size, and whose combining marks
// have none, as a real font's.
#include "engine/objects/tests/paragraph-layout-fixture.h"

#include <deque>

#include "graphics/text.h"

namespace {

struct StandInFace {
  uint16_t size;
  bool bold;
  KrPlatformFont font;
};
std::deque<StandInFace> s_faces;

void *CreateTable() { return &s_faces; }
void DestroyTable(void *) { s_faces.clear(); }
KrPlatformFont *LookupFont(void *, __KrName *, uint16_t &x_size, KrTextStyle style, bool) {
  if (x_size == 0) x_size = 16;
  const bool bold = (style & 0xF) > 5;
  for (StandInFace &face : s_faces)
    if (face.size == x_size && face.bold == bold) return &face.font;
  StandInFace &face = s_faces.emplace_back();
  face.size = x_size;
  face.bold = bold;
  const float size = x_size;
  face.font = {&face, x_size, 0, size * 0.8f, size * 0.25f, size * 0.125f, size * 0.5f};
  return &face.font;
}

float Advance(const StandInFace &face, char16_t unit) {
  if (unit >= 0x300 && unit < 0x370) return 0;
  if (unit == u' ') return face.size * 0.3f;
  return float(unit % 5 + 3) * face.size / 10 + (face.bold ? 0.75f : 0);
}
bool Measure(const char16_t *text, uint32_t count, const KrGFont &font, float &r_width) {
  const StandInFace &face = *static_cast<const StandInFace *>(font.handle);
  r_width = 0;
  for (uint32_t i = 0; i < count; ++i) r_width += Advance(face, text[i]);
  return true;
}
const KrGTextPlatform kTextPlatform = {nullptr, nullptr, nullptr, Measure, nullptr, nullptr, nullptr, nullptr};

class StandInLayoutTest : public KrParagraphLayoutTest {
 protected:
  void SetUp() override {
    KrThePlatformFontTableHooks = {CreateTable, DestroyTable, LookupFont};
    KrGTextSetPlatform(&kTextPlatform);
    ASSERT_TRUE(KrGTextInitialize());
    start("Stand-in");
  }
  void TearDown() override {
    KrParagraphLayoutTest::TearDown();
    KrGTextFinalize();
    KrGTextSetPlatform(nullptr);
  }
};

#define KR_LAYOUT_TEST(name) TEST_F(StandInLayoutTest, name)
#include "engine/objects/tests/paragraph-layout-cases.inc"

}  // namespace
