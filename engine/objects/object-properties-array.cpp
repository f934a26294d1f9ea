// The properties property: an object's properties as an array keyed by
// their words, and an array of properties set in one go. Reading walks the
// class's key list backwards so that the first of two equal keys wins;
// setting first sets, in a fixed order, the properties that size and place
// the object or that later ones depend on (the text before its styles, the
// rectangle before anything laid out in it), then every other key that is a
// property word. Errors of single properties are not recorded and do not
// stop the rest.
#include <iterator>

#include "engine/objects/object.h"
#include "engine/objects/property-table.h"
#include "engine/objects/redraw-hooks.h"
#include "engine/runtime/engine-globals.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

// The id of a property word, compared caselessly; false for text that is no
// property word (a word of other characters than ASCII never is).
bool PropertyIdOfWord(const char *chars, uint32_t count, uint32_t &r_id) {
  const KrKeywordEntry *entry = nullptr;
  if (count == 0 || !KrKeywordTableFind(kKrKeywordTableExpression, chars, count, entry) ||
      entry->type != kKrTokenTypeProperty)
    return false;
  r_id = entry->id;
  return true;
}

bool PropertyIdOfKey(__KrName *key, uint32_t &r_id) {
  __KrString *text = KrNameGetString(key);
  const uint32_t length = KrStringGetLength(text);
  char chars[64];
  if (length > sizeof(chars)) return false;
  for (uint32_t index = 0; index < length; ++index) {
    const char16_t unit = KrStringGetCharAtIndex(text, index);
    if (unit >= 0x80) return false;
    chars[index] = char(unit);
  }
  return PropertyIdOfWord(chars, length, r_id);
}

// Set before everything else, in this order, when the array has the key
// (matched case-sensitively).
struct FirstKey {
  const char *text;
  uint32_t id;
};
const FirstKey kFirstKeys[] = {
    {"lockLocation", kKrPropertyLocked},
    {"lockLoc", kKrPropertyLocked},
    {"rectangle", kKrPropertyRect},
    {"rect", kKrPropertyRect},
    {"width", kKrPropertyWidth},
    {"height", kKrPropertyHeight},
    {"style", kKrPropertyStyle},
    {"textSize", kKrPropertyTextsize},
    {"fileName", kKrPropertyFilename},
    {"listBehavior", kKrPropertyAutoselect},
    {"htmlText", kKrPropertyHtmltext},
    {"text", kKrPropertyText},
    {"menuHistory", kKrPropertyMenuhistory},
    {"forePattern", kKrPropertyForegroundpattern},
    {"foregroundPattern", kKrPropertyForegroundpattern},
    {"textPattern", kKrPropertyForegroundpattern},
    {"thumbPattern", kKrPropertyForegroundpattern},
    {"backPattern", kKrPropertyBackgroundpattern},
    {"backgroundPattern", kKrPropertyBackgroundpattern},
    {"fillPat", kKrPropertyBackgroundpattern},
    {"hilitePattern", kKrPropertyHilitepattern},
    {"markerPattern", kKrPropertyHilitepattern},
    {"thirdPattern", kKrPropertyHilitepattern},
    {"borderPattern", kKrPropertyBorderpattern},
    {"topPattern", kKrPropertyToppattern},
    {"bottomPattern", kKrPropertyBottompattern},
    {"shadowPattern", kKrPropertyShadowpattern},
    {"focusPattern", kKrPropertyFocuspattern},
    {"patterns", kKrPropertyPatterns},
};

// Left to the second pass only when it is neither the id nor set first.
bool IsSkippedInSecondPass(uint32_t id) {
  if (id == kKrPropertyId) return true;
  for (const FirstKey &key : kFirstKeys) {
    if (key.id == id) return true;
  }
  return false;
}

// One property set, its failure forgotten.
void TrySet(KrObject *object, KrExecContext &context, uint32_t part, uint32_t id, __KrValue *value) {
  const KrExecStatus status = context.getStatus();
  object->setValueProp(context, part, id, false, value);
  context.setStatus(status);
}

}  // namespace

bool KrObject::getPropertiesArray(KrExecContext &context, uint32_t part, bool effective, __KrArray *&r_array) {
  r_array = nullptr;
  const char *const *keys;
  uint32_t count;
  if (!KrObjectPropertiesKeys(getType(), keys, count)) return true;
  KrAutoValue<__KrArray> array;
  if (!KrArrayCreateMutable(array.out())) {
    return context.dropErrorAndFail();
  }
  KrErrorLockHold lock;
  const KrExecStatus status = context.getStatus();
  for (uint32_t index = count; index-- > 0;) {
    uint32_t id;
    if (!PropertyIdOfWord(keys[index], uint32_t(std::char_traits<char>::length(keys[index])), id)) continue;
    KrAutoValue<> value;
    if (id == kKrPropertyName) {
      // The short name: what the object was named, empty when it was not.
      value.reset(KrValueRetain(KrNameGetString(m_name)));
    } else {
      // The conversion takes the read value over.
      KrExecValue read;
      const bool got = getProp(context, part, id, nullptr, effective, read) &&
                       context.execValueToValue(read.type, read, value.out());
      context.setStatus(status);
      if (!got) continue;
    }
    KrAutoValue<__KrName> key;
    if (!KrNameCreateWithNativeChars(keys[index], uint32_t(std::char_traits<char>::length(keys[index])),
                                     key.out()) ||
        !KrArrayStoreValue(array.get(), false, key.get(), value.get())) {
      return context.dropErrorAndFail();
    }
  }
  if (!KrArrayCopy(array.get(), r_array)) {
    return context.dropErrorAndFail();
  }
  return true;
}

void KrObject::setPropertiesArray(KrExecContext &context, uint32_t part, __KrArray *array) {
  if (array == nullptr) return;
  KrRedrawScreenLock screen;
  KrErrorLockHold lock;
  for (const FirstKey &first : kFirstKeys) {
    KrAutoValue<__KrName> key;
    __KrValue *value = nullptr;
    if (!KrNameCreateWithNativeChars(first.text, uint32_t(std::char_traits<char>::length(first.text)), key.out())) {
      KrErrorReset();
      continue;
    }
    if (KrArrayFetchValue(array, true, key.get(), value) && value != nullptr)
      TrySet(this, context, part, first.id, value);
  }
  uintptr_t iterator = 0;
  __KrName *key;
  __KrValue *value;
  while (KrArrayIterate(array, iterator, key, value)) {
    uint32_t id;
    if (!PropertyIdOfKey(key, id) || IsSkippedInSecondPass(id)) continue;
    TrySet(this, context, part, id, value);
  }
}
