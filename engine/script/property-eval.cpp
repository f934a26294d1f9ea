// Reading a property reference: each evaluation resolves the key, the row
// of a global property, the name of an object's property and the object
// again, since any of them may have changed since the last.
#include <cstdio>

#include "engine/script/chunk.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-errors.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/property-function-hooks.h"
#include "engine/script/property-table.h"
#include "engine/script/script-point.h"
#include "engine/script/var-ref.h"

// The one table evalFunction calls through. Its entries have to be installed before a script
// evaluates an adjective form.
KrPropertyFunctionHooks KrThePropertyFunctionHooks;
KR_WIRING_TABLE(KrThePropertyFunctionHooks, KrPropertyFunctionHooks);

namespace {

// The text of a name held in a variable: "name", or "name[key]" with the
// key optionally in double quotes. The name is a keyword property when it
// is exactly one property word, else the name of a custom property.
bool SplitHeldName(__KrString *text, uint32_t &r_id, __KrName *&r_name, __KrName *&r_key) {
  // For colors["a"] the length is 11 and the bracket is at 6, so the range starts as 7 to 10;
  // dropping the quotes makes it 8 to 9, giving the key a and the name colors. On success either
  // r_id or r_name is set, never both.
  const uint32_t length = KrStringGetLength(text);
  uint32_t open = 0;
  while (open < length && KrStringGetCharAtIndex(text, open) != u'[') open++;
  KrAutoValue<__KrString> name_text;
  // The first test also guards an empty text, where length - 1 would wrap. The last character
  // being a closing bracket puts it after the opening one, so end is never below start.
  if (open < length && KrStringGetCharAtIndex(text, length - 1) == u']') {
    uint32_t start = open + 1;
    uint32_t end = length - 1;
    // At least two characters are needed so that a lone quote is not taken as both the opening and
    // the closing one.
    if (end - start >= 2 && KrStringGetCharAtIndex(text, start) == u'"' &&
        KrStringGetCharAtIndex(text, end - 1) == u'"') {
      start++;
      end--;
    }
    KrAutoValue<__KrString> key_text;
    // The key is created before the name is copied, so a failure here can leave r_key set;
    // resolveName releases it.
    if (!KrStringCopySubstring(text, KrRange{start, end - start}, key_text.out()) ||
        !KrNameCreate(*key_text, r_key) || !KrStringCopySubstring(text, KrRange{0, open}, name_text.out()))
      return false;
  } else {
    name_text.reset(KrValueRetain(text));
  }
  KrScriptPoint reader;
  if (!reader.initWithText(*name_text)) return false;
  KrCharClass token_class;
  const KrKeywordEntry *entry = nullptr;
  // The second next() must find nothing more, so a text of several words is taken as a custom name
  // even when its first word is a property.
  if (reader.next(token_class) == kKrParseStatusNormal &&
      reader.lookup(kKrKeywordTableExpression, entry) == kKrParseStatusNormal &&
      entry->type == kKrTokenTypeProperty && reader.next(token_class) != kKrParseStatusNormal) {
    r_id = entry->id;
    return true;
  }
  r_id = 0;
  return KrNameCreate(*name_text, r_name);
}

}  // namespace

void KrProperty::throwHere(KrExecContext &context, uint16_t code) {
  KrExecErrors->add(code, uint16_t(m_line), m_column);
  context.setStatus(kKrExecStatusError);
}

// The row of a global property for the key's form: keyed when the key is
// there and not empty. None (the status normal) when no row matches; false
// status with 422 when the key does not evaluate.
const KrPropertyInfo *KrProperty::findGlobalRow(KrExecContext &context, __KrName *&r_key) {
  // A null return means either a failed key or no matching row. Callers must check the context's
  // error state first to tell them apart.
  r_key = nullptr;
  if (m_key != nullptr) {
    if (!context.evalExprAsName(m_key, kKrExecErrorPropertyKey, r_key)) return nullptr;
    if (KrNameIsEmpty(r_key)) {
      KrValueRelease(r_key);
      r_key = nullptr;
    }
  }
  return KrPropertyTableFind(&*KrTheGlobalPropertyTable, m_property, m_effective != 0, r_key != nullptr,
                             kKrPropertyChunkModeObject);
}

// Gives either an id with a null name or a custom name with id 0, plus an optional key. The name
// and key are references the caller releases. When a variable holds the name, the key comes from
// its text and m_key is not read.
bool KrProperty::resolveName(KrExecContext &context, uint32_t &r_id, __KrName *&r_name, __KrName *&r_key) {
  r_id = 0;
  r_name = nullptr;
  r_key = nullptr;
  if (m_property == kKrPropertyNamedByVariable) {
    KrAutoValue<__KrString> text;
    if (!context.evalExprAsString(m_variable, kKrExecErrorPropertyKey, text.out())) return false;
    if (SplitHeldName(*text, r_id, r_name, r_key)) return true;
    KrValueRelease(r_key);
    r_key = nullptr;
    throwHere(context, kKrExecErrorPropertyKey);
    return false;
  }
  if (m_property == kKrPropertyCustom) {
    r_name = KrValueRetain(m_custom_name);
  } else {
    r_id = m_property;
  }
  if (m_key != nullptr && !context.evalExprAsName(m_key, kKrExecErrorPropertyKey, r_key)) {
    // The custom name was retained above, so it is given back here and the caller receives no
    // half-filled result.
    KrValueRelease(r_name);
    r_name = nullptr;
    return false;
  }
  return true;
}

// The order of the tests decides the reading: plain variable, function form, chunk count, global
// property, then object property. The object pointer is tested after the count because counting
// uses it too.
void KrProperty::eval(KrExecContext &context, KrExecValue &r_value) {
  context.setLineAndColumn(int16_t(m_line), m_column);
  // Here the node stands for the variable itself. With kKrPropertyNamedByVariable the variable
  // instead holds a property's name, which resolveName reads.
  if (m_variable != nullptr && m_property != kKrPropertyNamedByVariable) {
    m_variable->eval(context, r_value);
    return;
  }
  if (m_function != 0) {
    evalFunction(context, r_value);
    return;
  }
  if (m_count_type != 0) {
    uint32_t count;
    if (!m_object->countChunks(context, KrChunkType(m_count_type), m_count_container, count)) return;
    r_value.uint = count;
    r_value.type = kKrExecValueTypeUnsigned;
    return;
  }
  if (m_object == nullptr) {
    KrAutoValue<__KrName> key;
    const KrPropertyInfo *row = findGlobalRow(context, key.out());
    // Must come before the row test, or a key that failed to evaluate would be reported a second
    // time as a property that can't be read.
    if (context.hasError()) return;
    if (row == nullptr || row->getter == nullptr) return throwHere(context, kKrExecErrorPropertyCantGet);
    KrPropertyInfoCallGetter(context, *row, *key, r_value);
    return;
  }
  uint32_t id;
  KrAutoValue<__KrName> name;
  KrAutoValue<__KrName> key;
  if (!resolveName(context, id, name.out(), key.out())) return;
  bool read;
  if (name) {
    __KrValue *value = nullptr;
    read = m_object->getCustomProperty(context, *name, *key, value);
    if (read) {
      // The reference passes to r_value as it is, without another retain.
      r_value.valueref = value;
      r_value.type = kKrExecValueTypeAny;
    }
  } else {
    // With no key, a built-in property gets the empty name, while the custom branch above passes
    // null.
    read = m_object->getProperty(context, id, key ? *key : kKrEmptyName, m_effective != 0, r_value);
  }
  if (!read) throwHere(context, kKrExecErrorPropertyCantGet);
}

// The adjective form calls the function's body with the modifier code.
void KrProperty::evalFunction(KrExecContext &context, KrExecValue &r_value) {
  const KrPropertyFunctionHooks &hooks = KrThePropertyFunctionHooks;
  const bool long_form = m_property == kKrPropertyAdjectiveLong;
  __KrString *text = nullptr;
  switch (m_function) {
    case kKrFunctionDate:
    case kKrFunctionTime:
    case kKrFunctionDateformat:
    case kKrFunctionMonthnames:
    case kKrFunctionWeekdaynames:
      hooks.evalDateForm(context, m_function, m_property, text);
      break;
    case kKrFunctionFiles:
    case kKrFunctionDirectories:
      hooks.evalListing(context, m_function == kKrFunctionDirectories, long_form, text);
      break;
    case kKrFunctionMillisec:
    case kKrFunctionSec:
    case kKrFunctionTick: {
      double number = 0;
      hooks.evalClock(context, m_function, long_form, number);
      if (context.hasError()) return;
      r_value.real = number;
      r_value.type = kKrExecValueTypeDouble;
      return;
    }
    case kKrFunctionScreenrect: {
      // For screenrect the English table offset marks "working", and the remainder is the form.
      // With an offset of 1000 and 3 for long, 1003 asks for the working rectangles of every
      // screen as text, and 3 for the full ones.
      const bool working = m_property >= kKrPropertyAdjectiveEnglishTable;
      if (m_property % kKrPropertyAdjectiveEnglishTable == kKrPropertyAdjectiveLong) {
        hooks.evalScreenRects(context, working, m_effective != 0, text);
          // Leaves the switch for the shared text handling below, unlike the single rectangle,
          // which is stored and returned here.
          break;
      }
      KrExecRectangle rectangle = {};
      hooks.evalScreenRect(context, working, m_effective != 0, rectangle);
      if (!context.hasError()) KrExecValueSetRectangle(r_value, rectangle);
      return;
    }
    default:
      fputs("KrProperty: ERROR bad function in eval\n", stderr);
      context.setStatus(kKrExecStatusError);
      return;
  }
  if (context.hasError()) {
    // A hook may have set the text before it failed, so it is released rather than handed on.
    KrValueRelease(text);
    return;
  }
  r_value.valueref = text;
  r_value.type = kKrExecValueTypeString;
}
