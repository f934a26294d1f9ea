// Paragraphs written and read back as text: blocks separated by '|', each
// its text with ":b" (bold), ":i" (italic) or ":g" (an image source) after
// it when it has that attribute. "ab:b|c" is a bold block ab and a plain c.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/objects/paragraph.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/tests/foundation-fixture.h"

inline __KrString *KrTestUtf8String(const std::string &text) {
  __KrString *string = nullptr;
  EXPECT_TRUE(KrStringCreateWithBytes(text.data(), uint32_t(text.size()), kKrStringEncodingUTF8, false, string));
  return string;
}

inline std::string KrTestUtf8(__KrString *string, KrRange range) {
  __KrString *part = nullptr;
  EXPECT_TRUE(KrStringCopySubstring(string, range, part));
  char *bytes = nullptr;
  uint32_t count = 0;
  EXPECT_TRUE(KrStringConvertToUTF8(part, bytes, count));
  std::string text(bytes, count);
  KrMemoryDeallocate(bytes);
  KrValueRelease(part);
  return text;
}

constexpr uint16_t kKrTestBold = 0x57;
constexpr uint16_t kKrTestItalic = 0x155;

inline void KrTestTagBlock(KrBlock *block, char tag) {
  if (tag == 'b') {
    EXPECT_TRUE(block->setFontStyle(kKrTestBold, true));
  }
  if (tag == 'i') {
    EXPECT_TRUE(block->setFontStyle(kKrTestItalic, true));
  }
  if (tag == 'g') {
    __KrName *name = nullptr;
    EXPECT_TRUE(KrNameCreateWithNativeChars("picture", 7, name));
    EXPECT_TRUE(block->setImageSource(name));
    KrValueRelease(name);
  }
}

// A paragraph made of the described blocks, standing alone.
inline KrParagraph *KrTestMakeParagraph(const std::string &description) {
  KrParagraph *paragraph = new KrParagraph();
  size_t from = 0;
  bool first = true;
  // An empty piece after the first waits for the next piece, whose block is
  // then cut at its start so that the empty one comes first.
  bool empty_waiting = false;
  char waiting_tag = 0;
  for (;;) {
    const size_t bar = description.find('|', from);
    std::string piece = description.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    char tag = 0;
    const size_t colon = piece.rfind(':');
    if (colon != std::string::npos && colon + 2 == piece.size()) {
      tag = piece[colon + 1];
      piece.resize(colon);
    }
    __KrString *text = KrTestUtf8String(piece);
    const bool last = bar == std::string::npos;
    if (first) {
      EXPECT_TRUE(paragraph->setText(text));
      KrTestTagBlock(paragraph->getBlocks(), tag);
    } else if (piece.empty() && !last) {
      empty_waiting = true;
      waiting_tag = tag;
    } else {
      KrBlock *block = paragraph->appendAsBlock(text);
      if (empty_waiting) {
        KrBlock *rest = block->splitAt(block->getStart());
        KrTestTagBlock(block, waiting_tag);
        block = rest;
        empty_waiting = false;
      }
      KrTestTagBlock(block, tag);
    }
    KrValueRelease(text);
    first = false;
    if (last) break;
    from = bar + 1;
  }
  return paragraph;
}

// The description of the paragraph's blocks, after checking that they
// cover its text exactly and point at it.
inline std::string KrTestDescribe(KrParagraph *paragraph) {
  std::string description;
  KrBlock *first = paragraph->getBlocks();
  KrBlock *block = first;
  int32_t expected_start = 0;
  do {
    EXPECT_EQ(block->getParagraph(), paragraph);
    EXPECT_EQ(block->getStart(), expected_start) << description;
    EXPECT_GE(block->getSize(), 0);
    expected_start = block->getEnd();
    if (block != first) description += '|';
    description += KrTestUtf8(paragraph->getText(), KrRange{uint32_t(block->getStart()), uint32_t(block->getSize())});
    uint16_t style = 0;
    if (block->getImageSource() != nullptr)
      description += ":g";
    else if (block->getFontStyle(style))
      description += style == kKrTestBold ? ":b" : ":i";
    block = block->next();
  } while (block != first);
  EXPECT_EQ(expected_start, paragraph->getLength()) << description;
  return description;
}

// Deletes every paragraph of the ring.
inline void KrTestDeleteRing(KrParagraph *paragraph) {
  while (!paragraph->isAlone()) delete paragraph->next();
  delete paragraph;
}

// A ring of the described paragraphs, in order.
inline KrParagraph *KrTestMakeRing(std::initializer_list<const char *> descriptions) {
  KrParagraph *first = nullptr;
  for (const char *description : descriptions) KrTestMakeParagraph(description)->appendTo(first);
  return first;
}

// The text of every paragraph of the ring, in order; none for no ring.
inline std::vector<std::string> KrTestRingTexts(KrParagraph *first) {
  std::vector<std::string> texts;
  if (KrParagraph *paragraph = first) {
    do {
      texts.push_back(KrTestUtf8(paragraph->getText(), {0, uint32_t(paragraph->getLength())}));
      paragraph = paragraph->next();
    } while (paragraph != first);
  }
  return texts;
}
