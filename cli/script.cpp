#include "cli/script.h"

#include <simdjson.h>

#include "app/host_fields.h"
#include "app/host_records.h"

namespace chartview {

namespace dom = simdjson::dom;

namespace {

// A line longer than this is huge: it may keep the script's buffer rather than be copied out
// of it, and the parsers let go of their buffers after it.
constexpr std::size_t kHugeLineBytes = std::size_t{1} << 20;

double number(const dom::object& entry, std::string_view key, int line) {
  double value = 0;
  dom::element e;
  if (entry[key].get(e) || !e.is_number() || e.get_double().get(value)) {
    throw ScriptError(line, "\"" + std::string(key) + "\" must be a number");
  }
  return value;
}

std::string text(const dom::element& e, std::string_view key, int line) {
  std::string_view value;
  if (e.get_string().get(value))
    throw ScriptError(line, "\"" + std::string(key) + "\" must be a text");
  return std::string(value);
}

// Lines are parsed the way the host bridge parses an event, so that an event line's parse
// can go along with it. A line nested deeper than the bridge takes is still a well-formed
// line: the app refuses its event with its own log line.
struct LineParsers {
  dom::parser host;
  dom::parser deep;
};

// `readable` says how many bytes past the line's start may be read: the JSON parser reads a
// little beyond the end of what it parses. `own`, if given, holds just the line: an event
// keeps it as its record instead of a copy, where it has that room.
ScriptEntry parseEntry(LineParsers& parsers, std::string_view lineText, std::size_t readable,
                       int line, std::shared_ptr<const std::string> own) {
  // The line is parsed where it lies unless it ends too close to the end of the text.
  std::shared_ptr<const std::string> copy;
  if (readable < lineText.size() + simdjson::SIMDJSON_PADDING) {
    copy = makePayload(lineText);
    lineText = *copy;
  }
  dom::document document;
  dom::element root;
  auto error = parseHostFields(parsers.host, lineText, document);
  const bool tooDeepForTheHost = error == simdjson::DEPTH_ERROR;
  if (tooDeepForTheHost) {
    error = parsers.deep.parse(lineText.data(), lineText.size(), false).get(root);
  } else if (!error) {
    root = document.root();
  }
  // A huge line leaves the parsers' buffers (8 bytes a token) before its text is copied;
  // what was parsed stays in `document`, or in the deep parser until the entry is read.
  const bool huge = lineText.size() > kHugeLineBytes;
  if (huge) parsers.host = dom::parser();
  if (error) {
    throw ScriptError(line, std::string("not valid JSON (") + simdjson::error_message(error) + ")");
  }
  dom::object entry;
  if (root.get_object().get(entry)) throw ScriptError(line, "an entry must be a JSON object");

  ScriptEntry out;
  out.line = line;
  out.at = number(entry, "at", line);
  int actions = 0;
  dom::element value;
  if (!entry["event"].get(value)) {
    ++actions;
    out.kind = ScriptEntry::Kind::Event;
    out.name = text(value, "event", line);
  }
  if (!entry["touch"].get(value)) {
    ++actions;
    out.kind = ScriptEntry::Kind::Touch;
    const auto phase = touchPhaseFromName(text(value, "touch", line));
    if (!phase) throw ScriptError(line, "\"touch\" must be began, moved, ended or canceled");
    out.phase = *phase;
    out.x = number(entry, "x", line);
    out.y = number(entry, "y", line);
  }
  if (!entry["snapshot"].get(value)) {
    ++actions;
    out.kind = ScriptEntry::Kind::Snapshot;
    out.name = text(value, "snapshot", line);
  }
  if (!entry["tree"].get(value)) {
    ++actions;
    out.kind = ScriptEntry::Kind::Tree;
    out.name = text(value, "tree", line);
  }
  if (!entry["call"].get(value)) {
    ++actions;
    out.kind = ScriptEntry::Kind::Call;
    out.name = text(value, "call", line);
    dom::element args;
    if (!entry["args"].get(args)) {
      dom::array list;
      if (args.get_array().get(list)) throw ScriptError(line, "\"args\" must be a list of numbers");
      for (const dom::element a : list) {
        double v = 0;
        if (!a.is_number() || a.get_double().get(v)) {
          throw ScriptError(line, "\"args\" must be a list of numbers");
        }
        out.args.push_back(v);
      }
    }
  }
  if (actions != 1) {
    throw ScriptError(line, "an entry needs exactly one of event, touch, snapshot, tree, call");
  }
  if (huge) parsers.deep = dom::parser();
  if (out.kind == ScriptEntry::Kind::Event) {
    // Every other field travels with it, in the text that was parsed: a copy made for the
    // parser's room before the line's own buffer.
    out.fields = copy ? copy : own ? std::move(own) : makePayload(lineText);
    if (!tooDeepForTheHost)
      out.parsed = std::make_shared<HostFields>(out.fields, std::move(document));
  }
  return out;
}

}  // namespace

std::vector<ScriptEntry> parseScript(std::string text) {
  LineParsers parsers;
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
    ScriptEntry entry =
        parseEntry(parsers, lineText, holder.capacity() - offset, line, std::move(own));
    start = next;
    if (!entries.empty() && entry.at < entries.back().at) {
      throw ScriptError(line, "\"at\" must not decrease");
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace chartview
