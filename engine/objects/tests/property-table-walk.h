// Walks rows of a property table on a real object, as text: each row's
// property is read, set to a good value and read again, set back to what it
// was, and set to a bad value, which must record the row's errors and leave
// the property as it was. A row without a good value is read-only: setting
// it must record 361 and change nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>

#include "engine/objects/object.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/keyword-table.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/name.h"
#include "foundation/string.h"

// One row to walk. The word is the property's word ("short", "abbreviated"
// or "long" and a blank may come before name, id and owner); expected is what reading gives
// after setting value (null: the value itself); bad and errors are a value
// the setter refuses and what set answers for it (see set), null for none.
struct KrPropertyWalkRow {
  const char *word;
  const char *value = nullptr;
  const char *expected = nullptr;
  const char *bad = nullptr;
  const char *errors = nullptr;
  bool effective = false;
  const char *key = nullptr;
};

// Reads and sets properties of objects as text in one context, recording
// errors in the execution error list; the part is the card whose view of a
// shared control is meant (0 the current card).
class KrPropertyWalker {
 public:
  explicit KrPropertyWalker(KrExecContext &context, uint32_t part = 0) : m_context(context), m_part(part) {}

  // The property id of a word, 0 (and a failure) for none. The short,
  // abbreviated and long forms of name, id and owner, and owner itself,
  // have ids but no words of their own.
  static uint32_t idOf(const char *word) {
    static const struct {
      const char *words;
      uint32_t id;
    } kForms[] = {
        {"short name", kKrPropertyShortName},   {"abbreviated name", kKrPropertyAbbreviatedName},
        {"long name", kKrPropertyLongName},     {"short id", kKrPropertyShortId},
        {"abbreviated id", kKrPropertyAbbreviatedId}, {"long id", kKrPropertyLongId},
        {"owner", kKrPropertyOwner},            {"short owner", kKrPropertyShortOwner},
        {"abbreviated owner", kKrPropertyAbbreviatedOwner}, {"long owner", kKrPropertyLongOwner},
    };
    for (const auto &form : kForms)
      if (std::strcmp(word, form.words) == 0) return form.id;
    const KrKeywordEntry *entry = nullptr;
    if (!KrKeywordTableFind(kKrKeywordTableExpression, word, uint32_t(std::strlen(word)), entry) ||
        entry->type != kKrTokenTypeProperty) {
      ADD_FAILURE() << "no property word " << word;
      return 0;
    }
    return entry->id;
  }

  // The property as text, or "<errors>" when reading failed.
  std::string get(KrObject *object, const char *word, bool effective = false, const char *key = nullptr) {
    KrAutoValue<__KrName> name;
    if (!nameOf(key, name)) return "<no key>";
    KrExecValue value;
    if (!object->getProp(m_context, m_part, idOf(word), name.get(), effective, value)) {
      KrExecValueRelease(value);
      return "<" + takeErrors() + ">";
    }
    KrExecValue text;
    if (!m_context.convertExecValue(value.type, value, kKrExecValueTypeString, text))
      return "<" + takeErrors() + ">";
    const std::string answer = KrTestText(static_cast<__KrString *>(text.valueref));
    KrExecValueRelease(text);
    return answer;
  }

  // "" when the set went through, else the errors it recorded, or "error"
  // when it failed without recording one (a value the executor cannot
  // convert to the row's kind: the statement setting it records the error).
  std::string set(KrObject *object, const char *word, const char *text, bool effective = false,
                  const char *key = nullptr) {
    KrAutoValue<__KrName> name;
    KrAutoValue<__KrString> value;
    if (!nameOf(key, name) || !KrStringCreateWithCString(text, value.out())) return "<no value>";
    KrExecValue slot;
    slot.valueref = value.get();
    slot.type = kKrExecValueTypeString;
    if (object->setProp(m_context, m_part, idOf(word), name.get(), effective, slot)) return "";
    const std::string errors = takeErrors();
    return errors.empty() ? "error" : errors;
  }

  // The errors recorded so far, one a line; the list is emptied and the
  // context made normal again.
  std::string takeErrors() {
    std::string errors = KrTestExecErrors();
    KrExecErrors->clear();
    m_context.setStatus(kKrExecStatusNormal);
    return errors;
  }

  // Walks every row on the object.
  void walk(KrObject *object, std::span<const KrPropertyWalkRow> rows) {
    for (const KrPropertyWalkRow &row : rows) walkRow(object, row);
  }

 private:
  void walkRow(KrObject *object, const KrPropertyWalkRow &row) {
    SCOPED_TRACE(std::string(row.word) + (row.key != nullptr ? std::string("[") + row.key + "]" : "") +
                 (row.effective ? " (effective)" : ""));
    const std::string before = get(object, row.word, row.effective, row.key);
    ASSERT_TRUE(before.empty() || before.front() != '<') << before;
    if (row.value == nullptr) {
      EXPECT_EQ(set(object, row.word, before.c_str(), row.effective, row.key), "361,0,0") << "read-only";
      EXPECT_EQ(get(object, row.word, row.effective, row.key), before);
      return;
    }
    EXPECT_EQ(set(object, row.word, row.value, row.effective, row.key), "") << "set " << row.value;
    EXPECT_EQ(get(object, row.word, row.effective, row.key), row.expected != nullptr ? row.expected : row.value)
        << "after setting " << row.value;
    EXPECT_EQ(set(object, row.word, before.c_str(), row.effective, row.key), "") << "set back " << before;
    EXPECT_EQ(get(object, row.word, row.effective, row.key), before) << "after setting back";
    if (row.bad == nullptr) return;
    EXPECT_EQ(set(object, row.word, row.bad, row.effective, row.key), row.errors) << "set " << row.bad;
    EXPECT_EQ(get(object, row.word, row.effective, row.key), before) << "after the refused " << row.bad;
  }

  // The key as a name; none for null.
  static bool nameOf(const char *key, KrAutoValue<__KrName> &r_name) {
    return key == nullptr || KrNameCreateWithNativeChars(key, uint32_t(std::strlen(key)), r_name.out());
  }

  KrExecContext &m_context;
  uint32_t m_part;
};
