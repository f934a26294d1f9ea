// The styledText reader: paragraph arrays and their runs, the older flat
// shapes, line feeds inside runs, malformed elements skipped, and hostile
// nesting.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/paragraph.h"
#include "engine/objects/plain-mode-hooks.h"
#include "engine/objects/styled-text.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/error-list.h"
#include "foundation/array.h"

namespace {

// A value to build: text, true, or an array of keyed or numbered entries.
struct Node {
  // The kind decides which member counts: text is used for kText, entries for kArray, and kTrue
  // needs neither.
  enum Kind { kText, kTrue, kArray } kind = kText;
  std::string text;
  std::vector<std::pair<std::string, Node>> entries;
};

// The builders have short names so that a nested array can be written as one literal that shows
// its shape.
Node T(const std::string &text) { return Node{Node::kText, text, {}}; }
Node True() { return Node{Node::kTrue, "", {}}; }
Node A(std::vector<std::pair<std::string, Node>> entries) { return Node{Node::kArray, "", std::move(entries)}; }
// The sequence of the nodes, numbered from 1.
Node S(std::vector<Node> items) {
  Node node{Node::kArray, "", {}};
  // Keys are the decimal numbers from 1, so two items are stored under "1" and "2", the form the
  // reader has to recognise as a sequence.
  for (size_t i = 0; i < items.size(); ++i) node.entries.emplace_back(std::to_string(i + 1), std::move(items[i]));
  return node;
}

// Builds the engine value depth first, one recursion for each level of nesting. The caller owns
// the result and must release it.
__KrValue *Make(const Node &node) {
  // The true value is shared, so it is retained to let callers release it like a value made for
  // them.
  if (node.kind == Node::kTrue) return KrValueRetain(kKrTrue);
  if (node.kind == Node::kText) return KrTestUtf8String(node.text);
  __KrArray *array = nullptr;
  // EXPECT is used because gtest's ASSERT macros return without a value, which a function with a
  // result does not allow.
  EXPECT_TRUE(KrArrayCreateMutable(array));
  for (const auto &[key, value] : node.entries) {
    __KrValue *made = Make(value);
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(key.data(), uint32_t(key.size()), name));
    EXPECT_TRUE(KrArrayStoreValue(array, false, name, made));
    // The name and the child were made here, so this function's own references are given up once
    // the array has the entry.
    KrValueRelease(name);
    KrValueRelease(made);
  }
  return array;
}

class StyledTextImportTest : public KrFoundationTest {
 protected:
  void SetUp() override {
    KrTheModeHooks = KrObjectsPlainModeHooks();
    ASSERT_TRUE(KrErrorListsCreate());
  }
  void TearDown() override {
    // The paragraphs go before the error lists and the base fixture's teardown, while the engine
    // state they were made under is still there.
    if (m_ring != nullptr) KrTestDeleteRing(m_ring);
    KrErrorListsDelete();
    KrFoundationTest::TearDown();
  }
  // The execution errors recorded, one a line.
  static std::string Errors() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrExecErrors->copyAsString(text.out()));
    return KrTestUtf8(text.get(), {0, KrStringGetLength(text.get())});
  }
  // The paragraphs of the array, each described.
  std::vector<std::string> Import(const Node &node) {
    // One test may import many arrays, so the ring of the last import is deleted first. Setting it
    // to null makes an import that yields no paragraphs show as an empty list.
    if (m_ring != nullptr) KrTestDeleteRing(m_ring);
    m_ring = nullptr;
    __KrValue *array = Make(node);
    // The cast needs the outermost node to be an array, so pass the result of A or S here, never
    // that of T or True.
    EXPECT_TRUE(KrStyledTextImport(nullptr, static_cast<__KrArray *>(array), m_ring));
    // The array is released before the paragraphs are described, so they must not lean on it.
    KrValueRelease(array);
    std::vector<std::string> paragraphs;
    if (m_ring == nullptr) return paragraphs;
    KrParagraph *paragraph = m_ring;
    // The paragraphs form a ring without a null end. The loop takes the head first and stops on
    // coming back to it, which also holds for a single paragraph that is its own next.
    do {
      paragraphs.push_back(KrTestDescribe(paragraph));
      paragraph = paragraph->next();
    } while (paragraph != m_ring);
    return paragraphs;
  }
  // Counts from 0 and wraps round the ring, so an index that is too large gives an earlier
  // paragraph instead of failing. Check the number of paragraphs first.
  KrParagraph *At(int index) {
    KrParagraph *paragraph = m_ring;
    while (index-- > 0) paragraph = paragraph->next();
    return paragraph;
  }
  static std::string Name(__KrName *name) {
    return name == nullptr ? "(none)" : KrTestUtf8(KrNameGetString(name), {0, KrStringGetLength(KrNameGetString(name))});
  }

  KrParagraph *m_ring = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(StyledTextImportTest, ParagraphsRunsAndTheirStyles) {
  const Node array = S({
      A({{"style", A({{"textAlign", T("Center")},
                      {"listStyle", T("decimal")},
                      {"listIndex", T("3")},
                      {"leftIndent", T("12")},
                      {"tabStops", T("20,40")},
                      {"tabAlign", T("right,center")},
                      {"borderColor", T("255,0,128")},
                      {"hGrid", True()},
                      {"hidden", True()}})},
         {"metadata", T("first")},
         {"runs", S({A({{"text", T("bold ")},
                        {"style", A({{"textStyle", T("bold")},
                                     {"textColor", T("10,20,30")},
                                     {"textFont", T("Courier,ja")},
                                     {"textSize", T("18")},
                                     {"textShift", T("-2")},
                                     {"linkText", T("http://example.com")}})},
                        {"metadata", T("run")}}),
                     A({{"unicodeText", T("\xE2\x82\xAC" "uro")}})})}}),
      A({{"runs", S({A({{"text", T("second")}})})}}),
  });
  // In a description a bar parts the runs and a colon leads the style letters. This is an ASSERT
  // because the lines below walk the ring.
  ASSERT_EQ(Import(array), (Texts{"bold :b|\xE2\x82\xAC" "uro", "second"}));

  KrParagraph *first = At(0);
  uint32_t align = 0;
  EXPECT_TRUE(first->getTextAlign(align));
  EXPECT_EQ(align, kKrTextAlignCenter);
  EXPECT_EQ(first->getListStyle(), kKrListStyleDecimal);
  EXPECT_EQ(first->getListIndex(), 3u);
  EXPECT_EQ(first->getLeftIndent(), 12);
  // The count is asserted before the array is indexed.
  ASSERT_EQ(first->getAttributes()->tab_stop_count, 2);
  EXPECT_EQ(first->getAttributes()->tab_stops[1], 40);
  ASSERT_EQ(first->getAttributes()->tab_align_count, 2);
  EXPECT_EQ(first->getAttributes()->tab_alignments[0], kKrTabAlignRight);
  EXPECT_EQ(first->getAttributes()->tab_alignments[1], kKrTabAlignCenter);
  uint32_t border = 0;
  EXPECT_TRUE(first->getBorderColor(border));
  // The three decimal parts become one byte each: 255, 0, 128 give FF, 00, 80.
  EXPECT_EQ(border, 0xFF0080u);
  bool grid = false;
  // The first result says that the switch was set at all and grid holds its value; both must be
  // true.
  EXPECT_TRUE(first->getSwitch(kKrParagraphSwitchHGrid, grid) && grid);
  EXPECT_TRUE(first->getHidden());
  EXPECT_EQ(KrTestUtf8(first->getMetadata(), {0, 5}), "first");

  KrBlock *run = first->getBlocks();
  KrColor colour{};
  ASSERT_TRUE(run->getForeColor(colour));
  // Colour parts are widened from 8 to 16 bits by the factor 257, which takes 255 to 65535 and 20
  // to 5140.
  EXPECT_EQ(colour.green, 20 * 257);
  __KrName *font = nullptr;
  ASSERT_TRUE(run->getFontName(font));
  // The part of textFont after the comma does not end up in the font's name.
  EXPECT_EQ(Name(font), "Courier");
  uint16_t size = 0;
  EXPECT_TRUE(run->getFontSize(size));
  EXPECT_EQ(size, 18);
  int16_t shift = 0;
  EXPECT_TRUE(run->getTextShift(shift));
  EXPECT_EQ(shift, -2);
  EXPECT_EQ(Name(run->getLinkText()), "http://example.com");
  EXPECT_EQ(Name(run->getMetadata()), "run");
  // The second run was given no style and does not pick up the colour of the run before it.
  EXPECT_FALSE(run->next()->getForeColor(colour));
  // The second paragraph had no style either, so nothing carries over from the first.
  EXPECT_FALSE(At(1)->hasAttributes());
}

TEST_F(StyledTextImportTest, LineFeedsStartParagraphsThatCopyTheAttributesButNotTheListIndex) {
  // The first run ends in a line feed, so it closes "one" and "two" and leaves a new paragraph
  // open, which the next run fills with "three". That run has no style of its own and so is not
  // bold.
  const Node array = S({A({{"style", A({{"listStyle", T("decimal")}, {"listIndex", T("5")}, {"spaceAbove", T("4")}})},
                           {"runs", S({A({{"text", T("one\ntwo\n")}, {"style", A({{"textStyle", T("bold")}})}}),
                                       A({{"text", T("three")}})})}})});
  ASSERT_EQ(Import(array), (Texts{"one:b", "two:b", "three"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(i)->getListStyle(), kKrListStyleDecimal) << i;
    EXPECT_EQ(At(i)->getSpaceAbove(), 4) << i;
    // A copied index would number all three paragraphs 5, so the later ones must read 0, as when
    // none is set.
    EXPECT_EQ(At(i)->getListIndex(), i == 0 ? 5u : 0u) << i;
  }
}

TEST_F(StyledTextImportTest, TheOlderShapesAndMalformedElements) {
  struct Case {
    const char *what;
    Node array;
    Texts expected;
  };
  const Node plain_run = A({{"text", T("flat")}});
  // Flat runs gather in one paragraph until something else comes between them. After an element
  // with its own runs, two flat ones share a new paragraph, giving "flat" and "flat|flat"; a
  // nested sequence likewise ends the gathering, so the run after it starts a second paragraph. A
  // skipped element leaves no empty paragraph behind, whereas an empty runs value does make one.
  const Case kCases[] = {
      {"flat runs make one paragraph", S({plain_run, A({{"text", T("ter")}, {"style", A({{"textStyle", T("italic")}})}})}),
       {"flat|ter:i"}},
      {"a flat run after a paragraph starts another",
       S({A({{"runs", S({plain_run})}}), plain_run, plain_run}), {"flat", "flat|flat"}},
      {"an empty runs value is an empty paragraph", S({A({{"runs", T("")}})}), {""}},
      {"runs holding text skip the element", S({A({{"runs", T("words")}}), A({{"runs", S({plain_run})}})}), {"flat"}},
      {"runs that are no sequence skip the element", S({A({{"runs", A({{"x", plain_run}})}})}), {}},
      {"elements that are no arrays are skipped", S({T("loose"), plain_run}), {"flat"}},
      {"a nested sequence keeps its paragraph state to itself",
       S({S({plain_run}), plain_run}), {"flat", "flat"}},
      {"a run that is a sequence of runs", S({A({{"runs", S({S({plain_run, plain_run})})}})}), {"flat|flat"}},
      {"an array is no text", S({A({{"text", S({T("x")})}})}), {""}},
      {"not a sequence", A({{"runs", S({plain_run})}}), {}},
  };
  for (const Case &item : kCases) EXPECT_EQ(Import(item.array), item.expected) << item.what;
}

TEST_F(StyledTextImportTest, ValuesThatDoNotConvertAreLeftOut) {
  // A bad word costs different amounts. One unknown word drops the whole tabAlign list, while
  // textStyle keeps what came before it: "bold,nonsense,italic" gives bold without italic, hence
  // "a:b".
  const Node array = S({A({{"style", A({{"leftIndent", T("wide")},
                                        {"tabAlign", T("left,middle")},
                                        {"textAlign", T("sideways")},
                                        {"rightIndent", T("7")}})},
                           {"runs", S({A({{"text", T("a")},
                                          {"style", A({{"textColor", T("no such colour at all")},
                                                       {"textSize", T("big")},
                                                       {"textStyle", T("bold,nonsense,italic")}})}})})}})});
  ASSERT_EQ(Import(array), (Texts{"a:b"}));
  // The bad style word is the one error recorded.
  EXPECT_EQ(Errors().substr(0, 4), "346,");
  // Errors stand one to a line, so the absence of a line feed means that there was just one.
  EXPECT_EQ(Errors().find('\n'), std::string::npos);
  KrParagraph *paragraph = At(0);
  EXPECT_FALSE(paragraph->hasAttribute(kKrParagraphHasLeftIndent | kKrParagraphHasTabAlign | kKrParagraphHasTextAlign));
  // A good value among the bad ones in the same style is still applied.
  EXPECT_EQ(paragraph->getRightIndent(), 7);
  KrColor colour{};
  uint16_t size = 0;
  EXPECT_FALSE(paragraph->getBlocks()->getForeColor(colour));
  EXPECT_FALSE(paragraph->getBlocks()->getFontSize(size));
}

TEST_F(StyledTextImportTest, DeepNestingIsCutWithoutExhaustingTheStack) {
  Node array = S({A({{"text", T("deep")}})});
  // Each pass wraps the tree in one more sequence. Make and the destruction of a Node recurse as
  // deep as the tree, so a much larger count would strain the test's own stack too.
  for (int depth = 0; depth < 5000; ++depth) array = S({std::move(array)});
  // Import expects the reader to answer true, so nesting that is too deep drops the content
  // without counting as a failure.
  EXPECT_EQ(Import(array), Texts{});
  Node shallow = S({A({{"text", T("near")}})});
  // Twenty more levels must still be read, which keeps the limit from being set too low for modest
  // nesting.
  for (int depth = 0; depth < 20; ++depth) shallow = S({std::move(shallow)});
  EXPECT_EQ(Import(shallow), (Texts{"near"}));
}

}  // namespace
