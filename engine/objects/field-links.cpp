// Links in fields: a press on link-styled text shows the run pressed, the
// pointer leaving its rectangle shows it plain again, and a release still
// over it shows it visited and sends "linkClicked" with the link text.
#include "engine/objects/field-links.h"

#include "engine/objects/block.h"
#include "engine/objects/field.h"
#include "engine/runtime/predefined-names.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/value.h"

KrBlock *KrLinkFirstBlock = nullptr;
KrBlock *KrLinkLastBlock = nullptr;
int32_t KrLinkStart = 0;
int32_t KrLinkEnd = 0;
KrRectangle KrLinkRect = {};

namespace {

// The field the run was pressed in: the globals mean nothing to another.
KrObjectHandleOf<KrField> s_link_field;

void Clear() {
  s_link_field.clear();
  KrLinkFirstBlock = KrLinkLastBlock = nullptr;
  KrLinkStart = KrLinkEnd = 0;
  KrLinkRect = {};
}

// The pressed run found again in the field's text as it is now: false when
// the run is gone or moved (a handler edited the text), so that no block
// of it is touched.
bool StillThere(KrField *field, KrBlock *&r_first, KrBlock *&r_last) {
  if (KrLinkFirstBlock == nullptr || s_link_field.getObject() != field) return false;
  int32_t start = KrLinkStart, end = KrLinkEnd;
  KrRectangle rectangle = {};
  if (!field->getLinkBlocksAt(start, end, rectangle, r_first, r_last)) return false;
  return r_first == KrLinkFirstBlock && r_last == KrLinkLastBlock && start == KrLinkStart && end == KrLinkEnd;
}

void MarkRun(KrField *field, KrBlock *first, KrBlock *last, bool pressed, bool visited) {
  for (KrBlock *block = first;; block = block->next()) {
    block->setLinkHilite(pressed);
    if (visited) block->setVisited(true);
    if (block == last) break;
  }
  field->redrawRect(KrLinkRect);
}

}  // namespace

bool KrFieldPressLinkAtClick(KrField *field) {
  KrFieldForgetPressedLink(field);
  int32_t start = 0, end = 0;
  if (!field->locateAtMouse(false, true, true, true, false, start, end)) return false;
  KrBlock *first = nullptr, *last = nullptr;
  KrRectangle rectangle = {};
  if (!field->getLinkBlocksAt(start, end, rectangle, first, last)) return false;
  s_link_field.setObject(field);
  KrLinkFirstBlock = first;
  KrLinkLastBlock = last;
  KrLinkStart = start;
  KrLinkEnd = end;
  KrLinkRect = rectangle;
  MarkRun(field, first, last, true, false);
  return true;
}

bool KrFieldPointOnPressedLink(KrField *field, int16_t x, int16_t y) {
  return KrLinkFirstBlock != nullptr && s_link_field.getObject() == field && KrRectContainsPoint(KrLinkRect, x, y);
}

void KrFieldTrackPressedLink(KrField *field, bool was_inside, int16_t x, int16_t y) {
  const bool inside = KrRectContainsPoint(KrLinkRect, x, y);
  KrBlock *first = nullptr, *last = nullptr;
  if (inside == was_inside || !StillThere(field, first, last)) return;
  MarkRun(field, first, last, inside, false);
}

bool KrFieldReleasePressedLink(KrField *field) {
  KrBlock *first = nullptr, *last = nullptr;
  const bool shown_pressed = StillThere(field, first, last) && first->hasFlag(kKrBlockFlagLinkHilited);
  if (!shown_pressed) {
    KrFieldForgetPressedLink(field);
    return false;
  }
  MarkRun(field, first, last, false, true);
  KrAutoValue<__KrString> text;
  if (__KrName *link = first->getLinkText()) {
    text.reset(KrValueRetain(KrNameGetString(link)));
  } else if (!field->getTextOfRange(KrLinkStart, KrLinkEnd, text.out())) {
    Clear();
    return false;
  }
  Clear();
  return field->messageWithString(KrNameLinkClicked, text.get()) == kKrExecStatusNormal;
}

void KrFieldForgetPressedLink(KrField *field) {
  KrBlock *first = nullptr, *last = nullptr;
  if (StillThere(field, first, last)) MarkRun(field, first, last, false, false);
  if (s_link_field.getObject() == field || !s_link_field.isValid()) Clear();
}
