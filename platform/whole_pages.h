#pragma once

// The whole pages of memory that lie inside a span of bytes: what a request about pages to the
// system (madvise) may name without touching the bytes on either side of the span.

#include <cstddef>
#include <cstdint>

namespace chartview {

struct PageRange {
  std::uintptr_t begin = 0, end = 0;
  bool empty() const { return end <= begin; }
  std::size_t size() const { return empty() ? 0 : end - begin; }
  void* start() const { return reinterpret_cast<void*>(begin); }
};

// Empty where the span holds no whole page, or where the page size cannot be known.
PageRange wholePagesWithin(const void* data, std::size_t size);

}  // namespace chartview
