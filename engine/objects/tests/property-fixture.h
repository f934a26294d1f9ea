// A card fixture that reads and sets object properties by their words, as
// text, with the errors a failure recorded in place of the value.
#pragma once

#include <cstring>
#include <string>

#include "engine/objects/property-table.h"
#include "engine/objects/tests/card-fixture.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/data.h"
#include "foundation/name.h"

class KrPropertyTest : public KrCardTest {
 protected:
  static uint32_t idOf(const char *word) {
    const KrKeywordEntry *entry = nullptr;
    EXPECT_TRUE(KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry)) << word;
    return entry != nullptr && entry->type == kKrTokenTypeProperty ? entry->id : 0;
  }
  // The errors recorded since the last call, which clears them and the
  // context's status.
  std::string takeErrors() {
    std::string errors = KrTestExecErrors();
    KrExecErrors->clear();
    context.setStatus(kKrExecStatusNormal);
    return errors;
  }
  // The value as text, or the errors in angle brackets.
  std::string get(KrObject *object, const char *word, bool effective = false, uint32_t part = 0) {
    KrAutoValue<__KrString> value;
    if (!object->getStringProp(context, part, idOf(word), effective, value.out())) return "<" + takeErrors() + ">";
    return KrTestText(value.get());
  }
  // "" when the set went through, else the errors in angle brackets.
  std::string set(KrObject *object, const char *word, const char *text, bool effective = false, uint32_t part = 0) {
    KrAutoValue<__KrString> value;
    EXPECT_TRUE(KrStringCreateWithCString(text, value.out()));
    if (object->setStringProp(context, part, idOf(word), effective, value.get())) return "";
    return "<" + takeErrors() + ">";
  }
  std::string setData(KrObject *object, const char *word, const std::string &bytes) {
    KrAutoValue<__KrData> data;
    EXPECT_TRUE(KrDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data.out()));
    if (object->setDataProp(context, 0, idOf(word), false, data.get())) return "";
    return "<" + takeErrors() + ">";
  }
  std::string getData(KrObject *object, const char *word) {
    KrAutoValue<__KrValue> value;
    if (!object->getValueProp(context, 0, idOf(word), false, value.out())) return "<" + takeErrors() + ">";
    __KrData *data = static_cast<__KrData *>(value.get());
    return std::string(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
  }

  // The property with an array key, as text, or the errors in angle
  // brackets.
  std::string getKeyed(KrObject *object, const char *word, const char *key_text) {
    KrAutoValue<__KrName> key;
    EXPECT_TRUE(KrNameCreateWithNativeChars(key_text, uint32_t(std::strlen(key_text)), key.out()));
    KrExecValue value{};
    if (!object->getProp(context, 0, idOf(word), key.get(), false, value)) return "<" + takeErrors() + ">";
    KrAutoValue<__KrString> text;
    __KrValue *payload = nullptr;
    EXPECT_TRUE(context.execValueToValue(value.type, value, payload));
    EXPECT_TRUE(context.convertToString(payload, text.out()));
    KrValueRelease(payload);
    return KrTestText(text.get());
  }

  KrExecContext context{nullptr, nullptr, nullptr};
};
