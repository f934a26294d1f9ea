// The image list behind the objects' pattern slots: controls filled with the
// same image share one pattern, made once from the image; the pattern stays
// while any user is open and goes with the last; an id that names no image,
// or an image that gives no pattern, leaves the slot without one.
#include "engine/objects/pattern-image-list.h"

#include "engine/objects/pattern.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/objects/tests/property-table-walk.h"

namespace {

// Goes up once for each pattern MakePattern really creates, so a test can tell a shared pattern
// from one made again.
int s_patterns_made = 0;

// A pattern of a 2 x 2 raster for every image.
bool MakePattern(KrImage *, KrPattern *&r_pattern) {
  // The raster points at this local array, which is gone on return. That works because the pattern
  // keeps a copy. A row is 8 bytes: 2 pixels of 4 bytes.
  uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  const KrGRaster raster = {kKrGRasterFormatOpaque, 2, 2, 8, pixels};
  if (!KrPatternCreateWithImage(raster, 1.0f, 0, r_pattern)) return false;
  s_patterns_made += 1;
  return true;
}

class PatternImageListTest : public KrCardTest {
 protected:
  void SetUp() override {
    KrCardTest::SetUp();
    // Saved before the next line replaces them. The image hooks are not saved, and TearDown sets
    // those back to KrObjectsNoImagePatterns().
    saved_pattern_hooks = KrThePatternHooks;
    KrThePatternHooks = KrImageListPatternHooks();
    KrTheImagePatternHooks.create_pattern = MakePattern;
    s_patterns_made = 0;
    home = makeStack("Home");
    page = makeCard(home);
    picture = makeControl<KrImage>(home, "Picture");
    first = makeControl<KrGraphic>(home, "First");
    second = makeControl<KrGraphic>(home, "Second");
    page->appendControl(first);
    page->appendControl(second);
    // The controls are opened with their card, so a slot set in a test takes its pattern at once.
    page->open();
    id = std::to_string(picture->getId());
  }
  void TearDown() override {
    // Closing comes first, while the list's hooks are still installed, so that open controls give
    // their patterns back to the list that handed them out. Only then is the list cleared and the
    // hooks put back.
    page->close();
    KrTheImageList.clear();
    KrThePatternHooks = saved_pattern_hooks;
    KrTheImagePatternHooks = KrObjectsNoImagePatterns();
    KrCardTest::TearDown();
  }
  // Null means either that the object has no back slot or that its slot has no pattern. Tests that
  // care which also read backPattern.
  static KrPattern *patternOf(KrObject *object) {
    uint16_t position;
    // The position is read only after getPatternSlot has returned true, since it is not
    // initialized here.
    return object->getPatternSlot(kKrColorBack, position) ? object->getPatterns()[position].pattern : nullptr;
  }

  KrPatternHooks saved_pattern_hooks;
  KrExecContext context{nullptr, nullptr, nullptr};
  KrPropertyWalker walker{context};
  KrTestStack *home;
  KrCard *page;
  KrImage *picture;
  KrGraphic *first;
  KrGraphic *second;
  std::string id;
};

TEST_F(PatternImageListTest, ObjectsShowingOneImageShareOnePattern) {
  EXPECT_EQ(walker.set(first, "backPattern", id.c_str()), "");
  EXPECT_EQ(walker.set(second, "backPattern", id.c_str()), "");
  ASSERT_NE(patternOf(first), nullptr);
  EXPECT_EQ(patternOf(first), patternOf(second));
  EXPECT_EQ(s_patterns_made, 1);
  EXPECT_EQ(KrTheImageList.getUses(picture), 2u);

  first->close();
  EXPECT_EQ(patternOf(first), nullptr);
  EXPECT_EQ(KrTheImageList.getUses(picture), 1u) << "the other user keeps it";
  second->close();
  EXPECT_EQ(KrTheImageList.getUses(picture), 0u) << "the last user's close deletes the node";
  // The first open finds no node and makes pattern number 2. The second open shares it, so the
  // count ends at 2 and not 3.
  first->open();
  second->open();
  EXPECT_EQ(s_patterns_made, 2) << "the image is asked again once nobody held it";
  EXPECT_EQ(patternOf(first), patternOf(second));
}

TEST_F(PatternImageListTest, ChangingOrRemovingASlotGivesItsPatternBack) {
  EXPECT_EQ(walker.set(first, "backPattern", id.c_str()), "");
  EXPECT_EQ(walker.set(second, "backPattern", id.c_str()), "");
  // Another id in the same slot gives the image's pattern back first, so the uses go from 2 to 1.
  EXPECT_EQ(walker.set(first, "backPattern", "3"), "");
  EXPECT_EQ(KrTheImageList.getUses(picture), 1u);
  // A colour takes the place of the pattern altogether: the last use goes and backPattern reads as
  // empty.
  EXPECT_EQ(walker.set(second, "backColor", "red"), "");
  EXPECT_EQ(KrTheImageList.getUses(picture), 0u);
  EXPECT_EQ(walker.get(second, "backPattern"), "");
}

TEST_F(PatternImageListTest, WithoutAnImageOrItsPatternTheIdStaysAlone) {
  EXPECT_EQ(walker.set(first, "backPattern", "9999"), "");
  EXPECT_EQ(walker.get(first, "backPattern"), "9999");
  EXPECT_EQ(patternOf(first), nullptr);
  // From here the image exists but yields no pattern, which is a different case from the unknown
  // id 9999 above. Both keep the id readable in the slot.
  KrTheImagePatternHooks = KrObjectsNoImagePatterns();
  EXPECT_EQ(walker.set(first, "backPattern", id.c_str()), "");
  EXPECT_EQ(walker.get(first, "backPattern"), id);
  EXPECT_EQ(patternOf(first), nullptr);
  EXPECT_EQ(KrTheImageList.getUses(picture), 0u) << "no node is kept for an image without a pattern";
}

}  // namespace
