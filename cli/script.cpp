// Here: bytes split into lines (a long line read where it lies, or given its room at once), and
// each line checked as an entry.

#include "cli/script.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "app/reader/handed_reading.h"
#include "app/reader/host_records.h"

namespace chartview {

namespace {

// The first member of a name counts, as a lookup by key finds it.
const EventMember* member(const EventReading& entry, std::string_view key) {
  for (const EventMember& m : entry.members)
    if (m.key == key) return &m;
  return nullptr;
}

double number(const EventReading& entry, std::string_view key, std::int64_t line) {
  const EventMember* m = member(entry, key);
  if (!m || m->kind != EventMember::Kind::Number) {
    throw ScriptError(line, "\"" + std::string(key) + "\" must be a number");
  }
  return m->number;
}

std::string text(const EventMember& m, std::int64_t line) {
  if (m.kind != EventMember::Kind::Text)
    throw ScriptError(line, "\"" + m.key + "\" must be a text");
  return m.text;
}

// Lines are read the way the host bridge reads an event, in one pass that also builds the
// event's record, so that the record goes along with the event and its text is read once.
// A line nested deeper than the bridge takes is still a well-formed line: the app refuses
// its event with its own log line. An event keeps the line's text as its record.
ScriptEntry parseEntry(HostRecordReader& reader, SharedText fields, std::int64_t line) {
  EventReading entry = reader.read(fields, true);
  if (!entry.invalidFromRoot.empty()) throw ScriptError(line, entry.invalidFromRoot);
  if (!entry.isRecord) throw ScriptError(line, "an entry must be a JSON object");

  ScriptEntry out;
  out.line = line;
  out.at = number(entry, "at", line);
  int actions = 0;
  if (const EventMember* value = member(entry, "event")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Event;
    out.name = text(*value, line);
  }
  if (const EventMember* value = member(entry, "touch")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Touch;
    const auto phase = touchPhaseFromName(text(*value, line));
    if (!phase) throw ScriptError(line, "\"touch\" must be began, moved, ended or canceled");
    out.phase = *phase;
    out.x = number(entry, "x", line);
    out.y = number(entry, "y", line);
  }
  if (const EventMember* value = member(entry, "snapshot")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Snapshot;
    out.name = text(*value, line);
  }
  if (const EventMember* value = member(entry, "tree")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Tree;
    out.name = text(*value, line);
  }
  if (const EventMember* value = member(entry, "accessibility")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Accessibility;
    out.name = text(*value, line);
  }
  if (const EventMember* value = member(entry, "call")) {
    ++actions;
    out.kind = ScriptEntry::Kind::Call;
    out.name = text(*value, line);
    if (const EventMember* args = member(entry, "args")) {
      if (args->kind != EventMember::Kind::List || !args->onlyNumbers) {
        throw ScriptError(line, "\"args\" must be a list of numbers");
      }
      out.args = args->numbers;
    }
  }
  if (actions != 1) {
    throw ScriptError(
        line, "an entry needs exactly one of event, touch, snapshot, tree, accessibility, call");
  }
  if (out.kind == ScriptEntry::Kind::Event) {
    // Every other field travels with it, in the text that was read, with what was read.
    out.fields = fields;
    out.parsed = std::make_shared<HandedReading>(std::move(fields), std::move(entry.record));
  }
  return out;
}

// Bytes read from the source at a time.
constexpr std::size_t kReadBytes = std::size_t{1} << 16;

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

ScriptLineReader::ScriptLineReader(Source source, Remaining remaining, MapLine mapLine)
    : source_(std::move(source)),
      remaining_(std::move(remaining)),
      mapLine_(std::move(mapLine)),
      buffer_(kReadBytes) {}

// A line of a million bars is fifty megabytes. Read where it lies in the file, it is not
// copied, and takes none of the fresh memory that a copy would first have to be given.
std::optional<ScriptLine> ScriptLineReader::takeLineInPlace(std::int64_t number) {
  // A line that could not be had in place once is read on: asked again at each read, the
  // source would look through the rest of the file each time.
  if (!mapLine_ || inPlaceTried_) return std::nullopt;
  inPlaceTried_ = true;
  const std::size_t lineStart = given_ - (end_ - begin_) - line_.size();
  std::optional<LineInPlace> mapped = mapLine_(lineStart);
  if (!mapped) return std::nullopt;
  // The source goes on after the line; what the buffer held of it is let go.
  given_ = lineStart + mapped->bytes;
  begin_ = end_ = 0;
  line_ = std::string();
  collecting_ = false;
  lineNumber_ = number;
  return ScriptLine{std::move(mapped->text), number};
}

// A line of a million bars is fifty megabytes: grown by doubling, it would be copied and
// fresh memory touched twice over. Where the source knows what is left, the line gets room
// for all of it at once; one that ends much sooner is trimmed when it does.
void ScriptLineReader::reserveForLongLine(std::size_t inBuffer) {
  if (!remaining_) return;
  const std::optional<std::size_t> left = remaining_();
  if (!left || *left > std::numeric_limits<std::uint32_t>::max()) return;
  const std::size_t wanted = line_.size() + inBuffer + *left + simdjson::SIMDJSON_PADDING;
  if (wanted <= line_.capacity()) return;
  try {
    line_.reserve(wanted);
  } catch (const std::bad_alloc&) {
    // Not at once, then: the line grows as it arrives, as far as memory goes.
  }
}

bool ScriptLineReader::fill() {
  if (atEnd_) return false;
  begin_ = end_ = 0;
  const std::size_t n = source_(buffer_.data(), buffer_.size());
  if (n == kNothingYet) return false;
  if (n == 0) atEnd_ = true;
  end_ = n;
  given_ += n;
  return n > 0;
}

std::optional<ScriptLine> ScriptLineReader::next() {
  for (;;) {
    if (begin_ == end_ && !fill()) {
      // The last line may end without a line break.
      if (!atEnd_ || !collecting_) return std::nullopt;
    } else if (!collecting_) {
      // Runs of empty lines are counted without being collected, eight at a time where they
      // can be.
      constexpr std::uint64_t kEightLineBreaks = 0x0A0A0A0A0A0A0A0AULL;
      for (std::uint64_t word = 0; end_ - begin_ >= sizeof word; begin_ += sizeof word) {
        std::memcpy(&word, buffer_.data() + begin_, sizeof word);
        if (word != kEightLineBreaks) break;
        lineNumber_ += sizeof word;
      }
      while (begin_ < end_ && buffer_[begin_] == '\n') {
        ++lineNumber_;
        ++begin_;
      }
      if (begin_ == end_) continue;
      collecting_ = true;
      inPlaceTried_ = false;
      line_.clear();
    }
    const std::int64_t number = lineNumber_ + 1;
    try {
      if (begin_ < end_) {
        const char* from = buffer_.data() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
        const std::size_t length =
            newline ? static_cast<std::size_t>(newline - from) : end_ - begin_;
        // Only a line longer than a read is worth room for the rest: a short one that runs
        // over the end of the buffer would take, and let go of, as much as the file holds.
        if (!newline && line_.size() + length >= kReadBytes) {
          if (std::optional<ScriptLine> inPlace = takeLineInPlace(number)) {
            if (isBlank(inPlace->text->text())) continue;
            return inPlace;
          }
          reserveForLongLine(length);
        }
        line_.append(from, length);
        begin_ += length;
        if (!newline) continue;
        ++begin_;
      }
      const std::size_t needed = line_.size() + simdjson::SIMDJSON_PADDING;
      if (line_.capacity() > 2 * needed && line_.capacity() - needed > kReadBytes) {
        std::string trimmed;
        trimmed.reserve(needed);
        trimmed.assign(line_);
        line_.swap(trimmed);
      }
      line_.reserve(needed);
    } catch (const std::bad_alloc&) {
      line_ = std::string();
      throw ScriptError(number, "the line is too long to hold in memory");
    } catch (const std::length_error&) {
      line_ = std::string();
      throw ScriptError(number, "the line is too long to hold in memory");
    }
    collecting_ = false;
    lineNumber_ = number;
    if (isBlank(line_)) continue;
    ScriptLine line{shareText(std::move(line_)), number};
    line_ = std::string();
    return line;
  }
}

bool ScriptLineReader::finished() const {
  return atEnd_ && !collecting_ && begin_ == end_;
}

struct ScriptParser::Parsers {
  HostRecordReader reader;
};

ScriptParser::ScriptParser() : parsers_(std::make_unique<Parsers>()) {}
ScriptParser::~ScriptParser() = default;

ScriptEntry ScriptParser::parse(ScriptLine line) {
  const std::int64_t number = line.number;
  ScriptEntry entry;
  try {
    entry = parseEntry(parsers_->reader, std::move(line.text), number);
  } catch (const std::bad_alloc&) {
    // The parsers may be left holding what they had; they start afresh.
    parsers_ = std::make_unique<Parsers>();
    throw ScriptError(number, "the line is too long to parse in the memory at hand");
  }
  if (!(entry.at <= kLatestClockMs)) {
    throw ScriptError(number, "\"at\" must be at most 2^53 ms (9007199254740992)");
  }
  if (lastAt_ && entry.at < *lastAt_) throw ScriptError(number, "\"at\" must not decrease");
  lastAt_ = entry.at;
  return entry;
}

std::vector<ScriptEntry> parseScript(std::string text) {
  std::size_t offset = 0;
  ScriptLineReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, text.size() - offset);
    std::memcpy(buffer, text.data() + offset, n);
    offset += n;
    return n;
  });
  ScriptParser parser;
  std::vector<ScriptEntry> entries;
  while (std::optional<ScriptLine> line = reader.next()) {
    entries.push_back(parser.parse(std::move(*line)));
  }
  return entries;
}

}  // namespace chartview
