// What the HyperCard importer's stack builder and part converters share: the
// records read from the file, the id counter and the font and style tables.
#pragma once

#include <cstdint>
#include <new>

#include "engine/exec/interface-general-commands.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/hypercard-read.h"
#include "foundation/name.h"

class KrObject;
class KrStack;

struct KrHyperCardBuild {
  const KrHyperCardFile &file;
  KrStack *stack;
  // Raised to the highest id of the file, then one more for every group,
  // button and field made.
  uint32_t next_id;

  uint32_t newId() { return ++next_id; }
};

// A copy of a template object, or of the template object of the class (a
// kKrResetTemplate word), placed nowhere; null when memory runs out.
template <typename Class>
Class *KrHyperCardCopyOf(Class *model) {
  return model != nullptr ? new (std::nothrow) Class(*model) : nullptr;
}
template <typename Class>
Class *KrHyperCardCopyTemplate(uint32_t which) {
  return KrHyperCardCopyOf(static_cast<Class *>(KrInterfaceGetTemplate(which)));
}

// Fills the build's new stack with the file's cards, backgrounds, parts,
// pictures, icons, cursors and sounds, and gives it the id counter.
void KrHyperCardBuildStack(KrHyperCardBuild &build);
// A button or field from a part (null for another kind or when memory
// runs out), not yet placed anywhere.
KrControl *KrHyperCardMakeControl(KrHyperCardBuild &build, const KrHyperCardPart &part);
// A content entry's text for the card of the id (0 for a background's
// shared contents) given to the part's control.
void KrHyperCardApplyContent(KrControl *control, const KrHyperCardContent &content, uint32_t card_id);
// The text style of HyperCard style flags (0xFFFF plain).
uint16_t KrHyperCardTextStyle(uint16_t flags);
// The engine's icon for a button's HyperCard icon id: 0 stays 0, the
// stack's own icons stay, the standard icons map to built-in ones, and any
// other id to the default icon.
uint32_t KrHyperCardMapIcon(const KrHyperCardFile &file, int32_t icon);
// An object name from the file's bytes, copied unchanged.
bool KrHyperCardSetName(KrObject *object, const std::string &name);
// A script from the file's Macintosh text (left alone when empty).
bool KrHyperCardSetScript(KrObject *object, const std::string &script);
