// Shared vocabulary of the foundation: fixed-width integers and the span type.
// Both the portable and the Win32-facing sides include this, so it holds no
// wchar_t and no long: UTF-16 code units are char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

// A borrowed run of elements, passed by value.
template <typename T>
struct KrSpan {
  T *data = nullptr;
  size_t size = 0;

  constexpr KrSpan() = default;
  constexpr KrSpan(T *p, size_t n) : data(p), size(n) {}
  template <size_t N>
  constexpr KrSpan(T (&a)[N]) : data(a), size(N) {}

  constexpr T *begin() const { return data; }
  constexpr T *end() const { return data + size; }
  constexpr T &operator[](size_t i) const { return data[i]; }
  constexpr bool empty() const { return size == 0; }
};

// A range of UTF-16 code units or bytes; operations clamp it to their value.
struct KrRange {
  uint32_t offset;
  uint32_t length;
};
