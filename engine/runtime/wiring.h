// The wiring between the layers. A lower layer reaches a higher one only
// through the hook tables and service pointers it declares here; each program
// fills every one of them in at start-up, in one list. Every table registers
// itself with the names of its slots, so that one check can name each slot
// left empty, and a call through an empty slot names it and stops the process
// rather than quietly doing nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <utility>

// Writes "NAME.member is not installed" for the slot at the address (or
// "NAME is not installed" for a service pointer or a single hook) on standard
// error, and ends the process: a call through an empty slot is a bug.
[[noreturn]] void KrWiringMissing(const void *slot);

// One slot of a hook table: a function pointer that is called like the
// function, and stops the process, naming itself, while it is empty.
template <typename Signature>
class KrHook;

template <typename Result, typename... Arguments>
class KrHook<Result(Arguments...)> {
 public:
  using Function = Result (*)(Arguments...);

  constexpr KrHook() = default;
  constexpr KrHook(std::nullptr_t) {}
  constexpr KrHook(Function function) : m_function(function) {}
  // Lambdas without captures convert as their function pointers do.
  template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, KrHook> &&
                                                           std::is_convertible_v<Callable, Function>>>
  constexpr KrHook(Callable callable) : m_function(callable) {}

  Result operator()(Arguments... arguments) const {
    if (m_function == nullptr) KrWiringMissing(this);
    return m_function(std::forward<Arguments>(arguments)...);
  }
  Function get() const { return m_function; }

 private:
  Function m_function = nullptr;
};

// A pointer to the one implementation of a service interface; using it while
// it is empty stops the process, naming it.
template <typename Service>
class KrServicePointer {
 public:
  constexpr KrServicePointer() = default;
  KrServicePointer(const KrServicePointer &) = delete;
  KrServicePointer &operator=(const KrServicePointer &) = delete;
  KrServicePointer &operator=(Service *service) {
    m_service = service;
    return *this;
  }

  Service *operator->() const { return checked(); }
  Service &operator*() const { return *checked(); }
  // The implementation without the check, null while there is none.
  Service *get() const { return m_service; }

 private:
  Service *checked() const {
    if (m_service == nullptr) KrWiringMissing(this);
    return m_service;
  }
  Service *m_service = nullptr;
};

// A registered table: its name, where its slots are, how many there are and
// their names (none for a service pointer or a single hook, which is one
// slot named by the table). Registration happens once, at static
// initialisation, beside the definition of the table.
struct KrWiringTable {
  const char *name;
  const void *slots;
  uint32_t count;
  const char *const *members;
  const KrWiringTable *next;
};

class KrWiringRegistration {
 public:
  KrWiringRegistration(KrWiringTable &x_table);
};

// Writes "NAME.member is not installed" on the stream for every empty slot of
// every registered table, in the order of the names; true when none is empty.
bool KrWiringCheck(FILE *stream);
// The check a program runs once it has installed everything: the report goes
// to standard error, and a build with assertions refuses to start with a gap
// (false), since the first call through it would stop the program anyway.
bool KrWiringCheckAtStartUp();
// The registered tables, for the check's own tests.
const KrWiringTable *KrWiringTables();

// Beside a hook table's struct: the names of its slots, in order, as one
// list whose length must match the table's size.
#define KR_HOOK_TABLE_MEMBERS(Type, ...)                                                   \
  inline constexpr const char *const Type##Members[] = {__VA_ARGS__};                      \
  static_assert(sizeof(Type) == sizeof(Type##Members) / sizeof(const char *) * sizeof(void (*)()), \
                #Type " needs one name for each of its slots")

// Beside the definition of a table of a type that lists its members; of a
// service pointer; of a single hook.
#define KR_WIRING_TABLE(variable, Type)                                                             \
  static KrWiringTable variable##Wiring = {#variable, &variable,                                    \
                                           sizeof(Type##Members) / sizeof(const char *), Type##Members, \
                                           nullptr};                                                \
  static const KrWiringRegistration variable##Registration(variable##Wiring)
#define KR_WIRING_SLOT(variable)                                                                    \
  static_assert(sizeof(variable) == sizeof(void *), #variable " is one slot");                     \
  static KrWiringTable variable##Wiring = {#variable, &variable, 1, nullptr, nullptr};              \
  static const KrWiringRegistration variable##Registration(variable##Wiring)

// Copies each slot of from whose slot in which is filled into x_to, keeping
// the slot it replaces in r_kept unless that is null.
void KrWiringCopySlots(void *x_to, const void *from, const void *which, size_t size, void *r_kept);

// What one install function puts into a table that others may fill too: its
// slots, named once, the rest left empty. Installing puts them in and keeps
// what they replaced (the first time, when it is installed again before it
// is removed); removing puts exactly those slots back, whatever else was
// installed meanwhile.
template <typename Table>
class KrWiringPart {
  static_assert(std::is_trivially_copyable_v<Table> && sizeof(Table) % sizeof(void *) == 0,
                "a hook table is made of slots alone");

 public:
  constexpr KrWiringPart(Table &x_table, const Table &part) : m_table(&x_table), m_part(part) {}
  void install() {
    KrWiringCopySlots(m_table, &m_part, &m_part, sizeof(Table), m_installed ? nullptr : &m_replaced);
    m_installed = true;
  }
  void remove() {
    if (m_installed) KrWiringCopySlots(m_table, &m_replaced, &m_part, sizeof(Table), nullptr);
    m_installed = false;
  }

 private:
  Table *m_table;
  Table m_part;
  Table m_replaced{};
  bool m_installed = false;
};
