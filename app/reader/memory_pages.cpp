// Both asks go to Linux's madvise; elsewhere they do nothing.

#include "app/reader/memory_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace chartview {

#if defined(__linux__)
namespace {

// Asks `advice` of the whole pages inside `memory`.
void adviseWholePages(std::span<std::byte> memory, int advice) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || memory.empty()) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto start = reinterpret_cast<std::uintptr_t>(memory.data());
  const std::uintptr_t begin = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + memory.size()) / page * page;
  // An older kernel refuses what it does not know, which is as good as not asking.
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

}  // namespace
#endif

void preparePagesForWriting(std::span<std::byte> memory) {
#if defined(__linux__)
#if defined(MADV_POPULATE_WRITE)
  constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
  constexpr int kPopulateWrite = 23;  // Linux's number, which older C libraries do not name
#endif
  adviseWholePages(memory, kPopulateWrite);
#else
  (void)memory;
#endif
}

void givePagesBack(std::span<std::byte> memory) {
#if defined(__linux__)
  adviseWholePages(memory, MADV_DONTNEED);
#else
  (void)memory;
#endif
}

}  // namespace chartview
