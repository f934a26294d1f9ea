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
      EXPECT_TRUE(paragraph->setListIndex(spec.list_index, true));
    }
    paragraph->appendTo(first);
  }
  return first;
}

inline std::string KrTestUtf8Of(__KrString *string) { return KrTestUtf8(string, {0, KrStringGetLength(string)}); }

inline __KrName *KrTestName(const char *text) {
  __KrName *name = nullptr;
  EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), name));
  return name;
}

// One case of a writer's table: the text, attributes the blocks cannot
// describe (set on the first paragraph), the expected output and the range.
struct KrTestExportCase {
  const char *name;
  std::vector<KrTestExportParagraph> paragraphs;
  void (*style)(KrParagraph *first);
  const char *expected;
  int32_t start = 0;
  int32_t end = INT32_MAX;
};

// The nth block (from 1) of a paragraph.
inline KrBlock *KrTestBlockOf(KrParagraph *paragraph, int number) {
  KrBlock *block = paragraph->getBlocks();
  while (--number > 0) block = block->next();
  return block;
}

// A name attribute of a block set from C text.
inline void KrTestSetName(KrBlock *block, bool (KrBlock::*setter)(__KrName *), const char *text) {
  KrAutoValue<__KrName> name(KrTestName(text));
  EXPECT_TRUE((block->*setter)(name.get()));
}

class KrFieldExportTest : public KrScriptedTreeTest {
 protected:
  void SetUp() override {
    KrScriptedTreeTest::SetUp();
    KrTheRedrawHooks.redraw_rect = [](KrControl *, KrRectangle) {};
    KrTheRedrawHooks.redraw_all = [](KrControl *) {};
    stack = new KrProbe<KrStack>(&alive);
    stack->setParent(root);
    card = make<KrCard>();
    card->setId(stack->newObjectId());
    stack->insertCard(card);
    field = new KrProbe<KrField>(&alive);
    field->setId(stack->newObjectId());
    field->setRectangle({0, 0, 400, 200});
    stack->appendControl(field);
    field->setParent(card);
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
