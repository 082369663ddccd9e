// Giving a mapped text's pages back, the one part of the text that asks the system; away from
// Linux it does nothing.

#include "platform/event_text.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace chartview {

void EventText::releaseResidentPages() const {
#if defined(__linux__)
  if (pages_ != Pages::FromFile || text_.empty()) return;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto start = reinterpret_cast<std::uintptr_t>(text_.data());
  // Only the pages wholly inside the text: the rest of the mapping is not this text's to drop.
  const std::uintptr_t begin = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + text_.size()) / page * page;
  // A private mapping of a file that was never written reads from the file again where its
  // pages were dropped: no byte of the text changes. Refused, the pages simply stay.
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#endif
}

}  // namespace chartview
