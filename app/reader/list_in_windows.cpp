// A list of bars read a window of the text at a time. A window is "[" and the elements from
// the one after a comma on: those that end before the window does are read as a reading of
// the whole text reads them, and the one that the window's end cuts is read again in the
// next window.

#include <algorithm>
#include <new>
#include <optional>
#include <span>

#include "app/reader/event_walk.h"
#include "app/reader/memory_pages.h"
#include "app/reader/text_windows.h"

namespace chartview::reading {

std::size_t windowEnd(std::string_view json, std::size_t from, std::size_t window) {
  if (window >= json.size() - from) return json.size();
  std::size_t cut = from + window;
  while (cut > from && (static_cast<unsigned char>(json[cut]) & 0xC0) == 0x80) --cut;
  while (cut > from && json[cut - 1] == '\\') --cut;
  return cut;
}

bool indexWindow(od::parser& parser, std::string& buffer, std::string_view opening,
                 std::string_view part, std::string_view closing, od::document& document) {
  buffer.assign(opening).append(part);
  const std::size_t partEnd = buffer.size();
  buffer.append(closing);
  std::size_t length = buffer.size();
  buffer.append(simdjson::SIMDJSON_PADDING + 1, ' ');
  if (reserve(parser, length + closing.size() + 1)) return false;
  auto error = parser.iterate(buffer.data(), length, buffer.size()).get(document);
  if (error == simdjson::UNCLOSED_STRING && !closing.empty()) {
    buffer[partEnd] = '"';
    buffer.replace(partEnd + 1, closing.size(), closing);
    length = partEnd + 1 + closing.size();
    error = parser.iterate(buffer.data(), length, buffer.size()).get(document);
  }
  return !error;
}

namespace {

// The first token of `buffer` from `at` on.
const char* firstToken(const std::string& buffer, std::size_t at) {
  while (at < buffer.size() && isSpace(buffer[at])) ++at;
  return buffer.data() + at;
}

// Whether the element of the list that begins at `from` ends before `cut`: a record or a list
// whose closing bracket is inside the window. Of any other value the end is not looked for.
bool faultLiesBefore(std::string_view json, std::size_t from, std::size_t cut) {
  const std::size_t length = endOfFirstValue(json.substr(from, cut - from));
  return length != std::string_view::npos && from + length < cut;
}

// Room for `count` items in `list`, or false where it cannot be had: the guess may be large.
template <class List>
bool reserved(List& list, std::size_t count) {
  try {
    list.reserve(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> EventWalk::readPartOfBars(od::parser& parser, std::string& buffer,
                                                     std::string_view json, std::size_t textOffset,
                                                     const Part& part, std::size_t windowBytes) {
  const bool afterComma = json[part.open] == ',';
  apartListOffset_ = part.open;
  const std::size_t first = part.open + 1;
  const std::size_t end = std::min(part.stop, json.size());
  std::size_t from = first, index = 0, window = windowBytes;
  const auto abandoned = [&] {
    return part.firstFaultyPart &&
           part.firstFaultyPart->load(std::memory_order_relaxed) < part.number;
  };
  for (;;) {
    elementsRead_ = index;
    if (from >= end || abandoned()) return std::nullopt;
    const std::size_t cut = std::min(windowEnd(json, from, window), end);
    if (cut == from) {
      window *= 2;
      continue;
    }
    od::document document;
    if (!indexWindow(parser, buffer, "[", json.substr(from, cut - from), "]", document)) {
      return std::nullopt;
    }
    const std::size_t windowFrom = from;
    readFrom(document, buffer, textOffset + windowFrom - 1);
    cut_ = buffer.data() + 1 + (cut - windowFrom);
    od::array list;
    if (document.get_array().get(list)) return std::nullopt;
    const std::size_t readBefore = index;
    const WindowRead read = readWindow(list, buffer, windowFrom, index, from, part.stop);
    cut_ = nullptr;
    elementsRead_ = index;
    // A window read without fault tells how the text is made, as one with a fault may not.
    if (structuralsPerByte_ == 0 && !read.faulted)
      structuralsPerByte_ = reading::structuralsPerByte(parser, cut - windowFrom + 2);
    if (read.partEnded) return part.stop;
    // (An element is looked for within a window's length only: in a window widened for a
    // long element, or where a quote is missing, the bytes scanned would be the widened ones,
    // again and again.)
    if (read.faulted && faultLiesBefore(json, from, std::min(cut, from + windowBytes))) {
      // The element the fault is in lies whole inside the window, which holds the same bytes
      // as the text: a wider window would meet it again. A second such fault, met reading
      // on past the first, ends the reading: the first is the one to name.
      if (textFaultInBar_) return std::nullopt;
      textFaultInBar_ = index;
      if (!readsOnPastTheFault(json, part, windowBytes, from, index)) return std::nullopt;
      window = windowBytes;
      continue;
    }
    if (read.cutShort && cut == end) return std::nullopt;
    if (read.close) {
      // A window that begins after a comma holds an element: "[1,]" is no list.
      if (index == readBefore && (windowFrom != first || afterComma)) return std::nullopt;
      if (part.stop != std::string_view::npos) return std::nullopt;
      if (textFaultInBar_) {
        // A close that a fault follows is none.
        listReadPastTheFault_ = !read.faulted;
        return std::nullopt;
      }
      return read.close;
    }
    if (index == readBefore) {
      window *= 2;  // an element longer than the window
    } else {
      window = windowBytes;
      if (readBefore == 0) reserveLikeTheBarsRead(from - first, end - from);
    }
  }
}

bool EventWalk::readsOnPastTheFault(std::string_view json, const Part& part,
                                    std::size_t windowBytes, std::size_t& from,
                                    std::size_t& index) {
  constexpr std::size_t kWindowsReadOn = 16;
  if (part.stop != std::string_view::npos || json.size() - from > kWindowsReadOn * windowBytes) {
    return false;
  }
  std::size_t after = from + endOfFirstValue(json.substr(from));
  while (after < json.size() && isSpace(json[after])) ++after;
  if (after < json.size() && json[after] == ']') {
    listReadPastTheFault_ = true;
    return false;
  }
  if (after >= json.size() || json[after] != ',') return false;
  // The elements after it are visited only, as after a bar that refuses the record: this
  // walk gives no record.
  noteBar(index, " is not JSON");
  from = after + 1;
  ++index;
  return true;
}

EventWalk::WindowRead EventWalk::readWindow(od::array& list, const std::string& buffer,
                                            std::size_t windowFrom, std::size_t& index,
                                            std::size_t& from, std::size_t stop) {
  const auto jsonPlace = [&](const char* at) {
    return windowFrom + static_cast<std::size_t>(at - buffer.data()) - 1;
  };
  WindowRead read;
  std::size_t poolSize = pool_.size();
  bool refusedBefore = !problems_[kBars].empty();
  try {
    for (auto item : list) {
      poolSize = pool_.size();
      refusedBefore = !problems_[kBars].empty();
      check(item.error());
      const char* next = readElement(item.value_unsafe(), index);
      if (!next) {
        read.cutShort = true;
        break;
      }
      ++index;
      if (*next == ',') {
        from = jsonPlace(next) + 1;
        if (from == stop) {
          read.partEnded = true;
          return read;
        }
      } else {
        read.close = jsonPlace(next);
      }
    }
    // A list that ends before any element in this window ends at its first token, unless
    // that is the bracket closing the copy.
    if (!read.cutShort && !read.close) {
      const char* token = firstToken(buffer, 1);
      if (token < cut_) {
        read.close = jsonPlace(token);
      } else {
        read.cutShort = true;
      }
    }
  } catch (NotJson&) {
    read.cutShort = true;
    read.faulted = true;
  }
  if (read.cutShort) {
    // The element cut is read again in the next window, from where it began.
    pool_.resize(poolSize);
    if (!refusedBefore) forgetBarFault();
  }
  return read;
}

bool EventWalk::roomForBars(std::size_t count) {
  return reserved(bars_, count);
}

bool EventWalk::roomForColours(std::size_t count) {
  return reserved(colours_, count);
}

void EventWalk::appendPart(EventWalk& part) {
  tooDeep_ = tooDeep_ || part.tooDeep_;
  // The first bar that refuses the record is the one named, placed in the whole list.
  if (problems_[kBars].empty() && part.barFaultIndex_) {
    noteBar(bars_.size() + *part.barFaultIndex_, part.barFaultRest_);
  }
  if (hasFault()) {
    bars_ = {};
    pool_ = {};
  } else {
    const auto poolStart = static_cast<std::uint32_t>(pool_.size());
    pool_ += part.pool_;
    const std::vector<BarColour> partColours = part.colours_.take();
    // The part's colours are added as this walk would have added them, bar after bar, until
    // the colours this table looks for are the part's own: from there on the part kept what
    // this walk would keep, and its table joins this one as it is, each bar's colour moved
    // by the same number of places. Distinct colours get there within a few bars.
    std::size_t partKept = 0;  // of the part's colours, those its bars have shown so far
    std::optional<std::size_t> joinedAt;
    ColourIndex lastOfPart = kNoColour, lastHere = kNoColour;
    const auto colourHere = [&](ColourIndex index) {
      // A colour held in place is the same in every table.
      if (index == kNoColour || inPlace(index)) return index;
      if (joinedAt) return static_cast<ColourIndex>(index - partKept + *joinedAt);
      partKept = std::max<std::size_t>(partKept, std::size_t{index} + 1);
      // A colour added just before is found again without a search: adding it again would
      // change nothing.
      if (index != lastOfPart) {
        lastOfPart = index;
        lastHere = colours_.add(partColours[index]);
      }
      const ColourIndex here = lastHere;
      if (colours_.endsAs(partColours, partKept)) {
        joinedAt = colours_.size();
        colours_.keepAsTheyAre(std::span(partColours).subspan(partKept));
      }
      return here;
    };
    const auto moved = [&](Scalar& s) {
      if (s.kind == Scalar::Kind::Text) s.text.offset += poolStart;
    };
    // The part's pages go back as they are copied: its allocator might keep them a while,
    // and the whole list and every part held at once would be twice the bars.
    constexpr std::size_t kChunk = std::size_t{1} << 13;
    const std::span<Bar> from(part.bars_);
    for (std::size_t at = 0; at < from.size(); at += kChunk) {
      const std::span<Bar> chunk = from.subspan(at, std::min(kChunk, from.size() - at));
      // Moved where they are, while the chunk is in the cache, then copied as one block.
      for (Bar& bar : chunk) {
        moved(bar.xLabel);
        moved(bar.time);
        bar.color1 = colourHere(bar.color1);
        bar.color2 = colourHere(bar.color2);
      }
      bars_.insert(bars_.end(), chunk.begin(), chunk.end());
      givePagesBack(std::as_writable_bytes(chunk));
    }
  }
  part.bars_ = {};
  part.pool_ = {};
}

}  // namespace chartview::reading
