// A field whose text shows an image hears of the image's changes: what it
// showed may have a new size, or be going, so the text is laid out again.
#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/objects/paragraph.h"

bool KrField::imageChanged(KrImage *image, bool deleting) {
  if (m_paragraphs == nullptr) return false;
  bool used = false;
  KrParagraph *paragraph = m_paragraphs;
  do {
    // A block forgets an image that goes, and then shows its text.
    if (KrBlock *first = paragraph->getBlocks()) {
      KrBlock *block = first;
      do {
        used |= block->releaseImage(image, deleting);
        block = block->next();
      } while (block != first);
    }
    paragraph = paragraph->next();
  } while (paragraph != m_paragraphs);
  if (!used) return false;
  recomputeLayout(true);
  redrawRect(getRectangle());
  return true;
}
