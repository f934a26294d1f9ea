// The global property table: the rows of every property that "the" reads
// without an object, in parts by domain, chained into the one table the
// script core searches in order. The row functions are adapters over the
// domains' typed getters and setters.
#pragma once

#include <type_traits>

#include "engine/script/property-table.h"

// The parts of the table, each owned by the file that fills it; chained in
// this order by KrGlobalPropertiesInstall.
extern const KrPropertyTable kKrGlobalPropertiesInterface;
extern const KrPropertyTable kKrGlobalPropertiesEngine;
extern const KrPropertyTable kKrGlobalPropertiesDebugging;
extern const KrPropertyTable kKrGlobalPropertiesPrinting;
extern const KrPropertyTable kKrGlobalPropertiesOther;

// Chains the parts and makes them the script core's global table; fills in
// the type records of rows that are only known at start-up; installs the
// bodies of the adjective forms (KrPropertyFunctionsInstall).
void KrGlobalPropertiesInstall();
void KrPropertyFunctionsInstall();

// A plain global row: no effective gate, no key, the object chunk mode.
constexpr KrPropertyInfo KrGlobalRow(uint32_t id, KrPropertyValueKind kind, const void *type, KrPropertyGetter getter,
                                     KrPropertySetter setter) {
  return {id, 0, kind, type, getter, setter, 0, 0, kKrPropertyChunkModeObject};
}

// Adapters from the row's untyped storage to a domain operation's own
// signature. Plain getters are (context, T &r_value) and setters (context,
// T value) or (context, const T &value); keyed ones take the key name after
// the context. T is the storage of the row's kind (property-row.h).
template <typename F>
struct KrGlobalAccessorTraits;
template <typename T>
struct KrGlobalAccessorTraits<void (*)(KrExecContext &, T &)> {
  using Value = T;
};
template <typename T>
struct KrGlobalAccessorTraits<void (*)(KrExecContext &, T)> {
  using Value = std::remove_cvref_t<T>;
};
template <typename T>
struct KrGlobalAccessorTraits<void (*)(KrExecContext &, __KrName *, T &)> {
  using Value = T;
};
template <typename T>
struct KrGlobalAccessorTraits<void (*)(KrExecContext &, __KrName *, T)> {
  using Value = std::remove_cvref_t<T>;
};

template <auto kGet>
void KrGlobalGet(KrExecContext &context, void *, void *storage) {
  using Value = typename KrGlobalAccessorTraits<decltype(kGet)>::Value;
  kGet(context, *static_cast<Value *>(storage));
}
template <auto kSet>
void KrGlobalSet(KrExecContext &context, void *, void *storage) {
  using Value = typename KrGlobalAccessorTraits<decltype(kSet)>::Value;
  kSet(context, *static_cast<Value *>(storage));
}
template <auto kGet>
void KrGlobalGetKeyed(KrExecContext &context, void *key, void *storage) {
  using Value = typename KrGlobalAccessorTraits<decltype(kGet)>::Value;
  kGet(context, static_cast<__KrName *>(key), *static_cast<Value *>(storage));
}
template <auto kSet>
void KrGlobalSetKeyed(KrExecContext &context, void *key, void *storage) {
  using Value = typename KrGlobalAccessorTraits<decltype(kSet)>::Value;
  kSet(context, static_cast<__KrName *>(key), *static_cast<Value *>(storage));
}

// A row over a domain's typed getter and setter, and a read-only row over
// its getter alone.
template <auto kGet, auto kSet>
constexpr KrPropertyInfo KrGlobalAccessorRow(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return KrGlobalRow(id, kind, type, KrGlobalGet<kGet>, KrGlobalSet<kSet>);
}
template <auto kGet>
constexpr KrPropertyInfo KrGlobalReadOnlyRow(uint32_t id, KrPropertyValueKind kind, const void *type = nullptr) {
  return KrGlobalRow(id, kind, type, KrGlobalGet<kGet>, nullptr);
}

// Optional kinds: the setter takes a pointer to the value, null for none
// (the empty value).
template <typename F>
struct KrGlobalOptionalTraits;
template <typename T>
struct KrGlobalOptionalTraits<void (*)(KrExecContext &, const T *)> {
  using Value = T;
};
template <auto kSet>
void KrGlobalSetOptional(KrExecContext &context, void *, void *storage) {
  using Value = typename KrGlobalOptionalTraits<decltype(kSet)>::Value;
  kSet(context, static_cast<const Value *>(storage));
}

// Rows over a setting that the engine keeps in a global of its own and that
// takes effect wherever the engine reads it: the getter copies the global
// into the row's storage, the setter copies the storage back (strings are
// retained, booleans kept as bytes).
template <auto *kSetting>
void KrGlobalSettingGet(KrExecContext &, void *, void *storage) {
  using Setting = std::remove_cvref_t<decltype(*kSetting)>;
  if constexpr (std::is_same_v<Setting, __KrString *>) {
    // A string setting not made yet reads as empty.
    *static_cast<__KrString **>(storage) = *kSetting != nullptr ? KrValueRetain(*kSetting) : nullptr;
  } else if constexpr (std::is_same_v<Setting, uint8_t>) {
    *static_cast<bool *>(storage) = *kSetting != 0;
  } else if constexpr (std::is_floating_point_v<Setting>) {
    *static_cast<double *>(storage) = *kSetting;
  } else if constexpr (std::is_signed_v<Setting>) {
    *static_cast<int32_t *>(storage) = *kSetting;
  } else {
    *static_cast<uint32_t *>(storage) = *kSetting;
  }
}
template <auto *kSetting>
void KrGlobalSettingSet(KrExecContext &, void *, void *storage) {
  using Setting = std::remove_cvref_t<decltype(*kSetting)>;
  if constexpr (std::is_same_v<Setting, __KrString *>) {
    KrValueAssign(*kSetting, *static_cast<__KrString **>(storage));
  } else if constexpr (std::is_same_v<Setting, uint8_t>) {
    *kSetting = *static_cast<bool *>(storage) ? 1 : 0;
  } else if constexpr (std::is_floating_point_v<Setting>) {
    *kSetting = Setting(*static_cast<double *>(storage));
  } else if constexpr (std::is_signed_v<Setting>) {
    *kSetting = Setting(*static_cast<int32_t *>(storage));
  } else {
    *kSetting = Setting(*static_cast<uint32_t *>(storage));
  }
}
