// What setting and reading a stack's properties does to the stack: its
// name and id, style and decorations, size limits, title, file name, the
// version its file needs, the lists of its cards and groups, its current
// card and its script-only form.
#include <algorithm>

#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/property-table.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/runtime/predefined-names.h"
#include "engine/script/exec-context.h"
#include "engine/script/exec-errors.h"
#include "foundation/data.h"
#include "foundation/string.h"

namespace {

// The decorations a stack switches to when it first takes its own: title,
// menu, minimise, maximise and close.
constexpr uint16_t kFirstOwnDecorations = 0x1F;

// The newline goes in front of a line and never after it, so a finished list has no trailing
// newline. What decides is the length of the list so far, not the number of calls: an empty first
// line leaves the next one without a separator.
bool AppendLine(__KrString *list, __KrString *line) {
  if (KrStringGetLength(list) != 0 && !KrStringAppendNativeChars(list, "\n", 1)) return false;
  return KrStringAppend(list, line);
}

// The object's line: its short name or its id.
bool AppendObjectLine(__KrString *list, KrObject *object, bool ids) {
  KrAutoValue<__KrString> line;
  const bool made = ids ? KrStringFormat(line.out(), "%u", object->getId())
                        : object->formatName(kKrNameFormShortName, 0, line.out());
  return made && AppendLine(list, line.get());
}

}  // namespace

// Commas would split the name in lists of stacks.
void KrStack::setNameProp(KrExecContext &context, __KrString *name) {
  // A null or empty name becomes "Untitled". Any other is changed in a mutable copy, which leaves
  // the caller's string as it was: "a,b" is stored as "a_b".
  KrAutoValue<__KrString> fixed;
  if (name == nullptr || KrStringGetLength(name) == 0) {
    if (!KrStringCreateWithCString("Untitled", fixed.out())) {
      context.dropErrorAndFail();
      return;
    }
  } else {
    if (!KrStringMutableCopy(name, fixed.out()) ||
        !KrStringFindAndReplaceChar(fixed.get(), ',', '_', kKrStringOptionCompareExact)) {
      context.dropErrorAndFail();
      return;
    }
  }
  // The inherited setter reports failure through the context and returns nothing, so the status
  // has to be read before the title is redrawn.
  KrObject::setNameProp(context, fixed.get());
  if (context.getStatus() != kKrExecStatusError) invalidateTitle();
}

// The id can only grow. With an id of 1005, setting 1005 does nothing and sends no message, 1004
// is an error, and 1010 sends the message with 1005 and 1010.
void KrStack::setIdProp(KrExecContext &context, uint32_t id) {
  if (id == m_id) return;
  if (id < m_id) {
    context.throwError(kKrExecErrorStackIdTooLow);
    return;
  }
  // Kept because the message goes out after m_id has changed and still has to carry the old value.
  const uint32_t old_id = m_id;
  m_id = id;
  messageWithTwoIntegers(KrNameIdChanged, int32_t(old_id), int32_t(id));
}

uint32_t KrStack::getStyleProp() const {
  // The position in this table is the style code, so its order must agree with the codes
  // setStyleProp writes: 0 top level, 1 modeless, 2 palette, 3 modal. A code beyond the table
  // reads as top level.
  static constexpr uint32_t kModes[] = {kKrStackModeTopLevel, kKrStackModeModeless, kKrStackModePalette,
                                        kKrStackModeModal, kKrStackModeSheet};
  const uint32_t code = getStyle();
  return code < std::size(kModes) ? kModes[code] : kKrStackModeTopLevel;
}

// Sheets are kept as modal: the style code has no room for more.
void KrStack::setStyleProp(KrExecContext &, uint32_t mode) {
  uint32_t code = 0;
  if (mode == kKrStackModeModeless) code = 1;
  if (mode == kKrStackModePalette) code = 2;
  if (mode == kKrStackModeModal || mode == kKrStackModeSheet) code = 3;
  // The code is or-ed in unshifted, so the old one must be cleared first: going from palette (2)
  // to modeless (1) would otherwise give 3, modal. A mode that matches none of the tests keeps
  // code 0, top level.
  m_flags = (m_flags & ~kKrStackFlagStyle) | code;
  if (isOpen()) {
    m_mode = kKrStackModeTopLevel;
    reopenWindow();
  }
}

// Without the stack's own decorations each bit reads as false, whatever m_decorations still holds.
bool KrStack::getDecorationProp(uint16_t bit) const {
  return getFlag(kKrStackFlagDecorations) && (uint16_t(m_decorations) & bit) != 0;
}

void KrStack::setDecorationProp(KrExecContext &, uint16_t bit, bool value) {
  // The starting point is the default set and not what m_decorations was left with. Switching off
  // bit 0x02 on a stack without its own decorations therefore gives 0x1D, and the other four stay
  // on.
  uint16_t bits = getFlag(kKrStackFlagDecorations) ? uint16_t(m_decorations) : kFirstOwnDecorations;
  bits = value ? bits | bit : bits & ~bit;
  setFlag(true, kKrStackFlagDecorations);
  m_decorations = int16_t(bits);
  if (isOpen()) reopenWindow();
}

void KrStack::setDecorationsProp(KrExecContext &, bool explicit_decorations, uint16_t bits) {
  const bool had = getFlag(kKrStackFlagDecorations);
  // With explicit decorations off before and after, the bits make no difference. Returning here
  // spares an open stack from having its window reopened for nothing.
  if (had == explicit_decorations && (!explicit_decorations || uint16_t(m_decorations) == bits)) return;
  setFlag(explicit_decorations, kKrStackFlagDecorations);
  // When explicit decorations are switched off the old bits stay in m_decorations, hidden by the
  // cleared flag.
  if (explicit_decorations) m_decorations = int16_t(bits);
  if (isOpen()) reopenWindow();
}

void KrStack::setSizeLimitProp(KrExecContext &, bool height, bool maximum, uint16_t value) {
  // The last limit set wins and pulls the other along when they would cross. With a minimum of 200
  // and a maximum of 800, a maximum of 150 makes both 150, while a minimum of 900 makes both 900.
  uint16_t &minimum_slot = height ? m_min_height : m_min_width;
  uint16_t &maximum_slot = height ? m_max_height : m_max_width;
  if (maximum) {
    maximum_slot = value;
    minimum_slot = std::min(minimum_slot, value);
  } else {
    minimum_slot = value;
    maximum_slot = std::max(maximum_slot, value);
  }
  if (isOpen()) applyRect(m_rectangle);
}

void KrStack::setTitleProp(KrExecContext &, __KrString *title) {
  setTitle(title != nullptr ? title : kKrEmptyString);
  invalidateTitle();
}

void KrStack::getUnicodeTitleProp(KrExecContext &context, __KrData *&r_data) {
  KrPropertyTextToUtf16(context, m_title, r_data);
}

void KrStack::setUnicodeTitleProp(KrExecContext &context, __KrData *data) {
  KrAutoValue<__KrString> title;
  // A failed conversion leaves the old title in place; a good one goes through setTitleProp and so
  // redraws the title too.
  if (KrPropertyTextFromUtf16(context, data, title.out())) setTitleProp(context, title.get());
}

void KrStack::setFileNameProp(KrExecContext &context, __KrString *path) {
  // A substack is refused before anything is stored, whatever the path; for a main stack a null
  // path clears the name.
  if (!isMainStack()) {
    context.throwError(kKrExecErrorStackNotMain);
    return;
  }
  setFileName(path != nullptr ? path : kKrEmptyString);
}

// 8100 reads "8.1", 7050 "7.0.5".
void KrStack::getMinStackFileVersionProp(KrExecContext &context, __KrString *&r_text) {
  // The computed version is raised to the Unicode one when it is lower. The units digit is not
  // shown: 8135 reads "8.1.3".
  const uint32_t version = std::max<uint32_t>(computeMinimumFileVersion(), kKrFileVersionUnicode);
  const bool made = version % 100 == 0
                        ? KrStringFormat(r_text, "%u.%u", version / 1000, version % 1000 / 100)
                        : KrStringFormat(r_text, "%u.%u.%u", version / 1000, version % 1000 / 100, version % 100 / 10);
  if (!made) context.dropErrorAndFail();
}

void KrStack::listCards(KrExecContext &context, bool ids, __KrString *&r_list) {
  // The result stays null until the list is complete, so a failure never hands out half a list. A
  // stack without cards gives an empty string, not null.
  r_list = nullptr;
  KrAutoValue<__KrString> list;
  if (!KrStringCreateMutable(0, list.out())) {
    context.dropErrorAndFail();
    return;
  }
  KrCard *card = m_cards;
  if (card != nullptr) {
    // The cards form a ring with no null at its end. The test comes after the step, because the
    // first card is also the mark to stop at.
    do {
      if (!AppendObjectLine(list.get(), card, ids)) {
        context.dropErrorAndFail();
        return;
      }
      card = static_cast<KrCard *>(card->nextNode());
    } while (card != m_cards);
  }
  r_list = list.take();
}

// While a background is edited the groups set aside are the stack's.
void KrStack::listGroups(KrExecContext &context, bool shared, bool ids, __KrString *&r_list) {
  r_list = nullptr;
  KrAutoValue<__KrString> list;
  if (!KrStringCreateMutable(0, list.out())) {
    context.dropErrorAndFail();
    return;
  }
  // The chosen head also ends the loop below, so both must come from the same ring; comparing with
  // m_controls while walking the saved controls would never match.
  KrControl *controls = m_edited_background != nullptr ? m_saved_controls : m_controls;
  KrControl *control = controls;
  if (control != nullptr) {
    do {
      KrGroup *group = KrAsGroup(control);
      const bool take = group != nullptr && (shared ? group->isShared() : group->isBackground());
      if (take && !AppendObjectLine(list.get(), group, ids)) {
        context.dropErrorAndFail();
        return;
      }
      control = static_cast<KrControl *>(control->nextNode());
    } while (control != controls);
  }
  r_list = list.take();
}

void KrStack::setCurrentCardProp(KrExecContext &, __KrString *name) {
  KrCard *card = getCardByName(name != nullptr ? name : kKrEmptyString);
  // A name that finds no card leaves the current card as it is and raises no error.
  if (card != nullptr) setCard(card, false, false);
}

void KrStack::setScriptOnlyProp(KrExecContext &context, bool value) {
  // Protection refuses both values, even one that would change nothing.
  if (isPasswordProtected()) {
    context.throwError(kKrExecErrorStackScriptOnlyProtected);
    return;
  }
  m_script_only = value ? 1 : 0;
}
