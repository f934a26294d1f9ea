// The texts that name an object: its name and id in their short, abbreviated
// and long forms. The name and id properties answer them, and error hints,
// "editScript" and "errorDialog" carry them. A long form is the object's own
// word and name or id followed by "of" and its owner's long form, up to the
// stack, which is named by its file or its name.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/objects/object-classes.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The longest type word is "bkgnd colorPalette".
struct TypeWord {
  char text[32];
};

// The class's type name; under HyperCard addressing a control that is no
// group says whether it lies on the card or in a background.
TypeWord GetTypeWord(KrObject *object) {
  TypeWord word;
  const char *type = object->getTypeName();
  KrObject *owner = object->getParent();
  KrStack *stack;
  if (object->getType() >= kKrObjectTypeButton && owner != nullptr && (stack = object->getStack()) != nullptr &&
      stack->isHCAddressing())
    std::snprintf(word.text, sizeof word.text, "%s %s", owner->getType() == kKrObjectTypeGroup ? "bkgnd" : "card",
                  type);
  else
    std::snprintf(word.text, sizeof word.text, "%s", type);
  return word;
}

bool CopyEmptyText(__KrString *&r_text) { return KrStringCopy(kKrEmptyString, r_text); }

}  // namespace

bool KrObject::setNameFromCString(const char *text) {
  __KrName *name;
  if (!KrNameCreateWithNativeChars(text, uint32_t(std::strlen(text)), name)) return false;
  setName(name);
  KrValueRelease(name);
  return true;
}

bool KrObject::hasName(__KrName *name) const { return KrNameIsEqualToCaseless(m_name, name); }

bool KrObject::formatName(uint32_t form, uint32_t part, __KrString *&r_text) {
  switch (form) {
    case kKrNameFormName:
    case kKrNameFormAbbreviatedName:
      if (KrNameIsEmpty(m_name)) return formatName(kKrNameFormAbbreviatedId, part, r_text);
      return KrStringFormat(r_text, "%s \"%@\"", GetTypeWord(this).text, KrNameGetString(m_name));
    case kKrNameFormShortName:
      if (KrNameIsEmpty(m_name)) return formatName(kKrNameFormAbbreviatedId, part, r_text);
      return KrStringCopy(KrNameGetString(m_name), r_text);
    // Ids are unsigned: a large one must read back as the id it is.
    case kKrNameFormId:
    case kKrNameFormShortId:
      return KrStringFormat(r_text, "%u", m_id);
    case kKrNameFormAbbreviatedId:
      return KrStringFormat(r_text, "%s id %u", GetTypeWord(this).text, m_id);
    case kKrNameFormLongName:
    case kKrNameFormLongId:
    case kKrNameFormLongStackName:
      return formatLongName(form, part, r_text);
    default:
      KrErrorThrowGeneric(KrSTR("not a name or id property"));
      return false;
  }
}

bool KrObject::formatLongName(uint32_t form, uint32_t part, __KrString *&r_text) {
  KrObject *owner = getParent();
  if (owner == nullptr) {
    // Only template objects have no owner: the templateButton.
    const char *type = getTypeName();
    return KrStringFormat(r_text, "the template%c%s", std::toupper(static_cast<unsigned char>(type[0])), type + 1);
  }
  KrAutoValue<__KrString> owner_text;
  if (!owner->formatName(form, part, owner_text.out())) return false;
  TypeWord word = GetTypeWord(this);
  if (getType() == kKrObjectTypeGroup && owner->getType() == kKrObjectTypeStack)
    std::snprintf(word.text, sizeof word.text, "%s", "bkgnd");
  // An object without a name is named by its id, its owners as asked.
  if (form == kKrNameFormLongId || KrNameIsEmpty(m_name))
    return KrStringFormat(r_text, "%s id %u of %@", word.text, m_id, owner_text.get());
  return KrStringFormat(r_text, "%s \"%@\" of %@", word.text, KrNameGetString(m_name), owner_text.get());
}

bool KrStack::formatLongName(uint32_t form, uint32_t part, __KrString *&r_text) {
  if (!KrStringIsEmpty(m_file_name) && form != kKrNameFormLongStackName)
    return KrStringFormat(r_text, "stack \"%@\"", m_file_name);
  if (KrNameIsEmpty(m_name)) return CopyEmptyText(r_text);
  if (isMainStack()) return KrStringFormat(r_text, "stack \"%@\"", KrNameGetString(m_name));
  // A substack is named, never numbered, after its main stack.
  return KrObject::formatLongName(kKrNameFormLongName, part, r_text);
}
