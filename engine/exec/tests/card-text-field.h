// A field whose text on each card (by id) the test puts and reads as plain
// text, a line feed between paragraphs.
#pragma once

#include <string>

#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"
#include "foundation/tests/foundation-fixture.h"

class KrTestCardTextField : public KrField {
 public:
  void put(uint32_t card_id, const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    EXPECT_TRUE(setTextFromString(card_id, string.get(), false));
  }
  std::string textOn(uint32_t card_id) {
    std::string text;
    KrParagraph *first = getParagraphsForCard(card_id);
    KrParagraph *paragraph = first;
    do {
      if (paragraph != first) text += '\n';
      text += KrTestText(paragraph->getText());
      paragraph = paragraph->next();
    } while (paragraph != first);
    return text;
  }
};
