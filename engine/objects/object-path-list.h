// The objects a message would pass, in order and each once, for the
// development tools that list the handlers and scripts a message can reach.
#pragma once

#include <cstdint>

class KrObject;

class KrObjectPathList {
 public:
  KrObjectPathList() = default;
  KrObjectPathList(const KrObjectPathList &) = delete;
  KrObjectPathList &operator=(const KrObjectPathList &) = delete;
  ~KrObjectPathList();

  // Adds the object unless it is there already, compiling its script when
  // needed (errors unreported); with behaviours, then each object of its
  // chain of behaviours up to one that is unresolved. False, with the
  // error pending, when the list cannot grow.
  bool add(KrObject *object);
  bool addWithBehaviours(KrObject *object);
  uint32_t getCount() const { return m_count; }
  KrObject *get(uint32_t index) const { return m_objects[index]; }

 private:
  bool contains(KrObject *object) const;

  KrObject **m_objects = nullptr;
  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
};

// The message path of the object with every behaviour on it: the front
// scripts, the object and its owners up to the top, the back scripts and
// the stacks in use. False, with the error pending and no list, when
// memory runs out.
bool KrObjectCollectMessagePath(KrObject *object, KrObjectPathList *&r_list);
