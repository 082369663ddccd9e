// Giving a mapped text's pages back, the one part of the text that asks the system; away from
// Linux it does nothing.

#include "platform/event_text.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/whole_pages.h"

namespace chartview {

void EventText::releaseResidentPages() const {
#if defined(__linux__)
  if (pages_ != Pages::FromFile || text_.empty()) return;
  // Only the pages wholly inside the text: the rest of the mapping is not this text's to drop.
  const PageRange pages = wholePagesWithin(text_.data(), text_.size());
  // A private mapping of a file that was never written reads from the file again where its
  // pages were dropped: no byte of the text changes. Refused, the pages simply stay.
  if (!pages.empty()) (void)::madvise(pages.start(), pages.size(), MADV_DONTNEED);
#endif
}

}  // namespace chartview
