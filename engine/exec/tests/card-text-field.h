// A field whose text property keeps a text for each part (the id of the card
// it was reached through), read and set through the field's property table.
#pragma once

#include <map>
#include <string>

#include "engine/objects/field.h"
#include "engine/objects/property-table.h"
#include "foundation/tests/foundation-fixture.h"

class KrTestCardTextField : public KrField {
 public:
  KrTestCardTextField() : m_table{KrField::getPropertyTable(), 1, kRows} {}
  const KrPropertyTable *getPropertyTable() override { return &m_table; }

  std::map<uint32_t, std::string> texts;

 private:
  static KrTestCardTextField *FieldOf(void *target) {
    return static_cast<KrTestCardTextField *>(static_cast<KrPropertyTarget *>(target)->object);
  }
  static uint32_t PartOf(void *target) { return static_cast<KrPropertyTarget *>(target)->part; }
  static void GetText(KrExecContext &, void *target, void *storage) {
    *static_cast<__KrString **>(storage) = KrTestString(FieldOf(target)->texts[PartOf(target)].c_str());
  }
  static void SetText(KrExecContext &, void *target, void *storage) {
    FieldOf(target)->texts[PartOf(target)] = KrTestText(*static_cast<__KrString **>(storage));
  }
  static constexpr KrPropertyInfo kRows[] = {
      {kKrPropertyText, 0, kKrPropertyTypeString, nullptr, GetText, SetText, 0, 0, kKrPropertyChunkModeObject},
  };

  KrPropertyTable m_table;
};
