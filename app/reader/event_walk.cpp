// The walk's values and the event's own members: the root, the visit of every value, the
// members a frontend reads for itself, "otherKey", and the words for a text that is not JSON.

#include "app/reader/event_walk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace chartview::reading {

namespace {
// Text nested deeper than this is not read at all, as JSON, whatever reads it; the host's own
// limit (kMaxDepth) is a rule of the record, below it. It is checked before each descent and
// kept below the depth the parser is made for, simdjson's default of 1024 (its own checks, in
// a debug build, count one level more than the containers).
constexpr std::size_t kJsonDepth = 1000;
static_assert(kJsonDepth < simdjson::DEFAULT_MAX_DEPTH);
}  // namespace

void EventWalk::readRoot() {
  // Set by get(): GCC 12 at -Os cannot see that check() throws otherwise.
  od::json_type type{};
  check(document_->type().get(type));
  if (type == od::json_type::object) {
    out_.isRecord = true;
    od::object event;
    enter(1);
    check(document_->get_object().get(event));
    readEvent(event);
  } else if (type == od::json_type::array) {
    od::array list;
    enter(1);
    check(document_->get_array().get(list));
    visitList(list, 1);
  } else if (type == od::json_type::number) {
    double number = 0;
    const auto error = document_->get_double().get(number);
    if (error || !std::isfinite(number)) {
      // Left aside by simdjson: read here, and nothing but spaces may follow it.
      const std::string_view token = trimmed(rootToken(*document_));
      if (error && (error != simdjson::NUMBER_ERROR || !isJsonNumber(token))) check(error);
      numberBeyondTheParser(token);
      const std::string_view rest(
          token.data() + token.size(),
          static_cast<std::size_t>(json_.data() + json_.size() - (token.data() + token.size())));
      if (!trimmed(rest).empty()) check(simdjson::TRAILING_CONTENT);
      return;
    }
  } else if (type == od::json_type::string) {
    std::string_view s;
    check(document_->get_string().get(s));
  } else {
    // A text that is only true, false or null, spelled out here: simdjson reads the first
    // five bytes of such a root only, and takes "falseX" for false.
    const std::string_view atom = trimmed(rootToken(*document_));
    if (atom != "true" && atom != "false" && atom != "null") {
      check(type == od::json_type::boolean ? simdjson::T_ATOM_ERROR : simdjson::N_ATOM_ERROR);
    }
    if (type == od::json_type::boolean) {
      bool b = false;
      check(document_->get_bool().get(b));
    } else {
      bool isNull = false;
      check(document_->is_null().get(isNull));
      if (!isNull) check(simdjson::N_ATOM_ERROR);
    }
  }
  // Past the root, only the end of the text may follow.
  const char* after = nullptr;
  if (document_->current_location().get(after) == simdjson::SUCCESS)
    check(simdjson::TRAILING_CONTENT);
}

std::optional<std::string> EventWalk::rejection() const {
  if (tooDeep_) return "nesting deeper than " + std::to_string(HostRecordReader::kMaxDepth);
  if (!out_.isRecord) return "the event is not a record";
  if (!otherKeyProblem_.empty()) return otherKeyProblem_;
  for (const std::string& problem : problems_)
    if (!problem.empty()) return problem;
  return std::nullopt;
}

std::optional<ChartParams> EventWalk::takeRecord() {
  if (record_ && barsRead_) {
    pool_.shrink_to_fit();
    if (bars_.capacity() - bars_.size() > bars_.size() / 4 + 1024) bars_.shrink_to_fit();
    record_->bars =
        std::make_shared<const BarList>(text_, std::move(pool_), std::move(bars_), colours_.take());
  }
  return std::move(record_);
}

void EventWalk::conclude() {
  if (const auto refusal = rejection()) {
    out_.record.rejection = *refusal;
  } else {
    out_.record.accepted = true;
    out_.record.record = takeRecord();
  }
}

void EventWalk::enter(std::size_t depth) {
  if (depth > HostRecordReader::kMaxDepth) tooDeep_ = true;
  if (depth > kJsonDepth) check(simdjson::DEPTH_ERROR);
}

void EventWalk::note(Checked field, std::string problem) {
  if (problems_[field].empty()) problems_[field] = std::move(problem);
}

void EventWalk::noteBar(std::size_t index, std::string rest) {
  if (!problems_[kBars].empty()) return;
  problems_[kBars] = "bars" + indexPart(index) + rest;
  barFaultIndex_ = index;
  barFaultRest_ = std::move(rest);
}

void EventWalk::forgetBarFault() {
  problems_[kBars].clear();
  barFaultIndex_.reset();
  barFaultRest_.clear();
}

bool EventWalk::hasFault() const {
  if (tooDeep_ || !otherKeyProblem_.empty()) return true;
  for (const std::string& problem : problems_)
    if (!problem.empty()) return true;
  return false;
}

void EventWalk::visit(od::value value, std::size_t depth) {
  od::json_type type{};
  check(value.type().get(type));
  switch (type) {
    case od::json_type::array: {
      od::array list;
      enter(depth + 1);
      check(value.get_array().get(list));
      visitList(list, depth + 1);
      break;
    }
    case od::json_type::object: {
      od::object object;
      enter(depth + 1);
      check(value.get_object().get(object));
      forEachMember(object, [&](std::string_view, od::value& member) { visit(member, depth + 1); });
      break;
    }
    case od::json_type::number:
      numberOf(value);
      break;
    case od::json_type::string: {
      std::string_view s;
      check(value.get_string().get(s));
      break;
    }
    case od::json_type::boolean: {
      bool b = false;
      check(value.get_bool().get(b));
      break;
    }
    case od::json_type::null:
      isNull(value);
      break;
  }
}

void EventWalk::visitList(od::array& list, std::size_t depth) {
  std::size_t index = 0;
  try {
    for (auto item : list) {
      check(item.error());
      od::value& element = item.value_unsafe();
      visit(element, depth);
      ++index;
    }
  } catch (NotJson& e) {
    e.path.push_back(indexPart(index));
    throw;
  }
}

void EventWalk::readEvent(od::object& event) {
  bool otherKeySeen = false;
  forEachMember(event, [&](std::string_view key, od::value& value) {
    if (key == "otherKey" && !otherKeySeen) {
      otherKeySeen = true;
      readOtherKey(value);
    } else if (listMembers_) {
      out_.members.push_back(memberOf(key, value));
    } else {
      visit(value, 1);
    }
  });
}

EventMember EventWalk::memberOf(std::string_view key, od::value& value) {
  EventMember member;
  member.key = std::string(key);
  od::json_type type{};
  check(value.type().get(type));
  switch (type) {
    case od::json_type::number:
      member.kind = EventMember::Kind::Number;
      member.number = numberOf(value);
      break;
    case od::json_type::string: {
      member.kind = EventMember::Kind::Text;
      std::string_view s;
      check(value.get_string().get(s));
      member.text = std::string(s);
      break;
    }
    case od::json_type::boolean:
      member.kind = EventMember::Kind::Boolean;
      check(value.get_bool().get(member.flag));
      break;
    case od::json_type::array: {
      member.kind = EventMember::Kind::List;
      od::array list;
      enter(2);
      check(value.get_array().get(list));
      std::size_t index = 0;
      try {
        for (auto item : list) {
          check(item.error());
          od::value& element = item.value_unsafe();
          od::json_type elementType{};
          check(element.type().get(elementType));
          if (elementType == od::json_type::number) {
            member.numbers.push_back(numberOf(element));
          } else {
            member.onlyNumbers = false;
            visit(element, 2);
          }
          ++index;
        }
      } catch (NotJson& e) {
        e.path.push_back(indexPart(index));
        throw;
      }
      break;
    }
    case od::json_type::object:
      member.kind = EventMember::Kind::Record;
      visit(value, 1);
      break;
    case od::json_type::null:
      isNull(value);
      break;
  }
  return member;
}

void EventWalk::readOtherKey(od::value& value) {
  od::json_type type{};
  check(value.type().get(type));
  if (type == od::json_type::null) {
    isNull(value);
    return;
  }
  if (type != od::json_type::object) {
    otherKeyProblem_ = "otherKey is not a record";
    visit(value, 1);
    return;
  }
  od::object record;
  enter(2);
  check(value.get_object().get(record));
  record_.emplace();
  readRecord(record);
}

namespace {

// simdjson's words for the fault where they name it, ours where they name another: it calls
// "falseX" an atom of the letter 't', a record or a list followed by more text one that ended
// early, and a word such as "tru" or a lone "-" an element of an unexpected type.
std::string notJsonWords(simdjson::error_code error, std::string_view json) {
  switch (error) {
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
    case simdjson::INCORRECT_TYPE:
      return "a value that is not a number, a text, a list, a record, true, false or null";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT: {
      const std::size_t end = endOfFirstValue(json);
      const bool more = end != std::string_view::npos &&
                        std::any_of(json.begin() + static_cast<std::ptrdiff_t>(end), json.end(),
                                    [](char c) { return !isSpace(c); });
      if (more) {
        const char first = json[json.find_first_not_of(" \n\r\t")];
        return first == '{' ? "more text after the end of the record"
                            : "more text after the end of the list";
      }
      break;
    }
    default:
      break;
  }
  return simdjson::error_message(error);
}

// A fault in a value is named at its path; one in the text's structure (a comma, a bracket)
// has none that would not mislead.
bool faultHasPath(simdjson::error_code error) {
  switch (error) {
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
    case simdjson::INCORRECT_TYPE:
    case simdjson::NUMBER_ERROR:
    case simdjson::STRING_ERROR:
      return true;
    default:
      return false;
  }
}

}  // namespace

void describeNotJson(const NotJson& e, std::string_view json, EventReading& out) {
  if (e.error) {
    const std::string words = " (" + notJsonWords(e.error, json) + ")";
    const bool atPath = faultHasPath(e.error) && !e.path.empty();
    const bool belowRecord = e.path.size() > 1 && e.path.back() == "otherKey";
    out.invalidFromRoot =
        "not valid JSON" + (atPath ? " at " + pathText(e.path, false) : std::string()) + words;
    out.invalid = atPath && belowRecord ? "not valid JSON at " + pathText(e.path, true) + words
                                        : out.invalidFromRoot;
  } else {
    const bool belowRecord = e.path.size() > 1 && e.path.back() == "otherKey";
    const std::string rootPath = pathText(e.path, false);
    const std::string what = " is a number out of range";
    out.invalidFromRoot = (rootPath.empty() ? "the event" : rootPath) + what;
    out.invalid = belowRecord ? pathText(e.path, true) + what : out.invalidFromRoot;
  }
  out.record = HostRecord{false, std::nullopt, out.invalid};
}

}  // namespace chartview::reading
