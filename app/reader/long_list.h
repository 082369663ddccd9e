#pragma once

// An event whose text is longer than a window, read with its list of bars apart from the
// rest: in windows, so that the parser's index of the whole text is never held at once, or
// in parts, each on a thread of its own. Either reads as a reading of the whole text does,
// or says that it cannot be sure to, which is also the case for any text that is not JSON:
// then the whole text is to be read, and it says why in its own words.

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/reader/host_records.h"
#include "app/reader/parsers.h"

namespace chartview::reading {

struct LongListOptions {
  std::size_t windowBytes;
  std::size_t partBytes;
  unsigned readers;  // at least 1: the calling thread, and as many more as this less one
};

struct LongListReading {
  std::optional<EventReading> reading;  // none where only the whole text can tell
  // Without a reading: the element of the list of bars in which a fault of the text was met,
  // every element before it read without one, where that is known.
  std::optional<std::size_t> textFaultInBar;
  // With it, whether every element after it was read too (EventWalk::listReadPastTheFault).
  bool listReadPastTheFault = false;
  // Of the list's first window, its structural characters a byte; 0 where none was indexed.
  double structuralsPerByte = 0;
  std::size_t parts = 1;  // into how many parts the list was cut
  std::size_t threadsStarted = 0;
};

// How many bars the list from `first` on holds, judged by its first 256 KiB: as many as
// there are commas between records there ("},{"), in proportion, but never more than the
// text can hold, however the sample misleads (texts that hold "},{", long bars that come
// late). None where it finds none.
std::size_t estimatedBarCount(std::string_view json, std::size_t first);

// Where the whole text is to be read after its list was read apart, the pages of the index
// it is to fill are made ready by `readers` threads, the calling one included, each a share:
// fresh, they would cost the calling thread a fault each as the text is indexed, which costs
// more than asking for them at once even on that thread alone. The index's size is judged by
// `structuralsPerByte`. Returns how many threads it started.
std::size_t prepareIndexForWholeText(Parsers& parsers, std::string_view json, unsigned readers,
                                     double structuralsPerByte);

LongListReading readLongList(Parsers& parsers, const SharedText& text, std::string_view json,
                             std::size_t textOffset, bool listMembers,
                             const LongListOptions& options);

}  // namespace chartview::reading
