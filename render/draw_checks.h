#pragma once

// Small checks and conversions every kind of object's drawing shares.

#include <algorithm>
#include <memory>
#include <span>

#include "platform/display.h"

namespace chartview::drawing {

template <class... T>
bool allFinite(T... values) {
  // Zero times a finite number is zero, times an infinity or NaN is NaN: one comparison for
  // them all, without a branch for each (a million bars pass here in a frame).
  return ((static_cast<double>(values) * 0.0) + ...) == 0.0;
}
inline double opacity(float alpha) {
  return std::min(1.0, static_cast<double>(alpha));
}

// A long run of children, each apart on the heap, would otherwise wait for memory one
// object after the other.
inline void prefetchAhead(std::span<const std::unique_ptr<DisplayObject>> children, std::size_t i) {
  constexpr std::size_t kAhead = 16;
  if (i + kAhead < children.size()) {
    const auto* ahead = reinterpret_cast<const char*>(children[i + kAhead].get());
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + 64);
    __builtin_prefetch(ahead + 128);
  }
}

}  // namespace chartview::drawing
