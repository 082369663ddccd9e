// The reader's face: a long text is read with its list apart, and where that cannot be sure,
// or finds a fault of the text, one reading of the whole text gives the reading. Where the
// fault was met in the list, every bar before it read without one, that reading passes over
// those bars: it is made to name the fault, and a refused record keeps no bars.

#include "app/reader/host_records.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "app/reader/event_walk.h"
#include "app/reader/handed_reading.h"
#include "app/reader/long_list.h"

namespace chartview {

namespace {
// Parser buffers grow to the largest event and would stay that large; beyond this size they
// go as soon as the event is read, so that a huge event leaves nothing behind.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;
}  // namespace

HostRecordReader::HostRecordReader(std::size_t windowBytes, std::size_t partBytes, unsigned readers)
    : parsers_(std::make_unique<reading::Parsers>()),
      windowBytes_(std::max<std::size_t>(windowBytes, 1)),
      partBytes_(std::max<std::size_t>(partBytes, 1)) {
  setReaders(readers);
}
HostRecordReader::~HostRecordReader() = default;

void HostRecordReader::setReaders(unsigned readers) {
  readers_ = std::min(readers > 0 ? readers : std::thread::hardware_concurrency(), kMostReaders);
  readers_ = std::max(readers_, 1u);
}

SharedText makePayload(std::string_view text) {
  std::string payload;
  payload.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  payload.assign(text);
  return shareText(std::move(payload));
}

EventReading HostRecordReader::read(const SharedText& text, bool listMembers) {
  lastReadInWindows_ = false;
  lastReadInParts_ = 1;
  lastReadThreads_ = 0;
  // Bars refer to the text by 32-bit offsets.
  if (text->size() > std::numeric_limits<std::uint32_t>::max()) {
    EventReading out;
    out.invalid = out.invalidFromRoot = "the event is larger than 4 GiB";
    out.record.rejection = out.invalid;
    return out;
  }
  // A byte-order mark says only that the text is UTF-8, which JSON text is anyway; editors
  // write one, and it is no part of the value.
  const std::size_t textOffset = text->text().starts_with("\xEF\xBB\xBF") ? 3 : 0;
  const std::string_view json = text->text().substr(textOffset);
  EventReading out;
  if (json.size() > windowBytes_) {
    reading::LongListReading apart = reading::readLongList(
        *parsers_, text, json, textOffset, listMembers, {windowBytes_, partBytes_, readers_});
    lastReadThreads_ = apart.threadsStarted;
    if (apart.reading) {
      lastReadInWindows_ = true;
      lastReadInParts_ = apart.parts;
      out = std::move(*apart.reading);
    } else {
      // Threads help only with a list long enough to be read in parts, as the header says.
      const unsigned helpers = json.size() >= 2 * partBytes_ ? readers_ : 1;
      lastReadThreads_ +=
          reading::prepareIndexForWholeText(*parsers_, json, helpers, apart.structuralsPerByte);
      out = readWhole(text, listMembers, !apart.listReadPastTheFault,
                      apart.textFaultInBar.value_or(0));
    }
  } else {
    // A short text read without fault does not need its list counted. Counted, a fault of the
    // list's own shape is named before one inside an element ahead of it, so a text with a
    // fault in its list is read again with it counted, which names the fault as it has
    // always been named; a fault anywhere else is named alike either way.
    std::optional<std::size_t> textFaultInBar;
    out = readWhole(text, listMembers, false, 0, &textFaultInBar);
    if (textFaultInBar) out = readWhole(text, listMembers, true, *textFaultInBar);
  }
  shrinkAfter(text);
  return out;
}

EventReading HostRecordReader::readWhole(const SharedText& text, bool listMembers,
                                         bool countBarsFirst, std::size_t barsToPassOver,
                                         std::optional<std::size_t>* textFaultInBar) {
  // Read whole, the text is parsed where it lies when the parser may read past its end, and
  // otherwise from a copy with that room: the same bytes at the same places.
  const std::size_t textOffset = text->text().starts_with("\xEF\xBB\xBF") ? 3 : 0;
  SharedText whole = text;
  if (text->readablePast() < simdjson::SIMDJSON_PADDING) whole = makePayload(text->text());
  const std::string_view json = whole->text().substr(textOffset);
  EventReading out;
  reading::EventWalk walk(whole, out, listMembers);
  try {
    reading::od::document document;
    const std::size_t capacity = json.size() + whole->readablePast();
    auto error = reading::reserve(parsers_->whole, json.size());
    if (!error) error = parsers_->whole.iterate(json, capacity).get(document);
    if (error == simdjson::MEMALLOC) {
      out.invalid = out.invalidFromRoot =
          std::string("out of memory for the event: ") + simdjson::error_message(error);
      out.record.rejection = out.invalid;
      return out;
    }
    reading::check(error);
    if (countBarsFirst) walk.countBarsFirst();
    walk.passOverBars(barsToPassOver);
    walk.readFrom(document, json, textOffset);
    walk.readRoot();
  } catch (const reading::NotJson& e) {
    // What the walk found before the fault stays in the reading: whether it is a record, and
    // the members before it.
    reading::describeNotJson(e, json, out);
    if (textFaultInBar) *textFaultInBar = walk.textFaultInBar();
    return out;
  }
  // Bars passed over for a fault that the whole text does not hold after all: only a reading
  // of every bar can give the record.
  if (walk.passedOverBars()) return readWhole(text, listMembers, true);
  walk.conclude();
  return out;
}

void HostRecordReader::shrinkAfter(const SharedText& text) {
  reading::Parsers& p = *parsers_;
  if (text->size() > kKeptBufferBytes) p.whole = reading::od::parser();
  const std::size_t keptWindow = 4 * windowBytes_ + kKeptBufferBytes;
  if (p.window.capacity() > keptWindow) {
    p.windowParser = reading::od::parser();
    p.window = std::string();
  }
  if (p.outline.capacity() > kKeptBufferBytes) p.outline = std::string();
  for (auto& part : p.parts) {
    if (part->window.capacity() > keptWindow) {
      part->parser = reading::od::parser();
      part->window = std::string();
    }
  }
}

HostRecord HostRecordReader::readBarChartSetData(SharedText fields,
                                                 std::shared_ptr<const HandedReading> handed) {
  if (!fields) return HostRecord{true, std::nullopt, {}};
  if (handed && handed->text == fields) return handed->record;
  handed.reset();
  return read(fields, false).record;
}

}  // namespace chartview
