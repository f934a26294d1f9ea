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
extern const KrPropertyTable kKrGlobalPropertiesOther;

// Chains the parts and makes them the script core's global table; fills in
// the type records of rows that are only known at start-up.
void KrGlobalPropertiesInstall();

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
