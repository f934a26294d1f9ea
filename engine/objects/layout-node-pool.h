// A few freed nodes of one layout class kept for the next to be made: laying
// a paragraph out makes a line, a segment and a block for every line and
// frees as many of the last layout's, and at that rate the allocator's own
// bookkeeping is a good part of the work. Each thread keeps its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

template <typename T>
class KrLayoutNodePool {
 public:
  static void *take(size_t size) {
    Pool &pool = the();
    if (size == sizeof(T) && pool.count > 0) return pool.nodes[--pool.count];
    return ::operator new(size);
  }
  static void give(void *node, size_t size) {
    Pool &pool = the();
    if (size == sizeof(T) && pool.count < kKept) {
      pool.nodes[pool.count++] = node;
      return;
    }
    ::operator delete(node);
  }

 private:
  // Enough for the lines of a long paragraph.
  static constexpr uint32_t kKept = 256;
  struct Pool {
    void *nodes[kKept];
    uint32_t count = 0;
    ~Pool() {
      while (count > 0) ::operator delete(nodes[--count]);
    }
  };
  static Pool &the() {
    static thread_local Pool pool;
    return pool;
  }
};

// The allocation functions of a class whose nodes the pool keeps.
#define KR_LAYOUT_NODE_POOLED(T)                                                               \
  static void *operator new(size_t size) { return KrLayoutNodePool<T>::take(size); }           \
  static void operator delete(void *node, size_t size) { KrLayoutNodePool<T>::give(node, size); }
