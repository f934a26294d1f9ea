// What the property node's files share: how a property word is read when no
// object follows it.
#pragma once

#include "engine/script/keyword-table.h"

enum KrPropertyClass : uint8_t {
  kKrPropertyClassObject = 0,
  kKrPropertyClassGlobal,
  // Global, with an optional key in brackets.
  kKrPropertyClassKeyedGlobal,
  // Global without "of", an object's property with it.
  kKrPropertyClassGlobalOrObject,
};

KrPropertyClass KrPropertyGetClass(uint32_t id);
