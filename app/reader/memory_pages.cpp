// Both asks go to Linux's madvise; elsewhere they do nothing.

#include "app/reader/memory_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/whole_pages.h"

namespace chartview {

#if defined(__linux__)
namespace {

// Asks `advice` of the whole pages inside `memory`.
void adviseWholePages(std::span<std::byte> memory, int advice) {
  const PageRange pages = wholePagesWithin(memory.data(), memory.size());
  // An older kernel refuses what it does not know, which is as good as not asking.
  if (!pages.empty()) (void)madvise(pages.start(), pages.size(), advice);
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
