// A field on a one-card stack whose text the export tests describe
// paragraph by paragraph: the blocks as paragraph-fixture.h writes them, a
// list style, depth and index, and further attributes set by hand.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/field.h"
#include "engine/objects/font.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/objects/stack.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "engine/objects/tests/scripted-tree.h"

// One paragraph: its blocks, list style (0 none), depth 1-16 and explicit
// list index (0 none).
struct KrTestExportParagraph {
  const char *blocks;
  uint32_t list_style = 0;
  uint32_t depth = 1;
  int32_t list_index = 0;
};

inline KrParagraph *KrTestExportRing(const std::vector<KrTestExportParagraph> &paragraphs) {
  KrParagraph *first = nullptr;
  for (const KrTestExportParagraph &spec : paragraphs) {
    KrParagraph *paragraph = KrTestMakeParagraph(spec.blocks);
    if (spec.list_style != 0) {
      EXPECT_TRUE(paragraph->setListStyle(spec.list_style));
      EXPECT_TRUE(paragraph->setListDepth(spec.depth));
    }
    if (spec.list_index != 0) {
      EXPECT_TRUE(KrParagraphAttributesSetListIndex(*paragraph, spec.list_index, true));
    }
    paragraph->appendTo(first);
  }
  return first;
}

inline std::string KrTestUtf8Of(__KrString *string) { return KrTestUtf8(string, {0, KrStringGetLength(string)}); }

// The number-th block (from 1) of the paragraph.
inline KrBlock *KrTestBlockOf(KrParagraph *paragraph, int number) {
  KrBlock *block = paragraph->getBlocks();
  while (--number > 0) block = block->next();
  return block;
}

inline void KrTestSetName(KrBlock *block, bool (KrBlock::*setter)(__KrName *), const char *text) {
  KrAutoValue<__KrName> name(KrTestName(text));
  EXPECT_TRUE((block->*setter)(name.get()));
}

// One case of a writer's table: the text, what the blocks cannot describe
// set on the first paragraph by hand, the output and the range written.
struct KrTestExportCase {
  const char *name;
  std::vector<KrTestExportParagraph> paragraphs;
  void (*style)(KrParagraph *first);
  const char *expected;
  int32_t start = 0;
  int32_t end = INT32_MAX;
};

class KrFieldExportTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheRedrawHooks.redraw_rect = [](KrControl *, KrRectangle) {};
    KrTheRedrawHooks.redraw_all = [](KrControl *) {};
    stack = makeStackWithCard(root, card);
    field = addField(stack, card, {0, 0, 400, 200});
  }
  void TearDown() override {
    while (field->isOpen()) field->close();
    delete stack;
    KrScriptedTreeTest::TearDown();
  }
  // The field's text becomes the paragraphs; the first is answered.
  KrParagraph *show(const std::vector<KrTestExportParagraph> &paragraphs) {
    EXPECT_TRUE(field->setParagraphs(KrTestExportRing(paragraphs), 0, false));
    return field->getParagraphsForCard(0);
  }
  // The same, opened and laid out, for soft line breaks.
  KrParagraph *showLaidOut(const std::vector<KrTestExportParagraph> &paragraphs) {
    show(paragraphs);
    if (!field->isOpen()) field->open();
    field->recomputeLayout(true);
    return field->getParagraphs();
  }
  // The nth paragraph (from 1) of the shown text.
  KrParagraph *paragraph(int number) {
    KrParagraph *found = field->getParagraphsForCard(0);
    while (--number > 0) found = found->next();
    return found;
  }
  int32_t wholeLength() { return int32_t(field->getTextLength(field->getParagraphsForCard(0))); }

  KrProbe<KrStack> *stack;
  KrCard *card;
  KrField *field;
};
