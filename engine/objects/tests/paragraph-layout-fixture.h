// The fixture of the paragraph layout cases (paragraph-layout-cases.inc):
// paragraphs in one face over whatever text engine the including test
// installs, and helpers that read their lines back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/objects/dispatch.h"
#include "engine/objects/font.h"
#include "engine/objects/line.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/tests/paragraph-fixture.h"
#include "foundation/name.h"

class KrParagraphLayoutTest : public KrFoundationTest {
 protected:
  // The face the cases measure in; the including test installs the text
  // engine and the platform font table in SetUp before calling start.
  void start(const char *face) {
    KrFontsInitialize();
    KrTheDispatcher = &root;
    m_face = name(face);
    font = makeFont(0x55, 16);
    settings.space_width = measure(font, " ");
    settings.content_width = 400;
  }
  void TearDown() override {
    for (KrParagraph *paragraph : m_paragraphs) {
      paragraph->close();
      delete paragraph;
    }
    for (KrFont *made : m_fonts) KrFontRelease(made);
    for (__KrName *made : m_names) KrValueRelease(made);
    KrTheDispatcher = nullptr;
    KrFoundationTest::TearDown();
  }

  __KrName *name(const char *text) {
    __KrName *made = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars(text, uint32_t(strlen(text)), made));
    m_names.push_back(made);
    return made;
  }
  KrFont *makeFont(uint16_t style, uint16_t size) {
    KrFont *made = nullptr;
    EXPECT_TRUE(KrFontCreate(m_face, KrTextStyleToFontFlags(style), size, made));
    m_fonts.push_back(made);
    return made;
  }
  float measure(KrFont *in, const std::string &text) {
    __KrString *string = KrTestUtf8String(text);
    const float width = KrFontMeasureTextRange(in, string, KrRange{0, KrStringGetLength(string)},
                                               KrGAffineTransformMakeIdentity());
    KrValueRelease(string);
    return width;
  }
  float measure(const std::string &text) { return measure(font, text); }

  // An open paragraph of the blocks, each in the face at size 16. The
  // paragraph has no field, so every block names its font: the blocks that
  // layout splits off then make theirs as well.
  KrParagraph *make(const std::string &description) {
    KrParagraph *paragraph = KrTestMakeParagraph(description);
    m_paragraphs.push_back(paragraph);
    for (KrBlock *block = paragraph->getBlocks();; block = block->next()) {
      setFont(block, 16, 0x55);
      if (block == paragraph->getLastBlock()) break;
    }
    paragraph->open(font);
    return paragraph;
  }
  void setFont(KrBlock *block, uint16_t size, uint16_t style) {
    EXPECT_TRUE(block->setFontName(m_face));
    EXPECT_TRUE(block->setFontSize(size, true));
    EXPECT_TRUE(block->setFontStyle(style, true));
    block->recomputeFont(font);
  }
  // Size 24 bold.
  void setBig(KrBlock *block) { setFont(block, 24, 0x57); }

  // The texts of the laid-out lines.
  std::vector<std::string> lines(KrParagraph *paragraph) {
    std::vector<std::string> texts;
    KrLine *first = paragraph->getLines();
    if (first == nullptr) return texts;
    KrLine *line = first;
    do {
      int32_t start, length;
      line->getRange(start, length);
      texts.push_back(KrTestUtf8(paragraph->getText(), KrRange{uint32_t(start), uint32_t(length)}));
      line = line->next();
    } while (line != first);
    return texts;
  }
  // Lays the text out at the width and answers its lines.
  std::vector<std::string> layOut(const std::string &text, int32_t width) {
    KrParagraph *paragraph = make(text);
    settings.content_width = width;
    EXPECT_TRUE(paragraph->layout(settings, true, true));
    return lines(paragraph);
  }

  KrParagraphFieldSettings settings;
  KrFont *font = nullptr;
  KrDispatch root;

 private:
  __KrName *m_face = nullptr;
  std::vector<KrParagraph *> m_paragraphs;
  std::vector<KrFont *> m_fonts;
  std::vector<__KrName *> m_names;
};

inline std::vector<std::string> KrTestSplit(const std::string &text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
    parts.push_back(text.substr(from, bar - from));
  parts.push_back(text.substr(from));
  return parts;
}
