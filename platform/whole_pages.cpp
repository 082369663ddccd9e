// The page size is the system's (POSIX sysconf); without POSIX no page is known.

#include "platform/whole_pages.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace chartview {

PageRange wholePagesWithin(const void* data, std::size_t size) {
#if defined(__unix__) || defined(__APPLE__)
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || size == 0) return {};
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  return {(start + page - 1) / page * page, (start + size) / page * page};
#else
  (void)data;
  (void)size;
  return {};
#endif
}

}  // namespace chartview
