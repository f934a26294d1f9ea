// Controls whose text property is a text they hold, for the tests of the
// operations that read and change an object's text: "text" reads and sets
// it, "unicodetext" sets it from UTF-16 in host order, and each set is
// counted. A field keeps the text in its paragraphs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/objects/object-classes.h"
#include "engine/objects/property-table.h"
#include "engine/objects/tests/object-fixture.h"
#include "engine/script/exec-context.h"
#include "foundation/string.h"

template <typename Base>
class KrTextHolding : public KrProbe<Base> {
 public:
  explicit KrTextHolding(int *alive)
      : KrProbe<Base>(alive), m_table{Base::getPropertyTable(), sizeof(kRows) / sizeof(kRows[0]), kRows} {}
  ~KrTextHolding() override { KrValueRelease(m_text); }
  const KrPropertyTable *getPropertyTable() override { return &m_table; }
  void setText(const char *text) {
    KrAutoValue<__KrString> string(KrTestString(text));
    KrExecContext context{nullptr, nullptr, nullptr};
    store(context, 0, string.get());
  }
  std::string text() {
    if constexpr (kIsField) {
      KrExecContext context{nullptr, nullptr, nullptr};
      KrAutoValue<__KrString> held;
      EXPECT_TRUE(Base::getText(context, 0, held.out()));
      return KrTestText(held.get());
    }
    return KrTestText(m_text);
  }

  int text_sets = 0;
  int unicode_sets = 0;

 private:
  // A field holds its text in its paragraphs, which the rows reach.
  static constexpr bool kIsField = std::is_base_of_v<KrField, Base>;
  void store(KrExecContext &context, uint32_t part, __KrString *text) {
    KrValueAssign(m_text, text);
    if constexpr (kIsField) {
      if (!Base::setText(context, part, text)) context.setStatus(kKrExecStatusError);
    }
  }
  static uint32_t PartOf(void *target) { return static_cast<KrPropertyTarget *>(target)->part; }
  static KrTextHolding *Of(void *target) {
    return static_cast<KrTextHolding *>(static_cast<KrPropertyTarget *>(target)->object);
  }
  static void Get(KrExecContext &context, void *target, void *storage) {
    __KrString *&slot = *static_cast<__KrString **>(storage);
    if constexpr (kIsField) {
      if (!Of(target)->Base::getText(context, PartOf(target), slot)) slot = nullptr;
      return;
    }
    slot = KrValueRetain(Of(target)->m_text);
  }
  static void Set(KrExecContext &context, void *target, void *storage) {
    Of(target)->store(context, PartOf(target), *static_cast<__KrString **>(storage));
    Of(target)->text_sets += 1;
  }
  static void SetUnicode(KrExecContext &context, void *target, void *storage) {
    __KrString *text;
    if (!KrStringDecode(*static_cast<__KrData **>(storage), kKrStringEncodingUTF16, false, text)) {
      context.setStatus(kKrExecStatusError);
      return;
    }
    Of(target)->store(context, PartOf(target), text);
    KrValueRelease(text);
    Of(target)->unicode_sets += 1;
  }
  static constexpr KrPropertyInfo kRows[] = {
      {kKrPropertyText, 0, kKrPropertyTypeString, nullptr, Get, Set, 0, 0, kKrPropertyChunkModeObject},
      {kKrPropertyUnicodetext, 0, kKrPropertyTypeBinaryString, nullptr, nullptr, SetUnicode, 0, 0,
       kKrPropertyChunkModeObject},
  };

  KrPropertyTable m_table;
  __KrString *m_text = KrTestString("");
};

// A text-holding control of the class, with an id of the stack, on the
// card; the stack owns it.
template <typename Base>
KrTextHolding<Base> *KrTestPlaceTextHolding(int *alive, KrStack *stack, KrCard *card, const char *control_name) {
  auto *made = new KrTextHolding<Base>(alive);
  EXPECT_TRUE(made->setNameFromCString(control_name));
  made->setId(stack->newObjectId());
  stack->appendControl(made);
  card->appendControl(made);
  return made;
}
