#include "cli/script.h"

#include <simdjson.h>

#include "app/host_fields.h"
#include "app/host_records.h"

namespace chartview {

namespace {

// A line longer than this is huge: it may keep the script's buffer rather than be copied out
// of it, and the reader lets go of its buffers after it.
constexpr std::size_t kHugeLineBytes = std::size_t{1} << 20;

// The first member of a name counts, as a lookup by key finds it.
const EventMember* member(const EventReading& entry, std::string_view key) {
  for (const EventMember& m : entry.members)
    if (m.key == key) return &m;
  return nullptr;
}

double number(const EventReading& entry, std::string_view key, int line) {
  const EventMember* m = member(entry, key);
  if (!m || m->kind != EventMember::Kind::Number) {
    throw ScriptError(line, "\"" + std::string(key) + "\" must be a number");
  }
  return m->number;
}

std::string text(const EventMember& m, int line) {
  if (m.kind != EventMember::Kind::Text)
    throw ScriptError(line, "\"" + m.key + "\" must be a text");
  return m.text;
}

// Lines are read the way the host bridge reads an event, in one pass that also builds the
// event's record, so that the record goes along with the event and its text is read once.
// A line nested deeper than the bridge takes is still a well-formed line: the app refuses
// its event with its own log line.
//
// `own`, if given, holds just the line: it is read where it lies and an event keeps it as its
// record, where it has the room the parser reads past the end. Other lines are copied out
// with that room.
ScriptEntry parseEntry(HostRecordReader& reader, std::string_view lineText, int line,
                       std::shared_ptr<const std::string> own) {
  std::shared_ptr<const std::string> fields = std::move(own);
  if (!fields || fields->capacity() < fields->size() + simdjson::SIMDJSON_PADDING) {
    fields = makePayload(lineText);
  }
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
    throw ScriptError(line, "an entry needs exactly one of event, touch, snapshot, tree, call");
  }
  if (out.kind == ScriptEntry::Kind::Event) {
    // Every other field travels with it, in the text that was read, with what was read.
    out.fields = fields;
    out.parsed = std::make_shared<HostFields>(std::move(fields), std::move(entry.record));
  }
  return out;
}

}  // namespace

std::vector<ScriptEntry> parseScript(std::string text) {
  HostRecordReader reader;
  std::vector<ScriptEntry> entries;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++line;
    if (std::string_view(text).substr(start, end - start).find_first_not_of(" \t\r") ==
        std::string_view::npos) {
      start = end + 1;
      continue;
    }
    // A line that is most of the script (a huge data event) takes the script's buffer as
    // its own instead of a copy of itself; the lines after it move to a buffer of theirs.
    std::shared_ptr<std::string> own;
    const std::size_t length = end - start;
    std::size_t next = end + 1;
    if (length > kHugeLineBytes && length > text.size() - length) {
      std::string rest = end < text.size() ? text.substr(end + 1) : std::string();
      text.resize(end);
      text.erase(0, start);
      own = std::make_shared<std::string>(std::move(text));
      text = std::move(rest);
      next = 0;
    }
    const std::string& holder = own ? *own : text;
    const std::size_t offset = own ? 0 : start;
    const std::string_view lineText(holder.data() + offset, length);
    ScriptEntry entry = parseEntry(reader, lineText, line, std::move(own));
    start = next;
    if (!entries.empty() && entry.at < entries.back().at) {
      throw ScriptError(line, "\"at\" must not decrease");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace chartview
