// Finding where the list of bars opens, cutting it into parts after a "},{", and reading
// the parts side by side, the threads joined before the reading returns; the reading of one
// part in windows is list_in_windows.cpp's.

#include "app/reader/long_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "app/reader/event_walk.h"
#include "app/reader/memory_pages.h"
#include "app/reader/text_windows.h"

namespace chartview::reading {

namespace {

// Where a part of a list of bars may begin, looked for from `from` on and before `until`:
// just after a comma between two records ("},{", spaces allowed). Only a guess, as a text may
// hold the same: the part before it tells whether it was one (readPartOfBars).
std::optional<std::size_t> partStartNear(std::string_view json, std::size_t from,
                                         std::size_t until) {
  until = std::min(until, json.size());
  while (from < until) {
    const void* found = std::memchr(json.data() + from, ',', until - from);
    if (!found) return std::nullopt;
    const auto comma = static_cast<std::size_t>(static_cast<const char*>(found) - json.data());
    std::size_t before = comma, after = comma + 1;
    while (before > 0 && isSpace(json[before - 1])) --before;
    while (after < json.size() && isSpace(json[after])) ++after;
    if (before > 0 && json[before - 1] == '}' && after < json.size() && json[after] == '{') {
      return comma + 1;
    }
    from = comma + 1;
  }
  return std::nullopt;
}

// Where the parts of a list of bars that opens at `open` begin, the first just after it: as
// many as there are readers, and none shorter than `partBytes`, near enough.
std::vector<std::size_t> partStarts(std::string_view json, std::size_t open, unsigned readers,
                                    std::size_t partBytes) {
  const std::size_t first = open + 1;
  const std::size_t length = json.size() - first;
  const std::size_t count = std::min<std::size_t>(readers, length / partBytes);
  std::vector<std::size_t> starts{first};
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t near = first + length / count * k;
    const std::size_t nextNear = first + length / count * (k + 1);
    if (near <= starts.back()) continue;
    if (const auto start = partStartNear(json, near, nextNear)) starts.push_back(*start);
  }
  return starts;
}

}  // namespace

std::size_t estimatedBarCount(std::string_view json, std::size_t first) {
  const std::size_t length = json.size() - first;
  const std::size_t sample = std::min<std::size_t>(length, std::size_t{1} << 18);
  std::size_t commas = 0;
  for (std::size_t at = first; const auto next = partStartNear(json, at, first + sample);) {
    ++commas;
    at = *next;
  }
  const double estimate =
      static_cast<double>(commas) * static_cast<double>(length) / static_cast<double>(sample);
  return std::min(static_cast<std::size_t>(estimate), length / kLeastBarBytes + 1);
}

namespace {

struct PartsRead {
  std::optional<std::size_t> close;  // the offset of the list's ']'; none where unsure
  // As LongListReading's, the bar counted from the list's start.
  std::optional<std::size_t> textFaultInBar;
  bool listReadPastTheFault = false;
  std::size_t threadsStarted = 0;
};

// Where parts read side by side met a fault of the text: in the first part that met one,
// when every part before it ended where the next begins.
void noteTextFaultOfParts(const EventWalk& first, bool firstEnded,
                          const std::vector<std::optional<EventWalk>>& others,
                          const std::vector<std::optional<std::size_t>>& ends, PartsRead& read) {
  if (first.textFaultInBar()) {
    read.textFaultInBar = first.textFaultInBar();
    return;
  }
  if (!firstEnded) return;
  std::size_t before = first.elementsRead();
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (others[k]->textFaultInBar()) {
      read.textFaultInBar = before + *others[k]->textFaultInBar();
      read.listReadPastTheFault = k + 1 == others.size() && others[k]->listReadPastTheFault();
      return;
    }
    if (!ends[k]) return;
    before += others[k]->elementsRead();
  }
}

void lowerTo(std::atomic<std::size_t>& lowest, std::size_t part) {
  std::size_t now = lowest.load();
  while (part < now && !lowest.compare_exchange_weak(now, part)) {
  }
}

// The other parts' bars after `walk`'s, with room made for all of them at once.
void joinParts(EventWalk& walk, std::vector<std::optional<EventWalk>>& others) {
  std::size_t count = walk.barCount();
  for (const auto& part : others) count += part->barCount();
  walk.roomForBars(count);
  std::size_t colours = walk.colourCount();
  for (const auto& part : others) colours += part->colourCount();
  walk.roomForColours(colours);
  for (auto& part : others) walk.appendPart(*part);
}

// Reads the list of bars in parts that begin at `starts`, the first with `walk`, each other
// on a thread of its own, and takes theirs after its own bars.
PartsRead readBarsInParts(EventWalk& walk, Parsers& parsers, const SharedText& text,
                          std::string_view json, std::size_t textOffset,
                          const std::vector<std::size_t>& starts, std::size_t windowBytes) {
  const std::size_t others = starts.size() - 1;
  // The parts share the window among them: all their parsers together index no more than
  // one reading in windows would, and hold no more memory.
  windowBytes = std::max<std::size_t>(windowBytes / starts.size(), 1);
  while (parsers.parts.size() < others) parsers.parts.push_back(std::make_unique<PartParser>());
  const auto stopOf = [&](std::size_t part) {
    return part + 1 < starts.size() ? starts[part + 1] : std::string_view::npos;
  };
  // The room for every bar is made at once; its pages are given as it is written. (Made
  // ready by the parts' threads, they would be held beside the parts' own bars: 40 MB more
  // at the peak for a million bars, for 5 ms.)
  const std::size_t expected = estimatedBarCount(json, starts[0]);
  walk.roomForBars(std::min(expected + expected / 16, json.size() / kLeastBarBytes + 1));
  std::vector<EventReading> unused(others);
  std::vector<std::optional<EventWalk>> walks(others);
  std::vector<std::optional<std::size_t>> ends(others);
  PartsRead read;
  std::optional<std::size_t> firstEnd;
  std::atomic<std::size_t> firstFaultyPart = starts.size();
  {
    std::vector<std::jthread> threads;
    threads.reserve(others);
    try {
      for (std::size_t k = 0; k < others; ++k) {
        walks[k].emplace(text, unused[k], false, BarsMode::ReadApart);
        threads.emplace_back([&, k] {
          const EventWalk::Part part{.open = starts[k + 1] - 1,
                                     .stop = stopOf(k + 1),
                                     .number = k + 1,
                                     .firstFaultyPart = &firstFaultyPart};
          PartParser& parser = *parsers.parts[k];
          // No exception may leave a thread; one that runs out of memory leaves its part
          // unread, and the whole text tells what went wrong.
          try {
            ends[k] = walks[k]->readPartOfBars(parser.parser, parser.window, json, textOffset, part,
                                               windowBytes);
          } catch (...) {
          }
          if (walks[k]->textFaultInBar()) lowerTo(firstFaultyPart, k + 1);
          // Its index is let go of before the bars are taken: while they are copied, the
          // reading holds no more than one in windows does.
          parser.parser = od::parser();
          parser.window = std::string();
        });
        ++read.threadsStarted;
      }
    } catch (const std::system_error&) {
      return read;  // no thread to be had: the joined threads' parts go unused
    }
    const EventWalk::Part part{
        .open = starts[0] - 1, .stop = starts[1], .number = 0, .firstFaultyPart = &firstFaultyPart};
    firstEnd = walk.readPartOfBars(parsers.windowParser, parsers.window, json, textOffset, part,
                                   windowBytes);
    if (walk.textFaultInBar()) lowerTo(firstFaultyPart, 0);
  }
  const bool firstEnded = firstEnd == starts[1];
  const bool allEnded =
      firstEnded && std::all_of(ends.begin(), ends.end(), [](const auto& end) { return end; });
  if (!allEnded) {
    noteTextFaultOfParts(walk, firstEnded, walks, ends, read);
    return read;
  }
  joinParts(walk, walks);
  read.close = ends.back();
  return read;
}

// Where the list of bars opens: a walk over the beginning of the text stops there. The
// beginning grows until it holds the list, up to all but the last byte of the text.
std::optional<std::size_t> findList(Parsers& parsers, const SharedText& text, std::string_view json,
                                    std::size_t textOffset, std::size_t windowBytes) {
  // A record mostly begins with its list, so the first look is a short one.
  for (std::size_t prefix = std::min<std::size_t>(windowBytes, 4096);; prefix *= 2) {
    const bool lastTry = prefix >= json.size() - 1;
    const std::size_t cut = windowEnd(json, 0, std::min(prefix, json.size() - 1));
    od::document document;
    if (indexWindow(parsers.windowParser, parsers.window, "", json.substr(0, cut), "}", document)) {
      EventReading ignored;
      EventWalk locate(text, ignored, false, BarsMode::Locate);
      locate.readFrom(document, parsers.window, textOffset);
      try {
        // The beginning, closed, may read as a whole event: that says nothing of the rest.
        locate.readRoot();
      } catch (const NotJson&) {
        // Not far enough, or not JSON; or the list was found before the cut.
      }
      if (locate.unsure()) return std::nullopt;
      if (locate.listOffset()) return locate.listOffset();
    }
    if (lastTry) return std::nullopt;
  }
}

}  // namespace

std::size_t prepareIndexForWholeText(Parsers& parsers, std::string_view json, unsigned readers,
                                     double perByte) {
  if (perByte <= 0 || reserve(parsers.whole, json.size())) return 0;
  const std::span<std::byte> room = indexRoom(parsers.whole, json.size(), perByte);
  const std::size_t share = room.size() / readers + 1;
  const auto shareOf = [&](std::size_t k) {
    const std::size_t from = std::min(k * share, room.size());
    return room.subspan(from, std::min(share, room.size() - from));
  };
  std::size_t started = 0;
  std::vector<std::jthread> threads;
  try {
    for (std::size_t k = 1; k < readers; ++k) {
      threads.emplace_back([&shareOf, k] { preparePagesForWriting(shareOf(k)); });
      ++started;
    }
  } catch (const std::system_error&) {
    // The shares of threads not had are made ready as the text is indexed.
  }
  preparePagesForWriting(shareOf(0));
  return started;
}

LongListReading readLongList(Parsers& parsers, const SharedText& text, std::string_view json,
                             std::size_t textOffset, bool listMembers,
                             const LongListOptions& options) {
  LongListReading result;
  const auto open = findList(parsers, text, json, textOffset, options.windowBytes);
  if (!open) return result;
  EventReading out;
  EventWalk walk(text, out, listMembers, BarsMode::ReadApart);
  std::optional<std::size_t> close;
  const auto starts = partStarts(json, *open, options.readers, options.partBytes);
  if (starts.size() > 1) {
    const PartsRead read =
        readBarsInParts(walk, parsers, text, json, textOffset, starts, options.windowBytes);
    result.threadsStarted = read.threadsStarted;
    result.textFaultInBar = read.textFaultInBar;
    result.listReadPastTheFault = read.listReadPastTheFault;
    result.structuralsPerByte = walk.structuralsPerByte();
    if (!read.close) return result;
    close = read.close;
    result.parts = starts.size();
  } else {
    close = walk.readPartOfBars(parsers.windowParser, parsers.window, json, textOffset,
                                {.open = *open}, options.windowBytes);
    result.textFaultInBar = walk.textFaultInBar();
    result.listReadPastTheFault = walk.listReadPastTheFault();
    result.structuralsPerByte = walk.structuralsPerByte();
    if (!close) return result;
  }
  od::document document;
  if (!indexWindow(parsers.windowParser, parsers.outline, json.substr(0, *open + 1),
                   json.substr(*close), "", document)) {
    return result;
  }
  walk.readFrom(document, parsers.outline, textOffset);
  try {
    walk.readRoot();
  } catch (const NotJson&) {
    return result;
  }
  if (walk.unsure()) return result;
  walk.conclude();
  result.reading = std::move(out);
  return result;
}

}  // namespace chartview::reading
